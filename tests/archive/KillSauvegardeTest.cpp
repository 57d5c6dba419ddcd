// A saving child is killed with SIGKILL at random moments: the archive then
// lists either no new trace or a whole one, never a half-written one.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <random>
#include <string>
#include <thread>

#include <sys/wait.h>
#include <unistd.h>

#include "ArchiveSupport.h"
#include "TestSupport.h"
#include "commun/C_XmlTraceFile.h"
#include "ecran/Script.h"
#include "trace/C_AtmGestionnaireTrace.h"
#include "trace/C_GestTraceCour.h"

namespace {

using Clock = std::chrono::steady_clock;
using archivetest::ArchiveTest;
using archivetest::Chapitres;

constexpr int kNbKills = 40;

unsigned Graine() {
    if (const char* s = std::getenv("TEST_RANDOM_SEED"))
        return static_cast<unsigned>(std::strtoul(s, nullptr, 10));
    return static_cast<unsigned>(std::random_device{}());
}

class KillSauvegarde : public ArchiveTest {
protected:
    // The current trace of a finished diagnosis, about 1 MB.
    static std::string TraceCourante() {
        std::string chapitres;
        for (int c = 0; c < 40; ++c) {
            chapitres += "<chapitre code=\"0" + std::to_string(10 + c) + "\">\r\n";
            for (int i = 0; i < 500; ++i)
                chapitres += "<mesure n=\"" + std::to_string(i) + "\">" + std::string(30, 'm') +
                             "</mesure>\r\n";
            chapitres += "</chapitre>\r\n";
        }
        return C_XmlTraceFile::ENTETE + chapitres + C_XmlTraceFile::CLOTURE;
    }

