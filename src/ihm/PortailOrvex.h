#pragma once

#include <cstdint>
#include <string>

#include "SpyOrvexExport.h"
#include "ihm/CInfo.h"

// The host's launch context: the vehicle values of its command line
// ("LCDV=", "Nom=", "Variante=", "OPR=", "Vin=", "Lang=") and the launch
// mode, with the start menu file that goes with each mode. One instance per
// process.
class SPYORVEX_API PortailOrvex : public CInfo {
public:
    enum ModeApplic : std::int32_t { STANDALONE = 0, PORTAIL = 1, MESURE = 2, SCANTOOL = 3 };

    static PortailOrvex* GetInstance();
    static void FreeInstance();

    PortailOrvex();
    void SetLibelleList() override;

    void ModeOrvex(ModeApplic p_mode) { m_mode = p_mode; }
    ModeApplic ModeOrvex() const { return m_mode; }
    // Reads "MODE=value" (any case): "" STANDALONE, "DIAG" PORTAIL, "MESS"
    // MESURE, "SCAN" SCANTOOL. Anything else leaves the mode and returns false.
    bool ModeOrvex(const std::string& p_argument);

    // Copies the mode's start file over "MENU0000.s" in the host's menu
    // directory; MESURE copies nothing. False when the copy fails or the
    // mode is unknown.
    bool ApplicModeOrvex();

private:
    ModeApplic m_mode = STANDALONE;
    static PortailOrvex* _InstanceUnique;
};
