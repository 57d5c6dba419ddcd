/*
 * Records the current trace: items come in through AjouterItem, gather in the active chapter and
 * are written to a single file. An item that names a vehicle opens a trace; when the vehicle
 * differs from the active one, the user is first asked about saving the old trace, then the file
 * is started anew. Items of closed chapters whose pointers were handed out stay alive until the
 * next trace begins. After an abrupt stop, TesterCrash repairs the file left behind and offers to
 * save it.
 */
#include "trace/C_GestTraceCour.h"

#include <algorithm>
#include <cstring>

#include "commun/SpyIni.h"
#include "debug/DebugStream.h"
#include "ihmbase/Key.h"
#include "noeud/WrapperFNCXMLOrvex.h"
#include "notification/Notification.h"
#include "os/DebugOutput.h"
#include "os/Files.h"
#include "os/HostWindow.h"
#include "os/WinMessages.h"
#include "outils/KortalINI.h"
#include "partage/FileEnvoi.h"
#include "phrases/DicoMap.h"
#include "phrases/Langue.h"
#include "trace/CTraceItemCodeVin.h"
#include "trace/CTraceItemVehicule.h"
#include "trace/C_GestTraceCourEtat.h"
#include "trace/ExportsTrace.h"
#include "trace/InfoClientVehiculeTrace.h"

C_GestTraceCour* C_GestTraceCour::TraceGestion = nullptr;

namespace {

std::string CheminTraceCourante() {
    return SpyIni().RepTraceCourante() + C_GestTraceCour::kNomFichierTrace;
}

std::string LangueCourante() {
    const MiradoLangue* langue = SM_GlobalExternalData::gObj()->GetLangueCourante();
    if (!langue) {
        OutputDebugStringA("langue_courante == NULL\n");
        return "";
    }
    OutputDebugStringA("langue_courante != NULL\n");
    return langue->GetCodeLangue();
}

} // namespace

// ---------------------------------------------------------------- lifecycle

bool C_GestTraceCour::InitGestionnaireCourante() {
    SPY_DEBUG << "C_GestTraceCour::InitGestionnaireCourante";
    if (!TraceGestion)
        TraceGestion = new C_GestTraceCour();
    return true;
}

C_GestTraceCour* C_GestTraceCour::GetGestionTrace() {
    if (!TraceGestion)
        TraceGestion = new C_GestTraceCour();
    return TraceGestion;
}

void C_GestTraceCour::CloseGestionnaireCourante() {
    SPY_DEBUG << "C_GestTraceCour::CloseGestionnaireCourante";
    // Must come before the delete: switching off goes through GetGestionTrace, which would build a
    // new recorder if TraceGestion were already null.
    SetActiveStatus(false);
    delete TraceGestion;
    TraceGestion = nullptr;
    CTraceItem::SetActiveStatus(false);
}

// Recording is active for the items and the recorder alike: one flag, the
// items'.
bool C_GestTraceCour::GetActiveStatus() {
    return CTraceItem::GetActiveStatus();
}

void C_GestTraceCour::SetActiveStatus(bool p_actif) {
    CTraceItem::SetActiveStatus(p_actif);
    if (p_actif)
        return;
    // Switching off does more than clear the flag: it empties the active chapter, closes the file
    // and calls ArreterApplic, the counterpart of LancerApplic in DemarrerTrace. Switching on has
    // none of these effects.
    GetGestionTrace()->OublierChapitre();
    GetGestionTrace()->d->m_FichierTrace.Fermer();
    SpyIni().ArreterApplic();
}

C_GestTraceCour::C_GestTraceCour() : d(std::make_unique<Etat>(CheminTraceCourante())) {
    SPY_DEBUG << "C_GestTraceCour::C_GestTraceCour path : " << d->m_FichierTrace.GetNomFichier();
    // The items' flag is set directly. The recorder's own SetActiveStatus(false) calls
    // GetGestionTrace, and as TraceGestion is still null during construction, that would construct
    // recorders without end.
    CTraceItem::SetActiveStatus(false);
    d->m_VehiculActif.assign(1, ' '); // no vehicle yet
    d->m_xmlObj = std::make_unique<WrapperFNCXMLOrvex>();
    d->m_xmlObj->InitModule(LangueCourante());
    InitNewVehicul();
}

