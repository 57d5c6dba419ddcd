#include "trace/CTraceItemCodeVin.h"

bool CTraceItemCodeVin::m_vinstat = false;

CTraceItemCodeVin::CTraceItemCodeVin(const std::string& p_vin)
    : CTraceItem(ID_CHAP_VIN, ID_ITEM_VIN, "vin", "") {
    SetParam("num", p_vin);
}

CTraceItemCodeVin::CTraceItemCodeVin(const CTraceItemCodeVin& p_source) : CTraceItem(p_source) {}

CTraceItemCodeVin& CTraceItemCodeVin::operator=(const CTraceItemCodeVin& p_source) {
    CTraceItem::operator=(p_source);
    return *this;
}

CTraceItemCodeVin::~CTraceItemCodeVin() = default;

CTraceObjet* CTraceItemCodeVin::GetCTraceObjet() const {
    return new CTraceItemCodeVin(*this);
}

std::string CTraceItemCodeVin::GetNumVin() const {
    return GetParam("num");
}

bool CTraceItemCodeVin::GetVinIsDone() {
    return m_vinstat;
}

void CTraceItemCodeVin::SetVinIsDone(bool p_fait) {
    m_vinstat = p_fait;
}
