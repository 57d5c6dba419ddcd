/*
 * Turns an HTML page into lines of plain text and lets a window show, scroll and print it. libxml2
 * parses the bytes into a tree, which Rendu walks recursively: inline text gathers in one buffer
 * until a block boundary wraps it into finished lines. A table cell is laid out by a Rendu of its
 * own, and the table then sets the cells side by side. The control keeps the raw bytes and lays
 * them out on demand for the current screen width; the scrolling keys and the body description
 * share that cached text. Printing sends the raw HTML, not the text.
 */
#include "composants/ChargeurHTML.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <string_view>

#include <libxml/HTMLparser.h>
#include <libxml/xmlstring.h>

#include "debug/DebugStream.h"
#include "ecran/Ecran.h"
#include "ihmbase/PrintEngine.h"
#include "os/Files.h"
#include "owl/TPrintDC.h"
#include "phrases/Dictionnaires.h"

namespace {

// What an element does to the layout.
enum class Genre {
    Enligne,    // its text flows with the text around it
    Ignore,     // left out with all it holds
    Bloc,       // starts and ends a line
    Para,       // a block with a blank line before and after
    Titre1,     // underlined with '='
    Titre2,     // underlined with '-'
    Titre3,     // a paragraph of its own
    ListeUL,    // items with "- "
    ListeOL,    // numbered items
    Item,       // li
    Table,      // aligned columns
    Pre,        // lines as they stand
    Br,         // line break
    Hr,         // a rule
    Citation,   // indented block
    Terme,      // dt
    Definition, // dd, indented
    Image,      // its alt text
};

// Names are in lower case, as libxml2's HTML parser gives them, and point at literals, so the
// table owns nothing.
struct Balise {
    std::string_view nom;
    Genre genre;
};

// Sorted by name, for a binary search.
constexpr Balise kBalises[] = {
    {"address", Genre::Bloc},    {"article", Genre::Bloc},
    {"aside", Genre::Bloc},      {"blockquote", Genre::Citation},
    {"br", Genre::Br},           {"button", Genre::Ignore},
    {"caption", Genre::Bloc},    {"center", Genre::Bloc},
    {"dd", Genre::Definition},   {"details", Genre::Bloc},
    {"dialog", Genre::Bloc},     {"div", Genre::Bloc},
    {"dl", Genre::Para},         {"dt", Genre::Terme},
    {"fieldset", Genre::Bloc},   {"figcaption", Genre::Bloc},
    {"figure", Genre::Para},     {"footer", Genre::Bloc},
    {"form", Genre::Bloc},       {"h1", Genre::Titre1},
    {"h2", Genre::Titre2},       {"h3", Genre::Titre3},
    {"h4", Genre::Titre3},       {"h5", Genre::Titre3},
    {"h6", Genre::Titre3},       {"head", Genre::Ignore},
    {"header", Genre::Bloc},     {"hr", Genre::Hr},
    {"iframe", Genre::Ignore},   {"img", Genre::Image},
    {"input", Genre::Ignore},    {"legend", Genre::Bloc},
    {"li", Genre::Item},         {"main", Genre::Bloc},
    {"nav", Genre::Bloc},        {"object", Genre::Ignore},
    {"ol", Genre::ListeOL},      {"p", Genre::Para},
    {"pre", Genre::Pre},         {"script", Genre::Ignore},
    {"section", Genre::Bloc},    {"select", Genre::Ignore},
    {"style", Genre::Ignore},    {"summary", Genre::Bloc},
    {"svg", Genre::Ignore},      {"table", Genre::Table},
    {"template", Genre::Ignore}, {"textarea", Genre::Ignore},
    {"title", Genre::Ignore},    {"ul", Genre::ListeUL},
    {"xmp", Genre::Pre},
};

// The search gives the first name not below the one sought, so a tag missing from the table lands
// on a neighbour: "span" stops at "style". The equality test then sends it to Enligne, which keeps
// its text. The node must be an element, whose name is not null.
Genre GenreDe(const xmlNode* p_noeud) {
    const std::string_view nom(reinterpret_cast<const char*>(p_noeud->name));
    const auto it = std::lower_bound(std::begin(kBalises), std::end(kBalises), nom,
                                     [](const Balise& b, std::string_view n) { return b.nom < n; });
    return it != std::end(kBalises) && it->nom == nom ? it->genre : Genre::Enligne;
}

// The type is tested first because text nodes have names too. The comparison is case-sensitive and
// relies on the parser's lower-case names.
bool EstNom(const xmlNode* p_noeud, const char* p_nom) {
    return p_noeud->type == XML_ELEMENT_NODE &&
           std::strcmp(reinterpret_cast<const char*>(p_noeud->name), p_nom) == 0;
}

// A missing attribute and an empty one both come back as "".
std::string Attribut(const xmlNode* p_noeud, const char* p_nom) {
    xmlChar* v = xmlGetProp(p_noeud, reinterpret_cast<const xmlChar*>(p_nom));
    if (!v)
        return "";
    std::string r(reinterpret_cast<const char*>(v));
    // xmlGetProp returns a copy the caller owns; it is released once the string has its own.
    xmlFree(v);
    return r;
}

// Only one to six digits are accepted, so std::stoi can neither throw nor overflow. With a default
// of 1 and a maximum of 100, "250" gives 100, while "0", "-3" and "1234567" give 1.
int AttributEntier(const xmlNode* p_noeud, const char* p_nom, int p_defaut, int p_max) {
    const std::string v = Attribut(p_noeud, p_nom);
    if (v.empty() || v.size() > 6 || v.find_first_not_of("0123456789") != std::string::npos)
        return p_defaut;
    const int n = std::stoi(v);
    return n < 1 ? p_defaut : std::min(n, p_max);
}

// The layout counts one byte as one column, so text goes through here before it is measured or
// wrapped.
std::string Ansi(const xmlChar* p_utf8) {
    return p_utf8 ? dictionnaires::Utf8VersAnsi(reinterpret_cast<const char*>(p_utf8)) : "";
}

// The width a table cell is laid out at to measure it.
constexpr int kSansLimite = 1 << 20;

// A no-break space is not in the set, so Texte does not fold it.
bool Blanc(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
}

std::string SansBlancsFinaux(std::string p_ligne) {
    while (!p_ligne.empty() && p_ligne.back() == ' ')
        p_ligne.pop_back();
    return p_ligne;
}

// Lays out the nodes of one flow (the page, or one table cell) at a width.
class Rendu {
public:
    explicit Rendu(int p_largeur) : m_largeur(std::max(p_largeur, 1)) {}

