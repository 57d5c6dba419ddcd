// Field modifications: the text of an element found by its path is replaced
// in the file's bytes, so everything else (line ends, attribute order, the
// header line) stays exactly as it was written.
#include <cstdio>
#include <cstring>
#include <vector>

#include <libxml/parser.h>

#include "debug/DebugStream.h"
#include "fncxml/Interne.h"
#include "os/Errors.h"
#include "os/Files.h"

namespace {

// A text longer than the caller's buffer is cut and still ends with a zero. A null retour means
// the caller does not want the details.
void Remplir(Retour_XML* retour, std::int32_t code, const std::string& texte) {
    if (!retour)
        return;
    retour->codeErreur = code;
    std::snprintf(retour->TexteCorrespondant, sizeof retour->TexteCorrespondant, "%s",
                  texte.c_str());
}

// Where an element's own leading text lies in the bytes.
struct Place {
    std::size_t debutTexte = 0; // just after the start tag
    std::size_t finTexte = 0;   // first child tag or the end tag
    bool vide = false;          // written as <name/>: the tag is at [debutTexte, finTexte)
    // Used only to write the start and end tags when the element was empty.
    std::string nom;
};

// Tells where a tag name ends, not whether it is valid. A colon belongs to the name, so prefixed
// elements are compared with their prefix.
bool EstNom(char c) {
    return !(c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '/' || c == '>');
}

// Scans well-formed XML bytes (the parser checked them first) for the first
// element whose path of names from the root is `chemin`.
bool Trouver(const std::string& x, const std::vector<std::string>& chemin, Place& place) {
    std::vector<std::string> pile;
    bool dedans = false; // the target's start tag was seen; waiting for its first tag
    std::size_t i = 0;
    while (i < x.size()) {
        const std::size_t lt = x.find('<', i);
        if (lt == std::string::npos)
            return false;
        // Moves i past the next `fin`, or to the end of the bytes, which ends the loop.
        auto sauter = [&](const char* fin) {
            const std::size_t f = x.find(fin, lt);
            i = f == std::string::npos ? x.size() : f + std::strlen(fin);
        };
        // Comments and CDATA are tested before the plain "<!", which would stop at the first '>'
        // inside them. All four kinds are skipped before the test of dedans, so those inside the
        // target's text belong to the replaced range: in "<a>x<!--c-->y</a>" everything between
        // the tags goes.
        if (x.compare(lt, 4, "<!--") == 0) {
            sauter("-->");
            continue;
        }
        if (x.compare(lt, 9, "<![CDATA[") == 0) {
            sauter("]]>");
            continue;
        }
        if (x.compare(lt, 2, "<?") == 0) {
            sauter("?>");
            continue;
        }
        if (x.compare(lt, 2, "<!") == 0) { // a DOCTYPE without internal subset
            sauter(">");
            continue;
        }
        // The first real tag, a child's or the closing one, ends the leading text. Children and
        // the text after them are therefore left alone.
        if (dedans) {
            place.finTexte = lt;
            return true;
        }
        if (x.compare(lt, 2, "</") == 0) {
            if (!pile.empty())
                pile.pop_back();
            sauter(">");
            continue;
        }
        std::size_t n = lt + 1;
        while (n < x.size() && EstNom(x[n]))
            ++n;
        const std::string nom = x.substr(lt + 1, n - lt - 1);
        // End of the start tag, quotes respected ('>' may stand in a value).
        char quote = 0;
        std::size_t k = n;
        for (; k < x.size(); ++k) {
            if (quote) {
                if (x[k] == quote)
                    quote = 0;
            } else if (x[k] == '"' || x[k] == '\'') {
                quote = x[k];
            } else if (x[k] == '>') {
                break;
            }
        }
        if (k >= x.size())
            return false;
        // Since quotes were respected, a '/' here belongs to the tag and not to a value: in <a
        // b="x/"> the byte before '>' is the quote.
        const bool vide = x[k - 1] == '/';
        // Pushed even for an empty element, so that it can be compared with the path, then popped
        // below because no end tag will do it.
        pile.push_back(nom);
        const bool cible = pile == chemin;
        if (cible && vide) {
            // The whole tag is the range here: in "<r><a/></r>" it is [3, 7), which the caller
            // replaces with a start tag, the text and an end tag.
            place.debutTexte = lt;
            place.finTexte = k + 1;
            place.vide = true;
            place.nom = nom;
            return true;
        }
        if (vide)
            pile.pop_back();
        else if (cible) {
            place.debutTexte = k + 1;
            place.nom = nom;
            dedans = true;
        }
        i = k + 1;
    }
    return false;
}

// For element text only, which is why quotes are left as they are. Escaping '>' keeps "]]>",
// forbidden in XML text, from appearing.
std::string Echapper(const std::string& s) {
    std::string r;
    r.reserve(s.size() + 16);
    for (char c : s) {
        switch (c) {
        case '&':
            r += "&amp;";
            break;
        case '<':
            r += "&lt;";
            break;
        case '>':
            r += "&gt;";
            break;
        case '\r': // a raw CR would read back as LF, as the trace writer knows
            r += "&#xD;";
            break;
        default:
            r.push_back(c);
        }
    }
    return r;
}

// Characters XML 1.0 does not allow in a text.
bool TexteValide(const std::string& s) {
    for (unsigned char c : s)
        if (c < 0x20 && c != '\t' && c != '\n' && c != '\r')
            return false;
    return true;
}

// Empty parts are dropped: "/a//b/" gives a, b. A path made only of separators gives no part,
// which the caller refuses.
std::vector<std::string> Decouper(const std::string& chemin) {
    std::vector<std::string> parts;
    std::size_t pos = 0;
    while (pos <= chemin.size()) {
        std::size_t f = chemin.find_first_of("/\\", pos);
        if (f == std::string::npos)
            f = chemin.size();
        if (f > pos)
            parts.push_back(chemin.substr(pos, f - pos));
        pos = f + 1;
    }
    return parts;
}

} // namespace

