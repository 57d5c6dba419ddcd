#pragma once

#include <string>

// A PostgreSQL cluster of the tests: made by initdb in a temporary
// directory, listening only on a Unix socket there (no TCP port), run as the
// postgres user when the tests run as root (initdb refuses root).
namespace grappe {

// The fixture's two halves; p_etat receives the cluster's directory (or
// "absent" when PostgreSQL is not installed and CI is not set). Exit status.
int Demarrer(const std::string& p_etat);
int Arreter(const std::string& p_etat);

// The cluster Demarrer started with the state file p_etat: its socket
// directory; empty when none.
std::string Repertoire(const std::string& p_etat);

// A new empty database of the cluster at p_repertoire; the libpq string of
// a station that uses it (user postgres, no password).
std::string NouvelleBase(const std::string& p_repertoire, const std::string& p_nom);

// Runs SQL as the superuser on a database; the first value of the first row
// ("" when none), or "ERROR: ..." on failure.
std::string Sql(const std::string& p_connexion, const std::string& p_sql);

// The role of the password test and its password (pg_hba asks it a
// scram-sha-256 password; every other role is trusted on the socket).
constexpr const char* kRoleSecret = "atelier_secret";

} // namespace grappe
