#pragma once

#include <string>
#include <vector>

#include "SpyOrvexExport.h"
#include "partage/Fiche.h"

namespace partage {

// One visit of a vehicle: a saved trace or report, of this station or of
// another one of the shared archive.
struct SPYORVEX_API Visite {
    Fiche fiche;
    std::string poste;     // the station that saved it
    bool locale = false;   // found in this station's archive
    bool partagee = false; // found in the shared archive
};

// The visits of this station's archive for a VIN (only the files whose name
// carries it are read), or, with p_vin empty, every visit where the fault
// code p_code was seen (its other faults left out). Files that cannot be
// read are skipped and logged.
using Visites = std::vector<Visite>;
SPYORVEX_API Visites HistoriqueLocal(const std::string& p_vin, const std::string& p_code,
                                     const std::string& p_poste);

// Joins the local visits into the shared ones (a visit of this station that
// shipped is one visit) and orders them newest first.
SPYORVEX_API std::vector<Visite> Fusionner(std::vector<Visite> p_partagees,
                                           const std::vector<Visite>& p_locales);

// The history as an XML document the style sheets historique_html.xsl and
// historique_txt.xsl project (typeFichier 17). p_sujet is the VIN or the
// fault code, p_parCode tells which. Without p_partage the page says no
// shared archive is set; p_erreurPartage, when not empty, says why it could
// not be read.
SPYORVEX_API std::string DocumentHistorique(const std::vector<Visite>& p_visites,
                                            const std::string& p_sujet, bool p_parCode,
                                            bool p_partage, const std::string& p_erreurPartage);

} // namespace partage
