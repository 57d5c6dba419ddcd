/*
 * Turns the launch argument into a mode and installs the start menu file that goes with it.
 * ModeOrvex parses and stores the mode, and ApplicModeOrvex later reads it to choose the file, so
 * the parse has to come first; otherwise STANDALONE applies.
 */
#include "ihm/PortailOrvex.h"

#include <cctype>

#include "debug/DebugStream.h"
#include "fichiers/GestionFichier32.h"
#include "os/Majuscules.h"
#include "outils/KortalINI.h"

PortailOrvex* PortailOrvex::_InstanceUnique = nullptr;

namespace {} // namespace

PortailOrvex* PortailOrvex::GetInstance() {
    if (!_InstanceUnique)
        _InstanceUnique = new PortailOrvex;
    return _InstanceUnique;
}

// Pointers obtained earlier from GetInstance dangle after this; the next GetInstance builds a
// fresh object, back in STANDALONE.
void PortailOrvex::FreeInstance() {
    delete _InstanceUnique;
    _InstanceUnique = nullptr;
}

PortailOrvex::PortailOrvex() {
    // During construction a virtual call stops at this class, and the qualified name says so: a
    // subclass's list is not used here.
    PortailOrvex::SetLibelleList();
}

void PortailOrvex::SetLibelleList() {
    for (const char* l_libelle : {"LCDV=", "Nom=", "Variante=", "OPR=", "Vin=", "Lang="})
        AjouterLibelle(l_libelle);
}

bool PortailOrvex::ModeOrvex(const std::string& p_argument) {
    // The last '=' splits the argument: "mode=diag" gives MODE and DIAG, hence PORTAIL, while
    // "MODE=X=DIAG" gives the identifier "MODE=X" and is refused.
    std::size_t l_egal = p_argument.rfind('=');
    if (l_egal == std::string::npos)
        return false;
    std::string l_identifiant = os::Majuscules(p_argument.substr(0, l_egal));
    std::string l_valeur = os::Majuscules(p_argument.substr(l_egal + 1));
    if (l_identifiant != "MODE") {
        SPY_DEBUG << " Mode non supporté : Identifiant invalide = " << l_identifiant;
        return false;
    }
    if (l_valeur.empty())
        m_mode = STANDALONE;
    else if (l_valeur == "DIAG")
        m_mode = PORTAIL;
    else if (l_valeur == "MESS")
        m_mode = MESURE;
    else if (l_valeur == "SCAN")
        m_mode = SCANTOOL;
    else {
        SPY_DEBUG << " Mode non supporté : valeur invalide = " << l_valeur;
        return false;
    }
    return true;
}

bool PortailOrvex::ApplicModeOrvex() {
    const char* l_source = nullptr;
    const char* l_erreur = nullptr;
    switch (m_mode) {
    case STANDALONE:
        l_source = "REF_STANDALONE.s";
        l_erreur = "ERREUR COPIE FICHIER DE DEMARRAGE STANDALONE ";
        break;
    case PORTAIL:
        l_source = "REF_PORTAIL.s";
        l_erreur = "ERREUR COPIE FICHIER DE DEMARRAGE PORTAIL ";
        break;
    case SCANTOOL:
        l_source = "REF_SCANTOOL.s";
        l_erreur = "ERREUR COPIE FICHIER DE DEMARRAGE SCANTOOL ";
        break;
    // Returns before the paths are built, so the MENU0000.s already in place stays.
    case MESURE:
        return true;
    default:
        SPY_DEBUG << "PortailOrvex::ApplicModeOrvex : mode inconnu " << static_cast<int>(m_mode);
        return false;
    }
    const std::string l_menu = KortalINI::path_PathFichierSgml() + "menu/";
    const std::string l_src = l_menu + l_source;
    const std::string l_dest = l_menu + "MENU0000.s";
    SPY_DEBUG << " Copie Fichier  src = " << l_src;
    SPY_DEBUG << " Copie Fichier  dest = " << l_dest;
    if (!GestionFichier32::CopierFichier(l_src, l_dest)) {
        SPY_DEBUG << l_erreur;
        return false;
    }
    return true;
}
