// The demo host program run as a user runs it: on the shipped example
// scenario and on scenarios with faulty lines.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "Tmux.h"
#include "TraceXml.h"

namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::Not;

struct Sortie {
    int status = -1;
    std::string out;
    std::string err;
};

class HostTest : public spytest::TempDirTest {
protected:
    // Runs the program in the test's directory with the given arguments
    // (already quoted for the shell) and optional standard input.
    Sortie Host(const std::string& p_args, const std::string& p_entree = "") {
        spytest::WriteFile(Path("stdin.txt"), p_entree);
        const std::string cmd = std::string("'") + SPYORVEX_HOST_PROGRAM + "' " + p_args + " <'" +
                                Path("stdin.txt") + "' >'" + Path("out.txt") + "' 2>'" +
                                Path("err.txt") + "'";
        Sortie r;
        const int s = std::system(cmd.c_str());
        r.status = WIFEXITED(s) ? WEXITSTATUS(s) : -1;
        r.out = spytest::ReadFile(Path("out.txt"));
        r.err = spytest::ReadFile(Path("err.txt"));
        return r;
    }

    static std::vector<std::string> Tags(const tracexml::Trace& p_trace) {
        std::vector<std::string> t;
        for (const tracexml::Element* e : p_trace.Items())
            t.push_back(e->tag);
        return t;
    }
};

const tracexml::Element* Fils(const tracexml::Element& p_e, const std::string& p_tag,
                              unsigned p_rang = 0) {
    for (const tracexml::Element& f : p_e.fils)
        if (f.tag == p_tag && p_rang-- == 0)
            return &f;
    return nullptr;
}

TEST_F(HostTest, ExampleScenarioRecordsAWholeDiagnosis) {
    const std::string scenario = std::string(SPYORVEX_HOST_SCENARIOS) + "/diagnostic.txt";
    Sortie r = Host("record --base '" + Path("run") + "' --print '" + scenario + "'");
    ASSERT_EQ(r.status, 0) << r.out << r.err;
    // It ends with a save through the entry window and a look at the archive.
    EXPECT_THAT(r.err, HasSubstr(": save into the archive: result 1\n"));
    EXPECT_THAT(r.err, HasSubstr(": archive dialogue: result 2 (left)\n"));
    EXPECT_THAT(r.err, Not(HasSubstr("error")));
    int sauvees = 0;
    for (const auto& e : std::filesystem::directory_iterator(Path("run/Trace")))
        if (e.path().extension() == ".xml") {
            ++sauvees;
            const std::string sauvee = spytest::ReadFile(e.path().string());
            EXPECT_THAT(sauvee, HasSubstr("<textlibre lang=\"GB\">Martin</textlibre>"));
            EXPECT_THAT(sauvee, HasSubstr("kilometrage=\"48210\""));
        }
    EXPECT_EQ(sauvees, 1);

    const std::string fichier = Path("run/Trace/Temp/TrcCour.xml");
    EXPECT_THAT(r.out, HasSubstr("current trace: " + fichier + "\n"));
    const std::string octets = spytest::ReadFile(fichier);
    ASSERT_FALSE(octets.empty());
    // --print gives the file as it is on disk.
    EXPECT_THAT(r.out, HasSubstr("\n" + octets));

    tracexml::Trace t = tracexml::Lire(octets);
    ASSERT_TRUE(t.ok) << t.erreur;
    EXPECT_TRUE(t.infosGenerales);
    EXPECT_THAT(t.Codes(), ElementsAre("002", "003", "004", "006", "005", "007", "009", "010",
                                       "011", "014", "019", "002"));
    // The first vehicle's trace was dropped when F2 answered the question.
    EXPECT_THAT(Tags(t),
                ElementsAre("vehicule", "opr", "vin", "systeme", "systeme", "lisfam", "Calcul",
                            "def", "jdd", "mpm", "effdef", "tlch", "tlchulp", "tlcodman",
                            "GestComp", "arbre", "listearbre", "celarbre", "celarbre", "modifopr"));
    const auto items = t.Items();
    EXPECT_EQ(items[0]->attributs.at("lcdv"), "3008");
    EXPECT_EQ(items[2]->attributs.at("num"), "VF3MCYHZRKS123456");

    // The ECU holds its system and two faults with their contexts.
    const tracexml::Element& calcul = *items[6];
    ASSERT_NE(Fils(calcul, "def", 1), nullptr);
    const tracexml::Element& p0100 = *Fils(calcul, "def");
    EXPECT_EQ(p0100.attributs.at("codedef"), "P0100");
    ASSERT_NE(Fils(p0100, "ctxtapp"), nullptr);
    EXPECT_EQ(Fils(p0100, "ctxtapp")->attributs.at("groupe"), "B");
    ASSERT_NE(Fils(p0100, "ctxtdisp"), nullptr);
    EXPECT_EQ(Fils(p0100, "ctxtdisp")->fils.size(), 2u);
    EXPECT_NE(Fils(p0100, "VA", 1), nullptr);

    // The measure carries the values given by its modification.
    const tracexml::Element* mesure = Fils(*items[9], "mesure", 1);
    ASSERT_NE(mesure, nullptr);
    EXPECT_EQ(mesure->attributs.at("valeur"), "88");
    EXPECT_EQ(mesure->attributs.at("max"), "105");
    // UTF-8 text of the scenario reaches the file as the same characters.
    EXPECT_EQ(mesure->attributs.at("unite"), "\xC2\xB0"
                                             "C");

    // The tree's record was replaced in place with its outcome.
    EXPECT_EQ(items[15]->attributs.at("res"), "RESOLU");
    EXPECT_NE(Fils(*items[15], "conclusion"), nullptr);
    EXPECT_EQ(items[16]->attributs.at("retenu"), "1");

    // Recording stopped cleanly: no crash flag is left behind.
    EXPECT_THAT(spytest::ReadFile(Path("run/SpyDll.ini")), HasSubstr("CrashFlag=0"));
}

