// Shows an HTML file in the HTML loader on the screen the environment names
// (SPYORVEX_SCREEN) until F7 or F9, then writes the key and the first line
// shown into a file.
//     spyorvex_page_demo PAGE.htm RESULT_FILE
#include <fstream>
#include <string>

#include "composants/ChargeurHTML.h"
#include "ecran/Ecran.h"
#include "ihmbase/Key.h"
#include "os/WinMessages.h"
#include "phrases/Langue.h"

int main(int argc, char** argv) {
    if (argc != 3)
        return 2;
    SM_GlobalExternalData::gObj()->SetLangueCourante("GB");
    int touche = Key::NONE;
    int premiere = -1;
    {
        ChargeurHTML page(nullptr);
        page.fixerTextesFenetresHautes("Garage Dupont", "Poste 3", "VF7ABC123", "Trace");
        page.fixerAide("Use the function keys to go on");
        if (!page.chargerControle() || !page.ouvrirFichier(argv[1]))
            return 3;
        page.afficherControle();
        MSG msg;
        while (GetMessageA(&msg, nullptr, 0, 0) > 0) {
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
            const int k = page.GetKey();
            if (k == Key::F7 || k == Key::F9) {
                touche = k;
                break;
            }
        }
        premiere = page.GetPremiereLigne();
    }
    ecran::Terminer();
    std::ofstream(argv[2]) << "key=" << touche << "\nfirst=" << premiere << "\n";
    return 0;
}