C_GestTraceCour::~C_GestTraceCour() {
    OublierChapitre();
    LibererItems();
    // Uses the items' flag directly here too, since C_GestTraceCour::SetActiveStatus would call
    // back into the recorder being destroyed.
    CTraceItem::SetActiveStatus(false);
    d->m_xmlObj.reset();
}

CTraceChapitre* C_GestTraceCour::GetChapitreActif() {
    return &d->m_ChapitreActif;
}

const C_GestTraceCour::ResultatSauvegarde& C_GestTraceCour::GetResultatSauvegarde() const {
    return d->m_Resultat;
}

const std::string& C_GestTraceCour::GetVehiculActif() const {
    return d->m_VehiculActif;
}

const std::string& C_GestTraceCour::GetVehiculActifThesau() const {
    return d->m_VehiculActifThesau;
}

const std::string& C_GestTraceCour::GetVin() const {
    // The recorder holds no VIN of its own: it is shared state of CTraceItemCodeVin, which
    // InitNewVehicul empties and LireVehiculeActif fills.
    return CTraceItemCodeVin::GetVinVehicule();
}

unsigned long C_GestTraceCour::GetNumOpr() const {
    return d->m_NumOpr;
}

const C_XmlTraceFile& C_GestTraceCour::GetFichierTrace() const {
    return d->m_FichierTrace;
}

// ---------------------------------------------------------------- recording

bool C_GestTraceCour::AjouterItem(CTraceItem* p_item) {
    if (!p_item) {
        SPY_DEBUG << "C_GestTraceCour::AjouterItem : ALERTE pointeur null";
        return false;
    }
    // The call owns the item from here on, so every early return deletes it. Ownership moves on in
    // two places: to DemarrerTrace, or to the chapter once AddItem has accepted the item.
    std::unique_ptr<CTraceItem> item(p_item);

    if (const CTraceItemVehicule* veh = item->GetVehiculeTrace()) {
        const std::string vehicule = veh->GetVehicule();
        SPY_DEBUG << "C_GestTraceCour::AjouterItem, l_tps->GetVehicule()"
                  << " - veh = " << vehicule;
        // A vehicle item starts a trace when none is open or when its code differs from the active
        // one. Without an open trace there is nothing to save, so TerminerTrace is skipped.
        if (!GetActiveStatus() || vehicule != d->m_VehiculActif) {
            // Cleared before TerminerTrace, so that the result of an earlier save is not taken for
            // that of the trace now ending.
            d->m_Resultat = ResultatSauvegarde();
            if (GetActiveStatus())
                TerminerTrace();
            // The values are copied out while item still holds the object behind veh; after the
            // release, DemarrerTrace decides how long it lives.
            const unsigned long opr = veh->GetOpr();
            const std::string thesau = veh->GetVehiculeThesau();
            DemarrerTrace(item.release(), vehicule, thesau, opr);
            return false;
        }
        // The same vehicle again is recorded like any other item.
    }

    if (!GetActiveStatus()) {
        SPY_DEBUG << "C_GestTraceCour::AjouterItem : pas de trace ouverte, item ignore";
        return false;
    }

    item->Enregistre();
    if (d->m_ChapitreActif.GetIdChapitre() != item->GetIdChapitre())
        ChangerChapitre(item->GetIdChapitre());

    // An item that does not ask for immediate writing stays in the chapter, and the method returns
    // true without touching the disk.
    const bool ecrire = item->EcritureImmediate();
    // Taken before AddItem, so it is the index the new item will get: with items 0 to 2 in the
    // chapter it is 3, and the write starts there.
    const unsigned position = d->m_ChapitreActif.GetNbrItem();
    item->SuivreModifications(item.get());
    if (!d->m_ChapitreActif.AddItem(item.get()))
        return false;
    item.release();
    // Recorded means on disk: a failed write is reported, and the item is
    // written again with the next one.
    return !ecrire || EcrireChapitre(position);
}

