/*
 * Holds the current back-end and the stack of shown views, and joins them to the message loop.
 * Choosing a back-end also installs the input source; each read from that source draws the top
 * view, then asks the back-end for a key. Views are registered by plain pointer and remain owned
 * by their creators. Key names and typed characters are translated here too, so that they give the
 * same key codes whoever asks.
 */
#include "ecran/Ecran.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <vector>

#include "debug/DebugStream.h"
#include "ecran/Pilotes.h"
#include "ecran/Script.h"

namespace ecran {
namespace {

// Bootstrap table: every back-end by name.
struct Amorce {
    const char* nom;
    std::unique_ptr<Pilote> (*creer)();
};
const Amorce kAmorces[] = {
    {"script", &CreerScript},
    {"terminal", &CreerTerminal},
};

// Feeds the message loop: draws the view on top, then reads a key.
class Source : public os::InputSource {
public:
    os::InputEvent Next(bool p_attendre) override {
        Pilote* p = Courant();
        // Drawn before the read, so the screen shows the effect of the previous key while the next
        // one is awaited.
        Rafraichir();
        return p->Lire(p_attendre);
    }
};

struct Etat {
    std::unique_ptr<Pilote> pilote;
    std::vector<Vue*> vues; // last = on top
    Source source;
};

Etat& E() {
    // Never destroyed: a view destroyed during static destruction still calls Cacher, and the
    // message loop keeps the address of the source.
    static Etat* e = new Etat;
    return *e;
}

void Installer(std::unique_ptr<Pilote> p) {
    Etat& e = E();
    e.pilote = std::move(p);
    os::SetInputSource(&e.source);
    SPY_DEBUG << "Ecran : ecran " << e.pilote->Nom();
}

std::string Minuscules(std::string s) {
    for (char& c : s)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

} // namespace

Vue::~Vue() {
    // Last chance to leave the stack, which would otherwise keep a dangling pointer. Cacher only
    // compares addresses, so the derived part being gone already does no harm.
    Cacher(this);
}

void Montrer(Vue* p_vue) {
    if (!p_vue)
        return;
    auto& v = E().vues;
    // Taken out first so that a view is in the stack once: with A below B, showing A again leaves
    // B below A.
    v.erase(std::remove(v.begin(), v.end(), p_vue), v.end());
    v.push_back(p_vue);
}

void Cacher(Vue* p_vue) {
    auto& v = E().vues;
    // Hiding the top view uncovers the one below it; a view that is not in the stack changes
    // nothing.
    v.erase(std::remove(v.begin(), v.end(), p_vue), v.end());
}

Vue* VueDuDessus() {
    auto& v = E().vues;
    return v.empty() ? nullptr : v.back();
}

void Rafraichir() {
    Pilote* p = Courant();
    if (Vue* v = VueDuDessus()) {
        const Description d = v->Decrire();
        p->Dessiner(&d);
    } else {
        p->Dessiner(nullptr);
    }
}

bool Choisir(const std::string& p_nom) {
    const std::string nom = Minuscules(p_nom);
    Etat& e = E();
    // Choosing the current back-end again keeps it as it is, with its queued keys and recorded
    // screens.
    if (e.pilote && nom == e.pilote->Nom())
        return true;
    for (const Amorce& a : kAmorces) {
        if (nom != a.nom)
            continue;
        std::unique_ptr<Pilote> p = a.creer();
        // Tested before the current back-end is released, so a failed start leaves it in place.
        if (!p) {
            SPY_DEBUG << "Ecran::Choisir : ecran " << nom << " indisponible";
            return false;
        }
        e.pilote.reset(); // the previous back-end lets the terminal go first
        Installer(std::move(p));
        return true;
    }
    SPY_DEBUG << "Ecran::Choisir : ecran inconnu " << p_nom;
    return false;
}

Pilote* Courant() {
    Etat& e = E();
    if (e.pilote)
        return e.pilote.get();
    const char* env = std::getenv("SPYORVEX_SCREEN");
    // A name that is unknown or cannot start falls through to the automatic choice. The script
    // back-end comes last because it needs no terminal, so the caller gets a usable pointer.
    if (env && *env && Choisir(env))
        return e.pilote.get();
    if (!(TerminalDisponible() && Choisir("terminal")))
        Choisir("script");
    return e.pilote.get();
}

void Terminer() {
    Etat& e = E();
    // The views stay registered; a later call to Courant chooses a back-end afresh and installs
    // the source again.
    e.pilote.reset();
    os::SetInputSource(nullptr);
}

int CodeTouche(const std::string& p_nom) {
    const std::string n = Minuscules(p_nom);
    if (n.size() >= 2 && n[0] == 'f' && std::all_of(n.begin() + 1, n.end(), ::isdigit)) {
        // "F5" gives VK_F1 + 4; "F11" and "F0" are out of range and give 0.
        const int k = std::atoi(n.c_str() + 1);
        if (k >= 1 && k <= 10)
            return VK_F1 + k - 1;
        return 0;
    }
    struct {
        const char* nom;
        int vk;
    } const noms[] = {
        {"enter", VK_RETURN}, {"return", VK_RETURN},  {"escape", VK_ESCAPE}, {"esc", VK_ESCAPE},
        {"tab", VK_TAB},      {"up", VK_UP},          {"down", VK_DOWN},     {"left", VK_LEFT},
        {"right", VK_RIGHT},  {"backspace", VK_BACK}, {"space", VK_SPACE},   {"home", VK_HOME},
        {"end", VK_END},      {"delete", VK_DELETE},  {"pageup", VK_PRIOR},  {"pagedown", VK_NEXT},
    };
    for (const auto& x : noms)
        if (n == x.nom)
            return x.vk;
    return 0;
}

char CaractereDeTouche(int p_vk) {
    switch (p_vk) {
    case VK_RETURN:
        return '\r';
    case VK_TAB:
        return '\t';
    case VK_BACK:
        return '\b';
    case VK_ESCAPE:
        return '\x1B';
    case VK_SPACE:
        return ' ';
    default:
        return 0;
    }
}

os::InputEvent EvenementCaractere(char c) {
    os::InputEvent e;
    e.kind = os::InputEvent::Touche;
    e.ch = c;
    // Virtual-key codes of letters are those of the capitals, so 'a' and 'A' share one vk while ch
    // keeps the case. Bytes from 0x80 up and punctuation leave vk at its default and are known by
    // ch alone.
    const unsigned char u = static_cast<unsigned char>(c);
    if (u < 0x80 && std::isalpha(u))
        e.vk = std::toupper(u);
    else if (u < 0x80 && std::isdigit(u))
        e.vk = u;
    else if (c == ' ')
        e.vk = VK_SPACE;
    return e;
}

std::unique_ptr<Pilote> CreerScript() {
    return std::make_unique<Script>();
}

Script& UtiliserScript() {
    Etat& e = E();
    // The name check is what makes the downcast below valid. Any other back-end is closed and
    // replaced.
    if (!e.pilote || std::string(e.pilote->Nom()) != "script")
        Choisir("script");
    return static_cast<Script&>(*e.pilote);
}

} // namespace ecran
