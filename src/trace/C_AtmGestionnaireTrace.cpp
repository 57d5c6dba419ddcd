/*
 * Drives the archive dialogue as a chain of states, where a handler returns the number of the next
 * state to modal::Derouler until one without a row ends it. The states share the file list,
 * m_selection and m_fichierResultat: the list state sets the selection, the projection state
 * writes the page and the show state opens it. Retitling and a confirmed deletion lead back to
 * state 1, which reads the directory again because the files have changed. GenererNom uses the
 * same list to pick a free name for a new save.
 */
#include "trace/C_AtmGestionnaireTrace.h"

#include <cstring>

#include "commun/CPrintXMLViewer.h"
#include "commun/SpyIni.h"
#include "composants/AfficheListeFichiers.h"
#include "composants/ChargeurHTML.h"
#include "composants/TransTypeLang.h"
#include "debug/DebugStream.h"
#include "fichiers/GestionFichier32.h"
#include "ihmbase/Key.h"
#include "ihmbase/Modal.h"
#include "ihmbase/PomperMessages.h"
#include "noeud/WrapperFNCXMLOrvex.h"
#include "notification/Notification.h"
#include "os/DebugOutput.h"
#include "os/Errors.h"
#include "os/Files.h"
#include "os/Majuscules.h"
#include "os/Utf8.h"
#include "partage/FileEnvoi.h"
#include "phrases/DicoMap.h"
#include "phrases/Langue.h"
#include "phrases/SentenceExpander.h"
#include "trace/ExportsTrace.h"

namespace {

std::string LangueCourante() {
    const MiradoLangue* langue = SM_GlobalExternalData::gObj()->GetLangueCourante();
    return langue ? langue->GetCodeLangue() : "";
}

// The waiting notice of the dialogue's long steps.
std::string TexteAttente() {
    return GetDicoMapPhrase(2105, "VELZEN");
}

// Deletes a text export of a trace: only a regular file of the trace's own
// directory, found there by name.
void SupprimerExport(const std::string& p_chemin) {
    const std::string repertoire = os::DirectoryPart(p_chemin);
    const std::string nom = os::NamePart(p_chemin);
    std::vector<os::DirEntry> entrees;
    // A bare file name has no directory part and is looked up in the working directory. A
    // directory that cannot be listed ends the call without deleting anything.
    if (!os::ListDirectory(repertoire.empty() ? "." : repertoire, entrees))
        return;
    for (const os::DirEntry& e : entrees) {
        if (e.isDirectory || e.name != nom)
            continue;
        const std::string court = GestionFichier32::GetNomCourt(repertoire + e.name);
        if (!os::DeleteFile(court))
            SPY_DEBUG << "C_AtmGestionnaireTrace : suppression impossible de " << court
                      << " erreur " << GetLastError();
        // A name occurs once in a directory, so the search ends at the match, whether the deletion
        // worked or not.
        return;
    }
}

} // namespace

C_AtmGestionnaireTrace::C_AtmGestionnaireTrace() {
    Initialiser();
}

C_AtmGestionnaireTrace::C_AtmGestionnaireTrace(TWindow* p_parent, const std::string& p_entete1,
                                               const std::string& p_entete2,
                                               const std::string& p_entete3,
                                               const std::string& p_entete4)
    : m_parent(p_parent), m_entetes{p_entete1, p_entete2, p_entete3, p_entete4} {
    Initialiser();
}

C_AtmGestionnaireTrace::~C_AtmGestionnaireTrace() = default;

void C_AtmGestionnaireTrace::Initialiser() {
    m_repertoire = SpyIni().RepTrace();
    m_maximum = kMaxTraces;
    m_extension = "xml";
    SetMasque("");
    m_oldTrace.clear();
}

// m_parentPris records that the lookup was made, not that it succeeded: when the active window
// gives null, later calls return that null and do not look again.
TWindow* C_AtmGestionnaireTrace::Parent() {
    if (!m_parent && !m_parentPris)
        m_parent = GetWindowPtr(GetActiveWindow());
    m_parentPris = true;
    return m_parent;
}