    // Does not end the text in progress, so an inline element's text joins what surrounds it.
    void Enfants(const xmlNode* p_parent) {
        for (const xmlNode* n = p_parent->children; n; n = n->next)
            Noeud(n);
    }

    // To be called once, last: it flushes the pending text and moves the lines out. A blank line
    // still due is simply not written, and blank lines at the end are dropped.
    std::vector<std::string> Fin() {
        Vider();
        while (!m_lignes.empty() && m_lignes.back().empty())
            m_lignes.pop_back();
        return std::move(m_lignes);
    }

private:
    // Comments and other node kinds match neither test and leave nothing in the text.
    void Noeud(const xmlNode* n) {
        if (n->type == XML_TEXT_NODE || n->type == XML_CDATA_SECTION_NODE) {
            Texte(Ansi(n->content));
            return;
        }
        if (n->type == XML_ELEMENT_NODE)
            Element(n);
    }

    void Element(const xmlNode* n) {
        switch (GenreDe(n)) {
        case Genre::Ignore:
            return;
        case Genre::Enligne:
            Enfants(n);
            return;
        case Genre::Bloc:
            Vider();
            Enfants(n);
            Vider();
            return;
        case Genre::Para:
            Separer();
            Enfants(n);
            Separer();
            return;
        case Genre::Titre1:
        case Genre::Titre2:
        case Genre::Titre3:
            Titre(n, GenreDe(n));
            return;
        case Genre::ListeUL:
        case Genre::ListeOL:
            Liste(n, GenreDe(n) == Genre::ListeOL);
            return;
        // Reached by an li that is not a direct child of a list; Liste handles its own and gives
        // them their numbers.
        case Genre::Item:
            Item(n, "- ");
            return;
        case Genre::Table:
            Table(n);
            return;
        case Genre::Pre:
            Pre(n);
            return;
        case Genre::Br:
            // The break goes into the buffer instead of ending the block, and Vider splits on it
            // later. Dropping the blank due keeps the next line from starting with one.
            m_enCours.push_back('\n');
            m_espace = false;
            return;
        case Genre::Hr:
            Vider();
            // A rule has no width of its own: in a cell being measured it
            // must not widen the column.
            Emettre(std::string(m_largeur >= kSansLimite ? 3 : static_cast<std::size_t>(Largeur()),
                                '-'));
            return;
        case Genre::Citation:
            Separer();
            m_retrait += 4;
            Enfants(n);
            // The text must be flushed before the indent goes back: Emettre uses the indent in
            // force when a line is written, so the other order would put the last lines at the
            // outer margin.
            Vider();
            m_retrait -= 4;
            Separer();
            return;
        case Genre::Terme:
            Vider();
            Enfants(n);
            Vider();
            return;
        case Genre::Definition:
            Vider();
            m_retrait += 4;
            Enfants(n);
            // Flushed while the indent still holds, as for a quotation.
            Vider();
            m_retrait -= 4;
            return;
        case Genre::Image: {
            // The temporary string lives until the end of this statement, so its c_str() stays
            // valid during the conversion.
            const std::string alt =
                Ansi(reinterpret_cast<const xmlChar*>(Attribut(n, "alt").c_str()));
            if (!alt.empty())
                Texte("[" + alt + "]");
            return;
        }
        }
    }

