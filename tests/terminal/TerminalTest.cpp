#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "TestSupport.h"
#include "Tmux.h"

namespace {

using spytest::Lancer;
using spytest::TmuxPresent;

class TerminalEcran : public spytest::TempDirTest {
protected:
    // Starts the demo's question in a terminal of that size.
    static void LancerQuestion(const spytest::Tmux& p_tmux, const std::string& p_langue,
                               const std::string& p_fichier, int p_colonnes, int p_lignes) {
        const std::string programme = std::string("env SPYORVEX_SCREEN=terminal TERM=screen "
                                                  "LANG=C.UTF-8 LC_ALL=C.UTF-8 ") +
                                      SPYORVEX_ECRAN_DEMO + " " + p_langue + " " + p_fichier;
        Lancer(p_tmux.Cmd("new-session -d -s demo -x " + std::to_string(p_colonnes) + " -y " +
                          std::to_string(p_lignes) + " \"sh -c '" + programme +
                          "; echo DEMO-EXIT \\$?; sleep 30'\""));
    }
    // Starts the demo's entry window in English, answering its first question
    // with F1; the demo writes what it read into p_fichier when it ends.
    static bool OuvrirSaisie(const spytest::Tmux& p_tmux, const std::string& p_fichier) {
        const std::string programme =
            std::string("env SPYORVEX_SCREEN=terminal TERM=screen LANG=C.UTF-8 LC_ALL=C.UTF-8 ") +
            SPYORVEX_ECRAN_DEMO + " GB " + p_fichier + " saisie";
        Lancer(p_tmux.Cmd("new-session -d -s demo -x 80 -y 30 \"sh -c '" + programme +
                          "; echo DEMO-EXIT \\$?; sleep 30'\""));
        if (!p_tmux.Attendre("Do you want to save"))
            return false;
        Lancer(p_tmux.Cmd("send-keys -t demo F1"));
        return p_tmux.Attendre("Ligne 0");
    }
};

TEST_F(TerminalEcran, QuestionDrawnAndAnsweredFromTheKeyboard) {
    if (!TmuxPresent())
        GTEST_SKIP() << "tmux is not installed";
    const std::string gb = "Do you want to save the trace of the previous vehicle?";
    struct Cas {
        const char* langue;
        std::string question; // as the terminal shows it, UTF-8
        const char* aide;
        const char* barre[2];
        const char* touches;
        const char* reponse;
    } cas[] = {
        {"GB", gb, "Answer Yes or No", {"1Yes", "2No"}, "F9 F2", "key=2"}, // F9 not offered
        {"GB", gb, "Answer Yes or No", {"1Yes", "2No"}, "Enter", "key=1"}, // the default answer
        {"GB", gb, "Answer Yes or No", {"1Yes", "2No"}, "C-c", "key=0"},   // Ctrl-C: end
        {"FR",
         "Voulez-vous sauvegarder la trace du v\xC3\xA9hicule pr\xC3\xA9"
         "c\xC3\xA9"
         "dent ?",
         "R\xC3\xA9pondez par Oui ou par Non",
         {"1Oui", "2Non"},
         "F1",
         "key=1"},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.touches);
        const std::string fichier = Path("reponse.txt");
        std::remove(fichier.c_str());
        spytest::Tmux tmux("demo");
        LancerQuestion(tmux, c.langue, fichier, 100, 30);
        ASSERT_TRUE(tmux.Attendre(c.question)) << tmux.Ecran();
        const std::string ecran = tmux.Ecran();
        // Header band on top, help line and key bar at the bottom.
        EXPECT_NE(ecran.find("Garage Dupont"), std::string::npos) << ecran;
        EXPECT_NE(ecran.find("Poste 3"), std::string::npos) << ecran;
        EXPECT_NE(ecran.find("VF7ABC123"), std::string::npos) << ecran;
        EXPECT_NE(ecran.find("Diagnostic"), std::string::npos) << ecran;
        EXPECT_NE(ecran.find(c.aide), std::string::npos) << ecran;
        EXPECT_NE(ecran.find(c.barre[0]), std::string::npos) << ecran;
        EXPECT_NE(ecran.find(c.barre[1]), std::string::npos) << ecran;
        EXPECT_LT(ecran.find("Garage Dupont"), ecran.find(c.question));
        EXPECT_LT(ecran.find(c.question), ecran.find(c.barre[0]));

        Lancer(tmux.Cmd(std::string("send-keys -t demo ") + c.touches));
        ASSERT_TRUE(tmux.Attendre("DEMO-EXIT 0")) << tmux.Ecran();
        const std::string reponse = spytest::ReadFile(fichier);
        EXPECT_NE(reponse.find("screen=terminal"), std::string::npos) << reponse;
        EXPECT_NE(reponse.find(c.reponse), std::string::npos) << reponse;
        // The terminal is back to its normal screen.
        EXPECT_EQ(Lancer(tmux.Cmd("display-message -p -t demo '#{alternate_on}'")), "0\n");
        EXPECT_EQ(tmux.Ecran().find(c.question), std::string::npos) << tmux.Ecran();
    }
}

