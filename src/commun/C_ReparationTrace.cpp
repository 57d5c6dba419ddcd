#include "commun/C_ReparationTrace.h"

#include <cstdint>
#include <vector>

#include "commun/StockageTrace.h"
#include "debug/DebugStream.h"
#include "os/Errors.h"
#include "os/Files.h"
#include "os/Utf8.h"

namespace {

// A place where the document may be cut: everything before it is kept and
// the elements still open there are closed.
struct PointDeCoupe {
    std::size_t offset = 0;
    std::size_t profondeur = 0; // open elements, the root included
    bool finDeLigne = false;    // the kept bytes need a CR LF before the closings
    bool valide = false;
};

// Reads the bytes as far as they form well-formed XML, the way a strict
// parser would, and notes the last place where a child of the root or of a
// chapter (a chapter or an item) ended. It is stricter than the writer needs:
// what it accepts, any XML parser accepts.
class Analyseur {
public:
    explicit Analyseur(std::string_view p_octets) : b(p_octets) {}

    void Analyser() {
        if (!Prologue())
            return;
        if (!BaliseOuvrante())
            return;
        if (pile.empty()) { // <Trace/>
            fin = pos;
            return;
        }
        Noter(false);
        while (pos < b.size() && !pile.empty()) {
            if (b[pos] == '<') {
                if (!Balise())
                    return;
            } else if (!Texte()) {
                return;
            }
        }
        if (pile.empty())
            fin = pos;
    }

    std::string_view b;
    std::size_t pos = 0;
    std::vector<std::string_view> pile;
    PointDeCoupe coupe;
    std::size_t fin = std::string_view::npos; // end of the root element when complete

private:
    bool Reste(std::string_view s) const { return b.substr(pos, s.size()) == s; }

    static bool EstEspace(unsigned char c) {
        return c == ' ' || c == '\t' || c == '\r' || c == '\n';
    }

    void Espaces() {
        while (pos < b.size() && EstEspace(static_cast<unsigned char>(b[pos])))
            ++pos;
    }

    static bool CaractereXml(std::uint32_t c) {
        if (c < 0x20)
            return c == 0x9 || c == 0xA || c == 0xD;
        if (c >= 0xD800 && c <= 0xDFFF)
            return false;
        return c != 0xFFFE && c != 0xFFFF && c <= 0x10FFFF;
    }

    // Length of the well-formed UTF-8 sequence of a legal XML character at
    // p, 0 when there is none (cut, malformed or forbidden).
    std::size_t Caractere(std::size_t p, std::uint32_t& c) const {
        if (p >= b.size())
            return 0;
        char32_t l_c = 0;
        const int n = os::DecoderUtf8(b.substr(p), l_c);
        c = static_cast<std::uint32_t>(l_c);
        return n > 0 && CaractereXml(c) ? static_cast<std::size_t>(n) : 0;
    }

    static bool DebutNom(std::uint32_t c) {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c == ':' ||
               (c >= 0xC0 && c != 0xD7 && c != 0xF7);
    }
    static bool SuiteNom(std::uint32_t c) {
        return DebutNom(c) || (c >= '0' && c <= '9') || c == '-' || c == '.' || c == 0xB7;
    }

    bool Nom(std::string_view& p_nom) {
        const std::size_t debut = pos;
        std::uint32_t c = 0;
        std::size_t n = Caractere(pos, c);
        if (n == 0 || !DebutNom(c))
            return false;
        pos += n;
        while ((n = Caractere(pos, c)) != 0 && SuiteNom(c))
            pos += n;
        p_nom = b.substr(debut, pos - debut);
        return true;
    }

    // An entity or character reference, pos on '&'. Without a DTD only the
    // five predefined entities exist.
    bool Reference() {
        ++pos;
        if (Reste("#")) {
            ++pos;
            const bool hexa = Reste("x");
            if (hexa)
                ++pos;
            std::uint32_t v = 0;
            std::size_t chiffres = 0;
            while (pos < b.size() && b[pos] != ';') {
                const char c = b[pos];
                std::uint32_t d;
                if (c >= '0' && c <= '9')
                    d = c - '0';
                else if (hexa && c >= 'a' && c <= 'f')
                    d = c - 'a' + 10;
                else if (hexa && c >= 'A' && c <= 'F')
                    d = c - 'A' + 10;
                else
                    return false;
                v = v * (hexa ? 16 : 10) + d;
                if (v > 0x10FFFF)
                    return false;
                ++chiffres, ++pos;
            }
            if (pos >= b.size() || chiffres == 0 || !CaractereXml(v))
                return false;
            ++pos;
            return true;
        }
        for (std::string_view e : {"amp;", "lt;", "gt;", "apos;", "quot;"}) {
            if (Reste(e)) {
                pos += e.size();
                return true;
            }
        }
        return false;
    }

