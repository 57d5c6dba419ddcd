/*
 * Lets the user browse, view, print and delete the reports stored on disk, for either kind of
 * report according to m_mode. Lister runs a small state machine: each handler shows a window or
 * does a task, then returns the next state. RecupererLesCr scans the disk and fills m_listeCR
 * along with the display lines; the two must stay parallel, because the index chosen in the list
 * is used to look up the report. Handlers that delete or print go back to the scan, so the list
 * reflects the disk. Printing first converts each report to a temporary HTML file.
 */
#include "pvn/GestionnaireCRPVN.h"

#include <algorithm>
#include <filesystem>
#include <strings.h>

#include "commun/XMLViewer.h"
#include "composants/RTListe.h"
#include "composants/TFrmHTML.h"
#include "debug/DebugStream.h"
#include "fichiers/GestionFichier32.h"
#include "ihmbase/Modal.h"
#include "ihmbase/PrintEngine.h"
#include "noeud/WrapperFNCXMLOrvex.h"
#include "notification/Notification.h"
#include "os/Errors.h"
#include "os/Files.h"
#include "os/WinMessages.h"
#include "outils/KortalINI.h"
#include "outils/Temporiser.h"
#include "phrases/DicoMap.h"
#include "phrases/Langue.h"
#include "phrases/SentenceExpander.h"
#include "velmore/VelmoreMapper.h"

namespace {

// States of the browsing.
enum : int {
    // The states with value 0, 9 and 10 have no handler in Lister: reaching one ends the browsing,
    // and Lister translates it into its result.
    ETAT_FIN_ERREUR = 0,
    ETAT_RECUPERER = 1,
    ETAT_AUCUN_CR = 2,
    ETAT_LISTE = 3,
    ETAT_NON_AFFICHABLE = 4,
    ETAT_IMPRIMER_TOUS = 5,
    ETAT_SUPPRIMER_UN = 6,
    ETAT_SUPPRIMER_TOUS = 7,
    ETAT_AFFICHER = 8,
    ETAT_QUITTER = 9,
    ETAT_RETOUR = 10,
};

const char kVelzen[] = "VELZEN";
const char kQuatreBlancs[] = "    ";

std::string SansSeparateurFinal(std::string p_rep) {
    // Stops at one character so that "/" survives. SupprimerFichiersPVN depends on this stripping
    // to recognise a link.
    while (p_rep.size() > 1 && (p_rep.back() == '/' || p_rep.back() == '\\'))
        p_rep.pop_back();
    return p_rep;
}

std::string CodeLangue() {
    // Without a current language the code is empty, and that empty text is what the XML module is
    // initialised with.
    const MiradoLangue* l_langue = SM_GlobalExternalData::gObj()->GetLangueCourante();
    return l_langue ? l_langue->GetCodeLangue() : std::string();
}

} // namespace

GestionnaireCRPVN::GestionnaireCRPVN(TWindow* p_parent) : m_parent(p_parent) {}

void GestionnaireCRPVN::FixerTextesFenetresHautes(const std::string& p_texte1,
                                                  const std::string& p_texte2,
                                                  const std::string& p_texte3,
                                                  const std::string& p_texte4) {
    m_texte1 = p_texte1;
    m_texte2 = p_texte2;
    m_texte3 = p_texte3;
    m_texte4 = p_texte4;
}

std::string GestionnaireCRPVN::RepertoirePVN() const {
    return KortalINI::PVN_crpvn();
}

// Gives the root that is scanned, while Repertoire gives the directory of one report under it.
// Both follow m_mode, so they have to be changed together.
std::string GestionnaireCRPVN::RepertoireCR() const {
    return m_mode == MODE_PVN ? RepertoirePVN() : KortalINI::CR_ChrgBatt();
}

std::string GestionnaireCRPVN::Repertoire(const NomFichierPVN& p_nom) const {
    return m_mode == MODE_PVN ? p_nom.GetRepertoire() : p_nom.GetRepertoireTstBatt();
}

