#pragma once

#include <string>

#include "SpyOrvexExport.h"
#include "trace/CTraceItem.h"

// The VIN read from the vehicle.
class SPYORVEX_API CTraceItemCodeVin : public CTraceItem {
public:
    explicit CTraceItemCodeVin(const std::string& p_vin);
    CTraceItemCodeVin(const CTraceItemCodeVin& p_source);
    CTraceItemCodeVin& operator=(const CTraceItemCodeVin& p_source);
    ~CTraceItemCodeVin() override;
    CTraceObjet* GetCTraceObjet() const override;
    // Its number becomes the current vehicle's VIN.
    void Enregistre() const override;

    std::string GetNumVin() const;

    // Whether a non-empty VIN was recorded for the current vehicle.
    static bool GetVinIsDone();
    static void SetVinIsDone(bool p_fait);
    // The current vehicle's VIN: the number of the last VIN recorded.
    static const std::string& GetVinVehicule();
    static void SetVinVehicule(const std::string& p_vin);
};
