#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <clocale>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <curses.h>
#include <langinfo.h>
#include <poll.h>
#include <string>
#include <unistd.h>
#include <vector>

#include "debug/DebugStream.h"
#include "ecran/Pilotes.h"
#include "os/CodePage.h"
#include "os/Utf8.h"

// The full-screen back-end on ncurses:
//   rows 0-1   header band (texts 1 and 2, then 3 and 4)
//   rows 2..   body (a notification as a framed box), selection reversed;
//              column titles and the place in a long body on its first row
//   then, each only when the window has one (see Disposer):
//              edit field with its caret, help line, other keys (Enter,
//              arrows, Tab...)
//   row  -1    function-key bar: ten slots, F1 to F10, wider for longer
//              labels when a tenth is too narrow; the key Enter stands
//              for is marked
// Body text is wrapped at blanks; a text cut to fit ends with an ellipsis;
// a body longer than the screen shows where it stands on the right.
// Ctrl-C, a closed terminal, SIGINT, SIGTERM and SIGHUP end the input. The
// terminal is restored on every way out: Terminer, exit, those signals, and
// the fatal signals (which are then raised again).
namespace ecran {
namespace {

volatile std::sig_atomic_t g_fin = 0;
volatile std::sig_atomic_t g_actif = 0;

void Restaurer() {
    if (g_actif) {
        g_actif = 0;
        endwin();
    }
}

void SurSignalFin(int sig) {
    g_fin = sig;
}

void SurSignalFatal(int sig) {
    Restaurer();
    std::signal(sig, SIG_DFL);
    std::raise(sig);
}

bool EgalSansCasse(const std::string& a, const std::string& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

const int kSignauxFin[] = {SIGINT, SIGTERM, SIGHUP};
const int kSignauxFatals[] = {SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL};

class Terminal : public Pilote {
public:
    explicit Terminal(SCREEN* p_ecran, std::string p_localeAvant, bool p_utf8)
        : m_ecran(p_ecran), m_localeAvant(std::move(p_localeAvant)), m_utf8(p_utf8) {}
    ~Terminal() override;
    const char* Nom() const override { return "terminal"; }
    void Dessiner(const Description* p_description) override;
    os::InputEvent Lire(bool p_attendre) override;
    // The body rows of Dessin, and its width.
    int LignesCorps(const Description& p_cadre) const override;
    int ColonnesCorps() const override { return std::max(1, COLS - 4); }

    void Demarrer();

private:
    std::string Affichable(const std::string& p_ansi, int p_largeur) const;
    void Ecrire(int y, int x, const std::string& p_ansi, int p_largeur);
    void Dessin(const Description& d);
    void Autres(const Description& d, int y, int W);
    void Barre(const Description& d, int y, int W);
    void Edition(const Description& d, int y, int W);
    bool Traduire(int c, os::InputEvent& e);

    SCREEN* m_ecran;
    std::string m_localeAvant;
    bool m_utf8;
    bool m_couleurs = false;
    Description m_derniere;
    bool m_aDerniere = false; // m_derniere is on screen; false: the screen is blank
    std::vector<struct sigaction> m_anciens;
    std::string m_sequence; // UTF-8 bytes of a character being typed
};

void Terminal::Demarrer() {
    g_fin = 0;
    g_actif = 1;
    static bool s_atexit = false;
    if (!s_atexit) {
        s_atexit = true;
        std::atexit(Restaurer);
    }
    raw();
    noecho();
    nonl();
    keypad(stdscr, TRUE);
    set_escdelay(25);
    curs_set(0);
    if (has_colors()) {
        m_couleurs = true;
        start_color();
        use_default_colors();
        init_pair(1, COLOR_BLACK, COLOR_CYAN);  // key labels
        init_pair(2, COLOR_WHITE, COLOR_BLUE);  // header band
        init_pair(3, COLOR_YELLOW, -1);         // help line
        init_pair(4, COLOR_BLACK, COLOR_WHITE); // notification box
    }
    for (int s : kSignauxFin) {
        struct sigaction a {
        }, ancien{};
        a.sa_handler = SurSignalFin;
        sigemptyset(&a.sa_mask);
        sigaction(s, &a, &ancien);
        m_anciens.push_back(ancien);
    }
    for (int s : kSignauxFatals) {
        struct sigaction a {
        }, ancien{};
        a.sa_handler = SurSignalFatal;
        sigemptyset(&a.sa_mask);
        a.sa_flags = SA_RESETHAND;
        sigaction(s, &a, &ancien);
        m_anciens.push_back(ancien);
    }
    erase();
    refresh();
}

Terminal::~Terminal() {
    Restaurer();
    std::size_t i = 0;
    for (int s : kSignauxFin)
        if (i < m_anciens.size())
            sigaction(s, &m_anciens[i++], nullptr);
    for (int s : kSignauxFatals)
        if (i < m_anciens.size())
            sigaction(s, &m_anciens[i++], nullptr);
    if (m_ecran)
        delscreen(m_ecran);
    std::setlocale(LC_CTYPE, m_localeAvant.c_str());
}

// The ellipsis of Windows-1252, where a text is cut.
constexpr char kEllipse = '\x85';

// Cuts to p_largeur characters (a Windows-1252 byte is one column), the last
// one an ellipsis when something is lost, then converts to the terminal's
// encoding.
std::string Terminal::Affichable(const std::string& p_ansi, int p_largeur) const {
    std::string texte = p_ansi;
    const std::size_t utile = texte.find_last_not_of(' ') + 1; // npos + 1 == 0
    if (p_largeur > 0 && utile > static_cast<std::size_t>(p_largeur)) {
        texte.resize(static_cast<std::size_t>(p_largeur - 1));
        texte.push_back(kEllipse);
    }
    std::string out;
    int n = 0;
    for (char ch : texte) {
        if (n >= p_largeur)
            break;
        const unsigned char c = static_cast<unsigned char>(ch);
        ++n;
        if (c < 0x20) {
            out.push_back(' ');
        } else if (c < 0x80) {
            out.push_back(static_cast<char>(c));
        } else if (m_utf8) {
            // The five undefined bytes are C1 controls: not for the screen.
            const char32_t cp = os::UnicodeDeCp1252(c);
            char utf8[4];
            out.append(utf8,
                       static_cast<std::size_t>(os::EncoderUtf8(cp < 0xA0 ? U'?' : cp, utf8)));
        } else {
            out.push_back(ch == kEllipse ? '~' : c >= 0xA0 ? static_cast<char>(c) : '?');
        }
    }
    return out;
}

void Terminal::Ecrire(int y, int x, const std::string& p_ansi, int p_largeur) {
    if (y < 0 || y >= LINES || x >= COLS || p_largeur <= 0)
        return;
    if (x < 0)
        x = 0;
    if (x + p_largeur > COLS)
        p_largeur = COLS - x;
    mvaddstr(y, x, Affichable(p_ansi, p_largeur).c_str());
}

// Body lines cut at '\n' and wrapped to the width at blanks; a word longer
// than the width is cut.
std::vector<std::pair<std::string, int>> Deplier(const std::vector<std::string>& lignes,
                                                 int largeur) {
    std::vector<std::pair<std::string, int>> r;
    const std::size_t l_max = static_cast<std::size_t>(largeur < 1 ? 1 : largeur);
    for (std::size_t i = 0; i < lignes.size(); ++i) {
        std::size_t debut = 0;
        const std::string& l = lignes[i];
        do {
            std::size_t fin = l.find('\n', debut);
            std::string morceau = l.substr(debut, fin == std::string::npos ? fin : fin - debut);
            bool suite = false;
            do {
                if (suite) // a wrapped line does not start with the blank it was cut at
                    morceau.erase(0, morceau.find_first_not_of(' '));
                std::size_t coupe = morceau.size();
                if (morceau.find_last_not_of(' ') + 1 > l_max) {
                    const std::size_t blanc = morceau.rfind(' ', l_max);
                    coupe = blanc != std::string::npos && blanc > 0 &&
                                    morceau.find_first_not_of(' ') < blanc
                                ? blanc
                                : l_max;
                }
                r.emplace_back(morceau.substr(0, coupe), static_cast<int>(i));
                morceau = morceau.substr(coupe);
                suite = true;
            } while (morceau.find_first_not_of(' ') != std::string::npos);
            debut = fin == std::string::npos ? l.size() + 1 : fin + 1;
        } while (debut <= l.size());
    }
    return r;
}

// Whether the window has keys other than the function keys (Enter, arrows,
// Tab...), which get a row of their own.
bool AutresTouches(const Description& d) {
    for (const ToucheBarre& t : d.touches)
        if (!ToucheDeFonction(t.touche))
            return true;
    return false;
}

// Where each part of a window goes. Rows 0-1 are the header band and the
// last row the function-key bar; the rows above the bar hold, from the
// bottom up, the other keys, the help line and the edit field, each only
// when the window has one; the body takes every row left. A row for the
// column titles and the place in a long body comes first when needed.
struct Disposition {
    int haut = 2, bas = 2; // first and last body rows
    int titres = -1;       // row of the column titles and the place
    int edit = -1, aide = -1, autres = -1;
};

Disposition Disposer(const Description& d, int H, int W) {
    Disposition p;
    int y = H - 1;
    if (AutresTouches(d))
        p.autres = --y;
    if (!d.aide.empty())
        p.aide = --y;
    if (d.edition)
        p.edit = --y;
    p.bas = y - 1;
    if (d.fenetre != "Notification") {
        const int total = static_cast<int>(Deplier(d.lignes, W - 4).size());
        if (!d.colonnes.empty() || total > p.bas - p.haut + 1) {
            p.titres = p.haut;
            ++p.haut;
        }
    }
    p.bas = std::max(p.bas, p.haut);
    return p;
}

// Widths of the ten slots of the key bar: equal when every label fits in a
// tenth of the width; otherwise each slot gets what its label needs and the
// room left is shared, or, when the labels need more than the width, the
// widest ones give up columns first.
std::array<int, 10> LargeursBarre(const std::array<int, 10>& p_besoins,
                                  const std::array<int, 10>& p_minimums, int W) {
    std::array<int, 10> l{};
    const int egal = W / 10;
    if (std::all_of(p_besoins.begin(), p_besoins.end(), [egal](int b) { return b <= egal; })) {
        l.fill(egal);
        return l;
    }
    l = p_besoins;
    int total = 0;
    for (int v : l)
        total += v;
    while (total > W) {
        auto plus = std::max_element(l.begin(), l.end());
        const std::size_t i = static_cast<std::size_t>(plus - l.begin());
        if (*plus <= p_minimums[i])
            break;
        --*plus;
        --total;
    }
    for (std::size_t i = 0; total < W; i = (i + 1) % l.size()) {
        ++l[i];
        ++total;
    }
    return l;
}

int Terminal::LignesCorps(const Description& p_cadre) const {
    const Disposition p = Disposer(p_cadre, LINES, COLS);
    return std::max(1, p.bas - p.haut + 1);
}

void Terminal::Dessin(const Description& d) {
    erase();
    const int H = LINES, W = COLS;
    if (H < 8 || W < 20) {
        Ecrire(0, 0, d.tropPetit.empty() ? "Screen too small" : d.tropPetit, W);
        refresh();
        return;
    }
    const Disposition p = Disposer(d, H, W);
    // Header band.
    const int bande = m_couleurs ? COLOR_PAIR(2) | A_BOLD : A_REVERSE;
    attron(bande);
    mvhline(0, 0, ' ', W);
    mvhline(1, 0, ' ', W);
    const int demi = W / 2 - 2;
    Ecrire(0, 1, d.entetes[0], demi);
    Ecrire(1, 1, d.entetes[2], demi);
    for (int r = 0; r < 2; ++r) {
        const std::string& t = d.entetes[r == 0 ? 1 : 3];
        const int n = static_cast<int>(std::min<std::size_t>(t.size(), demi));
        Ecrire(r, W - 1 - n, t, n);
    }
    attroff(bande);

    // Body.
    const int haut = p.haut, bas = p.bas;
    const int hauteur = bas - haut + 1;
    if (d.fenetre == "Notification") {
        const int largeur = std::min(W - 4, 70);
        auto lignes = Deplier(d.lignes, largeur - 4);
        const int h = std::min(static_cast<int>(lignes.size()) + 2, hauteur);
        const int y0 = haut + (hauteur - h) / 2, x0 = (W - largeur) / 2;
        const int boite = m_couleurs ? COLOR_PAIR(4) : A_REVERSE;
        attron(boite);
        for (int y = y0; y < y0 + h; ++y)
            mvhline(y, x0, ' ', largeur);
        attroff(boite);
        attron(boite | A_BOLD);
        // A message longer than the box ends with an ellipsis.
        if (h >= 3 && static_cast<int>(lignes.size()) > h - 2) {
            std::string& derniere = lignes[static_cast<std::size_t>(h - 3)].first;
            derniere = derniere.substr(0, static_cast<std::size_t>(std::max(0, largeur - 5)));
            derniere.push_back(kEllipse);
        }
        for (int i = 0; i < h - 2 && i < static_cast<int>(lignes.size()); ++i) {
            const std::string& l = lignes[static_cast<std::size_t>(i)].first;
            Ecrire(y0 + 1 + i, x0 + (largeur - static_cast<int>(l.size())) / 2, l, largeur - 2);
        }
        attroff(boite | A_BOLD);
    } else {
        auto lignes = Deplier(d.lignes, W - 4);
        // Keep the selected line in sight.
        int premier = 0;
        for (std::size_t i = 0; i < lignes.size(); ++i) {
            if (lignes[i].second == d.selection) {
                const int ligne = static_cast<int>(i);
                if (ligne >= hauteur)
                    premier = ligne - hauteur + 1;
                break;
            }
        }
        const int total = static_cast<int>(lignes.size());
        // Where the view stands: "12-30/75" above the body, arrows beside it.
        const std::string place = total > hauteur ? std::to_string(premier + 1) + "-" +
                                                        std::to_string(premier + hauteur) + "/" +
                                                        std::to_string(total)
                                                  : std::string();
        if (!d.colonnes.empty()) {
            std::string t;
            for (std::size_t i = 0; i < d.colonnes.size(); ++i)
                t += (i ? " | " : "") + d.colonnes[i];
            attron(A_UNDERLINE);
            // The titles leave room for the place.
            Ecrire(p.titres, 2, t,
                   W - 4 - (place.empty() ? 0 : static_cast<int>(place.size()) + 1));
            attroff(A_UNDERLINE);
        }
        if (!place.empty()) {
            Ecrire(p.titres, W - 1 - static_cast<int>(place.size()), place,
                   static_cast<int>(place.size()));
            if (premier > 0)
                mvaddstr(haut, W - 1, m_utf8 ? "\u2191" : "^");
            if (premier + hauteur < total)
                mvaddstr(bas, W - 1, m_utf8 ? "\u2193" : "v");
        }
        for (int r = 0; r < hauteur && premier + r < static_cast<int>(lignes.size()); ++r) {
            const auto& [texte, source] = lignes[static_cast<std::size_t>(premier + r)];
            const bool choisie = source == d.selection;
            if (choisie) {
                attron(A_REVERSE);
                mvhline(haut + r, 1, ' ', W - 2);
            }
            Ecrire(haut + r, 2, texte, W - 4);
            if (choisie)
                attroff(A_REVERSE);
        }
    }

    // Help line and keys.
    if (p.aide >= 0) {
        attron(m_couleurs ? COLOR_PAIR(3) : A_BOLD);
        Ecrire(p.aide, 1, d.aide, W - 2);
        attroff(m_couleurs ? COLOR_PAIR(3) : A_BOLD);
    }
    if (p.autres >= 0)
        Autres(d, p.autres, W);
    Barre(d, H - 1, W);

    // Edit field last: the caret stays there.
    if (d.edition)
        Edition(d, p.edit, W);
    else
        curs_set(0);
    refresh();
}

void Terminal::Autres(const Description& d, int y, int W) {
    // The other keys: their name in the session's language, arrows drawn as
    // arrows, then their label, said once when it only repeats the name.
    struct Fleche {
        const char* touche;
        const char* glyphe;
        const char* ascii;
    };
    static const Fleche kFleches[] = {{"Up", "\u2191", "^"},
                                      {"Down", "\u2193", "v"},
                                      {"Left", "\u2190", "<"},
                                      {"Right", "\u2192", ">"}};
    int x = 1;
    for (const ToucheBarre& t : d.touches) {
        if (ToucheDeFonction(t.touche))
            continue;
        const Fleche* fleche = nullptr;
        for (const Fleche& f : kFleches)
            if (t.touche == f.touche)
                fleche = &f;
        const std::string nom = fleche ? "" : t.nom.empty() ? t.touche : t.nom;
        const bool memeNom = t.libelle.empty() || EgalSansCasse(t.libelle, nom);
        const std::string texte = memeNom ? nom : nom + (nom.empty() ? "" : " ") + t.libelle;
        if (x > 1)
            x += 2;
        if (x >= W - 1)
            break;
        if (fleche) {
            mvaddstr(y, x, m_utf8 ? fleche->glyphe : fleche->ascii);
            x += texte.empty() ? 1 : 2;
        }
        Ecrire(y, x, texte, W - 1 - x);
        x += static_cast<int>(texte.size());
    }
}

void Terminal::Barre(const Description& d, int y, int W) {
    std::array<std::string, 10> libelles;
    std::array<bool, 10> entree{};
    std::array<int, 10> besoins{}, minimums{};
    for (std::size_t k = 0; k < 10; ++k) {
        // Built by appending: GCC 12 warns falsely (-Wrestrict) on "F" + string.
        std::string nom = "F";
        nom += std::to_string(k + 1);
        for (const ToucheBarre& t : d.touches)
            if (t.touche == nom) {
                libelles[k] = t.libelle;
                entree[k] = d.entree != 0 && t.id == d.entree;
            }
        const int num = k == 9 ? 2 : 1;
        minimums[k] = num + 1;
        besoins[k] = std::max(minimums[k],
                              num + static_cast<int>(libelles[k].size()) + (entree[k] ? 1 : 0) + 1);
    }
    const std::array<int, 10> largeurs = LargeursBarre(besoins, minimums, W);
    int x = 0;
    for (std::size_t k = 0; k < 10; ++k) {
        const std::string num = std::to_string(k + 1);
        const int slot = largeurs[k];
        const int n = static_cast<int>(num.size());
        Ecrire(y, x, num, n);
        attron(m_couleurs ? COLOR_PAIR(1) : A_REVERSE);
        // The last column of a slot stays blank between two labels.
        const int place = std::max(0, slot - n - 1);
        mvhline(y, x + n, ' ', slot - n);
        Ecrire(y, x + n, libelles[k], entree[k] ? place - 1 : place);
        // Enter answers with this key.
        if (entree[k] && place >= 2) {
            const int fin = std::min<int>(static_cast<int>(libelles[k].size()), place - 1);
            mvaddstr(y, x + n + fin, m_utf8 ? "\u21B5" : "*");
        }
        attroff(m_couleurs ? COLOR_PAIR(1) : A_REVERSE);
        x += slot;
    }
}

// The edit field on its row: when the text is longer than the field, the
// part around the caret is shown, so the end being typed stays in sight
// (an ellipsis stands for what is cut on either side); a notice of the
// field goes at the end of the row.
void Terminal::Edition(const Description& d, int y, int W) {
    int place = W - 4; // text columns, after "> "
    if (!d.avis.empty()) {
        const int la = std::min(static_cast<int>(d.avis.size()), place / 2);
        place -= la + 2;
        attron(A_BOLD);
        Ecrire(y, W - 1 - la, d.avis, la);
        attroff(A_BOLD);
    }
    const std::string& texte = d.texteEdition;
    const int n = static_cast<int>(texte.size());
    const int c = std::clamp(d.curseur, 0, n);
    int debut = 0;
    if (n >= place)
        debut = std::max(0, c - place + 1);
    std::string vu = texte;
    if (debut > 0) {
        vu = texte.substr(static_cast<std::size_t>(debut));
        vu[0] = kEllipse;
    }
    Ecrire(y, 1, (d.lectureSeule ? "  " : "> ") + vu, place + 2);
    if (d.lectureSeule) {
        curs_set(0);
        return;
    }
    move(y, std::min(W - 1, 3 + c - debut));
    curs_set(1);
}

void Terminal::Dessiner(const Description* p_description) {
    if (!g_actif)
        return;
    if (!p_description) {
        if (m_aDerniere) {
            erase();
            refresh();
            m_aDerniere = false;
        }
        return;
    }
    if (m_aDerniere && m_derniere == *p_description)
        return;
    m_derniere = *p_description;
    m_aDerniere = true;
    Dessin(m_derniere);
}

// The keys that are not text: curses code, virtual key, and the character
// the key also types (0 for none).
struct ToucheTerminal {
    int code;
    int vk;
    char ch;
};

constexpr ToucheTerminal kTouches[] = {
    {KEY_UP, VK_UP, 0},           {KEY_DOWN, VK_DOWN, 0},  {KEY_LEFT, VK_LEFT, 0},
    {KEY_RIGHT, VK_RIGHT, 0},     {KEY_HOME, VK_HOME, 0},  {KEY_END, VK_END, 0},
    {KEY_PPAGE, VK_PRIOR, 0},     {KEY_NPAGE, VK_NEXT, 0}, {KEY_DC, VK_DELETE, 0},
    {KEY_ENTER, VK_RETURN, '\r'}, {'\r', VK_RETURN, '\r'}, {'\n', VK_RETURN, '\r'},
    {'\t', VK_TAB, '\t'},         {27, VK_ESCAPE, '\x1B'}, {KEY_BACKSPACE, VK_BACK, '\b'},
    {127, VK_BACK, '\b'},         {8, VK_BACK, '\b'},
};

bool Terminal::Traduire(int c, os::InputEvent& e) {
    e = os::InputEvent();
    e.kind = os::InputEvent::Touche;
    // Anything but a continuation byte ends a character being typed: an
    // unfinished one is dropped rather than merged with what follows.
    if (!m_sequence.empty() && (c < 0x80 || c > 0xBF))
        m_sequence.clear();
    if (c >= KEY_F(1) && c <= KEY_F(10)) {
        e.vk = VK_F1 + (c - KEY_F(1));
        return true;
    }
    for (const ToucheTerminal& t : kTouches)
        if (t.code == c) {
            e.vk = t.vk;
            e.ch = t.ch;
            return true;
        }
    if (c >= 32 && c < 127) {
        e = EvenementCaractere(static_cast<char>(c));
        return true;
    }
    if (c >= 0x80 && c <= 0xFF) {
        if (!m_utf8) {
            e = EvenementCaractere(static_cast<char>(c));
            return true;
        }
        // Gather the bytes of one UTF-8 character.
        if (m_sequence.empty() && c <= 0xBF)
            return false; // a continuation byte with no character to continue
        m_sequence.push_back(static_cast<char>(c));
        char32_t cp = 0;
        if (os::DecoderUtf8(m_sequence, cp) == 0) {
            // Wait for the rest; a sequence that cannot be one is dropped.
            if (!os::Utf8Inacheve(m_sequence))
                m_sequence.clear();
            return false;
        }
        m_sequence.clear();
        char ansi = 0;
        // A C1 control is no character typed.
        if (cp < 0xA0 || !os::Cp1252DeUnicode(cp, ansi))
            return false; // not in the code page
        e = EvenementCaractere(ansi);
        return true;
    }
    return false;
}

os::InputEvent Terminal::Lire(bool p_attendre) {
    os::InputEvent fin;
    fin.kind = os::InputEvent::Fin;
    if (!g_actif)
        return fin;
    int vides = 0;
    for (;;) {
        if (g_fin) {
            SPY_DEBUG << "Terminal::Lire : fin demandee";
            return fin;
        }
        nodelay(stdscr, TRUE);
        const int c = wgetch(stdscr);
        if (c != ERR) {
            vides = 0;
            if (c == 3) { // Ctrl-C
                SPY_DEBUG << "Terminal::Lire : Ctrl-C";
                g_fin = SIGINT;
                return fin;
            }
            if (c == KEY_RESIZE) {
                if (m_aDerniere)
                    Dessin(m_derniere);
                // Nothing read: the loop asks the view again, which may lay
                // itself out anew for the new size.
                return os::InputEvent();
            }
            os::InputEvent e;
            if (Traduire(c, e))
                return e;
            continue;
        }
        if (!p_attendre)
            return os::InputEvent();
        struct pollfd p {};
        p.fd = STDIN_FILENO;
        p.events = POLLIN;
        const int r = poll(&p, 1, 200);
        if (r < 0 && errno == EINTR)
            continue;
        if (r < 0 ||
            (r > 0 && (p.revents & (POLLHUP | POLLERR | POLLNVAL)) && !(p.revents & POLLIN))) {
            SPY_DEBUG << "Terminal::Lire : terminal ferme";
            return fin;
        }
        // Readable yet nothing to read: the terminal is gone.
        if (r > 0 && ++vides > 3) {
            SPY_DEBUG << "Terminal::Lire : terminal ferme";
            return fin;
        }
        if (r == 0)
            vides = 0;
    }
}

} // namespace

bool TerminalDisponible() {
    const char* term = std::getenv("TERM");
    return isatty(STDIN_FILENO) && isatty(STDOUT_FILENO) && term && *term &&
           std::strcmp(term, "dumb") != 0;
}

std::unique_ptr<Pilote> CreerTerminal() {
    if (!TerminalDisponible()) {
        SPY_DEBUG << "Terminal : pas de terminal";
        return nullptr;
    }
    const char* avant = std::setlocale(LC_CTYPE, nullptr);
    std::string localeAvant = avant ? avant : "C";
    std::setlocale(LC_CTYPE, "");
    const char* codeset = nl_langinfo(CODESET);
    const bool utf8 =
        codeset && (std::strcmp(codeset, "UTF-8") == 0 || std::strcmp(codeset, "utf8") == 0);
    SCREEN* s = newterm(nullptr, stdout, stdin);
    if (!s) {
        std::setlocale(LC_CTYPE, localeAvant.c_str());
        SPY_DEBUG << "Terminal : initialisation impossible";
        return nullptr;
    }
    set_term(s);
    auto t = std::make_unique<Terminal>(s, localeAvant, utf8);
    t->Demarrer();
    return t;
}

int SignalDeFin() {
    return g_fin;
}

} // namespace ecran
