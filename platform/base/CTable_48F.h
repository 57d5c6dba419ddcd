#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "SpyOrvexExport.h"

// The result table of a query: the records it found, held in memory, with a
// cursor on the current record.
class SPYORVEX_API CTable_48F {
public:
    CTable_48F() = default;
    CTable_48F(std::vector<std::string> colonnes, std::vector<std::vector<std::string>> lignes);

    long GetRecordCount() const { return static_cast<long>(m_lignes.size()); }
    // Cursor moves; false when there is no record to move to.
    bool MoveFirst();
    bool MoveNext();
    bool MoveLast();
    // True when the cursor is past the last record (or the table is empty).
    bool IsEOF() const { return m_courant >= m_lignes.size(); }

    // Column names, in the order of the query.
    const std::vector<std::string>& colonnes() const { return m_colonnes; }
    // Text of a column of the current record, the name compared without
    // regard to case; empty when the column or the record does not exist.
    std::string contenuColonne(const std::string& colonne) const;

private:
    std::vector<std::string> m_colonnes;
    std::vector<std::vector<std::string>> m_lignes;
    std::size_t m_courant = 0;
};
