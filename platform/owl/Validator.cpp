/*
 * Decides whether the text of an edit is acceptable. The base class accepts everything; Valid runs
 * the virtual IsValid and calls Error on refusal. The filter subclass tests each byte against a
 * set built in its constructor, for keystrokes and whole text alike, so empty text passes.
 */
#include "owl/Validator.h"

#include "debug/DebugStream.h"

bool TValidator::IsValidInput(std::string&, bool) {
    return true;
}

bool TValidator::IsValid(const std::string&) {
    return true;
}

void TValidator::Error(TWindow*) {
    SPY_DEBUG << "TValidator::Error : saisie refusee";
}

bool TValidator::Valid(const std::string& p_texte, TWindow* p_proprietaire) {
    if (IsValid(p_texte))
        return true;
    Error(p_proprietaire);
    return false;
}

TFilterValidator::TFilterValidator(const std::string& p_jeu) {
    for (std::size_t i = 0; i < p_jeu.size(); ++i) {
        const unsigned char debut = static_cast<unsigned char>(p_jeu[i]);
        // A '-' with a character on both sides makes a range, so a final '-' stands for itself:
        // "0-9-" accepts the digits and '-'.
        if (i + 2 < p_jeu.size() && p_jeu[i + 1] == '-') {
            const unsigned char fin = static_cast<unsigned char>(p_jeu[i + 2]);
            for (unsigned c = debut; c <= fin; ++c)
                m_jeu.set(c);
            i += 2;
        } else {
            m_jeu.set(debut);
        }
    }
}

bool TFilterValidator::IsValidInput(std::string& p_texte, bool) {
    return IsValid(p_texte);
}

bool TFilterValidator::IsValid(const std::string& p_texte) {
    for (char c : p_texte)
        if (!Accepte(c))
            return false;
    return true;
}
