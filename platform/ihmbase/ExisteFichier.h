#pragma once

#include <string>

// 1 when the path names an existing regular file, 0 otherwise (a directory,
// nothing, an empty path).
int ExisteFichierB(const std::string& p_chemin);
