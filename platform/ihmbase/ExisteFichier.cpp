/*
 * Turns the os::FileExists test into 1 or 0, refusing empty paths beforehand.
 */
#include "ihmbase/ExisteFichier.h"

#include "os/Files.h"

int ExisteFichierB(const std::string& p_chemin) {
    return !p_chemin.empty() && os::FileExists(p_chemin) ? 1 : 0;
}
