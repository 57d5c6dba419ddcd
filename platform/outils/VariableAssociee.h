#pragma once

#include <string>
#include <utility>

// A variable the ECU stores with a fault (communication library): a label, a
// value and its unit, all as text ready for the trace.
class VariableAssociee {
public:
    VariableAssociee() = default;
    VariableAssociee(std::string libelle, std::string valeur, std::string unite)
        : m_libelle(std::move(libelle)), m_valeur(std::move(valeur)), m_unite(std::move(unite)) {}

    const std::string& GetLibelle() const { return m_libelle; }
    const std::string& GetValeur() const { return m_valeur; }
    const std::string& GetUnite() const { return m_unite; }
    void SetLibelle(const std::string& s) { m_libelle = s; }
    void SetValeur(const std::string& s) { m_valeur = s; }
    void SetUnite(const std::string& s) { m_unite = s; }

private:
    std::string m_libelle;
    std::string m_valeur;
    std::string m_unite;
};