// Checks the file with the parser, edits a copy of its bytes in memory, parses the result again
// and only then writes. A failure before the write leaves the files untouched, even if earlier
// modifications of the list were applied. A null sortie writes back to fichier, while an empty one
// is refused. Returns 1 on success, 0 on failure.
int WrapperFNCXML::FileModifications(const char* fichier, const char* sortie, const long nombre,
                                     const ModifChampsXML* modifs, Retour_XML* retour) {
    const char* op = "FileModifications";
    SPY_DEBUG << "WrapperFNCXML::FileModifications : " << (fichier ? fichier : "") << " " << nombre
              << " modification(s)";
    auto echec = [&](std::int32_t code, const std::string& texte) {
        SPY_DEBUG << "WrapperFNCXML::FileModifications : echec " << code << " : " << texte;
        Remplir(retour, code, texte);
        return 0;
    };
    if (!fichier || !*fichier || nombre <= 0 || !modifs || (sortie && !*sortie))
        return echec(RETOUR_XML_ARGUMENT_INVALIDE, TexteCodeRetour(RETOUR_XML_ARGUMENT_INVALIDE));
    std::int32_t code = 0;
    std::string texte;
    {
        fncxml::Doc doc = fncxml::LireXml(fichier, op, code, texte);
        if (!doc)
            return echec(code, texte);
        // Values are inserted as UTF-8, so another declared encoding would leave two encodings in
        // one file. A document that declares none is accepted.
        if (doc->encoding && xmlStrcasecmp(doc->encoding, BAD_CAST "UTF-8") != 0)
            return echec(RETOUR_XML_ARGUMENT_INVALIDE,
                         fncxml::AvecDetail(fncxml::TexteEchec(fncxml::TEXTE_ENCODAGE),
                                            reinterpret_cast<const char*>(doc->encoding)));
    }
    std::string octets;
    if (!os::ReadWholeFile(fichier, octets))
        return echec(RETOUR_XML_FICHIER_ILLISIBLE,
                     fncxml::TexteCode(RETOUR_XML_FICHIER_ILLISIBLE, fichier));

    for (long m = 0; m < nombre; ++m) {
        const ModifChampsXML& modif = modifs[m];
        // The fields have a fixed size and may be filled to the last byte without a closing zero,
        // hence strnlen.
        const std::string chemin(modif.Chemin, strnlen(modif.Chemin, sizeof modif.Chemin));
        const std::string valeur =
            SourceVersUtf8(std::string(modif.Valeur, strnlen(modif.Valeur, sizeof modif.Valeur)));
        const std::vector<std::string> parts = Decouper(chemin);
        if (parts.empty())
            return echec(RETOUR_XML_ARGUMENT_INVALIDE,
                         fncxml::TexteEchec(fncxml::TEXTE_CHEMIN_VIDE));
        if (!TexteValide(valeur))
            return echec(
                RETOUR_XML_ARGUMENT_INVALIDE,
                fncxml::AvecDetail(fncxml::TexteEchec(fncxml::TEXTE_CARACTERE_INTERDIT), chemin));
        // Located afresh each time, because the previous replacement may have moved every offset
        // after it. Two modifications of the same path are applied in order, and the last one
        // wins.
        Place place;
        if (!Trouver(octets, parts, place))
            return echec(RETOUR_XML_CHEMIN_ABSENT,
                         fncxml::TexteCode(RETOUR_XML_CHEMIN_ABSENT, chemin));
        if (place.vide)
            octets.replace(place.debutTexte, place.finTexte - place.debutTexte,
                           "<" + place.nom + ">" + Echapper(valeur) + "</" + place.nom + ">");
        else
            octets.replace(place.debutTexte, place.finTexte - place.debutTexte, Echapper(valeur));
        SPY_DEBUG << "WrapperFNCXML::FileModifications : " << chemin << " = " << modif.Valeur;
    }

    // The result must still be a document the library reads.
    {
        fncxml::Doc verif(xmlReadMemory(octets.data(), static_cast<int>(octets.size()), fichier,
                                        nullptr,
                                        XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING));
        if (!verif)
            return echec(RETOUR_XML_NON_XML, fncxml::TexteEchec(fncxml::TEXTE_NE_SE_RELIT_PAS));
    }
    // The empty string was refused at the start, so a non-null sortie is a usable name.
    const std::string cible = sortie ? sortie : fichier;
    if (!os::ReplaceFileAtomically(cible, octets))
        return echec(RETOUR_XML_ECRITURE_IMPOSSIBLE,
                     fncxml::TexteCode(RETOUR_XML_ECRITURE_IMPOSSIBLE, cible) + " (" +
                         fncxml::TexteEchec(fncxml::TEXTE_ERREUR) + " " +
                         std::to_string(::GetLastError()) + ")");
    Remplir(retour, RETOUR_XML_OK, "");
    return 1;
}
