#pragma once

#include <string>
#include <vector>

// File toolbox: copy, rename, delete, long and short names, listings.
// Paths may use '/' or '\\'.
class GestionFichier32 {
public:
    // Result of RennomerFichier when the new name is already taken.
    static constexpr int ERREUR_NOM_EXISTANT = 35;

    // Renames (or moves) a file without ever replacing another one.
    // 0 on success, 35 when the target exists, otherwise the system's
    // error code (never 0 or 35).
    static int RennomerFichier(const std::string& ancien, const std::string& nouveau);
    // Copies source over destination (replaced when present). True on success.
    static bool CopierFichier(const std::string& source, const std::string& destination);
    // Deletes a file. True on success.
    static bool SupprimerFichier(const std::string& nom);
    // Removes an empty directory. True on success.
    static bool SupprimerRepertoire(const std::string& nom);

    // Long and short forms of a name: the same name here.
    static std::string GetNomLong(const std::string& nom);
    static std::string GetNomCourt(const std::string& nom);

    // Names (without their directory) of the subdirectories, resp. regular
    // files, that match the last part of the pattern ("dir/*.*",
    // "dir/2024*.pvn"), sorted ascending. '*' and '?' are wildcards; matching
    // ignores case, and "*.*" matches names without a dot too. "." and ".."
    // are never listed. An unreadable directory gives an empty list.
    static std::vector<std::string> GetDirList(const std::string& motif);
    static std::vector<std::string> GetFileList(const std::string& motif);

    // The wildcard match used by the listings.
    static bool CorrespondAuMotif(const std::string& nom, const std::string& motif);
};
