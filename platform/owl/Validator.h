#pragma once

#include <bitset>
#include <string>

class TWindow;

// OWL validators: an edit asks its validator about every change the user
// types (IsValidInput, which may correct the text) and about the whole text
// when it is checked (IsValid).
class TValidator {
public:
    TValidator() = default;
    virtual ~TValidator() = default;
    TValidator(const TValidator&) = delete;
    TValidator& operator=(const TValidator&) = delete;

    // The text as it would be after the keystroke; may rewrite it. False
    // refuses the keystroke. p_suppressFill: no automatic completion.
    virtual bool IsValidInput(std::string& p_texte, bool p_suppressFill);
    // The whole text is acceptable.
    virtual bool IsValid(const std::string& p_texte);
    // Tells the user the text is refused (logged here).
    virtual void Error(TWindow* p_proprietaire);
    // IsValid, with Error on refusal.
    bool Valid(const std::string& p_texte, TWindow* p_proprietaire = nullptr);
};

// Accepts only the characters of a set written as ranges and single
// characters ("A-Za-z0-9", "0-9/: ").
class TFilterValidator : public TValidator {
public:
    explicit TFilterValidator(const std::string& p_jeu);

    bool IsValidInput(std::string& p_texte, bool p_suppressFill) override;
    bool IsValid(const std::string& p_texte) override;
    bool Accepte(char p_c) const { return m_jeu.test(static_cast<unsigned char>(p_c)); }

private:
    std::bitset<256> m_jeu;
};

// Letters and digits only.
class TValidAlphaNum : public TFilterValidator {
public:
    TValidAlphaNum() : TFilterValidator("A-Za-z0-9") {}
};
