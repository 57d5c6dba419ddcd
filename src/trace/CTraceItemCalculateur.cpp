/*
 * Builds the trace element of an ECU as a small tree under a "Calcul" item: a "comdiag" mark, one
 * "systeme" child and a growing run of faults. The class holds no data of its own, so copying and
 * assigning are left to the base class.
 */
#include "trace/CTraceItemCalculateur.h"

#include "trace/CTraceItemDefaut.h"
#include "trace/CTraceItemSys.h"

CTraceItemCalculateur::CTraceItemCalculateur(E_ID_CHAPITRE p_chapitre)
    : CTraceItem(p_chapitre, ID_ITEM_CALCULATEUR, "Calcul", "") {}

CTraceItemCalculateur::CTraceItemCalculateur(const CTraceItemCalculateur& p_source)
    : CTraceItem(p_source) {}

CTraceItemCalculateur& CTraceItemCalculateur::operator=(const CTraceItemCalculateur& p_source) {
    CTraceItem::operator=(p_source);
    return *this;
}

CTraceItemCalculateur::~CTraceItemCalculateur() = default;

CTraceObjet* CTraceItemCalculateur::GetCTraceObjet() const {
    return new CTraceItemCalculateur(*this);
}

void CTraceItemCalculateur::SetComDiag() {
    FilsOuCreer("comdiag");
}

void CTraceItemCalculateur::SetSystemeR(const CTraceItemSys& p_systeme) {
    // Replacing rather than appending keeps a single system: a second one takes the place of the
    // first. The faults below are appended instead.
    RemplacerFils("systeme", Posseder(new CTraceItemSys(p_systeme)));
}

void CTraceItemCalculateur::SetSystemeP(CTraceItemSys* p_systeme) {
    if (NonNul(p_systeme, "CTraceItemCalculateur::SetSystemeP"))
        RemplacerFils("systeme", p_systeme);
}

void CTraceItemCalculateur::AddDefautsR(const CTraceItemDefaut& p_defaut) {
    SetFils(Posseder(new CTraceItemDefaut(p_defaut)));
}

void CTraceItemCalculateur::AddDefautsP(CTraceItemDefaut* p_defaut) {
    if (NonNul(p_defaut, "CTraceItemCalculateur::AddDefautsP"))
        SetFils(p_defaut);
}