std::string GestionnaireCRPVN::Fichier(const NomFichierPVN& p_nom) const {
    // The directory text must end with a separator, since the file name is appended directly.
    return Repertoire(p_nom) +
           (m_mode == MODE_PVN ? p_nom.GetNomFichierPVN() : p_nom.GetNomFichierTstBatterie());
}

bool GestionnaireCRPVN::ImpressionTotaleAutorisee() {
    // Printing everything is offered only when the configured tool type equals the configured type
    // allowed to do so, ignoring case.
    return strcasecmp(KortalINI::typeOutil().c_str(), KortalINI::typeOutilImprimeTout().c_str()) ==
           0;
}

// -------------------------------------------------------------- converters

std::string GestionnaireCRPVN::FormatDateAffichable(const std::string& p_date) {
    // Besides refusing odd input, the length test keeps the substr calls within range. Only the
    // length is checked, not that the characters are digits: "YYYYMMDD" becomes "DD/MM/YYYY".
    if (p_date.size() != 8) {
        SPY_DEBUG << "GestionnaireCRPVN::FormatDateAffichable, taille de la chaine incorrecte";
        return "";
    }
    return p_date.substr(6, 2) + "/" + p_date.substr(4, 2) + "/" + p_date.substr(0, 4);
}

std::string GestionnaireCRPVN::FormatHeureAffichable(const std::string& p_heure) {
    // The same rule with a length of 4: "0907" becomes "09:07", while "907" gives an empty text.
    if (p_heure.size() != 4) {
        SPY_DEBUG << "GestionnaireCRPVN::FormatHeureAffichable, taille de la chaine incorrecte";
        return "";
    }
    return p_heure.substr(0, 2) + ":" + p_heure.substr(2, 2);
}

// ---------------------------------------------------------------- browsing

int GestionnaireCRPVN::Lister() {
    StringVector l_lignes;
    // l_lignes lives through the whole browsing: the scan fills it and the list reads it each time
    // it is shown again, so returning from a report does not scan the disk again.
    const int l_fin = modal::Derouler(
        {
            {ETAT_RECUPERER, [&] { return RecupererLesCr(l_lignes); }},
            {ETAT_AUCUN_CR,
             [&] {
                 // With nothing to select the old position is dropped, so a later list starts on
                 // its first line.
                 m_indexCourant = -1;
                 return NotifierAucunCr();
             }},
            {ETAT_LISTE, [&] { return AfficherListeCr(l_lignes); }},
            {ETAT_NON_AFFICHABLE, [&] { return NotifierCrNonAffichable(); }},
            {ETAT_IMPRIMER_TOUS, [&] { return ImprimerTousCr(); }},
            {ETAT_SUPPRIMER_UN, [&] { return SupprimerUnCr(); }},
            {ETAT_SUPPRIMER_TOUS, [&] { return SupprimerTousCr(); }},
            {ETAT_AFFICHER,
             [&] {
                 // The index comes from the list window and is checked before use, since m_listeCR
                 // may have changed size since it was stored.
                 if (m_indexCourant < 0 || m_indexCourant >= static_cast<int>(m_listeCR.size())) {
                     SPY_DEBUG << "GestionnaireCRPVN::Lister, aucun CR sélectionné";
                     // A lambda with several returns must deduce one type; AfficherCr returns int,
                     // so the enumerator is converted to match.
                     return static_cast<int>(ETAT_LISTE);
                 }
                 return AfficherCr(Fichier(m_listeCR[m_indexCourant]));
             }},
        },
        ETAT_RECUPERER);
    // Any final state other than quit and return, ETAT_FIN_ERREUR included, is reported as an
    // error.
    m_resultat = l_fin == ETAT_QUITTER  ? RESULTAT_QUITTER
                 : l_fin == ETAT_RETOUR ? RESULTAT_RETOUR
                                        : RESULTAT_ERREUR;
    return m_resultat;
}