    // Inline text: runs of blanks become one blank.
    void Texte(const std::string& p_texte) {
        // A blank is only noted, and written when a character follows, so the state carries over
        // from one node to the next: "a " then " b" gives "a b". At the start of a block or after
        // a break the noted blank is dropped.
        for (char c : p_texte) {
            if (Blanc(c)) {
                m_espace = true;
                continue;
            }
            if (m_espace && !m_enCours.empty() && m_enCours.back() != '\n')
                m_enCours.push_back(' ');
            m_espace = false;
            m_enCours.push_back(c);
        }
    }

    // With a width of 80 and an indent of 4 the text gets 76 columns; with an indent of 75 it gets
    // 10, not 5. The floor also keeps the step of the cutting loop in Pre above zero.
    int Largeur() const { return std::max(m_largeur - m_retrait, 10); }

    // One finished line, at the current indent (the pending bullet in it).
    void Emettre(const std::string& p_ligne) {
        // The blank line due is written only between two lines and not after one already blank, so
        // the text never opens with one and several requests in a row give a single one.
        if (m_vide && !m_lignes.empty() && !m_lignes.back().empty())
            m_lignes.emplace_back();
        m_vide = false;
        // Deep nesting gives up indent before the text gets narrower than
        // Largeur: a line never passes the width.
        const int retrait = std::max(0, std::min(m_retrait, m_largeur - Largeur()));
        std::string& l = m_lignes.emplace_back();
        l.reserve(static_cast<std::size_t>(retrait) + p_ligne.size());
        l.assign(static_cast<std::size_t>(retrait), ' ');
        // The bullet overwrites the end of the indent, so the text starts at the same column on
        // each line of the item: an indent of 4 with "- " gives "  - ". If the indent is shorter
        // than the bullet, only the bullet's last characters are kept. Clearing it leaves the
        // item's later lines without one.
        if (!m_puce.empty()) {
            const std::size_t n = std::min(m_puce.size(), l.size());
            l.replace(l.size() - n, n, m_puce, m_puce.size() - n, n);
            m_puce.clear();
        }
        l += p_ligne;
        l.erase(l.find_last_not_of(' ') + 1); // npos + 1 == 0: all blanks go
    }

    // Ends the text in progress: wrapped into lines.
    void Vider() {
        m_espace = false;
        // Without text no line is written, so the blank line and the bullet that are due wait for
        // the next real line. Callers may therefore flush as often as they like.
        if (m_enCours.empty())
            return;
        std::size_t debut = 0;
        // Each piece between breaks is wrapped on its own: "a\nb" takes two turns, and the second
        // finds no '\n' and ends the loop.
        for (;;) {
            const std::size_t fin = m_enCours.find('\n', debut);
            const std::string morceau = SansBlancsFinaux(m_enCours.substr(
                debut, fin == std::string::npos ? std::string::npos : fin - debut));
            for (const std::string& l : CPrintEngine::Replier(morceau, Largeur()))
                Emettre(l);
            if (fin == std::string::npos)
                break;
            debut = fin + 1;
        }
        m_enCours.clear();
    }

    // Only notes that a blank line is due; Emettre decides. The end of one paragraph and the start
    // of the next thus ask twice and get one.
    void Separer() {
        Vider();
        m_vide = true;
    }

