#pragma once

#include <string>

#include "SpyOrvexExport.h"
#include "trace/CTraceItem.h"
#include "trace/CTraceObjetPhrase.h"

// A measure screen and its lines (parameter, value, unit, expected range).
// While the values still move on screen the host refuses the file write
// (SetEcritureFichier(false)): the recorder then keeps the item in its
// chapter without rewriting the file.
class SPYORVEX_API CItemMpm : public CTraceItem {
public:
    explicit CItemMpm(E_ID_CHAPITRE p_chapitre);
    CItemMpm(E_ID_CHAPITRE p_chapitre, const CTraceObjetPhrase& p_libelle);
    CItemMpm(const CItemMpm& p_source);
    CItemMpm& operator=(const CItemMpm& p_source);
    ~CItemMpm() override;
    CTraceObjet* GetCTraceObjet() const override;
    void Cloner(const CItemMpm& p_source);

    void SetLibelleR(const CTraceObjetPhrase& p_libelle);
    void SetLibelleP(CTraceObjetPhrase* p_libelle);

    // Appends a line; returns its index (from 0).
    unsigned AddMesure(const CTraceObjetPhrase& p_libelle, const std::string& p_valeur,
                       const std::string& p_unite);
    unsigned GetNbrMesures() const;
    // The setters of a line return false (and log) for an unknown index.
    bool SetValeur(unsigned p_index, const std::string& p_valeur);
    std::string GetValeur(unsigned p_index) const;
    bool SetBornes(unsigned p_index, const std::string& p_min, const std::string& p_max);
    bool SetConforme(unsigned p_index, bool p_conforme);

    // Whether the recorder may write the chapter to the file for this item
    // (true unless refused).
    bool EcritureFichierAutoriser() const { return m_ecritureAutorisee; }
    void SetEcritureFichier(bool p_autorisee) { m_ecritureAutorisee = p_autorisee; }
    bool EcritureImmediate() const override;

private:
    CTraceObjet* Mesure(unsigned p_index, const char* p_operation) const;

    bool m_ecritureAutorisee = true;
};
