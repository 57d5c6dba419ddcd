#pragma once

#include <string>
#include <vector>

#include "SpyOrvexExport.h"
#include "ihm/C_El_LigneDeCommande.h"

class DebugStream;

// A command line of labelled values ("LCDV=ABC,Vin=X1"). A derived class
// declares its labels in SetLibelleList; values are then read, set and
// rebuilt by label.
class SPYORVEX_API CInfo {
public:
    CInfo();
    CInfo(const CInfo& p_autre);
    CInfo& operator=(const CInfo& p_autre);
    virtual ~CInfo() = default;

    // For each declared label, the text after its first occurrence up to the
    // next ',' (or the end); empty when the label is absent.
    virtual void Extract(const std::string& p_ligne);
    // "label1value1, label2value2, ..." in declaration order.
    virtual void Build(std::string& p_ligne) const;
    virtual void SetLibelleList() = 0;
    // Gives the value to every element with exactly that label.
    virtual void setValue(const std::string& p_libelle, const std::string& p_valeur);

    bool operator==(const CInfo& p_autre) const;
    bool operator!=(const CInfo& p_autre) const { return !(*this == p_autre); }

    // An empty line only marks the line empty and keeps the values; any
    // other is extracted.
    CInfo& operator<<(const std::string& p_ligne);
    const CInfo& operator>>(std::string& p_ligne) const;

    // The value of the first element with exactly that label ("Vin="); empty
    // when none.
    std::string getValue(const std::string& p_libelle) const;
    bool Is_Ligne_de_commande_vide() const;

    const std::vector<C_El_LigneDeCommande>& GetElements() const { return m_elements; }

protected:
    void AjouterLibelle(const std::string& p_libelle);

private:
    std::vector<C_El_LigneDeCommande> m_elements;
    bool m_ligneVide = true;
};

// "CInfo Nbr element = N" and one "Libelle = ... ; Valeur =  ..." line per element.
SPYORVEX_API DebugStream& operator<<(DebugStream& p_flux, const CInfo& p_info);
inline DebugStream& operator<<(DebugStream&& p_flux, const CInfo& p_info) {
    return p_flux << p_info;
}
