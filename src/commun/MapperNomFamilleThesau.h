#pragma once

#include <string>

#include "SpyOrvexExport.h"
#include "base/InterrogationTableFamCode.h"

// Finds, in the table of ECU families, the phrase that names a family, by
// its name (or its parent family's name) or by its code. Made for one lookup.
class SPYORVEX_API MapperNomFamilleThesau : public InterrogationTableFamCode {
public:
    // Phrase reference given when nothing is found ("$" stands for "@").
    static constexpr const char* PHRASE_DEFAUT = "$P66206-THESAU";

    MapperNomFamilleThesau();
    ~MapperNomFamilleThesau() override;

    // `phrase` receives the phrase of the first family of that name, else of
    // the first family whose parent has that name, else PHRASE_DEFAUT;
    // true when a family was found.
    bool RecupererThesauSurFamille(const std::string& famille, std::string& phrase);
    // The phrase of the first family with that code, else PHRASE_DEFAUT.
    std::string RecupererThesauFamilleFromCode(const std::string& code);

private:
    // Phrase of the first record whose `colonne` equals `valeur`; false when
    // the query failed or found nothing, with `requeteOk` telling which.
    bool premierePhrase(const char* colonne, const std::string& valeur, std::string& phrase,
                        bool& requeteOk);
};
