#pragma once

#include <string>

// INI access of the tools library. The directory helpers are static: every
// part of the library asks them, with or without a settings file.
class GestINIBase {
public:
    GestINIBase() = default;
    virtual ~GestINIBase() = default;

    // The tool's base directory: $SPYORVEX_BASE when set, else the current
    // directory; always ends with '/'.
    static std::string repertoireDeBase();
    // The process's working directory, ending with '/'.
    static std::string cheminCourant();
};