TEST_F(TerminalEcran, ArrowsAndTypedTextReachTheWindow) {
    if (!TmuxPresent())
        GTEST_SKIP() << "tmux is not installed";
    const std::string fichier = Path("saisie.txt");
    spytest::Tmux tmux("demo");
    ASSERT_TRUE(OuvrirSaisie(tmux, fichier)) << tmux.Ecran();
    // Up on the first line stays there; 25 times Down scrolls the body.
    std::string bas = "send-keys -t demo Up";
    for (int i = 0; i < 25; ++i)
        bas += " Down";
    Lancer(tmux.Cmd(bas));
    ASSERT_TRUE(tmux.Attendre("Ligne 25")) << tmux.Ecran();
    Lancer(tmux.Cmd("send-keys -t demo -l 'Ab \xC3\xA9x'"));
    Lancer(tmux.Cmd("send-keys -t demo BSpace"));
    ASSERT_TRUE(tmux.Attendre("> Ab \xC3\xA9")) << tmux.Ecran();
    const std::string ecran = tmux.Ecran();
    EXPECT_EQ(ecran.find("Ligne 0"), std::string::npos) << ecran;
    // Arrows are drawn as arrows before their label.
    EXPECT_NE(ecran.find("Enter Confirm  \u2191 Up  \u2193 Down\n"), std::string::npos) << ecran;
    EXPECT_NE(ecran.find("9Leave"), std::string::npos) << ecran;
    Lancer(tmux.Cmd("send-keys -t demo Enter"));
    ASSERT_TRUE(tmux.Attendre("DEMO-EXIT 0")) << tmux.Ecran();
    const std::string r = spytest::ReadFile(fichier);
    EXPECT_NE(r.find("key=1\nselection=25\ntexte=416220E9\nfin=20\n"), std::string::npos) << r;
}

TEST_F(TerminalEcran, AnUnfinishedCharacterDoesNotSpoilTheNextOne) {
    if (!TmuxPresent())
        GTEST_SKIP() << "tmux is not installed";
    const std::string fichier = Path("saisie.txt");
    spytest::Tmux tmux("demo");
    ASSERT_TRUE(OuvrirSaisie(tmux, fichier)) << tmux.Ecran();
    // A lead byte cut short by another character, then by plain text.
    Lancer(tmux.Cmd("send-keys -t demo -H c3"));
    Lancer(tmux.Cmd("send-keys -t demo -l '\xC3\xA9'"));
    Lancer(tmux.Cmd("send-keys -t demo -H e2 82"));
    Lancer(tmux.Cmd("send-keys -t demo -l 'a'"));
    ASSERT_TRUE(tmux.Attendre("> \xC3\xA9"
                              "a"))
        << tmux.Ecran();
    Lancer(tmux.Cmd("send-keys -t demo Enter"));
    ASSERT_TRUE(tmux.Attendre("DEMO-EXIT 0")) << tmux.Ecran();
    const std::string r = spytest::ReadFile(fichier);
    EXPECT_NE(r.find("texte=E961\n"), std::string::npos) << r;
}

