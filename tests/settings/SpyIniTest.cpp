/*
 * Tests the settings read from SpyDll.ini and Applic.ini: defaults, directories, flags, setters
 * and the crash flag. Most tests write an ini file in a temporary directory, build a SpyIni and
 * compare its answers. The crash answer is kept for the life of a process, so tests that need a
 * new one start this program again through ProcessusSuivant. The child runs the disabled test
 * SpyIniEnfant and passes the answer back as its exit status.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <sys/wait.h>
#include <unistd.h>

#include "TestSupport.h"
#include "commun/ApplicIni.h"
#include "commun/SpyIni.h"

namespace {

using SpyIniTest = spytest::TempDirTest;

// Runs this test program again as a fresh process, as the next run of the
// host would be: it builds a SpyIni, then "lancer" calls LancerApplic and
// "cycle" LancerApplic and ArreterApplic; it answers with LectureCrash through
// its exit status, 11 (crash seen) or 10 (none).
int ProcessusSuivant(const char* p_action) {
    // The child replaces itself at once with a new image of the program, so nothing the parent has
    // already read carries over. If the exec fails, it leaves with 127, which matches neither
    // expected answer.
    pid_t pid = ::fork();
    if (pid == 0) {
        ::setenv("SPYINI_ENFANT", p_action, 1);
        ::execl("/proc/self/exe", "test_settings", "--gtest_also_run_disabled_tests",
                "--gtest_filter=SpyIniEnfant.DISABLED_Processus", static_cast<char*>(nullptr));
        ::_exit(127);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    // A child killed by a signal has no exit status and gives -1, so a crash of the child can't
    // pass for the answer 10 or 11.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The DISABLED_ prefix keeps this out of ordinary runs; ProcessusSuivant asks for it by name and
// adds the option that allows it.
TEST(SpyIniEnfant, DISABLED_Processus) {
    const char* action = std::getenv("SPYINI_ENFANT");
    // Without the variable, the test was not started by ProcessusSuivant, and it skips before
    // reaching the _exit that would end the whole test run.
    if (!action)
        GTEST_SKIP();
    SpyIni ini;
    // For "lire" neither call is made: the child only builds the object and reads the answer.
    if (std::string(action) != "lire")
        ini.LancerApplic();
    if (std::string(action) == "cycle")
        ini.ArreterApplic();
    ::_exit(ini.LectureCrash() ? 11 : 10);
}

TEST_F(SpyIniTest, DefaultsWithoutAnyIniFile) {
    std::filesystem::create_directory(Path("base"));
    ::setenv("SPYORVEX_BASE", Path("base").c_str(), 1);
    // The base is set without a trailing slash, yet the paths derived from it are expected with
    // one.
    const std::string base = Path("base/");
    SpyIni ini;
    EXPECT_FALSE(ini.YaUneErreur());
    EXPECT_EQ(ini.RepTraceCourante(), Dir() + "Trace/Temp/");
    EXPECT_TRUE(log.Contains("SpyIni::RepTraceCourante :" + Dir() + "Trace/Temp/"));
    // The default trace and report directories lie under Dir(), not under the base, which serves
    // the temporary directory and the dictionaries.
    EXPECT_EQ(ini.RepTrace(), Dir() + "Trace/");
    EXPECT_EQ(ini.RepCri(), Dir() + "CriDiag");
    EXPECT_EQ(ini.GetRepTmp(), base);
    EXPECT_TRUE(ini.EnableExport());
    EXPECT_TRUE(ini.LireAutorisationExportCri());
    EXPECT_FALSE(ini.VisuExpert());
    EXPECT_EQ(ini.LangueExport(), "FR");
    EXPECT_EQ(ini.NbArchivesMax(), "50");
    EXPECT_EQ(ini.GetNomTechnicien(), "");
    EXPECT_EQ(ini.GetEmailDoc(), "");
    EXPECT_EQ(ini.GetPathOrvex2(), Dir());
    EXPECT_EQ(ini.GetPathOrvex3(), base + "DICO/");
    EXPECT_FALSE(ini.LectureCrash());
    EXPECT_EQ(ApplicIni().GetLangOrvex2(), "FR");
    EXPECT_TRUE(log.Contains("fichier ApplicIni : " + base + "Applic.ini"));
    // Reading writes nothing.
    EXPECT_FALSE(spytest::FileExists(Path("SpyDll.ini")));
}

TEST_F(SpyIniTest, DirectoriesRelativeUnderTheBaseAbsoluteAsTheyStand) {
    std::filesystem::create_directory(Path("base"));
    ::setenv("SPYORVEX_BASE", Path("base").c_str(), 1);
    spytest::WriteFile(Path("SpyDll.ini"), "[TRACE]\r\n"
                                           "RepTrace=Traces\\Saved\\\r\n"
                                           "RepTraceCour=/var/spy/Temp/\r\n"
                                           "[CRI_DIAG]\r\n"
                                           "RepCri=\\srv\\cri\\\r\n"
                                           "RepTmp=tmp/\r\n"
                                           "NbArchivesMax=12\r\n"
                                           "EmailDestinataire=atelier@example.org\r\n");
    SpyIni ini;
    EXPECT_EQ(ini.RepTrace(), Path("base/Traces/Saved/"));
    EXPECT_EQ(ini.RepTraceCourante(), "/var/spy/Temp/");
    EXPECT_EQ(ini.RepCri(), "/srv/cri/");
    EXPECT_EQ(ini.GetRepTmp(), Path("base/tmp/"));
    EXPECT_EQ(ini.NbArchivesMax(), "12");
    EXPECT_EQ(ini.GetEmailDoc(), "atelier@example.org");
    EXPECT_TRUE(log.Contains("SpyIni::GetEmailDoc : atelier@example.org"));
}

// The export flags are true just for "oui" in any case, while the display is expert for whatever
// is not "client" in any case. An empty value therefore turns export off and expert on, the
// opposite of a missing key, as the defaults test shows.
TEST_F(SpyIniTest, FlagsIgnoreCaseAndNothingElse) {
    struct Cas {
        const char* valeur;
        bool oui;    // ExportAutorise / ExportAutoriseCri
        bool expert; // TypeVisualisation
    } cas[] = {
        {"Oui", true, true},     {"oui", true, true},      {"OUI", true, true},
        {"Yes", false, true},    {"Oui ", true, true},     {"Ouii", false, true},
        {"", false, true},       {"Client", false, false}, {"cLIENT", false, false},
        {"Expert", false, true}, {"Clients", false, true},
    };
    for (const Cas& c : cas) {
        spytest::WriteFile(Path("SpyDll.ini"),
                           std::string("[COMMUNE]\nExportAutorise=") + c.valeur +
                               "\n[CRI_DIAG]\nExportAutoriseCri=" + c.valeur +
                               "\n[TRACE]\nTypeVisualisation=" + c.valeur + "\n");
        SpyIni ini;
        EXPECT_EQ(ini.EnableExport(), c.oui) << "'" << c.valeur << "'";
        EXPECT_EQ(ini.LireAutorisationExportCri(), c.oui) << "'" << c.valeur << "'";
        EXPECT_EQ(ini.VisuExpert(), c.expert) << "'" << c.valeur << "'";
    }
}

TEST_F(SpyIniTest, SettersWriteTheirKeys) {
    {
        // This object is gone before the next one is built, so the checks below show that the
        // values outlive the object that set them.
        SpyIni ini;
        ini.VisuExpert(true);
        EXPECT_TRUE(ini.LangueExport("GB"));
        // A line break would split the entry in the ini file; it is expected back as a space.
        ini.SetNomTechnicien("Eve\nMartin");
    }
    SpyIni ini;
    EXPECT_TRUE(ini.VisuExpert());
    EXPECT_EQ(ini.LireFichierINI("TRACE", "TypeVisualisation", ""), "Expert");
    EXPECT_EQ(ini.LangueExport(), "GB");
    EXPECT_EQ(ini.GetNomTechnicien(), "Eve Martin");
    ini.VisuExpert(false);
    EXPECT_EQ(ini.LireFichierINI("TRACE", "TypeVisualisation", ""), "Client");
    EXPECT_FALSE(ini.VisuExpert());
}

std::string FlagSurDisque() {
    return spytest::CleSpyDll("START_STOP", "CrashFlag");
}

// The flag goes through three processes: "lancer" finds none, answers 10 and leaves 1; "cycle"
// finds that 1, writes 0 on its stop and still answers 11; "lire" finds 0 and answers 10.
TEST_F(SpyIniTest, CrashFlagLeftByOneProcessIsSeenByTheNextOnce) {
    // A run opens a trace and dies without stopping it.
    EXPECT_EQ(ProcessusSuivant("lancer"), 10);
    EXPECT_EQ(FlagSurDisque(), "1");
    // The next run sees the crash, and keeps seeing it after rewriting the flag.
    EXPECT_EQ(ProcessusSuivant("cycle"), 11);
    EXPECT_EQ(FlagSurDisque(), "0");
    // After that clean stop, the following run sees none.
    EXPECT_EQ(ProcessusSuivant("lire"), 10);
}

// ArreterApplic puts 0 on disk, yet even a new SpyIni in this process still reports the crash: the
// answer belongs to the process, not to the object or the file.
TEST_F(SpyIniTest, CrashAnswerIsReadOncePerProcess) {
    spytest::WriteFile(Path("SpyDll.ini"), "[START_STOP]\nCrashFlag=1\n");
    SpyIni ini;
    EXPECT_TRUE(ini.LectureCrash());
    ini.ArreterApplic();
    EXPECT_TRUE(SpyIni().LectureCrash());
    EXPECT_EQ(FlagSurDisque(), "0");
}

TEST_F(SpyIniTest, OnlyExactlyOneIsACrash) {
    for (const char* valeur : {"1 ", "yes", "01", "true", "0", "", "2"}) {
        // The quotes put the blank of "1 " inside the value instead of at the end of the line, so
        // it must count as different from "1".
        spytest::WriteFile(Path("SpyDll.ini"),
                           std::string("[START_STOP]\nCrashFlag=\"") + valeur + "\"\n");
        // Each value needs its own process, since a second read in this one would repeat the first
        // answer.
        EXPECT_EQ(ProcessusSuivant("lire"), 10) << "'" << valeur << "'";
    }
    // Section and key names match in any case, even though the value must be exact.
    spytest::WriteFile(Path("SpyDll.ini"), "[start_stop]\ncrashflag=1\n");
    EXPECT_EQ(ProcessusSuivant("lire"), 11);
}

TEST_F(SpyIniTest, ApplicIniReadsTheToolLanguage) {
    spytest::WriteFile(Path("Applic.ini"), "[Dico]\nLangue=GB\n");
    EXPECT_EQ(ApplicIni().GetLangOrvex2(), "GB");
}

} // namespace