bool C_GestTraceCour::ModifierItem(CTraceItem* p_item) {
    if (!p_item) {
        SPY_DEBUG << "C_GestTraceCour::ModifierItem : ALERTE pointeur null";
        return false;
    }
    // Only an item of the active chapter can replace another. One from a different chapter is
    // deleted here, because the call owns p_item in every case.
    if (p_item->GetIdChapitre() != d->m_ChapitreActif.GetIdChapitre()) {
        SPY_DEBUG << " C_GestTraceCour::ModifierItem() : item ID != ChapitreActif Id ";
        delete p_item;
        return false;
    }
    // The record replaced is the first with the same reference; everything
    // before it is on disk already.
    const unsigned position = d->m_ChapitreActif.PositionItem(p_item->GetRefCreation());
    p_item->SuivreModifications(p_item);
    d->m_ChapitreActif.ModifierItem(p_item);
    EcrireChapitre(position);
    return false;
}

CTraceItem* C_GestTraceCour::GetItem(long p_ref) const {
    // A negative reference gives null. The search covers the active chapter alone, so an item of a
    // closed chapter is not found.
    if (p_ref < 0)
        return nullptr;
    return d->m_ChapitreActif.GetItem(p_ref);
}

void C_GestTraceCour::ResetChapitre() {
    d->m_ChapitreActif.ResetIdChapitre();
}

// Clears what belongs to one vehicle, including the VIN shared through CTraceItemCodeVin, so that
// the next trace does not inherit it.
void C_GestTraceCour::InitNewVehicul() {
    CTraceItemCodeVin::SetVinIsDone(false);
    CTraceItemCodeVin::SetVinVehicule("");
    d->m_NumOpr = 0;
}

void C_GestTraceCour::DemarrerTrace(CTraceItem* p_item, const std::string& p_vehicule,
                                    const std::string& p_thesau, unsigned long p_opr) {
    std::unique_ptr<CTraceItem> item(p_item);
    // Comes before m_NumOpr is assigned below, since it sets that field back to 0.
    InitNewVehicul();
    // The order matters: OublierChapitre moves handed-out items to m_ItemsOublies and LibererItems
    // then deletes them. From here on, item pointers obtained during the previous trace are no
    // longer valid.
    OublierChapitre();
    LibererItems();
    CTraceItem::SetActiveStatus(true);
    d->m_ChapitreActif.Init(item->GetIdChapitre());
    item->SuivreModifications(item.get());
    d->m_ChapitreActif.AddItem(item.release());
    d->m_VehiculActif = p_vehicule;
    d->m_VehiculActifThesau = p_thesau;
    d->m_NumOpr = p_opr;
    // A failure of either is logged; the chapter's write tries the header
    // again and reports what reached the disk.
    if (PreparerRepertoire())
        d->m_FichierTrace.InitFile();
    // Index 0 because the vehicle item just added is the first of the new chapter.
    EcrireChapitre(0);
    SpyIni().LancerApplic();
}

void C_GestTraceCour::ChangerChapitre(CTraceItem::E_ID_CHAPITRE p_id) {
    // A chapter whose last write failed gets one more try before it closes.
    if (!d->m_FichierTrace.IsChapitreAJour())
        EcrireChapitre(0);
    // Still not on disk: the file keeps its text for the next write.
    d->m_FichierTrace.CloturerChapitre(d->m_ChapitreActif);
    // Follows CloturerChapitre, which still needs the chapter that this call empties.
    OublierChapitre();
    d->m_ChapitreActif.Init(p_id);
}

// Empties the active chapter but keeps the items it returns, so a pointer obtained through GetItem
// survives a change of chapter. They are freed by LibererItems.
void C_GestTraceCour::OublierChapitre() {
    // Only the items whose pointer went out must stay valid.
    for (CTraceItem* item : d->m_ChapitreActif.LibererItems())
        d->m_ItemsOublies.emplace_back(item);
}

void C_GestTraceCour::LibererItems() {
    d->m_ItemsOublies.clear();
    // clear() may keep the memory of the vector; after a long trace this asks for it to be given
    // back.
    d->m_ItemsOublies.shrink_to_fit();
}

