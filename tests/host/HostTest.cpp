// The demo host program run as a user runs it: on the shipped example
// scenario and on scenarios with faulty lines.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "Tmux.h"
#include "TraceXml.h"

namespace {

using spytest::Lancer;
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
    // p_env: assignments put before the program ("XDG_DATA_HOME=...").
    // p_comme: a command the program runs under ("setpriv ...").
    Sortie Host(const std::string& p_args, const std::string& p_entree = "",
                const std::string& p_env = "", const std::string& p_comme = "") {
        spytest::WriteFile(Path("stdin.txt"), p_entree);
        const std::string cmd = p_comme + (p_env.empty() ? "" : "env " + p_env + " ") + "'" +
                                SPYORVEX_HOST_PROGRAM + "' " + p_args + " <'" + Path("stdin.txt") +
                                "' >'" + Path("out.txt") + "' 2>'" + Path("err.txt") + "'";
        Sortie r;
        const int s = std::system(cmd.c_str());
        r.status = WIFEXITED(s) ? WEXITSTATUS(s) : -1;
        r.out = spytest::ReadFile(Path("out.txt"));
        r.err = spytest::ReadFile(Path("err.txt"));
        return r;
    }

    // Records a vehicle in the base directory p_base and saves it into the
    // archive; the saved file.
    std::string TraceSauvee(const std::string& p_base) {
        Sortie r = Host("record --keys F2 --base '" + Path(p_base) + "' -", "vehicule A\nsauver\n");
        EXPECT_EQ(r.status, 0) << r.err;
        for (const auto& e : std::filesystem::directory_iterator(Path(p_base + "/Trace")))
            if (e.path().extension() == ".xml")
                return e.path().string();
        ADD_FAILURE() << "no saved trace in " << p_base;
        return "";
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

// Each kind of row of the scenario table refuses its own faults: the words of
// an action, of an item and of a detail, each with the usage of its row.
TEST_F(HostTest, EachScenarioWordRefusesItsFaultsWithItsUsage) {
    const struct {
        const char* lignes;
        const char* erreur;
    } cas[] = {
        {"entete a b c d e", "error: too many arguments: entete LINE1 [LINE2 [LINE3 [LINE4]]];"},
        {"etat now", "error: 'etat' takes no argument;"},
        {"modif a b", "error: too many arguments: modif [ITEM];"},
        {"vehicule A opr=x",
         "error: operator 'x' is not a number from 0 to 4294967295: vehicule NAME [LABEL] "
         "[opr=N];"},
        {"vehicule A\nmpm 3 ecriture=peut",
         "error: ecriture= takes oui or non: mpm CHAPTER [LABEL] [ecriture=oui|non];"},
        {"vehicule A\ntlch 3", "error: missing argument: tlch CHAPTER FILE [version=V]"},
        {"vehicule A\nmpm 3\n mesure a b", "error: missing argument: mesure LABEL VALUE UNIT"},
        {"vehicule A\nmpm 3\n valeur 0 1", "error: the measure has no line yet"},
        {"vehicule A\nmpm 3\n mesure a b c\n bornes 1 2 3",
         "error: line '1' is not a number from 0 to 0: bornes LINE MIN MAX;"},
        {"vehicule A\ngestcomp\n version V min=1",
         "error: 'version' takes no option: version TEXT;"},
        {"vehicule A\ntlch 3 F\n res MAYBE", "error: result 'MAYBE' is not one of OK|NOK|ANNUL;"},
        {"vehicule A\ncalculateur 3\n faux", "error: 'faux' details a fault: give a 'defaut'"},
        {"vehicule A\ncalculateur 3\n defaut P1\n faux x", "error: 'faux' takes no argument;"},
        {"vehicule A\narbre R\n choix x",
         "error: unknown detail 'choix' for 'arbre' (details: conclusion LABEL | version V | res "
         "RESULT);"},
        {"vehicule A\nvin V\n x", "error: unknown detail 'x' for 'vin' (it takes none);"},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.lignes);
        Sortie r = Host("record --base '" + Path("run") + "' -", std::string(c.lignes) + "\n");
        EXPECT_EQ(r.status, 1) << r.err;
        EXPECT_THAT(r.err, HasSubstr(c.erreur));
    }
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

// A trace saved without its text exports (here the text style sheet of the
// base directory is broken) is an error the user sees, and the run fails.
TEST_F(HostTest, ASaveWithoutItsExportsFailsTheRun) {
    spytest::WriteFile(Path("run/XML/trace_txt.xsl"), "not a style sheet");
    Sortie r = Host("record --keys F2 --base '" + Path("run") + "' -",
                    "vehicule Berline\nvin VF3\nsauver Essai\n");
    EXPECT_EQ(r.status, 1) << r.out << r.err;
    EXPECT_THAT(r.err, HasSubstr("<stdin>:3: error: the trace is saved as '"));
    EXPECT_THAT(r.err, HasSubstr("but its text exports could not be written"));
    int traces = 0;
    for (const auto& e : std::filesystem::directory_iterator(Path("run/Trace")))
        traces += e.path().extension() == ".xml";
    EXPECT_EQ(traces, 1);
}

TEST_F(HostTest, TheCurrentTraceIsViewedAndPrinted) {
    Sortie r = Host("record --base '" + Path("run") + "' -",
                    "langue GB\nvehicule 3008\nvin VF3MCYHZRKS123456\n"
                    "touches F8 F1 Enter F9\nvoir Trace/Temp/TrcCour.xml\nvoir absent.xml\n");
    // The view of a missing file fails, and so does the run.
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_THAT(r.err, HasSubstr("line 5: view of 'Trace/Temp/TrcCour.xml': AFFICHAGE_OK\n"));
    EXPECT_THAT(r.err, HasSubstr("<stdin>:6: error: view of 'absent.xml': FICXML_ABSENT\n"));
    EXPECT_THAT(r.out, HasSubstr("lines rejected: 0, actions failed: 1\n"));
    std::vector<std::string> spool;
    for (const auto& e : std::filesystem::directory_iterator(Path("run/Impression")))
        spool.push_back(e.path().filename().string());
    ASSERT_EQ(spool.size(), 1u);
    EXPECT_THAT(spool[0], HasSubstr("-TrcCour.htm"));
    EXPECT_THAT(spytest::ReadFile(Path("run/Impression/" + spool[0])),
                HasSubstr("VF3MCYHZRKS123456"));
}

// Without --base the user's data directory holds the settings and the
// archive, so a trace saved by one run is listed by the next; nothing is
// left in the current directory.
TEST_F(HostTest, TheUsersDataDirectoryKeepsTheArchiveFromRunToRun) {
    const std::string xdg = "XDG_DATA_HOME='" + Path("xdg") + "'";
    Sortie a = Host("record -", "langue GB\nvehicule Berline\ntouches F2\nsauver Premier\n", xdg);
    ASSERT_EQ(a.status, 0) << a.out << a.err;
    EXPECT_THAT(a.out, HasSubstr("base directory: " + Path("xdg/spyorvex") + "\n"));
    Sortie b = Host("archive --keys F9", "", xdg);
    ASSERT_EQ(b.status, 0) << b.out << b.err;
    EXPECT_THAT(b.out, HasSubstr("Premier"));
    EXPECT_THAT(b.out, HasSubstr(": key F9\n"));

    // No XDG_DATA_HOME: under HOME, as the XDG rules say.
    Sortie c = Host("record -", "vehicule A\n", "-u XDG_DATA_HOME HOME='" + Path("home") + "'");
    ASSERT_EQ(c.status, 0) << c.err;
    EXPECT_TRUE(spytest::FileExists(Path("home/.local/share/spyorvex/Trace/Temp/TrcCour.xml")));
    for (const auto& e : std::filesystem::directory_iterator(Dir()))
        EXPECT_THAT(e.path().filename().string(),
                    testing::AnyOf("xdg", "home", "stdin.txt", "out.txt", "err.txt"));
}

// Bad input: each case its message and status, and a usage error writes
// nothing (no base directory is made).
TEST_F(HostTest, BadInputIsRefusedWithItsReasonAndStatus) {
    std::filesystem::create_directories(Path("dossier"));
    spytest::WriteFile(Path("latin1.txt"), "vehicule A\nopr 7 # caf\xE9\n");
    spytest::WriteFile(Path("fichier"), "");
    spytest::WriteFile(Path("pasxml.xml"), "<a/>");
    struct Cas {
        std::string args;
        int status;
        std::string message;
    } cas[] = {
        {"", 2, "spyorvex: a command is needed\nTry 'spyorvex --help' for more information.\n"},
        {"bogus", 2, "spyorvex: unknown command 'bogus'\nTry 'spyorvex --help'"},
        {"record --screen nowhere -", 2,
         "--screen takes script or terminal, not 'nowhere'\nTry 'spyorvex record --help'"},
        {"record --base", 2, "spyorvex: --base needs a value (DIR)"},
        {"record --base=", 2, "spyorvex: --base needs a value (DIR)"},
        {"record a.txt b.txt", 2, "spyorvex: too many arguments for 'record'"},
        {"record --frobnicate -", 2, "spyorvex: unknown option '--frobnicate' for 'record'"},
        {"record --html -", 2, "spyorvex: unknown option '--html' for 'record'"},
        {"record --help=yes", 2, "spyorvex: --help takes no value"},
        {"show", 2, "spyorvex: 'show' needs a file argument\nTry 'spyorvex show --help'"},
        {"record missing.txt", 2, "spyorvex: cannot read missing.txt: No such file or directory"},
        {"record dossier", 2, "dossier:1: error: Is a directory"},
        {"record latin1.txt", 2, "latin1.txt:2: error: not UTF-8 text; scenario refused"},
        {"show missing.xml", 2, "cannot read " + Path("missing.xml") + ": No such file"},
        {"view dossier", 2, "cannot read " + Path("dossier") + ": Is a directory"},
        {"record --base=fichier -", 2, "cannot use the base directory fichier: Not a directory"},
        {"record --base=run --keys=Nope -", 2, "spyorvex: --keys: unknown key 'Nope'"},
        {"record --base=run --lang=XX -", 2,
         "spyorvex: unknown language 'XX'; the languages available: FR, GB\n"},
        // Known, without dictionaries: refused the same way by every command.
        {"record --base=run --lang=DE -", 2,
         "spyorvex: the language 'DE' is not installed; the languages available: FR, GB\n"},
        {"show --base=run --lang=DE pasxml.xml", 2, "the language 'DE' is not installed"},
        {"demo --base=run --lang=DE", 2, "the language 'DE' is not installed"},
        {"archive --base=run --screen=script --lang=XX", 2, "unknown language 'XX'"},
        {"show pasxml.xml --html --text", 2, "spyorvex: --html and --text exclude each other"},
        {"show --screen=script pasxml.xml", 2, "unknown option '--screen' for 'show'"},
        {"tool-file --keys=F2 o.xml", 2, "unknown option '--keys' for 'tool-file'"},
        {"show --base=run pasxml.xml", 1, "spyorvex: cannot show " + Path("pasxml.xml") + ": "},
        {"tool-file --base=run absent/outil.xml", 1,
         "cannot write " + Path("absent/outil.xml") + ": No such file or directory"},
    };
    for (const Cas& c : cas) {
        Sortie r = Host(c.args, "", "XDG_DATA_HOME='" + Path("xdg") + "'");
        EXPECT_EQ(r.status, c.status) << c.args << "\n" << r.err;
        EXPECT_THAT(r.err, HasSubstr(c.message)) << c.args;
        if (c.status == 2 && c.args.find("--base=run") == std::string::npos) {
            EXPECT_FALSE(spytest::FileExists(Path("xdg"))) << c.args;
        }
    }
    Sortie r = Host("record -", spytest::ReadFile(Path("latin1.txt")));
    EXPECT_EQ(r.status, 2);
    EXPECT_THAT(r.err, HasSubstr("<stdin>:2: error: not UTF-8 text; scenario refused"));
}

// One language per session: the headers of the host's windows and the
// reasons of a failed projection speak the language asked for.
TEST_F(HostTest, HeadersAndReasonsSpeakTheSessionsLanguage) {
    spytest::WriteFile(Path("pasxml.xml"), "<a>");
    struct Cas {
        std::string args;
        std::string journal; // in the screen log (Windows-1252), or empty
        std::string err;
    } cas[] = {
        {"archive --lang GB --keys F9", "Header: SpyOrvex | Trace archive |", ""},
        {"archive --lang FR --keys F9", "Header: SpyOrvex | Archives des traces |", ""},
        {"reports --lang GB --keys F9", "Header: SpyOrvex | Preparation reports |", ""},
        {"reports --lang FR --keys F9", "Header: SpyOrvex | Rapports de pr\xE9paration |", ""},
        {"show --lang GB pasxml.xml", "", ": the file is not well-formed XML (line 1)\n"},
        {"show --lang FR pasxml.xml", "",
         ": le fichier n'est pas du XML bien form\xC3\xA9 (ligne 1)\n"},
    };
    for (const Cas& c : cas) {
        std::remove(Path("ecrans.txt").c_str());
        Sortie r = Host(c.args + " --base '" + Path("run") + "'", "",
                        "SPYORVEX_SCREEN_LOG='" + Path("ecrans.txt") + "'");
        if (!c.journal.empty()) {
            EXPECT_THAT(spytest::ReadFile(Path("ecrans.txt")), HasSubstr(c.journal))
                << c.args << "\n"
                << r.out << r.err;
        }
        if (!c.err.empty()) {
            EXPECT_THAT(r.err, HasSubstr(c.err)) << c.args;
        }
    }
}

// An action that runs and fails tells why and makes the run fail; the
// lines after it still run.
TEST_F(HostTest, FailedActionsMakeTheRunFail) {
    // The archive directory is a file: the save cannot go anywhere.
    std::filesystem::create_directories(Path("run"));
    spytest::WriteFile(Path("run/SpyDll.ini"), "[TRACE]\nRepTrace=bloc/\n");
    spytest::WriteFile(Path("run/bloc"), "");
    struct Cas {
        std::string lignes;
        std::string message;
    } cas[] = {
        {"vehicule A\ntouches F2\nsauver\n",
         "<stdin>:3: error: save into the archive: result 0 (failed; the trace stays current)\n"},
        {"vehicule A\ncopie " + Path("absent/copie.xml") + "\n",
         "<stdin>:2: error: copy of the current trace into '" + Path("absent/copie.xml") +
             "': failed\n"},
        {"voir absent.xml\n", "<stdin>:1: error: view of 'absent.xml': FICXML_ABSENT\n"},
        {"rapporthtml absent.pvn\n", "<stdin>:1: error: HTML of absent.pvn: failed\n"},
        {"rapports\n", "<stdin>:1: error: report manager: 0"},
    };
    for (const Cas& c : cas) {
        Sortie r = Host("record --base '" + Path("run") + "' -", c.lignes + "opr 3\n");
        EXPECT_EQ(r.status, 1) << c.lignes << r.err;
        EXPECT_THAT(r.err, HasSubstr(c.message)) << c.lignes;
        EXPECT_THAT(r.out, HasSubstr("lines rejected: 0, actions failed: 1\n")) << c.lignes;
    }
    // The copy where it can go is done.
    Sortie r = Host("record --base '" + Path("run") + "' -", "vehicule A\ncopie ok.xml\n");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(spytest::FileExists(Path("run/ok.xml")));
}

TEST_F(HostTest, BatteryChargeReportsAreBrowsedWithReportsBattery) {
    Sortie r = Host("record --base '" + Path("run") + "' -",
                    "rapport 1PB2 VF7BBBBBBBB000002\nbatterie bon 0 B1 tension=12.6\n"
                    "enregistrer batterie\n");
    ASSERT_EQ(r.status, 0) << r.err;
    // The battery-charge list shows it (Enter on it, F9 back, F9 out); the
    // preparation list has none.
    r = Host("reports --battery --screen script --keys 'Enter F9 F9' --base '" + Path("run") + "'",
             "");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_THAT(r.out, HasSubstr("VF7BBBBBBBB000002\": key Enter"));
    EXPECT_THAT(r.out, HasSubstr("screen ChargeurHTML"));
    EXPECT_THAT(r.err, HasSubstr("report manager: 1 (left), 1 report(s) left"));
    r = Host("reports --screen script --keys F9 --base '" + Path("run") + "'", "");
    EXPECT_THAT(r.err, HasSubstr("report manager: 1 (left), 0 report(s) left"));
    EXPECT_THAT(r.out, Not(HasSubstr("VF7BBBBBBBB000002")));
    r = Host("record --base '" + Path("run") + "' -", "rapports mode=camion\n");
    EXPECT_THAT(r.err, HasSubstr("mode=pvn or mode=batterie, not 'camion'"));
}

// The program speaks UTF-8 and the library keeps its texts in Windows-1252:
// accented letters of a scenario and of the keyboard reach the saved trace
// as they were written or typed; a character the code page has not is
// refused with its line.
TEST_F(HostTest, TextsCrossIntoTheLibrarysCodePageIntact) {
    Sortie r = Host("record --base '" + Path("run") + "' -",
                    "langue GB\nvehicule \"Clio \xC3\xA9"
                    "b\xC3\xA8ne\"\n"
                    "texte \"H\xC3\xA9l\xC3\xA8ne\"\ntouches Enter F2\nsauver\n"
                    "vin \"\xE2\x98\x83\"\nopr 3 # \xE2\x98\x83 in a comment\n");
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_THAT(r.err, HasSubstr("<stdin>:6: error: character U+2603 is not in the "
                                 "Windows-1252 code page of the library's texts; line skipped\n"));
    EXPECT_THAT(r.err, Not(HasSubstr("<stdin>:7: error")));
    EXPECT_THAT(r.out, HasSubstr(": typed \"H\xC3\xA9l\xC3\xA8ne\"\n"));
    std::string sauvee;
    for (const auto& e : std::filesystem::directory_iterator(Path("run/Trace")))
        if (e.path().extension() == ".xml")
            sauvee = spytest::ReadFile(e.path().string());
    EXPECT_THAT(sauvee, HasSubstr("<textlibre lang=\"GB\">H\xC3\xA9l\xC3\xA8ne</textlibre>"));
    EXPECT_THAT(sauvee, HasSubstr("lcdv=\"Clio \xC3\xA9"
                                  "b\xC3\xA8ne\""));

    // Typed on the terminal.
    if (!spytest::TmuxPresent())
        GTEST_SKIP() << "tmux is not installed";
    spytest::WriteFile(Path("t.txt"), "langue GB\nvehicule Clio\nsauver\n");
    spytest::Tmux tmux("accents");
    Lancer(tmux.Cmd("new-session -d -s accents -x 100 -y 30 \"env TERM=screen LANG=C.UTF-8 '" +
                    std::string(SPYORVEX_HOST_PROGRAM) + "' record --screen terminal --base '" +
                    Path("run2") + "' '" + Path("t.txt") + "'; sleep 30\""));
    ASSERT_TRUE(tmux.Attendre("Customer")) << tmux.Ecran();
    Lancer(tmux.Cmd("send-keys -t accents -l 'H\xC3\xA9l\xC3\xA8ne'"));
    Lancer(tmux.Cmd("send-keys -t accents Enter"));
    ASSERT_TRUE(tmux.Attendre("Customer                      H\xC3\xA9l\xC3\xA8ne"))
        << tmux.Ecran();
    Lancer(tmux.Cmd("send-keys -t accents F2"));
    ASSERT_TRUE(tmux.Attendre("current trace: ")) << tmux.Ecran();
    sauvee.clear();
    for (const auto& e : std::filesystem::directory_iterator(Path("run2/Trace")))
        if (e.path().extension() == ".xml")
            sauvee = spytest::ReadFile(e.path().string());
    EXPECT_THAT(sauvee, HasSubstr("<textlibre lang=\"GB\">H\xC3\xA9l\xC3\xA8ne</textlibre>"));
}

// A vehicle without operator: none is shown, not the number that stands
// for it.
TEST_F(HostTest, TheStateSaysWhenNoOperatorWasSet) {
    Sortie r = Host("record --base '" + Path("run") + "' -", "vehicule A\netat\n");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_THAT(r.err, HasSubstr("line 2: recording yes, vehicle 'A', VIN '', operator none,"));
    r = Host("record --base '" + Path("run2") + "' -", "vehicule A opr=7\netat\n");
    EXPECT_THAT(r.err, HasSubstr("line 2: recording yes, vehicle 'A', VIN '', operator 7,"));
}

TEST_F(HostTest, AnEmptyScenarioLeavesNoCurrentTrace) {
    Sortie r = Host("record --base '" + Path("run") + "' -", "# nothing\n");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_THAT(r.out, HasSubstr("no current trace: no vehicle was recorded\n"));
    EXPECT_THAT(r.out, Not(HasSubstr("current trace: /")));
}

// Each command's help lists the options it takes, and only those.
TEST_F(HostTest, HelpForTheProgramAndEachCommand) {
    Sortie aide = Host("--help");
    EXPECT_EQ(aide.status, 0);
    const std::string tous[] = {"--base DIR",  "--screen NAME", "--keys KEYS",
                                "--lang CODE", "--html",        "--print"};
    struct Cas {
        const char* commande;
        std::vector<std::string> options;
    } cas[] = {
        {"demo", {"--base DIR", "--screen NAME", "--keys KEYS", "--lang CODE"}},
        {"record", {"--base DIR", "--screen NAME", "--keys KEYS", "--lang CODE", "--print"}},
        {"archive", {"--base DIR", "--screen NAME", "--keys KEYS", "--lang CODE"}},
        {"reports", {"--base DIR", "--screen NAME", "--keys KEYS", "--lang CODE"}},
        {"view", {"--base DIR", "--screen NAME", "--keys KEYS", "--lang CODE"}},
        {"show", {"--base DIR", "--lang CODE", "--html"}},
        {"tool-file", {"--base DIR"}},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.commande);
        EXPECT_THAT(aide.out, HasSubstr(std::string("\n  ") + c.commande + " "));
        Sortie r = Host(std::string(c.commande) + " --help");
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_THAT(r.out, HasSubstr(std::string("usage: spyorvex ") + c.commande + " "));
        for (const std::string& o : tous) {
            const bool prend = std::find(c.options.begin(), c.options.end(), o) != c.options.end();
            EXPECT_EQ(r.out.find("\n  " + o) != std::string::npos, prend) << o << "\n" << r.out;
        }
        EXPECT_TRUE(r.err.empty()) << r.err;
    }
    // The demo works in a new temporary directory unless told otherwise.
    EXPECT_THAT(Host("demo --help").out, HasSubstr("(default: a new temporary directory)"));
    EXPECT_THAT(Host("demo --help").out, Not(HasSubstr("XDG_DATA_HOME")));
    EXPECT_THAT(Host("record --help").out, HasSubstr("XDG_DATA_HOME"));
    EXPECT_THAT(Host("show --help").out,
                HasSubstr("any other\n                   is refused (status 2)"));
    EXPECT_THAT(Host("record --help").out, HasSubstr("--lang wins over the scenario's langue"));
    Sortie v = Host("--version");
    EXPECT_EQ(v.status, 0);
    EXPECT_THAT(v.out, testing::MatchesRegex("spyorvex [0-9]+\\.[0-9]+\\.[0-9]+ \\(library "
                                             "[0-9]+\\.[0-9]+\\.[0-9]+\\)\n"));
}

// The scenario words that `record --help` lists come from the table that
// plays them: the manual page names each of them, and describes no other.
TEST_F(HostTest, TheManualPageNamesTheScenarioWordsOfTheHelp) {
    const std::string aide = Host("record --help").out;
    const std::size_t debut = aide.find("Scenario lines");
    ASSERT_NE(debut, std::string::npos) << aide;
    std::istringstream lignes(aide.substr(debut, aide.find("\nOptions:") - debut));
    std::set<std::string> mots, details;
    std::string ligne, texteDetails;
    const auto finirDetails = [&] {
        // "a | b c | d + fault details": a, b, d.
        std::size_t i = 0;
        while (i < texteDetails.size()) {
            std::istringstream morceau(texteDetails.substr(i, texteDetails.find(" | ", i) - i));
            std::string mot;
            morceau >> mot;
            details.insert(mot);
            const std::size_t barre = texteDetails.find(" | ", i);
            i = barre == std::string::npos ? texteDetails.size() : barre + 3;
        }
        texteDetails.clear();
    };
    while (std::getline(lignes, ligne)) {
        if (ligne.rfind("        details: ", 0) == 0) {
            texteDetails = ligne.substr(17);
        } else if (!texteDetails.empty() && ligne.rfind(std::string(17, ' '), 0) == 0) {
            texteDetails += " " + ligne.substr(17);
        } else {
            finirDetails();
            if (ligne.size() > 4 && ligne.rfind("    ", 0) == 0 && ligne[4] != ' ')
                mots.insert(ligne.substr(4, ligne.find(' ', 4) - 4));
        }
    }
    finirDetails();
    ASSERT_GT(mots.size(), 40u) << aide;
    ASSERT_GT(details.size(), 25u) << aide;

    const std::string page = spytest::ReadFile(SPYORVEX_HOST_MANUEL);
    const std::size_t section = page.find("\n.SH SCENARIO FILES");
    ASSERT_NE(section, std::string::npos);
    std::istringstream manuel(page.substr(section, page.find("\n.SH EXIT STATUS") - section));
    // Bold words: a .B, .BI or .BR line's first word, and those after \fB.
    const std::regex macro(R"(^\.(?:B|BI|BR) +"?([a-z_]+))");
    const std::regex gras(R"(\\fB([a-z_]+))");
    std::set<std::string> enGras;
    std::vector<std::string> entrees; // the first word of each entry of a word
    bool entree = false, sousSections = false;
    while (std::getline(manuel, ligne)) {
        sousSections = sousSections || ligne == ".SS Host actions";
        std::smatch m;
        if (std::regex_search(ligne, m, macro)) {
            enGras.insert(m[1]);
            if (entree && sousSections)
                entrees.push_back(m[1]);
        }
        for (std::sregex_iterator it(ligne.begin(), ligne.end(), gras), fin; it != fin; ++it)
            enGras.insert((*it)[1]);
        entree = ligne == ".TP";
    }
    for (const std::string& mot : mots)
        EXPECT_TRUE(enGras.count(mot)) << "the manual page does not name '" << mot << "'";
    for (const std::string& mot : details)
        EXPECT_TRUE(enGras.count(mot))
            << "the manual page does not name the detail '" << mot << "'";
    for (const std::string& mot : entrees)
        EXPECT_TRUE(mots.count(mot))
            << "the manual page describes '" << mot << "', which no scenario plays";
    EXPECT_GT(entrees.size(), 30u);
}

// Options take their value after a blank or after '='.
TEST_F(HostTest, OptionValuesWithOrWithoutEquals) {
    for (const char* forme : {"--base=run --lang=GB --keys=F2", "--base run --lang GB --keys F2"}) {
        std::filesystem::remove_all(Path("run"));
        Sortie r = Host(std::string("record ") + forme + " -", "vehicule A\nsauver\n");
        EXPECT_EQ(r.status, 0) << forme << r.err;
        EXPECT_THAT(r.out, HasSubstr("base directory: " + Path("run") + "\n")) << forme;
        // English entry window, answered with F2 (save).
        EXPECT_THAT(r.out, HasSubstr("screen TEvSaisieCliVehTrace \"Customer\": key F2\n"))
            << forme;
        EXPECT_THAT(r.err, HasSubstr("save into the archive: result 1")) << forme;
    }
}

// The product in one go, in a directory of its own under TMPDIR.
TEST_F(HostTest, DemoLeavesEveryKindOfFileAndSaysWhere) {
    std::filesystem::create_directories(Path("tmp"));
    Sortie r = Host("demo", "", "TMPDIR='" + Path("tmp") + "'");
    ASSERT_EQ(r.status, 0) << r.out << r.err;
    EXPECT_THAT(r.out, Not(HasSubstr("error")));
    EXPECT_EQ(r.err, "");
    const std::string debut = "demo directory: ";
    ASSERT_EQ(r.out.rfind(debut, 0), 0u) << r.out;
    const std::string base = r.out.substr(debut.size(), r.out.find('\n') - debut.size());
    EXPECT_EQ(base.rfind(Path("tmp/spyorvex-demo-"), 0), 0u) << base;
    EXPECT_THAT(r.out, HasSubstr("\n" + debut + base + "\n"));
    // Each window and the key that answered it.
    EXPECT_THAT(r.out, HasSubstr("screen Notification \"Do you want to save the trace of the "
                                 "previous vehicle?\": key F1\n"));
    EXPECT_THAT(r.out, HasSubstr("screen TEvSaisieCliVehTrace \"Customer\": typed \"Martin\"\n"));

    // Every file is listed, and every kind is there.
    int sauvees = 0, html = 0, gb = 0, fr = 0, pvn = 0, chb = 0;
    for (const auto& e : std::filesystem::recursive_directory_iterator(base)) {
        if (!e.is_regular_file())
            continue;
        const std::string f = std::filesystem::relative(e.path(), base).string();
        EXPECT_THAT(r.out, HasSubstr("\n  " + f + "\n"));
        const std::string n = e.path().filename().string();
        const auto fin = [&](const std::string& x) {
            return n.size() > x.size() && n.compare(n.size() - x.size(), x.size(), x) == 0;
        };
        sauvees += f.rfind("Trace/", 0) == 0 && f.find('/', 6) == std::string::npos && fin(".xml");
        html += fin(".htm");
        gb += fin("_GB.txt");
        fr += fin("_FR.txt");
        pvn += fin(".pvn");
        chb += fin(".chb");
    }
    EXPECT_EQ(sauvees, 1);
    EXPECT_EQ(html, 1);
    EXPECT_EQ(gb, 1);
    EXPECT_EQ(fr, 1);
    EXPECT_EQ(pvn, 1);
    EXPECT_EQ(chb, 1);
    // The saved trace has the client typed into the entry window.
    for (const auto& e : std::filesystem::directory_iterator(base + "/Trace"))
        if (e.path().extension() == ".xml") {
            EXPECT_THAT(spytest::ReadFile(e.path().string()),
                        HasSubstr("<textlibre lang=\"GB\">Martin</textlibre>"));
        }
    // The steps in order, and the commands to look at what was left.
    EXPECT_LT(r.out.find("== 1/5 "), r.out.find("== 2/5 "));
    EXPECT_LT(r.out.find("== 4/5 "), r.out.find("report saved: "));
    EXPECT_THAT(r.out, HasSubstr(std::string("to look at them:\n  ") + SPYORVEX_HOST_PROGRAM +
                                 " show '" + base + "/Trace/"));

    // In French when asked, windows and suggested commands alike.
    r = Host("demo --lang FR --base '" + Path("fr") + "'");
    ASSERT_EQ(r.status, 0) << r.out << r.err;
    EXPECT_THAT(r.out, HasSubstr("screen TEvSaisieCliVehTrace \"Client\": typed \"Martin\"\n"));
    EXPECT_THAT(r.out, Not(HasSubstr("Customer")));
    EXPECT_THAT(r.out, Not(HasSubstr("--lang GB")));
    EXPECT_THAT(r.out, HasSubstr("--lang FR"));
}

// The readable view of what the demo leaves: text or HTML, to standard
// output or a file.
TEST_F(HostTest, ShowProjectsTracesAndReports) {
    Sortie d = Host("demo --base '" + Path("run") + "'");
    ASSERT_EQ(d.status, 0) << d.err;
    std::string sauvee, pvn;
    for (const auto& e : std::filesystem::recursive_directory_iterator(Path("run"))) {
        const std::string p = e.path().string();
        if (e.path().extension() == ".xml" && e.path().parent_path() == Path("run/Trace"))
            sauvee = p;
        if (e.path().extension() == ".pvn")
            pvn = p;
    }
    ASSERT_FALSE(sauvee.empty());
    const std::string base = " --base '" + Path("run") + "'";
    Sortie t = Host("show '" + sauvee + "' --lang GB" + base);
    EXPECT_EQ(t.status, 0) << t.err;
    EXPECT_THAT(t.out, HasSubstr("VF3MCYHZRKS123456"));
    EXPECT_THAT(t.out, HasSubstr("Martin"));
    EXPECT_THAT(t.out, Not(HasSubstr("<")));
    Sortie h = Host("show '" + sauvee + "' -o page.htm" + base);
    EXPECT_EQ(h.status, 0) << h.err;
    EXPECT_THAT(h.out, HasSubstr("html page written to " + Path("page.htm")));
    EXPECT_THAT(spytest::ReadFile(Path("page.htm")), HasSubstr("<html"));
    Sortie r = Host("show '" + pvn + "' --html" + base);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_THAT(r.out, HasSubstr("VF7AAAAAAAA000001"));
    EXPECT_THAT(r.out, HasSubstr("<html"));
    Sortie o = Host("tool-file outil.xml" + base);
    EXPECT_EQ(o.status, 0) << o.err;
    EXPECT_THAT(spytest::ReadFile(Path("outil.xml")), HasSubstr("<?xml"));
}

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

// `modif` names the last recorded item of a kind in the open trace; the
// items of a trace that ended are let go.
TEST_F(HostTest, ModifNamesTheItemsOfTheOpenTraceOnly) {
    Sortie r = Host("record --keys F2 --base '" + Path("run") + "' -",
                    "vehicule A\ndefaut 6 P0001\ndefaut 6 P0002\nmodif defaut\n"
                    "vehicule B\nmodif defaut\nmodif\n");
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_THAT(r.err, Not(HasSubstr("<stdin>:4:")));
    EXPECT_THAT(r.err, HasSubstr("<stdin>:6: error: no recorded 'defaut' to modify"));
    // The new trace's vehicle is the one item left to name.
    EXPECT_THAT(r.err, Not(HasSubstr("<stdin>:7:")));
}

// A base directory the user cannot write is refused before anything runs,
// with the reason; so is a file to view in a directory the user cannot
// write, since the viewer writes its page beside the file. Root writes
// everywhere: the cases then run as the unprivileged user nobody.
TEST_F(HostTest, UnwritableDirectoriesAreRefusedAtStartWithTheReason) {
    std::string comme;
    if (::geteuid() == 0) {
        if (std::system("command -v setpriv >/dev/null") != 0)
            GTEST_SKIP() << "running as root without setpriv";
        comme = "setpriv --reuid=65534 --regid=65534 --clear-groups ";
        if (Host("--version", "", "", comme).status != 0)
            GTEST_SKIP() << "the user nobody cannot run " << SPYORVEX_HOST_PROGRAM;
    }
    const std::string trace = TraceSauvee("run");
    std::filesystem::create_directories(Path("lecture"));
    std::filesystem::create_directories(Path("base"));
    std::filesystem::copy_file(trace, Path("lecture/trace.xml"));
    Lancer("chmod a+rx '" + Dir() + "' && chmod -R a+rwX '" + Path("run") + "' && chmod 0555 '" +
           Path("lecture") + "' '" + Path("base") + "' && chmod a+r '" + Path("lecture/trace.xml") +
           "'");
    struct Cas {
        std::string args;
        std::string message;
    } cas[] = {
        {"record --base '" + Path("base") + "' -",
         "spyorvex: cannot use the base directory " + Path("base") + ": Permission denied\n"},
        {"archive --screen script --base '" + Path("base") + "'", "Permission denied\n"},
        {"show --base '" + Path("base") + "' '" + Path("lecture/trace.xml") + "'",
         "Permission denied\n"},
        {"view --screen script --keys F9 --base '" + Path("run") + "' '" +
             Path("lecture/trace.xml") + "'",
         "spyorvex: cannot view " + Path("lecture/trace.xml") +
             ": the viewer writes its page beside the file, and " + Path("lecture") +
             " is not writable: Permission denied\n"},
    };
    for (const Cas& c : cas) {
        Sortie r = Host(c.args, "vehicule A\n", "", comme);
        EXPECT_EQ(r.status, 2) << c.args << "\n" << r.err;
        EXPECT_THAT(r.err, HasSubstr(c.message)) << c.args;
        EXPECT_EQ(r.out, "") << c.args;
    }
    EXPECT_TRUE(std::filesystem::is_empty(Path("base")));
}

// The viewer on the script screen: the page is recorded and left with F9,
// or when the keys run out; neither reads as a missing file.
TEST_F(HostTest, ViewShowsAFileWithOrWithoutKeys) {
    const std::string trace = TraceSauvee("run");
    struct Cas {
        std::string touches;
        std::string resultat;
    } cas[] = {{"--keys F9 ", "viewer: shown, left with F9\n"},
               {"", "viewer: shown, left when the keys ran out\n"}};
    for (const Cas& c : cas) {
        Sortie r = Host("view --screen script " + c.touches + "--base '" + Path("run") + "' '" +
                        trace + "'");
        EXPECT_EQ(r.status, 0) << c.touches << r.err;
        EXPECT_THAT(r.out, HasSubstr(c.resultat)) << c.touches;
        EXPECT_THAT(r.out, Not(HasSubstr("no such file")));
    }
}

// One language per session: --lang wins over a scenario's langue lines
// (a note says so); without it, a langue line naming a language whose
// dictionaries are missing is refused like any faulty line.
TEST_F(HostTest, OneLanguageRuleForTheCommandLineAndTheScenario) {
    struct Cas {
        std::string option;
        std::string lignes;
        int status;
        std::string message;
        std::string fenetre; // the entry window's first row, in the session's language
    } cas[] = {
        {"--lang GB ", "langue FR\n", 0,
         "<stdin>:1: note: the session's language is GB (--lang); 'langue FR' ignored\n",
         "\"Customer\""},
        {"--lang FR ", "langue GB\n", 0, "'langue GB' ignored\n", "\"Client\""},
        {"", "langue GB\n", 0, "", "\"Customer\""},
        {"", "langue DE\n", 1,
         "<stdin>:1: error: the language 'DE' is not installed; the languages available: FR, "
         "GB; line skipped\n",
         "\"Client\""},
        {"", "langue XX\n", 1, "<stdin>:1: error: unknown language 'XX'", "\"Client\""},
    };
    for (const Cas& c : cas) {
        std::filesystem::remove_all(Path("run"));
        Sortie r = Host("record " + c.option + "--keys F9 --base '" + Path("run") + "' -",
                        c.lignes + "vehicule A\nsauver\n");
        EXPECT_EQ(r.status, c.status) << c.option << c.lignes << r.err;
        EXPECT_THAT(r.err, HasSubstr(c.message)) << c.option << c.lignes;
        EXPECT_THAT(r.out, HasSubstr("screen TEvSaisieCliVehTrace " + c.fenetre))
            << c.option << c.lignes << r.out;
    }
}

// Progress lines are not worded as errors: the program's own scenarios
// print them alone, a user's scenario names the line.
TEST_F(HostTest, ProgressLinesDoNotLookLikeErrors) {
    Sortie r = Host("archive --screen script --keys F9 --base '" + Path("run") + "'");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "archive dialogue: result 2 (left)\n");
    r = Host("record --keys F9 --base '" + Path("run") + "' -", "vehicule A\narchive\n");
    EXPECT_THAT(r.err, HasSubstr("line 2: archive dialogue: result "));
    EXPECT_THAT(r.err, Not(HasSubstr("<stdin>:2:")));
}

