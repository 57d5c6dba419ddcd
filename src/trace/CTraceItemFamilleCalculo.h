#pragma once

#include "SpyOrvexExport.h"
#include "trace/CTraceItem.h"
#include "trace/CTraceObjetPhrase.h"

// The ECU families found on the vehicle, one labelled "famille" each.
class SPYORVEX_API CTraceItemFamilleCalculo : public CTraceItem {
public:
    explicit CTraceItemFamilleCalculo(E_ID_CHAPITRE p_chapitre);
    CTraceItemFamilleCalculo(const CTraceItemFamilleCalculo& p_source);
    CTraceItemFamilleCalculo& operator=(const CTraceItemFamilleCalculo& p_source);
    ~CTraceItemFamilleCalculo() override;
    CTraceObjet* GetCTraceObjet() const override;

    void AddFamilleR(const CTraceObjetPhrase& p_famille);
    // The phrase stays the caller's and must outlive the link.
    void AddFamilleP(CTraceObjetPhrase* p_famille);
};
