/*
 * Runs SQL statements on a SQLite file and copies the records found into an in-memory table.
 * executeRequete opens the connection on first use, has assurerTable create the bound table from
 * its shipped text file if the database lacks it, then prepares, binds and steps the statement.
 * The connection stays in m_db until the destructor closes it. The result is stored only once the
 * last step has succeeded, so a failure leaves an empty table and not part of the rows.
 */
#include "base/InterrogationTable.h"

#include <sqlite3.h>

#include <algorithm>
#include <cctype>
#include <filesystem>

#include "base/SqlQuery.h"
#include "debug/DebugStream.h"
#include "os/DonneesLivrees.h"
#include "os/Errors.h"
#include "os/Files.h"
#include "outils/GestINIBase.h"

namespace {

// A statement that finalizes itself.
class Instruction {
public:
    Instruction(sqlite3* db, const std::string& texte) {
        m_rc =
            sqlite3_prepare_v2(db, texte.c_str(), static_cast<int>(texte.size()), &m_stmt, nullptr);
    }
    ~Instruction() { sqlite3_finalize(m_stmt); }
    Instruction(const Instruction&) = delete;
    Instruction& operator=(const Instruction&) = delete;

    // A text that is empty or only a comment prepares with SQLITE_OK but gives no statement, hence
    // the second test.
    bool prete() const { return m_rc == SQLITE_OK && m_stmt; }
    sqlite3_stmt* get() const { return m_stmt; }
    // SQLite numbers parameters from 1. SQLITE_TRANSIENT makes it copy the text, so the caller's
    // string may go away before the step.
    bool lier(int index, const std::string& valeur) {
        return sqlite3_bind_text(m_stmt, index, valeur.data(), static_cast<int>(valeur.size()),
                                 SQLITE_TRANSIENT) == SQLITE_OK;
    }

private:
    sqlite3_stmt* m_stmt = nullptr;
    int m_rc = SQLITE_ERROR;
};

bool Executer(sqlite3* db, const char* texte) {
    char* erreur = nullptr;
    const int rc = sqlite3_exec(db, texte, nullptr, nullptr, &erreur);
    if (rc != SQLITE_OK) {
        SPY_DEBUG << "InterrogationTable : erreur SQL " << (erreur ? erreur : "") << " sur "
                  << texte;
        // SQLite allocated the message, so its own function must release it.
        sqlite3_free(erreur);
        return false;
    }
    return true;
}

// One line of a shipped table: fields separated by ';'.
std::vector<std::string> Champs(std::string ligne) {
    // Lines are cut at the line feed, so a file with CRLF endings would otherwise leave a carriage
    // return in the last field.
    if (!ligne.empty() && ligne.back() == '\r')
        ligne.pop_back();
    std::vector<std::string> champs;
    std::string::size_type debut = 0;
    for (;;) {
        const std::string::size_type fin = ligne.find(';', debut);
        // Empty fields are kept: "a;;b" gives "a", "" and "b", and a final ';' adds one last empty
        // field.
        champs.push_back(ligne.substr(debut, fin == std::string::npos ? fin : fin - debut));
        if (fin == std::string::npos)
            break;
        debut = fin + 1;
    }
    return champs;
}

// The name becomes part of a file path, so separators and dots are refused. The unsigned char
// matters: isalnum is undefined for negative values.
bool NomSimple(const std::string& nom) {
    if (nom.empty())
        return false;
    for (unsigned char c : nom)
        if (!(std::isalnum(c) || c == '_'))
            return false;
    return true;
}

bool TableExiste(sqlite3* db, const std::string& nom) {
    Instruction q(db, "SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ?1");
    return q.prete() && q.lier(1, nom) && sqlite3_step(q.get()) == SQLITE_ROW;
}

// Creates `nom` from its shipped file; runs inside the caller's transaction.
bool CreerDepuisFichier(sqlite3* db, const std::string& nom, const std::string& fichier) {
    std::string contenu;
    if (!os::ReadWholeFile(fichier, contenu))
        SPY_DEBUG << "InterrogationTable : lecture impossible " << fichier << " erreur "
                  << GetLastError();
    std::string_view reste = contenu;
    // The next line, without its line feed; false at the end.
    auto suivante = [&reste](std::string& ligne) {
        if (reste.empty())
            return false;
        const std::size_t fin = std::min(reste.find('\n'), reste.size());
        ligne.assign(reste.substr(0, fin));
        // The last line may lack a line feed. For "ab", fin is 2 and fin + 1 is capped to 2, since
        // remove_prefix must not go past the end.
        reste.remove_prefix(std::min(fin + 1, reste.size()));
        return true;
    };
    std::string ligne;
    std::vector<std::string> entete;
    // The first line that is neither blank nor a '#' comment names the columns.
    while (entete.empty() && suivante(ligne)) {
        if (!ligne.empty() && ligne[0] != '#' && ligne != "\r")
            entete = Champs(ligne);
    }
    if (entete.empty()) {
        SPY_DEBUG << "InterrogationTable : table livree vide ou illisible " << fichier;
        return false;
    }
    std::string creation = "CREATE TABLE " + SqlQuery::identifiant(nom) + " (";
    std::string insertion = "INSERT INTO " + SqlQuery::identifiant(nom) + " VALUES (";
    for (std::size_t i = 0; i < entete.size(); ++i) {
        // For table T, the header "Nom;Code" gives the columns "Nom" TEXT, "Code" TEXT and the
        // values (?1, ?2).
        creation += (i ? ", " : "") + SqlQuery::identifiant(entete[i]) + " TEXT";
        insertion += (i ? ", ?" : "?") + std::to_string(i + 1);
    }
    creation += ")";
    insertion += ")";
    if (!Executer(db, creation.c_str()))
        return false;
    // Prepared only after the CREATE has run, because SQLite cannot compile an INSERT into a table
    // that does not exist.
    Instruction ajout(db, insertion);
    if (!ajout.prete())
        return false;
    while (suivante(ligne)) {
        if (ligne.empty() || ligne[0] == '#' || ligne == "\r")
            continue;
        const std::vector<std::string> champs = Champs(ligne);
        sqlite3_reset(ajout.get());
        // A reset keeps the old bindings. Clearing them makes the missing fields of a short line
        // NULL instead of repeating the line before; fields beyond the header are dropped.
        sqlite3_clear_bindings(ajout.get());
        for (std::size_t i = 0; i < entete.size() && i < champs.size(); ++i)
            ajout.lier(static_cast<int>(i + 1), champs[i]);
        if (sqlite3_step(ajout.get()) != SQLITE_DONE) {
            SPY_DEBUG << "InterrogationTable : insertion refusee " << sqlite3_errmsg(db);
            return false;
        }
    }
    return true;
}

} // namespace