    // Character data up to the next '<'.
    bool Texte() {
        while (pos < b.size() && b[pos] != '<') {
            if (b[pos] == '&') {
                if (!Reference())
                    return false;
                continue;
            }
            if (Reste("]]>"))
                return false;
            std::uint32_t c = 0;
            const std::size_t n = Caractere(pos, c);
            if (n == 0)
                return false;
            pos += n;
        }
        return true;
    }

    bool ValeurAttribut() {
        if (pos >= b.size() || (b[pos] != '"' && b[pos] != '\''))
            return false;
        const char guillemet = b[pos++];
        while (pos < b.size() && b[pos] != guillemet) {
            if (b[pos] == '<')
                return false;
            if (b[pos] == '&') {
                if (!Reference())
                    return false;
                continue;
            }
            std::uint32_t c = 0;
            const std::size_t n = Caractere(pos, c);
            if (n == 0)
                return false;
            pos += n;
        }
        if (pos >= b.size())
            return false;
        ++pos;
        return true;
    }

    // Start tag or empty-element tag, pos on '<'. Pushes the name of an
    // element left open.
    bool BaliseOuvrante() {
        ++pos;
        std::string_view nom;
        if (!Nom(nom))
            return false;
        std::vector<std::string_view> attributs;
        for (;;) {
            const std::size_t avant = pos;
            Espaces();
            if (Reste("/>")) {
                pos += 2;
                return true;
            }
            if (Reste(">")) {
                ++pos;
                pile.push_back(nom);
                return true;
            }
            std::string_view attribut;
            if (pos == avant || !Nom(attribut))
                return false;
            for (std::string_view a : attributs)
                if (a == attribut)
                    return false;
            attributs.push_back(attribut);
            Espaces();
            if (!Reste("="))
                return false;
            ++pos;
            Espaces();
            if (!ValeurAttribut())
                return false;
        }
    }

    // Legal characters up to p_fin, which is passed too.
    bool JusquaValide(std::string_view p_fin) {
        while (!Reste(p_fin)) {
            std::uint32_t c = 0;
            const std::size_t n = Caractere(pos, c);
            if (n == 0)
                return false;
            pos += n;
        }
        pos += p_fin.size();
        return true;
    }

    // Comments and processing instructions, allowed in the prolog, the
    // content and after the root.
    bool Divers() {
        if (Reste("<!--")) {
            pos += 4;
            const std::size_t debut = pos;
            if (!JusquaValide("-->"))
                return false;
            // "--" may not appear inside a comment.
            return b.substr(debut, pos - 3 - debut).find("--") == std::string_view::npos &&
                   (pos - 3 == debut || b[pos - 4] != '-');
        }
        if (Reste("<?")) {
            pos += 2;
            std::string_view cible;
            if (!Nom(cible))
                return false;
            if (cible.size() == 3 && (cible[0] | 0x20) == 'x' && (cible[1] | 0x20) == 'm' &&
                (cible[2] | 0x20) == 'l')
                return false;
            // The target ends the instruction or is followed by a space.
            if (!Reste("?>") && (pos >= b.size() || !EstEspace(static_cast<unsigned char>(b[pos]))))
                return false;
            return JusquaValide("?>");
        }
        return false;
    }

    // name = 'value' or "value" in the declaration; false when absent.
    bool Pseudo(std::string_view p_nom, std::string_view& p_valeur) {
        const std::size_t avant = pos;
        Espaces();
        if (pos == avant || !Reste(p_nom)) {
            pos = avant;
            return false;
        }
        pos += p_nom.size();
        Espaces();
        if (!Reste("=")) {
            pos = avant;
            return false;
        }
        ++pos;
        Espaces();
        if (pos >= b.size() || (b[pos] != '"' && b[pos] != '\''))
            return false;
        const char guillemet = b[pos++];
        const std::size_t fin = b.find(guillemet, pos);
        if (fin == std::string_view::npos)
            return false;
        p_valeur = b.substr(pos, fin - pos);
        pos = fin + 1;
        return true;
    }

