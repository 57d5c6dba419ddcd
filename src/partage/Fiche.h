#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "SpyOrvexExport.h"
#include "partage/FileEnvoi.h"

namespace partage {

// A fault a trace found, as the shared archive keeps it.
struct SPYORVEX_API Defaut {
    std::string systeme; // family of the system it was read on; empty when none
    std::string code;
    std::string libelle; // a free text, or an encoded phrase ("@P12-VELZEN")
    std::string nature;  // "intermittent" or "permanent"
    bool efface = false; // a clearing of its system (or of all) succeeded after it
};

// What the shared archive and the history read of a saved trace or report.
// Texts are UTF-8, as in the file.
struct SPYORVEX_API Fiche {
    Genre genre = Genre::Trace;
    std::string nom;  // the file's name
    std::string date; // "YYYY-MM-DD HH:MM:SS"; empty when unknown
    std::string vin;
    std::string vehicule; // a trace's vehicle name, a report's vehicle code
    std::string titre;    // a trace's title
    std::string client;
    std::string kilometrage;
    std::string atelier;     // the dealer number
    std::string preparateur; // a report's preparer
    int resultat = 0;        // a trace's result: 1 repaired, 2 not repaired, 3 pending
    std::vector<Defaut> defauts;
};

// Reads the file p_nom (its bytes in p_octets). False with the reason when
// the bytes are not a trace or report the library writes.
SPYORVEX_API bool LireFiche(const std::string& p_nom, std::string_view p_octets, Fiche& p_fiche,
                            std::string& p_erreur);

// The VIN a saved trace's name carries ("yyyymmddhhmmss&VIN&VEHICLE.xml"),
// or a report's ("YYYYMMDD_hhmm_LCDV_VIN.pvn"); empty when none.
SPYORVEX_API std::string VinDuNom(const std::string& p_nom);

} // namespace partage
