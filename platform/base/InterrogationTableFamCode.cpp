/*
 * Builds the phrase lookup by filling placeholders with quoted names, then leaves running it to
 * executeRequete, which binds the value.
 */
#include "base/InterrogationTableFamCode.h"

#include "base/SqlQuery.h"

bool InterrogationTableFamCode::rechercherPhrase(const std::string& colonne,
                                                 const std::string& valeur) {
    // Records inserted from a shipped file get rising rowids, so this order follows the file.
    std::string requete = "SELECT [PHRASE] FROM [TABLE] WHERE [COLONNE] = ?1 ORDER BY rowid";
    requete = SqlQuery::remplacer(requete, "[PHRASE]", SqlQuery::identifiant(COL_PHRASE));
    requete = SqlQuery::remplacer(requete, "[TABLE]", SqlQuery::identifiant(nomTable()));
    requete = SqlQuery::remplacer(requete, "[COLONNE]", SqlQuery::identifiant(colonne));
    return executeRequete(requete, {valeur});
}
