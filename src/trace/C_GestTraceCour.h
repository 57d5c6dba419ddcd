#pragma once

#include <functional>
#include <memory>
#include <string>

#include "SpyOrvexExport.h"
#include "commun/C_ReparationTrace.h"
#include "commun/C_XmlTraceFile.h"
#include "trace/CTraceChapitre.h"
#include "trace/CTraceItem.h"

class InfoClientVehiculeTrace;
class TWindow;

// The recorder of the diagnosis in progress, a single process-wide instance.
// Items reach it as heap copies (CTraceItem::AddTraceItem, ModTraceItem) and
// become its own. A vehicle item opens a trace; an item of another chapter
// closes the open chapter; the current trace file "TrcCour.xml" is brought up
// to date after every item, and only the bytes that changed are written.
class SPYORVEX_API C_GestTraceCour {
public:
    // The file name of the current trace, in the current-trace directory.
    static constexpr const char* kNomFichierTrace = "TrcCour.xml";

    static bool InitGestionnaireCourante();
    // The instance, created on first use.
    static C_GestTraceCour* GetGestionTrace();
    static void CloseGestionnaireCourante();
    static bool GetActiveStatus();
    // False stops recording: the open chapter is forgotten and the crash
    // flag cleared; the trace file stays as it is.
    static void SetActiveStatus(bool p_actif);

    // Both take the item over, whatever they return. AjouterItem is true
    // once the item is in the trace file (or kept for a later write, as a
    // measure item that may not write itself); false when no trace is open
    // or the file could not be written: the item then stays in memory and
    // goes to the file with the next write that succeeds.
    bool AjouterItem(CTraceItem* p_item);
    // Replaces the record of the open chapter with the same creation
    // reference; always false.
    bool ModifierItem(CTraceItem* p_item);

    // The open chapter's item with this creation reference; null when absent
    // or negative. It stays valid until the next trace starts.
    // Changes made through that pointer reach the file with the next write.
    CTraceItem* GetItem(long p_ref) const;
    // True when every item recorded in the open trace is in the trace file
    // (nothing waits for a disk that refused a write).
    bool IsTraceAJour() const;
    CTraceChapitre* GetChapitreActif();
    // The next item opens a new chapter element.
    void ResetChapitre();
    void InitNewVehicul();

    // Saves the trace a crashed run left behind (mended first).
    void TesterCrash();
    // Mends "TrcCour.xml" when a crash left it half written.
    C_ReparationTrace::E_ETAT ReparerTraceCourante();

    // Writes into p_fichier a copy of the current trace headed by the client
    // information chapter, titled p_nom (p_fichier when p_nom is empty),
    // published whole (the previous p_fichier stays until the copy is
    // complete). False when no trace is open or the copy cannot be written;
    // the current trace and its file stay as they are.
    bool SaveTraceCourRapide(const std::string& p_fichier, const std::string& p_nom);
    // The full save into the archive: 1 saved or nothing done, 2 or 3 when the
    // user left the entry window with F9 or F7, 0 when the save failed (the
    // trace stays open and the archive as it was). Its steps: ask (the
    // replacement question, the entry window), build the saved bytes from
    // one read of the current trace, publish them under the long name (the
    // commit point), the two text exports, then stop recording and clear the
    // crash flag. GetResultatSauvegarde tells how it went.
    int SaveTraceCour(const char* p_nom, TWindow* p_parent);

    // How the last save went.
    struct ResultatSauvegarde {
        enum E_ETAPE { AUCUNE, CONSTRUCTION, PUBLICATION, EXPORTS };
        // The step that failed; AUCUNE when none did. EXPORTS: the trace is
        // saved, an export is missing (made again when the archive is
        // opened, or at the next start).
        E_ETAPE etapeEchouee = AUCUNE;
        // The system's reason of the failure.
        unsigned long erreur = 0;
        // True once the trace is in the archive, as fichier.
        bool sauvee = false;
        std::string fichier;
        // A trace nobody decided to drop (no answer, a refused replacement,
        // a failed save before a new vehicle) is kept under this name and
        // offered again at the next start.
        std::string gardee;
    };
    const ResultatSauvegarde& GetResultatSauvegarde() const;
    // The name of a saved trace or of its exports: the date "dd/mm/yyyy
    // hh:mm:ss" as digits, the VIN and the vehicle name, then p_suffixe;
    // blanks become '_'; nothing a file name may not hold, and within 255 bytes.
    std::string GetNomLong(const std::string& p_vin, const std::string& p_date,
                           std::string p_suffixe) const;
    // Removes what a file name may not hold.
    void PreparerNomVeh(std::string& p_nom) const;
    // Renames p_fichier to its long name, moving the seconds while the name
    // is taken; the last name built.
    std::string AffecterNomLong(C_XmlTraceFile& p_fichier, const std::string& p_vin,
                                const std::string& p_date) const;
    // Asks whether the oldest trace may be replaced.
    bool NotifierSuppressionOld(const std::string& p_oldFile);
    // The text projection of a saved trace in one language, published
    // whole; false (logged) when it could not be written.
    bool ExportTraceTxt(const std::string p_xmlFile, const std::string p_langue,
                        const std::string p_txtFile);
    bool AfficherTraceCourante() { return true; }
    // The four header lines of the host's main window.
    void GetHeaders(std::string& p_l1, std::string& p_l2, std::string& p_l3, std::string& p_l4);

