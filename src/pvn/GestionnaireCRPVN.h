#pragma once

#include <string>
#include <vector>

#include "SpyOrvexExport.h"
#include "outils/StringVector.h"
#include "pvn/NomFichierPVN.h"

class TWindow;

// Browses the preparation reports of the report directory, or in the
// battery mode the battery-charge reports of theirs: lists the valid
// ones newest first, shows one as HTML, prints them all (only the tool
// edition named by [OUTIL] TypeOutilImprimeTout of Kortal.ini may), deletes
// one or all after a question. Also projects a report to an HTML file and
// counts the reports.
class SPYORVEX_API GestionnaireCRPVN {
public:
    // 0: the preparation report tree, any other value the battery-test tree.
    enum E_Mode : int { MODE_PVN = 0, MODE_TST_BATT = 1 };
    // Results of Lister.
    enum E_Resultat : int { RESULTAT_ERREUR = 0, RESULTAT_QUITTER = 1, RESULTAT_RETOUR = 2 };

    explicit GestionnaireCRPVN(TWindow* p_parent);
    virtual ~GestionnaireCRPVN() = default;
    GestionnaireCRPVN(const GestionnaireCRPVN&) = delete;
    GestionnaireCRPVN& operator=(const GestionnaireCRPVN&) = delete;

    // Which reports the browsing, the count and the deletions work on
    // (default: the preparation reports).
    void FixerMode(E_Mode p_mode) { m_mode = p_mode; }
    E_Mode GetMode() const { return m_mode; }

    // The four header texts of every window the manager opens.
    void FixerTextesFenetresHautes(const std::string& p_texte1, const std::string& p_texte2,
                                   const std::string& p_texte3, const std::string& p_texte4);

    // Runs the browsing: 0 error or unexpected key, 1 the user left (F9),
    // 2 general return (F7).
    int Lister();
    // Shows one report file: 1 back, 2 general return, 0 error.
    int AfficherLeCR(const std::string& p_chemin) const;
    // Projects a report to HTML: base name + ".htm" in its directory, or the
    // file given. False (logged) when the projection failed.
    bool CreerFichierHTML(const std::string& p_source, const E_Mode& p_mode) const;
    bool CreerFichierHTML(const std::string& p_source, const std::string& p_cible,
                          const E_Mode& p_mode) const;
    // Scans the report directory; the number of valid reports.
    int GetNbCR();

    // The report directory, ending with '/'.
    std::string RepertoirePVN() const;
    // The directory of the reports of the mode, ending with '/'.
    std::string RepertoireCR() const;
    // Deletes one report's directory (files first). Only a valid report
    // name directly under the directory of the mode is touched, never what a
    // symbolic link points to. False when something could not be deleted.
    bool SupprimerFichiersPVN(const NomFichierPVN& p_nom) const;

    // "dd/mm/yyyy" from "yyyymmdd", "hh:mm" from "hhmm"; empty text (and a
    // log line) for a text of another length.
    static std::string FormatDateAffichable(const std::string& p_date);
    static std::string FormatHeureAffichable(const std::string& p_heure);

    // The states of the browsing; each returns the next state.
    int RecupererLesCr(StringVector& p_lignes);
    int NotifierAucunCr() const;
    int AfficherListeCr(const StringVector& p_lignes);
    int NotifierCrNonAffichable() const;
    int ImprimerTousCr() const;
    int SupprimerUnCr() const;
    int SupprimerTousCr() const;
    int AfficherCr(const std::string& p_chemin) const;
    // Prints every listed report; the number printed (failures are logged
    // and the next report is printed).
    int ImprimerLesCR() const;

    // What the last scan found, in display order, and the selected line.
    const std::vector<NomFichierPVN>& GetListeCR() const { return m_listeCR; }
    int GetIndexCourant() const { return m_indexCourant; }
    int GetResultat() const { return m_resultat; }

    // Whether the tool type setting is the edition that may print all.
    static bool ImpressionTotaleAutorisee();

private:
    // A report's directory and file in the tree of the mode.
    std::string Repertoire(const NomFichierPVN& p_nom) const;
    std::string Fichier(const NomFichierPVN& p_nom) const;
    // A notification with the header texts; the identifier of the key pressed.
    int Question(const std::string& p_message, const std::string& p_aide,
                 std::initializer_list<int> p_touches) const;

    TWindow* m_parent;
    std::string m_texte1;
    std::string m_texte2;
    std::string m_texte3;
    std::string m_texte4;
    int m_resultat = 0;
    std::vector<NomFichierPVN> m_listeCR;
    int m_indexCourant = -1;
    E_Mode m_mode = MODE_PVN;
};
