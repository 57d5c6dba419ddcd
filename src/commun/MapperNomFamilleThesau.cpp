/*
 * Turns a family name or code into its phrase by querying the famcode table. Both public lookups
 * put PHRASE_DEFAUT in place first and rely on premierePhrase to overwrite it only when a record
 * is found.
 */
#include "commun/MapperNomFamilleThesau.h"

#include "debug/DebugStream.h"

MapperNomFamilleThesau::MapperNomFamilleThesau() {
    SetTableName("famcode");
}

MapperNomFamilleThesau::~MapperNomFamilleThesau() = default;

bool MapperNomFamilleThesau::premierePhrase(const char* colonne, const std::string& valeur,
                                            std::string& phrase, bool& requeteOk) {
    requeteOk = rechercherPhrase(colonne, valeur);
    // A query that ran but matched nothing leaves requeteOk true; phrase is untouched in both
    // cases.
    if (!requeteOk || table().GetRecordCount() < 1)
        return false;
    table().MoveFirst();
    phrase = contenuColonne("PHRASE");
    return true;
}

bool MapperNomFamilleThesau::RecupererThesauSurFamille(const std::string& famille,
                                                       std::string& phrase) {
    phrase = PHRASE_DEFAUT;
    if (famille.empty())
        return false;
    bool requeteOk = false;
    if (premierePhrase(COL_NOMFAMILLE, famille, phrase, requeteOk))
        return true;
    // The parent-family search below follows an empty result (logged as 1) and a failed query
    // (logged as 2) alike.
    if (requeteOk)
        SPY_DEBUG << " MapperNomFamilleThesau::RecupererThesauSurFamille => recherche a partir de "
                     "la surfamille 1 : "
                  << famille;
    else
        SPY_DEBUG << " MapperNomFamilleThesau::RecupererThesauSurFamille => recherche a partir de "
                     "la surfamille 2 : "
                  << famille;
    return premierePhrase(COL_SURFAMILLE, famille, phrase, requeteOk);
}

std::string MapperNomFamilleThesau::RecupererThesauFamilleFromCode(const std::string& code) {
    std::string phrase = PHRASE_DEFAUT;
    if (code.empty())
        return phrase;
    bool requeteOk = false;
    // The result can be ignored: without a match, phrase still holds the default.
    premierePhrase(COL_CODEFAMILLE, code, phrase, requeteOk);
    return phrase;
}