// Writes the active chapter from p_premier on, or from an earlier item that was changed since the
// last write. With items 0 to 4, p_premier at 4 and item 2 changed in place, the search moves
// p_premier to 2 and items 2 to 4 are written.
bool C_GestTraceCour::EcrireChapitre(unsigned p_premier) {
    const unsigned nb = d->m_ChapitreActif.GetNbrItem();
    // An item changed in place through GetItem is written again from it on;
    // without a change since the last write no item is marked.
    const bool marques = CTraceObjet::GetNbModifications() != d->m_ModificationsVues;
    if (marques) {
        // Items from p_premier on are not examined, as they are written anyway. The bound by nb
        // keeps the index inside the chapter whatever the caller passed.
        for (unsigned i = 0; i < std::min(p_premier, nb); ++i) {
            const CTraceItem* item = d->m_ChapitreActif.ConsulterItem(i);
            if (item && item->IsModifie()) {
                p_premier = i;
                break;
            }
        }
    }
    if (d->m_FichierTrace.EcrireChapitre(d->m_ChapitreActif, p_premier, !marques)) {
        // The marks and the modification count are settled after a successful write only. After a
        // failure both stay, so the next call finds the changed items again.
        if (marques)
            d->m_ChapitreActif.EffacerModifications(std::min(p_premier, nb));
        d->m_ModificationsVues = CTraceObjet::GetNbModifications();
    }
    // Answers for the state of the file as a whole, not just for the write that was tried above.
    return d->m_FichierTrace.IsAJour();
}

bool C_GestTraceCour::IsTraceAJour() const {
    // With no recording active nothing is waiting to be written, so the answer is true.
    return !GetActiveStatus() || d->m_FichierTrace.IsAJour();
}

bool C_GestTraceCour::PreparerRepertoire() {
    const std::string& nom = d->m_FichierTrace.GetNomFichier();
    const std::size_t sep = os::LastSeparator(nom);
    // A name without a directory, or directly under the root as in "/trace.xml", leaves nothing to
    // create.
    if (sep == std::string::npos || sep == 0)
        return true;
    const std::string repertoire = nom.substr(0, sep);
    if (os::DirectoryExists(repertoire))
        return true;
    if (!os::CreateDirectory(repertoire)) {
        SPY_DEBUG << "C_GestTraceCour::PreparerRepertoire : impossible de creer le repertoire de "
                     "la trace courante : "
                  << repertoire;
        return false;
    }
    SPY_DEBUG << "C_GestTraceCour::PreparerRepertoire : creation du repertoire de la trace "
                 "courante : "
              << repertoire;
    return true;
}

// ---------------------------------------------------------------- crash

C_ReparationTrace::E_ETAT C_GestTraceCour::ReparerTraceCourante() {
    return C_ReparationTrace::ReparerFichier(d->m_FichierTrace.GetNomFichier());
}

void C_GestTraceCour::LireVehiculeActif(const std::string& p_chemin) {
    // What the recorder held when the trace was recorded: the first
    // vehicle, its phrase, the last VIN read.
    auto lire = [&](const char* p_xpath, std::string& p_valeur) {
        char tampon[1024];
        std::memset(tampon, 0, sizeof tampon);
        // The size passed leaves the last byte of the zeroed buffer untouched as terminator.
        // p_valeur is assigned when the query returns 1 and otherwise keeps what it held.
        if (d->m_xmlObj->XPath_GetString(p_chemin.c_str(), p_xpath, tampon,
                                         static_cast<int>(sizeof tampon - 1)) == 1)
            p_valeur = tampon;
    };
    lire("(//vehicule)[1]/@lcdv", d->m_VehiculActif);
    // The phrase and the VIN are read into empty strings first, so a trace without them clears the
    // recorder's values.
    std::string thesau;
    lire("(//vehicule)[1]/phrase/*[1]/text()", thesau);
    d->m_VehiculActifThesau = thesau;
    std::string vin;
    lire("(//vin/@num)[last()]", vin);
    CTraceItemCodeVin::SetVinVehicule(vin);
}