C_InfosFichierTrace* C_AtmGestionnaireTrace::GetTrace(int p_index) const {
    // The result is also null when the entry is not a C_InfosFichierTrace, so callers must test
    // the pointer even after checking the index.
    if (!m_filesList || p_index < 0 || p_index >= static_cast<int>(m_filesList->size()))
        return nullptr;
    return dynamic_cast<C_InfosFichierTrace*>(
        (*m_filesList)[static_cast<std::size_t>(p_index)].get());
}

// ------------------------------------------------------------ list

void C_AtmGestionnaireTrace::ChargerListe() {
    SPY_DEBUG << " C_AtmGestionnaireTrace::ChargerListe ";
    m_oldTrace.clear();
    m_nbArchives = 0;
    // RafraichirListe drops the list before it calls back here. The second pass therefore finds
    // m_filesList null and reads the directory, so the two methods do not call each other for
    // ever.
    if (m_filesList) {
        RafraichirListe();
        return;
    }
    WrapperFNCXMLOrvex xml;
    xml.InitModule(LangueCourante());
    m_filesList = std::make_unique<ListeInfosFichiers>();
    // The maximum serves here to reserve space and does not stop the loop below: with 50 as the
    // maximum, a 51st trace is still listed.
    m_filesList->reserve(static_cast<std::size_t>(m_maximum));

    std::vector<os::DirEntry> entrees;
    // The list already exists at this point, so an unreadable directory leaves it empty rather
    // than null, with m_nbArchives at 0.
    if (!os::ListDirectory(m_repertoire, entrees)) {
        SPY_DEBUG << "C_GestionnaireArchivage::ChargerListe - Fermeture du répertoire impossible";
        return;
    }
    const C_InfosFichier* candidat = nullptr;
    for (const os::DirEntry& e : entrees) {
        if (e.isDirectory)
            continue;
        // An entry can vanish between the listing and this test; it is skipped and not counted.
        if (!os::PathExists(m_repertoire + e.name)) {
            SPY_DEBUG << "C_AtmGestionnaireTrace::ChargerListe - Fichier introuvable";
            continue;
        }
        // Both the name check and the extension check depend on m_verifNom. When it is off, every
        // regular file found here is loaded as a trace.
        if (m_verifNom && !FileNameIsCorrect(e.name))
            continue;
        auto info = std::make_unique<C_InfosFichierTrace>(m_repertoire, e.name);
        // Only traces are read: an export is never opened.
        if (m_verifNom && os::Majuscules(info->GetTypeFichier()) != os::Majuscules(m_extension))
            continue;
        info->ChargerInfosTrace(xml);
        // candidat points at the object held by info, which does not move when the unique_ptr goes
        // into the vector, so it stays valid for the whole loop. A result above 0 is needed to
        // replace it: of two traces that compare equal, the one read first remains the oldest.
        if (!candidat || candidat->Comparer(*info) > 0) {
            candidat = info.get();
            m_oldTrace = info->GetNomFichier();
        }
        m_filesList->push_back(std::move(info));
        // Counts in step with the list, so the dialogue can check a row against m_nbArchives as
        // well as against the size of m_filesList.
        ++m_nbArchives;
    }
}

void C_AtmGestionnaireTrace::RafraichirListe() {
    m_filesList.reset();
    ChargerListe();
}

// Reads the directory again, then tries numbers until one is not listed. With the prefix "T" and
// T0.xml and T1.xml present, the loop refuses both and gives T2.xml; an empty archive gives
// T01.xml without a search. No file is created, so the name is free as of this reading and is not
// reserved.
std::string C_AtmGestionnaireTrace::GenererNom() {
    std::string nom = m_prefixe + "0" + ".xml";
    ChargerListe();
    if (m_nbArchives < 1) {
        nom = m_prefixe + "01.xml";
    } else {
        int compteur = 0;
        while (ExistFileInListTrace(nom)) {
            ++compteur;
            nom = m_prefixe + std::to_string(compteur) + ".xml";
        }
    }
    const std::string resultat = m_repertoire + nom;
    SPY_DEBUG << "C_AtmGestionnaireTrace::GenererNom() :" << resultat;
    return resultat;
}