    void Titre(const xmlNode* n, Genre p_genre) {
        Separer();
        Enfants(n);
        // Taken after the children but before the flush, so the lines from here on are those of
        // the heading's pending text. Lines that blocks inside the heading have already written
        // are not measured.
        const std::size_t premiere = m_lignes.size();
        Vider();
        // The longest line without its indent, since Emettre indents the underline again: lines of
        // 12 and 7 characters get 12 signs. A heading without text keeps 0 and gets no underline.
        std::size_t longueur = 0;
        for (std::size_t i = premiere; i < m_lignes.size(); ++i)
            longueur = std::max(longueur,
                                m_lignes[i].size() - std::min(m_lignes[i].size(),
                                                              static_cast<std::size_t>(m_retrait)));
        if (p_genre != Genre::Titre3 && longueur > 0)
            Emettre(std::string(longueur, p_genre == Genre::Titre1 ? '=' : '-'));
        Separer();
    }

    void Liste(const xmlNode* n, bool p_numeros) {
        // An outer list stands apart and a little in; an inner one sits
        // under its item's text.
        const bool dehors = m_niveauListe == 0;
        // An outer "- " item has its bullet at column 2 and its text at column 4; an inner list
        // adds nothing, so its bullets start at that column 4.
        const int retrait = dehors ? 2 : 0;
        if (dehors)
            Separer();
        else
            Vider();
        // The level belongs to this flow: a list in a table cell, which has its own Rendu, counts
        // as an outer one.
        ++m_niveauListe;
        m_retrait += retrait;
        // A start of 5 numbers the items "5. ", "6. " and so on; a missing or invalid one starts
        // at 1.
        int numero = p_numeros ? AttributEntier(n, "start", 1, 999999) : 0;
        // Blanks between items also pass through Noeud and write nothing; a list placed directly
        // in this one is laid out there as an inner list.
        for (const xmlNode* c = n->children; c; c = c->next) {
            if (EstNom(c, "li"))
                Item(c, p_numeros ? std::to_string(numero++) + ". " : "- ");
            else
                Noeud(c);
        }
        // Loose text of the list may still be pending and needs the list's indent, so this comes
        // before the indent is taken back.
        Vider();
        m_retrait -= retrait;
        --m_niveauListe;
        if (dehors)
            Separer();
    }

    void Item(const xmlNode* n, const std::string& p_puce) {
        // Text before the item must be written first, or it would take the item's bullet and
        // indent.
        Vider();
        // The indent grows by the bullet's own length, 4 for "10. ", so that wrapped lines hang
        // under the text.
        const int decalage = static_cast<int>(p_puce.size());
        m_retrait += decalage;
        m_puce = p_puce;
        Enfants(n);
        Vider();
        if (!m_puce.empty())
            Emettre(""); // an empty item still shows its bullet
        m_retrait -= decalage;
    }

    // Works on the raw text of the whole element, without Texte or the wrapping of Vider, which
    // would fold the blanks.
    void Pre(const xmlNode* n) {
        Separer();
        std::string brut;
        TexteBrut(n, brut);
        std::string t = Ansi(reinterpret_cast<const xmlChar*>(brut.c_str()));
        // HTML does not count a line break right after the opening tag as content.
        if (!t.empty() && t[0] == '\n')
            t.erase(0, 1);
        while (!t.empty() && (t.back() == '\n' || t.back() == '\r'))
            t.pop_back();
        std::size_t debut = 0;
        // The bound is inclusive so that an empty text still goes round once. For "a\nb" the lines
        // start at 0 and 2, and the next start, 4, ends the loop.
        while (debut <= t.size()) {
            const std::size_t fin = std::min(t.find('\n', debut), t.size());
            std::string ligne;
            for (char c : t.substr(debut, fin - debut)) {
                // Fills up to the next multiple of 8: a tab at column 3 adds 5 blanks, one at
                // column 8 adds 8.
                if (c == '\t')
                    ligne.append(8 - ligne.size() % 8, ' ');
                else if (c != '\r')
                    ligne.push_back(c);
            }
            // Cut, not wrapped at blanks: the columns of the text stay.
            const std::size_t largeur = static_cast<std::size_t>(Largeur());
            // A line of 25 at a width of 10 is written as 10, 10 and 5 characters. The test on p
            // == 0 lets an empty line through once.
            for (std::size_t p = 0; p == 0 || p < ligne.size(); p += largeur)
                Emettre(ligne.substr(p, largeur));
            debut = fin + 1;
        }
        Separer();
    }

    // Appends the UTF-8 text of the subtree in document order, blanks untouched. Inside it, tags
    // have no layout of their own except br, which ends a line, and the ignored elements, which
    // are skipped.
    static void TexteBrut(const xmlNode* n, std::string& p_sortie) {
        for (const xmlNode* c = n->children; c; c = c->next) {
            if (c->type == XML_TEXT_NODE || c->type == XML_CDATA_SECTION_NODE) {
                if (c->content)
                    p_sortie += reinterpret_cast<const char*>(c->content);
            } else if (c->type == XML_ELEMENT_NODE) {
                if (EstNom(c, "br"))
                    p_sortie += '\n';
                else if (GenreDe(c) != Genre::Ignore)
                    TexteBrut(c, p_sortie);
            }
        }
    }