TEST_F(HostTest, FaultyLinesAreReportedWithTheirNumberAndSkipped) {
    spytest::WriteFile(Path("bad.txt"), "vehicule 3008\n"
                                        "bogus 1 2\n"
                                        "opr seven\n"
                                        "calculateur 6\n"
                                        "    defaut P0100 lib=\"unterminated\n"
                                        "    defaut P0200\n"
                                        "    contexte app Z 100\n"
                                        "calculateur six\n"
                                        "    comdiag\n"
                                        "opr 7 # the operator\n");
    Sortie r = Host("record --base '" + Path("run") + "' bad.txt");
    EXPECT_EQ(r.status, 1);
    EXPECT_THAT(r.err, HasSubstr("bad.txt:2: error: unknown action 'bogus'; line skipped\n"));
    EXPECT_THAT(r.err, HasSubstr("bad.txt:3: error: operator 'seven' is not a number"));
    EXPECT_THAT(r.err, HasSubstr("bad.txt:5: error: unterminated quote; line skipped\n"));
    EXPECT_THAT(r.err, HasSubstr("bad.txt:7: error: group 'Z' is not one of A to F"));
    EXPECT_THAT(r.err, HasSubstr("bad.txt:8: error: chapter 'six' is not a number"));
    EXPECT_THAT(r.err, HasSubstr("bad.txt:9: skipped: detail of the item rejected on line 8\n"));
    EXPECT_THAT(r.err, Not(HasSubstr("bad.txt:6:")));
    EXPECT_THAT(r.out, HasSubstr("lines rejected: 5\n"));

    tracexml::Trace t = tracexml::Lire(spytest::ReadFile(Path("run/Trace/Temp/TrcCour.xml")));
    ASSERT_TRUE(t.ok) << t.erreur;
    EXPECT_THAT(t.Codes(), ElementsAre("002", "006", "002"));
    EXPECT_THAT(Tags(t), ElementsAre("vehicule", "Calcul", "opr"));
    const tracexml::Element& calcul = *t.Items()[1];
    ASSERT_EQ(calcul.fils.size(), 1u);
    EXPECT_EQ(calcul.fils[0].attributs.at("codedef"), "P0200");
    EXPECT_TRUE(calcul.fils[0].fils.empty());
    EXPECT_EQ(t.Items()[2]->attributs.at("num"), "7");
}

TEST_F(HostTest, ItemsBeforeAVehicleAreRefusedWithAWarning) {
    Sortie r = Host("record --base '" + Path("run") + "' -", "opr 7\nvin VF3X\n");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_THAT(r.err, HasSubstr("<stdin>:1: warning: opr not recorded: no trace is open\n"));
    EXPECT_THAT(r.out, HasSubstr("items recorded: 0, lines rejected: 0\n"));
    EXPECT_FALSE(spytest::FileExists(Path("run/Trace/Temp/TrcCour.xml")));
}

// A trace file that cannot be written (here a link to a full device, which
// is refused) is an error the user sees, and the run fails.
TEST_F(HostTest, ItemsThatNeverReachTheDiskFailTheRun) {
    std::filesystem::create_directories(Path("run/Trace/Temp"));
    std::filesystem::create_symlink("/dev/full", Path("run/Trace/Temp/TrcCour.xml"));
    Sortie r = Host("record --base '" + Path("run") + "' -", "vehicule A\nopr 7\n");
    EXPECT_EQ(r.status, 1) << r.out << r.err;
    EXPECT_THAT(r.err, HasSubstr("<stdin>:1: error: vehicule not on disk"));
    EXPECT_THAT(r.err, HasSubstr("<stdin>:2: error: opr not on disk"));
    EXPECT_THAT(r.out, HasSubstr("items recorded: 0, lines rejected: 2\n"));
}

