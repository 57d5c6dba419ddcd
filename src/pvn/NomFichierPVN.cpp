/*
 * Reduces a path to a report base name, cuts that name into its fields at fixed positions and
 * builds the report's directory from it. The constructor and the setters store text unchecked;
 * GetInfo holds the checks, and IsFichierPvn runs it just for its verdict. The directory getters
 * do not repeat those checks, so call IsFichierPvn before using their paths.
 */
#include "pvn/NomFichierPVN.h"

#include "debug/DebugStream.h"
#include "os/Files.h"
#include "outils/KortalINI.h"

NomFichierPVN::NomFichierPVN(const std::string& p_chemin)
    : m_nomFichier(EnleveExtensionEtChemin(p_chemin)) {}

NomFichierPVN& NomFichierPVN::operator=(const NomFichierPVN& p_autre) {
    Cloner(p_autre);
    return *this;
}

void NomFichierPVN::Cloner(const NomFichierPVN& p_autre) {
    if (&p_autre != this)
        m_nomFichier = p_autre.m_nomFichier;
}

void NomFichierPVN::SetInfo(const std::string& p_date, const std::string& p_heure,
                            const std::string& p_lcdv, const std::string& p_vin) {
    m_nomFichier = p_date + "_" + p_heure + "_" + p_lcdv + "_" + p_vin;
}

bool NomFichierPVN::SortDuRepertoire(const std::string& p_nom) {
    return p_nom.find_first_of("/\\") != std::string::npos || p_nom.find("..") != std::string::npos;
}

bool NomFichierPVN::GetInfo(std::string& p_date, std::string& p_heure, std::string& p_lcdv,
                            std::string& p_vin) const {
    // Must come first: the next test indexes up to 18, and the last field ends at 8+1+4+1+4+1+17 =
    // 36.
    if (m_nomFichier.size() < TAILLE_NOM) {
        SPY_DEBUG << "NomFichierPVN::GetInfo, taille du nom de fichier erronée";
        return false;
    }
    if (m_nomFichier[8] != '_' || m_nomFichier[13] != '_' || m_nomFichier[18] != '_') {
        SPY_DEBUG << "NomFichierPVN::GetInfo, présence des séparateur erronée";
        return false;
    }
    // The whole name makes the directory, not only its first 36 characters.
    if (SortDuRepertoire(m_nomFichier)) {
        SPY_DEBUG << "NomFichierPVN::GetInfo, nom de fichier hors du répertoire : " << m_nomFichier;
        return false;
    }
    // With "20240131_0930_ABCD_" and 17 more characters, the fields start at 0, 9, 14 and 19, each
    // after the first one place past a separator.
    p_date = m_nomFichier.substr(0, 8);
    p_heure = m_nomFichier.substr(9, 4);
    p_lcdv = m_nomFichier.substr(14, 4);
    p_vin = m_nomFichier.substr(19, 17);
    return true;
}

bool NomFichierPVN::IsFichierPvn() const {
    std::string d, h, l, v;
    return GetInfo(d, h, l, v);
}

std::string NomFichierPVN::GetRepertoire() const {
    return KortalINI::PVN_crpvn() + m_nomFichier + "/";
}

std::string NomFichierPVN::GetRepertoireTstBatt() const {
    return KortalINI::CR_ChrgBatt() + m_nomFichier + "/";
}

std::string NomFichierPVN::EnleveExtensionEtChemin(const std::string& p_texte) const {
    std::string l_nom = os::NamePart(p_texte);
    // Searched after the directory is gone, so a dot in a directory name cannot cut the text.
    // "a.b.pvn" gives "a.b", and ".pvn" gives an empty name.
    const std::size_t l_point = l_nom.rfind('.');
    if (l_point != std::string::npos)
        l_nom.erase(l_point);
    return l_nom;
}
