#pragma once

#include <string>

#include "SpyOrvexExport.h"
#include "outils/GestINIBase.h"

// The host tool's Applic.ini in the base directory.
class SPYORVEX_API ApplicIni : public GestINIBase {
public:
    ApplicIni();

    // [DICO] LANGUE, the tool's dictionary language; "FR" by default.
    std::string GetLangOrvex2();
};
