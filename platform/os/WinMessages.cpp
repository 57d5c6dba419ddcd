/*
 * Keeps windows and a message queue in memory behind Win32-style calls. All state sits in the one
 * Etat returned by E(): windows by handle, activation order, queue, focus and end flags.
 * GetMessageA and PeekMessageA look for queued messages first, then a pending quit, then due
 * paints, and last ask the InputSource for a key, which becomes a key down and a key up.
 * TranslateMessage adds the typed character, and DispatchMessageA calls the window's procedure.
 * Procedures run synchronously and may destroy windows or move the focus before they return.
 */
#include "os/WinMessages.h"

#include <algorithm>
#include <cstring>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "debug/DebugStream.h"
#include "os/InputSource.h"

namespace {

struct Fenetre {
    HWND h = nullptr;
    std::string titre;
    DWORD style = 0;
    HWND parent = nullptr;
    WNDPROC proc;
    TWindow* owl = nullptr;
    bool visible = false;
    // Set when a repaint is due. DepuisFile makes the WM_PAINT from this flag, so repeated
    // invalidations merge into one paint.
    bool invalide = false;
};

// The windows of the thread and its message queue. Handles are never
// reused, so a stale handle is always recognised as such.
struct Etat {
    std::map<HWND, std::shared_ptr<Fenetre>> fenetres; // by creation order
    std::vector<HWND> ordre; // top-level windows by activation, last = active
    std::deque<MSG> file;
    HWND focus = nullptr;
    std::uintptr_t prochain = 0x1000;
    os::InputSource* source = nullptr;
    // End of input reported by the source; it lasts until ReprendreFluxDeMessages or
    // ReinitialiserFenetres clears it.
    bool fin = false;
    // Quit asked for by PostQuitMessage; unlike fin, it is used up by the WM_QUIT it yields.
    bool quitter = false;
    // The last PeekMessageA found the queue empty. Input only comes on the
    // next one: a loop draining the queue stops at that first FALSE and
    // leaves the user's keys to the loop that waits for them.
    bool peekVide = false;
};

Etat& E() {
    static Etat* e = new Etat;
    return *e;
}

// The shared_ptr lets a caller keep a window and its procedure alive while that procedure destroys
// the window.
std::shared_ptr<Fenetre> Trouver(HWND h) {
    if (!h)
        return nullptr;
    auto it = E().fenetres.find(h);
    return it == E().fenetres.end() ? nullptr : it->second;
}

bool EstEnfant(const Fenetre& f) {
    return (f.style & WS_CHILD) != 0;
}

void RetirerOrdre(HWND h) {
    auto& o = E().ordre;
    o.erase(std::remove(o.begin(), o.end(), h), o.end());
}

void Activer(HWND h) {
    RetirerOrdre(h);
    E().ordre.push_back(h);
}

// True when p is h or one of its ancestors.
bool Ascendant(HWND p, HWND h) {
    for (auto f = Trouver(h); f; f = Trouver(f->parent))
        if (f->h == p)
            return true;
    return false;
}

bool Filtre(const MSG& m, HWND hwnd, UINT mn, UINT mx) {
    // A window filter also lets its descendants' messages through, but not those posted to no
    // window.
    if (hwnd && !(m.hwnd == hwnd || IsChild(hwnd, m.hwnd)))
        return false;
    if (mn == 0 && mx == 0)
        return true;
    return m.message >= mn && m.message <= mx;
}

MSG Message(HWND h, UINT m, WPARAM w, LPARAM l) {
    MSG msg{};
    msg.hwnd = h;
    msg.message = m;
    msg.wParam = w;
    msg.lParam = l;
    return msg;
}

// Keys go to the focus window, else to the active one; with neither, the target is null and
// DispatchMessageA drops the message.
HWND CibleClavier() {
    if (Trouver(E().focus))
        return E().focus;
    return GetActiveWindow();
}

// Takes a queued message (or a pending paint); false when there is none.
bool DepuisFile(MSG& out, HWND hwnd, UINT mn, UINT mx, bool retirer) {
    Etat& e = E();
    for (auto it = e.file.begin(); it != e.file.end(); ++it) {
        if (Filtre(*it, hwnd, mn, mx)) {
            out = *it;
            if (retirer)
                e.file.erase(it);
            return true;
        }
    }
    // Quit waits until no queued message matches, and it ignores the filters.
    if (e.quitter) {
        out = Message(nullptr, WM_QUIT, 0, 0);
        if (retirer)
            e.quitter = false;
        return true;
    }
    // Paints come last, in creation order; a hidden window keeps its flag until it is shown.
    for (auto& [h, f] : e.fenetres) {
        if (f->invalide && f->visible) {
            out = Message(h, WM_PAINT, 0, 0);
            if (retirer)
                f->invalide = false;
            if (Filtre(out, hwnd, mn, mx))
                return true;
        }
    }
    return false;
}

enum class Lu { Message, Rien, Fin };

// Asks the input source for a key: its key down comes out, its key up is
// queued behind it.
Lu DepuisSource(MSG& out, bool attendre, bool retirer) {
    Etat& e = E();
    if (!e.source)
        return Lu::Fin;
    const os::InputEvent ev = e.source->Next(attendre);
    if (ev.kind == os::InputEvent::Fin) {
        if (!e.fin)
            SPY_DEBUG << "GetMessageA : fin du flux de messages";
        e.fin = true;
        return Lu::Fin;
    }
    if (ev.kind != os::InputEvent::Touche)
        return Lu::Rien;
    const HWND cible = CibleClavier();
    out = Message(cible, WM_KEYDOWN, static_cast<WPARAM>(ev.vk), LParamTouche(ev.ch, false));
    const MSG haut =
        Message(cible, WM_KEYUP, static_cast<WPARAM>(ev.vk), LParamTouche(ev.ch, true));
    // When the key is taken, only its key up remains to queue. A peek must leave both, so they are
    // pushed in reverse to read as down, then up.
    if (retirer) {
        e.file.push_back(haut);
    } else {
        e.file.push_front(haut);
        e.file.push_front(out);
    }
    return Lu::Message;
}

void Detruire(HWND h) {
    auto f = Trouver(h);
    if (!f)
        return;
    // WM_DESTROY goes out while the handle is still valid, so the procedure can still use it.
    if (f->proc)
        f->proc(h, WM_DESTROY, 0, 0);
    // Children and owned windows go with it, in creation order (the map's).
    std::vector<HWND> dependants;
    for (auto& [k, v] : E().fenetres)
        if (v->parent == h)
            dependants.push_back(k);
    // The handles are gathered first because each recursive call erases from the map; one already
    // gone is ignored.
    for (HWND d : dependants)
        Detruire(d);
    Etat& e = E();
    e.fenetres.erase(h);
    RetirerOrdre(h);
    if (e.focus == h)
        e.focus = nullptr;
    e.file.erase(
        std::remove_if(e.file.begin(), e.file.end(), [h](const MSG& m) { return m.hwnd == h; }),
        e.file.end());
}

} // namespace

