/*
 * Ties a C++ window object to a window handle and routes the handle's messages to virtual
 * handlers. Create makes the handle and stores the object's pointer in it; from then on messages
 * reach WindowProc, which dispatches painting, keys, focus, closing and destruction. HWindow is
 * the state they share, and it goes back to null when the handle is destroyed. A child window
 * needs its parent created first.
 */
#include "owl/Window.h"

#include "debug/DebugStream.h"

TWindow::TWindow(TWindow* p_parent, const char* p_titre)
    : Parent(p_parent), HWindow(nullptr), m_titre(p_titre ? p_titre : "") {}

TWindow::~TWindow() {
    if (::IsWindow(HWindow)) {
        // The handle must not call back into a half-destroyed object.
        SetWindowPtr(HWindow, nullptr);
        HWND h = HWindow;
        HWindow = nullptr;
        ::DestroyWindow(h);
    }
}

bool TWindow::Create() {
    if (::IsWindow(HWindow))
        return true;
    HWND parent = nullptr;
    if (Parent) {
        parent = Parent->GetHandle();
        if (!parent && (Attr.Style & WS_CHILD)) {
            SPY_DEBUG << "TWindow::Create : fenetre parente sans handle";
            return false;
        }
    }
    // WS_VISIBLE is held back so that the window is shown only after SetupWindow has run;
    // Attr.Style keeps the flag for the test below.
    HWND h = CreateWindowA(m_titre.c_str(), Attr.Style & ~WS_VISIBLE, parent,
                           [this](HWND hw, UINT m, WPARAM w, LPARAM l) -> LRESULT {
                               // Messages sent before SetWindowPtr links the handle to the object,
                               // or after the destructor unlinks them, get default handling. They
                               // use hw because HWindow is not set yet during creation.
                               if (GetWindowPtr(hw) != this)
                                   return DefWindowProcA(hw, m, w, l);
                               return WindowProc(m, w, l);
                           });
    if (!h) {
        SPY_DEBUG << "TWindow::Create : creation impossible";
        return false;
    }
    HWindow = h;
    SetWindowPtr(h, this);
    SetupWindow();
    if (Attr.Style & WS_VISIBLE)
        Show(SW_SHOW);
    return true;
}

void TWindow::Destroy(int) {
    if (!::IsWindow(HWindow)) {
        HWindow = nullptr;
        return;
    }
    ::DestroyWindow(HWindow);
    HWindow = nullptr;
}

void TWindow::CloseWindow(int p_retour) {
    if (::IsWindow(HWindow))
        ::ShowWindow(HWindow, SW_HIDE);
    Destroy(p_retour);
}

bool TWindow::Show(int p_cmd) {
    return ::ShowWindow(HWindow, p_cmd) != 0;
}

void TWindow::SetCaption(const std::string& p_titre) {
    m_titre = p_titre;
    if (HWindow)
        ::SetWindowTextA(HWindow, p_titre.c_str());
}

bool TWindow::PostMessage(UINT p_msg, WPARAM p_w, LPARAM p_l) {
    return ::PostMessageA(HWindow, p_msg, p_w, p_l) != 0;
}

LRESULT TWindow::SendMessage(UINT p_msg, WPARAM p_w, LPARAM p_l) {
    return ::SendMessageA(HWindow, p_msg, p_w, p_l);
}

LRESULT TWindow::WindowProc(UINT p_msg, WPARAM p_w, LPARAM p_l) {
    // The high word of lParam holds the key flags: 0x001E0001 gives 0x001E. The repeat count in
    // the low word is not passed on; the key handlers get 1.
    const unsigned flags = static_cast<unsigned>((static_cast<std::uintptr_t>(p_l) >> 16) & 0xFFFF);
    switch (p_msg) {
    case WM_PAINT:
        Paint();
        return 0;
    case WM_KEYDOWN:
        EvKeyDown(static_cast<unsigned>(p_w), 1, flags);
        return 0;
    case WM_KEYUP:
        EvKeyUp(static_cast<unsigned>(p_w), 1, flags);
        return 0;
    case WM_CHAR:
        EvChar(static_cast<unsigned>(p_w), 1, flags);
        return 0;
    case WM_SETFOCUS:
        EvSetFocus(reinterpret_cast<HWND>(p_w));
        return 0;
    case WM_KILLFOCUS:
        EvKillFocus(reinterpret_cast<HWND>(p_w));
        return 0;
    case WM_CLOSE:
        EvClose();
        return 0;
    case WM_DESTROY:
        // Runs while HWindow is still set, so an override can use the handle. Deleting the object
        // does not come through here, since the destructor unlinks it first.
        CleanupWindow();
        // The handle goes away with this message.
        HWindow = nullptr;
        return 0;
    default:
        return DefWindowProcA(HWindow, p_msg, p_w, p_l);
    }
}

void TWindow::EvKeyDown(unsigned, unsigned, unsigned) {}
void TWindow::EvKeyUp(unsigned, unsigned, unsigned) {}
void TWindow::EvChar(unsigned, unsigned, unsigned) {}
