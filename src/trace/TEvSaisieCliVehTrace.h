#pragma once

#include <array>
#include <memory>
#include <string>

#include "composants/CustomEdit.h"
#include "ihmbase/RTWndBase.h"
#include "owl/ListBox.h"
#include "owl/Validator.h"

class InfoClientVehiculeTrace;

// The date of the entry window, "dd/mm/yyyy hh:mm:ss": each keystroke's
// result is read back, corrected (day or month 0 becomes 1, a day from 32
// to 39 becomes 30, a month from 13 to 19 becomes 10, an hour from 24 to
// 29 becomes 20) and written again. Valid: a real day and month, a year
// within one of the year the validator was created in, a real time.
class TEvCVEditDateValid : public TValidator {
public:
    TEvCVEditDateValid();

    bool IsValidInput(std::string& p_texte, bool p_suppressFill) override;
    bool IsValid(const std::string& p_texte) override;
    int GetAnnee() const { return m_annee; }
    // A valid date that is also a day of the calendar (no 31/02, 29/02
    // only in a leap year): the only dates the window stores.
    bool IsDateReelle(const std::string& p_texte);

private:
    int m_annee;
};

// The edit of one row: Up and Down go to the window (the edit keeps the
// focus), and so do Tab, Enter, F1, F2, F4, F7, F8 and F9 (the window then
// takes the focus); other keys edit the text.
class TEvCVEditTrace : public CCustomEdit {
public:
    // p_alphaNum: letters and digits only.
    TEvCVEditTrace(TWindow* p_parent, int p_id, const std::string& p_texte, unsigned p_limite,
                   bool p_editable, bool p_alphaNum = false);

protected:
    void EvKeyDown(unsigned p_touche, unsigned p_repetition, unsigned p_flags) override;
    void EvKeyUp(unsigned p_touche, unsigned p_repetition, unsigned p_flags) override;

private:
    // 1: to the window, keeping the focus; 2: to the window, which takes it.
    static int Renvoi(unsigned p_touche);
};

// The date edit: typing overwrites. A digit or a blank replaces the
// character under the caret (separators are stepped over); other
// characters and Backspace do nothing; a keystroke that leaves an invalid
// date is refused.
class TEvCVEditDate : public TEvCVEditTrace {
public:
    TEvCVEditDate(TWindow* p_parent, int p_id, const std::string& p_texte, unsigned p_limite);

protected:
    void EvChar(unsigned p_caractere, unsigned p_repetition, unsigned p_flags) override;
};

// The form: one row a line, label and value side by side, each wrapped in
// its column (labels take 40 % of the width, or the values take 55 % on
// the left for right-to-left languages).
class TEvSaisieCliVehTraceList : public TListBox {
public:
    static constexpr int kNbLignes = 17;
    using Textes = std::array<std::string, kNbLignes>;

    TEvSaisieCliVehTraceList(TWindow* p_parent, int p_id, const Textes& p_libelles,
                             const Textes& p_valeurs, bool p_droiteGauche);

    bool MeasureItemCompleted() const { return m_mesureFaite; }

protected:
    int MeasureItem(int p_index) override;
    std::string DrawItem(int p_index) const override;

private:
    // The two wrapped columns of a row, line by line.
    std::vector<std::string> Colonnes(int p_index) const;

    const Textes& m_libelles;
    const Textes& m_valeurs;
    bool m_droiteGauche;
    bool m_mesureFaite = false;
};

// The client information entry window of a save: seventeen rows of the
// client chapter, one edited at a time in a field over the list. Enter
// stores the row and goes to the next one, F2 copies the stored rows into
// the chapter (the caller then saves), F7 and F9 leave, F8 prints the form.
// The caller reads the key with GetKey after each message and destroys the
// window; the chapter stays the caller's.
class TEvSaisieCliVehTrace : public C_RTWndBase {
public:
    static constexpr int kNbLignes = TEvSaisieCliVehTraceList::kNbLignes;
    // Rows of the chapter's integers.
    enum : int { LIGNE_SECURITE = 7, LIGNE_PANNE = 8, LIGNE_RESULTAT = 16 };

    TEvSaisieCliVehTrace(TWindow* p_parent, InfoClientVehiculeTrace* p_chapitre);
    ~TEvSaisieCliVehTrace() override;

    int GetLigne() const;
    const std::string& GetLibelle(int p_ligne) const;
    const std::string& GetValeur(int p_ligne) const;
    // The edit of the selected row; null before the window is set up.
    TEvCVEditTrace* GetEdit() const { return m_edit.get(); }
    TEvSaisieCliVehTraceList* GetListe() const { return m_liste.get(); }
    // A mouse click on a row.
    void ClicLigne(int p_ligne);
    // The lines of the printed form: label, " : ", value.
    std::vector<std::string> LignesImpression() const;

    // The text a choice row shows for a value.
    static std::string TexteChoix(int p_ligne, int p_valeur);

protected:
    void SetupWindow() override;
    void CleanupWindow() override;
    void Paint() override;
    void EvVKey(int p_id, int p_type) override;
    void EvSetFocus(HWND p_perdue) override;
    void DecrireCorps(ecran::Description& p_description) const override;

private:
    void CreerListe(int p_id);
    void OuvrirEdit();
    void FermerEdit();
    // Stores the selected row; true when its text changed.
    bool StockerLigne();
    // The date row holds a text that is not a day of the calendar.
    bool DateImpossible() const;
    void CopierDansChapitre();
    void MettreAJourTouches();
    void Deplacer(int p_ligne);
    void Imprimer();
    static bool EstChoix(int p_ligne);

    InfoClientVehiculeTrace* m_chapitre;
    TEvSaisieCliVehTraceList::Textes m_libelles;
    TEvSaisieCliVehTraceList::Textes m_valeurs;
    std::array<int, kNbLignes> m_lectureSeule{};
    std::array<int, kNbLignes> m_modifiee{};
    int m_modification = 0;
    int m_securite = 0;
    int m_panne = 0;
    int m_resultat = 1;
    int m_choix = -1;
    std::unique_ptr<TEvSaisieCliVehTraceList> m_liste;
    std::unique_ptr<TEvCVEditTrace> m_edit;
    char m_tampon[121] = {};
};
