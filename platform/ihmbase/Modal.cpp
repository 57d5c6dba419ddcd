/*
 * Runs a window modally by looking up, after each dispatched message, the key it reports in a
 * table of rows, and runs automata whose steps return the next state. The loop in Executer goes on
 * while Pas answers kAttendre.
 */
#include "ihmbase/Modal.h"

#include <algorithm>

#include "os/WinMessages.h"

namespace modal {

std::vector<Touche> Reponses(const SetOfKey& p_touches) {
    std::vector<Touche> t;
    for (int id : p_touches)
        t.emplace_back(id, id);
    return t;
}

int Dialogue::Pas(const Key& p_touche) {
    if (p_touche.IsNone())
        return kAttendre;
    for (const Touche& t : m_touches) {
        if (t.id != p_touche.GetId())
            continue;
        const int sortie = t.faire();
        if (sortie == kAttendre) {
            // Without the reset, the next message would find the same key still set and run the
            // action again.
            m_fenetre.ResetKey();
            m_fenetre.SetFocus();
        }
        return sortie;
    }
    return kAttendre;
}

int Dialogue::Executer(int p_fin) {
    // A key left from an earlier run of the window is no answer to this one.
    m_fenetre.ResetKey();
    MSG msg;
    // GetMessageA gives 0 on WM_QUIT and -1 on an error; both end the loop.
    while (GetMessageA(&msg, nullptr, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
        const int sortie = Pas(m_fenetre.GetKey());
        if (sortie != kAttendre)
            return sortie;
        if (!m_fenetre.IsWindow())
            break;
    }
    return p_fin;
}

int Derouler(const std::vector<Etat>& p_etats, int p_debut) {
    int etat = p_debut;
    for (;;) {
        const auto ligne = std::find_if(p_etats.begin(), p_etats.end(),
                                        [etat](const Etat& e) { return e.etat == etat; });
        if (ligne == p_etats.end())
            return etat;
        etat = ligne->faire();
    }
}

} // namespace modal
