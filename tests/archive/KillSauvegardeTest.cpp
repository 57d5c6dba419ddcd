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

    // One save to the end tells how long a save takes.
    Clock::time_point debut;
    pid_t pid = Lancer(debut);
    ASSERT_GT(pid, 0);
    int statut = 0;
    ASSERT_EQ(::waitpid(pid, &statut, 0), pid);
    const auto duree = Clock::now() - debut;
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

} // namespace