    // Equal ignoring the case of letters only ('\r' | 0x20 is '-').
    static bool Egal(std::string_view a, std::string_view b) {
        if (a.size() != b.size())
            return false;
        const auto minuscule = [](char c) {
            return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
        };
        for (std::size_t i = 0; i < a.size(); ++i)
            if (minuscule(a[i]) != minuscule(b[i]))
                return false;
        return true;
    }

    // The XML declaration as a reader checks it: version 1.x, an encoding
    // the bytes can be read in (UTF-8), standalone yes or no.
    bool Declaration() {
        if (!Reste("<?xml"))
            return false;
        pos += 5;
        std::string_view v;
        if (!Pseudo("version", v) || v.size() < 3 || v.substr(0, 2) != "1." ||
            v.find_first_not_of("0123456789", 2) != std::string_view::npos)
            return false;
        const std::size_t avantEncodage = pos;
        if (Pseudo("encoding", v)) {
            if (!Egal(v, "UTF-8") && !Egal(v, "UTF8"))
                return false;
        } else if (pos != avantEncodage) {
            return false;
        }
        const std::size_t avantStandalone = pos;
        if (Pseudo("standalone", v)) {
            if (v != "yes" && v != "no")
                return false;
        } else if (pos != avantStandalone) {
            return false;
        }
        Espaces();
        if (!Reste("?>"))
            return false;
        pos += 2;
        return true;
    }

    // Everything after the declaration up to the root's start tag.
    bool Prologue() {
        if (!Declaration())
            return false;
        for (;;) {
            Espaces();
            if (pos >= b.size())
                return false;
            if (Reste("<!--") || Reste("<?")) {
                if (!Divers())
                    return false;
                continue;
            }
            return Reste("<") && !Reste("<!") && !Reste("</");
        }
    }

    void Noter(bool p_finDeLigne) {
        coupe.offset = pos;
        coupe.profondeur = pile.size();
        coupe.finDeLigne = p_finDeLigne;
        coupe.valide = true;
    }

    // After an element ended: a chapter (child of the root) or an item
    // (child of a chapter) is a place to cut, with its line end.
    void ElementFini() {
        if (pile.empty() || pile.size() > 2)
            return;
        if (Reste("\r\n")) {
            pos += 2;
            Noter(false);
        } else {
            Noter(true);
        }
    }

    bool Balise() {
        if (Reste("</")) {
            pos += 2;
            std::string_view nom;
            if (!Nom(nom) || nom != pile.back())
                return false;
            Espaces();
            if (!Reste(">"))
                return false;
            ++pos;
            pile.pop_back();
            ElementFini();
            return true;
        }
        if (Reste("<![CDATA[")) {
            pos += 9;
            return JusquaValide("]]>");
        }
        if (Reste("<!--") || Reste("<?"))
            return Divers();
        if (Reste("<!"))
            return false;
        const std::size_t profondeur = pile.size();
        if (!BaliseOuvrante())
            return false;
        if (pile.size() == profondeur) // empty-element tag
            ElementFini();
        return true;
    }

public:
    // True when only white space, comments and processing instructions
    // follow the root element.
    bool FinPropre() {
        pos = fin;
        for (;;) {
            Espaces();
            if (pos >= b.size())
                return true;
            if (!Divers())
                return false;
        }
    }
};

} // namespace

