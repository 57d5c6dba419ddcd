#pragma once

#include "SpyOrvexExport.h"
#include "trace/CTraceItem.h"

class CTraceItemSys;
class CTraceItemDefaut;

// An ECU: whether it answered in diagnosis, its system and its faults.
// Objects linked by the P-variants stay the caller's and must outlive the link.
class SPYORVEX_API CTraceItemCalculateur : public CTraceItem {
public:
    explicit CTraceItemCalculateur(E_ID_CHAPITRE p_chapitre);
    CTraceItemCalculateur(const CTraceItemCalculateur& p_source);
    CTraceItemCalculateur& operator=(const CTraceItemCalculateur& p_source);
    ~CTraceItemCalculateur() override;
    CTraceObjet* GetCTraceObjet() const override;

    // Marks the ECU as talking in diagnosis (once).
    void SetComDiag();
    void SetSystemeR(const CTraceItemSys& p_systeme);
    void SetSystemeP(CTraceItemSys* p_systeme);
    void AddDefautsR(const CTraceItemDefaut& p_defaut);
    void AddDefautsP(CTraceItemDefaut* p_defaut);
};
