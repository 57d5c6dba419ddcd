#pragma once

#include <cstdint>
#include <string>

#include "SpyOrvexExport.h"
#include "trace/CTraceItem.h"

class CTraceItemSys;

// One software download into an ECU: file, version written, version found
// before, result. The result reads "NOK" until told otherwise, so a download
// cut short by a crash is never reported as done.
class SPYORVEX_API CTraceItemTlchFSAVE : public CTraceItem {
public:
    enum E_TLCH_RESULT : std::int32_t {
        TLCH_OK = 0,
        TLCH_NOK = 1,
        TLCH_ANNUL = 2,
    };

    CTraceItemTlchFSAVE(E_ID_CHAPITRE p_chapitre, const std::string& p_fichier);
    CTraceItemTlchFSAVE(const CTraceItemTlchFSAVE& p_source);
    CTraceItemTlchFSAVE& operator=(const CTraceItemTlchFSAVE& p_source);
    ~CTraceItemTlchFSAVE() override;
    CTraceObjet* GetCTraceObjet() const override;

    void SetFichier(const std::string& p_fichier);
    std::string GetFichier() const;
    void SetVersion(const std::string& p_version);
    void SetVersionPrecedente(const std::string& p_version);
    void SetSystemeR(const CTraceItemSys& p_systeme);
    // The system stays the caller's and must outlive the link.
    void SetSystemeP(CTraceItemSys* p_systeme);
    void SetNotification(E_TLCH_RESULT p_resultat);

    // "OK", "NOK" or "ANNUL"; "NOK" for any other value.
    static const char* TexteResultat(E_TLCH_RESULT p_resultat);

protected:
    CTraceItemTlchFSAVE(E_ID_CHAPITRE p_chapitre, const std::string& p_tag,
                        const std::string& p_fichier);
};

// A download split in logical units: one "ulp" line per unit.
class SPYORVEX_API CTraceItemTlchFSAVEUlp : public CTraceItemTlchFSAVE {
public:
    CTraceItemTlchFSAVEUlp(E_ID_CHAPITRE p_chapitre, const std::string& p_fichier);
    CTraceItemTlchFSAVEUlp(const CTraceItemTlchFSAVEUlp& p_source);
    CTraceItemTlchFSAVEUlp& operator=(const CTraceItemTlchFSAVEUlp& p_source);
    ~CTraceItemTlchFSAVEUlp() override;
    CTraceObjet* GetCTraceObjet() const override;

    void AddUlp(const std::string& p_fichier, const std::string& p_version,
                E_TLCH_RESULT p_resultat);
};
