#pragma once

#include <cstdint>

#include "SpyOrvexExport.h"
#include "trace/CTraceItem.h"

class CTraceItemSys;
class CTraceParamTelecod;

// A manual telecoding of one ECU: its system, the parameters telecoded and
// the result ("NOK" until told otherwise). Objects linked by the P-variants
// stay the caller's and must outlive the link.
class SPYORVEX_API CTraceTelecodManuel : public CTraceItem {
public:
    enum E_TLCOD_RESULT : std::int32_t {
        TLCOD_OK = 0,
        TLCOD_NOK = 1,
        TLCOD_ANNUL = 2,
    };

    explicit CTraceTelecodManuel(E_ID_CHAPITRE p_chapitre);
    CTraceTelecodManuel(const CTraceTelecodManuel& p_source);
    CTraceTelecodManuel& operator=(const CTraceTelecodManuel& p_source);
    ~CTraceTelecodManuel() override;
    CTraceObjet* GetCTraceObjet() const override;

    void SetSystemeR(const CTraceItemSys& p_systeme);
    void SetSystemeP(CTraceItemSys* p_systeme);
    void AddParametreR(const CTraceParamTelecod& p_parametre);
    void AddParametreP(CTraceParamTelecod* p_parametre);
    // "OK", "NOK" or "ANNUL"; "NOK" for any other value.
    void SetNotification(E_TLCOD_RESULT p_resultat);
};
