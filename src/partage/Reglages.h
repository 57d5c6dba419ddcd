#pragma once

#include <string>

#include "SpyOrvexExport.h"

namespace partage {

// The shared archive settings, [ARCHIVE_PARTAGEE] of Kortal.ini in the base
// directory: Connexion (a libpq connection string or "service=NAME") and
// Poste (this station's name in the shared archive, default the host name).
// With no Connexion the station works alone, exactly as without this module.
struct SPYORVEX_API Reglages {
    std::string connexion;
    std::string poste;
    // Why the connection may not be used (a password written in the
    // settings); empty when it may.
    std::string refus;

    bool Actif() const { return !connexion.empty(); }
    static Reglages Lire();
};

// True when a libpq connection string (keyword=value pairs or a
// postgresql:// URI) carries a password: passwords belong in libpq's
// password or service file, never in an INI file.
SPYORVEX_API bool PorteUnMotDePasse(const std::string& p_connexion);

// The directory of the outbox and its ledger: base directory + "Partage/".
SPYORVEX_API std::string Repertoire();

} // namespace partage