    const std::string& GetVehiculActif() const;
    const std::string& GetVehiculActifThesau() const;
    const std::string& GetVin() const;
    unsigned long GetNumOpr() const;
    const C_XmlTraceFile& GetFichierTrace() const;

private:
    C_GestTraceCour();
    ~C_GestTraceCour();
    C_GestTraceCour(const C_GestTraceCour&) = delete;
    C_GestTraceCour& operator=(const C_GestTraceCour&) = delete;

    // Opens a new trace in "TrcCour.xml" with the vehicle item.
    void DemarrerTrace(CTraceItem* p_item, const std::string& p_vehicule,
                       const std::string& p_thesau, unsigned long p_opr);
    // The open chapter becomes closed in the file; a new one of this id starts.
    void ChangerChapitre(CTraceItem::E_ID_CHAPITRE p_id);
    // Forgets the open chapter's items; they are kept until the trace ends.
    void OublierChapitre();
    // Releases the items of the trace that ends.
    void LibererItems();
    // Writes the open chapter from its p_premier-th item on (or from an
    // item changed in place before it); true when the file is up to date.
    bool EcrireChapitre(unsigned p_premier);
    bool PreparerRepertoire();
    // The change-of-vehicle question: yes, no, or no answer at all.
    enum E_REPONSE { OUI, NON, SANS_AVIS };
    E_REPONSE DemanderSauvegarde(TWindow* p_parent);
    // The open trace ends because another vehicle comes: saved, dropped,
    // or kept for the next start when nobody decided.
    void TerminerTrace();
    // Deletes what publications of dead processes left in the library's
    // directories.
    void SupprimerTemporaires();

    // How a save ended (Demander: SAUVEE when F2 asked for the save).
    enum E_SAUVEGARDE { SAUVEE, RIEN_FAIT, SORTIE_F9, SORTIE_F7, SANS_REPONSE, REFUSEE, ECHEC };
    // Saves the trace of p_source into the archive (SaveTraceCour). With
    // p_reprise (a trace left by a crash) a save of the same trace that a
    // crash cut after its commit is finished instead of made again.
    E_SAUVEGARDE Sauvegarder(const C_XmlTraceFile& p_source, const char* p_nom, TWindow* p_parent,
                             bool p_reprise);
    // The steps of Sauvegarder. Demander: the replacement question when the
    // archive is full (p_ancienne: the trace to replace), the title, the
    // entry window.
    E_SAUVEGARDE Demander(const char* p_nom, TWindow* p_parent, InfoClientVehiculeTrace& p_info,
                          std::string& p_ancienne);
    // The saved file's bytes: the client chapter and the chapters of p_source.
    bool Construire(const std::string& p_source, InfoClientVehiculeTrace& p_info,
                    std::string& p_octets);
    // Publishes the bytes under the long name, a new file that replaces
    // none (the seconds move while the name is taken); its path, empty on
    // failure.
    std::string Publier(const std::string& p_octets, const std::string& p_vin,
                        const std::string& p_date);
    // The two exports of the saved trace; a failure is told.
    void Exporter(const std::string& p_xml);
    // The commit of a saved trace: recording stops, the crash flag is
    // cleared. (A shared archive queues p_xml here.)
    void Valider(const std::string& p_xml);
    E_SAUVEGARDE Echouer(ResultatSauvegarde::E_ETAPE p_etape, unsigned long p_erreur);
    // The saved trace made of the trace p_source (its bytes), empty when none.
    std::string TrouverSauvegarde(const std::string& p_source) const;
    // The long name p_essai takes (0), trying the seconds as AffecterNomLong
    // does while it answers 35 (taken); the last name built.
    std::string ChoisirNomLong(const std::string& p_vin, const std::string& p_date,
                               const std::function<int(const std::string&)>& p_essai) const;
    // A crashed trace that got no answer is kept beside the current trace
    // under a name that says when; its path, empty on failure.
    std::string GarderTraceRecuperee();
    // Offers the kept crashed traces again, but p_sauf.
    void ProposerTracesRecuperees(const std::string& p_sauf, const std::string& p_libelle);
    // The vehicle (name and phrase) and the VIN of a trace left by a crash
    // become the active ones, when the file names them.
    void LireVehiculeActif(const std::string& p_chemin);

    // The recorder's state: the open trace, its file, the converter, the
    // items of closed chapters, the last save's result.
    struct Etat;
    std::unique_ptr<Etat> d;

    static C_GestTraceCour* TraceGestion;
};
