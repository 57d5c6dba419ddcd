#pragma once

#include <string>

#include "ihmbase/RTWndBase.h"

// The list window of the window components: a key-bar window whose body is
// a list of lines with one selected line. The arrows, Home, End, Page Up
// and Page Down (by LignesParPage) move the selection without being reported as keys; the
// keys of the bar are reported as in every key-bar window.
class RTListe : public C_RTWndBase {
public:
    explicit RTListe(TWindow* p_parent);

    // Selects a line; an index out of the list selects nothing.
    void SetIndex(int p_index) { SetSelection(p_index); }
    // The selected line, -1 when none.
    int GetIndex() const { return GetSelection(); }
    int GetNbLignes() const { return static_cast<int>(GetLignes().size()); }

    // Once the window exists: selects the first line when none is.
    void SetupWindow() override;

protected:
    void EvKeyDown(unsigned p_touche, unsigned p_repetition, unsigned p_flags) override;
};
