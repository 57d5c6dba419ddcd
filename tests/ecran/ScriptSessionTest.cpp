/*
 * Runs windows and their message loops from a scripted keyboard, then checks the keys reported and
 * the screens drawn as text. Keys queued with Touches or Texte come out of GetMessageA and
 * PeekMessageA as messages, and DispatchMessageA hands them to the window, which keeps an offered
 * key until ResetKey. When the keys run out the stream ends: GetMessageA returns 0 and
 * PeekMessageA delivers WM_QUIT. Keys are therefore queued before a modal loop starts, and each
 * loop clears the key it has handled.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "ecran/Script.h"
#include "ihmbase/Key.h"
#include "ihmbase/RTWndBase.h"
#include "notification/Notification.h"
#include "os/WinMessages.h"
#include "phrases/DicoMap.h"
#include "phrases/Langue.h"

namespace {

class Session : public spytest::TempDirTest {
protected:
    void SetUp() override {
        spytest::TempDirTest::SetUp();
        script = &ecran::UtiliserScript();
    }
    // Asks a modal question of type 2 and returns the identifier of the chosen key, which is also
    // stored in touche. Key::NONE as the default means that Enter chooses nothing.
    int Question(const SetOfKey& touches, int defaut, Key& touche) {
        return AfficheNotification(nullptr, "Garage Dupont", "Poste 1", "", "Diagnostic",
                                   GetDicoMapPhrase(23391, "VELZEN"), touches, defaut, touche, "",
                                   2, true);
    }
    // Borrowed, not owned. The tests that call ecran::Terminer take a new reference afterwards and
    // leave this pointer alone.
    ecran::Script* script = nullptr;
};

TEST_F(Session, QuestionAnsweredWithEachOfItsKeys) {
    struct Cas {
        const char* touches;
        int attendu;
    } cas[] = {
        {"F1", Key::YES},           {"F2", Key::NO}, {"Enter", Key::YES}, // the default key
        {"F9 F5 F2", Key::NO}, // keys not offered are ignored
        {"Up Escape F1", Key::YES},
    };
    for (const Cas& c : cas) {
        // Windows and recorded screens are cleared for each case, so that the first screen read
        // below belongs to this case.
        os::ReinitialiserFenetres();
        script->EffacerEcrans();
        // Touches returns the number of keys it accepted, so a case whose names are all unknown
        // fails here.
        ASSERT_GT(script->Touches(c.touches), 0);
        // 77 is not an answer of this question, so a key left unchanged would show.
        Key touche(77);
        EXPECT_EQ(Question({Key::YES, Key::NO}, Key::YES, touche), c.attendu) << c.touches;
        EXPECT_EQ(touche.GetId(), c.attendu) << c.touches;
        EXPECT_EQ(script->EnAttente(), 0u) << c.touches;
        ASSERT_FALSE(script->Ecrans().empty());
        // The string is cut after some \xE9 escapes because a following 'c' or 'd' would be read
        // as another hexadecimal digit.
        EXPECT_EQ(script->Ecrans().front(),
                  "== Notification (type 2)\n"
                  "Header: Garage Dupont | Poste 1 |  | Diagnostic\n"
                  "  Voulez-vous sauvegarder la trace du v\xE9hicule pr\xE9"
                  "c\xE9"
                  "dent ?\n"
                  "Help: \n"
                  "Keys: F1 Oui | F2 Non\n");
        // Closed once answered.
        EXPECT_EQ(ecran::VueDuDessus(), nullptr);
    }
}

// Escape stands for F9 (leave) where the window offers it, and for nothing
// elsewhere.
TEST_F(Session, EscapeLeavesWhereF9IsOffered) {
    struct Cas {
        SetOfKey offertes;
        const char* touches;
        int attendu;
    } cas[] = {
        {{Key::YES, Key::QUITTER}, "Escape", Key::QUITTER},
        {{Key::YES, Key::NO}, "Escape F2", Key::NO},
    };
    for (const Cas& c : cas) {
        os::ReinitialiserFenetres();
        script->Touches(c.touches);
        Key touche;
        EXPECT_EQ(Question(c.offertes, Key::NONE, touche), c.attendu) << c.touches;
        EXPECT_EQ(script->EnAttente(), 0u) << c.touches;
    }
}

TEST_F(Session, QuestionWithoutDefaultIgnoresEnterAndEndsWithTheStream) {
    // With no default key both Enters are ignored. The stream then ends, and the question returns
    // NONE and clears the 5 held by touche.
    script->Touches("Enter Enter");
    Key touche(5);
    EXPECT_EQ(Question({Key::YES, Key::NO}, Key::NONE, touche), Key::NONE);
    EXPECT_TRUE(touche.IsNone());
    EXPECT_TRUE(log.Contains("AfficheNotification : aucune touche, fin du flux de messages"));
}

TEST_F(Session, NoticeKeysAndEnglishLabels) {
    // The language is set before the call because the phrases passed to it are looked up while its
    // arguments are evaluated.
    SM_GlobalExternalData::gObj()->SetLangueCourante("GB");
    script->Touches("F7");
    Key touche;
    EXPECT_EQ(AfficheNotification(nullptr, "", "", "", "", GetDicoMapPhrase(35844, "VELZEN"),
                                  {Key::F9, Key::F7, Key::ENTER}, 0, touche,
                                  GetDicoMapPhrase(346, "VELZEN")),
              Key::F7);
    // The keys are listed in the order in which they were offered, F9, F7, Enter, and not in
    // keyboard order.
    const std::string ecran = script->Ecrans().at(0);
    EXPECT_NE(ecran.find("  No preparation report is available\n"), std::string::npos) << ecran;
    EXPECT_NE(ecran.find("Help: Use the function keys to go on\n"), std::string::npos) << ecran;
    EXPECT_NE(ecran.find("Keys: F9 Leave | F7 Back | Enter Confirm\n"), std::string::npos) << ecran;
}

TEST_F(Session, WaitingNotificationShownAndClosed) {
    script->Touches("F2");
    {
        Notification attente(SetOfKey(), nullptr, CThesauRes(2105, "VELZEN").GetText(), 2);
        ASSERT_TRUE(attente.InitWindow(1));
        attente.InitZoneClient();
        attente.SetHeaderAllText("A", "B", "C", "D");
        attente.SetHelpText("");
        attente.ResetKey();
        attente.Show(SW_SHOW);
        attente.UpdateWindow();
        attente.SetFocus();
        EXPECT_EQ(ecran::VueDuDessus(), &attente);
        // Pumping the waiting messages reads no key.
        MSG msg;
        // Stops when no message is waiting, unlike GetMessageA, which would go on to read the
        // user's keys.
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE) && msg.message != WM_QUIT) {
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        }
        // Closes the window while the object is still alive, so the checks below do not depend on
        // its destructor.
        attente.Fermer();
        EXPECT_FALSE(attente.IsWindow());
        EXPECT_EQ(ecran::VueDuDessus(), nullptr);
    }
    // The drain left the user's key to the next window.
    EXPECT_EQ(script->EnAttente(), 1u);
    // Show, UpdateWindow and SetFocus together leave a single recorded screen.
    ASSERT_EQ(script->Ecrans().size(), 1u) << script->Journal();
    EXPECT_EQ(script->Ecrans()[0], "== Notification (type 2)\n"
                                   "Header: A | B | C | D\n"
                                   "  Veuillez patienter...\n"
                                   "Help: \n"
                                   "Keys:\n");
}

TEST_F(Session, EndOfStreamInsideNestedModalLoops) {
    // The outer window's loop runs a question; the stream ends inside it,
    // and the outer loop ends too.
    C_RTWndBase fenetre(nullptr, "Liste");
    ASSERT_TRUE(fenetre.InitWindow(1));
    fenetre.SetAvailableVkey({Key::F4, Key::F9});
    fenetre.Show(SW_SHOW);
    // F4 opens the question and F5 is then read by it and ignored, as it is not offered. The
    // stream ends there, so the question returns without an answer.
    script->Touches("F4 F5");
    MSG msg;
    int questions = 0;
    Key reponse(99);
    while (GetMessageA(&msg, nullptr, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
        if (fenetre.GetKey() == Key::F4) {
            // The key is cleared before the question, as F4 would otherwise still be set at the
            // next message and ask a second time.
            fenetre.ResetKey();
            ++questions;
            Question({Key::YES, Key::NO}, Key::NONE, reponse);
        }
    }
    EXPECT_EQ(questions, 1);
    EXPECT_TRUE(reponse.IsNone());
    // The end of the stream lasts: a further call returns 0 again until new keys are queued.
    EXPECT_EQ(GetMessageA(&msg, nullptr, 0, 0), 0);
    // New keys start the stream again.
    script->Touches("F1");
    EXPECT_EQ(Question({Key::YES, Key::NO}, Key::NONE, reponse), Key::YES);
}

TEST_F(Session, PollingLoopGetsKeysAndSeesTheEnd) {
    C_RTWndBase liste(nullptr, "Liste");
    ASSERT_TRUE(liste.InitWindow(1));
    liste.SetAvailableVkey({Key::F4, Key::F7});
    liste.Show(SW_SHOW);
    liste.SetFocus();
    script->Touches("F4 F7");
    std::vector<int> lues;
    int tours = 0;
    // The limit of 100 turns makes the test fail instead of hanging if the end is not delivered.
    for (; tours < 100; ++tours) {
        // Cleared on each turn, so that a key is not counted again when a later message or an
        // empty queue leaves it unchanged.
        liste.ResetKey();
        MSG msg;
        if (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (msg.message == WM_QUIT)
                break;
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        }
        if (liste.GetKey() != Key::NONE)
            lues.push_back(liste.GetKey());
    }
    EXPECT_LT(tours, 100);
    EXPECT_EQ(lues, (std::vector<int>{Key::F4, Key::F7}));
}

// A window recording what the framework hands to its handler.
class Formulaire : public C_RTWndBase {
public:
    Formulaire() : C_RTWndBase(nullptr, "Formulaire") {}
    // Each pair holds the key identifier and the type passed with it, in order of arrival.
    std::vector<std::pair<int, int>> recu;

protected:
    void EvVKey(int id, int type) override { recu.emplace_back(id, type); }
};

TEST_F(Session, KeyNotAvailableIsNotReported) {
    Formulaire f;
    ASSERT_TRUE(f.InitWindow(1));
    f.SetHeaderAllText("h1", "h2", "h3", "Informations client");
    f.SetAvailableVkey(Key::F9);
    f.SetAvailableVkey(Key::ENTER);
    f.SetAvailableVkey(Key::DOWN);
    f.SetAvailableVkey(Key::F2);
    // Withdraws a key offered just before, which must then behave like one that was not offered.
    f.SetUnavailableVkey(Key::F2);
    f.SetBitmapVK(Key::F2, "SauveF2.bmp");
    f.Show(SW_SHOW);
    f.SetFocus();
    // F2 was withdrawn, and F7 and F1 were not offered, so only Down and Enter may reach the
    // handler.
    script->Touches("F2 F7 Down F1 Enter");
    std::vector<int> lues;
    MSG msg;
    while (GetMessageA(&msg, nullptr, 0, 0) > 0) {
        f.ResetKey();
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
        if (f.GetKey() != Key::NONE)
            lues.push_back(f.GetKey());
    }
    EXPECT_EQ(lues, (std::vector<int>{Key::DOWN, Key::ENTER}));
    EXPECT_EQ(f.recu, (std::vector<std::pair<int, int>>{{Key::DOWN, 1}, {Key::ENTER, 0}}));
    // The label set through the bitmap remains while the key is unavailable.
    EXPECT_EQ(f.GetLabelVK(Key::F2), "Sauver");
    // Offered again, F2 goes to the end of the bar, after F9, Enter and Down.
    f.SetAvailableVkey(Key::F2);
    f.AfficherTouches();
    EXPECT_NE(
        script->DernierEcran().find("Keys: F9 Quitter | Enter Valider | Down Bas | F2 Sauver"),
        std::string::npos)
        << script->Journal();
    // The caps of the other keys are named in the session's language too.
    for (const ecran::ToucheBarre& t : f.Decrire().touches)
        EXPECT_EQ(t.nom, t.touche == "Enter"  ? "Entr\xE9"
                                                "e"
                         : t.touche == "Down" ? "Bas"
                                              : "")
            << t.touche;
}

TEST_F(Session, ScreensRecordedForEachStep) {
    C_RTWndBase liste(nullptr, "Liste");
    ASSERT_TRUE(liste.InitWindow(1));
    liste.SetHeaderAllText("T1", "T2", "T3", "T4");
    liste.SetHelpText(GetDicoMapPhrase(5039, "VELZEN"));
    liste.SetAvailableVkey({Key::F9, Key::DOWN, Key::ENTER});
    liste.SetLignes({"0  trace A", "1  trace B"});
    liste.SetSelection(0);
    liste.Show(SW_SHOW);
    liste.SetFocus();
    script->Touches("Down Enter F1");
    MSG msg;
    while (GetMessageA(&msg, nullptr, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
        if (liste.GetKey() == Key::DOWN) {
            liste.SetSelection(liste.GetSelection() + 1);
            liste.ResetKey();
        } else if (liste.GetKey() == Key::ENTER) {
            liste.ResetKey();
            Key k;
            AfficheNotification(nullptr, "T1", "T2", "T3", "T4", "Supprimer ?", {Key::YES, Key::NO},
                                0, k, "", 2, true);
        }
    }
    const auto& e = script->Ecrans();
    // Four screens: the list on row 0, the list on row 1 after Down, the question opened by Enter,
    // and the list again once F1 has answered.
    ASSERT_EQ(e.size(), 4u) << script->Journal();
    EXPECT_NE(e[0].find("> 0  trace A\n  1  trace B\n"), std::string::npos) << e[0];
    EXPECT_NE(e[0].find("Help: Choisissez une trace"), std::string::npos) << e[0];
    EXPECT_NE(e[1].find("  0  trace A\n> 1  trace B\n"), std::string::npos) << e[1];
    EXPECT_NE(e[2].find("== Notification"), std::string::npos) << e[2];
    EXPECT_NE(e[2].find("Keys: F1 Oui | F2 Non"), std::string::npos) << e[2];
    // Back to the list once answered.
    EXPECT_EQ(e[3], e[1]);
    EXPECT_EQ(ecran::VueDuDessus(), &liste);
}

TEST_F(Session, ScriptKeyNamesAndTypedText) {
    EXPECT_FALSE(script->Touche("F11"));
    EXPECT_FALSE(script->Touche("Ctrl"));
    EXPECT_TRUE(log.Contains("Script::Touche : touche inconnue F11"));
    // Key names are read without regard to case, and the result counts the nine accepted.
    EXPECT_EQ(script->Touches("f10 ENTER esc tab left right up down backspace"), 9);
    script->Texte("Ab1 ");
    // Nine keys and the four characters of "Ab1 ", while the two unknown names above added
    // nothing.
    EXPECT_EQ(script->EnAttente(), 13u);
    std::vector<int> vks;
    std::string texte;
    // A plain window with its own procedure shows the raw messages, before the framework filters
    // out the keys that are not offered.
    HWND w =
        CreateWindowA("w", WS_VISIBLE, nullptr, [&](HWND, UINT m, WPARAM wp, LPARAM) -> LRESULT {
            if (m == WM_KEYDOWN)
                vks.push_back(static_cast<int>(wp));
            if (m == WM_CHAR)
                texte.push_back(static_cast<char>(wp));
            return 0;
        });
    ASSERT_TRUE(w);
    MSG msg;
    while (GetMessageA(&msg, nullptr, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
    EXPECT_EQ(vks, (std::vector<int>{VK_F10, VK_RETURN, VK_ESCAPE, VK_TAB, VK_LEFT, VK_RIGHT, VK_UP,
                                     VK_DOWN, VK_BACK, 'A', 'B', '1', VK_SPACE}));
    // Enter, Escape, Tab and Backspace also produce characters, while F10 and the arrows do not.
    // Typed text keeps its case here, although 'b' arrives as key code 'B' above.
    EXPECT_EQ(texte, "\r\x1B\t\bAb1 ");
}

// A form row being edited, as a subclass describes it.
class Saisie : public C_RTWndBase {
public:
    Saisie() : C_RTWndBase(nullptr, "Saisie") {}

protected:
    void DecrireCorps(ecran::Description& d) const override {
        // The base class fills in the description first, and the fields below are then set on top
        // of it.
        C_RTWndBase::DecrireCorps(d);
        d.colonnes = {"Champ", "Valeur"};
        d.edition = true;
        d.texteEdition = "Martin";
        // Counts the characters before the cursor: 3 in "Martin" is drawn as "Mar|tin".
        d.curseur = 3;
    }
};

TEST_F(Session, EditFieldColumnsAndMultiLineBody) {
    Saisie s;
    ASSERT_TRUE(s.InitWindow(1));
    // A line feed inside a row starts a new screen line. The row stays one item for the selection,
    // so only its first line gets the '>' mark.
    s.SetLignes({"Client : Martin", "Note : ligne 1\nligne 2"});
    s.SetSelection(1);
    s.Show(SW_SHOW);
    s.Refresh();
    EXPECT_EQ(script->DernierEcran(), "== Saisie\n"
                                      "Header:  |  |  | \n"
                                      "  Champ | Valeur\n"
                                      "  Client : Martin\n"
                                      "> Note : ligne 1\n"
                                      "  ligne 2\n"
                                      "Edit: [Mar|tin]\n"
                                      "Help: \n"
                                      "Keys:\n");
}

TEST_F(Session, NonModalNoticeIsShownOnce) {
    // Without the modal flag the call draws the notice and returns NONE at once, without waiting
    // for a key.
    Key k(3);
    EXPECT_EQ(AfficheNotification(nullptr, "", "", "", "", "Info", {Key::F9}, 0, k, "", 0, false),
              Key::NONE);
    ASSERT_EQ(script->Ecrans().size(), 1u);
    EXPECT_NE(script->Ecrans()[0].find("  Info\n"), std::string::npos);
}

TEST_F(Session, VersionVisuFromSettingsWithDefault) {
    EXPECT_EQ(GetVersionVisu(), "Indefini");
    // The file is written after a first call that gave the default, so that default must not be
    // remembered.
    spytest::WriteFile(Path("Applic.ini"), "[VERSION]\nVersionVisu=V12.04\n");
    EXPECT_EQ(GetVersionVisu(), "V12.04");
}

TEST_F(Session, KeysAndScreenLogFromTheEnvironment) {
    setenv("SPYORVEX_SCREEN_KEYS", "F9 F2", 1);
    setenv("SPYORVEX_SCREEN_LOG", Path("ecrans.txt").c_str(), 1);
    // The variables are read when the script is created. Terminer drops the current one, so that
    // UtiliserScript builds another from the values just set.
    ecran::Terminer();
    ecran::Script& s = ecran::UtiliserScript();
    EXPECT_EQ(s.EnAttente(), 2u);
    Key k;
    EXPECT_EQ(Question({Key::YES, Key::NO}, Key::NONE, k), Key::NO);
    // Removed again so that a script created later does not inherit these keys or this log.
    unsetenv("SPYORVEX_SCREEN_KEYS");
    unsetenv("SPYORVEX_SCREEN_LOG");
    // F9 is not offered: the same screen comes again, and the log keeps it
    // once for each key read, where Ecrans keeps it once.
    ASSERT_EQ(s.Ecrans().size(), 1u);
    EXPECT_EQ(spytest::ReadFile(Path("ecrans.txt")), s.Ecrans()[0] + "\n" + s.Ecrans()[0] + "\n");
}

// The screen log is written through the file table: it appends, and a
// symbolic link planted in its place is refused, not followed.
TEST_F(Session, TheScreenLogAppendsAndNeverFollowsALink) {
    spytest::WriteFile(Path("ecrans.txt"), "before\n");
    spytest::WriteFile(Path("victime.txt"), "keep me");
    std::filesystem::create_symlink(Path("victime.txt"), Path("lien.txt"));
    // The same steps run on an ordinary file that already has content and on a link to another
    // file.
    for (const char* journal : {"ecrans.txt", "lien.txt"}) {
        setenv("SPYORVEX_SCREEN_KEYS", "F2", 1);
        setenv("SPYORVEX_SCREEN_LOG", Path(journal).c_str(), 1);
        ecran::Terminer();
        ecran::Script& s = ecran::UtiliserScript();
        Key k;
        Question({Key::YES, Key::NO}, Key::NONE, k);
        unsetenv("SPYORVEX_SCREEN_KEYS");
        unsetenv("SPYORVEX_SCREEN_LOG");
        // The screen is recorded in memory in both cases, so a log that cannot be written does not
        // stop the session.
        ASSERT_EQ(s.Ecrans().size(), 1u) << journal;
        if (std::string(journal) == "ecrans.txt") {
            EXPECT_EQ(spytest::ReadFile(Path("ecrans.txt")), "before\n" + s.Ecrans()[0] + "\n");
        }
    }
    EXPECT_EQ(spytest::ReadFile(Path("victime.txt")), "keep me");
    EXPECT_TRUE(log.Contains("Script::Dessiner : journal impossible a ecrire " + Path("lien.txt")))
        << log.Text();
}

TEST(KeyTable, OneMeaningPerIdentifier) {
    const int ids[] = {Key::YES,  Key::NO,    Key::ENTER, Key::F4,     Key::F7,
                       Key::F9,   Key::F1,    Key::F2,    Key::F3,     Key::F5,
                       Key::F6,   Key::F8,    Key::F10,   Key::UP,     Key::DOWN,
                       Key::LEFT, Key::RIGHT, Key::TAB,   Key::ESCAPE, Key::BACKSPACE};
    // Fixed values that code comparing plain numbers can rely on.
    EXPECT_EQ(Key::YES, 1);
    EXPECT_EQ(Key::NO, 2);
    EXPECT_EQ(Key::ENTER, 20);
    EXPECT_EQ(Key::F4, 32);
    EXPECT_EQ(Key::RETOUR_GENERAL, 64);
    EXPECT_EQ(Key::QUITTER, 128);
    for (int id : ids) {
        EXPECT_TRUE(Key::Existe(id)) << id;
        EXPECT_NE(Key::Clavier(id), 0) << id;
        EXPECT_FALSE(Key::Nom(id).empty()) << id;
    }
    EXPECT_FALSE(Key::Existe(0));
    EXPECT_FALSE(Key::Existe(3));
    // A keyboard key reports what the window offers on it.
    EXPECT_EQ(SetOfKey({Key::YES, Key::NO}).DepuisClavier(VK_F2), Key::NO);
    EXPECT_EQ(SetOfKey({Key::F2, Key::F7}).DepuisClavier(VK_F2), Key::F2);
    EXPECT_EQ(SetOfKey({Key::F9, Key::F7}).DepuisClavier(VK_F2), Key::NONE);
    // The second F9 is dropped. One Remove is then enough to leave F7 in first place.
    SetOfKey s{Key::F9, Key::F7, Key::F9};
    EXPECT_EQ(s.Size(), 2u);
    s.Remove(Key::F9);
    EXPECT_EQ(s[0], Key::F7);
}

} // namespace