    // The node is borrowed from the document, which must outlive the table's layout. Columns count
    // from 0, and lignes holds the cell as laid out without a width limit.
    struct Cellule {
        const xmlNode* noeud;
        int colonne;
        int etendue;
        std::vector<std::string> lignes;
    };
    // A row inside thead counts as a header even when it has td cells.
    struct Rangee {
        std::vector<Cellule> cellules;
        bool entete = true; // every cell a th
    };

    // Looks at direct children and goes down only into the table's sections, so the rows of a
    // table nested in a cell stay with that cell. Rows keep the order of the source.
    static void Rangees(const xmlNode* p_parent, bool p_dansEntete, std::vector<Rangee>& p_rangees,
                        std::vector<const xmlNode*>& p_legendes) {
        for (const xmlNode* c = p_parent->children; c; c = c->next) {
            if (c->type != XML_ELEMENT_NODE)
                continue;
            if (EstNom(c, "thead")) {
                Rangees(c, true, p_rangees, p_legendes);
            } else if (EstNom(c, "tbody") || EstNom(c, "tfoot")) {
                Rangees(c, false, p_rangees, p_legendes);
            } else if (EstNom(c, "caption")) {
                p_legendes.push_back(c);
            } else if (EstNom(c, "tr")) {
                Rangee r;
                r.entete = true;
                // A running sum of the spans: cells spanning 1, 2 and 1 columns start at 0, 1 and
                // 3.
                int colonne = 0;
                for (const xmlNode* d = c->children; d; d = d->next) {
                    const bool th = EstNom(d, "th");
                    if (!th && !EstNom(d, "td"))
                        continue;
                    if (!th && !p_dansEntete)
                        r.entete = false;
                    // The cap bounds how many columns a single cell can add to the width tables.
                    const int etendue = AttributEntier(d, "colspan", 1, 100);
                    r.cellules.push_back({d, colonne, etendue, {}});
                    colonne += etendue;
                }
                if (!r.cellules.empty())
                    p_rangees.push_back(std::move(r));
            }
        }
    }

    // A fresh Rendu keeps the indent, bullet and list level of the surrounding flow out of the
    // cell. A table inside the cell recurses through here.
    static std::vector<std::string> Cellule1(const xmlNode* n, int p_largeur) {
        Rendu r(p_largeur);
        r.Enfants(n);
        return r.Fin();
    }

    static std::size_t Longueur(const std::vector<std::string>& p_lignes) {
        std::size_t l = 0;
        for (const std::string& s : p_lignes)
            l = std::max(l, s.size());
        return l;
    }

    // The narrowest width at which no word needs cutting: "prix unitaire" gives 8.
    static std::size_t PlusLongMot(const std::vector<std::string>& p_lignes) {
        std::size_t l = 0;
        for (const std::string& s : p_lignes) {
            std::size_t mot = 0;
            for (char c : s) {
                mot = c == ' ' ? 0 : mot + 1;
                l = std::max(l, mot);
            }
        }
        return l;
    }

