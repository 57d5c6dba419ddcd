/*
 * Builds the dictionary name and text key of a sentence and leaves lookup, fallback and
 * placeholder to dictionnaires::Texte.
 */
#include "phrases/Dictionnaire.h"

#include <cctype>

#include "phrases/Dictionnaires.h"

std::string GetSentence(const std::string& p_lettre, int p_numero) {
    std::string dico = "VELT";
    // Upper-casing lets 'd' and 'D' both give "VELTD"; an empty p_lettre leaves "VELT".
    for (char c : p_lettre)
        dico.push_back(static_cast<char>(std::toupper(static_cast<unsigned char>(c))));
    return dictionnaires::Texte("GetSentence", dico, std::to_string(p_numero));
}

std::string GetSentence(char p_lettre, int p_numero) {
    return GetSentence(std::string(1, p_lettre), p_numero);
}

std::string GetSentenceV2(const std::string& p_code) {
    return dictionnaires::Texte("GetSentenceV2", "VELTA", p_code);
}