HWND CreateWindowA(const char* p_titre, DWORD p_style, HWND p_parent, WNDPROC p_proc) {
    Etat& e = E();
    if (p_parent && !Trouver(p_parent)) {
        SPY_DEBUG << "CreateWindowA : fenetre parente invalide";
        return nullptr;
    }
    auto f = std::make_shared<Fenetre>();
    f->h = reinterpret_cast<HWND>(e.prochain++);
    f->titre = p_titre ? p_titre : "";
    // Visibility lives in the visible flag, which starts false, so the ShowWindow below sees a
    // change and sends WM_SHOWWINDOW.
    f->style = p_style & ~WS_VISIBLE;
    f->parent = p_parent;
    f->proc = std::move(p_proc);
    e.fenetres[f->h] = f;
    if (f->proc)
        f->proc(f->h, WM_CREATE, 0, 0);
    if (p_style & WS_VISIBLE)
        ShowWindow(f->h, SW_SHOW);
    return f->h;
}

BOOL DestroyWindow(HWND hwnd) {
    if (!Trouver(hwnd))
        return FALSE;
    Detruire(hwnd);
    return TRUE;
}

BOOL IsWindow(HWND hwnd) {
    return Trouver(hwnd) ? TRUE : FALSE;
}

HWND GetParent(HWND hwnd) {
    auto f = Trouver(hwnd);
    return f ? f->parent : nullptr;
}

BOOL IsChild(HWND parent, HWND hwnd) {
    if (!parent || parent == hwnd)
        return FALSE;
    return Trouver(hwnd) && Ascendant(parent, hwnd) ? TRUE : FALSE;
}

BOOL ShowWindow(HWND hwnd, int p_cmd) {
    auto f = Trouver(hwnd);
    if (!f)
        return FALSE;
    const BOOL avant = f->visible ? TRUE : FALSE;
    const bool montrer = p_cmd != SW_HIDE;
    if (f->visible != montrer) {
        f->visible = montrer;
        if (f->proc)
            f->proc(hwnd, WM_SHOWWINDOW, montrer ? 1 : 0, 0);
    }
    // The procedure may have destroyed the window during WM_SHOWWINDOW.
    f = Trouver(hwnd);
    if (!f)
        return avant;
    if (montrer) {
        f->invalide = true;
        if (!EstEnfant(*f))
            Activer(hwnd);
    } else {
        RetirerOrdre(hwnd);
        if (E().focus && Ascendant(hwnd, E().focus))
            E().focus = nullptr;
    }
    return avant;
}

