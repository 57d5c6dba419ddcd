/*
 * Runs one projection through a converter made for the call: the language first, then the source,
 * then the target. Each step starts only if the one before returned 1; a failure is logged and its
 * text handed back in p_erreur, which success leaves unchanged.
 */
#include "commun/ProjectionFichier.h"

#include <cstring>

#include "debug/DebugStream.h"
#include "noeud/WrapperFNCXMLOrvex.h"

bool ProjectionFichier::Projeter(const std::string& p_source, const std::string& p_cible,
                                 const std::string& p_langue, bool p_html, bool p_client,
                                 std::string& p_erreur) {
    WrapperFNCXMLOrvex xml;
    if (xml.InitModule(p_langue) != 1) {
        // In the session's words, as every failure text of the XML library.
        p_erreur =
            WrapperFNCXML::TexteCodeRetour(RETOUR_XML_LANGUE_INCONNUE) + " (" + p_langue + ")";
        SPY_DEBUG << "ProjectionFichier::Projeter : " << p_erreur;
        return false;
    }
    Retour_XML retour;
    // Cleared so that the text and code read after a failure are defined even if the library sets
    // neither.
    std::memset(&retour, 0, sizeof retour);
    InfosFichierXML infos;
    std::memset(&infos, 0, sizeof infos);
    // Both calls share retour; the || stops at the first failure, so retour describes that step.
    if (xml.OuvertureTraductionXML(p_source.c_str(), &infos, &retour) != 1 ||
        xml.ProjectionXML(p_cible.c_str(), p_html ? FORMAT_XML_HTML : FORMAT_XML_TEXTE,
                          p_client ? MODE_XML_CLIENT : MODE_XML_EXPERT, &retour) != 1) {
        p_erreur = retour.TexteCorrespondant[0] ? std::string(retour.TexteCorrespondant)
                                                : WrapperFNCXML::TexteCodeRetour(retour.codeErreur);
        SPY_DEBUG << "ProjectionFichier::Projeter : " << p_source << " code " << retour.codeErreur
                  << " " << p_erreur;
        return false;
    }
    return true;
}
