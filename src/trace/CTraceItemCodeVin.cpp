#include "trace/CTraceItemCodeVin.h"

namespace {

// The current vehicle's VIN and whether a number was recorded, in one place
// for the recorder and the host.
struct VinVehicule {
    std::string numero;
    bool fait = false;
};

VinVehicule& Vin() {
    static VinVehicule vin;
    return vin;
}

} // namespace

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

void CTraceItemCodeVin::Enregistre() const {
    // An item given another record's identity is filed as that record.
    if (GetIdItem() != ID_ITEM_VIN)
        return;
    Vin().numero = GetNumVin();
    if (!Vin().numero.empty())
        Vin().fait = true;
}

std::string CTraceItemCodeVin::GetNumVin() const {
    return GetParam("num");
}

bool CTraceItemCodeVin::GetVinIsDone() {
    return Vin().fait;
}

void CTraceItemCodeVin::SetVinIsDone(bool p_fait) {
    Vin().fait = p_fait;
}

const std::string& CTraceItemCodeVin::GetVinVehicule() {
    return Vin().numero;
}

void CTraceItemCodeVin::SetVinVehicule(const std::string& p_vin) {
    Vin().numero = p_vin;
}
