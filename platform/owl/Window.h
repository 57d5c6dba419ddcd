#pragma once

#include <string>

#include "os/WinMessages.h"

// OWL window: a C++ object over a window handle. The handle exists between
// Create and Destroy; the message handler calls the virtual Ev... handlers.
class TWindow {
public:
    struct TAttr {
        DWORD Style = 0;
        int Id = 0;
    };

    explicit TWindow(TWindow* p_parent = nullptr, const char* p_titre = nullptr);
    virtual ~TWindow();
    TWindow(const TWindow&) = delete;
    TWindow& operator=(const TWindow&) = delete;

    // Creates the handle (a child handle of the parent's when the style has
    // WS_CHILD, else a top-level window owned by it), then SetupWindow.
    // False when the parent has no handle yet or creation failed.
    virtual bool Create();
    // Destroys the handle (and those of the child windows); the object stays.
    virtual void Destroy(int p_retour = 0);
    // Hides then destroys the window.
    virtual void CloseWindow(int p_retour = 0);

    HWND GetHandle() const { return HWindow; }
    bool IsWindow() const { return ::IsWindow(HWindow) != 0; }
    TWindow* GetParentO() const { return Parent; }
    HWND GetParentH() const { return Parent ? Parent->GetHandle() : nullptr; }
    void SetParent(TWindow* p_parent) { Parent = p_parent; }

    bool Show(int p_cmd);
    bool IsWindowVisible() const { return ::IsWindowVisible(HWindow) != 0; }
    void UpdateWindow() { ::UpdateWindow(HWindow); }
    void Invalidate() { ::InvalidateRect(HWindow, nullptr, TRUE); }
    HWND SetFocus() { return ::SetFocus(HWindow); }
    bool HasFocus() const { return HWindow && ::GetFocus() == HWindow; }

    void SetCaption(const std::string& p_titre);
    const std::string& GetCaption() const { return m_titre; }

    bool PostMessage(UINT p_msg, WPARAM p_w = 0, LPARAM p_l = 0);
    LRESULT SendMessage(UINT p_msg, WPARAM p_w = 0, LPARAM p_l = 0);

    // Message handler: calls the handler below that a message has, and
    // DefWindowProc for the other messages.
    virtual LRESULT WindowProc(UINT p_msg, WPARAM p_w, LPARAM p_l);

    TAttr Attr;
    TWindow* Parent;
    HWND HWindow;

protected:
    // Called once the handle exists.
    virtual void SetupWindow() {}
    virtual void CleanupWindow() {}
    virtual void Paint() {}
    virtual void EvKeyDown(unsigned p_touche, unsigned p_repetition, unsigned p_flags);
    virtual void EvKeyUp(unsigned p_touche, unsigned p_repetition, unsigned p_flags);
    virtual void EvChar(unsigned p_caractere, unsigned p_repetition, unsigned p_flags);
    virtual void EvSetFocus(HWND p_perdue) { (void)p_perdue; }
    virtual void EvKillFocus(HWND p_recue) { (void)p_recue; }
    virtual void EvClose() { Destroy(); }

private:
    std::string m_titre;
};
