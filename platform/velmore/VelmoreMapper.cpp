/*
 * Turns a vehicle code into a phrase reference, or into the phrase itself. VelmoreMapper::map and
 * velmoreSentence share Chercher, which finds the table file and scans it line by line. The table
 * is read again at each lookup and nothing is cached, so a changed file counts from the next call.
 */
#include "velmore/VelmoreMapper.h"

#include <cstdlib>

#include "debug/DebugStream.h"
#include "os/DonneesLivrees.h"
#include "os/Files.h"
#include "outils/GestINIBase.h"
#include "phrases/DicoMap.h"

namespace {

// The table's path: the base directory's copy first, then the shipped one.
std::string FichierTable() {
    std::vector<std::string> dirs = {GestINIBase::repertoireDeBase() + "base/"};
    for (const std::string& d : os::RepertoiresDonnees())
        dirs.push_back(d + "base/");
    // The first file that exists is used alone: tables are not merged, and if it cannot be read
    // the next directory is not tried.
    for (const std::string& dir : dirs)
        if (os::FileExists(dir + "velmore.csv"))
            return dir + "velmore.csv";
    return {};
}

// The phrase reference of a code; empty when unknown.
std::string Chercher(const std::string& p_code) {
    if (p_code.empty())
        return {};
    const std::string fichier = FichierTable();
    std::string contenu;
    if (fichier.empty() || !os::ReadWholeFile(fichier, contenu)) {
        SPY_DEBUG << "VelmoreMapper : table des vehicules illisible " << fichier;
        return {};
    }
    std::size_t debut = 0;
    while (debut < contenu.size()) {
        std::size_t fin = contenu.find('\n', debut);
        // A last line without a line end is still read; debut then passes the size and the loop
        // stops.
        if (fin == std::string::npos)
            fin = contenu.size();
        std::string ligne = contenu.substr(debut, fin - debut);
        debut = fin + 1;
        if (!ligne.empty() && ligne.back() == '\r')
            ligne.pop_back();
        if (ligne.empty() || ligne[0] == '#')
            continue;
        const std::size_t sep = ligne.find(';');
        // The whole field before the first ';' must equal the code, so "AB" does not match
        // "ABC;...". The first matching line wins.
        if (sep != std::string::npos && ligne.compare(0, sep, p_code) == 0 && sep == p_code.size())
            return ligne.substr(sep + 1);
    }
    return {};
}

} // namespace

void ParameterControl::setParam(const std::string& p_nom, const std::string& p_valeur) {
    m_params[p_nom] = p_valeur;
}

std::string ParameterControl::getParam(const std::string& p_nom) const {
    auto it = m_params.find(p_nom);
    return it == m_params.end() ? std::string() : it->second;
}

bool VelmoreMapper::map(std::string& p_sortie) {
    const std::string ref = Chercher(getParam("CODE"));
    // A line with nothing after its ';' also gives an empty reference and counts as unknown.
    if (ref.empty())
        return false;
    p_sortie = ref;
    return true;
}

std::string velmoreSentence(const std::string& p_lcdv) {
    const std::string ref = Chercher(p_lcdv);
    // "$P41001-VELZEN": phrase 41001 of VELZEN.
    const std::size_t tiret = ref.find('-');
    if (ref.size() < 3 || ref[1] != 'P' || tiret == std::string::npos || tiret < 3)
        return p_lcdv;
    char* fin = nullptr;
    const long numero = std::strtol(ref.c_str() + 2, &fin, 10);
    // The number must run right up to the hyphen. In "$P41001-VELZEN" the hyphen is at index 7 and
    // strtol stops there with 41001; in "$P41x-VELZEN" it stops at 4, before the hyphen at 5, and
    // the code is returned.
    if (fin != ref.c_str() + tiret || numero <= 0)
        return p_lcdv;
    return GetDicoMapPhrase(static_cast<int>(numero), ref.substr(tiret + 1));
}
