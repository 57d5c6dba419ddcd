#pragma once

#include <string>

// The dictionary library: the vehicle maker's dictionaries, read in the
// current language. Missing sentences come back as a visible placeholder
// and are logged, like the sentence library's phrases.

// Sentence p_numero of the lettered dictionary: "D" (VELTD) or "S" (VELTS).
std::string GetSentence(const std::string& p_lettre, int p_numero);
std::string GetSentence(char p_lettre, int p_numero);

// Sentence of the coded dictionary (VELTA) by its code text.
std::string GetSentenceV2(const std::string& p_code);
