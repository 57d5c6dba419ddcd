/*
 * Exercises the file layer from single calls up to crash behaviour, working in a temporary
 * directory. Plain tests check handles, flags, error codes, locks, directories and the clock
 * override. The others install a fault-injection table through a scoped object, so that file calls
 * made inside the scope can fail on demand or lose what was not flushed. The atomic publication
 * functions and the XML trace writer are then run against such faults, and the file left on disk
 * is compared with the exact content expected.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "FaultInjectionFileOps.h"
#include "TestSupport.h"
#include "commun/C_XmlTraceFile.h"
#include "noeud/CTraceObjet.h"
#include "noeud/FichierUtf8.h"
#include "os/Errors.h"
#include "os/Files.h"
#include "os/LocalTime.h"
#include "owl/TFile.h"

namespace {

class FilesTest : public spytest::TempDirTest {};

TEST_F(FilesTest, TFileOpenReadWriteSeekTruncate) {
    const std::string nom = Path("f.bin");
    {
        TFile f;
        EXPECT_EQ(f.GetHandle(), -1);
        EXPECT_FALSE(f.Open(nom, TFile::ReadOnly)); // absent, not created
        EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
        ASSERT_TRUE(f.Open(nom, TFile::ReadWrite | TFile::CreateAlways));
        EXPECT_GE(f.GetHandle(), 0);
        EXPECT_TRUE(f.Write("hello world", 11));
        EXPECT_EQ(f.Seek(6), 6);
        // Overwriting from offset 6 gives "hello WORLD" and leaves the length at 11; cutting to 5
        // then leaves "hello".
        EXPECT_TRUE(f.Write("WORLD", 5));
        EXPECT_EQ(f.Length(), 11);
        EXPECT_TRUE(f.Length(5));
        EXPECT_TRUE(f.Flush());
        EXPECT_EQ(f.Seek(0), 0);
        char buf[16] = {};
        // Asking for 16 bytes returns the 5 that exist, and the next read returns 0 for end of
        // file. The buffer starts zeroed, which supplies the terminator EXPECT_STREQ needs.
        EXPECT_EQ(f.Read(buf, sizeof buf), 5);
        EXPECT_STREQ(buf, "hello");
        EXPECT_EQ(f.Read(buf, sizeof buf), 0);
        EXPECT_TRUE(f.Close());
        EXPECT_EQ(f.GetHandle(), -1);
        // A closed object can still be called: the write fails with an error code and nothing
        // reaches the file, as the content check below confirms.
        EXPECT_FALSE(f.Write("x", 1));
        EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
    }
    EXPECT_EQ(spytest::ReadFile(nom), "hello");

    TFile exclusif;
    // CreateNew refuses a name that exists, while OpenAlways below opens the same file without
    // emptying it.
    EXPECT_FALSE(exclusif.Open(nom, TFile::WriteOnly | TFile::CreateNew));
    EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
    TFile garde;
    ASSERT_TRUE(garde.Open(nom, TFile::WriteOnly | TFile::OpenAlways));
    EXPECT_EQ(garde.Length(), 5); // kept
}

TEST_F(FilesTest, CloseOnDestroyFlag) {
    const std::string nom = Path("g.bin");
    spytest::WriteFile(nom, "x");
    int handle;
    {
        TFile f(nom, TFile::ReadOnly);
        // The number is copied out because the object is gone when it is tested. Nothing may open
        // a file between the end of this scope and the Seek, or the number could be reused and the
        // Seek would succeed.
        handle = f.GetHandle();
        ASSERT_GE(handle, 0);
    }
    // Closed by the destructor: the handle is invalid now.
    EXPECT_EQ(os::Files().Seek(handle, 0, os::SeekBegin), -1);

    // The second constructor argument, false, means the TFile borrows the handle. Its destructor
    // leaves it open, so the code that opened it has to close it.
    int brut = os::Files().Open(nom, os::OpenRead, os::PermRead);
    ASSERT_GE(brut, 0);
    { TFile emprunte(brut, false); }
    EXPECT_EQ(os::Files().Seek(brut, 0, os::SeekBegin), 0); // still open
    EXPECT_TRUE(os::Files().Close(brut));
}

TEST_F(FilesTest, PermissionOfCreatedFile) {
    TFile f;
    ASSERT_TRUE(f.Open(Path("ro"), TFile::WriteOnly | TFile::CreateAlways, TFile::PermRead));
    f.Close();
    TFile g;
    // Root bypasses permission bits, so the refusal can be checked for other users only.
    if (::geteuid() != 0) {
        EXPECT_FALSE(g.Open(Path("ro"), TFile::WriteOnly));
        EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
    }
}

// One holder of a lock at a time (a second sync of the same base directory
// is refused); closing the file lets the lock go.
TEST_F(FilesTest, AnExclusiveLockHasOneHolder) {
    os::FileOps& f = os::Files();
    const unsigned flags = os::OpenReadWrite | os::OpenCreate;
    // Both handles come from separate opens in one process, and the second is still refused. The
    // lock therefore goes with the open file, not with the process as a classic POSIX record lock
    // does, which would let both calls succeed.
    const int a = f.Open(Path("verrou"), flags, os::PermReadWrite | os::PermPrivate);
    const int b = f.Open(Path("verrou"), flags, os::PermReadWrite | os::PermPrivate);
    ASSERT_GE(a, 0);
    ASSERT_GE(b, 0);
    EXPECT_TRUE(f.Lock(a, false));
    EXPECT_FALSE(f.Lock(b, false));
    EXPECT_EQ(GetLastError(), ERROR_LOCK_VIOLATION);
    f.Close(a);
    EXPECT_TRUE(f.Lock(b, false));
    f.Close(b);
}

TEST_F(FilesTest, DirectoriesAndErrors) {
    // Missing parents are created too, and a mix of separators with a trailing one is accepted.
    // The next line allows either spelling of the resulting path.
    EXPECT_TRUE(os::CreateDirectory(Path("a/b\\c/")));
    EXPECT_TRUE(os::DirectoryExists(Path("a/b\\c")) || os::DirectoryExists(Path("a/b/c")));
    EXPECT_TRUE(os::CreateDirectory(Path("x/y")));
    EXPECT_TRUE(os::DirectoryExists(Path("x/y")));
    spytest::WriteFile(Path("x/y/f"), "1");
    EXPECT_FALSE(os::RemoveDirectory(Path("x/y")));
    EXPECT_EQ(GetLastError(), ERROR_DIR_NOT_EMPTY);
    // DeleteFile refuses a directory; x/y is still there and loses its file on the next line.
    EXPECT_FALSE(os::DeleteFile(Path("x/y")));
    EXPECT_TRUE(os::DeleteFile(Path("x/y/f")));
    EXPECT_FALSE(os::DeleteFile(Path("x/y/f")));
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
    EXPECT_TRUE(os::RemoveDirectory(Path("x/y")));
    EXPECT_EQ(os::FileSize(Path("nope")), -1);

    spytest::WriteFile(Path("m1"), "1");
    spytest::WriteFile(Path("m2"), "2");
    // The last argument says whether an existing target may be replaced. Without it the move fails
    // and both files stay, so the second call can still find m1.
    EXPECT_FALSE(os::MoveFile(Path("m1"), Path("m2"), false));
    EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
    EXPECT_TRUE(os::MoveFile(Path("m1"), Path("m2"), true));
    EXPECT_EQ(spytest::ReadFile(Path("m2")), "1");

    std::vector<os::DirEntry> entries;
    ASSERT_TRUE(os::ListDirectory(Dir(), entries));
    ASSERT_EQ(entries.size(), 3u); // a, m2, x
    // These checks by index need the listing to come back in name order, which the system's own
    // directory reading does not promise.
    EXPECT_EQ(entries[0].name, "a");
    EXPECT_TRUE(entries[0].isDirectory);
    EXPECT_FALSE(entries[1].isDirectory);
    EXPECT_FALSE(os::ListDirectory(Path("nope"), entries));

    // Both kinds of slash count: in "a/b\c" they sit at 1 and 3, and the last one wins.
    EXPECT_EQ(os::LastSeparator("a/b\\c"), 3u);
    EXPECT_EQ(os::LastSeparator("abc"), std::string::npos);
    EXPECT_EQ(os::ErrorFromErrno(ENOSPC), ERROR_DISK_FULL);
    // EXDEV has no translated code here, so the raw errno is kept and marked with
    // ERROR_OS_ERRNO_BIT, which prevents confusion with a translated code of the same number.
    EXPECT_EQ(os::ErrorFromErrno(EXDEV), ERROR_OS_ERRNO_BIT | EXDEV);
}

TEST_F(FilesTest, LocalTimeOverride) {
    // The third field of SYSTEMTIME is the day of the week, so this is Friday (5) 15 March 2024 at
    // 10:20:30.
    SYSTEMTIME fixe{2024, 3, 5, 15, 10, 20, 30, 0};
    os::SetLocalTimeOverride(&fixe);
    SYSTEMTIME t{};
    GetLocalTime(&t);
    EXPECT_EQ(t.wYear, 2024);
    EXPECT_EQ(t.wSecond, 30);
    // Passing null brings the real clock back. Without it, later tests in the same process would
    // keep reading the fixed time.
    os::SetLocalTimeOverride(nullptr);
    GetLocalTime(&t);
    EXPECT_GE(t.wYear, 2024);
    EXPECT_GE(t.wMonth, 1);
    EXPECT_LE(t.wMonth, 12);
}

// The fault-injection table fails exactly the call it is told to.
TEST_F(FilesTest, FaultInjectionFailsTheNthCall) {
    os::FaultInjectionFileOps fautes;
    // The scope object is declared after the table it uses, so it is destroyed first and file
    // calls are not sent to a table that is already gone.
    os::ScopedFileOps actif(fautes);
    TFile f;
    ASSERT_TRUE(f.Open(Path("h"), TFile::WriteOnly | TFile::CreateAlways));
    // Counting starts when the fault is armed: "a" is write 1 and passes, "b" is write 2 and
    // fails, and "c" passes because the fault is spent.
    fautes.FailWrite(2, ERROR_DISK_FULL);
    EXPECT_TRUE(f.Write("a", 1));
    EXPECT_FALSE(f.Write("b", 1));
    EXPECT_EQ(GetLastError(), ERROR_DISK_FULL);
    EXPECT_TRUE(f.Write("c", 1));
    fautes.FailSync(1, ERROR_WRITE_FAULT);
    EXPECT_FALSE(f.Flush());
    EXPECT_EQ(GetLastError(), ERROR_WRITE_FAULT);
    EXPECT_TRUE(f.Flush());
    // The next write stores 2 bytes and then fails. With "a" and "c" from before, the file ends as
    // "acde", which is also the size of 4 checked further down.
    fautes.ShortWrite(1, 2, ERROR_DISK_FULL);
    EXPECT_FALSE(f.Write("defg", 4)); // only "de" reaches the file
    f.Close();
    EXPECT_EQ(spytest::ReadFile(Path("h")), "acde");
    // With true as last argument the fault keeps firing from the first call on, so both opens fail
    // until Reset.
    fautes.FailOpen(1, ERROR_ACCESS_DENIED, true);
    EXPECT_FALSE(f.Open(Path("h"), TFile::ReadOnly));
    EXPECT_FALSE(f.Open(Path("h"), TFile::ReadOnly));
    fautes.Reset();
    EXPECT_TRUE(f.Open(Path("h"), TFile::ReadOnly));
    f.Close();
    // Looking at a path and listing a directory go through the table too.
    fautes.FailStat(1, ERROR_ACCESS_DENIED, true);
    EXPECT_FALSE(os::FileExists(Path("h")));
    EXPECT_EQ(os::FileSize(Path("h")), -1);
    EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
    fautes.FailList(1, ERROR_ACCESS_DENIED);
    // The vector starts with an entry on purpose: finding it empty afterwards shows that a failed
    // listing clears its output instead of leaving stale names.
    std::vector<os::DirEntry> entrees{{"reste", false}};
    EXPECT_FALSE(os::ListDirectory(Path(""), entrees));
    EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
    EXPECT_TRUE(entrees.empty());
    fautes.Reset();
    EXPECT_EQ(os::FileSize(Path("h")), 4);
    ASSERT_TRUE(os::ListDirectory(Path(""), entrees));
    EXPECT_EQ(entrees.size(), 1u);
}

TEST_F(FilesTest, WriteErrorsAreLoggedWithTheirFormat) {
    FileSpec plein;
    // /dev/full is a Linux device that opens normally but answers every write with "no space
    // left", giving a real disk-full error without injection.
    ASSERT_TRUE(plein.Open("/dev/full", TFile::WriteOnly));
    EXPECT_EQ(plein.Write("hello", 5, false), 5); // the result is not changed
    // The code is logged in hexadecimal here: 0x70 is 112, the same disk-full error that the trace
    // writer below prints in decimal.
    ASSERT_EQ(log.Count("TFile::Write(5 bytes) returned error => GetLastError(): 00000070"), 1u)
        << log.Text();
    // rfind with position 0 can match at the start only, so this is a prefix test.
    EXPECT_EQ(log.Lines()[0].rfind("Line: ", 0), 0u);

    // The trace writer reports the full disk instead of a header it never wrote.
    log.Clear();
    C_XmlTraceFile trace("/dev/full");
    EXPECT_FALSE(trace.InitFile());
    EXPECT_FALSE(trace.IsEcritureReussie());
    EXPECT_TRUE(log.Contains("ecriture de l'entete du fichier trace impossible: erreur 112"))
        << log.Text();
}

TEST_F(FilesTest, InjectedFaultsInTheTraceWriter) {
    os::FaultInjectionFileOps fautes;
    os::ScopedFileOps actif(fautes);
    C_XmlTraceFile trace(Path("TrcCour.xml"));
    ASSERT_TRUE(trace.InitFile());
    CTraceObjet chapitre("chapitre", nullptr);
    CTraceObjet item("item", &chapitre, "x");
    const std::string complet =
        C_XmlTraceFile::ENTETE + "<chapitre>\r\n<item>x</item>\r\n</chapitre>\r\n</Trace>\n";

    // Armed after InitFile, so the header is already on disk and the fault hits the chapter. The
    // 50 bytes in the message are the chapter and the closing tag together: 12 + 16 + 13 + 9, line
    // ends included.
    fautes.FailWrite(1, ERROR_DISK_FULL);
    trace.WriteChapitre(chapitre);
    EXPECT_FALSE(trace.IsEcritureReussie());
    EXPECT_FALSE(trace.IsChapitreAJour());
    EXPECT_TRUE(log.Contains("C_XmlTraceFile::WriteChapitre : echec de l'ecriture de 50 octets, "
                             "erreur 112"))
        << log.Text();

    // Here the bytes are written but the flush fails. That still counts as a failed write, since
    // the data is not known to be durable.
    fautes.FailSync(1, ERROR_WRITE_FAULT);
    trace.WriteChapitre(chapitre);
    EXPECT_FALSE(trace.IsEcritureReussie());
    // Once the faults are gone the file is whole again.
    trace.WriteChapitre(chapitre);
    EXPECT_TRUE(trace.IsEcritureReussie());
    // Two failed attempts came before the good one, and the file still holds one header and one
    // chapter: a retry overwrites what a failed attempt left instead of adding to it.
    EXPECT_EQ(spytest::ReadFile(trace.GetNomFichier()), complet);

    // A new start that cannot open the file leaves the object uninitialised,
    // and the next write never puts a chapter where the header belongs.
    fautes.FailOpen(1, ERROR_ACCESS_DENIED, true);
    EXPECT_FALSE(trace.InitFile());
    // A failed start also takes the validated end back to 0, so no position from the earlier run
    // can be used for the next write.
    EXPECT_EQ(trace.GetFinValidee(), 0);
    EXPECT_FALSE(trace.IsInitialise());
    EXPECT_TRUE(log.Contains(
        "C_XmlTraceFile::InitFile : ecriture de l'entete du fichier trace impossible:"));
    trace.WriteChapitre(chapitre);
    EXPECT_FALSE(trace.IsChapitreAJour());
    EXPECT_EQ(spytest::ReadFile(trace.GetNomFichier()), complet);
    fautes.Reset();
    // Even with the faults gone, a further write must leave one header and one chapter, not a
    // second copy added to the first.
    trace.WriteChapitre(chapitre);
    EXPECT_EQ(spytest::ReadFile(trace.GetNomFichier()), complet);
}

} // namespace

namespace {

// A crash follows two separate rules: the bytes of a file survive up to its last Flush, and a
// creation, deletion or rename survives only if the directory is synced afterwards. The files
// below are chosen to fall on different sides of these rules.
TEST_F(FilesTest, CrashKeepsOnlySyncedData) {
    // These two files are written before the table is installed, so they count as already on disk
    // and are what the crash must bring back.
    spytest::WriteFile(Path("ancien"), "avant");
    spytest::WriteFile(Path("efface"), "reste");
    os::FaultInjectionFileOps fautes;
    {
        os::ScopedFileOps actif(fautes);
        TFile synchro(Path("synchro"), TFile::WriteOnly | TFile::CreateAlways);
        synchro.Write("durable", 7);
        synchro.Flush();
        // Written after the flush and never flushed again: closing a file does not make its data
        // durable, so these bytes vanish.
        synchro.Write(" perdu", 6);
        synchro.Close();
        TFile jamais(Path("jamais"), TFile::WriteOnly | TFile::CreateAlways);
        jamais.Write("x", 1);
        jamais.Close();
        // This sync fixes the names that exist now, synchro and jamais; the changes made below
        // come too late for it.
        ASSERT_TRUE(os::SyncParentDirectory(Path("synchro")));
        // Changes to the names after the directory's flush are lost.
        TFile sansNom(Path("sans-nom"), TFile::WriteOnly | TFile::CreateAlways);
        sansNom.Write("y", 1);
        sansNom.Flush();
        sansNom.Close();
        ASSERT_TRUE(os::DeleteFile(Path("efface")));
        // Reopening, rewriting and renaming ancien are all undone together, since neither its new
        // data nor its new name was flushed: it is back under the old name with "avant".
        TFile ancien(Path("ancien"), TFile::WriteOnly | TFile::CreateAlways);
        ancien.Write("apres", 5);
        ancien.Close();
        ASSERT_TRUE(os::MoveFile(Path("ancien"), Path("deplace"), true));
    }
    // Done after the scope has ended, so the checks below read the resulting disk state through
    // the ordinary file calls.
    fautes.DropUnsyncedData();
    EXPECT_EQ(spytest::ReadFile(Path("synchro")), "durable");
    // Named by the flush, but its data never synced.
    EXPECT_EQ(spytest::ReadFile(Path("jamais")), "");
    EXPECT_FALSE(spytest::FileExists(Path("sans-nom")));
    EXPECT_EQ(spytest::ReadFile(Path("efface")), "reste");
    EXPECT_EQ(spytest::ReadFile(Path("ancien")), "avant");
    EXPECT_FALSE(spytest::FileExists(Path("deplace")));
}

// Atomic replace: the old content or the new, never a mix, and nothing
// left behind; a new directory survives once its parent is flushed.
TEST_F(FilesTest, ReplaceFileAtomicallySurvivesAPowerCut) {
    spytest::WriteFile(Path("cible"), "ancien");
    // Each round moves the simulated power cut one step later, so the cut visits the steps of the
    // replacement in turn. There is no upper bound: the loop ends on the first round that
    // completes before its cut.
    for (int crash = 1;; ++crash) {
        os::FaultInjectionFileOps fautes;
        fautes.SimulateFlushes(true);
        bool ok;
        {
            os::ScopedFileOps actif(fautes);
            fautes.CrashAfter(crash);
            ok = os::ReplaceFileAtomically(Path("cible"), "nouveau");
        }
        const bool fini = !fautes.Crashed();
        fautes.DropUnsyncedData();
        const std::string apres = spytest::ReadFile(Path("cible"));
        // A reported success must survive the cut. After a failure either content is right,
        // because the cut may come before or after the rename takes hold.
        if (ok)
            EXPECT_EQ(apres, "nouveau") << crash;
        else
            EXPECT_TRUE(apres == "ancien" || apres == "nouveau") << crash << ": " << apres;
        std::vector<os::DirEntry> entrees;
        ASSERT_TRUE(os::ListDirectory(Dir(), entrees));
        EXPECT_EQ(entrees.size(), 1u) << crash; // no temporary file
        if (fini)
            break;
        // Put the old content back, since a cut after the rename leaves "nouveau" in place and the
        // next round could no longer tell old from new.
        spytest::WriteFile(Path("cible"), "ancien");
    }
    os::FaultInjectionFileOps fautes;
    {
        os::ScopedFileOps actif(fautes);
        // The only explicit sync below covers the directory holding f. The names a and a/b must
        // survive without the caller flushing their parents.
        ASSERT_TRUE(os::CreateDirectory(Path("a/b")));
        TFile f(Path("a/b/f"), TFile::WriteOnly | TFile::CreateAlways);
        f.Write("z", 1);
        f.Flush();
        f.Close();
        ASSERT_TRUE(os::SyncParentDirectory(Path("a/b/f")));
    }
    fautes.DropUnsyncedData();
    EXPECT_EQ(spytest::ReadFile(Path("a/b/f")), "z");
}

// The replacement keeps the permission of the file it replaces.
TEST_F(FilesTest, ReplaceFileAtomicallyKeepsThePermission) {
    namespace fs = std::filesystem;
    // The modes are 0600, 0444 and 0644. The read-only one can be replaced too, because a rename
    // needs write access to the directory, not to the file.
    for (fs::perms p : {fs::perms::owner_read | fs::perms::owner_write,
                        fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read,
                        fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                            fs::perms::others_read}) {
        spytest::WriteFile(Path("f"), "a");
        fs::permissions(Path("f"), p);
        ASSERT_TRUE(os::ReplaceFileAtomically(Path("f"), "b"));
        EXPECT_EQ(fs::status(Path("f")).permissions(), p);
        EXPECT_EQ(spytest::ReadFile(Path("f")), "b");
        // Give the owner full access again; otherwise the round after 0444 could not rewrite f for
        // its own setup.
        fs::permissions(Path("f"), fs::perms::owner_all);
    }
}

// A publication that fails at any step leaves the target as it was and no
// temporary, and names the step and the reason; a new file refuses a taken
// name; something not a file is never renamed over.
TEST_F(FilesTest, APublicationFailsWholeAndSaysWhere) {
    struct Cas {
        const char* nom;
        os::PublishMode mode;
        // Arms the fault on a fresh table for each case, so no count carries over from the case
        // before. The lambdas capture nothing, which lets them convert to this plain function
        // pointer.
        void (*panne)(os::FaultInjectionFileOps&);
        os::PublishStep etape;
        unsigned long erreur;
    } cas[] = {
        {"create", os::PublishMode::Replace,
         [](os::FaultInjectionFileOps& f) { f.FailOpen(1, ERROR_ACCESS_DENIED); },
         os::PublishStep::Create, ERROR_ACCESS_DENIED},
        {"write", os::PublishMode::Replace,
         [](os::FaultInjectionFileOps& f) { f.FailWrite(1, ERROR_DISK_FULL); },
         os::PublishStep::Write, ERROR_DISK_FULL},
        {"torn write", os::PublishMode::Replace,
         [](os::FaultInjectionFileOps& f) { f.ShortWrite(1, 2, ERROR_DISK_FULL); },
         os::PublishStep::Write, ERROR_DISK_FULL},
        {"flush", os::PublishMode::Replace,
         [](os::FaultInjectionFileOps& f) { f.FailSync(1, ERROR_WRITE_FAULT); },
         os::PublishStep::Sync, ERROR_WRITE_FAULT},
        {"taken name", os::PublishMode::New, [](os::FaultInjectionFileOps&) {},
         os::PublishStep::Rename, ERROR_ALREADY_EXISTS},
    };
    // The taken name is reported at the Rename step, not at Create: in New mode the content is
    // prepared first and the name is claimed last, so a name taken in the meantime is refused too.
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        spytest::WriteFile(Path("cible"), "ancien");
        os::FaultInjectionFileOps fautes;
        c.panne(fautes);
        os::PublishResult r;
        {
            os::ScopedFileOps actif(fautes);
            r = os::Publish(Path("cible"), "nouveau", c.mode);
        }
        EXPECT_EQ(r.failed, c.etape) << os::PublishStepName(r.failed);
        EXPECT_EQ(r.error, c.erreur);
        // The thread's last error must still hold the original cause, even though removing the
        // temporary file comes after the failure.
        EXPECT_EQ(GetLastError(), c.erreur);
        EXPECT_EQ(spytest::ReadFile(Path("cible")), "ancien");
        std::vector<os::DirEntry> entrees;
        ASSERT_TRUE(os::ListDirectory(Dir(), entrees));
        EXPECT_EQ(entrees.size(), 1u) << entrees.back().name;
    }
    // A new name is taken once, a fifo never replaced.
    EXPECT_TRUE(os::Publish(Path("neuf"), "n", os::PublishMode::New));
    EXPECT_EQ(spytest::ReadFile(Path("neuf")), "n");
    ASSERT_EQ(::mkfifo(Path("tube").c_str(), 0600), 0);
    const os::PublishResult r = os::Publish(Path("tube"), "x");
    // A fifo is refused at the first step, before any content is prepared, and the last check
    // shows it is still there.
    EXPECT_EQ(r.failed, os::PublishStep::Create);
    EXPECT_EQ(r.error, ERROR_ACCESS_DENIED);
    EXPECT_TRUE(os::IsLinkOrSpecial(Path("tube")));
}

// A write never follows a symbolic link; the link is refused and left alone.
TEST_F(FilesTest, WritesDoNotFollowSymbolicLinks) {
    spytest::WriteFile(Path("vraie"), "intact");
    std::filesystem::create_symlink(Path("vraie"), Path("lien"));
    TFile f;
    EXPECT_FALSE(f.Open(Path("lien"), TFile::WriteOnly | TFile::CreateAlways));
    EXPECT_EQ(GetLastError(), ERROR_CANT_RESOLVE_FILENAME);
    // Following the link with CreateAlways would have emptied this file, so the unchanged text
    // shows the refusal came before any truncation.
    EXPECT_EQ(spytest::ReadFile(Path("vraie")), "intact");
    EXPECT_TRUE(f.Open(Path("lien"), TFile::ReadOnly)); // reading may follow
}

// A crash right after a change loses nothing: the change was made durable.
TEST_F(FilesTest, TraceSurvivesACrashAfterEveryChange) {
    // The chapter and its items live through all rounds, while the fault table and the trace
    // object are new each time. The items are declared after the chapter they point to, so they
    // are destroyed before it.
    CTraceObjet chapitre("chapitre", nullptr);
    std::vector<std::unique_ptr<CTraceObjet>> items;
    for (int n = 1; n <= 5; ++n) {
        os::FaultInjectionFileOps fautes;
        os::ScopedFileOps actif(fautes);
        C_XmlTraceFile trace(Path("TrcCour.xml"));
        ASSERT_TRUE(trace.InitFile());
        std::string corps;
        for (int i = 0; i < n; ++i) {
            // Item i gets 10 * (n - i) copies of its own letter. For n = 3 that is 30 a, 20 b and
            // 10 c, so existing items grow by 10 each round and a short new one is added.
            std::string texte = std::string(static_cast<std::size_t>(10 * (n - i)), 'a' + i);
            corps += "<item>" + texte + "</item>\r\n";
            // One item is created per round, for the last index; earlier ones are reused with new
            // text. Passing the chapter as parent is what attaches the item to it.
            if (static_cast<int>(items.size()) <= i)
                items.push_back(std::make_unique<CTraceObjet>("item", &chapitre));
            items[static_cast<std::size_t>(i)]->SetPcData(texte);
        }
        trace.WriteChapitre(chapitre);
        const std::string attendu =
            C_XmlTraceFile::ENTETE + "<chapitre>\r\n" + corps + "</chapitre>\r\n</Trace>\n";
        // Nothing in this test flushes, so WriteChapitre must have made the whole file durable
        // before it returned.
        fautes.DropUnsyncedData();
        EXPECT_EQ(spytest::ReadFile(trace.GetNomFichier()), attendu) << n;
    }
}

} // namespace