bool C_AtmGestionnaireTrace::ExistFileInListTrace(const std::string& p_nom) const {
    if (!m_filesList)
        return false;
    // The listed names carry their directory, so it is put in front of p_nom before comparing.
    // Both sides are upper-cased: "t1.xml" counts as taken when "T1.XML" exists.
    const std::string cherche = os::Majuscules(m_repertoire + p_nom);
    for (const auto& f : *m_filesList)
        if (os::Majuscules(f->GetNomFichier()) == cherche)
            return true;
    return false;
}

// ------------------------------------------------------------ automaton

int C_AtmGestionnaireTrace::Lancer() {
    const std::string barre(41, '=');
    SPY_DEBUG << barre;
    SPY_DEBUG << "= LANCEMENT DE L'AUTOMATE GESTION TRACE =";
    SPY_DEBUG << barre;
    Parent();
    // 8 and 9 leave the dialogue; any other state without a row ends it.
    const int fin = modal::Derouler(
        {
            {1, [this] { return TransitionInit(); }},
            {2, [this] { return TransitionVisualisation(); }},
            {3, [this] { return TransitionRenommageTrace(); }},
            {4, [this] { return TransitionProjectionHtml(); }},
            {5, [this] { return TransitionErreurProjection(); }},
            {6, [this] { return TransitionAffichageTrace(); }},
            {7, [this] { return TransitionSuppressionTrace(); }},
        },
        1);
    if (fin == 8)
        return 2;
    if (fin == 9)
        return 1;
    SPY_DEBUG << "Automate Gestionnaire Trace::Demarrer : Tansition indéfinie ou non gérée";
    return 0;
}

int C_AtmGestionnaireTrace::TransitionInit() {
    OutputDebugStringA("C_AtmGestionnaireTrace::TransitionInit  DEBUT\n");
    for (int i = 1; i <= 11; ++i) {
        char ligne[64];
        std::snprintf(ligne, sizeof ligne, "C_AtmGestionnaireTrace::TransitionInit  %02d\n", i);
        OutputDebugStringA(ligne);
    }
    AvisAttente attente(Parent(), TexteAttente(), m_entetes);
    // A save cut after its commit, or a disk that was full, left a trace
    // without its exports: they are made now.
    const int sansExports = ExportsTrace::CompleterExports(m_repertoire);
    ChargerListe();
    if (m_nbArchives > 0)
        TrierArchivesOrdreChrono();
    PomperMessages();
    attente.Fermer();
    // Told once the waiting notice is closed. The count is that of the traces still without
    // exports after the attempt, and 0 shows nothing.
    if (sansExports > 0) {
        CSentenceExpander texte(2);
        texte.concatCodeAndSymbol(204, ":", "SPYXML");
        texte.concatFreeText(std::to_string(sansExports));
        Avertir(texte.getText());
    }
    return 2;
}

int C_AtmGestionnaireTrace::TransitionVisualisation() {
    SPY_DEBUG << "C_AtmGestionnaireTrace::TransitionVisualisation";
    // An empty archive says so and offers nothing to view.
    const bool vide = !m_filesList || m_filesList->empty();
    CAfficheListeFichiers liste(Parent(), vide ? SetOfKey{Key::F9, Key::F7}
                                               : SetOfKey{Key::F9, Key::F7, Key::ENTER, Key::F4});
    liste.InitWindow(1);
    liste.SetHelpText(vide ? "" : GetDicoMapPhrase(5039, "VELZEN"));
    liste.SetHeaderAllText(m_entetes[0], m_entetes[1], m_entetes[2], m_entetes[3]);
    liste.InitZoneClient();
    liste.SetTexteVide(GetDicoMapPhrase(300, "SPYXML"));
    // Forgets the row chosen in an earlier pass: the list may have been read again since, and the
    // old index could now name another trace.
    m_selection = -1;
    if (!vide) {
        // Numbered from 1, right-aligned so that dates and titles line up.
        const std::size_t largeur = std::to_string(m_filesList->size()).size();
        int i = 0;
        // Rows are added in the order of m_filesList, so a row number is also an index into it.
        // TouchesListe and GetTrace rely on this.
        for (const auto& f : *m_filesList) {
            const auto* trace = dynamic_cast<const C_InfosFichierTrace*>(f.get());
            std::string numero = std::to_string(++i);
            // With 12 traces largeur is 2, so the first number becomes " 1" and the last stays
            // "12". No number is longer than that of the last row, so the subtraction cannot wrap
            // around.
            numero.insert(0, largeur - numero.size(), ' ');
            liste.AddItem(numero, true);
            liste.AddItem(trace ? trace->GetDateInterv() : "", true);
            liste.AddItem(f->GetTitre(), true);
        }
        liste.SetBitmapVK(Key::F4, "VISUF4.bmp");
        liste.SetAvailableVkey(Key::F4);
    }
    liste.Show(SW_SHOW);
    liste.UpdateWindow();
    liste.AfficherTouches();
    liste.SelectLine(0);
    liste.SetFocus();

    // The message stream ended first: the dialogue ends.
    const int suivant = modal::Dialogue(liste, TouchesListe(liste)).Executer(0);
    if (suivant == 0)
        SPY_DEBUG << "C_AtmGestionnaireTrace::TransitionVisualisation : fin du flux de messages";
    liste.CloseWindow();
    return suivant;
}

