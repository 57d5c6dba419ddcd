/*
 * Turns the entries of one settings file into ready-to-use strings, directories and bounded
 * numbers. Each accessor goes through a helper that reopens the file, so an edit takes effect at
 * the next call. Missing or unusable entries fall back to the default given by the accessor.
 */
#include "outils/KortalINI.h"

#include <algorithm>

#include "outils/GestINIBase.h"

namespace {

std::string Lire(const char* p_section, const char* p_cle, const std::string& p_defaut) {
    GestINIBase l_ini;
    // The result can be ignored: after a failure the read below returns the default.
    l_ini.fixerNomFichierINI(KortalINI::nomFichier());
    return l_ini.LireFichierINI(p_section, p_cle, p_defaut);
}

std::string Repertoire(const char* p_section, const char* p_cle, const char* p_defaut) {
    std::string l_val = Lire(p_section, p_cle, p_defaut);
    // An entry present but empty also takes the default, which must not be empty itself, since the
    // first and last characters are read below. "D:\Rap" becomes "D:/Rap/", while "Rap" becomes
    // the base directory plus "Rap/".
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

// A whole number within [p_min, p_max]; the default for anything else.
int Entier(const char* p_section, const char* p_cle, int p_defaut, int p_min, int p_max) {
    const std::string l_val = Lire(p_section, p_cle, "");
    // Nine digits at most, so 999999999 is the largest value converted and std::stoi cannot
    // overflow a 32-bit int. Signs are refused too.
    if (l_val.empty() || l_val.size() > 9 ||
        !std::all_of(l_val.begin(), l_val.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return p_defaut;
    const int l_n = std::stoi(l_val);
    return l_n < p_min || l_n > p_max ? p_defaut : l_n;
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
    return Repertoire("CHEMINS", "PathFichierSgml", "Sgml/");
}

std::string KortalINI::PVN_crpvn() {
    return Repertoire("CHEMINS", "PVN_crpvn", "CrPvn/");
}

std::string KortalINI::CR_ChrgBatt() {
    return Repertoire("CHEMINS", "CR_ChrgBatt", "CrChrgBatt/");
}

std::string KortalINI::path_PreservedFiles() {
    return Repertoire("CHEMINS", "PreservedFiles", "PreservedFiles/");
}

std::string KortalINI::commandeImpression() {
    return Lire("IMPRESSION", "Commande", "");
}

std::string KortalINI::path_Impression() {
    return Repertoire("IMPRESSION", "Spool", "Impression/");
}

int KortalINI::delaiImpression() {
    // Out-of-range values are not clamped: 5000 gives 30, not 3600.
    return Entier("IMPRESSION", "DelaiMax", 30, 1, 3600);
}

int KortalINI::lignesPageImpression() {
    return Entier("IMPRESSION", "LignesPage", 66, 10, 1000);
}

int KortalINI::colonnesPageImpression() {
    return Entier("IMPRESSION", "ColonnesPage", 80, 20, 1000);
}