InterrogationTable::~InterrogationTable() {
    sqlite3_close(m_db);
}

std::string InterrogationTable::cheminBase() {
    return GestINIBase::repertoireDeBase() + "SpyOrvex.db";
}

std::string InterrogationTable::fichierTableLivree(const std::string& nomTable) {
    if (!NomSimple(nomTable))
        return {};
    // The first directory that holds the file wins, so the order of the list sets the priority.
    for (const std::string& dir : os::RepertoiresDonnees()) {
        std::string chemin = dir + "base/" + nomTable + ".csv";
        std::error_code ec;
        if (std::filesystem::is_regular_file(chemin, ec))
            return chemin;
    }
    return {};
}

bool InterrogationTable::ouvrir() {
    if (m_db)
        return true;
    const std::string chemin = cheminBase();
    if (sqlite3_open_v2(chemin.c_str(), &m_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                        nullptr) != SQLITE_OK) {
        SPY_DEBUG << "InterrogationTable::ouvrir : base inaccessible " << chemin << " : "
                  << (m_db ? sqlite3_errmsg(m_db) : "memoire");
        // A failed open usually still yields a handle, which carries the error message and must be
        // closed. The null then lets a later call try again.
        sqlite3_close(m_db);
        m_db = nullptr;
        return false;
    }
    // Another process may be creating a table at the same time.
    sqlite3_busy_timeout(m_db, 2000);
    return true;
}

bool InterrogationTable::assurerTable() {
    if (m_nomTable.empty() || TableExiste(m_db, m_nomTable))
        return true;
    const std::string fichier = fichierTableLivree(m_nomTable);
    if (fichier.empty())
        return true; // nothing shipped: the statement reports what is missing
    // The whole table appears at once or not at all, even across processes.
    if (!Executer(m_db, "BEGIN IMMEDIATE"))
        return false;
    // Another process may have created the table between the first check and the write lock.
    // Checking again under the lock avoids a second CREATE, which would fail.
    if (TableExiste(m_db, m_nomTable))
        return Executer(m_db, "COMMIT");
    if (!CreerDepuisFichier(m_db, m_nomTable, fichier)) {
        Executer(m_db, "ROLLBACK");
        return false;
    }
    SPY_DEBUG << "InterrogationTable : table " << m_nomTable << " creee depuis " << fichier;
    return Executer(m_db, "COMMIT");
}

bool InterrogationTable::executeRequete(const std::string& requete,
                                        const std::vector<std::string>& parametres) {
    // Emptied before anything can fail, so an early return does not leave the records of the
    // previous statement.
    m_table = CTable_48F();
    if (!ouvrir() || !assurerTable())
        return false;
    Instruction q(m_db, requete);
    if (!q.prete()) {
        SPY_DEBUG << "InterrogationTable::executeRequete : requete refusee " << requete << " : "
                  << sqlite3_errmsg(m_db);
        return false;
    }
    // SQLite reads an unbound parameter as NULL, so a missing value would give a wrong result
    // without an error.
    if (sqlite3_bind_parameter_count(q.get()) != static_cast<int>(parametres.size())) {
        SPY_DEBUG << "InterrogationTable::executeRequete : " << parametres.size()
                  << " valeurs pour " << sqlite3_bind_parameter_count(q.get())
                  << " parametres dans " << requete;
        return false;
    }
    for (std::size_t i = 0; i < parametres.size(); ++i)
        if (!q.lier(static_cast<int>(i + 1), parametres[i]))
            return false;

    std::vector<std::string> colonnes;
    const int nb = sqlite3_column_count(q.get());
    for (int i = 0; i < nb; ++i) {
        const char* nom = sqlite3_column_name(q.get(), i);
        colonnes.emplace_back(nom ? nom : "");
    }
    std::vector<std::vector<std::string>> lignes;
    int rc;
    while ((rc = sqlite3_step(q.get())) == SQLITE_ROW) {
        std::vector<std::string> ligne(nb);
        for (int i = 0; i < nb; ++i) {
            // The text is fetched before its size because this call may convert the value, and
            // sqlite3_column_bytes must measure the converted form. A NULL leaves the cell empty.
            const auto* texte = sqlite3_column_text(q.get(), i);
            if (texte)
                ligne[i].assign(reinterpret_cast<const char*>(texte),
                                static_cast<std::size_t>(sqlite3_column_bytes(q.get(), i)));
        }
        lignes.push_back(std::move(ligne));
    }
    if (rc != SQLITE_DONE) {
        SPY_DEBUG << "InterrogationTable::executeRequete : echec " << requete << " : "
                  << sqlite3_errmsg(m_db);
        return false;
    }
    m_table = CTable_48F(std::move(colonnes), std::move(lignes));
    m_table.MoveFirst();
    return true;
}
