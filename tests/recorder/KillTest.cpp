// A recording child is killed with SIGKILL at random moments; what it left in
// "TrcCour.xml" must hold every item whose AddTraceItem had returned, either
// as it stands or once mended by the library.
#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include "TestSupport.h"
#include "TraceXml.h"
#include "trace/CTraceItem.h"
#include "trace/CTraceItemVehicule.h"
#include "trace/C_GestTraceCour.h"
#include "trace/C_ReparationTrace.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kNbItems = 1000;
constexpr int kNbKills = 100;
constexpr int kFin = -1; // sent when the whole session was recorded

// The scripted session: chapter of each item (1..kNbItems), runs of 1 to 40
// items over a handful of chapter ids, the same for every child.
std::vector<int> Chapitres() {
    std::mt19937 gen(1234);
    const int ids[] = {2, 3, 5, 7, 14, 19, 31};
    std::vector<int> r(kNbItems + 1, 2);
    int i = 1;
    while (i <= kNbItems) {
        const int id = ids[gen() % 7];
        for (int n = 1 + static_cast<int>(gen() % 40); n > 0 && i <= kNbItems; --n)
            r[i++] = id;
    }
    return r;
}

void Signaler(int p_fd, int p_valeur) {
    while (::write(p_fd, &p_valeur, sizeof p_valeur) < 0 && errno == EINTR) {
    }
}

// Runs in the child: records the session, reporting each returned call.
[[noreturn]] void Enregistrer(const std::string& p_dir, int p_fd) {
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (::chdir(p_dir.c_str()) != 0)
        ::_exit(2);
    ::setenv("SPYORVEX_BASE", p_dir.c_str(), 1);
    const std::vector<int> chapitres = Chapitres();
    C_GestTraceCour::InitGestionnaireCourante();
    CTraceItemVehicule vehicule("Berline 1.6");
    vehicule.AddTraceItem();
    Signaler(p_fd, 0);
    for (int i = 1; i <= kNbItems; ++i) {
        // Now and then a long one (a data set dump): its write spans many
        // pages, so a kill can tear it.
        std::string texte = i % 3 ? "Valeur lue " + std::to_string(i * 7)
                                  : "Pi\xE8"
                                    "ce <A&B>";
        if (i % 125 == 0)
            texte.append(16 * 1024, 'x');
        CTraceItem item(static_cast<CTraceItem::E_ID_CHAPITRE>(chapitres[i]),
                        CTraceItem::ID_ITEM_AUTRE, "item", texte);
        item.SetParam("seq", std::to_string(i));
        std::optional<CTraceObjet> libelle;
        if (i % 5 == 0)
            libelle.emplace("libelle", &item,
                            "D\xE9"
                            "faut");
        item.AddTraceItem();
        Signaler(p_fd, i);
    }
    Signaler(p_fd, kFin);
    for (;;)
        ::pause();
}

struct Resultat {
    int dernier = -1; // last sequence number reported
    bool fini = false;
    Clock::duration duree{};
};

// Starts a child, kills it after p_delai (or once it is done when p_delai is
// negative), and returns what it reported.
Resultat Cycle(const std::string& p_dir, std::chrono::microseconds p_delai) {
    int tube[2];
    EXPECT_EQ(::pipe2(tube, O_CLOEXEC), 0);
    const Clock::time_point debut = Clock::now();
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(tube[0]);
        Enregistrer(p_dir, tube[1]);
    }
    ::close(tube[1]);
    Resultat r;
    const Clock::time_point limite = debut + p_delai;
    auto lire = [&](int p_attente) {
        pollfd p{tube[0], POLLIN, 0};
        if (::poll(&p, 1, p_attente) <= 0)
            return false;
        int v;
        const ssize_t n = ::read(tube[0], &v, sizeof v);
        if (n != static_cast<ssize_t>(sizeof v))
            return false;
        if (v == kFin)
            r.fini = true;
        else
            r.dernier = v;
        return true;
    };
    if (p_delai.count() < 0) {
        while (!r.fini && lire(10000)) {
        }
        r.duree = Clock::now() - debut;
    } else {
        // Busy enough to kill at the chosen microsecond, reading as we go.
        while (Clock::now() < limite)
            lire(0);
    }
    ::kill(pid, SIGKILL);
    int statut = 0;
    ::waitpid(pid, &statut, 0);
    while (lire(0)) {
    }
    ::close(tube[0]);
    return r;
}

