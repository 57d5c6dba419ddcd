#pragma once

#include <string>

#include "SpyOrvexExport.h"
#include "trace/CTraceItem.h"
#include "trace/CTraceObjetPhrase.h"

// One value of a telecoding parameter: the raw value and, when it has one,
// its label ("present", "absent"...).
class SPYORVEX_API CTraceParTlcodValeur : public CTraceItem {
public:
    CTraceParTlcodValeur(E_ID_CHAPITRE p_chapitre, const std::string& p_valeur);
    CTraceParTlcodValeur(E_ID_CHAPITRE p_chapitre, const std::string& p_valeur,
                         const CTraceObjetPhrase& p_libelle);
    CTraceParTlcodValeur(const CTraceParTlcodValeur& p_source);
    CTraceParTlcodValeur& operator=(const CTraceParTlcodValeur& p_source);
    ~CTraceParTlcodValeur() override;
    CTraceObjet* GetCTraceObjet() const override;

    void SetValeur(const std::string& p_valeur);
    std::string GetValeur() const;
    void SetLibelleR(const CTraceObjetPhrase& p_libelle);
    // The phrase stays the caller's and must outlive the link.
    void SetLibelleP(CTraceObjetPhrase* p_libelle);
};
