/*
 * Checks how an INI file is read and rewritten in place, down to the exact bytes left on disk. A
 * test writes a small file, binds a reader to it, then reads values with a default or writes one
 * key and compares the whole file. The later tests install a failing or crashing file layer for
 * the length of a scope and check that a write leaves either the old content or the new, with no
 * other file in the directory. The file name has to be fixed before a read or a write can reach a
 * file.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "FaultInjectionFileOps.h"
#include "TestSupport.h"
#include "os/Errors.h"
#include "os/Files.h"
#include "outils/GestINIBase.h"

namespace {

class GestINIBaseTest : public spytest::TempDirTest {
protected:
    // The file is written before the name is fixed, and each call overwrites t.ini, so a test that
    // loops starts again from known content.
    GestINIBase Ini(const std::string& contenu) {
        spytest::WriteFile(Path("t.ini"), contenu);
        GestINIBase ini;
        EXPECT_TRUE(ini.fixerNomFichierINI(Path("t.ini")));
        return ini;
    }
};

TEST_F(GestINIBaseTest, ReadsLikeAWindowsProfile) {
    // The text mixes both line ends, a key before any section, a repeated key, a repeated section
    // that differs only in case, and a last line without an end.
    const std::string texte = "; leading comment\r\n"
                              "Orphan=before any section\r\n"
                              "[Trace]\r\n"
                              "  RepTrace = D:\\Traces\\  \r\n"
                              "Quoted=\"  spaced  \"\r\n"
                              "Single='x'\r\n"
                              "Empty=\r\n"
                              "# Hidden=no\r\n"
                              "Eq=a=b\r\n"
                              "RepTrace=second wins never\r\n"
                              "[ COMMUNE ]\n"
                              "ExportAutorise=non\n"
                              "[trace]\n"
                              "Late=duplicate section ignored\n"
                              "[Last]\n"
                              "NoEol=end";
    GestINIBase ini = Ini(texte);
    // Names match whatever their case and the first match wins, for keys and for sections: Late
    // stands only in the second [trace], so it gives the default. A value is split off at the
    // first equals sign, so Eq reads a=b. Blanks around a value go unless quotes hold them, and
    // one pair of quotes is removed.
    struct Cas {
        const char *section, *cle, *attendu;
    } cas[] = {
        {"TRACE", "reptrace", "D:\\Traces\\"},
        {"trace", "QUOTED", "  spaced  "},
        {"Trace", "Single", "x"},
        {"Trace", "Empty", ""},
        {"Trace", "# Hidden", "dft"},
        {"Trace", "Hidden", "dft"},
        {"Trace", "Eq", "a=b"},
        {"Trace", "Late", "dft"},
        {"Trace", "Orphan", "dft"},
        {"commune", "ExportAutorise", "non"},
        {"Last", "NoEol", "end"},
        {"Missing", "RepTrace", "dft"},
    };
    for (const Cas& c : cas)
        EXPECT_EQ(ini.LireFichierINI(c.section, c.cle, "dft"), c.attendu)
            << "[" << c.section << "] " << c.cle;
}

// A carriage return alone ends a line too, as it does for Windows.
TEST_F(GestINIBaseTest, ACarriageReturnAloneEndsALine) {
    struct Cas {
        const char* texte;
        const char *section, *cle, *attendu;
    } cas[] = {
        {"[s]\rk=v\r", "s", "k", "v"},
        {"[s]\rk=v", "s", "k", "v"},
        {"[a]\rk=1\r[s]\r\nk=2\n", "s", "k", "2"},
        {"[a]\rk=1\r[s]\r\nk=2\n", "a", "k", "1"},
        {"[s]\r\rj=x\rk= w \r\n", "s", "k", "w"},
        {"[s]\rk=v\r[t]\rk=w\r", "s", "k", "v"},
    };
    // The third and fourth rows read one text from both sections: the lone CR after [a] and k=1
    // must end those lines, or [s] would not be seen as a section. The fifth has an empty line
    // between two CRs, which is skipped.
    for (const Cas& c : cas)
        EXPECT_EQ(Ini(c.texte).LireFichierINI(c.section, c.cle, "dft"), c.attendu)
            << "[" << c.section << "] " << c.cle << " in '" << c.texte << "'";

    // A write finds the key there and keeps the file's own line end.
    GestINIBase ini = Ini("[s]\rk=v\rj=w\r");
    EXPECT_TRUE(ini.EcrireFichierINI("s", "k", "new"));
    EXPECT_EQ(spytest::ReadFile(Path("t.ini")), "[s]\rk=new\rj=w\r");
}

// Windows drops the trailing blanks of a default; leading ones stay.
TEST_F(GestINIBaseTest, ADefaultLosesItsTrailingBlanks) {
    GestINIBase ini = Ini("[s]\nk=v  \n");
    GestINIBase absent;
    ASSERT_TRUE(absent.fixerNomFichierINI(Path("none.ini")));
    GestINIBase inutilisable;
    EXPECT_FALSE(inutilisable.fixerNomFichierINI(Dir()));
    // The rule for defaults must hold on three paths: the key is missing from a good file, the
    // file does not exist, or the name was refused. A default made of blanks alone comes back
    // empty.
    for (const GestINIBase* i : {&ini, &absent, &inutilisable}) {
        EXPECT_EQ(i->LireFichierINI("s", "missing", " dft \t "), " dft");
        EXPECT_EQ(i->LireFichierINI("s", "missing", "   "), "");
    }
    // The key exists here, so the default plays no part; the value read from the file loses its
    // trailing blanks as well.
    EXPECT_EQ(ini.LireFichierINI("s", "k", "dft  "), "v");
}

TEST_F(GestINIBaseTest, MissingOrUnusableFileGivesDefaults) {
    // A file that does not exist yet is no error as long as its directory does, since a write can
    // create it.
    GestINIBase absent;
    EXPECT_TRUE(absent.fixerNomFichierINI(Path("none.ini")));
    EXPECT_FALSE(absent.YaUneErreur());
    EXPECT_EQ(absent.LireFichierINI("A", "B", "dft"), "dft");

    // An empty name, a directory, and a file in a directory that does not exist are refused at
    // once. The object stays usable: reads give the default and writes return false.
    for (std::string bad : {std::string(), Dir(), Path("nodir/x.ini")}) {
        GestINIBase ini;
        EXPECT_FALSE(ini.fixerNomFichierINI(bad)) << bad;
        EXPECT_TRUE(ini.YaUneErreur());
        EXPECT_EQ(ini.LireFichierINI("A", "B", "dft"), "dft");
        EXPECT_FALSE(ini.EcrireFichierINI("A", "B", "v"));
    }
    // The refused write must not have created the parent directory on its way.
    EXPECT_FALSE(spytest::FileExists(Path("nodir")));
}

TEST_F(GestINIBaseTest, WriteCreatesTheFileAndReadsBack) {
    GestINIBase ini;
    ASSERT_TRUE(ini.fixerNomFichierINI(Path("new.ini")));
    EXPECT_TRUE(ini.EcrireFichierINI("START_STOP", "CrashFlag", "1"));
    EXPECT_TRUE(ini.EcrireFichierINI("TRACE", "LangueExport", "GB"));
    // A new section goes at the end with one blank line before it, except when it is the first in
    // the file. A new file gets plain LF line ends.
    EXPECT_EQ(spytest::ReadFile(Path("new.ini")),
              "[START_STOP]\nCrashFlag=1\n\n[TRACE]\nLangueExport=GB\n");
    EXPECT_EQ(ini.LireFichierINI("start_stop", "crashflag", ""), "1");
}

TEST_F(GestINIBaseTest, WriteKeepsEverythingElse) {
    GestINIBase ini = Ini("; settings\r\n"
                          "[TRACE]\r\n"
                          "RepTrace=Trace\\   ; note\r\n"
                          "LangueExport=FR\r\n"
                          "\r\n"
                          "[CRI_DIAG]\r\n"
                          "Technicien=Paul\r\n"
                          "\r\n"
                          "[trace]\r\n"
                          "LangueExport=second section\r\n");
    // The key is found in the first [TRACE] whatever its case, and its line is rewritten with the
    // caller's spelling. The second [trace] is not touched.
    EXPECT_TRUE(ini.EcrireFichierINI("trace", "LANGUEEXPORT", "GB"));
    // A new key goes after the last line of its section, before the blank line that separates it
    // from the next one, and takes the CRLF ends of the file.
    EXPECT_TRUE(ini.EcrireFichierINI("TRACE", "TypeVisualisation", "Expert"));
    EXPECT_TRUE(ini.EcrireFichierINI("CRI_DIAG", "Technicien", ""));
    EXPECT_EQ(spytest::ReadFile(Path("t.ini")), "; settings\r\n"
                                                "[TRACE]\r\n"
                                                "RepTrace=Trace\\   ; note\r\n"
                                                "LANGUEEXPORT=GB\r\n"
                                                "TypeVisualisation=Expert\r\n"
                                                "\r\n"
                                                "[CRI_DIAG]\r\n"
                                                "Technicien=\r\n"
                                                "\r\n"
                                                "[trace]\r\n"
                                                "LangueExport=second section\r\n");
    // An empty value is still a value: the key stays in the file, so the default is not used.
    EXPECT_EQ(ini.LireFichierINI("CRI_DIAG", "Technicien", "dft"), "");
}

TEST_F(GestINIBaseTest, AValueCannotMakeAnotherLine) {
    GestINIBase ini = Ini("[START_STOP]\nCrashFlag=0\n[CRI_DIAG]\nTechnicien=Paul\n");
    // Written as it stands, this value would end its line and open a second [START_STOP] section
    // below.
    EXPECT_TRUE(ini.EcrireFichierINI("CRI_DIAG", "Technicien", "Eve\r\n[START_STOP]\nCrashFlag=1"));
    EXPECT_EQ(ini.LireFichierINI("START_STOP", "CrashFlag", ""), "0");
    // CR and LF each become one blank, so the CRLF after Eve gives two blanks and the later LF
    // gives one.
    EXPECT_EQ(ini.LireFichierINI("CRI_DIAG", "Technicien", ""), "Eve  [START_STOP] CrashFlag=1");
    EXPECT_EQ(spytest::ReadFile(Path("t.ini")),
              "[START_STOP]\nCrashFlag=0\n[CRI_DIAG]\nTechnicien=Eve  [START_STOP] CrashFlag=1\n");
    EXPECT_TRUE(log.Contains("saut de ligne"));

    // Names come from code; one that would break the file is refused.
    for (auto [section, cle] : {std::pair{"A]", "k"},
                                {"A\n", "k"},
                                {"", "k"},
                                {"A", "k=v"},
                                {"A", ""},
                                {"A", ";k"},
                                {"A", "[k"},
                                {"A", "k\nX"},
                                {"A", " k"}}) {
        // A bad value is repaired, but a bad name fails the write. A key such as ;k would read
        // back as a comment, [k as a section, and k=v would be cut at its equals sign.
        EXPECT_FALSE(ini.EcrireFichierINI(section, cle, "v")) << section << " / " << cle;
    }
    EXPECT_EQ(spytest::ReadFile(Path("t.ini")),
              "[START_STOP]\nCrashFlag=0\n[CRI_DIAG]\nTechnicien=Eve  [START_STOP] CrashFlag=1\n");
}

TEST_F(GestINIBaseTest, WriteReplacesTheFileWholeOrNotAtAll) {
    GestINIBase ini = Ini("[A]\nk=old\n");
    auto avant = std::filesystem::status(Path("t.ini")).permissions();
    ASSERT_TRUE(ini.EcrireFichierINI("A", "k", "new"));
    // Nothing is left beside it, and the file keeps its permissions.
    std::size_t n = 0;
    // Counts what the directory holds: a temporary file left by the write would make it 2.
    for (auto& e : std::filesystem::directory_iterator(Dir())) {
        (void)e;
        ++n;
    }
    EXPECT_EQ(n, 1u);
    EXPECT_EQ(std::filesystem::status(Path("t.ini")).permissions(), avant);

    // A failed or torn write, a failed flush, or a temporary file that
    // cannot be created leaves the old file whole, nothing beside it, and
    // the cause as the last error.
    for (int cas = 0; cas < 4; ++cas) {
        os::FaultInjectionFileOps pannes;
        // Cases 2 and 3 assign their own code inside the call, so the check below compares with
        // the error that was really injected.
        unsigned long erreur = 28;
        if (cas == 0)
            pannes.FailWrite(1, erreur);
        else if (cas == 1)
            pannes.ShortWrite(1, 3, erreur);
        else if (cas == 2)
            pannes.FailSync(1, erreur = ERROR_ACCESS_DENIED);
        else
            pannes.FailOpen(2, erreur = ERROR_DISK_FULL); // the first open reads the file
        // The fault layer must outlive its installation. Declared after it, this guard is
        // destroyed first, so each round puts the former layer back before the faults go.
        os::ScopedFileOps installe(pannes);
        EXPECT_FALSE(ini.EcrireFichierINI("A", "k", "lost")) << cas;
        // Removing the temporary file after a failure must not replace the error that caused it.
        EXPECT_EQ(GetLastError(), erreur) << cas;
        EXPECT_EQ(spytest::ReadFile(Path("t.ini")), "[A]\nk=new\n") << cas;
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(Dir()),
                                std::filesystem::directory_iterator()),
                  1)
            << cas;
    }
    // 112 is ERROR_DISK_FULL, the error of the last case, so the log names both the file and the
    // cause.
    EXPECT_TRUE(log.Contains("GestINIBase::EcrireFichierINI : ecriture impossible " +
                             Path("t.ini") + " erreur 112"));
}

// A power cut at any point of a write leaves the old file or the new one,
// nothing beside it, and the new one once the write has returned.
TEST_F(GestINIBaseTest, AWriteSurvivesAPowerCutWholeOrNotAtAll) {
    const std::string ancien = "[A]\nk=old\nj=kept\n";
    const std::string nouveau = "[A]\nk=new\nj=kept\n";
    int coupure = 1;
    // The cut comes one change later each round, until a write finishes without meeting it. The
    // old content is put back first, before the fault layer is installed, so that setup does not
    // count as a change.
    for (;; ++coupure) {
        GestINIBase ini = Ini(ancien);
        os::FaultInjectionFileOps pannes;
        pannes.SimulateFlushes(true);
        pannes.CrashAfter(coupure);
        bool ecrit;
        {
            os::ScopedFileOps installe(pannes);
            ecrit = ini.EcrireFichierINI("A", "k", "new");
        }
        const bool coupe = pannes.Crashed();
        // Drops what was written but not flushed, as a power cut would. Without this step a write
        // that forgot a flush would still look complete.
        pannes.DropUnsyncedData();
        const std::string apres = spytest::ReadFile(Path("t.ini"));
        // Success promises that the new content is on disk. A failure may leave either one,
        // because the cut can fall after the rename and before the directory is flushed.
        if (ecrit)
            EXPECT_EQ(apres, nouveau) << "power cut after change " << coupure;
        else
            EXPECT_TRUE(apres == ancien || apres == nouveau) << coupure << ": " << apres;
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(Dir()),
                                std::filesystem::directory_iterator()),
                  1)
            << coupure;
        if (!coupe)
            break;
    }
    // Create, write, flush, rename, flush the directory.
    EXPECT_GE(coupure, 5);
}

TEST_F(GestINIBaseTest, AFileThatCannotBeReadIsNotOverwritten) {
    // The second key is the one at risk: taking an unreadable file for an empty one would write k
    // alone and lose it.
    GestINIBase ini = Ini("[A]\nk=old\nother=kept\n");
    {
        os::FaultInjectionFileOps pannes;
        // The first open of a write is the one that reads the present content, so this fails
        // before anything is written.
        pannes.FailOpen(1, ERROR_ACCESS_DENIED);
        os::ScopedFileOps installe(pannes);
        EXPECT_FALSE(ini.EcrireFichierINI("A", "k", "new"));
        EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
    }
    EXPECT_EQ(spytest::ReadFile(Path("t.ini")), "[A]\nk=old\nother=kept\n");
    EXPECT_TRUE(log.Contains("GestINIBase::EcrireFichierINI : lecture impossible")) << log.Text();
    // An absent file is no such case: the write creates it.
    GestINIBase neuf;
    ASSERT_TRUE(neuf.fixerNomFichierINI(Path("neuf.ini")));
    EXPECT_TRUE(neuf.EcrireFichierINI("A", "k", "v"));
    EXPECT_EQ(spytest::ReadFile(Path("neuf.ini")), "[A]\nk=v\n");
}

} // namespace