    // Starts a child that saves the current trace; returns its pid once it
    // is about to save (p_debut: then).
    pid_t Lancer(Clock::time_point& p_debut) {
        int tube[2];
        if (::pipe(tube) != 0)
            return -1;
        const pid_t pid = ::fork();
        if (pid == 0) {
            ::close(tube[0]);
            script->Touches("F2");
            C_GestTraceCour* g = C_GestTraceCour::GetGestionTrace();
            const char ok = 'g';
            if (::write(tube[1], &ok, 1) != 1)
                ::_exit(3);
            ::_exit(g->SaveTraceCour("Tuee", nullptr) == 1 ? 0 : 1);
        }
        ::close(tube[1]);
        char c = 0;
        const bool pret = ::read(tube[0], &c, 1) == 1;
        p_debut = Clock::now();
        ::close(tube[0]);
        return pret ? pid : -1;
    }
};

TEST_F(KillSauvegarde, AKilledSaveLeavesNoTraceOrAWholeOne) {
    const unsigned graine = Graine();
    SCOPED_TRACE("TEST_RANDOM_SEED=" + std::to_string(graine));
    std::mt19937 gen(graine);
    const std::string courante = TraceCourante();
    const std::string chapitres = Chapitres(courante);
    spytest::WriteFile(Path("Trace/Temp/TrcCour.xml"), courante);

    // One save to the end tells how long the trace takes to get its name;
    // the text exports that follow are long and no concern here, so the
    // kills fall before the name is given or just after.
    Clock::time_point debut;
    pid_t pid = Lancer(debut);
    ASSERT_GT(pid, 0);
    int statut = 0;
    auto duree = Clock::duration::zero();
    while (::waitpid(pid, &statut, WNOHANG) == 0) {
        if (duree == Clock::duration::zero() && !Traces().empty())
            duree = Clock::now() - debut;
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    if (duree == Clock::duration::zero())
        duree = Clock::now() - debut;
    ASSERT_TRUE(WIFEXITED(statut) && WEXITSTATUS(statut) == 0);
    ASSERT_EQ(Traces().size(), 1u) << Lister();
    std::filesystem::remove_all(Path("Trace"));
    spytest::WriteFile(Path("Trace/Temp/TrcCour.xml"), courante);

    const auto us = std::chrono::duration_cast<std::chrono::microseconds>(duree).count();
    std::uniform_int_distribution<long> delai(0, us + us / 4);
    int entieres = 0;
    for (int k = 0; k < kNbKills; ++k) {
        SCOPED_TRACE("kill " + std::to_string(k));
        pid = Lancer(debut);
        ASSERT_GT(pid, 0);
        std::this_thread::sleep_until(debut + std::chrono::microseconds(delai(gen)));
        ::kill(pid, SIGKILL);
        ASSERT_EQ(::waitpid(pid, &statut, 0), pid);

        C_AtmGestionnaireTrace archive;
        archive.ChargerListe();
        ASSERT_LE(archive.GetNbTraceUtilisees(), 1) << Lister();
        if (archive.GetNbTraceUtilisees() == 1) {
            ++entieres;
            const std::string sauve = spytest::ReadFile(archive.GetTrace(0)->GetNomFichier());
            EXPECT_EQ(archive.GetTrace(0)->GetTitre(), "Tuee");
            ASSERT_GE(sauve.size(), chapitres.size());
            EXPECT_NE(sauve.find(chapitres), std::string::npos) << "half a trace listed";
            EXPECT_EQ(sauve.compare(sauve.size() - 8, 8, "</Trace>") == 0 ||
                          sauve.compare(sauve.size() - 10, 10, "</Trace>\r\n") == 0,
                      true);
        }
        // Start again from an empty archive.
        std::filesystem::remove_all(Path("Trace"));
        spytest::WriteFile(Path("Trace/Temp/TrcCour.xml"), courante);
    }
    std::cout << "[ kills    ] " << kNbKills << " kills, " << entieres
              << " left a whole trace, seed " << graine << "\n";
}

// Kills anywhere in a whole save (exports and commit included), each
// followed by the next start answering F2: the trace is then saved once,
// whole, with its own two exports, and nothing hidden is left.
TEST_F(KillSauvegarde, AfterAKillAnywhereAndTheNextStartTheTraceIsSavedOnce) {
    const unsigned graine = Graine();
    SCOPED_TRACE("TEST_RANDOM_SEED=" + std::to_string(graine));
    std::mt19937 gen(graine);
    // A smaller trace than above: every run is followed by a whole save.
    std::string courante = TraceCourante();
    courante =
        courante.substr(0, courante.find("<chapitre code=\"014\">")) + C_XmlTraceFile::CLOTURE;
    const std::string chapitres = Chapitres(courante);
    ASSERT_FALSE(chapitres.empty());
    auto Preparer = [&] {
        std::filesystem::remove_all(Path("Trace"));
        spytest::WriteFile(Path("Trace/Temp/TrcCour.xml"), courante);
        // The run that recorded it died: its crash flag is up.
        spytest::WriteFile(Path("SpyDll.ini"), "[START_STOP]\nCrashFlag=1\n");
    };
    Preparer();
    Clock::time_point debut;
    pid_t pid = Lancer(debut);
    ASSERT_GT(pid, 0);
    int statut = 0;
    ASSERT_EQ(::waitpid(pid, &statut, 0), pid);
    const auto us =
        std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - debut).count();
    ASSERT_TRUE(WIFEXITED(statut) && WEXITSTATUS(statut) == 0);
    std::uniform_int_distribution<long> delai(0, us + us / 10);
    int finies = 0;
    for (int k = 0; k < kNbKills / 2; ++k) {
        SCOPED_TRACE("kill " + std::to_string(k));
        Preparer();
        pid = Lancer(debut);
        ASSERT_GT(pid, 0);
        std::this_thread::sleep_until(debut + std::chrono::microseconds(delai(gen)));
        ::kill(pid, SIGKILL);
        ASSERT_EQ(::waitpid(pid, &statut, 0), pid);
        finies += WIFEXITED(statut) ? 1 : 0;
        Demarrer("F2");
        ASSERT_EQ(Traces().size(), 1u) << Lister();
        EXPECT_NE(spytest::ReadFile(Path("Trace/" + Traces()[0])).find(chapitres),
                  std::string::npos);
        ExportsDeChaqueTrace();
        EXPECT_EQ(Archive().size(), 3u) << Lister();
        EXPECT_EQ(spytest::CleSpyDll("START_STOP", "CrashFlag"), "0");
        EXPECT_EQ(Temporaires(), std::vector<std::string>{});
    }
    std::cout << "[ kills    ] " << kNbKills / 2 << " kills over " << us << " us, " << finies
              << " saves finished first, seed " << graine << "\n";
}

} // namespace
