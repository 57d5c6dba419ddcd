#pragma once

#include <string>

namespace projtest {

// A saved trace holding the client chapter and every item class, with a
// phrase of each kind (numbered dictionary with a variable, thesaurus phrase
// with a value, free text, an encoded attribute value), written by the
// library's own items and trace file. Returns the file's bytes; the file is
// left at p_fichier.
std::string EcrireTraceComplete(const std::string& p_fichier);

} // namespace projtest