TEST_F(HostTest, TheCurrentTraceIsViewedAndPrinted) {
    Sortie r = Host("record --base '" + Path("run") + "' -",
                    "langue GB\nvehicule 3008\nvin VF3MCYHZRKS123456\n"
                    "touches F8 F1 F9\nvoir Trace/Temp/TrcCour.xml\nvoir absent.xml\n");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_THAT(r.err, HasSubstr("<stdin>:5: view of 'Trace/Temp/TrcCour.xml': AFFICHAGE_OK\n"));
    EXPECT_THAT(r.err, HasSubstr("<stdin>:6: view of 'absent.xml': FICXML_ABSENT\n"));
    std::vector<std::string> spool;
    for (const auto& e : std::filesystem::directory_iterator(Path("run/Impression")))
        spool.push_back(e.path().filename().string());
    ASSERT_EQ(spool.size(), 1u);
    EXPECT_THAT(spool[0], HasSubstr("-TrcCour.htm"));
    EXPECT_THAT(spytest::ReadFile(Path("run/Impression/" + spool[0])),
                HasSubstr("VF3MCYHZRKS123456"));
}

TEST_F(HostTest, EachRunGetsItsOwnBaseDirectoryByDefault) {
    Sortie a = Host("-", "vehicule A\n");
    Sortie b = Host("-", "vehicule B\n");
    ASSERT_EQ(a.status, 0) << a.err;
    ASSERT_EQ(b.status, 0) << b.err;
    std::vector<std::string> bases;
    for (const auto& e : std::filesystem::directory_iterator(Dir()))
        if (e.is_directory() && e.path().filename().string().rfind("spyorvex-host-", 0) == 0)
            bases.push_back(e.path().string());
    ASSERT_EQ(bases.size(), 2u);
    for (const std::string& base : bases) {
        EXPECT_TRUE(spytest::FileExists(base + "/Trace/Temp/TrcCour.xml"));
        EXPECT_TRUE(a.out.find("base directory: " + base + "\n") != std::string::npos ||
                    b.out.find("base directory: " + base + "\n") != std::string::npos);
    }
    EXPECT_FALSE(spytest::FileExists(Path("SpyDll.ini")));
}

TEST_F(HostTest, BadOptionsStopBeforeAnythingIsWritten) {
    for (const char* args :
         {"--screen nowhere -", "--base", "a.txt b.txt", "--frobnicate -", "missing.txt"}) {
        Sortie r = Host(args);
        EXPECT_EQ(r.status, 2) << args;
        EXPECT_THAT(r.err, HasSubstr("spyorvex-host: ")) << args;
    }
    for (const auto& e : std::filesystem::directory_iterator(Dir()))
        EXPECT_THAT(e.path().filename().string(), Not(HasSubstr("spyorvex-host-")));
}

using spytest::Lancer;

TEST_F(HostTest, TerminalScreenAsksTheUserAndGivesTheTerminalBack) {
    if (!spytest::TmuxPresent())
        GTEST_SKIP() << "tmux is not installed";
    spytest::WriteFile(Path("t.txt"), "langue GB\nvehicule A\nvehicule B\nopr 3\ntouches F1\n");
    spytest::Tmux tmux("hote");
    const std::string programme = std::string("'") + SPYORVEX_HOST_PROGRAM +
                                  "' record --screen terminal --base '" + Path("run") + "' '" +
                                  Path("t.txt") + "'; sleep 30";
    Lancer(tmux.Cmd("new-session -d -s hote -x 100 -y 30 \"" + programme + "\""));
    ASSERT_TRUE(tmux.Attendre("Do you want to save the trace of the previous vehicle?"))
        << tmux.Ecran();
    Lancer(tmux.Cmd("send-keys -t hote F2"));
    ASSERT_TRUE(tmux.Attendre("current trace: ")) << tmux.Ecran();
    const std::string ecran = tmux.Ecran();
    // The host's messages come once the library's windows are gone.
    EXPECT_THAT(ecran,
                HasSubstr("t.txt:5: note: the terminal reads the keyboard, 'touches' ignored"));
    EXPECT_THAT(ecran, HasSubstr("lines rejected: 0"));

    tracexml::Trace t = tracexml::Lire(spytest::ReadFile(Path("run/Trace/Temp/TrcCour.xml")));
    ASSERT_TRUE(t.ok) << t.erreur;
    EXPECT_THAT(Tags(t), ElementsAre("vehicule", "opr"));
    EXPECT_EQ(t.Items()[0]->attributs.at("lcdv"), "B");
}

} // namespace