void C_GestTraceCour::TerminerTrace() {
    // Another vehicle: the previous trace is saved when the user wants it.
    TWindow* parent = GetWindowPtr(GetActiveWindow());
    const E_REPONSE reponse = DemanderSauvegarde(parent);
    if (reponse == NON)
        return; // the user drops it
    // SANS_AVIS matches neither this test nor the one above and goes straight to
    // GarderTraceRecuperee: a question that got no answer must not lose the trace.
    if (reponse == OUI) {
        const E_SAUVEGARDE r = Sauvegarder(d->m_FichierTrace, nullptr, parent, false);
        // F7 and F9 drop it too; what nobody decided is kept.
        if (r != ECHEC && r != SANS_REPONSE && r != REFUSEE)
            return;
    }
    // The new vehicle's trace replaces the file: this one is kept first.
    GarderTraceRecuperee();
}

void C_GestTraceCour::TesterCrash() {
    SupprimerTemporaires();
    std::string libelle = "Trace ";
    libelle += GetDicoMapPhrase(1870, "THESAU");
    std::string gardee;
    if (SpyIni().LectureCrash()) {
        const std::string& nom = d->m_FichierTrace.GetNomFichier();
        SPY_DEBUG << "C_GestTraceCour::TesterCrash : trace laissee par un arret brutal : " << nom;
        // The repair comes first because the vehicle is then read from the same file and the save
        // starts from it too.
        if (ReparerTraceCourante() == C_ReparationTrace::E_IRREPARABLE) {
            SPY_DEBUG << "C_GestTraceCour::TesterCrash : pas de trace lisible a sauvegarder : "
                      << nom;
        } else {
            LireVehiculeActif(nom);
            // Without any answer, or when it could not be written, the trace
            // must not wait for the next vehicle to overwrite it.
            const E_SAUVEGARDE r = Sauvegarder(d->m_FichierTrace, libelle.c_str(), nullptr, true);
            if (r == SANS_REPONSE || r == ECHEC || r == REFUSEE)
                gardee = GarderTraceRecuperee();
        }
    }
    // Runs with or without a crash. gardee stays empty unless a trace was kept just above.
    ProposerTracesRecuperees(gardee, libelle);
    // A save cut after its commit, or a full disk, left a trace without
    // its exports.
    const int manquants = ExportsTrace::CompleterExports(SpyIni().RepTrace());
    if (manquants > 0)
        SPY_DEBUG << "C_GestTraceCour::TesterCrash : " << manquants
                  << " trace(s) sans leurs exports";
    // A save killed between its commit and its queue entry is queued now.
    partage::Reconcilier();
}

void C_GestTraceCour::SupprimerTemporaires() {
    // Every directory the library publishes into; a report lies one level
    // below its directory.
    SpyIni spy;
    std::vector<std::string> reps{spy.GetPathOrvex2(), spy.RepTrace(), spy.RepTraceCourante(),
                                  GestINIBase::repertoireDeBase()};
    reps.push_back(KortalINI::path_PreservedFiles());
    reps.push_back(KortalINI::path_Impression());
    for (const std::string& racine : {KortalINI::PVN_crpvn(), KortalINI::CR_ChrgBatt()}) {
        // The root itself is added before it is listed, so it is handled even when its listing
        // fails. A root "R/" with a subdirectory "A" adds "R/" and "R/A/"; deeper levels are not
        // visited.
        reps.push_back(racine);
        std::vector<os::DirEntry> entrees;
        if (os::ListDirectory(racine, entrees))
            for (const os::DirEntry& e : entrees)
                if (e.isDirectory)
                    reps.push_back(racine + e.name + "/");
    }
    for (const std::string& rep : reps)
        if (const int n = os::DeleteDeadTemporaries(rep); n > 0)
            SPY_DEBUG << "C_GestTraceCour::TesterCrash : " << n
                      << " temporaire(s) abandonne(s) supprime(s) dans " << rep;
}

// ---------------------------------------------------------------- saving