// Builds the key table of the list. A handler returns the next state, or modal::kAttendre to stay
// in the window. The handlers hold p_liste by reference, so the table must not outlive the list
// window.
std::vector<modal::Touche> C_AtmGestionnaireTrace::TouchesListe(CAfficheListeFichiers& p_liste) {
    // Enter confirms a title being typed before its row reads it: an edited
    // title goes to the retitle, any other row to the projection.
    const auto entree = [this, &p_liste] {
        const int index = p_liste.GetIndex();
        // A negative index or one past the last trace clears the selection and keeps the dialogue
        // waiting, so no later state works on a row that is not there.
        if (index < 0 || index >= m_nbArchives) {
            m_selection = -1;
            return modal::kAttendre;
        }
        if (!m_filesList) {
            SPY_DEBUG << "C_AtmGestionnaireTrace::TransitionVisualisation, m_filesList non alloué";
            return modal::kAttendre;
        }
        if (index >= static_cast<int>(m_filesList->size())) {
            SPY_DEBUG << "C_AtmGestionnaireTrace::TransitionVisualisation, m_FileSelect hors "
                         "limite";
            return modal::kAttendre;
        }
        C_InfosFichier* choisie = (*m_filesList)[static_cast<std::size_t>(index)].get();
        if (!choisie) {
            SPY_DEBUG << "C_AtmGestionnaireTrace::TransitionVisualisation, m_filesList[" << index
                      << "] non alloué";
            return modal::kAttendre;
        }
        // Set before the title is asked for, because GetParamRename receives m_selection as the
        // row to read.
        m_selection = index;
        std::string titre;
        if (p_liste.RenameNecessaire() && p_liste.GetParamRename(titre, m_selection)) {
            // Changes the entry in memory alone. State 3 writes the title to the file and then
            // goes to state 1, which reloads the list, so a title that was refused gives way to
            // the one in the file.
            choisie->SetTitre(titre);
            return 3;
        }
        return 4;
    };
    // Unlike Enter, F4 does not ask whether a title was edited: it projects the trace and leaves
    // the title in the file as it is.
    const auto projeter = [this, &p_liste] {
        const int index = p_liste.GetIndex();
        if (index < 0 || index >= m_nbArchives) {
            m_selection = -1;
            return modal::kAttendre;
        }
        m_selection = index;
        return 4;
    };
    // Enter and F4 stay in the table for an empty archive too, where the window does not offer
    // them; the index checks above would make them wait.
    return {{Key::ENTER, entree}, {Key::F4, projeter}, {Key::F7, 9}, {Key::F9, 8}};
}

