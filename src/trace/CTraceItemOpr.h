/*
 * Declares two sibling items with the same interface; neither derives from the other, so code
 * written for one does not accept the other.
 */
#pragma once

#include "SpyOrvexExport.h"
#include "trace/CTraceItem.h"

// The operator working on the vehicle.
class SPYORVEX_API CTraceItemOpr : public CTraceItem {
public:
    explicit CTraceItemOpr(unsigned long p_num);
    CTraceItemOpr(const CTraceItemOpr& p_source);
    CTraceItemOpr& operator=(const CTraceItemOpr& p_source);
    ~CTraceItemOpr() override;
    // AddTraceItem and ModTraceItem record the heap copy returned here, so it must be of the real
    // class.
    CTraceObjet* GetCTraceObjet() const override;

    void SetOpr(int p_num);
};

// A change of operator during the diagnosis.
class SPYORVEX_API CTraceItemModifOpr : public CTraceItem {
public:
    explicit CTraceItemModifOpr(unsigned long p_num);
    CTraceItemModifOpr(const CTraceItemModifOpr& p_source);
    CTraceItemModifOpr& operator=(const CTraceItemModifOpr& p_source);
    ~CTraceItemModifOpr() override;
    CTraceObjet* GetCTraceObjet() const override;

    void SetOpr(int p_num);
};
