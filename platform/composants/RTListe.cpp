/*
 * Turns navigation keys into a target line, brings it inside the list, then selects it and
 * redraws; other keys go to the base window.
 */
#include "composants/RTListe.h"

RTListe::RTListe(TWindow* p_parent) : C_RTWndBase(p_parent, "RTListe") {}

void RTListe::SetupWindow() {
    if (GetIndex() < 0 && GetNbLignes() > 0)
        SetIndex(0);
}

void RTListe::EvKeyDown(unsigned p_touche, unsigned p_repetition, unsigned p_flags) {
    const int nb = GetNbLignes();
    int cible = GetIndex();
    switch (p_touche) {
    case VK_UP:
        cible -= 1;
        break;
    case VK_DOWN:
        cible += 1;
        break;
    case VK_PRIOR:
        cible -= LignesParPage();
        break;
    case VK_NEXT:
        cible += LignesParPage();
        break;
    case VK_HOME:
        cible = 0;
        break;
    case VK_END:
        cible = nb - 1;
        break;
    default:
        C_RTWndBase::EvKeyDown(p_touche, p_repetition, p_flags);
        return;
    }
    if (nb == 0)
        return;
    if (cible < 0)
        cible = 0;
    if (cible >= nb)
        cible = nb - 1;
    SetIndex(cible);
    Refresh();
}
