/*
 * Records which window is the host's main one and can make a window that answers WM_LIGNE_ENTETE
 * with four text lines. The window's procedure and a map keyed by handle share one block of lines,
 * so FixerLignesEnteteHote changes later answers without touching the window itself.
 */
#include "os/HostWindow.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <map>
#include <memory>

#include "debug/DebugStream.h"
#include "os/WinMessages.h"

namespace {

using Lignes = std::array<std::string, 4>;

std::map<HWND, std::shared_ptr<Lignes>>& LignesHotes() {
    // Allocated once and never freed, so the map stays usable while other static objects are
    // destroyed at exit.
    static auto* m = new std::map<HWND, std::shared_ptr<Lignes>>;
    return *m;
}

} // namespace

IHMBASE_GlobalExternalData* IHMBASE_GlobalExternalData::gObj() {
    static IHMBASE_GlobalExternalData data;
    return &data;
}

HWND IHMBASE_GlobalExternalData::GetMainWindow() const {
    // A main window destroyed since it was set reads as null, because handles are never reused.
    return IsWindow(m_main) ? m_main : nullptr;
}

void IHMBASE_GlobalExternalData::SetMainWindow(HWND p_fenetre) {
    m_main = p_fenetre;
}

namespace os {

HWND CreerFenetrePrincipaleHote(const std::string& p_ligne0, const std::string& p_ligne1,
                                const std::string& p_ligne2, const std::string& p_ligne3) {
    auto lignes = std::make_shared<Lignes>(Lignes{p_ligne0, p_ligne1, p_ligne2, p_ligne3});
    HWND h = CreateWindowA(
        "Hote", WS_OVERLAPPED, nullptr, [lignes](HWND hw, UINT m, WPARAM w, LPARAM l) -> LRESULT {
            if (m == WM_DESTROY) {
                // This drops only the map's share; the procedure's capture keeps the lines alive
                // while it runs.
                LignesHotes().erase(hw);
                return 0;
            }
            if (m != WM_LIGNE_ENTETE)
                return DefWindowProcA(hw, m, w, l);
            char* tampon = reinterpret_cast<char*>(l);
            if (!tampon || w > 3) {
                SPY_DEBUG << "Fenetre hote : demande de ligne d'entete invalide " << w;
                return 0;
            }
            const std::string& s = (*lignes)[w];
            // At most 63 bytes are copied, which leaves the last of the 64 for the terminator; the
            // answer is the count without it.
            const std::size_t n = std::min<std::size_t>(s.size(), WM_LIGNE_ENTETE_TAILLE - 1);
            std::memcpy(tampon, s.data(), n);
            tampon[n] = '\0';
            return static_cast<LRESULT>(n);
        });
    LignesHotes()[h] = lignes;
    IHMBASE_GlobalExternalData::gObj()->SetMainWindow(h);
    return h;
}

void FixerLignesEnteteHote(HWND p_fenetre, const std::string& p_ligne0, const std::string& p_ligne1,
                           const std::string& p_ligne2, const std::string& p_ligne3) {
    auto it = LignesHotes().find(p_fenetre);
    if (it != LignesHotes().end())
        *it->second = Lignes{p_ligne0, p_ligne1, p_ligne2, p_ligne3};
}

} // namespace os
