#pragma once

#include <memory>
#include <string>

#include "SpyOrvexExport.h"
#include "ecran/Description.h"
#include "os/InputSource.h"

// The screen: one interface, several back-ends.
//
// Windows that show themselves register as views; the view shown last is
// the one on screen. A back-end draws that view's description and gives
// the keys; the message loop (os/WinMessages.h) reads them through the
// input source the screen installs.
//
// Back-ends: "script" (keys from a queue, every screen recorded as text;
// an empty queue ends the message stream) and "terminal" (ncurses, real
// keyboard). The host picks one with Choisir; otherwise SPYORVEX_SCREEN
// names it; otherwise the terminal when the process has one, else script.
namespace ecran {

class Vue {
public:
    virtual ~Vue();
    virtual Description Decrire() const = 0;
};

// The view comes on top (again).
void Montrer(Vue* p_vue);
// The view leaves the screen (hidden or destroyed).
void Cacher(Vue* p_vue);
Vue* VueDuDessus();
// Draws the view on top now.
void Rafraichir();

// One back-end.
class Pilote {
public:
    virtual ~Pilote() = default;
    virtual const char* Nom() const = 0;
    // Draws the screen; null when no window is shown.
    virtual void Dessiner(const Description* p_description) = 0;
    // The next key; Rien when p_attendre is false and none is there; Fin at
    // the end of the input.
    virtual os::InputEvent Lire(bool p_attendre) = 0;
    // Size of the body in lines and columns, for a window that lays out
    // and scrolls its own text: the lines the back-end gives the body of a
    // window described as p_cadre (its help line, keys, edit field and body
    // decide what room is left); 0 lines: no limit (the whole text is shown).
    virtual int LignesCorps(const Description& p_cadre) const {
        (void)p_cadre;
        return 0;
    }
    virtual int ColonnesCorps() const { return 80; }
};

// Makes the named back-end current ("script", "terminal"); false when the
// name is unknown or the back-end cannot start (the current one stays).
SPYORVEX_API bool Choisir(const std::string& p_nom);
// The current back-end, chosen on first use as described above.
Pilote* Courant();
// Closes the current back-end (the terminal gets its state back).
SPYORVEX_API void Terminer();
// The signal that ended the terminal's input (SIGINT for Ctrl-C typed on
// it), 0 while none did.
SPYORVEX_API int SignalDeFin();

// The keyboard's virtual-key code of a key name ("F1".."F10", "Enter" or
// "Return", "Escape" or "Esc", "Tab", "Up", "Down", "Left", "Right",
// "Backspace", "Space", "Home", "End", "Delete", "PageUp", "PageDown", any
// case); 0 for an unknown name.
int CodeTouche(const std::string& p_nom);
// The key event of a typed character (letters and digits get their key's
// virtual-key code).
os::InputEvent EvenementCaractere(char p_caractere);
// The character a key types by itself (Enter, Tab, Backspace, Escape,
// Space), 0 for none.
char CaractereDeTouche(int p_vk);

} // namespace ecran
