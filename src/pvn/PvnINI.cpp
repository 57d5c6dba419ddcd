/*
 * Reads and writes three identity texts in one section of an INI file whose path the constructor
 * hands to the base class. The getters use the inherited reader with an empty default. The setters
 * all go through Ecrire, which writes with a separate object set to the same path.
 */
#include "pvn/PvnINI.h"

#include "debug/DebugStream.h"
#include "os/Files.h"
#include "outils/KortalINI.h"

namespace {
const char kSection[] = "IDENTIFICATION";
} // namespace

PvnINI::PvnINI() {
    fixerNomFichierINI(NomFichier());
}

std::string PvnINI::NomFichier() {
    return KortalINI::path_PreservedFiles() + "pvn.ini";
}

std::string PvnINI::GetNomPreparateur() const {
    return LireFichierINI(kSection, "nompreparateur", "");
}

std::string PvnINI::GetPrenomPreparateur() const {
    return LireFichierINI(kSection, "prenompreparateur", "");
}

std::string PvnINI::GetSitePreparation() const {
    return LireFichierINI(kSection, "sitepreparation", "");
}

bool PvnINI::SetNomPreparateur(const std::string& p_nom) const {
    return Ecrire("nompreparateur", p_nom);
}

bool PvnINI::SetPrenomPreparateur(const std::string& p_prenom) const {
    return Ecrire("prenompreparateur", p_prenom);
}

bool PvnINI::SetSitePreparation(const std::string& p_site) const {
    return Ecrire("sitepreparation", p_site);
}

bool PvnINI::Ecrire(const std::string& p_cle, const std::string& p_valeur) const {
    // The setters are const: a writer of the same file does the work.
    GestINIBase l_ini;
    if (!l_ini.fixerNomFichierINI(nomFichierINI())) {
        const std::string l_rep = KortalINI::path_PreservedFiles();
        // Reached when the path was refused. The order matters: the directory is created, its
        // parent synced, and only then is the path tried again; the first step to fail ends in the
        // log line and false, with no key written.
        if (!os::CreateDirectory(l_rep) || !os::SyncParentDirectory(l_rep) ||
            !l_ini.fixerNomFichierINI(nomFichierINI())) {
            SPY_DEBUG << "PvnINI : ecriture impossible de " << p_cle << " dans " << nomFichierINI();
            return false;
        }
    }
    return l_ini.EcrireFichierINI(kSection, p_cle, p_valeur);
}
