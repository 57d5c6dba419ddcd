/*
 * Turns the bytes of a saved trace or report into a Fiche. LireFiche decides from the file name
 * which of the two it is, checks the size, then hands a trace to LecteurTrace, which fills the
 * Fiche from parser events, or loads a report as a tree for LireRapport. LecteurTrace keeps a
 * stack of open elements, and its callbacks use it to tell where a name occurs. Values the content
 * lacks, such as the VIN, are then sought in the file name, so Fiche::nom has to be set before
 * either reader runs. After a failure the Fiche may be partly filled.
 */
#include "partage/Fiche.h"

#include <libxml/parser.h>
#include <libxml/tree.h>

#include <cstdlib>
#include <cstring>

#include "fncxml/Interne.h"

namespace partage {

namespace {

bool Nomme(const xmlNode* p_noeud, const char* p_nom) {
    return p_noeud && p_noeud->type == XML_ELEMENT_NODE &&
           std::strcmp(reinterpret_cast<const char*>(p_noeud->name), p_nom) == 0;
}

// Looks at direct children only and returns the first match. A null parent gives null, and Texte
// turns null into an empty string, so a report without IDENTIFICATION yields empty fields instead
// of a crash.
xmlNode* Enfant(const xmlNode* p_noeud, const char* p_nom) {
    for (xmlNode* e = p_noeud ? p_noeud->children : nullptr; e; e = e->next)
        if (Nomme(e, p_nom))
            return e;
    return nullptr;
}

std::string Texte(xmlNode* p_noeud) {
    return p_noeud ? fncxml::TextePropre(p_noeud) : "";
}

// "yyyymmddhhmmss..." as "yyyy-mm-dd hh:mm:ss"; empty when the name does not
// start with a date that exists (the server would refuse the file forever).
std::string DateDuNom(const std::string& p_nom) {
    // The first 14 characters must all be digits. In "20230415103000&V&X.xml" the first non-digit
    // is at index 14, which passes; a name of digits alone gives npos, which passes too.
    if (p_nom.size() < 14 || p_nom.find_first_not_of("0123456789") < 14)
        return "";
    const auto n = [&](std::size_t p_debut, std::size_t p_longueur) {
        return std::atoi(p_nom.substr(p_debut, p_longueur).c_str());
    };
    const int mois = n(4, 2), jour = n(6, 2);
    // February has 29 here; the test below refuses day 29 when the year is not a leap year, so
    // 2000-02-29 passes and 1900-02-29 does not.
    static constexpr int kJours[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const int annee = n(0, 4);
    const bool bissextile = (annee % 4 == 0 && annee % 100 != 0) || annee % 400 == 0;
    // The month is tested before it indexes kJours, since month 00 would read before the table.
    if (annee < 1 || mois < 1 || mois > 12 || jour < 1 || jour > kJours[mois - 1] ||
        (mois == 2 && jour == 29 && !bissextile) || n(8, 2) > 23 || n(10, 2) > 59 || n(12, 2) > 59)
        return "";
    return p_nom.substr(0, 4) + "-" + p_nom.substr(4, 2) + "-" + p_nom.substr(6, 2) + " " +
           p_nom.substr(8, 2) + ":" + p_nom.substr(10, 2) + ":" + p_nom.substr(12, 2);
}

// A saved trace is read as a stream (no tree): traces run to megabytes and
// the sync reads every one it ships.
class LecteurTrace {
public:
    explicit LecteurTrace(Fiche& p_fiche) : m_fiche(p_fiche) {}

    bool Lire(std::string_view p_octets, std::string& p_erreur) {
        // Events without a handler are ignored. The magic value is what makes the parser use the
        // namespace-aware element handlers, and the this pointer given below comes back as p_ctx
        // in each callback.
        xmlSAXHandler sax{};
        sax.initialized = XML_SAX2_MAGIC;
        sax.startElementNs = &LecteurTrace::Debut;
        sax.endElementNs = &LecteurTrace::Fin;
        sax.characters = &LecteurTrace::Texte;
        sax.cdataBlock = &LecteurTrace::Texte;
        sax.entityDecl = &LecteurTrace::Entite;
        sax.externalSubset = &LecteurTrace::SousEnsembleExterne;
        xmlParserCtxtPtr ctxt = xmlCreatePushParserCtxt(&sax, this, nullptr, 0, nullptr);
        if (!ctxt) {
            p_erreur = "out of memory";
            return false;
        }
        xmlCtxtUseOptions(ctxt, XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
        const int r = xmlParseChunk(ctxt, p_octets.data(), static_cast<int>(p_octets.size()), 1);
        // Read now, because the context is freed just below.
        const bool bienForme = r == 0 && ctxt->wellFormed;
        // The parser keeps declared entities in a document of its own.
        if (ctxt->myDoc)
            xmlFreeDoc(ctxt->myDoc);
        xmlFreeParserCtxt(ctxt);
        // Tested first so that a refusal is reported as such even when the document is also
        // malformed. The callbacks only raise the flag; parsing goes on.
        if (m_refus) {
            p_erreur = "entities or an external DTD refused";
            return false;
        }
        if (!bienForme || !m_racine) {
            p_erreur = m_racine ? "not well-formed XML" : "not a trace";
            return false;
        }
        return true;
    }

private:
    // One entry for each open element.
    struct Cadre {
        std::string nom;
        std::string systeme; // the system its children belong to
    };

    static std::string Valeur(const xmlChar** p_attrs, int p_nb, const char* p_nom) {
        // localname, prefix, URI, value, end
        for (int i = 0; i < p_nb; ++i) {
            // Each attribute takes five pointers, so attribute 2 starts at index 10 and its value
            // lies between the pointers at 13 and 14. The value has no terminating zero, hence the
            // construction from two ends.
            const xmlChar** a = p_attrs + 5 * i;
            if (std::strcmp(reinterpret_cast<const char*>(a[0]), p_nom) == 0)
                return std::string(reinterpret_cast<const char*>(a[3]),
                                   reinterpret_cast<const char*>(a[4]));
        }
        return "";
    }
    // The parser decodes every reference of an attribute value but "&amp;",
    // which it hands on as "&#38;".
    static std::string Decoder(const std::string& p_valeur) {
        // A single pass, so decoded text is not decoded again: "A&#38;lt;" becomes "A&lt;". When
        // nothing is found depuis stays 0 and the value is returned unchanged.
        std::string r;
        std::size_t depuis = 0;
        for (std::size_t i = p_valeur.find("&#38;"); i != std::string::npos;
             i = p_valeur.find("&#38;", depuis)) {
            r.append(p_valeur, depuis, i - depuis).push_back('&');
            depuis = i + 5;
        }
        return depuis ? r.append(p_valeur, depuis, std::string::npos) : p_valeur;
    }
    // Level 0 is the top of the stack. Debut asks before pushing its element, so there level 0 is
    // the parent; Fin asks before popping, so there level 0 is the element itself and its
    // ancestors are one level further.
    bool Dans(const char* p_nom, std::size_t p_niveau) const {
        return m_pile.size() > p_niveau && m_pile[m_pile.size() - 1 - p_niveau].nom == p_nom;
    }

    static void Debut(void* p_ctx, const xmlChar* p_nom, const xmlChar*, const xmlChar*, int,
                      const xmlChar**, int p_nbAttrs, int, const xmlChar** p_attrs) {
        LecteurTrace& m = *static_cast<LecteurTrace*>(p_ctx);
        const std::string nom = reinterpret_cast<const char*>(p_nom);
        const auto attr = [&](const char* a) { return Decoder(Valeur(p_attrs, p_nbAttrs, a)); };
        // The root is only checked and pushed. Everything after this return can rely on a parent
        // being on the stack.
        if (m.m_pile.empty()) {
            m.m_racine = nom == "Trace";
            m.m_pile.push_back({nom, ""});
            return;
        }
        Cadre& parent = m.m_pile.back();
        Fiche& f = m.m_fiche;
        // Any opening element ends the capture in progress, so text is kept only for an element
        // without child elements.
        m.m_texte.clear();
        m.m_capture = false;
        if (nom == "chapitre") {
            m.m_chapitre = attr("code");
        } else if (m.m_chapitre == "001") {
            // Chapter 001 supplies the general data. Because this branch takes all its elements, a
            // fault or vehicle element in that chapter is not recorded by the branches below.
            if (nom == "infoOutil") {
                f.vin = attr("VinSaisieClient");
                f.kilometrage = attr("kilometrage");
                f.resultat = std::atoi(attr("resultat").c_str());
            } else if (nom == "adr" && parent.nom == "infoCons") {
                f.atelier = attr("code");
            } else if (nom == "NomFichierSave" ||
                       (nom == "textlibre" && m.Dans("phrase", 0) && m.Dans("client", 1))) {
                m.m_capture = true;
            }
        } else if (nom == "vehicule" && f.vehicule.empty()) {
            f.vehicule = attr("lcdv");
        } else if (nom == "vin" && m.m_vinChapitre.empty()) {
            // Kept apart from Fiche::vin so that LireTrace can prefer the VIN of chapter 001,
            // whatever the order of the chapters. The first non-empty one stays.
            m.m_vinChapitre = attr("num");
        } else if (nom == "systeme") {
            // Inside effdef this names the system that was cleared. Elsewhere the family is stored
            // on the parent's entry, so the elements that follow under that parent, and their
            // descendants, inherit it.
            if (parent.nom == "effdef")
                m.m_systemeEfface = attr("famille"), m.m_effaceParSysteme = true;
            else
                parent.systeme = attr("famille");
        } else if (nom == "def") {
            Defaut d;
            d.systeme = parent.systeme;
            d.code = attr("codedef");
            d.nature = "permanent";
            f.defauts.push_back(std::move(d));
            // An index and not a pointer, since adding a fault can move the vector's elements.
            m.m_defaut = static_cast<int>(f.defauts.size()) - 1;
        } else if (nom == "deffug" && parent.nom == "def" && m.m_defaut >= 0) {
            f.defauts[static_cast<std::size_t>(m.m_defaut)].nature = "intermittent";
        } else if (nom == "effdef") {
            // Only noted here; Fin applies it, once a systeme child has had the chance to limit
            // the clearing to one system.
            m.m_res = attr("res");
            m.m_effaceParSysteme = false;
            m.m_systemeEfface.clear();
        } else if (m.m_defaut >= 0 && m.Dans("phrase", 0) && m.Dans("deflib", 1) &&
                   m.Dans("def", 2)) {
            // A dictionary phrase is coded from its attributes: type "T", numdico "12" and code
            // "34" give "T 12:34". Another element gives its text, which Fin stores.
            if (nom == "phrasedico")
                f.defauts[static_cast<std::size_t>(m.m_defaut)].libelle =
                    attr("type") + " " + attr("numdico") + ":" + attr("code");
            else
                m.m_capture = true;
        }
        // The element is built before the push, which may move parent.
        m.m_pile.push_back({nom, parent.systeme});
    }

    static void Fin(void* p_ctx, const xmlChar* p_nom, const xmlChar*, const xmlChar*) {
        LecteurTrace& m = *static_cast<LecteurTrace*>(p_ctx);
        const std::string nom = reinterpret_cast<const char*>(p_nom);
        Fiche& f = m.m_fiche;
        if (m.m_capture) {
            const std::string t = Nettoyer(m.m_texte);
            if (nom == "NomFichierSave")
                f.titre = t;
            else if (m.Dans("client", 2))
                f.client = t;
            else if (m.m_defaut >= 0)
                f.defauts[static_cast<std::size_t>(m.m_defaut)].libelle = t;
            m.m_capture = false;
        }
        if (nom == "def") {
            m.m_defaut = -1;
        } else if (nom == "effdef" && m.m_res == "OK") {
            // Marks the faults read so far, either those of the named system or all of them when
            // effdef named none. A fault read later stays uncleared.
            for (Defaut& d : f.defauts)
                if (!m.m_effaceParSysteme || d.systeme == m.m_systemeEfface)
                    d.efface = true;
        } else if (nom == "chapitre") {
            m.m_chapitre.clear();
        }
        if (!m.m_pile.empty())
            m.m_pile.pop_back();
    }

    static void Texte(void* p_ctx, const xmlChar* p_texte, int p_longueur) {
        LecteurTrace& m = *static_cast<LecteurTrace*>(p_ctx);
        // The parser may deliver one text in several pieces, so they are joined here and trimmed
        // in Fin.
        if (m.m_capture)
            m.m_texte.append(reinterpret_cast<const char*>(p_texte),
                             static_cast<std::size_t>(p_longueur));
    }

    static void Entite(void* p_ctx, const xmlChar*, int, const xmlChar*, const xmlChar*, xmlChar*) {
        static_cast<LecteurTrace*>(p_ctx)->m_refus = true;
    }
    static void SousEnsembleExterne(void* p_ctx, const xmlChar*, const xmlChar* p_externe,
                                    const xmlChar* p_systeme) {
        // A DOCTYPE that names no external identifier is not refused by this test.
        if (p_externe || p_systeme)
            static_cast<LecteurTrace*>(p_ctx)->m_refus = true;
    }

    // Surrounding line ends and blanks removed, as the tree reader does.
    static std::string Nettoyer(const std::string& p_texte) {
        const std::size_t debut = p_texte.find_first_not_of(" \t\r\n");
        if (debut == std::string::npos)
            return "";
        return p_texte.substr(debut, p_texte.find_last_not_of(" \t\r\n") - debut + 1);
    }

public:
    const std::string& VinChapitre() const { return m_vinChapitre; }

private:
    Fiche& m_fiche;
    std::vector<Cadre> m_pile;
    std::string m_chapitre, m_texte, m_res, m_systemeEfface, m_vinChapitre;
    bool m_capture = false, m_effaceParSysteme = false, m_refus = false, m_racine = false;
    // Index of the def element being read, or -1 outside one.
    int m_defaut = -1;
};

bool LireTrace(std::string_view p_octets, Fiche& p_fiche, std::string& p_erreur) {
    LecteurTrace lecteur(p_fiche);
    if (!lecteur.Lire(p_octets, p_erreur))
        return false;
    // The VIN entered in chapter 001 comes first, then the one found in another chapter, then the
    // one in the file name.
    if (p_fiche.vin.empty())
        p_fiche.vin = lecteur.VinChapitre();
    if (p_fiche.vin.empty())
        p_fiche.vin = VinDuNom(p_fiche.nom);
    p_fiche.date = DateDuNom(p_fiche.nom);
    return true;
}

void LireRapport(xmlNode* p_racine, Fiche& p_fiche) {
    xmlNode* id = Enfant(p_racine, "IDENTIFICATION");
    p_fiche.vin = Texte(Enfant(id, "CodeVIN"));
    p_fiche.kilometrage = Texte(Enfant(id, "Km"));
    const std::string prenom = Texte(Enfant(id, "PrenomPreparateur"));
    const std::string nom = Texte(Enfant(id, "NomPreparateur"));
    // The blank is added only when both names are present.
    p_fiche.preparateur = prenom + (prenom.empty() || nom.empty() ? "" : " ") + nom;
    p_fiche.titre = Texte(Enfant(id, "Vehicule"));
    // "dd/mm/yyyy" and "hh:mm".
    const std::string d = Texte(Enfant(id, "Date")), h = Texte(Enfant(id, "Heure"));
    // Only the lengths are checked: "15/04/2023" and "10:30" give "2023-04-15 10:30:00", and other
    // lengths leave the date empty.
    if (d.size() == 10 && h.size() == 5)
        p_fiche.date =
            d.substr(6, 4) + "-" + d.substr(3, 2) + "-" + d.substr(0, 2) + " " + h + ":00";
    // YYYYMMDD_hhmm_LCDV_VIN
    const std::size_t a = p_fiche.nom.find('_'), b = p_fiche.nom.find('_', a + 1),
                      c = p_fiche.nom.find('_', b + 1);
    // In "20230415_1030_ABC_V1.pvn" the underscores are at 8, 13 and 17, so three characters from
    // index 14 are taken: "ABC".
    if (c != std::string::npos)
        p_fiche.vehicule = p_fiche.nom.substr(b + 1, c - b - 1);
    if (p_fiche.vin.empty())
        p_fiche.vin = VinDuNom(p_fiche.nom);
}

} // namespace

std::string VinDuNom(const std::string& p_nom) {
    const std::size_t et = p_nom.find('&');
    // An ampersand settles the form of the name: without a second one the result is empty, and the
    // underscore form is not tried.
    if (et != std::string::npos) {
        const std::size_t fin = p_nom.find('&', et + 1);
        return fin == std::string::npos ? "" : p_nom.substr(et + 1, fin - et - 1);
    }
    const std::size_t point = p_nom.rfind('.');
    // Searches backwards from the last dot, so "20230415_1030_ABC_V1.pvn" gives "V1".
    const std::size_t tiret = p_nom.rfind('_', point);
    if (point == std::string::npos || tiret == std::string::npos)
        return "";
    return p_nom.substr(tiret + 1, point - tiret - 1);
}

bool LireFiche(const std::string& p_nom, std::string_view p_octets, Fiche& p_fiche,
               std::string& p_erreur) {
    // Clears what an earlier file may have left, since the readers fill some fields only when they
    // are still empty.
    p_fiche = Fiche{};
    p_fiche.nom = p_nom;
    if (!GenreDuNom(p_nom, p_fiche.genre)) {
        p_erreur = "neither a trace nor a report: " + p_nom;
        return false;
    }
    // Comes before both parsers, which take the size as an int.
    if (p_octets.size() > static_cast<std::size_t>(fncxml::kTailleMaxFichier)) {
        p_erreur = "file too large: " + p_nom;
        return false;
    }
    if (p_fiche.genre == Genre::Trace) {
        std::string raison;
        if (!LireTrace(p_octets, p_fiche, raison)) {
            p_erreur = raison + ": " + p_nom;
            return false;
        }
        return true;
    }
    fncxml::Doc doc(xmlReadMemory(
        p_octets.data(), static_cast<int>(p_octets.size()), p_nom.c_str(), nullptr,
        XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING | XML_PARSE_NOBLANKS));
    std::int32_t code = 0;
    if (!doc || !fncxml::DocumentSur(doc.get(), code, p_erreur)) {
        if (p_erreur.empty())
            p_erreur = "not XML: " + p_nom;
        return false;
    }
    xmlNode* racine = xmlDocGetRootElement(doc.get());
    // The name only suggested a report; the root element has to confirm it.
    if (!Nomme(racine, "CR_PVN")) {
        p_erreur = "not a report: " + p_nom;
        return false;
    }
    LireRapport(racine, p_fiche);
    return true;
}

} // namespace partage
