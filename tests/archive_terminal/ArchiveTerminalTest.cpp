// The archive dialogue on the terminal screen: a technician browses the
// saved traces with the function keys, views one and leaves.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "TestSupport.h"
#include "Tmux.h"

namespace {

using spytest::Lancer;

class ArchiveTerminal : public spytest::TempDirTest {};

TEST_F(ArchiveTerminal, BrowseViewAndLeave) {
    if (!spytest::TmuxPresent())
        GTEST_SKIP() << "tmux is not installed";
    // A first run saves a trace through the script screen.
    spytest::WriteFile(Path("sauver.txt"), "langue GB\n"
                                           "entete \"Garage Martin\" \"Workshop 2\"\n"
                                           "vehicule Berline @TBerline\n"
                                           "vin VF3ABC\n"
                                           "texte Martin\n"
                                           "touches Enter F2\n"
                                           "sauver \"Berline of Mr Martin\"\n");
    const std::string hote =
        std::string("'") + SPYORVEX_HOST_PROGRAM + "' record --base '" + Path("run") + "' ";
    Lancer(hote + "'" + Path("sauver.txt") + "' >/dev/null 2>&1");

    // The second one opens the archive on the terminal.
    spytest::WriteFile(Path("archive.txt"), "langue GB\n"
                                            "entete \"Garage Martin\" \"Workshop 2\"\n"
                                            "archive\n");
    spytest::Tmux tmux("archive");
    Lancer(tmux.Cmd("new-session -d -s archive -x 100 -y 40 \"env TERM=screen LANG=C.UTF-8 " +
                    hote + "--screen terminal '" + Path("archive.txt") +
                    "'; echo HOST-EXIT \\$?; sleep 30\""));
    ASSERT_TRUE(tmux.Attendre("Berline of Mr Martin")) << tmux.Ecran();
    std::string ecran = tmux.Ecran();
    EXPECT_NE(ecran.find("Garage Martin"), std::string::npos) << ecran;
    EXPECT_NE(ecran.find("Choose a trace, Enter or F4 to view it"), std::string::npos) << ecran;
    EXPECT_NE(ecran.find("View"), std::string::npos) << ecran; // F4 on the key bar

    Lancer(tmux.Cmd("send-keys -t archive F4"));
    // The page, in the session's language: no export language is set.
    ASSERT_TRUE(tmux.Attendre("Service report", 10)) << tmux.Ecran();
    ASSERT_TRUE(tmux.Attendre("Delete")) << tmux.Ecran(); // F6 on the viewer's bar
    ecran = tmux.Ecran();
    EXPECT_EQ(ecran.find("Choose a trace"), std::string::npos) << ecran;

    // F9 goes back to the list, F9 again leaves the dialogue.
    Lancer(tmux.Cmd("send-keys -t archive F9"));
    ASSERT_TRUE(tmux.Attendre("Choose a trace, Enter or F4 to view it")) << tmux.Ecran();
    Lancer(tmux.Cmd("send-keys -t archive F9"));
    ASSERT_TRUE(tmux.Attendre("HOST-EXIT 0")) << tmux.Ecran();
    EXPECT_NE(tmux.Ecran().find("archive dialogue: result 2 (left)"), std::string::npos)
        << tmux.Ecran();
}

// Ctrl-C while the change-of-vehicle question, or the entry window after
// it, waits for the technician: the previous vehicle's trace is kept, said
// on screen, and saved by the next start.
TEST_F(ArchiveTerminal, CtrlCAtTheQuestionOrTheEntryWindowKeepsThePreviousTrace) {
    if (!spytest::TmuxPresent())
        GTEST_SKIP() << "tmux is not installed";
    struct Cas {
        const char* nom;
        const char* avant; // keys before Ctrl-C, once the question shows
        const char* attente;
    } cas[] = {{"question", "", "Do you want to save the trace"},
               {"entry-window", "F1", "Customer information"}};
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        const std::string run = Path(std::string("run-") + c.nom);
        spytest::WriteFile(Path("change.txt"), "langue GB\n"
                                               "vehicule Berline @TBerline\n"
                                               "vin VF3ABC\n"
                                               "vehicule Coupe @TCoupe\n");
        const std::string hote =
            std::string("'") + SPYORVEX_HOST_PROGRAM + "' record --base '" + run + "' ";
        spytest::Tmux tmux("change");
        Lancer(tmux.Cmd("new-session -d -s change -x 100 -y 32 \"env TERM=screen LANG=C.UTF-8 " +
                        hote + "--screen terminal '" + Path("change.txt") +
                        "'; echo HOST-EXIT \\$?; sleep 30\""));
        ASSERT_TRUE(tmux.Attendre("Do you want to save the trace")) << tmux.Ecran();
        if (*c.avant) {
            Lancer(tmux.Cmd(std::string("send-keys -t change ") + c.avant));
            ASSERT_TRUE(tmux.Attendre(c.attente)) << tmux.Ecran();
        }
        Lancer(tmux.Cmd("send-keys -t change C-c"));
        ASSERT_TRUE(tmux.Attendre("HOST-EXIT")) << tmux.Ecran();
        const std::string ecran = tmux.Ecran();
        EXPECT_NE(ecran.find("it is kept as"), std::string::npos) << ecran;
        std::string gardee;
        for (const auto& e : std::filesystem::directory_iterator(run + "/Trace/Temp"))
            if (e.path().filename().string().rfind("TrcRecup-", 0) == 0)
                gardee = e.path().string();
        ASSERT_FALSE(gardee.empty());
        EXPECT_NE(spytest::ReadFile(gardee).find("VF3ABC"), std::string::npos);

        // The next start saves the Coupe's trace the Ctrl-C left, then
        // offers the kept one: F2 to each.
        spytest::WriteFile(Path("vide.txt"), "langue GB\n");
        Lancer(hote + "--screen script --keys 'F2 F2' '" + Path("vide.txt") + "' >/dev/null 2>&1");
        int berline = 0;
        for (const auto& e : std::filesystem::directory_iterator(run + "/Trace"))
            if (e.path().extension() == ".xml" &&
                spytest::ReadFile(e.path().string()).find("VF3ABC") != std::string::npos)
                ++berline;
        EXPECT_EQ(berline, 1);
        EXPECT_FALSE(spytest::FileExists(gardee));
    }
}

} // namespace
