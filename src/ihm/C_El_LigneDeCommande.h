/*
 * Pairs a label with its value as two plain strings, both empty until set; neither is checked or
 * reformatted, so the caller supplies the label with its '='.
 */
#pragma once

#include <string>

#include "SpyOrvexExport.h"

// One labelled value of the host's command line; the label keeps its '='
// ("Vin=").
class SPYORVEX_API C_El_LigneDeCommande {
public:
    C_El_LigneDeCommande() = default;
    explicit C_El_LigneDeCommande(const std::string& p_libelle) : m_libelle(p_libelle) {}
    C_El_LigneDeCommande(const C_El_LigneDeCommande&) = default;
    C_El_LigneDeCommande& operator=(const C_El_LigneDeCommande&) = default;
    virtual ~C_El_LigneDeCommande() = default;

    // Both strings count, and case matters: two entries labelled "Vin=" are equal while both
    // values are empty, and differ once one alone is filled.
    bool operator==(const C_El_LigneDeCommande& p_autre) const {
        return m_libelle == p_autre.m_libelle && m_valeur == p_autre.m_valeur;
    }
    bool operator!=(const C_El_LigneDeCommande& p_autre) const { return !(*this == p_autre); }

    const std::string& GetLibelle() const { return m_libelle; }
    void SetLibelle(const std::string& p_libelle) { m_libelle = p_libelle; }
    const std::string& GetValeur() const { return m_valeur; }
    void SetValeur(const std::string& p_valeur) { m_valeur = p_valeur; }

private:
    std::string m_libelle;
    std::string m_valeur;
};
