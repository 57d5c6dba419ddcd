#pragma once

#include <string>
#include <vector>

#include "SpyOrvexExport.h"
#include "base/CTable_48F.h"

struct sqlite3;

// A query object bound to one table of the tool's database. The database is
// the file "SpyOrvex.db" of the base directory; a table missing from it is
// created on first use from the table of the same name shipped with the
// library (share/spyorvex/base/NAME.csv), when there is one.
class SPYORVEX_API InterrogationTable {
public:
    InterrogationTable() = default;
    explicit InterrogationTable(const std::string& nomTable) : m_nomTable(nomTable) {}
    virtual ~InterrogationTable();
    InterrogationTable(const InterrogationTable&) = delete;
    InterrogationTable& operator=(const InterrogationTable&) = delete;

    void SetTableName(const std::string& nom) { m_nomTable = nom; }
    const std::string& nomTable() const { return m_nomTable; }

    // Runs one statement. Its parameters ?1, ?2... take the values of
    // `parametres` in order, bound as text: a value is never part of the
    // statement. True when the statement ran, whether it found records or
    // not; the records found are then in table(), otherwise table() is empty.
    bool executeRequete(const std::string& requete,
                        const std::vector<std::string>& parametres = {});

    CTable_48F& table() { return m_table; }
    const CTable_48F& table() const { return m_table; }
    // Text of a column of the current record of table().
    std::string contenuColonne(const std::string& colonne) const {
        return m_table.contenuColonne(colonne);
    }

    // Full path of the database file.
    static std::string cheminBase();
    // The shipped table file for a table name; empty when none is shipped.
    static std::string fichierTableLivree(const std::string& nomTable);

private:
    bool ouvrir();
    bool assurerTable();

    std::string m_nomTable;
    CTable_48F m_table;
    sqlite3* m_db = nullptr;
};
