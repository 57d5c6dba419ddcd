/*
 * An edit field that drops typed characters while m_editable is false; other events keep the
 * handling inherited from TEdit.
 */
#include "composants/CustomEdit.h"

CCustomEdit::CCustomEdit(TWindow* p_parent, int p_id, const std::string& p_texte, unsigned p_limite,
                         bool p_editable)
    : TEdit(p_parent, p_id, p_texte, p_limite), m_editable(p_editable) {}

void CCustomEdit::EvChar(unsigned p_caractere, unsigned p_repetition, unsigned p_flags) {
    if (m_editable)
        TEdit::EvChar(p_caractere, p_repetition, p_flags);
}