    // All column widths are settled before the first row is written. Each cell is laid out once
    // without a limit, to measure it, and again only if its final width turns out too small.
    void Table(const xmlNode* n) {
        Separer();
        std::vector<Rangee> rangees;
        std::vector<const xmlNode*> legendes;
        Rangees(n, false, rangees, legendes);
        // Captions come out above the rows, wherever they stand in the table.
        for (const xmlNode* l : legendes) {
            Enfants(l);
            Vider();
        }
        int colonnes = 0;
        for (const Rangee& r : rangees)
            for (const Cellule& c : r.cellules)
                colonnes = std::max(colonnes, c.colonne + c.etendue);
        // Without cells there are no columns to size, and only the captions remain.
        if (colonnes == 0) {
            Separer();
            return;
        }
        const std::size_t nc = static_cast<std::size_t>(colonnes);
        constexpr int kEcart = 2;
        // Natural and smallest widths of the columns, from the cells of one
        // column.
        std::vector<int> naturelle(nc, 0), minimale(nc, 1);
        for (Rangee& r : rangees) {
            for (Cellule& c : r.cellules) {
                c.lignes = Cellule1(c.noeud, kSansLimite);
                // A spanning cell says nothing about one column; it is weighed against the sum of
                // its columns below.
                if (c.etendue != 1)
                    continue;
                const std::size_t k = static_cast<std::size_t>(c.colonne);
                naturelle[k] = std::max(naturelle[k], static_cast<int>(Longueur(c.lignes)));
                minimale[k] = std::max(minimale[k], static_cast<int>(PlusLongMot(c.lignes)));
            }
        }
        // A spanning cell wider than its columns widens the last of them.
        for (const Rangee& r : rangees) {
            for (const Cellule& c : r.cellules) {
                if (c.etendue == 1)
                    continue;
                // The gaps inside the span count as room: three columns of 4, 5 and 6 offer 15 + 4
                // = 19, so a cell of 25 adds 6 to the last column, making it 12.
                int somme = (c.etendue - 1) * kEcart;
                for (int k = c.colonne; k < c.colonne + c.etendue; ++k)
                    somme += naturelle[static_cast<std::size_t>(k)];
                const int besoin = static_cast<int>(Longueur(c.lignes));
                if (besoin > somme)
                    naturelle[static_cast<std::size_t>(c.colonne + c.etendue - 1)] +=
                        besoin - somme;
            }
        }
        std::vector<int> largeurs = naturelle;
        // Three columns in a width of 80 leave 76 for text. With very many columns this can go
        // negative; the loop below then stops when no column can shrink further.
        const int disponible = Largeur() - (colonnes - 1) * kEcart;
        auto total = [&] {
            int t = 0;
            for (int w : largeurs)
                t += w;
            return t;
        };
        // Too wide: the widest column that can give a character gives one;
        // once every column is down to its longest word, words are cut.
        for (int t = total(); t > disponible; --t) {
            std::size_t choix = nc;
            // The first pass protects the longest word, and at least 3 columns; the second, tried
            // only if the first finds no column, goes down to 1.
            for (int plancher : {1, 0}) {
                for (std::size_t k = 0; k < nc; ++k) {
                    const int min = plancher ? std::max(minimale[k], 3) : 1;
                    // Strictly wider, so among equals the leftmost gives way. Widths of 30, 10 and
                    // 8 for 40 available take eight turns and end at 22, 10 and 8, if the first
                    // column's longest word fits in 22.
                    if (largeurs[k] > min && (choix == nc || largeurs[k] > largeurs[choix]))
                        choix = k;
                }
                if (choix != nc)
                    break;
            }
            if (choix == nc)
                break; // as narrow as it gets
            --largeurs[choix];
        }
        for (const Rangee& r : rangees) {
            std::vector<std::vector<std::string>> texte;
            std::vector<int> largeurCellule;
            std::size_t hauteur = 1;
            for (const Cellule& c : r.cellules) {
                // A spanning cell also gets the gaps it covers: over columns of 10 and 6 it has
                // 18.
                int w = (c.etendue - 1) * kEcart;
                for (int k = c.colonne; k < c.colonne + c.etendue && k < colonnes; ++k)
                    w += largeurs[static_cast<std::size_t>(k)];
                // The measuring layout is reused when it fits.
                texte.push_back(static_cast<int>(Longueur(c.lignes)) <= w ? c.lignes
                                                                          : Cellule1(c.noeud, w));
                // A word still too long for its column is cut.
                for (std::string& l : texte.back())
                    if (static_cast<int>(l.size()) > w)
                        l.resize(static_cast<std::size_t>(std::max(w, 0)));
                largeurCellule.push_back(w);
                hauteur = std::max(hauteur, texte.back().size());
            }
            // The cells' lines are set side by side; a cell with fewer lines than the row is
            // filled with blanks. A row of empty cells still takes one line.
            for (std::size_t i = 0; i < hauteur; ++i) {
                std::string ligne;
                int colonne = 0;
                for (std::size_t j = 0; j < r.cellules.size(); ++j) {
                    // Columns without a cell in this row stay blank.
                    for (; colonne < r.cellules[j].colonne; ++colonne)
                        ligne.append(static_cast<std::size_t>(
                                         largeurs[static_cast<std::size_t>(colonne)] + kEcart),
                                     ' ');
                    // The conditional yields a temporary copy, which the const reference keeps
                    // alive for this turn.
                    const std::string& t = i < texte[j].size() ? texte[j][i] : std::string();
                    ligne += t;
                    // Lines were cut to the cell's width above, so the unsigned subtraction cannot
                    // wrap and at least the gap is left.
                    ligne.append(static_cast<std::size_t>(largeurCellule[j] + kEcart) - t.size(),
                                 ' ');
                    colonne += r.cellules[j].etendue;
                }
                Emettre(ligne);
            }
            // One run of '-' per column with the gaps left open, as in "-----  ---".
            if (r.entete) {
                std::string regle;
                for (std::size_t k = 0; k < nc; ++k)
                    regle += std::string(static_cast<std::size_t>(largeurs[k]), '-') +
                             std::string(kEcart, ' ');
                Emettre(regle);
            }
        }
        Separer();
    }