// Stopped with no trace recorded, the program does not speak of one.
TEST_F(HostTest, AStopWithoutATraceSaysNothingOfATrace) {
    // Standard input stays open (a FIFO the shell holds); SIGTERM goes once
    // the program catches it.
    const std::string cmd =
        "mkfifo '" + Path("fifo") + "'; exec 3<>'" + Path("fifo") + "'; '" + SPYORVEX_HOST_PROGRAM +
        "' record --base '" + Path("run") + "' - <'" + Path("fifo") + "' 2>'" + Path("err.txt") +
        "' & p=$!; until [ $(( 0x$(awk '/^SigCgt/ {print $2}' /proc/$p/status) & 0x4000 )) -ne 0 "
        "]; do sleep 0.01; done; kill -TERM $p; wait $p; echo $? >'" +
        Path("rc.txt") + "'";
    Lancer(cmd);
    EXPECT_EQ(spytest::ReadFile(Path("rc.txt")), "143\n");
    EXPECT_EQ(spytest::ReadFile(Path("err.txt")), "spyorvex: stopped by SIGTERM\n");
}

// Ctrl-C typed on the terminal and SIGTERM stop the run at once with their
// status; the recorder is left as a crash leaves it, so the next start
// saves the trace into the archive.
TEST_F(HostTest, InterruptsStopTheRunAndTheNextStartRecoversTheTrace) {
    if (!spytest::TmuxPresent())
        GTEST_SKIP() << "tmux is not installed";
    struct Cas {
        const char* signal;
        int status;
        const char* message;
    } cas[] = {{"INT", 130, "spyorvex: stopped by Ctrl-C (SIGINT)"},
               {"TERM", 143, "spyorvex: stopped by SIGTERM"}};
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.signal);
        const std::string run = Path(std::string("run-") + c.signal);
        spytest::Tmux tmux("arret");
        // The scenario is typed line by line on the terminal. The script
        // keeps the shell's expansions away from the command that starts tmux.
        // Like an interactive shell, it outlives the Ctrl-C of the program.
        spytest::WriteFile(Path("arret.sh"), "trap : INT\nsh -c \"echo \\$\\$ >'" + Path("pid") +
                                                 "'; exec '" + SPYORVEX_HOST_PROGRAM +
                                                 "' record --base '" + run +
                                                 "' - 2>&1\"\necho HOST-EXIT $?\nsleep 30\n");
        Lancer(tmux.Cmd("new-session -d -s arret -x 120 -y 30 \"sh '" + Path("arret.sh") + "'\""));
        ASSERT_TRUE(tmux.Attendre(">")) << tmux.Ecran();
        // An item is recorded once the next line comes: "opr" sends the VIN.
        Lancer(tmux.Cmd("send-keys -t arret 'vehicule Berline' Enter 'vin VF3ABC' Enter "
                        "'opr 3' Enter"));
        // Typed ahead, the lines are echoed at once; the third prompt after
        // them comes once "opr" is read.
        ASSERT_TRUE(tmux.Attendre("opr 3\n> > >")) << tmux.Ecran();
        if (std::string(c.signal) == "INT")
            Lancer(tmux.Cmd("send-keys -t arret C-c"));
        else
            Lancer("kill -TERM " + spytest::ReadFile(Path("pid")));
        ASSERT_TRUE(tmux.Attendre("HOST-EXIT " + std::to_string(c.status))) << tmux.Ecran();
        EXPECT_NE(tmux.Ecran().find(c.message), std::string::npos) << tmux.Ecran();
        EXPECT_NE(tmux.Ecran().find("; the current trace stays on disk and the next start"),
                  std::string::npos)
            << tmux.Ecran();
        EXPECT_THAT(spytest::ReadFile(run + "/SpyDll.ini"), HasSubstr("CrashFlag=1"));

        // The next start finds the crash and saves the trace (F2 in the
        // entry window).
        Sortie r = Host("record --keys F2 --base '" + run + "' -", "vehicule Autre\n");
        ASSERT_EQ(r.status, 0) << r.out << r.err;
        int sauvees = 0;
        for (const auto& e : std::filesystem::directory_iterator(run + "/Trace"))
            if (e.path().extension() == ".xml") {
                ++sauvees;
                EXPECT_THAT(spytest::ReadFile(e.path().string()), HasSubstr("VF3ABC"));
            }
        EXPECT_EQ(sauvees, 1);
    }
}

} // namespace
