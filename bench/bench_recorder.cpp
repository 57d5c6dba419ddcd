// What recording costs: an append against the bare append and flush of the
// same bytes, interleaved round by round; the CPU of an append with the
// flushes taken out; the heap held per item against the bytes the file holds
// per item; and ModTraceItem at the first, middle and last item of an open
// chapter (with its CPU time, system time included) against the bare write
// and flush of the same tail.
//
// Usage: bench_recorder [ajout] [cpu] [tas] [modif] [sync] (all when none).
// The files go to $SPYORVEX_BENCH_DIR, or the system's temporary directory
// (which must be on a real disk for the flushes to mean anything).
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <new>
#include <set>
#include <string>
#include <vector>

#include <fcntl.h>
#include <malloc.h>
#include <unistd.h>

#include "os/Files.h"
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

// ------------------------------------------------------------ tools

double Maintenant() {
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<double>(t.tv_sec) * 1e6 + static_cast<double>(t.tv_nsec) / 1e3;
}

double Cpu() {
    timespec t;
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e6 + static_cast<double>(t.tv_nsec) / 1e3;
}

double Mediane(std::vector<double> p_v) {
    if (p_v.empty())
        return 0;
    std::sort(p_v.begin(), p_v.end());
    const std::size_t n = p_v.size();
    return n % 2 ? p_v[n / 2] : (p_v[n / 2 - 1] + p_v[n / 2]) / 2;
}

void Ligne(const char* p_nom, const std::vector<double>& p_v, const char* p_unite) {
    std::printf("  %-34s", p_nom);
    for (double x : p_v)
        std::printf(" %.2f", x);
    std::printf("  -> median %.3f %s\n", Mediane(p_v), p_unite);
}