int GestionnaireCRPVN::RecupererLesCr(StringVector& p_lignes) {
    const std::string l_racine = RepertoireCR();
    const std::vector<std::string> l_reps = GestionFichier32::GetDirList(l_racine + "*.*");
    if (l_reps.empty())
        return ETAT_AUCUN_CR;

    SPY_DEBUG << "Liste des répertoires trouvés : ";
    std::vector<std::string> l_fichiers;
    for (const std::string& l_rep : l_reps) {
        SPY_DEBUG << "    " << l_rep;
        // A report's directory and its file share the base name, so the directory name alone is
        // enough to derive the expected file.
        const NomFichierPVN l_nom(l_rep);
        if (!l_nom.IsFichierPvn()) {
            SPY_DEBUG << "GestionnaireCRPVN::RecupererLesCr, le répertoire " << l_rep
                      << " n'est pas un répertoire valide de PVN";
            continue;
        }
        // The pattern is the exact path of the expected file, so this mainly tests that it exists.
        // A directory without it, such as one left by a save that failed, is skipped and not
        // listed.
        const std::vector<std::string> l_pvn = GestionFichier32::GetFileList(Fichier(l_nom));
        if (l_pvn.empty()) {
            SPY_DEBUG << "GestionnaireCRPVN::RecupererLesCr, aucun fichier PVN dans le répertoire "
                      << l_rep;
            continue;
        }
        if (l_pvn.size() > 1)
            SPY_DEBUG << "GestionnaireCRPVN::RecupererLesCr, plusieurs fichiers PVN dans le "
                         "répertoire "
                      << l_rep;
        l_fichiers.push_back(l_pvn.front());
    }
    // The paths are sorted in ascending order and then read backwards, so the list is in
    // descending order of path: a name ending in "b" comes before the same name ending in "a".
    std::sort(l_fichiers.begin(), l_fichiers.end());

    p_lignes.clear();
    m_listeCR.clear();
    for (auto it = l_fichiers.rbegin(); it != l_fichiers.rend(); ++it) {
        const NomFichierPVN l_nom(*it);
        std::string l_date, l_heure, l_lcdv, l_vin;
        // A name that lacks one of its four parts is left out of both the lines and m_listeCR, so
        // the two stay aligned.
        if (!l_nom.GetInfo(l_date, l_heure, l_lcdv, l_vin) || l_date.empty() || l_heure.empty() ||
            l_lcdv.empty() || l_vin.empty())
            continue;
        p_lignes.push_back(FormatDateAffichable(l_date) + kQuatreBlancs +
                           FormatHeureAffichable(l_heure) + kQuatreBlancs +
                           velmoreSentence(l_lcdv) + kQuatreBlancs + l_vin);
        // Must go with the push on p_lignes just above: entry i here is the report shown on line
        // i, and a mismatch would open or delete another report.
        m_listeCR.push_back(l_nom);
    }
    // Directories may exist without one usable report; that case is treated like an empty tree.
    return m_listeCR.empty() ? ETAT_AUCUN_CR : ETAT_LISTE;
}

int GestionnaireCRPVN::Question(const std::string& p_message, const std::string& p_aide,
                                std::initializer_list<int> p_touches) const {
    // The key is an output argument of the notification. Callers switch on its identifier and keep
    // a default branch for a key they do not handle.
    Key l_touche;
    AfficheNotification(m_parent, m_texte1, m_texte2, m_texte3, m_texte4, p_message,
                        SetOfKey(p_touches), 0, l_touche, p_aide, NOTIF_STANDARD);
    return l_touche.GetId();
}

