// Asks the question of a change of vehicle on the screen the environment
// names (SPYORVEX_SCREEN), then writes the answer to a file. With "saisie",
// a list of 30 lines with an edit field follows: arrows move the selection,
// typed text goes to the field, Enter or F9 ends.
//     spyorvex_ecran_demo LANGUAGE ANSWER_FILE [saisie]
#include <algorithm>
#include <cstdio>
#include <fstream>
#include <string>

#include "ecran/Ecran.h"
#include "ihmbase/Key.h"
#include "notification/Notification.h"
#include "os/HostWindow.h"
#include "phrases/DicoMap.h"
#include "phrases/Langue.h"

namespace {

// The loop in main reads the public texte once input has ended; the selection and the last key
// stay in the base window.
class Saisie : public C_RTWndBase {
public:
    Saisie() : C_RTWndBase(nullptr, "Saisie") {}
    std::string texte;

protected:
    // The selection stops at both ends instead of wrapping: with 30 lines, Down on 29 gives
    // min(30, 29) = 29, and Up on 0 gives max(-1, 0) = 0.
    void EvVKey(int id, int) override {
        const int n = static_cast<int>(GetLignes().size());
        if (id == Key::DOWN)
            SetSelection(std::min(GetSelection() + 1, n - 1));
        else if (id == Key::UP)
            SetSelection(std::max(GetSelection() - 1, 0));
    }
    // Codes below 32 other than backspace are dropped, so the carriage return of Enter (13) never
    // lands in the text.
    void EvChar(unsigned c, unsigned, unsigned) override {
        if (c == '\b') {
            if (!texte.empty())
                texte.pop_back();
        } else if (c >= 32) {
            texte.push_back(static_cast<char>(c));
        }
    }
    // The base fills the description first, then the edit field is added to it. The cursor is the
    // text length because typing and backspace act at the end only.
    void DecrireCorps(ecran::Description& d) const override {
        C_RTWndBase::DecrireCorps(d);
        d.edition = true;
        d.texteEdition = texte;
        d.curseur = static_cast<int>(texte.size());
    }
};

// The bytes are read as unsigned char so that 0xE9 prints as E9 and is not sign-extended. In
// hexadecimal, a typed text cannot break the line layout of the answer file.
std::string Hex(const std::string& s) {
    std::string h;
    char b[3];
    for (unsigned char c : s) {
        std::snprintf(b, sizeof b, "%02X", c);
        h += b;
    }
    return h;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3 && argc != 4) {
        std::fprintf(stderr, "usage: %s LANGUAGE ANSWER_FILE [saisie]\n", argv[0]);
        return 2;
    }
    SM_GlobalExternalData::gObj()->SetLangueCourante(argv[1]);
    HWND hote =
        os::CreerFenetrePrincipaleHote("Garage Dupont", "Poste 3", "VF7ABC123", "Diagnostic");
    std::string entetes[4];
    // SendMessageA returns only once the message is handled, so a buffer local to the loop is
    // enough. It is zeroed first, so a line left unfilled reads as an empty string.
    for (int i = 0; i < 4; ++i) {
        char tampon[WM_LIGNE_ENTETE_TAILLE] = {};
        SendMessageA(hote, WM_LIGNE_ENTETE, i, reinterpret_cast<LPARAM>(tampon));
        entetes[i] = tampon;
    }
    Key touche;
    AfficheNotification(nullptr, entetes[0], entetes[1], entetes[2], entetes[3],
                        GetDicoMapPhrase(23391, "VELZEN"), {Key::YES, Key::NO}, Key::YES, touche,
                        GetDicoMapPhrase(2928, "VELZEN"), 2, true);
    std::string saisie;
    // Any other fourth argument is accepted but skips the list, and the answer file then has only
    // its screen and key lines.
    if (argc == 4 && std::string(argv[3]) == "saisie") {
        Saisie f;
        f.InitWindow(1);
        f.SetHeaderAllText(entetes[0], entetes[1], entetes[2], "Saisie");
        f.SetHelpText("Up/Down, text, Enter");
        f.SetAvailableVkey({Key::F9, Key::ENTER, Key::UP, Key::DOWN});
        for (int i = 0; i < 30; ++i)
            f.AjouterLigne("Ligne " + std::to_string(i));
        f.SetSelection(0);
        f.Show(SW_SHOW);
        f.SetFocus();
        MSG msg;
        // The test is > 0 because GetMessageA returns 0 on WM_QUIT and -1 on error; both end the
        // loop.
        while (GetMessageA(&msg, nullptr, 0, 0) > 0) {
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
            if (f.GetKey() == Key::ENTER || f.GetKey() == Key::F9)
                break;
        }
        // The results are gathered here because the window is destroyed at the end of this block.
        saisie = "selection=" + std::to_string(f.GetSelection()) + "\ntexte=" + Hex(f.texte) +
                 "\nfin=" + std::to_string(f.GetKey().GetId()) + "\n";
    }
    const std::string ecran = ecran::Courant()->Nom();
    ecran::Terminer();
    // The temporary stream is closed at the end of this statement, so the file is written before
    // the answer line is printed.
    std::ofstream(argv[2]) << "screen=" << ecran << "\nkey=" << touche.GetId() << "\n" << saisie;
    std::printf("answer %d\n", touche.GetId());
    return 0;
}
