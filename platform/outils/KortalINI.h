#pragma once

#include <string>

// The host tool's own settings, in "Kortal.ini" of the base directory:
//   [OUTIL]    TypeOutil, TypeOutilImprimeTout
//   [CHEMINS]  PathFichierSgml, PVN_crpvn, CR_ChrgBatt, PreservedFiles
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

    // The settings file: base directory + "Kortal.ini".
    static std::string nomFichier();
};
