/*
 * Keeps a list of the files in an archive directory and copies, deletes and sorts them. Loading
 * turns each directory entry that passes the filters into a C_InfosFichier, which reads its own
 * modification time and is later compared by it. The list is a snapshot: saving an archive does
 * not add to it, so it must be refreshed before the new file shows up. Indexes refer to the
 * current order, which sorting, deleting and reloading change.
 */
#include "ihmbase/GestionnaireArchivage.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <ctime>

#include "debug/DebugStream.h"
#include "os/DateHeure.h"
#include "os/Errors.h"
#include "os/Files.h"

namespace {

std::string Minuscules(std::string s) {
    // The cast to unsigned char is needed because tolower is undefined for negative values, which
    // accented bytes can give.
    for (char& c : s)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

} // namespace

// ------------------------------------------------------------ C_InfosFichier

C_InfosFichier::C_InfosFichier(const std::string& p_repertoire, const std::string& p_nom)
    : m_repertoire(p_repertoire), m_nom(p_nom) {
    if (!m_repertoire.empty() && m_repertoire.back() != '/' && m_repertoire.back() != '\\')
        m_repertoire.push_back('/');
    m_nomFichier = m_repertoire + m_nom;
    // Only the last dot counts: "a.tar.gz" has type "gz".
    const std::size_t point = m_nom.rfind('.');
    if (point != std::string::npos)
        m_type = m_nom.substr(point + 1);
}

C_InfosFichier::~C_InfosFichier() = default;

bool C_InfosFichier::ChargerInfos() {
    os::FileStatus st;
    if (!os::Files().Stat(m_nomFichier, st)) {
        SPY_DEBUG << "C_InfosFichier::ChargerInfos : fichier illisible " << m_nomFichier;
        return false;
    }
    // The full nanosecond value is kept for Comparer; the displayed date and time stop at whole
    // seconds.
    m_instant = st.modifiedNs;
    std::tm t{};
    const std::time_t secondes = static_cast<std::time_t>(st.modifiedNs / 1000000000LL);
    localtime_r(&secondes, &t);
    // tm_mon counts from 0 and tm_year from 1900, so 0 and 124 become January 2024.
    m_dateFichier = os::EcrireDate(t.tm_mday, t.tm_mon + 1, t.tm_year + 1900);
    m_heureFichier = os::EcrireHeure(t.tm_hour, t.tm_min, t.tm_sec);
    return true;
}

// A later modification gives 1; equal instants fall back on the name, so the order does not depend
// on the directory listing.
int C_InfosFichier::Comparer(const C_InfosFichier& p_autre) const {
    if (m_instant != p_autre.m_instant)
        return m_instant > p_autre.m_instant ? 1 : -1;
    const int c = m_nom.compare(p_autre.m_nom);
    return c > 0 ? 1 : (c < 0 ? -1 : 0);
}

// ---------------------------------------------------- C_GestionnaireArchivage

C_GestionnaireArchivage::C_GestionnaireArchivage() = default;
C_GestionnaireArchivage::~C_GestionnaireArchivage() = default;

void C_GestionnaireArchivage::ChargerListe() {
    // The new list exists before the directory is read, so an unreadable directory leaves an empty
    // list, not a null one.
    m_filesList = std::make_unique<ListeInfosFichiers>();
    m_nbArchives = 0;
    std::vector<os::DirEntry> entrees;
    if (!os::ListDirectory(m_repertoire, entrees)) {
        SPY_DEBUG << "C_GestionnaireArchivage::ChargerListe - repertoire illisible "
                  << m_repertoire;
        return;
    }
    for (const os::DirEntry& e : entrees) {
        if (e.isDirectory || (m_verifNom && !FileNameIsCorrect(e.name)))
            continue;
        auto info = std::make_unique<C_InfosFichier>(m_repertoire, e.name);
        if (!info->ChargerInfos())
            continue;
        // The type carries no dot, so m_extension must not either; "XML" matches "xml".
        if (Minuscules(info->GetTypeFichier()) != Minuscules(m_extension))
            continue;
        m_filesList->push_back(std::move(info));
        ++m_nbArchives;
    }
}

void C_GestionnaireArchivage::RafraichirListe() {
    m_filesList.reset();
    ChargerListe();
}

bool C_GestionnaireArchivage::SuppressionArchive(int p_index) {
    if (!m_filesList || p_index < 0 || p_index >= static_cast<int>(m_filesList->size())) {
        SPY_DEBUG << "C_GestionnaireArchivage::SuppressionArchive : index hors limite " << p_index;
        return false;
    }
    const std::string nom = (*m_filesList)[static_cast<std::size_t>(p_index)]->GetNomFichier();
    // The list and count change only once the file is gone, so a failure leaves both intact.
    if (!os::DeleteFile(nom)) {
        SPY_DEBUG << "C_GestionnaireArchivage::SuppressionArchive : suppression impossible " << nom
                  << " erreur " << GetLastError();
        return false;
    }
    os::SyncParentDirectory(nom);
    // Later entries move down by one: after deleting index 2, the former 3 is 2.
    m_filesList->erase(m_filesList->begin() + p_index);
    --m_nbArchives;
    return true;
}

void C_GestionnaireArchivage::AfficherListe() const {
    SPY_DEBUG << "C_GestionnaireArchivage::AfficherListe : " << m_nbArchives << " fichier(s) dans "
              << m_repertoire;
    if (!m_filesList)
        return;
    for (const auto& f : *m_filesList)
        SPY_DEBUG << "    " << f->GetNom() << " | " << f->GetDateFichier() << " "
                  << f->GetHeureFichier() << " | " << f->GetTitre();
}

bool C_GestionnaireArchivage::EnregistreArchive(const std::string& p_source,
                                                const std::string& p_nom) {
    if (!FileNameIsCorrect(p_nom)) {
        SPY_DEBUG << "C_GestionnaireArchivage::EnregistreArchive : nom refuse " << p_nom;
        return false;
    }
    // Plain concatenation: m_repertoire must already end with a separator here.
    const std::string cible = m_repertoire + p_nom;
    if (!os::CopyFile(p_source, cible, true)) {
        SPY_DEBUG << "C_GestionnaireArchivage::EnregistreArchive : copie impossible " << p_source
                  << " -> " << cible << " erreur " << GetLastError();
        return false;
    }
    // False can also mean that the copy is in place but the directory sync failed.
    return os::SyncParentDirectory(cible);
}

bool C_GestionnaireArchivage::FileNameIsCorrect(const std::string& p_nom) const {
    // The length test guarantees a full prefix for the comparison below; the dot test also
    // excludes "." and "..".
    if (p_nom.empty() || p_nom[0] == '.' || p_nom.size() < m_prefixe.size())
        return false;
    for (char c : p_nom)
        if (c == '/' || c == '\\' || static_cast<unsigned char>(c) < 32)
            return false;
    return Minuscules(p_nom.substr(0, m_prefixe.size())) == Minuscules(m_prefixe);
}

void C_GestionnaireArchivage::TrierArchivesOrdreChrono() {
    if (!m_filesList)
        return;
    // Ascending order puts the oldest archive at index 0.
    std::stable_sort(m_filesList->begin(), m_filesList->end(),
                     [](const auto& a, const auto& b) { return a->Comparer(*b) < 0; });
}

int C_GestionnaireArchivage::GetMemoireLibre() const {
    // With a maximum of 10, 7 archives leave 3 and 12 leave 0, never a negative number.
    return m_nbArchives >= m_maximum ? 0 : m_maximum - m_nbArchives;
}
