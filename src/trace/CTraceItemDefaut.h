#pragma once

#include <string>

#include "SpyOrvexExport.h"
#include "outils/StringVector.h"
#include "outils/VariableAssociee.h"
#include "outils/VecteurDynamique.h"
#include "trace/CTraceItem.h"
#include "trace/CTraceObjetPhrase.h"

// One fault read from an ECU: code, labels, nature, the vehicle context it
// was stored in and its associated variables. Phrases linked by the
// P-variants stay the caller's and must outlive the link.
class SPYORVEX_API CTraceItemDefaut : public CTraceItem {
public:
    explicit CTraceItemDefaut(E_ID_CHAPITRE p_chapitre);
    CTraceItemDefaut(E_ID_CHAPITRE p_chapitre, const std::string& p_codedef,
                     const std::string& p_pcode);
    CTraceItemDefaut(const CTraceItemDefaut& p_source);
    CTraceItemDefaut& operator=(const CTraceItemDefaut& p_source);
    ~CTraceItemDefaut() override;
    CTraceObjet* GetCTraceObjet() const override;
    void Cloner(const CTraceItemDefaut& p_source);

    // Same fault code and P-code.
    bool operator==(const CTraceItemDefaut& p_autre) const;

    const std::string& GetCodeDef() const { return m_codeDef; }
    const std::string& GetPCode() const { return m_pCode; }
    void SetCodeDef(const std::string& p_codedef);
    // An empty P-code leaves the written one as it was.
    void SetPCode(const std::string& p_pcode);

    void SetLibelleDefautR(const CTraceObjetPhrase& p_libelle);
    void SetLibelleDefautP(CTraceObjetPhrase* p_libelle);
    void SetLibelleCaracterisationR(const CTraceObjetPhrase& p_libelle);
    void SetLibelleCaracterisationP(CTraceObjetPhrase* p_libelle);

    void SetFauxDefaut();
    void NotifierDefautDistant();
    void NotifierDefautFugitif();
    void NotifierDefautSesionDiag();

    // Appends one "VA" element per associated variable.
    void AddVA(VecteurDynamique<VariableAssociee>& p_variables);

    // Numeric context of appearance (or disappearance); the group ('A' to
    // 'F') chooses which four values are written. Any other group removes
    // the context.
    void SetContext(bool p_apparition, char p_groupe, unsigned long p_km, float p_batterie,
                    unsigned char p_donneeSEV, float p_vitesse, float p_Teau, float p_Text,
                    float p_regime);
    // Context as label and value lists, paired by index.
    void SetContext(bool p_apparition, unsigned long p_km, const StringVector& p_libelles,
                    const StringVector& p_valeurs);

private:
    std::string m_codeDef;
    std::string m_pCode;
};
