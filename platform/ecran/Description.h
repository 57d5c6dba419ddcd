#pragma once

#include <array>
#include <string>
#include <vector>

#include "SpyOrvexExport.h"

namespace ecran {

// One key of the key bar: the keyboard key ("F2"), its label, the
// framework identifier it reports, and the key's name as the session's
// language calls it ("Entr\xE9""e"; empty for a function key).
struct ToucheBarre {
    std::string touche;
    std::string libelle;
    int id = 0;
    std::string nom;

    bool operator==(const ToucheBarre&) const = default;
};

// "F1" to "F12": a function key, which the bar shows by its key alone.
inline bool ToucheDeFonction(const std::string& p_touche) {
    return p_touche.size() >= 2 && p_touche[0] == 'F' && p_touche[1] >= '0' && p_touche[1] <= '9';
}

// What a window shows, as text: the back-ends draw only this.
struct Description {
    std::string fenetre;                // kind of window, for the record
    int type = 0;                       // display style of a notification
    std::array<std::string, 4> entetes; // header band
    std::vector<std::string> lignes;    // body; a line may hold '\n'
    int selection = -1;                 // selected body line, -1 for none
    std::vector<ToucheBarre> touches;   // available keys, in bar order
    std::string aide;                   // help line
    bool edition = false;               // an edit field is open
    std::string texteEdition;
    int curseur = 0;                   // caret position in the edit text
    bool lectureSeule = false;         // the edit field shows a text that cannot be changed
    std::string avis;                  // a short notice beside the edit field ("read only"...)
    std::vector<std::string> colonnes; // optional column titles of the body
    int entree = 0;                    // id of the bar key Enter stands for, 0 for none
    std::string tropPetit;             // what a screen too small for the window says

    bool operator==(const Description&) const = default;
};

// The screen as the script back-end records it:
//     == <window>
//     Header: h1 | h2 | h3 | h4
//       line            (body; "> " marks the selected line)
//     Edit: [tex|t]     (caret as '|'; "Edit: [text] read only": no caret,
//                        the notice after the field)
//     Help: text
//     Keys: F1 Yes | F2 No
SPYORVEX_API std::string EnTexte(const Description& d);

} // namespace ecran
