// Asks the question of a change of vehicle on the screen the environment
// names (SPYORVEX_SCREEN), then writes the answer to a file.
//     spyorvex_ecran_demo LANGUAGE ANSWER_FILE
#include <cstdio>
#include <fstream>
#include <string>

#include "ecran/Ecran.h"
#include "ihmbase/Key.h"
#include "notification/Notification.h"
#include "os/HostWindow.h"
#include "phrases/DicoMap.h"
#include "phrases/Langue.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s LANGUAGE ANSWER_FILE\n", argv[0]);
        return 2;
    }
    SM_GlobalExternalData::gObj()->SetLangueCourante(argv[1]);
    HWND hote =
        os::CreerFenetrePrincipaleHote("Garage Dupont", "Poste 3", "VF7ABC123", "Diagnostic");
    std::string entetes[4];
    for (int i = 0; i < 4; ++i) {
        char tampon[WM_LIGNE_ENTETE_TAILLE] = {};
        SendMessageA(hote, WM_LIGNE_ENTETE, i, reinterpret_cast<LPARAM>(tampon));
        entetes[i] = tampon;
    }
    Key touche;
    AfficheNotification(nullptr, entetes[0], entetes[1], entetes[2], entetes[3],
                        GetDicoMapPhrase(23391, "VELZEN"), {Key::YES, Key::NO}, Key::YES, touche,
                        GetDicoMapPhrase(2928, "VELZEN"), 2, true);
    const std::string ecran = ecran::Courant()->Nom();
    ecran::Terminer();
    std::ofstream(argv[2]) << "screen=" << ecran << "\nkey=" << touche.GetId() << "\n";
    std::printf("answer %d\n", touche.GetId());
    return 0;
}