// Writes the edited title into the trace, remakes its exports and queues the file. Each path
// returns 1, so the list is read again from disk and shows the title the file really holds,
// whether the change succeeded or not.
int C_AtmGestionnaireTrace::TransitionRenommageTrace() {
    SPY_DEBUG << "Renommer le fichier trace";
    C_InfosFichierTrace* trace = GetTrace(m_selection);
    if (!trace) {
        SPY_DEBUG << "C_AtmGestionnaireTrace::TransitionRenommageTrace : pas de trace choisie";
        return 1;
    }
    const std::string fichier = GestionFichier32::GetNomLong(trace->GetNomFichier());
    const std::string titre = trace->GetTitre();
    if (titre.find_first_not_of(" \t") == std::string::npos) {
        // A trace is never left without a title: it keeps the one it has.
        SPY_DEBUG << "C_AtmGestionnaireTrace::TransitionRenommageTrace : titre vide refuse pour "
                  << fichier;
        Avertir(GetDicoMapPhrase(202, "SPYXML"));
        return 1;
    }
    WrapperFNCXMLOrvex xml;
    if (xml.InitModule(LangueCourante()) == 0) {
        SPY_DEBUG << "InitialisationXML s'est plantée ";
        return 1;
    }
    ModifChampsXML modif;
    std::memset(&modif, 0, sizeof modif);
    std::snprintf(modif.Chemin, sizeof modif.Chemin, "%s", "Trace/chapitre/NomFichierSave");
    std::size_t longueur = titre.size();
    // One byte of Valeur is kept for the terminator, so a title exactly as long as the field is
    // already cut by one byte. In UTF-8, a two-byte character lying across the cut is dropped
    // whole.
    if (longueur >= sizeof modif.Valeur) {
        longueur = sizeof modif.Valeur - 1;
        // Never half a UTF-8 character.
        if (WrapperFNCXML::GetEncodageSource() == WrapperFNCXML::ENCODAGE_UTF8)
            longueur = os::CoupureUtf8(titre, longueur);
        SPY_DEBUG << "C_AtmGestionnaireTrace::TransitionRenommageTrace : titre coupe a " << longueur
                  << " octets";
    }
    // std::string::copy writes no terminator. The zeroed structure supplies it, since longueur is
    // at most one less than the size of Valeur.
    titre.copy(modif.Valeur, longueur);
    modif.Option = 0;
    Retour_XML retour;
    std::memset(&retour, 0, sizeof retour);
    // A result of 0 stops here, before the exports are remade and before the file is queued, so
    // neither follows a title that was not written.
    if (xml.FileModifications(fichier.c_str(), nullptr, 1, &modif, &retour) == 0) {
        SPY_DEBUG << "impossible de changer le titre du fichier " << fichier << " code "
                  << static_cast<std::uint32_t>(retour.codeErreur) << " message "
                  << retour.TexteCorrespondant;
        return 1;
    }
    // The exports carry the title too. One that cannot be made again goes,
    // so that it is never left with the old title: the next opening of the
    // archive makes it.
    if (!ExportsTrace::ExporterTout(fichier)) {
        SPY_DEBUG << "C_AtmGestionnaireTrace::TransitionRenommageTrace : exports non refaits pour "
                  << fichier;
        SupprimerExports(fichier);
        Avertir(GetDicoMapPhrase(205, "SPYXML"));
    }
    // Reached whether or not the exports could be remade, since the trace file itself has changed
    // in both cases.
    partage::MettreEnFile(fichier); // the new title ships too
    return 1;
}

// Waits for the user's acknowledgement. YES is the one key offered, so the key that comes back is
// not looked at.
void C_AtmGestionnaireTrace::Avertir(const std::string& p_texte) {
    Key touche;
    AfficheNotification(Parent(), m_entetes[0], m_entetes[1], m_entetes[2], m_entetes[3], p_texte,
                        SetOfKey{Key::YES}, Key::YES, touche, "", NOTIF_STANDARD, true);
}

int C_AtmGestionnaireTrace::TransitionProjectionHtml() {
    C_InfosFichierTrace* trace = GetTrace(m_selection);
    if (m_selection < 0 || m_selection >= m_nbArchives || !trace) {
        SPY_DEBUG << "C_AtmGestionnaireTrace::TransitionProjectionHtml, probleme index archive "
                     "sélectionnée";
        return 2;
    }
    const std::string xml = trace->GetNomFichier();
    SpyIni ini;
    // Kept in a member because state 6 opens this page after the present state has returned.
    m_fichierResultat = ini.RepTraceCourante() + "result.htm";
    // A failed projection must never show the previous trace.
    os::DeleteFile(m_fichierResultat);
    AvisAttente attente(Parent(), TexteAttente(), m_entetes);
    E_ModeXML mode = MODE_CLIENT;
    if (ini.VisuExpert()) {
        mode = MODE_EXPERT;
        SPY_DEBUG << " EXPORT en Mode EXPERT ";
    } else {
        SPY_DEBUG << " EXPORT en Mode CLIENT ";
    }
    const bool ok = Projection(m_fichierResultat, xml, ini.LangueExportOuSession(), Parent(), mode,
                               PROJECTION_HTML);
    PomperMessages();
    attente.Fermer();
    return ok ? 6 : 5;
}

