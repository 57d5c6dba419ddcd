// The shared archive against the suite's PostgreSQL cluster.
#include <gtest/gtest.h>

#include <libpq-fe.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <random>
#include <thread>

#include "Grappe.h"
#include "Stations.h"
#include "TestSupport.h"
#include "partage/Historique.h"
#include "partage/pg/ArchivePartagee.h"

namespace {

using spytest::ReadFile;

// Gives each test its own directory and its own database. Station and stations::Entrer change the
// process environment and the current directory, so the latest of those calls decides whose queue
// and archive MettreEnFile, ListerFile and Synchroniser work on.
class ServeurTest : public spytest::TempDirTest {
protected:
    void SetUp() override {
        TempDirTest::SetUp();
        if (grappe::Repertoire(SPYORVEX_GRAPPE).empty()) {
            // On CI a missing server is a failure, since a skip there would hide that none of
            // these tests ran. Either way googletest does not run the test body.
            if (std::getenv("CI"))
                FAIL() << "PostgreSQL is not installed, though CI installs it";
            GTEST_SKIP() << "PostgreSQL is not installed";
        }
        // PostgreSQL folds unquoted names to lower case and cuts identifiers at 63 bytes, hence
        // the lower case and the limit of 60. With the "t_" prefix, test names have to differ
        // within their first 58 characters.
        std::string nom =
            std::string("t_") + ::testing::UnitTest::GetInstance()->current_test_info()->name();
        // The cast to unsigned char matters because tolower is undefined for a negative char.
        for (char& c : nom)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        m_connexion = grappe::NouvelleBase(grappe::Repertoire(SPYORVEX_GRAPPE), nom.substr(0, 60));
    }

    std::string Station(const std::string& p_nom, const std::string& p_connexion = "") {
        // The slash has to be there: Preparer appends "Kortal.ini" straight to the directory.
        const std::string dir = Path(p_nom + "/");
        std::filesystem::create_directories(dir);
        // An empty p_connexion means the test's own database here, whereas for Preparer it means
        // no shared archive.
        stations::Preparer(dir, p_nom, p_connexion.empty() ? m_connexion : p_connexion);
        return dir;
    }

    // Reads the settings anew at each call, so a station entered or rewritten in between is taken
    // into account.
    partage::BilanSynchro Synchroniser() {
        partage::OptionsSynchro options;
        options.essais = 2;
        return partage::Synchroniser(partage::Reglages::Lire(), options);
    }

    // Asks the database directly, without going through the archive code, and gives the result as
    // text: counts are compared with strings such as "2".
    std::string Sql(const std::string& p_sql) { return grappe::Sql(m_connexion, p_sql); }

