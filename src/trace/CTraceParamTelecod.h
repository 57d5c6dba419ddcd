#pragma once

#include <string>

#include "SpyOrvexExport.h"
#include "trace/CTraceItem.h"
#include "trace/CTraceObjetPhrase.h"
#include "trace/CTraceParTlcodValeur.h"

// One telecoded parameter: its label and code, the value found in the ECU
// and the value written. Once both are known, "modif" tells whether the
// telecoding changed it. Objects linked by the P-variants stay the caller's
// and must outlive the link.
class SPYORVEX_API CTraceParamTelecod : public CTraceItem {
public:
    explicit CTraceParamTelecod(E_ID_CHAPITRE p_chapitre);
    CTraceParamTelecod(E_ID_CHAPITRE p_chapitre, const CTraceObjetPhrase& p_libelle);
    CTraceParamTelecod(const CTraceParamTelecod& p_source);
    CTraceParamTelecod& operator=(const CTraceParamTelecod& p_source);
    ~CTraceParamTelecod() override;
    CTraceObjet* GetCTraceObjet() const override;

    void SetCode(const std::string& p_code);
    void SetLibelleR(const CTraceObjetPhrase& p_libelle);
    void SetLibelleP(CTraceObjetPhrase* p_libelle);
    void SetAncienneValeurR(const CTraceParTlcodValeur& p_valeur);
    void SetAncienneValeurP(CTraceParTlcodValeur* p_valeur);
    void SetNouvelleValeurR(const CTraceParTlcodValeur& p_valeur);
    void SetNouvelleValeurP(CTraceParTlcodValeur* p_valeur);

private:
    void SetValeurSous(const char* p_tag, CTraceParTlcodValeur* p_valeur);
    // The raw value held under "ancval" or "nouvval"; false when none.
    bool ValeurSous(const char* p_tag, std::string& p_valeur) const;
};
