#pragma once

#include "os/WinTypes.h"

// Win32 windows and message loop: window handles with parent and child
// windows, focus, the active window, the thread's message queue.
//
// Keyboard input does not come from a device here: when the queue is empty,
// GetMessageA and PeekMessageA ask the input source (os/InputSource.h) that
// the screen back-end installs. The end of that input is the end of the
// message stream: GetMessageA returns 0, and keeps returning 0, so every
// nested modal loop ends too.
//
// PeekMessageA reports an empty queue once (FALSE) before it asks the input
// source: a loop that drains the waiting messages stops there and leaves the
// user's keys to the next loop, while a polling loop, which peeks again, gets
// them. After the end of the stream a polling loop gets WM_QUIT (TRUE) on
// every second call: it must stop on it.

// Creates a window. A child window (WS_CHILD) lives inside its parent; any
// other window is a top-level window that may have an owner (p_parent).
// WM_CREATE is sent before the call returns.
HWND CreateWindowA(const char* p_titre, DWORD p_style, HWND p_parent, WNDPROC p_proc);
// Sends WM_DESTROY to the window, then destroys its children and the
// windows it owns; the handle is invalid afterwards. Messages still queued
// for it are dropped.
BOOL DestroyWindow(HWND hwnd);
BOOL IsWindow(HWND hwnd);
HWND GetParent(HWND hwnd);
BOOL IsChild(HWND parent, HWND hwnd);

BOOL ShowWindow(HWND hwnd, int p_cmd);
BOOL IsWindowVisible(HWND hwnd);
// Marks the window for a WM_PAINT, delivered when the queue is empty.
BOOL InvalidateRect(HWND hwnd, const void* p_rect, BOOL p_effacer);
// Sends WM_PAINT to a visible window.
BOOL UpdateWindow(HWND hwnd);
BOOL SetWindowTextA(HWND hwnd, const char* p_texte);
int GetWindowTextA(HWND hwnd, char* p_texte, int p_taille);

// The active window: the top-level window shown or activated last that is
// still visible; null when there is none.
HWND GetActiveWindow();
HWND SetActiveWindow(HWND hwnd);
// The keyboard focus; keys go to the focus window, or to the active
// window when nothing has the focus.
HWND SetFocus(HWND hwnd);
HWND GetFocus();

LRESULT SendMessageA(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
BOOL PostMessageA(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
inline BOOL PostMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    return PostMessageA(hwnd, msg, wParam, lParam);
}
inline LRESULT SendMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    return SendMessageA(hwnd, msg, wParam, lParam);
}
void PostQuitMessage(int p_code);

// Waits for the next message: > 0 with a message, 0 at the end of the
// message stream (WM_QUIT), -1 for a bad window filter. A non-null hwnd
// filters the queued messages to that window and its children; keys
// always come through.
BOOL GetMessageA(LPMSG msg, HWND hwnd, UINT p_min, UINT p_max);
// Like GetMessageA without waiting: TRUE when a message was there.
BOOL PeekMessageA(LPMSG msg, HWND hwnd, UINT p_min, UINT p_max, UINT p_remove);
// A key down of a printable key (and of Enter, Tab, Backspace, Escape)
// queues the WM_CHAR of its character, to come next.
BOOL TranslateMessage(const MSG* msg);
LRESULT DispatchMessageA(const MSG* msg);
inline BOOL GetMessage(LPMSG msg, HWND hwnd, UINT a, UINT b) {
    return GetMessageA(msg, hwnd, a, b);
}
inline BOOL PeekMessage(LPMSG msg, HWND hwnd, UINT a, UINT b, UINT r) {
    return PeekMessageA(msg, hwnd, a, b, r);
}
inline LRESULT DispatchMessage(const MSG* msg) {
    return DispatchMessageA(msg);
}
LRESULT DefWindowProcA(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

// The character a key message carries (0 for a key without one).
char CaractereTouche(LPARAM lParam);
// lParam of a key message carrying that character.
LPARAM LParamTouche(char p_caractere, bool p_relachee);

// The OWL window object of a handle (null when the handle has none).
class TWindow;
TWindow* GetWindowPtr(HWND hwnd);
void SetWindowPtr(HWND hwnd, TWindow* p_fenetre);

namespace os {
// Drops every window, queued message and the end-of-stream mark; for a host
// or a test starting afresh.
void ReinitialiserFenetres();
// True once the input source reported its end.
bool FinDuFluxDeMessages();
// Lets the loops read the input source again after its end (new keys were
// queued); windows and queued messages stay.
void ReprendreFluxDeMessages();
} // namespace os