int GestionnaireCRPVN::NotifierAucunCr() const {
    // The wording depends on the kind of report; the keys mean the same in both modes: F7 goes
    // back and F9 quits.
    const std::string l_message =
        m_mode == MODE_PVN ? GetDicoMapPhrase(35844, kVelzen) : GetDicoMapPhrase(151, "PVNXML");
    switch (Question(l_message, GetDicoMapPhrase(346, kVelzen), {Key::F9, Key::F7, Key::ENTER})) {
    case Key::F7:
        return ETAT_RETOUR;
    case Key::F9:
        return ETAT_QUITTER;
    default:
        SPY_DEBUG << "GestionnaireCRPVN::NotifierAucunCr, touche non gérée";
        return ETAT_FIN_ERREUR;
    }
}

int GestionnaireCRPVN::NotifierCrNonAffichable() const {
    CSentenceExpander l_texte(CSentenceExpander::FORMAT_AFFICHAGE);
    l_texte.concatCode(35849, kVelzen);
    l_texte.concatLineBreak();
    l_texte.concatCode(35850, kVelzen);
    // F9 leads back to the list here, whereas in NotifierAucunCr, where there is no list to show,
    // it quits.
    switch (Question(l_texte.getText(), GetDicoMapPhrase(346, kVelzen),
                     {Key::F9, Key::F7, Key::ENTER})) {
    case Key::F7:
        return ETAT_RETOUR;
    case Key::F9:
        return ETAT_LISTE;
    default:
        SPY_DEBUG << "GestionnaireCRPVN::NotifierCrNonAffichable, touche non gérée";
        return ETAT_FIN_ERREUR;
    }
}

int GestionnaireCRPVN::AfficherListeCr(const StringVector& p_lignes) {
    // The window is local to this call and built afresh each time the state is entered; only
    // m_indexCourant carries the position from one display to the next.
    RTListe l_liste(m_parent);
    if (!l_liste.InitWindow(1)) {
        SPY_DEBUG << "GestionnaireCRPVN::AfficherListeCr, création de la liste impossible";
        return ETAT_FIN_ERREUR;
    }
    l_liste.InitZoneClient();
    // Read once and used for the key, the help text and the key table, so the three cannot
    // disagree about F8.
    const bool l_imprimerTout = ImpressionTotaleAutorisee();
    l_liste.SetAvailableVkey(Key::F9);
    l_liste.SetAvailableVkey(Key::F7);
    if (l_imprimerTout)
        l_liste.SetAvailableVkey(Key::F8);
    l_liste.SetAvailableVkey(Key::ENTER);
    l_liste.SetAvailableVkey(Key::F5);
    l_liste.SetBitmapVK(Key::F5, "razfull.bmp");
    l_liste.SetAvailableVkey(Key::F6);
    l_liste.SetBitmapVK(Key::F6, "razone.bmp");
    l_liste.SetHeaderAllText(m_texte1, m_texte2, m_texte3, m_texte4);
    // The help names F8 only where it is offered.
    l_liste.SetHelpText(l_imprimerTout ? GetDicoMapPhrase(35845, kVelzen)
                                       : GetDicoMapPhrase(150, "PVNXML"));
    // The lines go in before the window shows, so it never shows empty.
    for (const std::string& l_ligne : p_lignes)
        l_liste.AjouterLigne(l_ligne);
    int l_index = m_indexCourant;
    if (l_index < 0)
        l_index = 0;
    if (l_index >= static_cast<int>(p_lignes.size()))
        l_index = static_cast<int>(p_lignes.size()) - 1;
    l_liste.SetIndex(l_index);
    l_liste.SetupWindow();
    l_liste.ResetKey();
    l_liste.Show(SW_SHOW);
    l_liste.SetFocus();

    // Makes a handler that stores the selected line before giving the next state, while the window
    // still exists to be asked. The state is captured by value, because the parameter is gone when
    // the handler runs; the list is captured by reference and outlives the dialogue. Keys that do
    // not act on one report leave m_indexCourant unchanged.
    const auto l_choisir = [&](int p_etat) {
        return [&l_liste, this, p_etat] {
            m_indexCourant = l_liste.GetIndex();
            return p_etat;
        };
    };
    // F8 is in the table only where it is offered.
    std::vector<modal::Touche> l_touches = {{Key::ENTER, l_choisir(ETAT_AFFICHER)},
                                            {Key::F5, ETAT_SUPPRIMER_TOUS},
                                            {Key::F6, l_choisir(ETAT_SUPPRIMER_UN)},
                                            {Key::F7, ETAT_RETOUR},
                                            {Key::F9, ETAT_QUITTER}};
    if (l_imprimerTout)
        l_touches.emplace_back(Key::F8, ETAT_IMPRIMER_TOUS);
    const int l_etat = modal::Dialogue(l_liste, std::move(l_touches)).Executer(ETAT_FIN_ERREUR);
    // The list is hidden and destroyed before the next state runs, so a confirmation or a report
    // never opens over it.
    l_liste.Cacher();
    l_liste.Destroy();
    return l_etat;
}

