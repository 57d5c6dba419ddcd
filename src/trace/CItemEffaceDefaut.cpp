/*
 * Builds a trace item holding an erasure result as the text parameter "res" and, once given, a
 * system as its child. The constructor taking a system delegates to the other one, so both start
 * at NOK.
 */
#include "trace/CItemEffaceDefaut.h"

#include "trace/CTraceItemSys.h"

CItemEffaceDefaut::CItemEffaceDefaut(E_ID_CHAPITRE p_chapitre)
    : CTraceItem(p_chapitre, ID_ITEM_EFFACE_DEFAUT, "effdef", "") {
    SetNotification(EFF_NOK);
}

CItemEffaceDefaut::CItemEffaceDefaut(E_ID_CHAPITRE p_chapitre, const CTraceItemSys& p_systeme)
    : CItemEffaceDefaut(p_chapitre) {
    SetSysteme(p_systeme);
}

CItemEffaceDefaut::CItemEffaceDefaut(const CItemEffaceDefaut& p_source) : CTraceItem(p_source) {}

CItemEffaceDefaut& CItemEffaceDefaut::operator=(const CItemEffaceDefaut& p_source) {
    CTraceItem::operator=(p_source);
    return *this;
}

CItemEffaceDefaut::~CItemEffaceDefaut() = default;

CTraceObjet* CItemEffaceDefaut::GetCTraceObjet() const {
    return new CItemEffaceDefaut(*this);
}

void CItemEffaceDefaut::SetSysteme(const CTraceItemSys& p_systeme) {
    // The child is a new copy, so the caller keeps its own object.
    RemplacerFils("systeme", Posseder(new CTraceItemSys(p_systeme)));
}

void CItemEffaceDefaut::SetNotification(E_EFF_RESULT p_resultat) {
    switch (p_resultat) {
    case EFF_OK:
        SetParam("res", "OK");
        break;
    case EFF_PARTIEL:
        SetParam("res", "PARTIEL");
        break;
    case EFF_ANNUL_APPLIC:
        SetParam("res", "ANNUL_APPLIC");
        break;
    // Takes EFF_NOK and any value outside the enumeration: 7 would be written as "NOK".
    default:
        SetParam("res", "NOK");
        break;
    }
}
