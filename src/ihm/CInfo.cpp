/*
 * Keeps a list of labels with their values, fills the values from a line of text and writes such a
 * line back. A derived class supplies the labels through AjouterLibelle; reading, lookup and
 * writing then all go through the same ordered list. A separate flag records whether the last line
 * given to operator<< was empty.
 */
#include "ihm/CInfo.h"

#include "debug/DebugStream.h"

namespace {
void Decrire(DebugStream& p_flux, const C_El_LigneDeCommande& p_el) {
    p_flux << "Libelle = " << p_el.GetLibelle() << " ; Valeur =  " << p_el.GetValeur();
}
} // namespace

CInfo::CInfo() {
    m_elements.reserve(2);
}

// Copy, assignment and comparison name the fields one by one, so a new field must be added to all
// three.
CInfo::CInfo(const CInfo& p_autre)
    : m_elements(p_autre.m_elements), m_ligneVide(p_autre.m_ligneVide) {}

CInfo& CInfo::operator=(const CInfo& p_autre) {
    if (this != &p_autre) {
        m_elements = p_autre.m_elements;
        m_ligneVide = p_autre.m_ligneVide;
    }
    return *this;
}

// Duplicate labels are accepted: setValue then changes all of them, while getValue returns the
// first.
void CInfo::AjouterLibelle(const std::string& p_libelle) {
    // Grows by 32 places at a time, as the host's lists always have.
    if (m_elements.size() == m_elements.capacity())
        m_elements.reserve(m_elements.capacity() + 32);
    m_elements.emplace_back(p_libelle);
}

void CInfo::Extract(const std::string& p_ligne) {
    for (C_El_LigneDeCommande& l_el : m_elements) {
        const std::string& l_libelle = l_el.GetLibelle();
        std::size_t l_pos = p_ligne.find(l_libelle);
        if (l_pos == std::string::npos) {
            // Clears the value left by an earlier line.
            l_el.SetValeur("");
            continue;
        }
        // In "LCDV=ABC,Vin=X1" the label "Vin=" is at 9, so its value starts at 13 and, with no
        // comma after it, runs to the end: "X1".
        std::size_t l_debut = l_pos + l_libelle.size();
        std::size_t l_virgule = p_ligne.find(',', l_pos);
        // A comma inside the label itself does not end the value, which then runs to the end of
        // the line.
        if (l_virgule == std::string::npos || l_virgule < l_debut)
            l_virgule = p_ligne.size();
        l_el.SetValeur(p_ligne.substr(l_debut, l_virgule - l_debut));
    }
}

void CInfo::Build(std::string& p_ligne) const {
    p_ligne.clear();
    for (std::size_t i = 0; i < m_elements.size(); ++i) {
        if (i > 0)
            p_ligne += ", ";
        p_ligne += m_elements[i].GetLibelle();
        p_ligne += m_elements[i].GetValeur();
    }
}

void CInfo::setValue(const std::string& p_libelle, const std::string& p_valeur) {
    for (C_El_LigneDeCommande& l_el : m_elements)
        if (l_el.GetLibelle() == p_libelle)
            l_el.SetValeur(p_valeur);
}

bool CInfo::operator==(const CInfo& p_autre) const {
    return m_elements == p_autre.m_elements && m_ligneVide == p_autre.m_ligneVide;
}

CInfo& CInfo::operator<<(const std::string& p_ligne) {
    if (p_ligne.empty()) {
        m_ligneVide = true;
    } else {
        m_ligneVide = false;
        // Extract is virtual, so a derived class's version runs here; calling Extract directly
        // leaves the flag unchanged.
        Extract(p_ligne);
    }
    return *this;
}

const CInfo& CInfo::operator>>(std::string& p_ligne) const {
    Build(p_ligne);
    return *this;
}

std::string CInfo::getValue(const std::string& p_libelle) const {
    for (const C_El_LigneDeCommande& l_el : m_elements) {
        // Tested first so that nothing is formatted when the trace is off.
        if (debugstream::Active()) {
            DebugStream l_flux(__FILE__, __LINE__);
            Decrire(l_flux, l_el);
        }
        if (l_el.GetLibelle() == p_libelle)
            return l_el.GetValeur();
    }
    return std::string();
}

bool CInfo::Is_Ligne_de_commande_vide() const {
    SPY_DEBUG << "CInfo::Is_Ligne_de_commande_vide() : " << (m_ligneVide ? "true" : "false");
    return m_ligneVide;
}

DebugStream& operator<<(DebugStream& p_flux, const CInfo& p_info) {
    p_flux << "CInfo Nbr element = " << p_info.GetElements().size();
    for (const C_El_LigneDeCommande& l_el : p_info.GetElements()) {
        p_flux << "\n";
        Decrire(p_flux, l_el);
    }
    return p_flux;
}
