#pragma once

#include <string>

#include "SpyOrvexExport.h"
#include "base/InterrogationTable.h"

// Queries on the table of ECU families: family name, parent family name,
// family code and the phrase that names the family.
class SPYORVEX_API InterrogationTableFamCode : public InterrogationTable {
public:
    static constexpr const char* COL_NOMFAMILLE = "Nomfamille";
    static constexpr const char* COL_SURFAMILLE = "Surfamille";
    static constexpr const char* COL_CODEFAMILLE = "Codefamille";
    static constexpr const char* COL_PHRASE = "Phrase";

    InterrogationTableFamCode() = default;
    ~InterrogationTableFamCode() override = default;

    // Selects the phrase of the records whose `colonne` equals `valeur`, in
    // table order. `valeur` is bound as a parameter, so any text is only
    // ever compared; `colonne` is one of the names above.
    bool rechercherPhrase(const std::string& colonne, const std::string& valeur);
};
