#include "outils/KortalINI.h"

#include <algorithm>

#include "outils/GestINIBase.h"

namespace {

std::string Lire(const char* p_section, const char* p_cle, const std::string& p_defaut) {
    GestINIBase l_ini;
    l_ini.fixerNomFichierINI(KortalINI::nomFichier());
    return l_ini.LireFichierINI(p_section, p_cle, p_defaut);
}

std::string Repertoire(const char* p_cle, const char* p_defaut) {
    std::string l_val = Lire("CHEMINS", p_cle, p_defaut);
    if (l_val.empty())
        l_val = p_defaut;
    std::replace(l_val.begin(), l_val.end(), '\\', '/');
    bool l_absolu = l_val[0] == '/' || (l_val.size() >= 3 && l_val[1] == ':' && l_val[2] == '/');
    if (!l_absolu)
        l_val = GestINIBase::repertoireDeBase() + l_val;
    if (l_val.back() != '/')
        l_val.push_back('/');
    return l_val;
}

} // namespace

std::string KortalINI::nomFichier() {
    return GestINIBase::repertoireDeBase() + "Kortal.ini";
}

std::string KortalINI::typeOutil() {
    return Lire("OUTIL", "TypeOutil", "");
}

std::string KortalINI::typeOutilImprimeTout() {
    return Lire("OUTIL", "TypeOutilImprimeTout", "OrvexPrepa");
}

std::string KortalINI::path_PathFichierSgml() {
    return Repertoire("PathFichierSgml", "Sgml/");
}

std::string KortalINI::PVN_crpvn() {
    return Repertoire("PVN_crpvn", "CrPvn/");
}

std::string KortalINI::CR_ChrgBatt() {
    return Repertoire("CR_ChrgBatt", "CrChrgBatt/");
}

std::string KortalINI::path_PreservedFiles() {
    return Repertoire("PreservedFiles", "PreservedFiles/");
}
