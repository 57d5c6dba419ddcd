#pragma once

#include <string>
#include <vector>

#include "owl/Window.h"

// List box styles.
enum : DWORD { LBS_OWNERDRAWVARIABLE = 0x0020u, LBS_HASSTRINGS = 0x0040u };

// OWL list box: a child window holding rows and one selection. The window
// that holds it shows its rows (Lignes) in its own description. An
// owner-drawn list of variable height (LBS_OWNERDRAWVARIABLE) asks
// MeasureItem for each row's height when the row is added and DrawItem for
// its text; a row may take several screen lines ('\n'), so long values wrap.
class TListBox : public TWindow {
public:
    // Result of a call given a bad index.
    static constexpr int LB_ERR = -1;
    // Text width of a list, in characters, when its holder sets none.
    static constexpr int kLargeurDefaut = 76;

    TListBox(TWindow* p_parent, int p_id);
    ~TListBox() override;

    // Appends a row; its index.
    int AddString(const std::string& p_texte);
    void ClearList();
    int GetCount() const { return static_cast<int>(m_lignes.size()); }
    // The row's own text; empty for a bad index.
    std::string GetString(int p_index) const;
    // Selected row; LB_ERR when none.
    int GetSelIndex() const { return m_selection; }
    // Selects a row (LB_ERR for a bad index, the selection is then cleared).
    int SetSelIndex(int p_index);
    // Height of a row in screen lines, as measured.
    int GetItemHeight(int p_index) const;

    // The list's text width (characters).
    void SetLargeur(int p_largeur) { m_largeur = p_largeur > 8 ? p_largeur : 8; }
    int GetLargeur() const { return m_largeur; }
    // The rows as they are drawn.
    std::vector<std::string> Lignes() const;
    // The row changed: its height is measured again and the list redrawn.
    void RedessinerItem(int p_index);

    // The text cut into lines of at most p_largeur characters, at blanks
    // where it can; at least one line.
    static std::vector<std::string> Couper(const std::string& p_texte, int p_largeur);

protected:
    // Height of a row in screen lines (owner-drawn variable lists only).
    virtual int MeasureItem(int p_index);
    // The row as it is drawn; the row's text by default.
    virtual std::string DrawItem(int p_index) const;

private:
    std::vector<std::string> m_lignes;
    std::vector<int> m_hauteurs;
    int m_selection = LB_ERR;
    int m_largeur = kLargeurDefaut;
};
