// A recording child is killed with SIGKILL at random moments; what it left in
// "TrcCour.xml" must hold every item whose AddTraceItem had returned, either
// as it stands or once mended by the library.
#include <gtest/gtest.h>

#include <array>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include "TestSupport.h"
#include "TraceXml.h"
#include "commun/C_ReparationTrace.h"
#include "debug/DebugStream.h"
#include "trace/CTraceItem.h"
#include "trace/CTraceItemVehicule.h"
#include "trace/C_GestTraceCour.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kNbItems = 1000;
constexpr int kNbKills = 100;
constexpr int kVehicule = -2; // sent once the vehicle item was recorded
constexpr int kFin = -1;      // sent when the whole session was recorded

// One step of the scripted session: item p_seq added (version 0) or changed
// to another version through ModTraceItem.
struct Evenement {
    int seq;
    int version;
    int chapitre;
};

// The session, the same for every child: at least kNbItems items in runs of
// 1 to 40 over a handful of chapter ids; now and then an item of the open
// chapter is changed, its text growing or shrinking.
std::vector<Evenement> Script() {
    std::mt19937 gen(1234);
    const int ids[] = {2, 3, 5, 7, 14, 19, 31};
    std::vector<Evenement> r;
    std::vector<int> versions(kNbItems + 1, 0);
    int seq = 0;
    while (seq < kNbItems) {
        const int id = ids[gen() % 7];
        const int debut = seq + 1;
        for (int n = 1 + static_cast<int>(gen() % 40); n > 0 && seq < kNbItems; --n) {
            r.push_back({++seq, 0, id});
            if (gen() % 10 == 0) {
                const int cible = debut + static_cast<int>(gen() % (seq - debut + 1));
                r.push_back({cible, ++versions[cible], id});
            }
        }
    }
    return r;
}

std::string Texte(int p_seq, int p_version) {
    if (p_version > 0)
        return "Modifie " + std::to_string(p_version) +
               std::string(static_cast<std::size_t>((p_seq * 13 + p_version * 29) % 70), 'm');
    // Now and then a long one (a data set dump): its write spans many pages,
    // so a kill can tear it.
    std::string texte = p_seq % 3 ? "Valeur lue " + std::to_string(p_seq * 7)
                                  : "Pi\xE8"
                                    "ce <A&B>";
    if (p_seq % 125 == 0)
        texte.append(8 * 1024, 'x');
    return texte;
}

void Signaler(int p_fd, int p_valeur) {
    while (::write(p_fd, &p_valeur, sizeof p_valeur) < 0 && errno == EINTR) {
    }
}

// Runs in the child: records the session, reporting each call that returned
// by the index of its step.
[[noreturn]] void Enregistrer(const std::string& p_dir, int p_fd) {
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (::chdir(p_dir.c_str()) != 0)
        ::_exit(2);
    ::setenv("SPYORVEX_BASE", p_dir.c_str(), 1);
    const std::vector<Evenement> script = Script();
    C_GestTraceCour::InitGestionnaireCourante();
    CTraceItemVehicule vehicule("Berline 1.6");
    vehicule.AddTraceItem();
    Signaler(p_fd, kVehicule);
    // The host keeps the items of the open chapter to change them later.
    std::map<int, std::unique_ptr<CTraceItem>> ouverts;
    std::vector<std::unique_ptr<CTraceObjet>> libelles;
    int chapitre = -1;
    for (std::size_t k = 0; k < script.size(); ++k) {
        const Evenement& e = script[k];
        if (e.chapitre != chapitre)
            ouverts.clear(), libelles.clear(), chapitre = e.chapitre;
        if (e.version == 0) {
            auto item =
                std::make_unique<CTraceItem>(static_cast<CTraceItem::E_ID_CHAPITRE>(e.chapitre),
                                             CTraceItem::ID_ITEM_AUTRE, "item", Texte(e.seq, 0));
            item->SetParam("seq", std::to_string(e.seq));
            item->SetParam("v", "0");
            if (e.seq % 5 == 0)
                libelles.push_back(std::make_unique<CTraceObjet>("libelle", item.get(),
                                                                 "D\xE9"
                                                                 "faut"));
            item->AddTraceItem();
            ouverts[e.seq] = std::move(item);
        } else {
            CTraceItem& item = *ouverts.at(e.seq);
            item.SetParam("v", std::to_string(e.version));
            item.SetPcData(Texte(e.seq, e.version));
            item.ModTraceItem();
        }
        Signaler(p_fd, static_cast<int>(k));
    }
    Signaler(p_fd, kFin);
    for (;;)
        ::pause();
}

