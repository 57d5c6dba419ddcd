/*
 * Builds one sentence in m_texte by appending pieces in call order. Phrases, symbols and free
 * texts pass through Ajouter, which alone decides on the separating blank, while line breaks are
 * appended directly.
 */
#include "phrases/SentenceExpander.h"

#include <string_view>

#include "phrases/DicoMap.h"
#include "phrases/Langue.h"

CSentenceExpander::CSentenceExpander(int p_format) : m_format(p_format) {}

void CSentenceExpander::Ajouter(const std::string& p_piece) {
    // Leaves before the blank is added, so an empty piece does not cause a double blank.
    if (p_piece.empty())
        return;
    if (m_format == FORMAT_AFFICHAGE && !m_texte.empty() && m_texte.back() != '\n')
        m_texte.push_back(' ');
    m_texte += p_piece;
}

void CSentenceExpander::concatCode(int p_code, const std::string& p_dico) {
    Ajouter(GetDicoMapPhrase(p_code, p_dico));
}

void CSentenceExpander::concatCodeAndSymbol(int p_code, const std::string& p_symbole,
                                            const std::string& p_dico) {
    // French sets a blank before the high marks.
    const bool blanc = m_format == FORMAT_AFFICHAGE && p_symbole.size() == 1 &&
                       std::string_view(":;!?").find(p_symbole[0]) != std::string_view::npos &&
                       SM_GlobalExternalData::gObj()->GetIsoDictionnaires() == "FR";
    // Phrase and symbol go in as one piece; added separately, format 2 would put a blank between
    // them in every language.
    Ajouter(GetDicoMapPhrase(p_code, p_dico) + (blanc ? " " : "") + p_symbole);
}

void CSentenceExpander::concatFreeText(const std::string& p_texte) {
    Ajouter(p_texte);
}

void CSentenceExpander::concatLineBreak() {
    m_texte.push_back('\n');
}

void CSentenceExpander::clear() {
    m_texte.clear();
}