BOOL IsWindowVisible(HWND hwnd) {
    // A child is visible only if its ancestors up to the first non-child window are too; a child
    // with no living parent counts as hidden.
    for (auto f = Trouver(hwnd); f; f = Trouver(f->parent)) {
        if (!f->visible)
            return FALSE;
        if (!EstEnfant(*f))
            return TRUE;
    }
    return FALSE;
}

BOOL UpdateWindow(HWND hwnd) {
    auto f = Trouver(hwnd);
    if (!f)
        return FALSE;
    if (f->visible && f->proc) {
        // Cleared before the call, so an InvalidateRect made while painting schedules another
        // paint.
        f->invalide = false;
        f->proc(hwnd, WM_PAINT, 0, 0);
    }
    return TRUE;
}

BOOL InvalidateRect(HWND hwnd, const void*, BOOL) {
    auto f = Trouver(hwnd);
    if (!f)
        return FALSE;
    f->invalide = true;
    return TRUE;
}

BOOL SetWindowTextA(HWND hwnd, const char* p_texte) {
    auto f = Trouver(hwnd);
    if (!f)
        return FALSE;
    f->titre = p_texte ? p_texte : "";
    return TRUE;
}

int GetWindowTextA(HWND hwnd, char* p_texte, int p_taille) {
    auto f = Trouver(hwnd);
    if (!p_texte || p_taille <= 0)
        return 0;
    p_texte[0] = '\0';
    if (!f)
        return 0;
    const std::size_t n = std::min<std::size_t>(f->titre.size(), p_taille - 1);
    std::memcpy(p_texte, f->titre.data(), n);
    p_texte[n] = '\0';
    return static_cast<int>(n);
}

HWND GetActiveWindow() {
    // The order can hold hidden windows, since SetActiveWindow does not check visibility; the
    // latest visible one wins.
    const auto& o = E().ordre;
    for (auto it = o.rbegin(); it != o.rend(); ++it)
        if (IsWindowVisible(*it))
            return *it;
    return nullptr;
}

HWND SetActiveWindow(HWND hwnd) {
    HWND avant = GetActiveWindow();
    auto f = Trouver(hwnd);
    if (!f)
        return avant;
    // The active window is a top-level one.
    while (f && EstEnfant(*f) && Trouver(f->parent))
        f = Trouver(f->parent);
    Activer(f->h);
    return avant;
}

HWND SetFocus(HWND hwnd) {
    Etat& e = E();
    HWND avant = Trouver(e.focus) ? e.focus : nullptr;
    if (hwnd && !Trouver(hwnd))
        return nullptr;
    if (avant == hwnd)
        return avant;
    // Set before either message, so both procedures see the new focus. The WM_KILLFOCUS one may
    // move it again, in which case hwnd gets no WM_SETFOCUS.
    e.focus = hwnd;
    if (avant)
        SendMessageA(avant, WM_KILLFOCUS, reinterpret_cast<WPARAM>(hwnd), 0);
    if (hwnd && e.focus == hwnd)
        SendMessageA(hwnd, WM_SETFOCUS, reinterpret_cast<WPARAM>(avant), 0);
    return avant;
}

HWND GetFocus() {
    return Trouver(E().focus) ? E().focus : nullptr;
}

LRESULT SendMessageA(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    auto f = Trouver(hwnd);
    if (!f) {
        SPY_DEBUG << "SendMessageA : fenetre invalide, message " << msg;
        return 0;
    }
    if (!f->proc)
        return DefWindowProcA(hwnd, msg, wParam, lParam);
    return f->proc(hwnd, msg, wParam, lParam);
}

BOOL PostMessageA(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (hwnd && !Trouver(hwnd))
        return FALSE;
    E().file.push_back(Message(hwnd, msg, wParam, lParam));
    return TRUE;
}

void PostQuitMessage(int) {
    E().quitter = true;
}

BOOL GetMessageA(LPMSG msg, HWND hwnd, UINT p_min, UINT p_max) {
    if (!msg)
        return -1;
    if (hwnd && !Trouver(hwnd))
        return -1;
    Etat& e = E();
    e.peekVide = false;
    for (;;) {
        if (e.fin) {
            *msg = Message(nullptr, WM_QUIT, 0, 0);
            return 0;
        }
        if (DepuisFile(*msg, hwnd, p_min, p_max, true))
            return msg->message == WM_QUIT ? 0 : 1;
        // With no source installed this gives Fin without setting e.fin, so only this call returns
        // 0.
        switch (DepuisSource(*msg, true, true)) {
        case Lu::Message:
            return 1;
        case Lu::Fin:
            *msg = Message(nullptr, WM_QUIT, 0, 0);
            return 0;
        case Lu::Rien:
            break;
        }
    }
}

