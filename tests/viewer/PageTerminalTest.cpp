/*
 * Runs the page display as a separate program inside tmux and checks what a real 80 by 24 terminal
 * shows. The test sends keys, waits for the position line that they should lead to, and only then
 * reads the screen, since the program draws at its own pace. The program finally writes the key
 * and the first line to a file, which ties its own state to what was seen.
 */
#include <gtest/gtest.h>

#include <string>

#include "TestSupport.h"
#include "Tmux.h"

namespace {

using spytest::Lancer;

using PageTerminal = spytest::TempDirTest;

TEST_F(PageTerminal, APageIsShownAndScrolledInTheTerminal) {
    if (!spytest::TmuxPresent())
        GTEST_SKIP() << "tmux is not installed";
    // A heading, a table of 60 rows, a closing paragraph: 67 lines of text.
    std::string html = "<html><body><h1>Contr\xC3\xB4le moteur</h1><table>"
                       "<tr><th>Code</th><th>Libell\xC3\xA9</th><th>Etat</th></tr>";
    // The 67 lines are the heading and its underline, a blank, two lines of table header, 60 rows,
    // a blank and the closing paragraph.
    for (int i = 1; i <= 60; ++i)
        html += "<tr><td>P" + std::to_string(1000 + i) + "</td><td>Defaut numero " +
                std::to_string(i) + "</td><td>" + (i % 2 ? "present" : "fugitif") + "</td></tr>";
    html += "</table><p>Fin du rapport.</p></body></html>";
    spytest::WriteFile(Path("page.htm"), html);
    const std::string resultat = Path("resultat.txt");
    spytest::Tmux tmux("page");
    // Terminal output and a UTF-8 locale are forced, so the result does not depend on the settings
    // of whoever runs the tests.
    const std::string programme =
        std::string("env SPYORVEX_SCREEN=terminal TERM=screen LANG=C.UTF-8 LC_ALL=C.UTF-8 ") +
        SPYORVEX_PAGE_DEMO + " " + Path("page.htm") + " " + resultat;
    // The escaped dollar keeps an outer shell from expanding the exit status too early; the inner
    // sh does it once the program has ended. The sleep holds the session open long enough for that
    // status to be read.
    Lancer(tmux.Cmd("new-session -d -s page -x 80 -y 24 \"sh -c '" + programme +
                    "; echo DEMO-EXIT \\$?; sleep 30'\""));
    // 24 rows: the header band, the help line and the key bar leave 20
    // of body, 19 of page and the position.
    ASSERT_TRUE(tmux.Attendre("-- Lines 1-19 / 67 --")) << tmux.Ecran();
    std::string ecran = tmux.Ecran();
    EXPECT_NE(ecran.find("Contr\xC3\xB4le moteur"), std::string::npos) << ecran;
    // Column widths come from the widest cell: "Defaut numero 60" takes 16, so the 7 letters of
    // the header are followed by 9 blanks of padding and the gap of 2.
    EXPECT_NE(ecran.find("Code   Libell\xC3\xA9           Etat"), std::string::npos) << ecran;
    EXPECT_NE(ecran.find("P1001  Defaut numero 1   present"), std::string::npos) << ecran;
    EXPECT_NE(ecran.find("Garage Dupont"), std::string::npos) << ecran;
    EXPECT_NE(ecran.find("Use the function keys to go on"), std::string::npos) << ecran;
    EXPECT_NE(ecran.find("8Print"), std::string::npos) << ecran;

    Lancer(tmux.Cmd("send-keys -t page NPage Down"));
    // A page is 19 lines, so the first line goes from index 0 to 19, and Down makes it 20, shown
    // as 21.
    ASSERT_TRUE(tmux.Attendre("-- Lines 21-39 / 67 --")) << tmux.Ecran();
    ecran = tmux.Ecran();
    EXPECT_EQ(ecran.find("Contr\xC3\xB4le moteur"), std::string::npos) << ecran;
    EXPECT_NE(ecran.find("P1021  Defaut numero 21  present"), std::string::npos) << ecran;

    Lancer(tmux.Cmd("send-keys -t page End"));
    // The end stops at 67 - 19 = 48, keeping the last page full.
    ASSERT_TRUE(tmux.Attendre("-- Lines 49-67 / 67 --")) << tmux.Ecran();
    EXPECT_NE(tmux.Ecran().find("Fin du rapport."), std::string::npos) << tmux.Ecran();
    Lancer(tmux.Cmd("send-keys -t page Up PPage"));
    // From 48, one line up gives 47 and a page up gives 28, shown as 29.
    ASSERT_TRUE(tmux.Attendre("-- Lines 29-47 / 67 --")) << tmux.Ecran();

    Lancer(tmux.Cmd("send-keys -t page F9"));
    ASSERT_TRUE(tmux.Attendre("DEMO-EXIT 0")) << tmux.Ecran();
    // The index 28 in the file is the line shown as 29, so leaving does not move the page.
    EXPECT_EQ(spytest::ReadFile(resultat), "key=128\nfirst=28\n");
}

} // namespace
