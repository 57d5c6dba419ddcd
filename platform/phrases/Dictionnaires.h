#pragma once

#include <string>

// The dictionary store behind the sentence and dictionary libraries.
//
// One plain-text file per language and dictionary:
//     <dico dir>/<ISO>/<DICTIONARY>.txt     for example dico/FR/VELZEN.txt
// one phrase a line, "key: text" (the key is the phrase number, or a code
// text for code dictionaries); blank lines and lines starting with '#' are
// skipped; "\n" in a text is a line break. Files are UTF-8 (plain ASCII or
// Windows-1252 bytes are also accepted) and are held as Windows-1252.
//
// The dico dir is the first of: the directory given to SetRepertoire,
// <base directory>/dico/, the installed data, the source data.
// Each file is read once, on first use.
namespace dictionnaires {

// Looks a key up; false when the file or the key is missing.
bool Chercher(const std::string& p_iso, const std::string& p_dico, const std::string& p_cle,
              std::string& p_texte);

// True when the language has a file of this dictionary holding phrases; a
// language without one reads the English file instead.
bool Disponible(const std::string& p_iso, const std::string& p_dico);

// The placeholder shown for a missing phrase: "[DICO:key]".
std::string Absente(const std::string& p_dico, const std::string& p_cle);

// Looks up in the current language; logs and returns the placeholder when
// missing. p_appelant names the operation in the log line.
std::string Texte(const char* p_appelant, const std::string& p_dico, const std::string& p_cle);

// Points the store at another dictionary directory (empty: back to the
// default search) and forgets the files read so far.
void SetRepertoire(const std::string& p_repertoire);

// Windows-1252 text from UTF-8; bytes that are not valid UTF-8 are kept as
// they are, characters outside Windows-1252 become '?'.
std::string Utf8VersAnsi(const std::string& p_utf8);

} // namespace dictionnaires
