/*
 * Looks phrases up by number, passed as a text key to dictionnaires::Texte; CThesauRes keeps no
 * text, so each GetText follows the current language.
 */
#include "phrases/DicoMap.h"

#include "phrases/Dictionnaires.h"

std::string GetDicoMapPhrase(int p_numero, const std::string& p_dico) {
    return dictionnaires::Texte("GetDicoMapPhrase", p_dico, std::to_string(p_numero));
}

CThesauRes::CThesauRes(int p_numero, const std::string& p_dico)
    : m_numero(p_numero), m_dico(p_dico) {}

std::string CThesauRes::GetText() const {
    return dictionnaires::Texte("CThesauRes::GetText", m_dico, std::to_string(m_numero));
}
