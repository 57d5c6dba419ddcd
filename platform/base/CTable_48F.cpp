/*
 * Moves a cursor over rows held in memory and reads cells by column name; a cursor equal to the
 * row count means past the end, where every column reads as empty.
 */
#include "base/CTable_48F.h"

#include <strings.h>

CTable_48F::CTable_48F(std::vector<std::string> colonnes,
                       std::vector<std::vector<std::string>> lignes)
    : m_colonnes(std::move(colonnes)), m_lignes(std::move(lignes)) {}

bool CTable_48F::MoveFirst() {
    m_courant = 0;
    return !m_lignes.empty();
}

bool CTable_48F::MoveNext() {
    if (m_courant < m_lignes.size())
        ++m_courant;
    return m_courant < m_lignes.size();
}

bool CTable_48F::MoveLast() {
    if (m_lignes.empty())
        return false;
    m_courant = m_lignes.size() - 1;
    return true;
}

std::string CTable_48F::contenuColonne(const std::string& colonne) const {
    if (IsEOF())
        return {};
    for (std::size_t i = 0; i < m_colonnes.size(); ++i) {
        // The first matching name wins, and a row shorter than the column list reads as empty.
        if (::strcasecmp(m_colonnes[i].c_str(), colonne.c_str()) == 0)
            return i < m_lignes[m_courant].size() ? m_lignes[m_courant][i] : std::string();
    }
    return {};
}
