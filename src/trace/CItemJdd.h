#pragma once

#include <string>

#include "SpyOrvexExport.h"
#include "trace/CTraceItem.h"
#include "trace/CTraceObjetPhrase.h"

class CTraceItemSys;
class CTraceItemDefaut;

// A data set read from an ECU in one go: its label, the ECU's system, the
// values read and the faults it holds. Always in the data set chapter.
// Objects linked by the P-variants stay the caller's and must outlive the link.
class SPYORVEX_API CItemJdd : public CTraceItem {
public:
    CItemJdd();
    explicit CItemJdd(const std::string& p_ref);
    CItemJdd(const std::string& p_ref, const CTraceObjetPhrase& p_libelle);
    CItemJdd(const CItemJdd& p_source);
    CItemJdd& operator=(const CItemJdd& p_source);
    ~CItemJdd() override;
    CTraceObjet* GetCTraceObjet() const override;

    void SetReference(const std::string& p_ref);
    std::string GetReference() const;
    void SetLibelleR(const CTraceObjetPhrase& p_libelle);
    void SetLibelleP(CTraceObjetPhrase* p_libelle);
    void SetSystemeR(const CTraceItemSys& p_systeme);
    void SetSystemeP(CTraceItemSys* p_systeme);
    // One value of the set, with its label and unit.
    void AddDonnee(const CTraceObjetPhrase& p_libelle, const std::string& p_valeur,
                   const std::string& p_unite);
    void AddDefautR(const CTraceItemDefaut& p_defaut);
    void AddDefautP(CTraceItemDefaut* p_defaut);
    unsigned GetNbrDefauts() const;
};
