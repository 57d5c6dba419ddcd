/*
 * Exercises the window and message layer without a real keyboard: a scripted source supplies the
 * keys, and window procedures write down what reaches them. Keys go from the source through
 * GetMessageA or PeekMessageA to a window, and DispatchMessageA hands them to its procedure. The
 * tests fix the order between sent, posted, paint and key messages, the choice of the target
 * window, and how the end of input shows up in loops. The last two cover the TWindow class built
 * on these handles and the host's main window, which answers requests for its header lines.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TestSupport.h"
#include "os/HostWindow.h"
#include "os/InputSource.h"
#include "os/WinMessages.h"
#include "owl/Window.h"

namespace {

// A source giving a fixed list of keys, then the end.
class Clavier : public os::InputSource {
public:
    std::vector<os::InputEvent> touches;
    // Counts every call to Next, including those that return the end. A test can thus prove that
    // draining the queue did not touch the keyboard.
    int lectures = 0;
    // The argument is ignored because this source never waits. Once the list is empty, each
    // further call returns Fin again.
    os::InputEvent Next(bool) override {
        ++lectures;
        if (touches.empty()) {
            os::InputEvent fin;
            fin.kind = os::InputEvent::Fin;
            return fin;
        }
        // Copied before the erase, which would invalidate a reference to the first element.
        os::InputEvent e = touches.front();
        touches.erase(touches.begin());
        return e;
    }
    // Leave ch at 0 for keys that produce no character, such as function keys; the first test
    // expects no WM_CHAR for F2.
    void Ajouter(int vk, char ch = 0) {
        os::InputEvent e;
        e.kind = os::InputEvent::Touche;
        e.vk = vk;
        e.ch = ch;
        touches.push_back(e);
    }
};

struct Trace {
    std::vector<std::string> lignes;
    // The procedure keeps a pointer to this Trace and its own copy of the name, so the Trace must
    // outlive the windows using it. Other messages, such as WM_PAINT, are left out to keep the
    // expected lists short. The answer 42 to WM_USER lets a test see that SendMessageA returns the
    // procedure's own result.
    WNDPROC Proc(const std::string& nom) {
        return [this, nom](HWND, UINT m, WPARAM w, LPARAM) -> LRESULT {
            if (m == WM_KEYDOWN || m == WM_CHAR || m == WM_USER || m == WM_DESTROY || m == WM_KEYUP)
                lignes.push_back(nom + ":" + std::to_string(m) + ":" + std::to_string(w));
            return m == WM_USER ? 42 : 0;
        };
    }
};

class Messages : public spytest::TempDirTest {
protected:
    void SetUp() override {
        spytest::TempDirTest::SetUp();
        os::SetInputSource(&clavier);
    }
    // The source is detached first because clavier is a member and dies with the fixture. The
    // windows are reset here too, since their procedures point into trace and a failed assertion
    // may have left some behind.
    void TearDown() override {
        os::SetInputSource(nullptr);
        os::ReinitialiserFenetres();
        spytest::TempDirTest::TearDown();
    }
    Clavier clavier;
    Trace trace;
};

TEST_F(Messages, QueueThenKeysThenEndOfStream) {
    HWND w = CreateWindowA("w", WS_VISIBLE, nullptr, trace.Proc("w"));
    ASSERT_TRUE(IsWindow(w));
    EXPECT_EQ(GetActiveWindow(), w);
    // Posted before the next line sends, yet recorded after it: a sent message calls the procedure
    // at once, while a posted one waits for the loop.
    PostMessage(w, WM_USER, 7, 0);
    EXPECT_EQ(SendMessageA(w, WM_USER, 1, 0), 42);
    clavier.Ajouter('A', 'a');
    clavier.Ajouter(VK_F2);

    MSG msg;
    int n = 0;
    // GetMessageA returns 0 for WM_QUIT, which ends the loop. TranslateMessage has to come before
    // the dispatch, as it produces the WM_CHAR. In the expected list 1024 is WM_USER, 256 and 257
    // are key down and up, 258 is WM_CHAR, 65 and 97 are 'A' and 'a', and 113 is F2.
    while (GetMessageA(&msg, nullptr, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
        ++n;
    }
    EXPECT_EQ(msg.message, static_cast<UINT>(WM_QUIT));
    // Sent first, then posted, then each key: down, its character, up.
    const std::vector<std::string> attendu = {"w:1024:1", "w:1024:7",  "w:256:65", "w:258:97",
                                              "w:257:65", "w:256:113", "w:257:113"};
    EXPECT_EQ(trace.lignes, attendu);
    // The end sticks: nested loops all end; a drain stops, polling sees
    // WM_QUIT.
    EXPECT_EQ(GetMessageA(&msg, nullptr, 0, 0), 0);
    // The answers alternate between empty and WM_QUIT, so a loop that drains the queue can stop
    // while one that polls later still learns of the end.
    EXPECT_FALSE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, static_cast<UINT>(WM_QUIT));
    EXPECT_FALSE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_TRUE(os::FinDuFluxDeMessages());
    EXPECT_TRUE(log.Contains("GetMessageA : fin du flux de messages"));
}

TEST_F(Messages, PeekWithoutRemovalKeepsTheKey) {
    HWND w = CreateWindowA("w", WS_VISIBLE, nullptr, trace.Proc("w"));
    // A shown window is painted first, when nothing else is queued.
    MSG p;
    ASSERT_TRUE(PeekMessageA(&p, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(p.message, static_cast<UINT>(WM_PAINT));
    clavier.Ajouter(VK_F7);
    MSG a, b;
    // Draining the queue stops at the first empty answer, before any key.
    EXPECT_FALSE(PeekMessageA(&a, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(clavier.lectures, 0);
    // The peek after the empty answer does read the keyboard. PM_NOREMOVE leaves the key down
    // queued, so the next call must return the same message, and the key up made from the same
    // source event follows it.
    ASSERT_TRUE(PeekMessageA(&a, nullptr, 0, 0, PM_NOREMOVE));
    ASSERT_TRUE(PeekMessageA(&b, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(a.message, static_cast<UINT>(WM_KEYDOWN));
    EXPECT_EQ(b.message, a.message);
    EXPECT_EQ(b.wParam, static_cast<WPARAM>(VK_F7));
    EXPECT_EQ(b.hwnd, w);
    ASSERT_TRUE(PeekMessageA(&b, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(b.message, static_cast<UINT>(WM_KEYUP));
}

TEST_F(Messages, KeysGoToFocusElseActiveWindow) {
    HWND parent = CreateWindowA("p", WS_VISIBLE, nullptr, trace.Proc("p"));
    HWND edit = CreateWindowA("e", WS_CHILD | WS_VISIBLE, parent, trace.Proc("e"));
    // A parent without WS_CHILD makes this an owned pop-up, not a child. It can therefore become
    // active, and it is destroyed along with its owner.
    HWND popup = CreateWindowA("n", WS_VISIBLE, parent, trace.Proc("n"));
    EXPECT_EQ(GetParent(edit), parent);
    EXPECT_TRUE(IsChild(parent, edit));
    EXPECT_FALSE(IsChild(edit, parent));
    // A child never becomes the active window; the owned pop-up does.
    EXPECT_EQ(GetActiveWindow(), popup);
    // Paints the windows now, so that the GetMessageA calls below return keys and not pending
    // WM_PAINT messages.
    for (HWND h : {parent, edit, popup})
        UpdateWindow(h);
    SetFocus(edit);
    EXPECT_EQ(GetFocus(), edit);
    clavier.Ajouter(VK_RETURN, '\r');
    clavier.Ajouter(VK_F9);
    MSG msg;
    ASSERT_GT(GetMessageA(&msg, nullptr, 0, 0), 0);
    EXPECT_EQ(msg.hwnd, edit);
    DestroyWindow(edit);
    EXPECT_EQ(GetFocus(), nullptr);
    // The queued key up of the destroyed window is gone; the next key goes
    // to the active window.
    ASSERT_GT(GetMessageA(&msg, nullptr, 0, 0), 0);
    EXPECT_EQ(msg.hwnd, popup);
    EXPECT_EQ(msg.wParam, static_cast<WPARAM>(VK_F9));
    // Hiding the active pop-up hands activation back to its owner.
    ShowWindow(popup, SW_HIDE);
    EXPECT_EQ(GetActiveWindow(), parent);
    // Destroying the owner takes the owned window with it.
    DestroyWindow(parent);
    EXPECT_FALSE(IsWindow(popup));
    EXPECT_EQ(GetActiveWindow(), nullptr);
    // A destroyed handle is harmless to use: sending returns 0 without reaching a procedure, and
    // posting reports false.
    EXPECT_EQ(SendMessageA(popup, WM_USER, 0, 0), 0);
    EXPECT_FALSE(PostMessage(popup, WM_USER, 0, 0));
}

TEST_F(Messages, NoSourceMeansNoInputButNoStickyEnd) {
    os::SetInputSource(nullptr);
    MSG msg;
    // Without a source the call returns 0, as it does at the end, but the end is not recorded.
    // That is why the message posted below is still delivered with a result of 1.
    EXPECT_EQ(GetMessageA(&msg, nullptr, 0, 0), 0);
    EXPECT_FALSE(os::FinDuFluxDeMessages());
    // Created without WS_VISIBLE, so no paint message comes before the posted one.
    HWND w = CreateWindowA("w", 0, nullptr, trace.Proc("w"));
    PostMessage(w, WM_USER, 3, 0);
    EXPECT_EQ(GetMessageA(&msg, nullptr, 0, 0), 1);
    EXPECT_EQ(msg.wParam, 3u);
    PostQuitMessage(0);
    EXPECT_EQ(GetMessageA(&msg, nullptr, 0, 0), 0);
    // A handle that is no window gives -1, which is why message loops must test for a result above
    // 0 and not just for a nonzero one.
    EXPECT_EQ(GetMessageA(&msg, reinterpret_cast<HWND>(0x1), 0, 0), -1);
}

class Fenetre : public TWindow {
public:
    using TWindow::TWindow;
    // Holds the hooks called on this window, in order, so a test can compare the whole life of a
    // window with one list.
    std::vector<std::string> vu;

protected:
    void SetupWindow() override { vu.push_back("setup"); }
    void Paint() override { vu.push_back("paint"); }
    void EvKeyDown(unsigned k, unsigned, unsigned) override {
        vu.push_back("key " + std::to_string(k));
    }
    void CleanupWindow() override { vu.push_back("cleanup"); }
};

TEST_F(Messages, OwlWindowOverAHandle) {
    Fenetre parent(nullptr, "parent");
    ASSERT_TRUE(parent.Create());
    Fenetre enfant(&parent, "enfant");
    // The style must be set between construction and Create, which makes the handle from it.
    enfant.Attr.Style = WS_CHILD;
    ASSERT_TRUE(enfant.Create());
    EXPECT_EQ(GetWindowPtr(enfant.GetHandle()), &enfant);
    EXPECT_EQ(GetParent(enfant.GetHandle()), parent.GetHandle());
    parent.Show(SW_SHOW);
    enfant.Show(SW_SHOW);
    parent.UpdateWindow();
    enfant.SetFocus();
    clavier.Ajouter(VK_F4);
    MSG msg;
    while (GetMessageA(&msg, nullptr, 0, 0) > 0)
        DispatchMessageA(&msg);
    // Destroying the parent also destroys the child's handle and runs its CleanupWindow, though
    // the child object itself lives on. The 115 expected below is VK_F4.
    parent.Destroy();
    EXPECT_FALSE(enfant.IsWindow());
    EXPECT_EQ(parent.vu, (std::vector<std::string>{"setup", "paint", "cleanup"}));
    EXPECT_EQ(enfant.vu, (std::vector<std::string>{"setup", "paint", "key 115", "cleanup"}));
    // A child of a window without a handle cannot be created.
    Fenetre orphelin(&parent);
    orphelin.Attr.Style = WS_CHILD;
    EXPECT_FALSE(orphelin.Create());
}

TEST_F(Messages, HostMainWindowAnswersHeaderLines) {
    EXPECT_EQ(IHMBASE_GlobalExternalData::gObj()->GetMainWindow(), nullptr);
    // Longer than a header line can be. It comes back as 63 characters, cut to fit the caller's
    // buffer.
    const std::string longue(100, 'x');
    HWND h = os::CreerFenetrePrincipaleHote("Atelier", "Poste 2", "", longue);
    ASSERT_EQ(IHMBASE_GlobalExternalData::gObj()->GetMainWindow(), h);
    // The message passes only an address and no length, so a caller must always supply
    // WM_LIGNE_ENTETE_TAILLE characters.
    char tampons[4][WM_LIGNE_ENTETE_TAILLE] = {};
    for (int i = 0; i < 4; ++i)
        SendMessageA(h, WM_LIGNE_ENTETE, i, reinterpret_cast<LPARAM>(tampons[i]));
    EXPECT_STREQ(tampons[0], "Atelier");
    EXPECT_STREQ(tampons[1], "Poste 2");
    EXPECT_STREQ(tampons[2], "");
    EXPECT_EQ(std::string(tampons[3]), std::string(63, 'x'));
    // A bad line index writes nothing.
    char t[WM_LIGNE_ENTETE_TAILLE] = "unchanged";
    // Valid indexes run from 0 to 3, so 4 is the first bad one. The preset text shows that the
    // buffer is left alone.
    EXPECT_EQ(SendMessageA(h, WM_LIGNE_ENTETE, 4, reinterpret_cast<LPARAM>(t)), 0);
    EXPECT_STREQ(t, "unchanged");
    os::FixerLignesEnteteHote(h, "A", "B", "C", "D");
    SendMessageA(h, WM_LIGNE_ENTETE, 2, reinterpret_cast<LPARAM>(t));
    EXPECT_STREQ(t, "C");
    // Destroying the window also clears the shared main window pointer, which the first check of
    // this test expects to find null.
    DestroyWindow(h);
    EXPECT_EQ(IHMBASE_GlobalExternalData::gObj()->GetMainWindow(), nullptr);
}

} // namespace