int GestionnaireCRPVN::ImprimerTousCr() const {
    // Asked as every print is: where the documents go is named.
    switch (Question(GetDicoMapPhrase(35848, kVelzen) + "\n" +
                         impression::LigneDestination(impression::Destination()),
                     GetDicoMapPhrase(2928, kVelzen), {Key::NO, Key::YES})) {
    case Key::YES:
        ImprimerLesCR();
        // The number printed is not used here, since ImprimerLesCR announces the outcome itself.
        // The list is then read again from the disk.
        return ETAT_RECUPERER;
    case Key::NO:
        return ETAT_LISTE;
    default:
        SPY_DEBUG << "GestionnaireCRPVN::ImprimerTousCr, touche non gérée";
        return ETAT_FIN_ERREUR;
    }
}

int GestionnaireCRPVN::SupprimerUnCr() const {
    // The index was stored when F6 was pressed in the list. It is checked before the question is
    // asked, so the user is never asked to confirm a deletion that has no target.
    if (m_indexCourant < 0 || m_indexCourant >= static_cast<int>(m_listeCR.size())) {
        SPY_DEBUG << "GestionnaireCRPVN::SupprimerUnCr, impossible de définir le CR à supprimer";
        return ETAT_FIN_ERREUR;
    }
    switch (Question(GetDicoMapPhrase(35846, kVelzen), GetDicoMapPhrase(2928, kVelzen),
                     {Key::NO, Key::YES})) {
    case Key::YES:
        // A failure is only logged. The new scan shows the real state: a report whose file is
        // still there appears in the list again.
        SupprimerFichiersPVN(m_listeCR[m_indexCourant]);
        return ETAT_RECUPERER;
    case Key::NO:
        return ETAT_LISTE;
    default:
        SPY_DEBUG << "GestionnaireCRPVN::SupprimerUnCr, touche non gérée";
        return ETAT_FIN_ERREUR;
    }
}

int GestionnaireCRPVN::SupprimerTousCr() const {
    switch (Question(GetDicoMapPhrase(35847, kVelzen), GetDicoMapPhrase(2928, kVelzen),
                     {Key::NO, Key::YES})) {
    case Key::YES:
        // Deletes what the last scan listed, so directories that RecupererLesCr skipped are not
        // touched. One failure does not stop the others, and m_listeCR itself is not changed
        // during the loop.
        for (const NomFichierPVN& l_nom : m_listeCR)
            SupprimerFichiersPVN(l_nom);
        return ETAT_RECUPERER;
    case Key::NO:
        return ETAT_LISTE;
    default:
        SPY_DEBUG << "GestionnaireCRPVN::SupprimerTousCr, touche non gérée";
        return ETAT_FIN_ERREUR;
    }
}