// Works in three steps, each needing the one before: start the XML module in the wanted language,
// open the trace for translation, then write it to p_sortie in the format p_type. The first
// failure is logged and returns false.
bool C_AtmGestionnaireTrace::Projection(const std::string& p_sortie, const std::string& p_xml,
                                        const std::string& p_isoLangue, TWindow*, E_ModeXML p_mode,
                                        long p_type) {
    SPY_DEBUG << "C_AtmGestionnaireTrace::Projection : DEBUT";
    Retour_XML retour;
    // Zeroed first because detail also prints it after a failed InitModule, which does not receive
    // this structure and so cannot fill it.
    std::memset(&retour, 0, sizeof retour);
    InfosFichierXML infos;
    std::memset(&infos, 0, sizeof infos);
    auto detail = [&retour] {
        SPY_DEBUG << " code : " << static_cast<std::uint32_t>(retour.codeErreur)
                  << " message : " << retour.TexteCorrespondant;
    };
    WrapperFNCXMLOrvex xml;
    // The caller gives an ISO language code, whereas the module is started with the library's own
    // code, hence the conversion.
    if (xml.InitModule(TransTypeLang::GetOrvexCodeFromIsoCode(p_isoLangue)) != 1) {
        SPY_DEBUG << "C_AtmGestionnaireTrace::Projection : InitialisationXML impossible";
        detail();
        return false;
    }
    SPY_DEBUG << " Projection : OuvertureTraductionXML : " << p_xml << " : " << p_isoLangue;
    if (xml.OuvertureTraductionXML(p_xml.c_str(), &infos, &retour) != 1) {
        SPY_DEBUG << "C_AtmGestionnaireTrace::Projection : OuvertureTraductionXML impossible";
        detail();
        return false;
    }
    // Here 0 is the failure, whereas the two steps before accept 1 and nothing else.
    if (xml.ProjectionXML(p_sortie.c_str(), p_type, p_mode, &retour) == 0) {
        SPY_DEBUG << " C_AtmGestionnaireTrace::Projection : xmlObj.ProjectionXML impossible ";
        detail();
        return false;
    }
    return true;
}

int C_AtmGestionnaireTrace::TransitionErreurProjection() {
    Key touche;
    // F7, the general return, is offered with F9 so that it can end the dialogue.
    AfficheNotification(Parent(), m_entetes[0], m_entetes[1], m_entetes[2], m_entetes[3],
                        GetDicoMapPhrase(23394, "VELZEN"), SetOfKey{Key::F9, Key::F7}, Key::NONE,
                        touche, "", NOTIF_STANDARD, true);
    // Any answer other than F7 goes back to the list, where another trace can be chosen.
    return touche.GetId() == Key::F7 ? 9 : 2;
}

int C_AtmGestionnaireTrace::TransitionAffichageTrace() {
    const C_InfosFichierTrace* trace = GetTrace(m_selection);
    ChargeurHTML vue(Parent());
    // Without a trace the page simply gets no print name: what is shown comes from
    // m_fichierResultat, not from the list entry.
    if (trace)
        vue.fixerNomImpression(trace->GetTitre());
    vue.fixerTextesFenetresHautes(m_entetes[0], m_entetes[1], m_entetes[2], m_entetes[3]);
    vue.chargerControle();
    vue.afficherControle();
    vue.SetBitmapVK(Key::F6, "RAZONE.bmp");
    vue.SetAvailableVkey(Key::F6);
    // A page that cannot be opened is logged and the window stays up, so the user leaves it with
    // the usual keys.
    if (!vue.ouvrirFichier(m_fichierResultat))
        SPY_DEBUG << "erreur ChargeurHTML ouvrirFichier : " << m_fichierResultat;
    vue.ResetKey();
    vue.SetFocus();
    // The message stream ended first: the dialogue ends.
    const int suivant = modal::Dialogue(vue, TouchesPage(vue)).Executer(0);
    vue.CloseWindow();
    return suivant;
}

