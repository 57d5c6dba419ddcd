/*
 * Holds three settings of a tool, read from an INI file in the base directory, as a value that can
 * be copied, compared and reset. Charger reads into local variables and sets the members only when
 * all the checks pass; otherwise it puts the defaults back, so values from two loads never mix.
 */
#include "composants/InfosOutilBase.h"

#include "debug/DebugStream.h"
#include "outils/GestINIBase.h"
#include "outils/toString.h"

std::string InfosOutilBase::NomFichier() {
    return GestINIBase::repertoireDeBase() + "Outil.ini";
}

InfosOutilBase& InfosOutilBase::operator=(const InfosOutilBase& p_autre) {
    if (this != &p_autre)
        Cloner(p_autre);
    return *this;
}

void InfosOutilBase::Cloner(const InfosOutilBase& p_autre) {
    m_noSerie = p_autre.m_noSerie;
    m_typeBoitier = p_autre.m_typeBoitier;
    m_moduleMesure = p_autre.m_moduleMesure;
}

bool InfosOutilBase::operator==(const InfosOutilBase& p_autre) const {
    return m_noSerie == p_autre.m_noSerie && m_typeBoitier == p_autre.m_typeBoitier &&
           m_moduleMesure == p_autre.m_moduleMesure;
}

void InfosOutilBase::ChargerValDft() {
    m_noSerie.clear();
    m_typeBoitier = 0;
    m_moduleMesure = false;
}

bool InfosOutilBase::Charger() {
    GestINIBase l_ini;
    std::string l_fichier = NomFichier();
    // Given as the default value, so a missing key can be told from one that is present.
    const std::string l_absent("\x01");
    std::string l_noSerie, l_type, l_module;
    if (l_ini.fixerNomFichierINI(l_fichier)) {
        l_noSerie = l_ini.LireFichierINI("OUTIL", "NoSerie", l_absent);
        l_type = l_ini.LireFichierINI("OUTIL", "TypeBoitier", l_absent);
        l_module = l_ini.LireFichierINI("OUTIL", "ModuleMesure", l_absent);
    }
    int l_typeBoitier = 0;
    // If the file name was refused, the strings are still empty and fail here too.
    if (l_noSerie == l_absent || l_noSerie.empty() || !toInt(l_type, l_typeBoitier) ||
        (l_module != "0" && l_module != "1")) {
        SPY_DEBUG << "InfosOutilBase::Charger : informations outil absentes ou invalides dans "
                  << l_fichier;
        ChargerValDft();
        return false;
    }
    m_noSerie = l_noSerie;
    m_typeBoitier = l_typeBoitier;
    m_moduleMesure = l_module == "1";
    return true;
}