    std::string m_connexion;
};

TEST_F(ServeurTest, DeuxPostesDUnAtelierVoientLHistoireDuVehicule) {
    const std::string vin = "VF3MCYHZRKS123456";
    const std::string baie1 = Station("baie1");
    ASSERT_TRUE(partage::MettreEnFile(stations::Trace("20261227101500", vin, "Vidange")));
    ASSERT_TRUE(partage::MettreEnFile(stations::Rapport(vin)));
    const partage::BilanSynchro b1 = Synchroniser();
    // One trace and one report.
    EXPECT_EQ(b1.envoyes, 2) << b1.erreur;
    // From here on baie2 is the current station, with its own empty queue and archive.
    const std::string baie2 = Station("baie2");
    ASSERT_TRUE(partage::MettreEnFile(stations::Trace("20261228083000", vin, "Freins", "C0035")));
    // Not shipped yet: the local archive completes the shared one.
    std::vector<partage::Visite> partagees;
    partage::ArchivePartagee archive;
    std::string erreur;
    ASSERT_TRUE(archive.Connecter(partage::Reglages::Lire(), erreur)) << erreur;
    ASSERT_TRUE(archive.HistoriqueVin(vin, partagees, erreur)) << erreur;
    std::vector<partage::Visite> visites =
        partage::Fusionner(partagees, partage::HistoriqueLocal(vin, "", "baie2"));
    // Newest first: baie2's trace of 28 December, baie1's trace of the 27th, then the report of
    // the 26th. Only the first comes from the local archive, as the other two were saved in baie1.
    ASSERT_EQ(visites.size(), 3u);
    EXPECT_EQ(visites[0].fiche.titre, "Freins");
    EXPECT_TRUE(visites[0].locale);
    EXPECT_EQ(visites[1].poste, "baie1");
    EXPECT_EQ(visites[1].fiche.titre, "Vidange");
    EXPECT_EQ(visites[1].fiche.date, "2026-12-27 10:15:00");
    EXPECT_FALSE(visites[1].locale);
    // The sample trace holds P0100 on INJECTION and a second code on ABS. Its one effdef with
    // res="OK" names INJECTION, so only the first fault counts as cleared.
    ASSERT_EQ(visites[1].fiche.defauts.size(), 2u);
    EXPECT_TRUE(visites[1].fiche.defauts[0].efface);
    EXPECT_FALSE(visites[1].fiche.defauts[1].efface);
    EXPECT_EQ(visites[2].fiche.genre, partage::Genre::Preparation);

    // One, not three: baie1's files left in the first pass, and only baie2's trace was waiting.
    EXPECT_EQ(Synchroniser().envoyes, 1);
    // Station 1 sees station 2's visit; a fault code finds both stations.
    stations::Entrer(baie1);
    partagees.clear();
    ASSERT_TRUE(archive.HistoriqueVin(vin, partagees, erreur));
    visites = partage::Fusionner(partagees, partage::HistoriqueLocal(vin, "", "baie1"));
    // The shared archive gives three visits and baie1's own archive gives two of the same ones.
    // Fusionner joins each pair into a single visit, which then has both locale and partagee set.
    ASSERT_EQ(visites.size(), 3u);
    EXPECT_EQ(visites[0].poste, "baie2");
    EXPECT_TRUE(visites[1].locale && visites[1].partagee);
    partagees.clear();
    ASSERT_TRUE(archive.HistoriqueDefaut("P0100", partagees, erreur));
    ASSERT_EQ(partagees.size(), 2u);
    // Of the two faults in each trace, the search by code brings back only the one that matches.
    EXPECT_EQ(partagees[0].fiche.defauts.size(), 1u);
    EXPECT_EQ(Sql("SELECT count(*) FROM stations"), "2");
    // The workshop comes from the adr code inside the trace, not from Kortal.ini, which has no
    // such key here.
    EXPECT_EQ(Sql("SELECT workshop FROM traces LIMIT 1"), "PDV042");
    // The history uses its index, whatever the table holds.
    EXPECT_NE(Sql("SET enable_seqscan = off; EXPLAIN SELECT * FROM traces WHERE vin = 'x' ORDER BY "
                  "intervention_date DESC")
                  .find("traces_vin_date"),
              std::string::npos);
}

TEST_F(ServeurTest, ServeurArreteLaFileGrandit) {
    // No server behind this socket: the station saves as ever.
    Station("baie1", "host=" + Path("nulle-part") + " dbname=x connect_timeout=2");
    // The date also serves as the title; three dates give three distinct file names.
    for (const char* date : {"20261201101500", "20261202101500", "20261203101500"})
        ASSERT_TRUE(partage::MettreEnFile(stations::Trace(date, "VF3AAAAAAAAAAAAA1", date)));
    const partage::BilanSynchro b = Synchroniser();
    EXPECT_EQ(b.enFile, 3);
    EXPECT_EQ(b.envoyes, 0);
    EXPECT_EQ(b.echecs, 3);
    EXPECT_NE(b.erreur.find("cannot connect"), std::string::npos) << b.erreur;
    // A failed send leaves the file in the queue, which is what lets the next pass deliver it.
    EXPECT_EQ(partage::ListerFile().size(), 3u);
    // The server is back: everything arrives, once.
    stations::Preparer(Path("baie1/"), "baie1", m_connexion);
    // Same directory with a new connection: Preparer rewrites Kortal.ini but leaves the queue
    // alone.
    EXPECT_EQ(Synchroniser().envoyes, 3);
    EXPECT_EQ(Sql("SELECT count(*) FROM traces"), "3");
    EXPECT_TRUE(partage::ListerFile().empty());
}

TEST_F(ServeurTest, CoupureEnPleineTransactionUneSeuleLigne) {
    Station("baie1");
    // One file alone, then three that go in one transaction.
    for (int n : {1, 3}) {
        SCOPED_TRACE(std::to_string(n) + " file(s)");
        // The second round starts without the rows of the first, so the counts below are exactly n
        // and 2n. The sync has to create its tables again.
        grappe::Sql(m_connexion, "DROP TABLE IF EXISTS faults, traces, reports, stations, "
                                 "schema_version");
        // The round and the index keep the files apart: n = 3 and i = 2 give the date
        // 20261203101502, a VIN ending in 2 and the title T3.
        for (int i = 0; i < n; ++i)
            ASSERT_TRUE(partage::MettreEnFile(
                stations::Trace("2026120" + std::to_string(n) + "10150" + std::to_string(i),
                                "VF3AAAAAAAAAAAAA" + std::to_string(i), "T" + std::to_string(n))));
        partage::ArchivePartagee archive;
        int etapes = 0;
        // The spy is called with the name of each step. At the first "defauts" it ends the server
        // process behind the archive's own connection, by way of a second connection. The later
        // "defauts" steps are only counted, so the retry can succeed.
        archive.FixerEspion([&](const char* etape) {
            if (std::string(etape) == "defauts" && etapes++ == 0)
                grappe::Sql(m_connexion, "SELECT pg_terminate_backend(" +
                                             std::to_string(PQbackendPID(archive.Connexion())) +
                                             ")");
        });
        partage::OptionsSynchro options;
        // The archive is passed in so that the sync uses the connection the spy watches and cuts.
        const partage::BilanSynchro b =
            partage::Synchroniser(partage::Reglages::Lire(), options, &archive);
        // Cut once, then each file again on its own.
        EXPECT_EQ(etapes, n + 1);
        EXPECT_EQ(b.envoyes, n) << b.erreur;
        EXPECT_EQ(Sql("SELECT count(*) FROM traces"), std::to_string(n));
        // Each trace has two faults. More rows would mean that the cut transaction left something
        // behind, fewer that the retry lost something.
        EXPECT_EQ(Sql("SELECT count(*) FROM faults"), std::to_string(2 * n));
    }
}

TEST_F(ServeurTest, MauvaisMotDePasseErreurClaireSansLeMotDePasse) {
    // Takes everything from "dbname=" to the end, so the database name has to come last in the
    // connection string. The substr(7) below then drops "dbname=" itself.
    const std::string base = m_connexion.substr(m_connexion.find("dbname="));
    // Roles belong to the whole cluster, so a new database does not remove one left by an earlier
    // run.
    Sql(std::string("DROP ROLE IF EXISTS ") + grappe::kRoleSecret);
    Sql(std::string("CREATE ROLE ") + grappe::kRoleSecret + " LOGIN PASSWORD 'bon-cheval-42'");
    // As owner of the database, the role can create the archive's tables in it.
    Sql("ALTER DATABASE " + base.substr(7) + " OWNER TO " + grappe::kRoleSecret);
    const std::string passe = Path("pgpass");
    const std::string chaine =
        "host=" + grappe::Repertoire(SPYORVEX_GRAPPE) + " user=" + grappe::kRoleSecret + " " + base;
    // The fields are host, port, database, user and password, with * matching anything. libpq
    // ignores the file if group or others can read it, hence the mode 0600. Both passwords contain
    // "cheval", so one search finds either of them in a message.
    spytest::WriteFile(passe, "*:*:*:" + std::string(grappe::kRoleSecret) + ":faux-cheval-17\n");
    ::chmod(passe.c_str(), 0600);
    ::setenv("PGPASSFILE", passe.c_str(), 1);
    Station("baie1", chaine);
    ASSERT_TRUE(partage::MettreEnFile(stations::Trace("20261201101500", "VF3AAAAAAAAAAAAA1", "T")));
    EXPECT_EQ(Synchroniser().echecs, 1);
    std::vector<std::string> lignes;
    // The status is 1 while the server refuses the station, and the report still has to give the
    // server's reason and the length of the queue.
    EXPECT_EQ(partage::EtatSynchro(lignes), 1);
    std::string tout;
    for (const std::string& l : lignes)
        tout += l + "\n";
    EXPECT_NE(tout.find("password authentication failed"), std::string::npos) << tout;
    EXPECT_NE(tout.find("queued: 1 file"), std::string::npos) << tout;
    EXPECT_EQ(tout.find("cheval"), std::string::npos) << tout;
    // The right one in the password file: shipped.
    spytest::WriteFile(passe, "*:*:*:" + std::string(grappe::kRoleSecret) + ":bon-cheval-42\n");
    // libpq reads the password file at each new connection, so the corrected password works
    // without touching Kortal.ini.
    const partage::BilanSynchro b = Synchroniser();
    EXPECT_EQ(b.envoyes, 1) << b.erreur;
    ::unsetenv("PGPASSFILE");

    // A password in Kortal.ini is refused, and never shown.
    Station("baie2", chaine + " password=bon-cheval-42");
    lignes.clear();
    EXPECT_EQ(partage::EtatSynchro(lignes), 1);
    tout.clear();
    for (const std::string& l : lignes)
        tout += l + "\n";
    EXPECT_NE(tout.find("PGPASSFILE"), std::string::npos) << tout;
    EXPECT_EQ(tout.find("cheval"), std::string::npos) << tout;
}

TEST_F(ServeurTest, DeuxPostesLeMemeRapportUneLigne) {
    const std::string vin = "VF7BBBBBBBBBBBBB2";
    for (const char* poste : {"baie1", "baie2"}) {
        Station(poste);
        // The report's path and content depend only on the VIN and the default preparer, so both
        // stations queue identical files.
        ASSERT_TRUE(partage::MettreEnFile(stations::Rapport(vin)));
        // The second station's copy counts as sent although it adds no row; otherwise it would
        // wait in the queue for good.
        EXPECT_EQ(Synchroniser().envoyes, 1);
    }
    EXPECT_EQ(Sql("SELECT count(*) FROM reports"), "1");
}

TEST_F(ServeurTest, UnFichierChangeApresSaMiseEnFilePartDansSaNouvelleVersion) {
    Station("baie1");
    // This path is relative to the station's directory and holds only while that is the current
    // one.
    const std::string trace = stations::Trace("20261201101500", "VF3AAAAAAAAAAAAA1", "Ancien");
    ASSERT_TRUE(partage::MettreEnFile(trace));
    EXPECT_EQ(Synchroniser().envoyes, 1);
    // Retitled in the archive (the file is replaced whole), once shipped and
    // once while the old title waits in the queue.
    std::string xml = ReadFile(trace);
    xml.replace(xml.find("Ancien"), 6, "Nouveau");
    ASSERT_TRUE(os::ReplaceFileAtomically(trace, xml));
    EXPECT_EQ(Synchroniser().envoyes, 1); // found by the reconciliation
    // string_agg would show a leftover row as well, for instance "Ancien,Nouveau".
    EXPECT_EQ(Sql("SELECT string_agg(title, ',') FROM traces"), "Nouveau");
    ASSERT_TRUE(partage::MettreEnFile(trace));
    xml.replace(xml.find("Nouveau"), 7, "Dernier");
    ASSERT_TRUE(os::ReplaceFileAtomically(trace, xml));
    ASSERT_TRUE(partage::MettreEnFile(trace));
    // The file was queued before and after the change, yet it goes once, with the content it has
    // at the time of sending.
    EXPECT_EQ(Synchroniser().envoyes, 1);
    EXPECT_EQ(Sql("SELECT string_agg(title, ',') FROM traces"), "Dernier");
    // The faults are replaced along with their trace; if each of the three versions had added its
    // own there would be 6.
    EXPECT_EQ(Sql("SELECT count(*) FROM faults"), "2");
}

#ifdef SPYORVEX_HOST_PROGRAM
// spyorvex sync killed at random moments: every queued file arrives once.
TEST_F(ServeurTest, SyncTueAuHasardChaqueFichierArriveUneFois) {
    const std::string dir = Station("baie1");
    const int n = 40;
    // The minute is i itself, so the dates stay distinct when the day starts over: i = 0 gives
    // 20261201100000 and i = 28 gives 20261201102800. The 200 measure lines make each file longer
    // to send.
    for (int i = 0; i < n; ++i) {
        char date[16];
        std::snprintf(date, sizeof date, "202612%02d10%02d00", 1 + i % 28, i);
        ASSERT_TRUE(partage::MettreEnFile(
            stations::Trace(date, "VF3AAAAAAAAAAAA" + std::to_string(10 + i), "T", "C1234", 200)));
    }
    // The seed is shown with any failure, so that the same series of delays can be drawn again.
    const unsigned graine = spytest::GraineNouvelle();
    SCOPED_TRACE(spytest::MessageGraine(graine));
    std::mt19937 alea(graine);
    int tues = 0;
    // Stops as soon as the queue is empty, and after 60 passes at the latest.
    for (int passe = 0; passe < 60 && !partage::ListerFile().empty(); ++passe) {
        const pid_t pid = ::fork();
        // If execl fails, the child has to leave through _exit: a plain return would go on running
        // the tests in a second process.
        if (pid == 0) {
            std::freopen("/dev/null", "w", stdout);
            ::execl(SPYORVEX_HOST_PROGRAM, "spyorvex", "sync", "--base", dir.c_str(), nullptr);
            ::_exit(127);
        }
        std::this_thread::sleep_for(
            std::chrono::microseconds(std::uniform_int_distribution<int>(0, 60000)(alea)));
        if (::kill(pid, SIGKILL) == 0)
            ++tues;
        // Waiting here makes sure the killed process is gone before the next pass starts another
        // sync on the same queue.
        int statut = 0;
        ::waitpid(pid, &statut, 0);
    }
    // A last pass that is not killed.
    EXPECT_EQ(Synchroniser().echecs, 0);
    EXPECT_TRUE(partage::ListerFile().empty());
    // A sync killed after the server has stored a file, but before the file leaves the queue,
    // sends it again. That second send must not add a row.
    EXPECT_EQ(Sql("SELECT count(*) FROM traces"), std::to_string(n));
    EXPECT_EQ(Sql("SELECT count(*) FROM faults"), std::to_string(2 * n));
    EXPECT_GT(tues, 0);
}

// spyorvex sync --watch, as a service manager runs it: it ships what is
// saved while it runs, and SIGTERM stops it cleanly.
TEST_F(ServeurTest, SyncSurveilleEnvoieCeQuiArriveEtSArreteSurSigterm) {
    const std::string dir = Station("baie1");
    const pid_t pid = ::fork();
    if (pid == 0) {
        std::freopen("/dev/null", "w", stdout);
        ::execl(SPYORVEX_HOST_PROGRAM, "spyorvex", "sync", "--watch", "--base", dir.c_str(),
                nullptr);
        ::_exit(127);
    }
    // Queued after the fork, so the file may arrive before or after the watcher is ready; it has
    // to be shipped in both cases.
    ASSERT_TRUE(partage::MettreEnFile(stations::Trace("20261201101500", "VF3AAAAAAAAAAAAA1", "T")));
    std::string n;
    // Looks every 50 ms, for about 10 seconds at most, and keeps the last answer for the check
    // below.
    for (int i = 0; i < 200 && (n = Sql("SELECT count(*) FROM traces")) != "1"; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(n, "1");
    ::kill(pid, SIGTERM);
    int statut = 0;
    ASSERT_EQ(::waitpid(pid, &statut, 0), pid);
    // WIFEXITED is false for a process that the signal itself ended, so the program has to catch
    // SIGTERM and return 0.
    EXPECT_TRUE(WIFEXITED(statut) && WEXITSTATUS(statut) == 0) << statut;
    EXPECT_TRUE(partage::ListerFile().empty());
}

// The demo of a station with a shared archive set: each save and report
// is queued, with the trace's exports, and the demo works as ever.
TEST_F(ServeurTest, LaDemoMetSesFichiersEnFile) {
    // Set up without Station: this process enters the directory only after the demo has run, to
    // read the queue it left.
    const std::string dir = Path("demo/");
    std::filesystem::create_directories(dir);
    spytest::WriteFile(dir + "Kortal.ini",
                       "[ARCHIVE_PARTAGEE]\nConnexion=" + m_connexion + "\nPoste=demo\n");
    const std::string commande =
        std::string(SPYORVEX_HOST_PROGRAM) + " demo --base " + dir + " >/dev/null 2>&1";
    ASSERT_EQ(std::system(commande.c_str()), 0);
    stations::Entrer(dir);
    std::vector<partage::Entree> file = partage::ListerFile();
    // One trace and two reports, as the counts in the database confirm further down. The trace
    // comes first and is the entry that carries the exports.
    ASSERT_EQ(file.size(), 3u);
    EXPECT_FALSE(file[0].exportGB.empty() || file[0].exportFR.empty());
    EXPECT_EQ(
        std::system(
            (std::string(SPYORVEX_HOST_PROGRAM) + " sync --base " + dir + " >/dev/null").c_str()),
        0);
    EXPECT_EQ(Sql("SELECT count(*) FROM traces WHERE export_gb IS NOT NULL"), "1");
    EXPECT_EQ(Sql("SELECT count(*) FROM reports"), "2");
    const std::string page = Path("h.htm");
    ASSERT_EQ(std::system((std::string(SPYORVEX_HOST_PROGRAM) +
                           " history VF3MCYHZRKS123456 --lang GB --html -o " + page + " --base " +
                           dir + " >/dev/null")
                              .c_str()),
              0);
    const std::string html = ReadFile(page);
    EXPECT_NE(html.find("Vehicle history"), std::string::npos);
    EXPECT_NE(html.find("Glow plug circuit"), std::string::npos);
    EXPECT_EQ(html.find("@P"), std::string::npos);
}
#endif

} // namespace
