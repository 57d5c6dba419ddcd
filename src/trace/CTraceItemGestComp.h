#pragma once

#include <string>

#include "SpyOrvexExport.h"
#include "trace/CTraceItem.h"

class CTraceItemSys;

// Component management: complementary numbers, software versions and the
// systems concerned. Every setter appends.
class SPYORVEX_API CTraceItemGestComp : public CTraceItem {
public:
    CTraceItemGestComp();
    CTraceItemGestComp(const CTraceItemGestComp& p_source);
    CTraceItemGestComp& operator=(const CTraceItemGestComp& p_source);
    ~CTraceItemGestComp() override;
    CTraceObjet* GetCTraceObjet() const override;

    void SetNumComplementaire(const std::string& p_num);
    void SetVersion(const std::string& p_version);
    void SetSysteme(const CTraceItemSys& p_systeme);
};
