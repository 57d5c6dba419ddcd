#pragma once

#include <string>

#include "SpyOrvexExport.h"
#include "trace/CTraceItem.h"
#include "trace/CTraceObjetPhrase.h"

// A system of the vehicle (an ECU's function), with its family and label.
// Phrases linked by SetLibelleP stay the caller's and must outlive the link.
class SPYORVEX_API CTraceItemSys : public CTraceItem {
public:
    CTraceItemSys(E_ID_CHAPITRE p_chapitre, const std::string& p_famille);
    CTraceItemSys(E_ID_CHAPITRE p_chapitre, const CTraceObjetPhrase& p_libelle,
                  const std::string& p_famille);
    CTraceItemSys(const CTraceItemSys& p_source);
    CTraceItemSys& operator=(const CTraceItemSys& p_source);
    ~CTraceItemSys() override;
    CTraceObjet* GetCTraceObjet() const override;
    void Cloner(const CTraceItemSys& p_source);

    // Sets the family (even empty) and looks its label up.
    void SetFamille(const std::string& p_famille);
    const std::string& GetFamille() const { return m_famille; }

    void SetLibelleR(const CTraceObjetPhrase& p_libelle);
    void SetLibelleP(CTraceObjetPhrase* p_libelle);
    // Label from the family table (a default label when the family is unknown).
    void FindThesauRessource();

private:
    std::string m_famille;
};
