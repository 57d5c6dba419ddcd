#pragma once

#include <string>

// Helpers to build query texts of the database library. Values never go
// into a query text: they are bound as parameters (?1, ?2...). Only names
// chosen by the program (tables, columns) are placed with these helpers.
namespace SqlQuery {

// Every occurrence of `marqueur` in `texte` replaced by `valeur`; the
// replaced text is not searched again. An empty marker changes nothing.
std::string remplacer(const std::string& texte, const std::string& marqueur,
                      const std::string& valeur);

// A table or column name as a quoted SQL identifier ("name", inner quotes
// doubled), so that no name can end the identifier early.
std::string identifiant(const std::string& nom);

} // namespace SqlQuery