bool GestionnaireCRPVN::SupprimerFichiersPVN(const NomFichierPVN& p_nom) const {
    // A valid name holds no separator and no "..", so its directory lies
    // right under the report directory.
    if (!p_nom.IsFichierPvn()) {
        SPY_DEBUG << "GestionnaireCRPVN::SupprimerFichiersPVN, nom de CR invalide, rien n'est "
                     "supprimé : "
                  << p_nom.GetNomFichier();
        return false;
    }
    const std::string l_rep = Repertoire(p_nom);
    // The final separator has to go before the type is read: a path ending in "/" makes the system
    // follow a link and report the type of its target, so the link branch below would not be
    // taken.
    const std::string l_repSansSep = SansSeparateurFinal(l_rep);
    namespace fs = std::filesystem;
    std::error_code l_ec;
    // This form does not throw. A missing path or a failed query gives a type that is neither link
    // nor directory, so the method ends below without deleting anything.
    const fs::file_type l_genre = fs::symlink_status(l_repSansSep, l_ec).type();
    if (l_genre == fs::file_type::symlink) {
        // A report "directory" that is a link: the link goes, never what it
        // points to.
        const bool l_supprime = os::DeleteFile(l_repSansSep);
        if (!l_supprime)
            SPY_DEBUG << "GestionnaireCRPVN::SupprimerFichiersPVN, suppression impossible du "
                         "lien "
                      << l_repSansSep << " erreur " << GetLastError();
        // Synchronises the directory that held the link, so that its removal is durable.
        os::SyncParentDirectory(l_repSansSep);
        return l_supprime;
    }
    if (l_genre != fs::file_type::directory) {
        SPY_DEBUG << "GestionnaireCRPVN::SupprimerFichiersPVN, " << l_rep
                  << " n'est pas un répertoire, rien n'est supprimé";
        return false;
    }
    // A failure is remembered but does not stop the work: the remaining files are still tried, and
    // the method returns true only if no deletion failed.
    bool l_ok = true;
    // Entries are names inside the directory; a symbolic link among them,
    // even to a directory, is removed itself, never what it points to.
    std::vector<os::DirEntry> l_entrees;
    os::ListDirectory(l_rep, l_entrees);
    for (const os::DirEntry& l_entree : l_entrees) {
        // Deletion is not recursive: real subdirectories are left where they are. The link itself
        // is examined, not its target, so a link to a directory does not count as one.
        if (fs::symlink_status(l_rep + l_entree.name, l_ec).type() == fs::file_type::directory)
            continue;
        const std::string l_fichier = GestionFichier32::GetNomCourt(l_rep + l_entree.name);
        if (!os::DeleteFile(l_fichier)) {
            SPY_DEBUG << "GestionnaireCRPVN::SupprimerFichiersPVN, suppression impossible de "
                      << l_fichier << " erreur " << GetLastError();
            l_ok = false;
        }
    }
    // Comes after the files, since the directory has to be emptied before it can be removed.
    if (!os::RemoveDirectory(GestionFichier32::GetNomCourt(l_repSansSep))) {
        SPY_DEBUG << "GestionnaireCRPVN::SupprimerFichiersPVN, suppression impossible du "
                     "répertoire "
                  << l_rep << " erreur " << GetLastError();
        l_ok = false;
    }
    os::SyncParentDirectory(l_repSansSep);
    return l_ok;
}

// -------------------------------------------------------------------- HTML

bool GestionnaireCRPVN::CreerFichierHTML(const std::string& p_source, const E_Mode& p_mode) const {
    const NomFichierPVN l_nom(p_source);
    // Uses p_mode and not m_mode, so a caller can convert a report of the other kind without
    // changing the browsing mode.
    const std::string l_rep =
        p_mode == MODE_PVN ? l_nom.GetRepertoire() : l_nom.GetRepertoireTstBatt();
    return CreerFichierHTML(p_source, l_rep + l_nom.GetNomFichierHTML(), p_mode);
}

