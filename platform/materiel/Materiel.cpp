#include "materiel/Materiel.h"

#include <string>

#include "debug/DebugStream.h"
#include "materiel/CmdComInfoCarte.h"
#include "materiel/DetectMateriel.h"
#include "outils/GestINIBase.h"
#include "outils/toString.h"

namespace {

// Reads one key of the description file; false when the file or key is missing.
bool Lire(const char* p_section, const std::string& p_cle, std::string& p_valeur) {
    GestINIBase l_ini;
    if (!l_ini.fixerNomFichierINI(materiel::FichierDescription()))
        return false;
    // A sentinel no real value can take tells a missing key from an empty one.
    static const std::string l_absent("\x01");
    p_valeur = l_ini.LireFichierINI(p_section, p_cle, l_absent);
    return p_valeur != l_absent;
}

bool LireEntier(const char* p_section, const char* p_cle, int& p_valeur) {
    std::string l_texte;
    if (!Lire(p_section, p_cle, l_texte))
        return false;
    if (!toInt(l_texte, p_valeur)) {
        SPY_DEBUG << "DetectMateriel : valeur invalide [" << p_section << "] " << p_cle << " = '"
                  << l_texte << "'";
        return false;
    }
    return true;
}

} // namespace

std::string materiel::FichierDescription() {
    return GestINIBase::repertoireDeBase() + "Materiel.ini";
}

DetectMateriel::DetectMateriel() {
    LireEntier("BOITIER", "TypeBBP", m_typeBBP);
    LireEntier("BOITIER", "IdCMP", m_idCMP);
}

bool CmdComInfoCarte::run() {
    m_info.clear();
    std::string l_info;
    if (!Lire("CARTE", "Info" + std::to_string(static_cast<int>(m_type)), l_info)) {
        SPY_DEBUG << "CmdComInfoCarte::run : pas de reponse de la carte, info "
                  << static_cast<int>(m_type);
        return false;
    }
    m_info = l_info;
    return true;
}
