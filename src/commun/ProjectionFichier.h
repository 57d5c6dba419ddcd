#pragma once

#include <string>

#include "SpyOrvexExport.h"

// The readable view of a saved trace or report, for a host that shows or
// exports one outside the library's windows.
class SPYORVEX_API ProjectionFichier {
public:
    // Projects the XML file p_source into p_cible (replaced in one step) in
    // the host's language code p_langue ("GB", "FR"...), as HTML or text, in
    // expert or client mode; the style sheet follows the document's type.
    // False with the reason in p_erreur when the file cannot be read or
    // projected.
    static bool Projeter(const std::string& p_source, const std::string& p_cible,
                         const std::string& p_langue, bool p_html, bool p_client,
                         std::string& p_erreur);
};
