#pragma once

#include <memory>
#include <string>

#include "owl/Validator.h"
#include "owl/Window.h"

// OWL edit control: one line of text with a caret, a text limit, a
// read-only state and an optional validator. It is a child window: the
// window that holds it shows its text (GetText, GetCaret) in its own
// description, and keys reach it while it has the focus.
class TEdit : public TWindow {
public:
    // p_limite counts the terminator, as the OWL text limit does: at most
    // p_limite - 1 characters (0: no limit).
    TEdit(TWindow* p_parent, int p_id, const std::string& p_texte, unsigned p_limite = 0);
    ~TEdit() override;

    void SetText(const std::string& p_texte);
    const std::string& GetText() const { return m_texte; }
    // Copies at most p_taille - 1 characters and a terminator.
    int GetText(char* p_tampon, int p_taille) const;
    int GetTextLen() const { return static_cast<int>(m_texte.size()); }

    void LimitText(unsigned p_limite);
    unsigned GetTextLimit() const { return m_limite; }
    void SetReadOnly(bool p_lectureSeule) { m_lectureSeule = p_lectureSeule; }
    bool IsReadOnly() const { return m_lectureSeule; }
    // Takes the validator over (null removes it).
    void SetValidator(TValidator* p_validateur) { m_validateur.reset(p_validateur); }
    TValidator* GetValidator() const { return m_validateur.get(); }
    // The validator's verdict on the whole text (true without one).
    bool IsValid(bool p_signaler = false);

    int GetCaret() const { return m_caret; }
    void SetCaret(int p_position);
    // The text is at its limit and something was left out: a character
    // typed on a full text, or the end of a text given longer than the
    // limit. Cleared by the next change of the text.
    bool LimiteAtteinte() const { return m_limiteAtteinte; }

protected:
    // Typing: printable characters go in at the caret, Backspace erases
    // before it; the validator may refuse or rewrite the result.
    void EvChar(unsigned p_caractere, unsigned p_repetition, unsigned p_flags) override;
    // Left, Right, Home, End and Delete edit the text.
    void EvKeyDown(unsigned p_touche, unsigned p_repetition, unsigned p_flags) override;
    // The text as it would be after the change; false refuses it.
    bool Proposer(std::string p_texte, int p_caret);
    unsigned MaxCaracteres() const { return m_limite ? m_limite - 1 : 0xFFFFu; }
    // The window holding the edit shows its text: it draws again.
    void Changer();

private:
    std::string m_texte;
    unsigned m_limite;
    bool m_lectureSeule = false;
    std::unique_ptr<TValidator> m_validateur;
    int m_caret = 0;
    bool m_limiteAtteinte = false;
};