    // Full width of the flow, indent included.
    int m_largeur;
    // Raised and lowered in matching pairs around the children; pending text is flushed before it
    // changes.
    int m_retrait = 0;
    int m_niveauListe = 0;
    std::string m_puce;    // bullet of the next line
    std::string m_enCours; // inline text not yet laid out ('\n': a break)
    bool m_espace = false; // a blank is due before the next character
    bool m_vide = false;   // a blank line is due before the next line
    std::vector<std::string> m_lignes;
};

// Lets a unique_ptr free the whole tree on any way out of the function.
struct LibererDocument {
    void operator()(xmlDoc* d) const { xmlFreeDoc(d); }
};

} // namespace

// Needs no control and keeps no state. An input that gives no document or no root element yields
// no lines. The result holds its own strings, so the tree can be freed on return.
std::vector<std::string> ChargeurHTML::RendreTexte(const std::string& p_html, int p_largeur) {
    if (p_html.empty())
        return {};
    // A page that is valid UTF-8 is read as such; another keeps the
    // encoding it declares.
    const bool utf8 = xmlCheckUTF8(reinterpret_cast<const xmlChar*>(p_html.c_str())) != 0;
    // Malformed markup still gives a tree, parser messages are silenced, and the parser may not
    // reach the network.
    std::unique_ptr<xmlDoc, LibererDocument> doc(htmlReadMemory(
        p_html.data(), static_cast<int>(p_html.size()), nullptr, utf8 ? "UTF-8" : nullptr,
        HTML_PARSE_RECOVER | HTML_PARSE_NOERROR | HTML_PARSE_NOWARNING | HTML_PARSE_NONET));
    if (!doc)
        return {};
    const xmlNode* racine = xmlDocGetRootElement(doc.get());
    if (!racine)
        return {};
    Rendu r(p_largeur);
    // The root (html) holds head and body; a fragment has its text there.
    xmlNode parent{};
    // A stand-alone node on the stack that only points at the root, so that Enfants visits the
    // root itself and its siblings. The cast is needed by the field's type; the layout does not
    // write to the tree.
    parent.children = const_cast<xmlNode*>(racine);
    r.Enfants(&parent);
    return r.Fin();
}

ChargeurHTML::ChargeurHTML(TWindow* p_parent) : C_RTWndBase(p_parent, "ChargeurHTML") {
    SetAvailableVkey(SetOfKey{Key::F7, Key::F8, Key::F9});
}

void ChargeurHTML::fixerTextesFenetresHautes(const std::string& p_texte1,
                                             const std::string& p_texte2,
                                             const std::string& p_texte3,
                                             const std::string& p_texte4) {
    SetHeaderAllText(p_texte1, p_texte2, p_texte3, p_texte4);
}

void ChargeurHTML::fixerAide(const std::string& p_aide) {
    SetHelpText(p_aide);
}

// The client zone is set up only once the window exists.
bool ChargeurHTML::chargerControle() {
    if (!InitWindow(1)) {
        SPY_DEBUG << "ChargeurHTML::chargerControle : creation impossible";
        return false;
    }
    InitZoneClient();
    return true;
}

bool ChargeurHTML::ouvrirFichier(const std::string& p_fichier) {
    // Everything about the previous page goes first, so a failed read leaves none of it on show.
    // The name chosen for printing is kept.
    m_fichier.clear();
    m_html.clear();
    m_texte.clear();
    // No layout has this width, so the next GetTexte lays the page out again.
    m_largeurTexte = -1;
    m_premiere = 0;
    std::string contenu;
    if (p_fichier.empty() || !os::ReadWholeFile(p_fichier, contenu)) {
        SPY_DEBUG << "ChargeurHTML::ouvrirFichier : fichier illisible " << p_fichier;
        Refresh();
        return false;
    }
    m_fichier = p_fichier;
    m_html = std::move(contenu);
    SPY_DEBUG << "ChargeurHTML::ouvrirFichier : " << p_fichier << " (" << m_html.size()
              << " octets)";
    Refresh();
    return true;
}

