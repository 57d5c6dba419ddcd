#pragma once

#include <string>

#include "owl/Edit.h"

// The edit of the window components: an OWL edit that can be made not
// editable (it then shows its text and takes no typing).
class CCustomEdit : public TEdit {
public:
    CCustomEdit(TWindow* p_parent, int p_id, const std::string& p_texte, unsigned p_limite,
                bool p_editable = true);

    void SetEditable(bool p_editable) { m_editable = p_editable; }
    bool IsEditable() const { return m_editable; }

protected:
    void EvChar(unsigned p_caractere, unsigned p_repetition, unsigned p_flags) override;

private:
    bool m_editable;
};
