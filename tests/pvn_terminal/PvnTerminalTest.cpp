/*
 * Runs the host program's record command on scenario files and checks what it prints, what it
 * leaves on disk and what its terminal list shows. The tests get the command line from Hote and
 * run it through Lancer, whose result holds the output they search; Rapports then lists the saved
 * report directories. The terminal test starts the same command inside tmux, sends keys and waits
 * for the expected text before going on.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "TestSupport.h"
#include "Tmux.h"

namespace {

using spytest::Lancer;
using ::testing::HasSubstr;
using ::testing::Not;

// Both helpers work on the same run directory under the test's temporary directory, so Rapports
// sees what a command from Hote saved.
class RapportsHote : public spytest::TempDirTest {
protected:
    // Quotes only the program and the base directory; p_args is pasted as it is, so callers quote
    // their own paths for the shell.
    std::string Hote(const std::string& p_args) const {
        return std::string("'") + SPYORVEX_HOST_PROGRAM + "' record --base '" + Path("run") + "' " +
               p_args;
    }
    // Base names of the reports left under CrPvn/.
    std::vector<std::string> Rapports() const {
        std::vector<std::string> r;
        // With the error code, a missing CrPvn gives an empty list instead of an exception, and
        // the size checks report the failure.
        std::error_code ec;
        for (const auto& e : std::filesystem::directory_iterator(Path("run/CrPvn"), ec))
            r.push_back(e.path().filename().string());
        // Directory order is unspecified; sorting makes index 0 the same report at each call.
        std::sort(r.begin(), r.end());
        return r;
    }
};

TEST_F(RapportsHote, ShippedScenarioSavesThreeReportsAndLeavesTheList) {
    // The host's messages go to its error stream.
    const std::string sortie =
        Lancer("{ SPYORVEX_SCREEN_LOG='" + Path("ecrans.txt") + "' " +
               Hote(std::string("'") + SPYORVEX_HOST_SCENARIOS + "/rapports.txt'") + " 2>&1; }");
    EXPECT_THAT(sortie, HasSubstr("lines rejected: 0"));
    EXPECT_THAT(sortie, HasSubstr("(a telecoding failed)"));
    EXPECT_THAT(sortie, HasSubstr("report manager: 1 (left), 2 report(s) left"));
    // Must stop the test here on a wrong count: the next line indexes the list.
    ASSERT_EQ(Rapports().size(), 2u);
    EXPECT_THAT(Rapports()[0], HasSubstr("_1PA1_VF7AAAAAAAA000001"));
    std::size_t batteries = 0;
    // Each .chb file adds 1 and other entries add 0, at whatever depth they lie.
    for (const auto& e : std::filesystem::recursive_directory_iterator(Path("run/CrChrgBatt")))
        batteries += e.path().extension() == ".chb";
    EXPECT_EQ(batteries, 1u);
    // The scenario's UTF-8 header texts reach the windows in their code page.
    EXPECT_THAT(spytest::ReadFile(Path("ecrans.txt")),
                HasSubstr("Header: Atelier Martin | Poste 2 |  | Pr\xE9paration\n"));
}

TEST_F(RapportsHote, ANameTheListCannotShowIsSaidAndOneOutsideTheTreeIsNotSaved) {
    spytest::WriteFile(Path("t.txt"), "rapport 1PA1 VF7COURT\n"
                                      "enregistrer\n"
                                      "rapport 1PA1 ../../VF7AAAAAAAA01\n"
                                      "enregistrer\n");
    const std::string sortie = Lancer("{ " + Hote("'" + Path("t.txt") + "'") + " 2>&1; }");
    EXPECT_THAT(sortie, HasSubstr("line 2: report saved: "));
    EXPECT_THAT(sortie, HasSubstr("t.txt:2: warning: the report list will not show this report"));
    EXPECT_THAT(sortie,
                HasSubstr("t.txt:4: error: report not saved: its vehicle code or VIN cannot make "
                          "a file name"));
    // The warning does not prevent the save, the error does: only VF7COURT is on disk.
    EXPECT_EQ(Rapports().size(), 1u);
}

TEST_F(RapportsHote, TheHtmlOfASavedReportIsWrittenBesideIt) {
    spytest::WriteFile(Path("t.txt"), "rapport 1PA1 VF7AAAAAAAA000001\nenregistrer\n");
    Lancer("{ " + Hote("'" + Path("t.txt") + "'") + " 2>&1; }");
    ASSERT_EQ(Rapports().size(), 1u);
    const std::string rep = Path("run/CrPvn/" + Rapports()[0] + "/");
    const std::string source = rep + Rapports()[0] + ".pvn";
    const std::string page = rep + Rapports()[0] + ".htm";
    spytest::WriteFile(Path("t.txt"), "langue GB\nrapporthtml \"" + source + "\"\n");
    const std::string sortie = Lancer("{ " + Hote("'" + Path("t.txt") + "'") + " 2>&1; }");
    EXPECT_THAT(sortie, HasSubstr("HTML of " + source + " written to " + page));
    EXPECT_THAT(spytest::ReadFile(page), HasSubstr("<h1>New vehicle preparation report</h1>"));
}

TEST_F(RapportsHote, TerminalListsViewsAndLeavesTheReports) {
    if (!spytest::TmuxPresent())
        GTEST_SKIP() << "tmux is not installed";
    spytest::WriteFile(Path("t.txt"), "langue GB\n"
                                      "rapport 1PA1 VF7AAAAAAAA000001\n"
                                      "enregistrer\n"
                                      "rapport 1PB2 VF7BBBBBBBB000002\n"
                                      "enregistrer\n"
                                      "rapports Workshop Bay \"\" Preparation\n");
    spytest::Tmux tmux("rapports");
    // The sleep keeps the tmux session alive after the host exits, so its last messages can still
    // be read from the screen.
    const std::string programme = Hote("--screen terminal '" + Path("t.txt") + "'") + "; sleep 30";
    Lancer(tmux.Cmd("new-session -d -s rapports -x 120 -y 30 \"" + programme + "\""));
    ASSERT_TRUE(tmux.Attendre("Velmore Arvel estate    VF7BBBBBBBB000002")) << tmux.Ecran();
    std::string ecran = tmux.Ecran();
    EXPECT_THAT(ecran, HasSubstr("Velmore Arvel saloon    VF7AAAAAAAA000001"));
    EXPECT_THAT(ecran, HasSubstr("Enter: view, F5: delete all, F6: delete"));
    EXPECT_THAT(ecran, HasSubstr("Workshop"));
    // The newest first.
    EXPECT_LT(ecran.find("VF7BBBBBBBB000002"), ecran.find("VF7AAAAAAAA000001"));

    // Down to the older one, ask to delete it, say no: still listed.
    Lancer(tmux.Cmd("send-keys -t rapports Down F6"));
    // F2 is sent only once the question is on screen; sent earlier, it could reach the list
    // instead.
    ASSERT_TRUE(tmux.Attendre("Do you want to delete this report?")) << tmux.Ecran();
    Lancer(tmux.Cmd("send-keys -t rapports F2"));
    ASSERT_TRUE(tmux.Attendre("VF7AAAAAAAA000001")) << tmux.Ecran();

    // View it: its page, then back to the list with F9.
    Lancer(tmux.Cmd("send-keys -t rapports Enter"));
    ASSERT_TRUE(tmux.Attendre("New vehicle preparation report")) << tmux.Ecran();
    ecran = tmux.Ecran();
    EXPECT_THAT(ecran, HasSubstr("VF7AAAAAAAA000001"));
    EXPECT_THAT(ecran, HasSubstr("Battery charge state"));
    // The other report's VIN was in the list, so its absence shows that the page has replaced it.
    EXPECT_THAT(ecran, Not(HasSubstr("VF7BBBBBBBB000002")));
    Lancer(tmux.Cmd("send-keys -t rapports F9"));
    ASSERT_TRUE(tmux.Attendre("Velmore Arvel estate    VF7BBBBBBBB000002")) << tmux.Ecran();

    // The first F9 closed the page; this one leaves the list and ends the manager.
    Lancer(tmux.Cmd("send-keys -t rapports F9"));
    ASSERT_TRUE(tmux.Attendre("report manager: 1 (left), 2 report(s) left")) << tmux.Ecran();
    EXPECT_THAT(tmux.Ecran(), HasSubstr("lines rejected: 0"));
    EXPECT_EQ(Rapports().size(), 2u);
}

} // namespace
