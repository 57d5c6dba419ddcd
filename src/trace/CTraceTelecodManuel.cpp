/*
 * Builds the trace item of a manual telecoding out of one "systeme" child, parameter children and
 * a "res" parameter holding the result. The R-variants copy their argument and pass the copy
 * through Posseder, while the P-variants link the caller's own object.
 */
#include "trace/CTraceTelecodManuel.h"

#include "trace/CTraceItemSys.h"
#include "trace/CTraceParamTelecod.h"

CTraceTelecodManuel::CTraceTelecodManuel(E_ID_CHAPITRE p_chapitre)
    : CTraceItem(p_chapitre, ID_ITEM_TELECODAGE, "tlcodman", "") {
    SetNotification(TLCOD_NOK);
}

CTraceTelecodManuel::CTraceTelecodManuel(const CTraceTelecodManuel& p_source)
    : CTraceItem(p_source) {}

CTraceTelecodManuel& CTraceTelecodManuel::operator=(const CTraceTelecodManuel& p_source) {
    CTraceItem::operator=(p_source);
    return *this;
}

CTraceTelecodManuel::~CTraceTelecodManuel() = default;

CTraceObjet* CTraceTelecodManuel::GetCTraceObjet() const {
    return new CTraceTelecodManuel(*this);
}

void CTraceTelecodManuel::SetSystemeR(const CTraceItemSys& p_systeme) {
    RemplacerFils("systeme", Posseder(new CTraceItemSys(p_systeme)));
}

void CTraceTelecodManuel::SetSystemeP(CTraceItemSys* p_systeme) {
    // When NonNul refuses the pointer, the "systeme" child set earlier stays in place.
    if (NonNul(p_systeme, "CTraceTelecodManuel::SetSystemeP"))
        RemplacerFils("systeme", p_systeme);
}

void CTraceTelecodManuel::AddParametreR(const CTraceParamTelecod& p_parametre) {
    SetFils(Posseder(new CTraceParamTelecod(p_parametre)));
}

void CTraceTelecodManuel::AddParametreP(CTraceParamTelecod* p_parametre) {
    if (NonNul(p_parametre, "CTraceTelecodManuel::AddParametreP"))
        SetFils(p_parametre);
}

void CTraceTelecodManuel::SetNotification(E_TLCOD_RESULT p_resultat) {
    switch (p_resultat) {
    case TLCOD_OK:
        SetParam("res", "OK");
        break;
    case TLCOD_ANNUL:
        SetParam("res", "ANNUL");
        break;
    // TLCOD_NOK has no case of its own: it lands here together with a value outside the enum, such
    // as 7.
    default:
        SetParam("res", "NOK");
        break;
    }
}
