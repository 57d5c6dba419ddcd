#pragma once

#include <string>

// Builds one sentence from phrases, symbols and free texts, in the current
// language.
//
// Text formats:
//   1  pieces joined as they are, a line break is "\n";
//   2  display text: pieces separated by one blank, a symbol sticks to the
//      phrase before it (after a blank for ":", ";", "!" and "?" in
//      French), a line break is "\n" and is not followed by a blank.
class CSentenceExpander {
public:
    enum E_FORMAT { FORMAT_BRUT = 1, FORMAT_AFFICHAGE = 2 };

    explicit CSentenceExpander(int p_format = FORMAT_AFFICHAGE);

    void setTextFormat(int p_format) { m_format = p_format; }
    int getTextFormat() const { return m_format; }

    // Phrase p_code of p_dico.
    void concatCode(int p_code, const std::string& p_dico = "VELZEN");
    // Phrase p_code of p_dico followed by p_symbole (":", "?"...).
    void concatCodeAndSymbol(int p_code, const std::string& p_symbole,
                             const std::string& p_dico = "VELZEN");
    void concatFreeText(const std::string& p_texte);
    void concatLineBreak();
    void clear();

    const std::string& getText() const { return m_texte; }

private:
    void Ajouter(const std::string& p_piece);

    int m_format;
    std::string m_texte;
};