BOOL PeekMessageA(LPMSG msg, HWND hwnd, UINT p_min, UINT p_max, UINT p_remove) {
    if (!msg)
        return FALSE;
    Etat& e = E();
    const bool retirer = (p_remove & PM_REMOVE) != 0;
    if (!e.fin && DepuisFile(*msg, hwnd, p_min, p_max, retirer)) {
        e.peekVide = false;
        return TRUE;
    }
    // The first empty peek answers FALSE and the next one asks the source, without blocking. After
    // a drain loop, GetMessageA clears the flag and gets the key itself.
    if (!e.peekVide) {
        e.peekVide = true;
        return FALSE;
    }
    if (e.fin) {
        e.peekVide = false;
        *msg = Message(nullptr, WM_QUIT, 0, 0);
        return TRUE;
    }
    switch (DepuisSource(*msg, false, retirer)) {
    case Lu::Message:
        e.peekVide = false;
        return TRUE;
    case Lu::Fin:
        if (e.fin) {
            e.peekVide = false;
            *msg = Message(nullptr, WM_QUIT, 0, 0);
            return TRUE;
        }
        // There is no source, so the stream has not ended; peekVide stays set and the next peek
        // asks again.
        return FALSE;
    case Lu::Rien:
        break;
    }
    return FALSE;
}

BOOL TranslateMessage(const MSG* msg) {
    if (!msg || msg->message != WM_KEYDOWN)
        return FALSE;
    const char ch = CaractereTouche(msg->lParam);
    if (ch == 0)
        return FALSE;
    // Pushed in front so that the character comes out before the key up already queued: down,
    // character, up.
    E().file.push_front(Message(msg->hwnd, WM_CHAR, static_cast<unsigned char>(ch), msg->lParam));
    return TRUE;
}

LRESULT DispatchMessageA(const MSG* msg) {
    if (!msg || !msg->hwnd)
        return 0;
    auto f = Trouver(msg->hwnd);
    if (!f)
        return 0;
    // A paint peeked without removal leaves the flag set; without this it would be delivered
    // again.
    if (msg->message == WM_PAINT)
        f->invalide = false;
    if (!f->proc)
        return DefWindowProcA(msg->hwnd, msg->message, msg->wParam, msg->lParam);
    return f->proc(msg->hwnd, msg->message, msg->wParam, msg->lParam);
}

LRESULT DefWindowProcA(HWND hwnd, UINT msg, WPARAM, LPARAM) {
    if (msg == WM_CLOSE)
        DestroyWindow(hwnd);
    return 0;
}

char CaractereTouche(LPARAM lParam) {
    return static_cast<char>((static_cast<std::uintptr_t>(lParam) >> 16) & 0xFF);
}

// Packs a repeat count of 1, the character in bits 16 to 23 and, for a release, the two top bits:
// 'A' gives 0x00410001 pressed and 0xC0410001 released. CaractereTouche reads the same byte back.
LPARAM LParamTouche(char p_caractere, bool p_relachee) {
    std::uintptr_t l =
        1u | (static_cast<std::uintptr_t>(static_cast<unsigned char>(p_caractere)) << 16);
    if (p_relachee)
        l |= 0xC0000000u;
    return static_cast<LPARAM>(l);
}

TWindow* GetWindowPtr(HWND hwnd) {
    auto f = Trouver(hwnd);
    return f ? f->owl : nullptr;
}

void SetWindowPtr(HWND hwnd, TWindow* p_fenetre) {
    if (auto f = Trouver(hwnd))
        f->owl = p_fenetre;
}

namespace os {

void SetInputSource(InputSource* p_source) {
    E().source = p_source;
}
InputSource* GetInputSource() {
    return E().source;
}

// Forgets the windows without sending WM_DESTROY. prochain keeps counting, so old handles stay
// invalid, and the input source stays installed.
void ReinitialiserFenetres() {
    Etat& e = E();
    e.fenetres.clear();
    e.ordre.clear();
    e.file.clear();
    e.focus = nullptr;
    e.fin = false;
    e.quitter = false;
    e.peekVide = false;
}

bool FinDuFluxDeMessages() {
    return E().fin;
}

void ReprendreFluxDeMessages() {
    E().fin = false;
}

} // namespace os
