#pragma once

#include <string>

#include "SpyOrvexExport.h"
#include "os/WinTypes.h"

// Message the host's main window answers with one line of its header band:
// wParam = line index (0 to 3), lParam = address of a buffer of
// WM_LIGNE_ENTETE_TAILLE bytes that receives the line, terminated.
enum : UINT { WM_LIGNE_ENTETE = 2524 };
enum : int { WM_LIGNE_ENTETE_TAILLE = 64 };

// What the window framework knows of the host: its main window.
class SPYORVEX_API IHMBASE_GlobalExternalData {
public:
    static IHMBASE_GlobalExternalData* gObj();

    // The host's main window; null until the host sets it.
    HWND GetMainWindow() const;
    void SetMainWindow(HWND p_fenetre);

private:
    IHMBASE_GlobalExternalData() = default;
    HWND m_main = nullptr;
};

namespace os {

// A main window answering WM_LIGNE_ENTETE with the given four lines, made
// the framework's main window; for a host without windows of its own and
// for tests. Lines longer than the buffer are cut.
SPYORVEX_API HWND CreerFenetrePrincipaleHote(const std::string& p_ligne0,
                                             const std::string& p_ligne1,
                                             const std::string& p_ligne2,
                                             const std::string& p_ligne3);
// Changes the lines a window made by CreerFenetrePrincipaleHote answers.
SPYORVEX_API void FixerLignesEnteteHote(HWND p_fenetre, const std::string& p_ligne0,
                                        const std::string& p_ligne1, const std::string& p_ligne2,
                                        const std::string& p_ligne3);

} // namespace os
