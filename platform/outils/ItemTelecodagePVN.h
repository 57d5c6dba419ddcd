#pragma once

#include <string>
#include <utility>

// One telecoded parameter as the tools library reports it to a preparation
// report: its label, the value written, the kind of telecoding and whether
// the write succeeded.
class ItemTelecodagePVN {
public:
    ItemTelecodagePVN() = default;
    ItemTelecodagePVN(std::string p_libelle, std::string p_valeur, std::string p_type,
                      bool p_reussi)
        : m_libelle(std::move(p_libelle)), m_valeur(std::move(p_valeur)), m_type(std::move(p_type)),
          m_reussi(p_reussi) {}

    const std::string& GetLibelle() const { return m_libelle; }
    const std::string& GetValeur() const { return m_valeur; }
    const std::string& GetType() const { return m_type; }
    bool AReussi() const { return m_reussi; }

    void SetLibelle(const std::string& p_libelle) { m_libelle = p_libelle; }
    void SetValeur(const std::string& p_valeur) { m_valeur = p_valeur; }
    void SetType(const std::string& p_type) { m_type = p_type; }
    void SetReussi(bool p_reussi) { m_reussi = p_reussi; }

    bool operator==(const ItemTelecodagePVN&) const = default;

private:
    std::string m_libelle;
    std::string m_valeur;
    std::string m_type;
    bool m_reussi = false;
};
