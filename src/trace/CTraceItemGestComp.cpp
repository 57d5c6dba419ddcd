/*
 * Builds a "GestComp" item, fixed to its own chapter, by hanging one new child on it per setter
 * call. Numbers and versions become plain text elements, systems full copies of the item passed
 * in.
 */
#include "trace/CTraceItemGestComp.h"

#include "trace/CTraceItemSys.h"

CTraceItemGestComp::CTraceItemGestComp()
    : CTraceItem(ID_CHAP_GEST_COMP, ID_ITEM_GEST_COMP, "GestComp", "") {}

CTraceItemGestComp::CTraceItemGestComp(const CTraceItemGestComp& p_source) : CTraceItem(p_source) {}

CTraceItemGestComp& CTraceItemGestComp::operator=(const CTraceItemGestComp& p_source) {
    CTraceItem::operator=(p_source);
    return *this;
}

CTraceItemGestComp::~CTraceItemGestComp() = default;

CTraceObjet* CTraceItemGestComp::GetCTraceObjet() const {
    return new CTraceItemGestComp(*this);
}

void CTraceItemGestComp::SetNumComplementaire(const std::string& p_num) {
    Posseder(new CTraceObjet("numcomp", this, p_num));
}

void CTraceItemGestComp::SetVersion(const std::string& p_version) {
    Posseder(new CTraceObjet("versionlogiciel", this, p_version));
}

void CTraceItemGestComp::SetSysteme(const CTraceItemSys& p_systeme) {
    // SetFils is used here, not RemplacerFils as in CTraceItemCalculateur, so earlier systems
    // stay.
    SetFils(Posseder(new CTraceItemSys(p_systeme)));
}
