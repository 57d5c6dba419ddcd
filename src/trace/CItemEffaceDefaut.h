/*
 * Declares a trace item for an erasure result and its system, which can be cloned through its base
 * type.
 */
#pragma once

#include <cstdint>

#include "SpyOrvexExport.h"
#include "trace/CTraceItem.h"

// The type appears here only in references, so its full definition is needed just where it is
// copied.
class CTraceItemSys;

// A fault-erasure request and its result ("NOK" until told otherwise).
class SPYORVEX_API CItemEffaceDefaut : public CTraceItem {
public:
    enum E_EFF_RESULT : std::int32_t {
        EFF_OK = 0,
        EFF_NOK = 1,
        EFF_PARTIEL = 2,
        EFF_ANNUL_APPLIC = 3,
    };

    explicit CItemEffaceDefaut(E_ID_CHAPITRE p_chapitre);
    CItemEffaceDefaut(E_ID_CHAPITRE p_chapitre, const CTraceItemSys& p_systeme);
    CItemEffaceDefaut(const CItemEffaceDefaut& p_source);
    CItemEffaceDefaut& operator=(const CItemEffaceDefaut& p_source);
    ~CItemEffaceDefaut() override;
    CTraceObjet* GetCTraceObjet() const override;

    void SetSysteme(const CTraceItemSys& p_systeme);
    void SetNotification(E_EFF_RESULT p_resultat);
};
