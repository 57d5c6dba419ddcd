/*
 * Wraps the os file calls in helpers that keep no state, so they can be called in any order, and
 * adds wildcard listings on top. Both listings go through List, which splits the directory from
 * the pattern, reads the directory and filters its entries with CorrespondAuMotif, itself built on
 * Match. Rename and copy log their failures, while the two deletions only return the result.
 */
#include "fichiers/GestionFichier32.h"

#include <cctype>

#include "debug/DebugStream.h"
#include "os/Errors.h"
#include "os/Files.h"

namespace {

bool Match(const char* name, const char* pattern) {
    // Iterative glob with backtracking to the last '*'.
    const char* star = nullptr;
    // Where the last '*' stops swallowing characters; each retry moves it one further. With "abab"
    // and "*ab", the first "ab" matches but leaves text over, so the star takes 'a', then "ab",
    // and the second "ab" ends the match.
    const char* resume = nullptr;
    while (*name) {
        if (*pattern == '*') {
            star = pattern++;
            resume = name;
        } else if (*pattern == '?' || std::tolower(static_cast<unsigned char>(*pattern)) ==
                                          std::tolower(static_cast<unsigned char>(*name))) {
            ++pattern;
            ++name;
        } else if (star) {
            pattern = star + 1;
            name = ++resume;
        } else {
            return false;
        }
    }
    // The name is used up, so only stars, which may stand for nothing, can remain in the pattern.
    while (*pattern == '*')
        ++pattern;
    return *pattern == '\0';
}

std::vector<std::string> List(const std::string& motif, bool directories) {
    std::size_t sep = os::LastSeparator(motif);
    // The separator stays in dir, so "/x*" lists "/" and not an empty path.
    std::string dir = sep == std::string::npos ? std::string() : motif.substr(0, sep + 1);
    for (char& c : dir)
        if (c == '\\')
            c = '/';
    std::string pattern = sep == std::string::npos ? motif : motif.substr(sep + 1);
    // A path ending in a separator, such as "dir/", lists everything in it.
    if (pattern.empty())
        pattern.push_back('*');
    std::vector<std::string> names;
    std::vector<os::DirEntry> entries;
    if (!os::ListDirectory(dir, entries)) {
        SPY_DEBUG << "GestionFichier32 : repertoire illisible " << dir;
        return names;
    }
    for (const os::DirEntry& e : entries)
        if (e.isDirectory == directories && GestionFichier32::CorrespondAuMotif(e.name, pattern))
            names.push_back(e.name);
    return names;
}

} // namespace

int GestionFichier32::RennomerFichier(const std::string& ancien, const std::string& nouveau) {
    if (os::MoveFile(ancien, nouveau, false)) {
        // The new name must survive a power cut; both names share the
        // directory when the file stays in its own.
        if (!os::SyncParentDirectory(nouveau) ||
            (os::DirectoryPart(ancien) != os::DirectoryPart(nouveau) &&
             !os::SyncParentDirectory(ancien)))
            SPY_DEBUG << "GestionFichier32::RennomerFichier : repertoire non ecrit sur disque "
                      << nouveau << " erreur " << GetLastError();
        // The rename has already taken place, so a failed sync is logged but still counts as
        // success.
        return 0;
    }
    // Read at once, before the debug output or another call can change it.
    unsigned long err = GetLastError();
    if (err == ERROR_ALREADY_EXISTS || err == ERROR_FILE_EXISTS)
        return ERREUR_NOM_EXISTANT;
    SPY_DEBUG << "GestionFichier32::RennomerFichier : echec " << ancien << " -> " << nouveau
              << " erreur " << err;
    // 0 and 35 already have a meaning for the caller, so a system error with either value is
    // turned into ERROR_INVALID_PARAMETER.
    return err == 0 || err == static_cast<unsigned long>(ERREUR_NOM_EXISTANT)
               ? static_cast<int>(ERROR_INVALID_PARAMETER)
               : static_cast<int>(err);
}

bool GestionFichier32::CopierFichier(const std::string& source, const std::string& destination) {
    if (os::CopyFile(source, destination, false))
        return true;
    SPY_DEBUG << "GestionFichier32::CopierFichier : echec " << source << " -> " << destination
              << " erreur " << GetLastError();
    return false;
}

bool GestionFichier32::SupprimerFichier(const std::string& nom) {
    return os::DeleteFile(nom);
}

bool GestionFichier32::SupprimerRepertoire(const std::string& nom) {
    return os::RemoveDirectory(nom);
}

std::string GestionFichier32::GetNomLong(const std::string& nom) {
    return nom;
}

std::string GestionFichier32::GetNomCourt(const std::string& nom) {
    return nom;
}

std::vector<std::string> GestionFichier32::GetDirList(const std::string& motif) {
    return List(motif, true);
}

std::vector<std::string> GestionFichier32::GetFileList(const std::string& motif) {
    return List(motif, false);
}

bool GestionFichier32::CorrespondAuMotif(const std::string& nom, const std::string& motif) {
    // "README" fails "*.*" here for want of a dot, then passes below against "*". The test for a
    // dot in the name keeps "x.tmp" from passing "*.tmp.*" the same way.
    if (Match(nom.c_str(), motif.c_str()))
        return true;
    // A final ".*" also matches a name without extension, as "*.*" does.
    if (motif.size() >= 2 && motif.compare(motif.size() - 2, 2, ".*") == 0 &&
        nom.find('.') == std::string::npos)
        return Match(nom.c_str(), motif.substr(0, motif.size() - 2).c_str());
    return false;
}
