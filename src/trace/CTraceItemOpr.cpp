/*
 * Builds two items of the identification chapter that carry an operator number in their "num"
 * parameter: "opr" and "modifopr". They differ only in item id and tag, and keep no copy of the
 * number in a member, so the base class's copying is enough.
 */
#include "trace/CTraceItemOpr.h"

#include <string>

CTraceItemOpr::CTraceItemOpr(unsigned long p_num)
    : CTraceItem(ID_CHAP_IDENTIFICATION, ID_ITEM_OPR, "opr", "") {
    SetParam("num", std::to_string(p_num));
}

CTraceItemOpr::CTraceItemOpr(const CTraceItemOpr& p_source) : CTraceItem(p_source) {}

CTraceItemOpr& CTraceItemOpr::operator=(const CTraceItemOpr& p_source) {
    CTraceItem::operator=(p_source);
    return *this;
}

CTraceItemOpr::~CTraceItemOpr() = default;

CTraceObjet* CTraceItemOpr::GetCTraceObjet() const {
    return new CTraceItemOpr(*this);
}

// Writes the same parameter the constructor filled, so the item holds one number, not a history.
void CTraceItemOpr::SetOpr(int p_num) {
    SetParam("num", std::to_string(p_num));
}

CTraceItemModifOpr::CTraceItemModifOpr(unsigned long p_num)
    : CTraceItem(ID_CHAP_IDENTIFICATION, ID_ITEM_MODIF_OPR, "modifopr", "") {
    SetParam("num", std::to_string(p_num));
}

CTraceItemModifOpr::CTraceItemModifOpr(const CTraceItemModifOpr& p_source) : CTraceItem(p_source) {}

CTraceItemModifOpr& CTraceItemModifOpr::operator=(const CTraceItemModifOpr& p_source) {
    CTraceItem::operator=(p_source);
    return *this;
}

CTraceItemModifOpr::~CTraceItemModifOpr() = default;

CTraceObjet* CTraceItemModifOpr::GetCTraceObjet() const {
    return new CTraceItemModifOpr(*this);
}

void CTraceItemModifOpr::SetOpr(int p_num) {
    SetParam("num", std::to_string(p_num));
}
