/*
 * Reads and writes settings in SpyDll.ini, giving a default beside each key it reads. Values are
 * read from the settings at each call, except the crash flag, which is captured once per process
 * and then shared by all instances. Directory settings go through Repertoire, which normalises
 * separators and places relative paths under the base directory.
 */
#include "commun/SpyIni.h"

#include <algorithm>
#include <cctype>

#include "debug/DebugStream.h"
#include "phrases/Langue.h"

bool SpyIni::m_premier = true;
bool SpyIni::m_crash = false;

namespace {

// Equal only when both texts end together: "CLIENT" matches "Client", "Clients" does not. The
// casts matter because std::tolower is undefined for negative char values.
bool EgalSansCasse(const std::string& a, const char* b) {
    std::size_t i = 0;
    for (; i < a.size() && b[i]; ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) !=
            std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return i == a.size() && !b[i];
}

// Expects forward slashes, so Repertoire converts backslashes first. "C:/Trace" is absolute;
// "C:Trace" counts as relative.
bool EstAbsolu(const std::string& chemin) {
    if (!chemin.empty() && chemin[0] == '/')
        return true;
    return chemin.size() >= 3 && std::isalpha(static_cast<unsigned char>(chemin[0])) &&
           chemin[1] == ':' && chemin[2] == '/';
}

} // namespace

SpyIni::SpyIni() {
    fixerNomFichierINI(cheminCourant() + "SpyDll.ini");
    if (YaUneErreur())
        SPY_DEBUG << "fichier spyini : Ya une erreur";
    // Must be read before LancerApplic writes "1", or the current run would look like a crash.
    // Later instances skip the read and keep the first answer.
    if (m_premier) {
        m_premier = false;
        m_crash = LireFichierINI("START_STOP", "CrashFlag", "0") == "1";
    }
}

bool SpyIni::LectureCrash() const {
    return m_crash;
}

void SpyIni::LancerApplic() {
    EcrireFichierINI("START_STOP", "CrashFlag", "1");
}

// A run that ends without this call leaves "1" behind, which the next process reports through
// LectureCrash.
void SpyIni::ArreterApplic() {
    EcrireFichierINI("START_STOP", "CrashFlag", "0");
}

// A stored "Trace\Temp" becomes the base directory followed by "Trace/Temp". The default takes the
// same path, and no closing slash is added, so callers get one only if the value has it.
std::string SpyIni::Repertoire(const char* p_section, const char* p_cle,
                               const std::string& p_defaut) {
    std::string l_val = LireFichierINI(p_section, p_cle, p_defaut);
    std::replace(l_val.begin(), l_val.end(), '\\', '/');
    if (EstAbsolu(l_val))
        return l_val;
    return repertoireDeBase() + l_val;
}

std::string SpyIni::RepTrace() {
    return Repertoire("TRACE", "RepTrace", cheminCourant() + "Trace/");
}

std::string SpyIni::RepTraceCourante() {
    std::string l_rep = Repertoire("TRACE", "RepTraceCour", cheminCourant() + "Trace/Temp/");
    SPY_DEBUG << "SpyIni::RepTraceCourante :" << l_rep;
    return l_rep;
}

std::string SpyIni::RepCri() {
    return Repertoire("CRI_DIAG", "RepCri", cheminCourant() + "CriDiag");
}

std::string SpyIni::GetRepTmp() {
    return Repertoire("CRI_DIAG", "RepTmp", "");
}

std::string SpyIni::LangueExport() {
    return LireFichierINI("TRACE", "LangueExport", "FR");
}

std::string SpyIni::LangueExportOuSession() {
    const std::string l_langue = LireFichierINI("TRACE", "LangueExport", "");
    // An empty value gives the language of the session's dictionaries, whereas LangueExport falls
    // back on "FR".
    return l_langue.empty() ? SM_GlobalExternalData::gObj()->GetIsoDictionnaires() : l_langue;
}

bool SpyIni::LangueExport(const std::string& p_langue) {
    return EcrireFichierINI("TRACE", "LangueExport", p_langue);
}

bool SpyIni::VisuExpert() {
    // Any value other than "Client", whatever its case, selects the expert view; a missing key
    // gives the client view.
    return !EgalSansCasse(LireFichierINI("TRACE", "TypeVisualisation", "Client"), "Client");
}

void SpyIni::VisuExpert(bool p_expert) {
    EcrireFichierINI("TRACE", "TypeVisualisation", p_expert ? "Expert" : "Client");
}

bool SpyIni::EnableExport() {
    // A missing key allows the export, but any stored value other than "Oui" forbids it.
    return EgalSansCasse(LireFichierINI("COMMUNE", "ExportAutorise", "Oui"), "Oui");
}

bool SpyIni::LireAutorisationExportCri() {
    return EgalSansCasse(LireFichierINI("CRI_DIAG", "ExportAutoriseCri", "Oui"), "Oui");
}

// The archive's own limit when the key is missing.
std::string SpyIni::NbArchivesMax() {
    return LireFichierINI("CRI_DIAG", "NbArchivesMax", "50");
}

std::string SpyIni::GetNomTechnicien() {
    return LireFichierINI("CRI_DIAG", "Technicien", "");
}

void SpyIni::SetNomTechnicien(std::string p_nom) {
    // Every save stores it: a name that reads the same already is left.
    if (GetNomTechnicien() != p_nom)
        EcrireFichierINI("CRI_DIAG", "Technicien", p_nom);
}

std::string SpyIni::GetEmailDoc() {
    std::string l_mail = LireFichierINI("CRI_DIAG", "EmailDestinataire", "");
    SPY_DEBUG << "SpyIni::GetEmailDoc : " << l_mail;
    return l_mail;
}

std::string SpyIni::GetPathOrvex2() {
    return cheminCourant();
}

// Built from the base directory, not from cheminCourant as GetPathOrvex2 is; neither path can be
// changed by a key.
std::string SpyIni::GetPathOrvex3() {
    return repertoireDeBase() + "DICO/";
}