bool GestionnaireCRPVN::CreerFichierHTML(const std::string& p_source, const std::string& p_cible,
                                         const E_Mode& p_mode) const {
    const NomFichierPVN l_nom(p_source);
    // The working file is created in a directory derived from this name, so an empty name or one
    // leading out of the report tree is refused before anything is written.
    if (l_nom.GetNomFichier().empty() || NomFichierPVN::SortDuRepertoire(l_nom.GetNomFichier())) {
        SPY_DEBUG << "GestionnaireCRPVN::CreerFichierHTML : nom de CR invalide " << p_source;
        return false;
    }
    WrapperFNCXMLOrvex l_xml;
    // This module and the two calls after it report success with exactly 1; every other value is
    // treated as a failure. The order is fixed: initialise, open the source, then project it.
    if (l_xml.InitModule(CodeLangue()) != 1) {
        SPY_DEBUG << "GestionnaireCRPVN::CreerFichierHTML : InitialisationXML impossible";
        return false;
    }
    InfosFichierXML l_infos{};
    Retour_XML l_retour{};
    if (l_xml.OuvertureTraductionXML(GestionFichier32::GetNomCourt(p_source).c_str(), &l_infos,
                                     &l_retour) != 1) {
        SPY_DEBUG << "GestionnaireCRPVN::CreerFichierHTML : OuvertureTraductionXML impossible";
        return false;
    }
    const std::string l_rep =
        p_mode == MODE_PVN ? l_nom.GetRepertoire() : l_nom.GetRepertoireTstBatt();
    // The intermediate file has a fixed name inside the report's directory, so two conversions of
    // the same report must not run at the same time.
    const std::string l_sortie = GestionFichier32::GetNomCourt(l_rep) + "fichtml.htm";
    // The structure already served for the opening, so it is cleared to keep old values out of the
    // projection.
    l_retour = Retour_XML{};
    if (l_xml.ProjectionXML(l_sortie.c_str(), 11, 1, &l_retour) != 1) {
        SPY_DEBUG << " GestionnaireCRPVN::CreerFichierHTML : xmlObj.ProjectionXML impossible ";
        // A failed projection may leave a partial file, which is removed so that it does not stay
        // among the report's files.
        if (os::FileExists(l_sortie))
            os::DeleteFile(l_sortie);
        return false;
    }
    SPY_DEBUG << "Copie vers fichier HTML definitif : " << p_cible;
    // The result is kept and any error logged before the intermediate file is deleted, because
    // that deletion could change the last error. The file goes whether or not the copy worked.
    const bool l_copie = GestionFichier32::CopierFichier(l_sortie, p_cible);
    if (!l_copie)
        SPY_DEBUG << "GestionnaireCRPVN::CreerFichierHTML : copie impossible vers " << p_cible
                  << " erreur " << GetLastError();
    os::DeleteFile(l_sortie);
    return l_copie;
}

int GestionnaireCRPVN::GetNbCR() {
    // Counting performs the full disk scan and can replace m_listeCR as a side effect. The count
    // covers reports that can be listed, not every directory found.
    StringVector l_lignes;
    RecupererLesCr(l_lignes);
    return static_cast<int>(l_lignes.size());
}

// ------------------------------------------------------- showing, printing

int GestionnaireCRPVN::AfficherCr(const std::string& p_chemin) const {
    XMLViewer l_viewer(m_parent, m_texte1, m_texte2, m_texte3, m_texte4);
    // Report files are UTF-8 already.
    l_viewer.SetConvAnsiUtf8(false);
    // Any code other than a normal display or a general return, a file that cannot be opened for
    // instance, leads to the "not displayable" message.
    switch (l_viewer.activer(GestionFichier32::GetNomCourt(p_chemin))) {
    case XMLViewer::AFFICHAGE_OK:
        return ETAT_LISTE;
    case XMLViewer::RETOUR_GENERAL:
        return ETAT_RETOUR;
    default:
        return ETAT_NON_AFFICHABLE;
    }
}