// Builds the key table of the shown page. Its print handler holds p_vue by reference, so the table
// must not outlive the window.
std::vector<modal::Touche> C_AtmGestionnaireTrace::TouchesPage(ChargeurHTML& p_vue) {
    // Deletes nothing itself: state 7 asks for confirmation first.
    const auto supprimer = [] {
        SPY_DEBUG << " C_AtmGestionnaireTrace::AfficherTrace : demande de suppresion ";
        return 7;
    };
    const auto imprimer = [this, &p_vue] {
        // Asked first and told where it went, as every print.
        CPrintXMLViewer impression(Parent(), m_entetes[0], m_entetes[1], m_entetes[2], m_entetes[3],
                                   &p_vue);
        impression.Imprimer();
        return modal::kAttendre;
    };
    return {{Key::F6, supprimer}, {Key::F7, 9}, {Key::F8, imprimer}, {Key::F9, 2}};
}

void C_AtmGestionnaireTrace::SupprimerExports(const std::string& p_xml) {
    const std::string nom = GestionFichier32::GetNomLong(p_xml);
    // An empty export name for one language means that none can be derived from this trace name,
    // so nothing is deleted.
    if (ExportsTrace::NomExport(nom, "GB").empty())
        return;
    for (const char* langue : ExportsTrace::kLangues)
        SupprimerExport(ExportsTrace::NomExport(nom, langue));
    // One sync after the loop covers the removals of all languages, as the exports lie in the
    // trace's own directory.
    os::SyncParentDirectory(p_xml);
}

// Leaves m_filesList as it was, so the index of a deleted trace still finds its entry until the
// list is read again. The dialogue returns to state 1 for that.
bool C_AtmGestionnaireTrace::SupprimerTrace(int p_index) {
    C_InfosFichierTrace* trace = GetTrace(p_index);
    if (!trace) {
        SPY_DEBUG << "C_AtmGestionnaireTrace::SupprimerTrace : pas de trace " << p_index;
        return false;
    }
    const std::string xml = trace->GetNomFichier();
    // The exports go before the trace. If the work is cut in between, the trace is still listed
    // and CompleterExports can make them again; in the other order, exports could remain without a
    // trace.
    SupprimerExports(xml);
    // The trace itself is the listed file of the trace directory.
    const bool ok = os::DeleteFile(GestionFichier32::GetNomCourt(xml));
    if (!ok)
        SPY_DEBUG << "C_AtmGestionnaireTrace::SupprimerTrace : suppression impossible de " << xml
                  << " erreur " << GetLastError();
    os::SyncParentDirectory(xml);
    return ok;
}

int C_AtmGestionnaireTrace::TransitionSuppressionTrace() {
    C_InfosFichierTrace* trace = GetTrace(m_selection);
    if (!trace) {
        SPY_DEBUG << "C_AtmGestionnaireTrace::TransitionSuppressionTrace : pas de trace choisie";
        return 2;
    }
    CSentenceExpander question(2);
    question.concatCodeAndSymbol(23395, ":");
    question.concatFreeText(trace->GetTitre());
    Key touche;
    // F7, the general return, leaves the dialogue without deleting.
    AfficheNotification(Parent(), m_entetes[0], m_entetes[1], m_entetes[2], m_entetes[3],
                        question.getText(), SetOfKey{Key::YES, Key::NO, Key::F7}, Key::NONE, touche,
                        "", NOTIF_STANDARD, true);
    switch (touche.GetId()) {
    case Key::YES:
        SupprimerTrace(m_selection);
        // Goes to state 1 even when the deletion failed, so the list shows what is really on disk.
        return 1;
    case Key::NO:
        // The page's window was closed on leaving state 6, so the trace is projected again in
        // order to show it.
        return 4;
    case Key::F7:
        return 9;
    default:
        SPY_DEBUG << "C_AtmGestionnaireTrace::TransitionSuppressionTrace, touche non gérée";
        return 4;
    }
}
