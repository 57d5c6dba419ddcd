/*
 * Drives dialogues and state machines built from tables of rows, where a key or a state is tied to
 * an outcome or to an action that returns one. Keys are handed to a dialogue one at a time, or
 * come from a script that its loop drains, and the tests check which outcome comes back and how
 * often the F8 action ran. The state machine gets its rows and a first state, and each action
 * returns the next state.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TestSupport.h"
#include "ecran/Script.h"
#include "ihmbase/Modal.h"
#include "os/WinMessages.h"

namespace {

enum : int { kRetour = 1, kQuitter = 2, kFlux = 3 };

class Modal : public spytest::TempDirTest {
protected:
    void SetUp() override {
        spytest::TempDirTest::SetUp();
        script = &ecran::UtiliserScript();
        script->EffacerEcrans();
        ASSERT_TRUE(fenetre.InitWindow(1));
        for (int k : {Key::F7, Key::F8, Key::F9})
            fenetre.SetAvailableVkey(k);
        fenetre.Show(SW_SHOW);
    }
    // F8 prints and waits on; F7 and F9 end.
    modal::Dialogue Dialogue() {
        return modal::Dialogue(
            fenetre, {{Key::F7, kRetour}, {Key::F9, kQuitter}, {Key::F8, [this] {
                                                                    ++impressions;
                                                                    return modal::kAttendre;
                                                                }}});
    }
    ecran::Script* script = nullptr;
    C_RTWndBase fenetre{nullptr, "Essai"};
    int impressions = 0;
};

// One step at a time, as a test drives a dialogue without a message loop.
TEST_F(Modal, EachKeyGivesTheOutcomeOfItsRow) {
    modal::Dialogue d = Dialogue();
    const struct {
        int touche;
        int sortie;
        int impressions;
    } cas[] = {
        {Key::NONE, modal::kAttendre, 0},
        {Key::F8, modal::kAttendre, 1},
        {Key::ENTER, modal::kAttendre, 1}, // no row
        {Key::F8, modal::kAttendre, 2},
        {Key::F7, kRetour, 2},
        {Key::F9, kQuitter, 2},
    };
    // One dialogue serves the whole table, so the print count adds up: 1 after the first F8, still
    // 1 after ENTER, 2 after the second F8.
    for (const auto& c : cas) {
        EXPECT_EQ(d.Pas(Key(c.touche)), c.sortie) << c.touche;
        EXPECT_EQ(impressions, c.impressions) << c.touche;
    }
}

TEST_F(Modal, TheLoopEndsOnAnOutcomeOrOnTheEndOfTheStream) {
    ASSERT_GT(script->Touches("F8 F8 F9"), 0);
    EXPECT_EQ(Dialogue().Executer(kFlux), kQuitter);
    EXPECT_EQ(impressions, 2); // the key was reset: the same key came again
    EXPECT_EQ(script->EnAttente(), 0u);

    // Out of keys is no answer: the caller's outcome for the end.
    ASSERT_GT(script->Touches("F8"), 0);
    EXPECT_EQ(Dialogue().Executer(kFlux), kFlux);
    // The fixture's counter still holds the 2 of the first loop, so one more F8 makes 3.
    EXPECT_EQ(impressions, 3);
}

TEST_F(Modal, AnAutomatonRunsItsRowsUntilAStateWithoutOne) {
    std::vector<int> vus;
    int tours = 0;
    // The row's action runs after this lambda has returned, so both states are captured by value
    // and only the log by reference.
    const auto etape = [&](int p_etat, int p_suivant) {
        return modal::Etat{p_etat, [&vus, p_etat, p_suivant] {
                               vus.push_back(p_etat);
                               return p_suivant;
                           }};
    };
    const int fin = modal::Derouler({etape(1, 2),
                                     etape(2, 3),
                                     {3,
                                      [&] {
                                          vus.push_back(3);
                                          // The first visit gives 1 < 2 and goes back to state 2;
                                          // the second gives 9, which has no row, so the run ends
                                          // with it.
                                          return ++tours < 2 ? 2 : 9;
                                      }}},
                                    1);
    EXPECT_EQ(fin, 9);
    EXPECT_EQ(vus, (std::vector<int>{1, 2, 3, 2, 3}));
    EXPECT_EQ(modal::Derouler({etape(1, 2)}, 7), 7); // a first state without a row
}

} // namespace
