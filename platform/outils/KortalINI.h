#pragma once

#include <string>

// The host tool's own settings, in "Kortal.ini" of the base directory:
//   [OUTIL]    TypeOutil, TypeOutilImprimeTout
//   [CHEMINS]  PathFichierSgml, PVN_crpvn, CR_ChrgBatt, PreservedFiles
//   [IMPRESSION] Commande, Spool, DelaiMax, LignesPage, ColonnesPage
// A directory given as an absolute path is used as it stands, a relative one
// is taken under the base directory; every directory ends with '/'.
class KortalINI {
public:
    // The tool type ("OrvexStandard", ...); empty when not set.
    static std::string typeOutil();
    // The tool type of the one edition that may print every preparation
    // report at once; default "OrvexPrepa". Compare it ignoring case.
    static std::string typeOutilImprimeTout();
    // Directory of the host's menu files; default base + "Sgml/".
    static std::string path_PathFichierSgml();
    // Directory of preparation reports; default base + "CrPvn/".
    static std::string PVN_crpvn();
    // Directory of battery-charge test reports; default base + "CrChrgBatt/".
    static std::string CR_ChrgBatt();
    // Directory of files kept across tool updates; default base + "PreservedFiles/".
    static std::string path_PreservedFiles();

    // Printing. The print command: a program and its arguments, split at
    // blanks ("..." keeps blanks in one argument), run without a shell; empty
    // when printed documents go to the spool directory.
    static std::string commandeImpression();
    // The print spool directory; default base + "Impression/".
    static std::string path_Impression();
    // Seconds a print command may run before it is stopped; default 30.
    static int delaiImpression();
    // Size of a printed page in lines and columns; default 66 and 80.
    static int lignesPageImpression();
    static int colonnesPageImpression();

    // The settings file: base directory + "Kortal.ini".
    static std::string nomFichier();
};
