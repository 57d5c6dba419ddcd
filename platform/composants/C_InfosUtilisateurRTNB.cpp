/*
 * Reads the user's details from an INI file into string fields. Charger empties every field before
 * it looks for the file, so a reload that fails does not keep the values of an earlier one.
 */
#include "composants/C_InfosUtilisateurRTNB.h"

#include "debug/DebugStream.h"
#include "os/Files.h"
#include "outils/GestINIBase.h"

namespace {
constexpr const char* kSectionPdv = "POINT_DE_VENTE";
constexpr const char* kSectionTech = "TECHNICIEN";
} // namespace

std::string C_InfosUtilisateurRTNB::NomFichier() {
    return GestINIBase::repertoireDeBase() + "Utilisateur.ini";
}

void C_InfosUtilisateurRTNB::ChargerValDft() {
    m_pointDeVente.clear();
    m_adresse.clear();
    m_codePostal.clear();
    m_ville.clear();
    m_telPDV.clear();
    m_telTech.clear();
    m_faxTech.clear();
    m_tech.clear();
}

bool C_InfosUtilisateurRTNB::Charger() {
    ChargerValDft();
    GestINIBase l_ini;
    const std::string l_fichier = NomFichier();
    // The existence test tells a missing file, reported as false, from one that merely lacks keys,
    // which still counts as loaded.
    if (!l_ini.fixerNomFichierINI(l_fichier) || !os::FileExists(l_fichier)) {
        SPY_DEBUG << "C_InfosUtilisateurRTNB::Charger : informations utilisateur absentes : "
                  << l_fichier;
        return false;
    }
    m_pointDeVente = l_ini.LireFichierINI(kSectionPdv, "Numero", "");
    m_adresse = l_ini.LireFichierINI(kSectionPdv, "Adresse", "");
    m_codePostal = l_ini.LireFichierINI(kSectionPdv, "CodePostal", "");
    m_ville = l_ini.LireFichierINI(kSectionPdv, "Ville", "");
    m_telPDV = l_ini.LireFichierINI(kSectionPdv, "Tel", "");
    m_tech = l_ini.LireFichierINI(kSectionTech, "Nom", "");
    // Both sections have a "Tel" key; only the section separates this number from m_telPDV.
    m_telTech = l_ini.LireFichierINI(kSectionTech, "Tel", "");
    m_faxTech = l_ini.LireFichierINI(kSectionTech, "Fax", "");
    return true;
}