// Items (sequence number, version, chapter) after the first p_nb steps.
std::vector<std::array<int, 3>> Etat(const std::vector<Evenement>& p_script, int p_nb) {
    std::vector<std::array<int, 3>> r;
    for (int k = 0; k < p_nb && k < static_cast<int>(p_script.size()); ++k) {
        const Evenement& e = p_script[static_cast<std::size_t>(k)];
        if (e.version == 0)
            r.push_back({e.seq, 0, e.chapitre});
        else
            for (auto& i : r)
                if (i[0] == e.seq)
                    i[1] = e.version;
    }
    return r;
}

struct Resultat {
    int dernier = -1; // last step reported
    bool vehicule = false;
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
        else if (v == kVehicule)
            r.vehicule = true;
        else
            r.dernier = v;
        return true;
    };
    if (p_delai.count() < 0) {
        while (!r.fini && lire(10000)) {
        }
        r.duree = Clock::now() - debut;
    } else {
        // The pipe holds every report of a session: read them after the kill.
        std::this_thread::sleep_until(limite);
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
    const std::string journal = C_ReparationTrace::NomJournal(fichier);
    const std::vector<Evenement> script = Script();

    // One whole session first: it tells how long a session lasts.
    const Resultat complet = Cycle(dir, std::chrono::microseconds(-1));
    ASSERT_TRUE(complet.fini);
    ASSERT_EQ(complet.dernier + 1, static_cast<int>(script.size()));
    const auto duree = std::chrono::duration_cast<std::chrono::microseconds>(complet.duree);

    const unsigned graine = spytest::GraineNouvelle();
    SCOPED_TRACE(spytest::MessageGraine(graine));
    std::mt19937 gen(graine);
    std::uniform_int_distribution<long> moment(0, duree.count());
    const Clock::time_point debut = Clock::now();
    int mendes = 0, rejoues = 0, intacts = 0;

    for (int k = 0; k < kNbKills; ++k) {
        std::filesystem::remove(fichier);
        std::filesystem::remove(journal);
        const long delai = moment(gen);
        const Resultat r = Cycle(dir, std::chrono::microseconds(delai));
        SCOPED_TRACE("kill " + std::to_string(k) + " after " + std::to_string(delai) +
                     " us, last step reported " + std::to_string(r.dernier));
        if (!r.vehicule && !spytest::FileExists(fichier))
            continue; // killed before the trace existed

        // Mended the way TesterCrash does it.
        DebugCapture capture;
        const C_ReparationTrace::E_ETAT etat = C_ReparationTrace::ReparerFichier(fichier);
        ASSERT_NE(etat, C_ReparationTrace::E_IRREPARABLE) << spytest::ReadFile(fichier);
        if (etat == C_ReparationTrace::E_INTACTE)
            ++intacts;
        else
            ++(capture.Contains("RejouerJournal : journal rejoue") ? rejoues : mendes);
        const tracexml::Trace lu = tracexml::Lire(spytest::ReadFile(fichier));
        ASSERT_TRUE(lu.ok) << lu.erreur;

        // The file holds the state after the last step reported, or after
        // the step that was under way.
        std::vector<std::array<int, 3>> vus;
        bool vehicule = false;
        for (const tracexml::Chapitre& c : lu.chapitres) {
            for (const tracexml::Element& e : c.items) {
                if (e.tag == "vehicule") {
                    vehicule = true;
                    continue;
                }
                ASSERT_EQ(e.tag, "item");
                vus.push_back({std::atoi(e.attributs.at("seq").c_str()),
                               std::atoi(e.attributs.at("v").c_str()), std::atoi(c.code.c_str())});
            }
        }
        if (r.vehicule) {
            EXPECT_TRUE(vehicule);
        }
        const auto avant = Etat(script, r.dernier + 1), pendant = Etat(script, r.dernier + 2);
        ASSERT_TRUE(vus == avant || vus == pendant)
            << vus.size() << " items found, " << avant.size() << " reported";
    }
    const auto ecoule = Clock::now() - debut;
    EXPECT_LT(ecoule, std::chrono::seconds(120));
    std::cout << "[          ] " << kNbKills << " kills, session of " << script.size()
              << " steps in " << duree.count() << " us; " << intacts << " intact, " << mendes
              << " mended, " << rejoues << " replayed from the journal, in "
              << std::chrono::duration_cast<std::chrono::milliseconds>(ecoule).count() << " ms\n";
}

} // namespace
