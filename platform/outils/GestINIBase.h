#pragma once

#include <string>

#include "SpyOrvexExport.h"

// INI access of the tools library, with the rules of Windows private profile
// files: section and key names match without regard to case, the first
// occurrence wins, surrounding blanks and one pair of enclosing quotes are
// dropped from a value, lines starting with ';' or '#' are comments, a line
// ends at LF, CR LF or a CR alone.
//
// A write keeps every other line of the file as it was and replaces the file
// atomically (os::ReplaceFileAtomically), so a crash or a power cut never
// leaves a half-written file. The directory helpers are static: every
// part of the library asks them, with or without a settings file.
class SPYORVEX_API GestINIBase {
public:
    GestINIBase() = default;
    virtual ~GestINIBase() = default;

    // The tool's base directory: $SPYORVEX_BASE when set, else the current
    // directory; always ends with '/'.
    static std::string repertoireDeBase();
    // The process's working directory, ending with '/'.
    static std::string cheminCourant();

    // Chooses the file. An empty path, a directory, or a file whose directory
    // does not exist is an error: reads then give their defaults and writes
    // fail. An absent file is no error; the first write creates it.
    bool fixerNomFichierINI(const std::string& p_chemin);
    // True when the last fixerNomFichierINI failed (or none was made).
    bool YaUneErreur() const { return m_erreur; }
    const std::string& nomFichierINI() const { return m_fichier; }

    // The value of [section] key, or the default without its trailing blanks
    // when the file, the section or the key is missing.
    std::string LireFichierINI(const std::string& p_section, const std::string& p_cle,
                               const std::string& p_defaut) const;

    // Writes [section] key=value, adding the section or the key when missing.
    // Line breaks in the value are replaced by spaces (and logged), so a value
    // never makes another line. Returns false when nothing was written.
    bool EcrireFichierINI(const std::string& p_section, const std::string& p_cle,
                          const std::string& p_valeur);

    // Reading from a text already in memory, with the same rules as the file.
    static bool ChercherValeur(const std::string& p_texte, const std::string& p_section,
                               const std::string& p_cle, std::string& p_valeur);

private:
    std::string m_fichier;
    bool m_erreur = true;
};
