#pragma once

#include <string>

// The program speaks UTF-8 (scenario files, the terminal, its messages); the
// library keeps its texts in Windows-1252, as the workshop application does.
// These two convert at the border.
namespace hote {

// Windows-1252 text in UTF-8 (every byte has a character).
std::string VersUtf8(const std::string& p_cp1252);

// UTF-8 text in Windows-1252. False, with the reason, when p_utf8 is not
// UTF-8 or holds a character the code page has not.
bool DepuisUtf8(const std::string& p_utf8, std::string& p_cp1252, std::string& p_raison);

// The first line of p_texte that is not UTF-8 (from 1), 0 when all are.
int LigneNonUtf8(const std::string& p_texte);

} // namespace hote
