// Cost of recording an item into the current trace file, with a short and a
// long open chapter, against the cost of the bare write and flush of the same
// bytes; and the heap the recorder holds per recorded item.
//
// The files go to $SPYORVEX_BENCH_DIR, or the system's temporary directory.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <new>
#include <sstream>
#include <string>
#include <vector>

#include <fcntl.h>
#include <malloc.h>
#include <unistd.h>

#include "trace/CTraceItem.h"
#include "trace/CTraceItemVehicule.h"
#include "trace/C_GestTraceCour.h"

// ------------------------------------------------------------ heap counter

// The replaced operators below pair malloc with free; once inlined, the
// compiler takes them for the standard ones.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif

namespace {
std::atomic<long long> g_tas{0};
}

void* operator new(std::size_t p_taille) {
    void* p = std::malloc(p_taille ? p_taille : 1);
    if (!p)
        throw std::bad_alloc();
    g_tas += static_cast<long long>(malloc_usable_size(p));
    return p;
}
void* operator new[](std::size_t p_taille) {
    return operator new(p_taille);
}
void* operator new(std::size_t p_taille, const std::nothrow_t&) noexcept {
    try {
        return operator new(p_taille);
    } catch (...) {
        return nullptr;
    }
}
void* operator new[](std::size_t p_taille, const std::nothrow_t&) noexcept {
    return operator new(p_taille, std::nothrow);
}
void operator delete(void* p) noexcept {
    if (!p)
        return;
    g_tas -= static_cast<long long>(malloc_usable_size(p));
    std::free(p);
}
void operator delete[](void* p) noexcept {
    operator delete(p);
}
void operator delete(void* p, std::size_t) noexcept {
    operator delete(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    operator delete(p);
}

namespace {

// ------------------------------------------------------------ set-up

// A fresh directory that is the current and base directory while it lives.
class Banc {
public:
    Banc() {
        const char* racine = std::getenv("SPYORVEX_BENCH_DIR");
        std::string modele =
            (racine ? std::filesystem::path(racine) : std::filesystem::temp_directory_path())
                .string() +
            "/spyorvex-bench-XXXXXX";
        m_dir = std::string(::mkdtemp(modele.data())) + "/";
        m_avant = std::filesystem::current_path();
        std::filesystem::current_path(m_dir);
        ::setenv("SPYORVEX_BASE", m_dir.c_str(), 1);
    }
    ~Banc() {
        C_GestTraceCour::CloseGestionnaireCourante();
        std::filesystem::current_path(m_avant);
        std::error_code ec;
        std::filesystem::remove_all(m_dir, ec);
    }
    std::string Fichier() const { return m_dir + "Trace/Temp/TrcCour.xml"; }
    const std::string& Dir() const { return m_dir; }

private:
    std::string m_dir;
    std::filesystem::path m_avant;
};

// A record as a fault read gives one: attributes, a text and a label child.
struct ItemType {
    CTraceItem item{CTraceItem::ID_CHAP_JDD, CTraceItem::ID_ITEM_DEFAUT, "defaut",
                    "Circuit ouvert"};
    CTraceObjet libelle{"libelle", &item, "Capteur de pression d'admission"};
    ItemType() {
        item.SetParam("code", "P0105");
        item.SetParam("etat", "present");
        item.SetParam("type", "permanent");
    }
};

void OuvrirTrace() {
    C_GestTraceCour::InitGestionnaireCourante();
    CTraceItemVehicule vehicule("Berline 1.6");
    vehicule.AddTraceItem();
}

// Starts a new chapter element holding p_nb items.
void Remplir(const ItemType& p_type, int p_nb) {
    CTraceItem::ForcerCloture();
    for (int i = 0; i < p_nb; ++i)
        const_cast<CTraceItem&>(p_type.item).AddTraceItem();
}

std::string Lire(const std::string& p_chemin) {
    std::ifstream in(p_chemin, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// ------------------------------------------------------------ benchmarks

// Adding one item to an open chapter of about range(0) items (kept between
// n and n + max(n/10, 10)).
void BM_AjoutItem(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    Banc banc;
    OuvrirTrace();
    ItemType type;
    Remplir(type, n);
    const int limite = n + std::max(n / 10, 10);
    int dans = n;
    for (auto _ : state) {
        type.item.AddTraceItem();
        if (++dans > limite) {
            state.PauseTiming();
            Remplir(type, n);
            dans = n;
            state.ResumeTiming();
        }
    }
    state.counters["octets_fichier"] =
        static_cast<double>(std::filesystem::file_size(banc.Fichier()));
}
// The flush dominates and its latency moves with whatever else uses the disk:
// five repetitions each, and the summary compares medians.
BENCHMARK(BM_AjoutItem)
    ->Arg(10)
    ->Arg(10000)
    ->Iterations(2000)
    ->Repetitions(5)
    ->UseRealTime()
    ->Unit(benchmark::kMicrosecond);

// The same bytes the recorder writes for one item (the item and the closing
// lines), written with one write and one flush at the growing end of a file.
void BM_EcritureBrute(benchmark::State& state) {
    Banc banc;
    OuvrirTrace();
    ItemType type;
    Remplir(type, 1);
    const std::string avant = Lire(banc.Fichier());
    type.item.AddTraceItem();
    const std::string apres = Lire(banc.Fichier());
    // The item replaced the closing lines, which follow it again.
    const std::size_t taille = apres.size() - avant.size();
    const std::size_t fin = std::string("</chapitre>\r\n</Trace>\n").size();
    const std::string octets = apres.substr(avant.size() - fin);

    const std::string chemin = banc.Dir() + "brut.xml";
    const int fd = ::open(chemin.c_str(), O_RDWR | O_CREAT | O_TRUNC, 0644);
    off_t position = 0;
    for (auto _ : state) {
        if (::pwrite(fd, octets.data(), octets.size(), position) !=
            static_cast<ssize_t>(octets.size()))
            state.SkipWithError("write failed");
        ::fsync(fd);
        position += static_cast<off_t>(taille);
    }
    ::close(fd);
    state.counters["octets_ecrits"] = static_cast<double>(octets.size());
}
BENCHMARK(BM_EcritureBrute)
    ->Iterations(2000)
    ->Repetitions(5)
    ->UseRealTime()
    ->Unit(benchmark::kMicrosecond);

// Changing an item in the middle of an open chapter of 100 items: written
// from it on, through the journal.
void BM_ModificationItem(benchmark::State& state) {
    Banc banc;
    OuvrirTrace();
    ItemType type;
    Remplir(type, 50);
    ItemType cible;
    cible.item.AddTraceItem();
    for (int i = 0; i < 49; ++i)
        type.item.AddTraceItem();
    bool court = false;
    for (auto _ : state) {
        cible.item.SetPcData(court ? "Circuit ouvert" : "Circuit ouvert, intermittent");
        court = !court;
        cible.item.ModTraceItem();
    }
}
BENCHMARK(BM_ModificationItem)->Iterations(1000)->UseRealTime()->Unit(benchmark::kMicrosecond);

// Heap held by the recorder once 10,000 items were recorded over 200 chapters.
void BM_TasParItem(benchmark::State& state) {
    constexpr int kNb = 10000;
    for (auto _ : state) {
        Banc banc;
        OuvrirTrace();
        ItemType type;
        const long long avant = g_tas.load();
        for (int c = 0; c < 200; ++c)
            Remplir(type, kNb / 200);
        const long long apres = g_tas.load();
        state.counters["octets_tas_par_item"] = static_cast<double>(apres - avant) / kNb;
    }
}
BENCHMARK(BM_TasParItem)->Iterations(1)->Unit(benchmark::kMillisecond);

// ------------------------------------------------------------ summary

class Releveur : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& p_runs) override {
        for (const Run& r : p_runs) {
            if (r.run_type == Run::RT_Iteration)
                m_temps[r.run_name.function_name + "/" + r.run_name.args].push_back(
                    r.GetAdjustedRealTime());
            for (const auto& [nom, compteur] : r.counters)
                m_compteurs[nom] = compteur.value;
        }
        ConsoleReporter::ReportRuns(p_runs);
    }
    // Median of the repetitions.
    double Temps(const std::string& p_nom) const {
        auto it = m_temps.find(p_nom);
        if (it == m_temps.end() || it->second.empty())
            return 0;
        std::vector<double> v = it->second;
        std::sort(v.begin(), v.end());
        return v[v.size() / 2];
    }
    double Compteur(const std::string& p_nom) const {
        auto it = m_compteurs.find(p_nom);
        return it == m_compteurs.end() ? 0 : it->second;
    }

private:
    std::map<std::string, std::vector<double>> m_temps;
    std::map<std::string, double> m_compteurs;
};

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    Releveur releveur;
    benchmark::RunSpecifiedBenchmarks(&releveur);
    const double court = releveur.Temps("BM_AjoutItem/10");
    const double long_ = releveur.Temps("BM_AjoutItem/10000");
    const double brut = releveur.Temps("BM_EcritureBrute/");
    if (court > 0 && long_ > 0 && brut > 0) {
        std::printf(
            "\nper item (medians): %.2f us with 10 items, %.2f us with 10000 items, bare write and "
            "flush %.2f us\n",
            court, long_, brut);
        std::printf("ratio 10000/10: %.2f (target <= 1.5)\n", long_ / court);
        std::printf("ratio recorder/bare: %.2f with 10, %.2f with 10000 (target <= 1.5)\n",
                    court / brut, long_ / brut);
    }
    const double tas = releveur.Compteur("octets_tas_par_item");
    if (tas > 0)
        std::printf("heap held per recorded item: %.0f bytes\n", tas);
    benchmark::Shutdown();
    return 0;
}