std::string Lire(const std::string& p_chemin) {
    std::ifstream in(p_chemin, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Makes what the file holds durable, outside the measures.
void Durcir(const std::string& p_chemin) {
    const int fd = ::open(p_chemin.c_str(), O_RDONLY);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

// The file table with the flushes taken out: every other call is the real one.
class SansFlush final : public os::FileOps {
public:
    int Open(const std::string& p, unsigned f, unsigned m) override { return m_os.Open(p, f, m); }
    long Read(int h, void* b, std::size_t n) override { return m_os.Read(h, b, n); }
    long Write(int h, const void* d, std::size_t n) override { return m_os.Write(h, d, n); }
    long WriteAt(int h, const void* d, std::size_t n, long long o) override {
        return m_os.WriteAt(h, d, n, o);
    }
    long long Seek(int h, long long o, os::SeekOrigin w) override { return m_os.Seek(h, o, w); }
    bool Sync(int) override { return true; }
    bool Truncate(int h, long long l) override { return m_os.Truncate(h, l); }
    bool Close(int h) override { return m_os.Close(h); }
    bool Rename(const std::string& a, const std::string& b, bool r) override {
        return m_os.Rename(a, b, r);
    }
    bool Unlink(const std::string& p) override { return m_os.Unlink(p); }
    bool MakeDir(const std::string& p) override { return m_os.MakeDir(p); }
    bool RemoveDir(const std::string& p) override { return m_os.RemoveDir(p); }
    bool SyncDir(const std::string&) override { return true; }

private:
    os::FileOps& m_os = os::PosixFileOps();
};
SansFlush g_sansFlush;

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
    explicit ItemType(const std::string& p_texte = "Circuit ouvert") {
        item.SetPcData(p_texte);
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

// Starts a new chapter element holding p_nb items, without flushes; what it
// wrote is made durable before the caller measures.
void Remplir(const Banc& p_banc, const ItemType& p_type, int p_nb) {
    {
        os::ScopedFileOps sans(g_sansFlush);
        CTraceItem::ForcerCloture();
        for (int i = 0; i < p_nb; ++i)
            const_cast<CTraceItem&>(p_type.item).AddTraceItem();
    }
    Durcir(p_banc.Fichier());
}

// The bare append: at the growing end of a file of its own, the bytes the
// recorder writes for one item (the item and the closing lines), one pwrite
// and one flush.
class Brut {
public:
    Brut(const std::string& p_chemin, std::string p_octets, std::size_t p_pas)
        : m_octets(std::move(p_octets)), m_pas(p_pas) {
        m_fd = ::open(p_chemin.c_str(), O_RDWR | O_CREAT | O_TRUNC, 0644);
    }
    ~Brut() { ::close(m_fd); }
    void Ajout(bool p_donnees = false) {
        if (::pwrite(m_fd, m_octets.data(), m_octets.size(), m_position) !=
            static_cast<ssize_t>(m_octets.size()))
            std::perror("pwrite");
        p_donnees ? ::fdatasync(m_fd) : ::fsync(m_fd);
        m_position += static_cast<off_t>(m_pas);
    }

private:
    int m_fd = -1;
    std::string m_octets;
    std::size_t m_pas;
    off_t m_position = 0;
};

// The bytes one append writes, and how much the file grows with it.
std::pair<std::string, std::size_t> OctetsAjout(const Banc& p_banc, ItemType& p_type) {
    Remplir(p_banc, p_type, 1);
    const std::string avant = Lire(p_banc.Fichier());
    p_type.item.AddTraceItem();
    const std::string apres = Lire(p_banc.Fichier());
    const std::size_t fin = std::string("</chapitre>\r\n</Trace>\n").size();
    return {apres.substr(avant.size() - fin), apres.size() - avant.size()};
}

// ------------------------------------------------------------ the measures

constexpr int kTours = 11;

// The append, with 10 and with 10,000 items in the open chapter, each round
// a block of recorder appends and a block of bare appends, in turns.
void Ajout() {
    std::printf("append vs bare pwrite + fsync, interleaved (%d rounds, us per item):\n", kTours);
    for (int n : {10, 10000}) {
        Banc banc;
        OuvrirTrace();
        ItemType type;
        const auto [octets, pas] = OctetsAjout(banc, type);
        Brut brut(banc.Dir() + "brut.xml", octets, pas);
        constexpr int kBloc = 100;
        const int limite = n + std::max(n / 10, 10);
        Remplir(banc, type, n);
        int dans = n;
        std::vector<double> enreg, nu, ratios;
        for (int t = 0; t < kTours; ++t) {
            double l_enreg = 0, l_nu = 0;
            for (int passe = 0; passe < 2; ++passe) {
                if ((passe == 0) == (t % 2 == 0)) {
                    for (int i = 0; i < kBloc; ++i) {
                        if (dans >= limite) {
                            Remplir(banc, type, n);
                            dans = n;
                        }
                        const double d = Maintenant();
                        type.item.AddTraceItem();
                        l_enreg += Maintenant() - d;
                        ++dans;
                    }
                } else {
                    const double d = Maintenant();
                    for (int i = 0; i < kBloc; ++i)
                        brut.Ajout();
                    l_nu += Maintenant() - d;
                }
            }
            enreg.push_back(l_enreg / kBloc);
            nu.push_back(l_nu / kBloc);
            ratios.push_back(l_enreg / l_nu);
        }
        std::printf(" open chapter of %d items (%zu bytes written per append):\n", n,
                    octets.size());
        Ligne("recorder", enreg, "us");
        Ligne("bare", nu, "us");
        Ligne("ratio recorder/bare", ratios, "(target <= 1.05)");
    }
}

// CPU per append with the flushes taken out.
void CpuAjout() {
    std::printf("CPU per append, flushes taken out (%d runs of 2000, us per item):\n", kTours);
    for (int n : {10, 10000}) {
        Banc banc;
        OuvrirTrace();
        ItemType type;
        Remplir(banc, type, n);
        const int limite = n + std::max(n / 10, 10);
        int dans = n;
        std::vector<double> cpu, mur;
        os::ScopedFileOps sans(g_sansFlush);
        for (int t = 0; t < kTours; ++t) {
            double l_cpu = 0, l_mur = 0;
            for (int i = 0; i < 2000; ++i) {
                if (dans >= limite) {
                    CTraceItem::ForcerCloture();
                    for (int j = 0; j < n; ++j)
                        type.item.AddTraceItem();
                    dans = n;
                }
                const double c = Cpu(), m = Maintenant();
                type.item.AddTraceItem();
                l_cpu += Cpu() - c;
                l_mur += Maintenant() - m;
                ++dans;
            }
            cpu.push_back(l_cpu / 2000);
            mur.push_back(l_mur / 2000);
        }
        std::printf(" open chapter of %d items:\n", n);
        Ligne("cpu (target <= 3)", cpu, "us");
        Ligne("wall", mur, "us");
    }
}

// Heap held per item against the file's bytes per item, after 100,000
// items (flushes taken out: they change nothing in memory).
void Tas() {
    constexpr int kNb = 100000;
    std::printf("heap held after %d items (bytes per item):\n", kNb);
    for (int parChapitre : {100, kNb}) {
        Banc banc;
        OuvrirTrace();
        ItemType type;
        os::ScopedFileOps sans(g_sansFlush);
        const long long taille = os::FileSize(banc.Fichier());
        const long long avant = g_tas.load();
        for (int c = 0; c < kNb / parChapitre; ++c) {
            CTraceItem::ForcerCloture();
            for (int i = 0; i < parChapitre; ++i)
                type.item.AddTraceItem();
        }
        const long long tas = g_tas.load() - avant;
        const long long fichier = os::FileSize(banc.Fichier()) - taille;
        std::printf("  chapters of %6d items: heap %.1f, file %.1f, ratio %.2f (target <= 2)\n",
                    parChapitre, static_cast<double>(tas) / kNb, static_cast<double>(fichier) / kNb,
                    static_cast<double>(tas) / static_cast<double>(fichier));
    }
}

// ModTraceItem at the first, middle and last of n items, against one pwrite
// and one flush of the same tail at the same offset of a copy of the file.
// The copy's cached pages come from one long copy, the trace's from appends:
// the first round holds the recorder's first rewrite over such pages.
void Modif() {
    std::printf("ModTraceItem vs bare pwrite + fsync of the same tail (%d rounds, us):\n", kTours);
    for (int n : {1000, 10000}) {
        for (int k : {0, n / 2, n - 1}) {
            Banc banc;
            OuvrirTrace();
            ItemType type;
            ItemType cible("CIBLE");
            {
                os::ScopedFileOps sans(g_sansFlush);
                CTraceItem::ForcerCloture();
                for (int i = 0; i < n; ++i)
                    (i == k ? cible : type).item.AddTraceItem();
            }
            Durcir(banc.Fichier());
            const std::string copie = banc.Dir() + "brut.xml";
            std::filesystem::copy_file(banc.Fichier(), copie);
            Durcir(copie);
            const int fd = ::open(copie.c_str(), O_RDWR);
            std::vector<double> mod, cpu, nu, ratios;
            std::size_t queue = 0;
            for (int t = 0; t < kTours; ++t) {
                double l_mod = 0, l_nu = 0, l_cpu = 0;
                constexpr int kFois = 4;
                for (int f = 0; f < kFois; ++f) {
                    // A text of another length each time: the tail moves.
                    cible.item.SetPcData(f % 2 ? "CIBLE" : "CIBLE, intermittent");
                    const double d = Maintenant(), c = Cpu();
                    cible.item.ModTraceItem();
                    l_mod += Maintenant() - d;
                    l_cpu += Cpu() - c;
                    const std::string fichier = Lire(banc.Fichier());
                    const std::size_t pos = fichier.rfind('<', fichier.find("CIBLE"));
                    queue = fichier.size() - pos;
                    const double b = Maintenant();
                    if (::pwrite(fd, fichier.data() + pos, queue, static_cast<off_t>(pos)) !=
                        static_cast<ssize_t>(queue))
                        std::perror("pwrite");
                    ::fsync(fd);
                    l_nu += Maintenant() - b;
                }
                mod.push_back(l_mod / kFois);
                cpu.push_back(l_cpu / kFois);
                nu.push_back(l_nu / kFois);
                ratios.push_back(l_mod / l_nu);
            }
            ::close(fd);
            std::printf(" item %d of %d (tail of %zu bytes):\n", k + 1, n, queue);
            Ligne("ModTraceItem", mod, "us");
            Ligne("ModTraceItem, CPU (system included)", cpu, "us");
            Ligne("bare", nu, "us");
            Ligne(k == 0 && n == 10000 ? "ratio (target <= 2.5)" : "ratio", ratios, "");
        }
    }
}

// fsync against fdatasync on this disk: an append that grows the file, and
// a write in place that does not.
void Sync() {
    std::printf("fsync vs fdatasync, interleaved (%d rounds of 100, us per call):\n", kTours);
    Banc banc;
    const std::string octets(150, 'x');
    Brut avecFsync(banc.Dir() + "a.xml", octets, 140),
        avecFdatasync(banc.Dir() + "b.xml", octets, 140);
    std::vector<double> a, b, c, d;
    for (int t = 0; t < kTours; ++t) {
        double m = Maintenant();
        for (int i = 0; i < 100; ++i)
            avecFsync.Ajout(false);
        a.push_back((Maintenant() - m) / 100);
        m = Maintenant();
        for (int i = 0; i < 100; ++i)
            avecFdatasync.Ajout(true);
        b.push_back((Maintenant() - m) / 100);
    }
    const int fd = ::open((banc.Dir() + "a.xml").c_str(), O_RDWR);
    for (int t = 0; t < kTours; ++t) {
        double m = Maintenant();
        for (int i = 0; i < 100; ++i) {
            if (::pwrite(fd, octets.data(), octets.size(), 0) < 0)
                std::perror("pwrite");
            ::fsync(fd);
        }
        c.push_back((Maintenant() - m) / 100);
        m = Maintenant();
        for (int i = 0; i < 100; ++i) {
            if (::pwrite(fd, octets.data(), octets.size(), 0) < 0)
                std::perror("pwrite");
            ::fdatasync(fd);
        }
        d.push_back((Maintenant() - m) / 100);
    }
    ::close(fd);
    Ligne("append + fsync", a, "us");
    Ligne("append + fdatasync", b, "us");
    Ligne("write in place + fsync", c, "us");
    Ligne("write in place + fdatasync", d, "us");
}

} // namespace

int main(int argc, char** argv) {
    std::set<std::string> parties(argv + 1, argv + argc);
    auto veut = [&](const char* p) { return parties.empty() || parties.count(p); };
    if (veut("ajout"))
        Ajout();
    if (veut("cpu"))
        CpuAjout();
    if (veut("tas"))
        Tas();
    if (veut("modif"))
        Modif();
    if (veut("sync"))
        Sync();
    return 0;
}