// The question at several widths: wrapped at blanks, never mid-word; the
// key Enter stands for marked on the bar; a screen too small says so in the
// session's language; Escape alone does nothing where F9 is not offered.
TEST_F(TerminalEcran, TextsWrapAtBlanksAndTheBarMarksTheEnterKey) {
    if (!TmuxPresent())
        GTEST_SKIP() << "tmux is not installed";
    struct Cas {
        int colonnes, lignes;
        const char* langue;
        std::vector<std::string> vus;
    } cas[] = {
        {60,
         30,
         "GB",
         {"Do you want to save the trace of the previous\n", " vehicle?\n", "1Yes\u21B5"}},
        {40, 30, "GB", {"Do you want to save the trace of\n", " the previous vehicle?\n"}},
        {19,
         12,
         "FR",
         {"\xC3\x89"
          "cran trop petit"}},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.colonnes);
        const std::string fichier = Path("reponse.txt");
        std::remove(fichier.c_str());
        spytest::Tmux tmux("demo");
        LancerQuestion(tmux, c.langue, fichier, c.colonnes, c.lignes);
        for (const std::string& v : c.vus)
            ASSERT_TRUE(tmux.Attendre(v)) << v << "\n" << tmux.Ecran();
        Lancer(tmux.Cmd("send-keys -t demo Escape"));
        // Escape is not an answer: the question stays.
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        EXPECT_EQ(tmux.Ecran().find("DEMO-EXIT"), std::string::npos) << tmux.Ecran();
        Lancer(tmux.Cmd("send-keys -t demo F2"));
        ASSERT_TRUE(tmux.Attendre("DEMO-EXIT 0")) << tmux.Ecran();
        EXPECT_NE(spytest::ReadFile(fichier).find("key=2\n"), std::string::npos);
    }
}

// What ends the screen line that starts with p_debut, blanks dropped.
std::string LigneDe(const std::string& p_ecran, const std::string& p_debut) {
    std::size_t d = p_ecran.find("\n" + p_debut);
    if (d == std::string::npos)
        return "";
    const std::string l =
        p_ecran.substr(d + 1 + p_debut.size(), p_ecran.find('\n', d + 1) - d - 1 - p_debut.size());
    return l.substr(l.find_first_not_of(' ') == std::string::npos ? l.size()
                                                                  : l.find_first_not_of(' '));
}

// A list longer than the screen tells where the view stands; Escape leaves
// a window that offers F9.
TEST_F(TerminalEcran, LongListsShowWhereTheyStandAndEscapeLeaves) {
    if (!TmuxPresent())
        GTEST_SKIP() << "tmux is not installed";
    const std::string fichier = Path("saisie.txt");
    spytest::Tmux tmux("demo");
    ASSERT_TRUE(OuvrirSaisie(tmux, fichier)) << tmux.Ecran();
    // 30 lines, 23 body rows on 30: the first ones, more below.
    ASSERT_TRUE(tmux.Attendre("1-23/30")) << tmux.Ecran();
    EXPECT_EQ(LigneDe(tmux.Ecran(), "  Ligne 22 "), "\u2193") << tmux.Ecran();
    std::string bas = "send-keys -t demo";
    for (int i = 0; i < 29; ++i)
        bas += " Down";
    Lancer(tmux.Cmd(bas));
    ASSERT_TRUE(tmux.Attendre("8-30/30")) << tmux.Ecran();
    EXPECT_EQ(LigneDe(tmux.Ecran(), "  Ligne 7 "), "\u2191") << tmux.Ecran();
    Lancer(tmux.Cmd("send-keys -t demo Escape"));
    ASSERT_TRUE(tmux.Attendre("DEMO-EXIT 0")) << tmux.Ecran();
    const std::string r = spytest::ReadFile(fichier);
    EXPECT_NE(r.find("selection=29\ntexte=\nfin=128\n"), std::string::npos) << r;
}

} // namespace
