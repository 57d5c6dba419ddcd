#pragma once

#include <string>

// Phrase lookup of the sentence library. Texts come from the dictionary
// files of the current language (see Dictionnaires.h) and are Windows-1252.
// A phrase that cannot be found comes back as a visible placeholder naming
// the dictionary and the number, never as an empty text, and is logged.

// The text of phrase p_numero of dictionary p_dico ("VELZEN", "THESAU"...,
// any case) in the current language.
std::string GetDicoMapPhrase(int p_numero, const std::string& p_dico);

// One thesaurus resource: a phrase number of a dictionary.
class CThesauRes {
public:
    CThesauRes(int p_numero, const std::string& p_dico);

    // The text in the current language (placeholder when missing).
    std::string GetText() const;
    int GetNumero() const { return m_numero; }
    const std::string& GetDico() const { return m_dico; }

private:
    int m_numero;
    std::string m_dico;
};
