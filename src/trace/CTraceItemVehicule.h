#pragma once

#include <string>

#include "SpyOrvexExport.h"
#include "trace/CTraceItem.h"
#include "trace/CTraceObjetPhrase.h"

// The vehicle identified: opens a trace. The operator number stays in the
// object (99999 until given) and is never written.
class SPYORVEX_API CTraceItemVehicule : public CTraceItem {
public:
    static constexpr unsigned long kOprInconnu = 99999;

    explicit CTraceItemVehicule(std::string p_vehicule);
    CTraceItemVehicule(const std::string& p_vehicule, const CTraceObjetPhrase& p_libelle);
    CTraceItemVehicule(const CTraceItemVehicule& p_source);
    CTraceItemVehicule& operator=(const CTraceItemVehicule& p_source);
    ~CTraceItemVehicule() override;
    CTraceObjet* GetCTraceObjet() const override;
    const CTraceItemVehicule* GetVehiculeTrace() const override;

    void SetVehicule(const std::string& p_vehicule);
    std::string GetVehicule() const;
    // Text of the vehicle's label (the first child); empty without one.
    std::string GetVehiculeThesau() const;

    void SetOpr(unsigned long p_opr) { m_opr = p_opr; }
    unsigned long GetOpr() const { return m_opr; }

private:
    unsigned long m_opr = kOprInconnu;
};