C_ReparationTrace::E_ETAT C_ReparationTrace::Reparer(std::string_view p_octets,
                                                     std::string& p_repare) {
    p_repare.clear();
    Analyseur a(p_octets);
    a.Analyser();

    if (a.fin != std::string_view::npos) {
        if (a.FinPropre())
            return E_INTACTE;
        // Leftovers of a longer earlier state behind the closing line.
        std::size_t garde = a.fin;
        if (garde < p_octets.size() && p_octets[garde] == '\n')
            ++garde;
        p_repare.assign(p_octets.substr(0, garde));
        if (garde == a.fin)
            p_repare += '\n';
        return E_REPAREE;
    }

    // A trace whose header was being written is an empty trace.
    const std::string_view entete = stockage::kEntete;
    if (p_octets.size() <= entete.size() && entete.substr(0, p_octets.size()) == p_octets) {
        p_repare.assign(entete);
        p_repare += stockage::kCloture;
        return E_REPAREE;
    }
    if (!a.coupe.valide)
        return E_IRREPARABLE;

    p_repare.assign(p_octets.substr(0, a.coupe.offset));
    if (a.coupe.finDeLigne)
        p_repare += "\r\n";
    for (std::size_t i = a.coupe.profondeur; i-- > 0;) {
        p_repare += "</";
        p_repare += a.pile[i];
        p_repare += i == 0 ? ">\n" : ">\r\n";
    }
    return E_REPAREE;
}

bool C_ReparationTrace::EcrireJournal(const std::string& p_chemin, long p_offset,
                                      std::string_view p_octets) {
    // The closing lines are what the next append writes over.
    std::size_t l_stable = p_octets.size();
    for (std::string_view l_fin : {stockage::kCloture, stockage::kFinChapitre}) {
        if (l_stable >= l_fin.size() &&
            p_octets.substr(l_stable - l_fin.size(), l_fin.size()) == l_fin)
            l_stable -= l_fin.size();
    }
    const bool ok =
        stockage::EcrireJournal(p_chemin, p_offset, p_octets, static_cast<long long>(l_stable),
                                {os::FileSize(p_chemin), false});
    if (!ok)
        SPY_DEBUG << "C_ReparationTrace::EcrireJournal : ecriture du journal impossible : "
                  << NomJournal(p_chemin) << ", erreur " << GetLastError();
    return ok;
}

void C_ReparationTrace::SupprimerJournal(const std::string& p_chemin) {
    if (!stockage::SupprimerJournal(p_chemin, true))
        SPY_DEBUG << "C_ReparationTrace::SupprimerJournal : suppression impossible : "
                  << NomJournal(p_chemin) << ", erreur " << GetLastError();
}

std::string C_ReparationTrace::NomJournal(const std::string& p_chemin) {
    return stockage::NomJournal(p_chemin);
}

C_ReparationTrace::E_ETAT C_ReparationTrace::RejouerJournal(const std::string& p_chemin) {
    switch (stockage::RejouerJournal(p_chemin)) {
    case stockage::Rejeu::Rejoue:
        return E_REPAREE;
    case stockage::Rejeu::Echec:
        return E_IRREPARABLE;
    default:
        return E_INTACTE;
    }
}

C_ReparationTrace::E_ETAT C_ReparationTrace::ReparerFichier(const std::string& p_chemin) {
    const E_ETAT journal = RejouerJournal(p_chemin);
    if (journal == E_IRREPARABLE)
        return journal;
    std::string octets;
    if (!os::ReadWholeFile(p_chemin, octets)) {
        SPY_DEBUG << "C_ReparationTrace::ReparerFichier : lecture impossible : " << p_chemin;
        return E_IRREPARABLE;
    }
    std::string repare;
    const E_ETAT etat = Reparer(octets, repare);
    if (etat == E_INTACTE)
        return journal;
    if (etat == E_IRREPARABLE) {
        SPY_DEBUG << "C_ReparationTrace::ReparerFichier : pas un document trace, laisse tel quel : "
                  << p_chemin;
        return etat;
    }
    // The kept bytes stay where they are: only the new end is written, so a
    // crash during the repair leaves a file the next repair mends as well.
    std::size_t garde = 0;
    while (garde < octets.size() && garde < repare.size() && octets[garde] == repare[garde])
        ++garde;
    SPY_DEBUG << "C_ReparationTrace::ReparerFichier : trace reparee : " << p_chemin
              << " octets gardes=" << garde << " sur " << octets.size()
              << " taille=" << repare.size();
    if (!stockage::EcrireA(p_chemin, static_cast<long long>(garde),
                           std::string_view(repare).substr(garde), true)) {
        SPY_DEBUG << "C_ReparationTrace::ReparerFichier : ecriture impossible : " << p_chemin;
        return E_IRREPARABLE;
    }
    return etat;
}
