#pragma once

#include <string>
#include <vector>

#include "ihmbase/RTWndBase.h"

// The file list window of the window components: rows of cells (AddItem
// fills them one after the other, p_nbColonnes a row), one selected row,
// Up and Down to move by a row, PageUp and PageDown by a page
// (LignesParPage), Home and End to either end. A list without rows shows the text
// given with SetTexteVide. The last cell of a row is its title, which the user
// can edit in place: typing on a selected row opens the title in an edit
// field (Backspace erases, Escape gives up, Enter confirms). After Enter,
// RenameNecessaire tells that a title was edited and GetParamRename gives it.
class CAfficheListeFichiers : public C_RTWndBase {
public:
    CAfficheListeFichiers(TWindow* p_parent, const SetOfKey& p_touches, int p_nbColonnes = 3);

    // Appends the next cell; p_visible false keeps the cell out of the
    // drawn row (it still counts).
    void AddItem(const std::string& p_texte, bool p_visible = true);
    int GetNbLignes() const;
    // The cell of a row; empty for bad indexes.
    std::string GetCellule(int p_ligne, int p_colonne) const;
    void SetTitresColonnes(const std::vector<std::string>& p_titres) { m_titres = p_titres; }
    // What the body says while the list has no row.
    void SetTexteVide(const std::string& p_texte) { m_texteVide = p_texte; }

    // Selects a row (clamped to the list; -1 when the list is empty).
    void SelectLine(int p_ligne);
    // The selected row; -1 when none.
    int GetIndex() const { return m_selection; }

    // A title was edited and confirmed with Enter.
    bool RenameNecessaire() const { return m_renomme >= 0; }
    // The edited title of that row; false when p_ligne is not the row edited.
    bool GetParamRename(std::string& p_titre, int p_ligne) const;
    // True while a title is being typed.
    bool EnEdition() const { return m_edition >= 0; }

protected:
    void EvVKey(int p_id, int p_type) override;
    void EvKeyDown(unsigned p_touche, unsigned p_repetition, unsigned p_flags) override;
    void EvChar(unsigned p_caractere, unsigned p_repetition, unsigned p_flags) override;
    void DecrireCorps(ecran::Description& p_description) const override;

private:
    struct Cellule {
        std::string texte;
        bool visible;
    };
    std::vector<Cellule> m_cellules;
    std::vector<std::string> m_titres;
    std::string m_texteVide;
    int m_nbColonnes;
    int m_selection = -1;
    int m_edition = -1; // row whose title is being typed
    std::string m_texteEdition;
    int m_renomme = -1; // row whose title was confirmed
    std::string m_titreRenomme;
};