int GestionnaireCRPVN::AfficherLeCR(const std::string& p_chemin) const {
    // The report is shown first, as the argument that gives the starting state, and the table
    // holds just the message for a failed display. If the report cannot be shown and the user
    // presses F9, the state becomes ETAT_LISTE and the method returns 1; F7 gives 2.
    const int l_fin =
        modal::Derouler({{ETAT_NON_AFFICHABLE, [this] { return NotifierCrNonAffichable(); }}},
                        AfficherCr(p_chemin));
    if (l_fin == ETAT_LISTE)
        return 1;
    if (l_fin == ETAT_RETOUR)
        return 2;
    SPY_DEBUG << "GestionnaireCRPVN::AfficherLeCR, etat non géré dans ce mini automate";
    return 0;
}

int GestionnaireCRPVN::ImprimerLesCR() const {
    CSentenceExpander l_texte(CSentenceExpander::FORMAT_AFFICHAGE);
    l_texte.concatCode(2105, kVelzen);
    // Lives outside the loop, so one notice covers the whole run and is closed once the frame is
    // destroyed.
    AvisAttente l_attente(m_parent, l_texte.getText(), {m_texte1, m_texte2, m_texte3, m_texte4});

    // One frame serves all the reports: it is created and shown once, then hidden, and each HTML
    // file is loaded into it in turn.
    TFrmHTML l_cadre(m_parent);
    l_cadre.SetHeaderAllText(m_texte1, m_texte2, m_texte3, m_texte4);
    l_cadre.InitWindow(1);
    l_cadre.CreerFenetre();
    l_cadre.CreerControle();
    l_cadre.Afficher();
    l_cadre.Cacher();
    // The waiting notice stays on top while the hidden frame prints.
    l_attente.Montrer();

    int l_imprimes = 0;
    std::vector<std::string> l_destinations;
    for (const NomFichierPVN& l_nom : m_listeCR) {
        const std::string l_source = Fichier(l_nom);
        // Written in the report's own directory and reused under the same name for each report, so
        // it must be gone before the next scan or deletion relies on the content of that
        // directory.
        const std::string l_tmp = Repertoire(l_nom) + "fictmp.htm";
        // The file is opened only if the conversion succeeded. A failure of either step is logged
        // and the loop goes on with the next report.
        if (CreerFichierHTML(l_source, l_tmp, m_mode) &&
            l_cadre.OuvrirFichier(GestionFichier32::GetNomCourt(l_tmp))) {
            l_cadre.SetFocus();
            if (l_cadre.ImprimerControle()) {
                ++l_imprimes;
                // Read straight after the successful print, before another print can replace the
                // last result. The list has one entry per printed report, so the same destination
                // may appear several times.
                l_destinations.push_back(impression::DernierResultat().destination);
            } else {
                SPY_DEBUG << "GestionnaireCRPVN::ImprimerLesCR, impression impossible de "
                          << l_source;
            }
            // The pause comes before the temporary file is deleted, so the page stays on disk
            // during it. It also applies when the print failed, but not when the report could not
            // be opened.
            Temporiser(5000);
        } else {
            SPY_DEBUG << "GestionnaireCRPVN::ImprimerLesCR, CR non imprimable : " << l_source;
        }
        // Runs on both paths, so a page that was converted but could not be opened is removed as
        // well.
        if (os::FileExists(l_tmp))
            os::DeleteFile(l_tmp);
    }
    l_cadre.Cacher();
    l_cadre.Destroy();
    l_attente.Fermer();
    SPY_DEBUG << "GestionnaireCRPVN::ImprimerLesCR, " << l_imprimes << " CR imprimés sur "
              << m_listeCR.size();
    // The last argument is the number of failures, conversion and printing together: 5 reports
    // with 3 printed gives 2.
    impression::Annoncer(m_parent, {m_texte1, m_texte2, m_texte3, m_texte4}, l_destinations,
                         static_cast<int>(m_listeCR.size()) - l_imprimes);
    return l_imprimes;
}
