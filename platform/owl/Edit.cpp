/*
 * Keeps one line of text, its caret and a flag telling that something was cut or refused for
 * length. Key handlers build the text as it would become and hand it to Proposer, which checks the
 * limit, then the validator, and stores the result. SetText and the constructor cut to the limit
 * without asking the validator. Changes end in Changer, which has the parent redraw.
 */
#include "owl/Edit.h"

#include <algorithm>

#include "debug/DebugStream.h"

TEdit::TEdit(TWindow* p_parent, int p_id, const std::string& p_texte, unsigned p_limite)
    : TWindow(p_parent, "Edit"), m_limite(p_limite) {
    Attr.Style = WS_CHILD;
    Attr.Id = p_id;
    m_limiteAtteinte = p_texte.size() > MaxCaracteres();
    m_texte = p_texte.substr(0, MaxCaracteres());
    m_caret = static_cast<int>(m_texte.size());
}

TEdit::~TEdit() = default;

void TEdit::SetText(const std::string& p_texte) {
    // Measured before the assignment because LimitText passes m_texte itself. With a limit of 5,
    // "abcdef" becomes "abcd" and the flag is set.
    m_limiteAtteinte = p_texte.size() > MaxCaracteres();
    m_texte = p_texte.substr(0, MaxCaracteres());
    m_caret = static_cast<int>(m_texte.size());
    Changer();
}

int TEdit::GetText(char* p_tampon, int p_taille) const {
    if (!p_tampon || p_taille <= 0)
        return 0;
    // One byte is kept back for the terminator, so a buffer of size 1 receives just the empty
    // string.
    const std::size_t n = std::min(m_texte.size(), static_cast<std::size_t>(p_taille - 1));
    m_texte.copy(p_tampon, n);
    p_tampon[n] = '\0';
    return static_cast<int>(n);
}

void TEdit::LimitText(unsigned p_limite) {
    m_limite = p_limite;
    if (m_texte.size() > MaxCaracteres())
        SetText(m_texte);
}

bool TEdit::IsValid(bool p_signaler) {
    if (!m_validateur)
        return true;
    return p_signaler ? m_validateur->Valid(m_texte, this) : m_validateur->IsValid(m_texte);
}

void TEdit::SetCaret(int p_position) {
    const int n = static_cast<int>(m_texte.size());
    m_caret = p_position < 0 ? 0 : (p_position > n ? n : p_position);
    Changer();
}

bool TEdit::Proposer(std::string p_texte, int p_caret) {
    if (p_texte.size() > MaxCaracteres()) {
        // Further keys on a full text change nothing, so the redraw is asked for once, when the
        // flag goes up.
        if (!m_limiteAtteinte) {
            m_limiteAtteinte = true;
            Changer();
        }
        return false;
    }
    if (m_validateur && !m_validateur->IsValidInput(p_texte, false))
        return false;
    m_limiteAtteinte = false;
    // The validator may have lengthened its copy, so the limit is applied again and the caret is
    // held inside the final text.
    m_texte = p_texte.substr(0, MaxCaracteres());
    m_caret = std::min(p_caret, static_cast<int>(m_texte.size()));
    Changer();
    return true;
}

void TEdit::Changer() {
    if (Parent)
        Parent->Invalidate();
}

void TEdit::EvChar(unsigned p_caractere, unsigned, unsigned) {
    if (m_lectureSeule)
        return;
    const char c = static_cast<char>(p_caractere);
    const auto caret = static_cast<std::size_t>(m_caret);
    if (c == '\b') {
        // Erasing goes through Proposer too, so the validator can refuse it.
        if (m_caret > 0)
            Proposer(m_texte.substr(0, caret - 1) + m_texte.substr(caret), m_caret - 1);
        return;
    }
    // Enter, Tab, Escape and the other controls belong to the window.
    if (static_cast<unsigned char>(c) < 32)
        return;
    if (!Proposer(m_texte.substr(0, caret) + c + m_texte.substr(caret), m_caret + 1))
        SPY_DEBUG << "TEdit::EvChar : caractere refuse";
}

void TEdit::EvKeyDown(unsigned p_touche, unsigned, unsigned) {
    const int n = static_cast<int>(m_texte.size());
    switch (static_cast<int>(p_touche)) {
    case VK_LEFT:
        SetCaret(m_caret - 1);
        break;
    case VK_RIGHT:
        SetCaret(m_caret + 1);
        break;
    case VK_HOME:
        SetCaret(0);
        break;
    case VK_END:
        SetCaret(n);
        break;
    case VK_DELETE:
        if (!m_lectureSeule && m_caret < n)
            Proposer(m_texte.substr(0, static_cast<std::size_t>(m_caret)) +
                         m_texte.substr(static_cast<std::size_t>(m_caret) + 1),
                     m_caret);
        break;
    default:
        break;
    }
}