void ChargeurHTML::afficherControle() {
    Afficher();
    Update();
}

bool ChargeurHTML::imprimerControle() {
    // The file name, not the content, tells that a page is loaded: it is set only after a
    // successful read.
    if (m_fichier.empty()) {
        SPY_DEBUG << "ChargeurHTML::imprimerControle : aucune page a imprimer";
        return false;
    }
    std::string nom = m_nomImpression;
    if (nom.empty()) {
        // Only the last extension goes: "page.v2.htm" gives "page.v2". Without a dot rfind gives
        // npos and the name stays whole.
        nom = os::NamePart(m_fichier);
        nom = nom.substr(0, nom.rfind('.'));
    }
    const impression::Resultat r = impression::Imprimer(m_html, "htm", nom);
    if (!r.ok) {
        SPY_DEBUG << "ChargeurHTML::imprimerControle : echec de l'impression de " << m_fichier
                  << " : " << r.erreur;
        return false;
    }
    SPY_DEBUG << "ChargeurHTML::imprimerControle : " << m_fichier << " imprime vers "
              << r.destination;
    return true;
}

// The layout is made on first use and kept in mutable members. The reference sees its content
// replaced when the width changes or another file is opened, so it should not be held across
// either.
const std::vector<std::string>& ChargeurHTML::GetTexte() const {
    const int largeur = ecran::Courant()->ColonnesCorps();
    if (largeur != m_largeurTexte) {
        m_texte = RendreTexte(m_html, largeur);
        m_largeurTexte = largeur;
    }
    return m_texte;
}

int ChargeurHTML::LignesVisibles(int p_total, int p_lignesEcran) {
    const int hauteur = p_lignesEcran;
    // 0 stands for "everything fits": 20 lines on 25 rows give 0, while 100 lines give 24 and
    // leave a row for the position.
    if (hauteur <= 0 || p_total <= hauteur)
        return 0;
    return std::max(1, hauteur - 1); // the last row tells where the page is
}

int ChargeurHTML::PremiereMax() const {
    const int total = static_cast<int>(GetTexte().size());
    const int visibles = LignesVisibles(total, ecran::Courant()->LignesCorps(Cadre()));
    return visibles == 0 ? 0 : total - visibles;
}

void ChargeurHTML::EvKeyDown(unsigned p_touche, unsigned p_repetition, unsigned p_flags) {
    const int total = static_cast<int>(GetTexte().size());
    // At least 1 because LignesVisibles gives 0 when the whole page fits.
    const int page = std::max(1, LignesVisibles(total, ecran::Courant()->LignesCorps(Cadre())));
    int premiere = m_premiere;
    switch (static_cast<int>(p_touche)) {
    case VK_UP:
        --premiere;
        break;
    case VK_DOWN:
        ++premiere;
        break;
    case VK_PRIOR:
        premiere -= page;
        break;
    case VK_NEXT:
        premiere += page;
        break;
    case VK_HOME:
        premiere = 0;
        break;
    case VK_END:
        premiere = PremiereMax();
        break;
    // Keys that do not scroll belong to the base class and leave the position alone.
    default:
        C_RTWndBase::EvKeyDown(p_touche, p_repetition, p_flags);
        return;
    }
    // The cases above may step past either end; this brings the result back in range, and to 0
    // when the whole page fits.
    m_premiere = std::clamp(premiere, 0, PremiereMax());
    Refresh();
}

void ChargeurHTML::DecrireCorps(ecran::Description& p_description) const {
    const std::vector<std::string>& texte = GetTexte();
    const int total = static_cast<int>(texte.size());
    const int visibles = LignesVisibles(total, ecran::Courant()->LignesCorps(p_description));
    p_description.selection = -1;
    if (visibles == 0) {
        p_description.lignes = texte;
        return;
    }
    // Checked again because the screen may have changed since the last key, leaving fewer lines.
    // Being const, this method leaves m_premiere itself as it was.
    const int premiere = std::clamp(m_premiere, 0, total - visibles);
    p_description.lignes.assign(texte.begin() + premiere, texte.begin() + premiere + visibles);
    // Lines are counted from 1 for the reader: a top index of 24 with 24 lines shown out of 100
    // gives "25-48 / 100".
    p_description.lignes.push_back(
        "-- " + dictionnaires::Texte("ChargeurHTML", "IHMBASE", "LIGNES") + " " +
        std::to_string(premiere + 1) + "-" + std::to_string(premiere + visibles) + " / " +
        std::to_string(total) + " --");
}
