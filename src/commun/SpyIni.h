#pragma once

#include <string>

#include "SpyOrvexExport.h"
#include "outils/GestINIBase.h"

// Settings of the trace functions, in SpyDll.ini of the current directory.
// Each call reads or writes one key; build one on the stack for each access.
//
// The crash flag: LancerApplic writes "1" when a trace opens, ArreterApplic
// "0" when recording stops. The first SpyIni of a process reads it before
// anyone rewrites it, so "1" there means the previous run died while
// recording; LectureCrash keeps that answer for the whole process.
class SPYORVEX_API SpyIni : public GestINIBase {
public:
    SpyIni();

    bool LectureCrash() const;
    void LancerApplic();
    void ArreterApplic();

    // Directories. An absolute value is used as it stands, a relative one is
    // taken under the base directory; '\' becomes '/'.
    std::string RepTrace();
    std::string RepTraceCourante();
    std::string RepCri();
    std::string GetRepTmp();

    std::string LangueExport();
    bool LangueExport(const std::string& p_langue);
    // The language a trace is shown in: LangueExport when set, otherwise
    // the session's, so that a session meets one language only.
    std::string LangueExportOuSession();
    bool VisuExpert();
    void VisuExpert(bool p_expert);
    bool EnableExport();
    bool LireAutorisationExportCri();
    std::string NbArchivesMax();
    std::string GetNomTechnicien();
    void SetNomTechnicien(std::string p_nom);
    std::string GetEmailDoc();

    // The current directory, and the base directory + "DICO/".
    std::string GetPathOrvex2();
    std::string GetPathOrvex3();

private:
    std::string Repertoire(const char* p_section, const char* p_cle, const std::string& p_defaut);

    static bool m_premier;
    static bool m_crash;
};