bool C_GestTraceCour::SaveTraceCourRapide(const std::string& p_fichier, const std::string& p_nom) {
    SPY_DEBUG << "C_GestTraceCour::SaveTraceCourRapide  DEBUT";
    // The checks return from this lambda rather than from the method, so the closing log line is
    // written on every outcome.
    const bool resultat = [&] {
        if (!GetActiveStatus()) {
            SPY_DEBUG << "C_GestTraceCour::SaveTraceCourRapide : pas de trace ouverte";
            return false;
        }
        // Recreating the current trace's own file would lose it.
        os::FileIdentity copie, courante;
        // Compares file identities rather than names, so two different paths to the same file are
        // recognised. A target that does not exist yet cannot be identified and passes the test.
        if (os::IdentifyFile(p_fichier, copie) &&
            os::IdentifyFile(d->m_FichierTrace.GetNomFichier(), courante) && copie == courante) {
            SPY_DEBUG
                << "C_GestTraceCour::SaveTraceCourRapide : la copie ne peut remplacer la trace "
                   "courante : "
                << p_fichier;
            return false;
        }
        InfoClientVehiculeTrace client;
        // The copy records p_nom as its saved name, or the target path when p_nom is empty. It is
        // set before ConstruireChapitre builds the client chapter.
        client.SetNomFichierSave(p_nom.empty() ? p_fichier : p_nom);
        client.ConstruireChapitre();
        // Made like a saved trace: one read, the bytes published whole.
        std::string source, octets;
        // Works from the file on disk, not from the chapter in memory, so an item not yet written
        // does not appear in the copy.
        if (!os::ReadWholeFile(d->m_FichierTrace.GetNomFichier(), source) ||
            !C_XmlTraceFile::ContenuSauvegarde(static_cast<const CTraceObjet&>(client), source,
                                               octets)) {
            SPY_DEBUG << "C_GestTraceCour::SaveTraceCourRapide : trace courante illisible ou "
                         "incomplete : "
                      << d->m_FichierTrace.GetNomFichier();
            return false;
        }
        const os::PublishResult publie = os::Publish(p_fichier, octets);
        if (!publie) {
            SPY_DEBUG << "C_GestTraceCour::SaveTraceCourRapide : creation impossible de "
                      << p_fichier << " (" << os::PublishStepName(publie.failed) << ", erreur "
                      << publie.error << ")";
            return false;
        }
        return true;
    }();
    SPY_DEBUG << "C_GestTraceCour::SaveTraceCourRapide  FIN";
    return resultat;
}

// ---------------------------------------------------------------- host windows

C_GestTraceCour::E_REPONSE C_GestTraceCour::DemanderSauvegarde(TWindow* p_parent) {
    Key touche;
    AfficheNotification(p_parent, "", "", "", "", GetDicoMapPhrase(23391, "VELZEN"),
                        SetOfKey{Key::YES, Key::NO}, Key::YES, touche, "", NOTIF_STANDARD, true);
    SPY_DEBUG << "C_GestTraceCour::AjouterItem : changement de vehicule, touche " << touche.GetId();
    // NO counts as a refusal, and so does any other key while messages still flow. SANS_AVIS is
    // left for a stream that ended without YES or NO, and the difference matters: TerminerTrace
    // drops the trace on NON and keeps it on SANS_AVIS.
    if (touche.GetId() == Key::YES)
        return OUI;
    // The end of the message stream is nobody's answer.
    return touche.GetId() == Key::NO || !os::FinDuFluxDeMessages() ? NON : SANS_AVIS;
}

void C_GestTraceCour::GetHeaders(std::string& p_l1, std::string& p_l2, std::string& p_l3,
                                 std::string& p_l4) {
    char lignes[4][WM_LIGNE_ENTETE_TAILLE];
    std::memset(lignes, 0, sizeof lignes);
    // Without a main window the zeroed buffers give four empty lines.
    if (HWND principale = IHMBASE_GlobalExternalData::gObj()->GetMainWindow()) {
        for (int i = 0; i < 4; ++i) {
            // SendMessageA returns once the host has handled the message, so lending it a local
            // buffer is enough. The message carries no size: the host must keep to
            // WM_LIGNE_ENTETE_TAILLE bytes.
            SendMessageA(principale, WM_LIGNE_ENTETE, static_cast<WPARAM>(i),
                         reinterpret_cast<LPARAM>(lignes[i]));
            lignes[i][WM_LIGNE_ENTETE_TAILLE - 1] = '\0'; // whatever the host wrote
        }
    }
    p_l1 = lignes[0], p_l2 = lignes[1], p_l3 = lignes[2], p_l4 = lignes[3];
}
