#pragma once

#include <array>
#include <string>
#include <vector>

#include "SpyOrvexExport.h"
#include "ihmbase/GestionnaireArchivage.h"
#include "trace/C_InfosFichierTrace.h"

class TWindow;
class CAfficheListeFichiers;
class ChargeurHTML;
namespace modal {
struct Touche;
} // namespace modal

// The archive of saved traces: lists them with their titles and
// intervention dates, finds the oldest, invents free names for new saves,
// and runs the archive dialogue as an automaton over integer states (rows of
// the modal runner): list, retitle, project to HTML, show, report a failed
// projection, delete.
//
//   1 init -> 2 list -> 3 retitle (Enter on an edited title) -> 1
//                    -> 4 project (Enter, F4) -> 6 show | 5 error | 2
//                    -> 9 (F7), 8 (F9)
//   5 error -> 9 (F7) | 2;  6 show -> 7 delete (F6) | 9 (F7) | 2 (F9) | 0
//   7 delete -> 1 (deleted) | 4 (kept) | 9
//   8 ends Lancer with 2, 9 with 1, any other state with 0.
class SPYORVEX_API C_AtmGestionnaireTrace : public C_GestionnaireArchivage {
public:
    // Presentation of a projection.
    enum E_ModeXML : long { MODE_EXPERT = 1, MODE_CLIENT = 2 };
    // Projection formats of the XML library.
    enum : long { PROJECTION_HTML = 11, PROJECTION_TEXTE = 15 };
    // Capacity of the archive.
    static constexpr int kMaxTraces = 50;

    C_AtmGestionnaireTrace();
    C_AtmGestionnaireTrace(TWindow* p_parent, const std::string& p_entete1,
                           const std::string& p_entete2, const std::string& p_entete3,
                           const std::string& p_entete4);
    ~C_AtmGestionnaireTrace() override;

    // Runs the dialogue: 1 (left with F7), 2 (left with F9), 0 (ended otherwise).
    int Lancer();

    void ChargerListe() override;
    void RafraichirListe() override;
    // A free temporary name, with the directory.
    std::string GenererNom();
    bool ExistFileInListTrace(const std::string& p_nom) const;
    const std::string& GetOldTrace() const { return m_oldTrace; }
    int GetNbTraceUtilisees() const { return m_nbArchives; }
    // The listed trace p_index; null for a bad index.
    C_InfosFichierTrace* GetTrace(int p_index) const;
    int GetSelection() const { return m_selection; }
    const std::string& GetFichierResultat() const { return m_fichierResultat; }

    bool Projection(const std::string& p_sortie, const std::string& p_xml,
                    const std::string& p_isoLangue, TWindow* p_fenetre, E_ModeXML p_mode,
                    long p_type);

    // Deletes a listed trace and its two text exports; false when p_index
    // names no listed trace or the trace could not be deleted.
    bool SupprimerTrace(int p_index);
    // Deletes the two text exports of a trace (stem of its long name +
    // "_FR.txt", "_GB.txt"): only regular files of its own directory.
    static void SupprimerExports(const std::string& p_xml);

protected:
    virtual int TransitionInit();
    virtual int TransitionVisualisation();
    virtual int TransitionRenommageTrace();
    virtual int TransitionProjectionHtml();
    virtual int TransitionErreurProjection();
    virtual int TransitionAffichageTrace();
    virtual int TransitionSuppressionTrace();

    // The keys of the list (state 2) and of the shown page (state 6), each
    // giving the next state or waiting on; a test drives them key by key.
    std::vector<modal::Touche> TouchesListe(CAfficheListeFichiers& p_liste);
    std::vector<modal::Touche> TouchesPage(ChargeurHTML& p_vue);

private:
    TWindow* Parent();
    void Initialiser();
    // A notice in the dialogue's headers, closed with F1.
    void Avertir(const std::string& p_texte);

    TWindow* m_parent = nullptr;
    // The active window is taken once, before the dialogue opens a window of
    // its own: a window of the dialogue must never become the parent.
    bool m_parentPris = false;
    std::array<std::string, 4> m_entetes;
    int m_selection = -1;
    std::string m_fichierResultat;
    std::string m_oldTrace;
};
