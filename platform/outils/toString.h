#pragma once

#include <string>

// Number to text and back of the tools library, independent of the locale.
std::string toString(int p_valeur);
// Shortest text that reads back as the same float: 12.5f gives "12.5",
// 0.1f "0.1", 3.0f "3"; the separator is always '.'.
std::string toString(float p_valeur);

// Text to number: the int a whole decimal text spells (leading blanks and a
// sign allowed). False, with p_valeur untouched, for an empty text, trailing
// characters or a value out of range.
bool toInt(const std::string& p_texte, int& p_valeur);