// Where the children write: memory-backed when the machine has it. A kill
// keeps every write that returned, flushed or not, so the outcome is the same
// as on a disk; only the flushes get cheaper.
std::string RepertoireDeTravail() {
    std::string racine = "/dev/shm";
    if (::access(racine.c_str(), W_OK) != 0)
        racine = std::filesystem::temp_directory_path().string();
    std::string modele = racine + "/spyorvex-kill-XXXXXX";
    const char* fait = ::mkdtemp(modele.data());
    return fait ? std::string(fait) + "/" : std::string();
}

TEST(TraceKill, EveryReportedItemSurvivesSigkill) {
    const std::string dir = RepertoireDeTravail();
    ASSERT_FALSE(dir.empty());
    struct Nettoyage {
        std::string dir;
        ~Nettoyage() {
            std::error_code ec;
            std::filesystem::remove_all(dir, ec);
        }
    } nettoyage{dir};
    const std::string fichier = dir + "Trace/Temp/TrcCour.xml";
    const std::vector<int> chapitres = Chapitres();

    // One whole session first: it tells how long a session lasts.
    const Resultat complet = Cycle(dir, std::chrono::microseconds(-1));
    ASSERT_TRUE(complet.fini);
    const auto duree = std::chrono::duration_cast<std::chrono::microseconds>(complet.duree);

    std::random_device rd;
    const unsigned graine = rd();
    SCOPED_TRACE("seed " + std::to_string(graine));
    std::mt19937 gen(graine);
    std::uniform_int_distribution<long> moment(0, duree.count());
    const Clock::time_point debut = Clock::now();
    int mendes = 0, intacts = 0;

    for (int k = 0; k < kNbKills; ++k) {
        std::filesystem::remove(fichier);
        const long delai = moment(gen);
        const Resultat r = Cycle(dir, std::chrono::microseconds(delai));
        SCOPED_TRACE("kill " + std::to_string(k) + " after " + std::to_string(delai) +
                     " us, last reported item " + std::to_string(r.dernier));

        std::string octets = spytest::ReadFile(fichier);
        if (r.dernier < 0 && octets.empty())
            continue; // killed before the trace existed
        std::string repare;
        const C_ReparationTrace::E_ETAT etat = C_ReparationTrace::Reparer(octets, repare);
        ASSERT_NE(etat, C_ReparationTrace::E_IRREPARABLE) << octets;
        if (etat == C_ReparationTrace::E_INTACTE) {
            ++intacts;
        } else {
            ++mendes;
            // The file-level repair gives the same bytes on disk.
            ASSERT_EQ(C_ReparationTrace::ReparerFichier(fichier), C_ReparationTrace::E_REPAREE);
            ASSERT_EQ(spytest::ReadFile(fichier), repare);
            octets = repare;
        }
        const tracexml::Trace lu = tracexml::Lire(octets);
        ASSERT_TRUE(lu.ok) << lu.erreur;

        // The items found are 1, 2, 3... in order, in the chapter of the
        // script, and reach at least the last one reported.
        int vu = 0;
        bool vehicule = false;
        for (const tracexml::Chapitre& c : lu.chapitres) {
            for (const tracexml::Element& e : c.items) {
                if (e.tag == "vehicule") {
                    vehicule = true;
                    continue;
                }
                ASSERT_EQ(e.tag, "item");
                const int seq = std::atoi(e.attributs.at("seq").c_str());
                ASSERT_EQ(seq, vu + 1);
                ASSERT_EQ(std::atoi(c.code.c_str()), chapitres[seq]) << "item " << seq;
                vu = seq;
            }
        }
        if (r.dernier >= 0) {
            EXPECT_TRUE(vehicule);
        }
        ASSERT_GE(vu, r.dernier);
        ASSERT_LE(vu, r.dernier + 1);
    }
    const auto ecoule = Clock::now() - debut;
    EXPECT_LT(ecoule, std::chrono::seconds(120));
    std::cout << "[          ] " << kNbKills << " kills, session of " << duree.count() << " us, "
              << mendes << " mended, " << intacts << " intact, in "
              << std::chrono::duration_cast<std::chrono::milliseconds>(ecoule).count() << " ms\n";
}

} // namespace
