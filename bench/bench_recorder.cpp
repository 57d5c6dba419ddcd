// What recording costs, each measure against its floor in the same run, in
// turns, at 1,000, 10,000 and 100,000 items in the open chapter: an append
// against the bare append and flush of the same bytes; the CPU of an append
// with the flushes taken out against a hand-written serializer and one
// pwrite of the same bytes; ModTraceItem of the last and of the first item
// against the bare write and flush of the same tail, and the CPU of the
// change of the last item with the flushes taken out; the heap held per item
// against the bytes the file holds per item.
//
// Usage: bench_recorder [ajout] [cpu] [tas] [modif] [sync] [N...] (all parts
// when none named; the chapter sizes N, 1000 10000 100000 when none given).
// The files go to $SPYORVEX_BENCH_DIR, or the system's temporary directory
// (which must be on a real disk for the flushes to mean anything).
#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <initializer_list>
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
// Counted only while the heap is measured: the count costs a call and an
// atomic add per allocation, which the CPU measures must not charge to the
// recorder (a host has no such counter).
bool g_compter = false;
} // namespace

void* operator new(std::size_t p_taille) {
    void* p = std::malloc(p_taille ? p_taille : 1);
    if (!p)
        throw std::bad_alloc();
    if (g_compter)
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
    if (g_compter)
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

// ------------------------------------------------------------ the floors

// What a serializer written for this one record does: the same bytes as the
// recorder's, escaped and converted from Windows-1252 in one pass, into a
// buffer kept from one call to the next.
class SerialiseurMain {
public:
    const std::string& Item(const ItemType& p_type) {
        m_t.clear();
        m_t += "<defaut";
        for (const char* nom : {"code", "etat", "type"}) {
            m_t += ' ';
            m_t += nom;
            m_t += "=\"";
            Texte(p_type.item.GetParam(nom), true);
            m_t += '"';
        }
        m_t += '>';
        Texte(p_type.item.GetPcData(), false);
        m_t += "\r\n<libelle>";
        Texte(p_type.libelle.GetPcData(), false);
        m_t += "</libelle>\r\n</defaut>\r\n</chapitre>\r\n</Trace>\n";
        return m_t;
    }

private:
    void Texte(const std::string& p_texte, bool p_attribut) {
        for (unsigned char c : p_texte) {
            switch (c) {
            case '&':
                m_t += "&amp;";
                break;
            case '<':
                m_t += "&lt;";
                break;
            case '>':
                m_t += "&gt;";
                break;
            case '\'':
                m_t += "&apos;";
                break;
            case '"':
                m_t += "&quot;";
                break;
            case '\r':
                m_t += "&#xD;";
                break;
            case '\n':
                p_attribut ? void(m_t += "&#xA;") : m_t.push_back('\n');
                break;
            case '\t':
                p_attribut ? void(m_t += "&#x9;") : m_t.push_back('\t');
                break;
            default:
                if (c < 0x20) {
                    m_t += "&#xFFFD;";
                } else if (c < 0x80) {
                    m_t.push_back(static_cast<char>(c));
                } else if (c >= 0xA0) { // Latin-1 half of the code page
                    m_t.push_back(static_cast<char>(0xC0 | (c >> 6)));
                    m_t.push_back(static_cast<char>(0x80 | (c & 0x3F)));
                } else {
                    m_t += "\xEF\xBF\xBD"; // not used by the record measured
                }
            }
        }
    }
    std::string m_t;
};

// ------------------------------------------------------------ the measures

constexpr int kTours = 11;
// Appends per round: rounds of fewer moved by a third from run to run.
constexpr int kParTour = 200;
// Batches of kParTour per round where no flush makes a round long.
constexpr int kLots = 10;
// The sizes measured: all, or those named on the command line.
std::vector<int> g_tailles = {1000, 10000, 100000};

// A chapter of p_n items that takes kParTour more appends per round,
// started again (outside the measures) before it grows by a fifth.
class Chapitre {
public:
    Chapitre(const Banc& p_banc, const ItemType& p_type, int p_n, bool p_durcir)
        : m_banc(p_banc), m_type(p_type), m_n(p_n), m_durcir(p_durcir) {
        Remplir();
    }
    void AvantTour() {
        if (m_dans + kParTour > m_n + std::max(m_n / 5, kParTour))
            Remplir();
        m_dans += kParTour;
    }

private:
    void Remplir() {
        {
            os::ScopedFileOps sans(g_sansFlush);
            CTraceItem::ForcerCloture();
            for (int i = 0; i < m_n; ++i)
                const_cast<CTraceItem&>(m_type.item).AddTraceItem();
        }
        if (m_durcir)
            Durcir(m_banc.Fichier());
        m_dans = m_n;
    }
    const Banc& m_banc;
    const ItemType& m_type;
    int m_n, m_dans = 0;
    bool m_durcir;
};

// Runs p_a and p_b in turns, p_a first in even rounds; each gives its
// measure of one round.
template <typename A, typename B>
void EnAlternance(A p_a, B p_b, std::vector<double>& p_va, std::vector<double>& p_vb,
                  std::vector<double>& p_ratios) {
    for (int t = 0; t < kTours; ++t) {
        double a = 0, b = 0;
        if (t % 2 == 0) {
            a = p_a();
            b = p_b();
        } else {
            b = p_b();
            a = p_a();
        }
        p_va.push_back(a);
        p_vb.push_back(b);
        p_ratios.push_back(a / b);
    }
}

// The append against the bare append and flush of the same bytes, in turns.
void Ajout() {
    std::printf("append vs bare pwrite + fsync, in turns (%d rounds of %d, us per item):\n", kTours,
                kParTour);
    for (int n : g_tailles) {
        Banc banc;
        OuvrirTrace();
        ItemType type;
        const auto [octets, pas] = OctetsAjout(banc, type);
        Brut brut(banc.Dir() + "brut.xml", octets, pas);
        Chapitre chapitre(banc, type, n, true);
        std::vector<double> enreg, nu, ratios;
        EnAlternance(
            [&] {
                chapitre.AvantTour();
                const double d = Maintenant();
                for (int i = 0; i < kParTour; ++i)
                    type.item.AddTraceItem();
                return (Maintenant() - d) / kParTour;
            },
            [&] {
                const double d = Maintenant();
                for (int i = 0; i < kParTour; ++i)
                    brut.Ajout();
                return (Maintenant() - d) / kParTour;
            },
            enreg, nu, ratios);
        std::printf(" open chapter of %d items (%zu bytes written per append):\n", n,
                    octets.size());
        Ligne("recorder", enreg, "us");
        Ligne("bare", nu, "us");
        Ligne("ratio recorder/bare", ratios, "(target <= 1.05)");
    }
}

// CPU per append with the flushes taken out, against the hand-written
// serializer and one pwrite of the same bytes at the growing end of a file.
void CpuAjout() {
    std::printf("CPU per append, flushes taken out, vs hand-written serializer + pwrite, in "
                "turns (%d rounds of %d, us per item):\n",
                kTours, kLots * kParTour);
    for (int n : g_tailles) {
        Banc banc;
        OuvrirTrace();
        ItemType type;
        const auto [octets, pas] = OctetsAjout(banc, type);
        SerialiseurMain main;
        if (main.Item(type) != octets) {
            std::printf("  the hand-written serializer does not give the recorder's bytes:\n"
                        "%s\n%s\n",
                        main.Item(type).c_str(), octets.c_str());
            std::exit(1);
        }
        Chapitre chapitre(banc, type, n, false);
        // The floor writes at the end of a file as long as the trace, the
        // bytes of an append where the recorder's closing lines start.
        const std::string copie = banc.Dir() + "main.xml";
        std::filesystem::copy_file(banc.Fichier(), copie);
        const int fd = ::open(copie.c_str(), O_RDWR);
        off_t position = static_cast<off_t>(os::FileSize(copie) - (octets.size() - pas));
        os::ScopedFileOps sans(g_sansFlush);
        std::vector<double> cpu, floor, ratios;
        // Without flushes a round of kParTour lasts a few hundred
        // microseconds, and one interruption moves it by a third: a round is
        // kLots batches, the chapter started again between them as needed.
        EnAlternance(
            [&] {
                double l_cpu = 0;
                for (int lot = 0; lot < kLots; ++lot) {
                    chapitre.AvantTour();
                    const double c = Cpu();
                    for (int i = 0; i < kParTour; ++i)
                        type.item.AddTraceItem();
                    l_cpu += Cpu() - c;
                }
                return l_cpu / (kLots * kParTour);
            },
            [&] {
                const double c = Cpu();
                for (int i = 0; i < kLots * kParTour; ++i) {
                    const std::string& t = main.Item(type);
                    if (::pwrite(fd, t.data(), t.size(), position) !=
                        static_cast<ssize_t>(t.size()))
                        std::perror("pwrite");
                    position += static_cast<off_t>(pas);
                }
                return (Cpu() - c) / (kLots * kParTour);
            },
            cpu, floor, ratios);
        ::close(fd);
        std::printf(" open chapter of %d items:\n", n);
        Ligne("recorder cpu", cpu, "us");
        Ligne("hand-written + pwrite cpu", floor, "us");
        Ligne("ratio", ratios, "(target <= 1.5)");
    }
}

// The tail the file holds from the record p_marque on.
std::pair<std::size_t, std::string> Queue(const std::string& p_chemin, const char* p_marque) {
    const std::string fichier = Lire(p_chemin);
    const std::size_t pos = fichier.rfind('<', fichier.find(p_marque));
    return {pos, fichier.substr(pos)};
}

// ModTraceItem of the first and of the last of n items, against one pwrite
// and one flush of the same tail at the same offset of a copy of the file,
// in turns; then the CPU of ModTraceItem of the last item with the flushes
// taken out, which must not grow with n. The copy's cached pages come from
// one long copy, the trace's from appends: the first round holds the
// recorder's first rewrite over such pages.
void Modif() {
    std::printf("ModTraceItem vs bare pwrite + fsync of the same tail, in turns (%d rounds, us "
                "per change):\n",
                kTours);
    std::vector<std::pair<int, double>> cpuDernier;
    for (int n : g_tailles) {
        for (int k : {n - 1, 0}) {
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
            // On disk, as appends that flush each item leave it.
            Durcir(banc.Fichier());
            // A text of another length each time: the tail moves.
            const char* const textes[] = {"CIBLE, intermittent", "CIBLE"};
            std::pair<std::size_t, std::string> queues[2];
            for (int v : {0, 1}) {
                cible.item.SetPcData(textes[v]);
                cible.item.ModTraceItem();
                queues[v] = Queue(banc.Fichier(), "CIBLE");
            }
            Durcir(banc.Fichier());
            const std::string copie = banc.Dir() + "brut.xml";
            std::filesystem::copy_file(banc.Fichier(), copie);
            Durcir(copie);
            const int fd = ::open(copie.c_str(), O_RDWR);
            // A second floor leaves the file the recorder leaves: cut after
            // the tail, so its size changes as the trace's does.
            const std::string coupe = banc.Dir() + "coupe.xml";
            std::filesystem::copy_file(banc.Fichier(), coupe);
            Durcir(coupe);
            const int fdCoupe = ::open(coupe.c_str(), O_RDWR);
            std::vector<double> nuCoupe;
            const std::size_t queue = queues[0].second.size();
            const int parTour =
                static_cast<int>(std::clamp<std::size_t>(20'000'000 / queue, 4, kParTour));
            std::vector<double> mod, nu, ratios, cpu;
            EnAlternance(
                [&] {
                    double l_cpu = 0;
                    const double d = Maintenant();
                    for (int f = 0; f < parTour; ++f) {
                        cible.item.SetPcData(textes[f % 2]);
                        const double c = Cpu();
                        cible.item.ModTraceItem();
                        l_cpu += Cpu() - c;
                    }
                    cpu.push_back(l_cpu / parTour);
                    return (Maintenant() - d) / parTour;
                },
                [&] {
                    const double d = Maintenant();
                    for (int f = 0; f < parTour; ++f) {
                        const auto& [pos, octets] = queues[f % 2];
                        if (::pwrite(fd, octets.data(), octets.size(), static_cast<off_t>(pos)) !=
                            static_cast<ssize_t>(octets.size()))
                            std::perror("pwrite");
                        ::fsync(fd);
                    }
                    const double l_nu = (Maintenant() - d) / parTour;
                    const double dc = Maintenant();
                    for (int f = 0; f < parTour; ++f) {
                        const auto& [pos, octets] = queues[f % 2];
                        if (::pwrite(fdCoupe, octets.data(), octets.size(),
                                     static_cast<off_t>(pos)) !=
                                static_cast<ssize_t>(octets.size()) ||
                            ::ftruncate(fdCoupe, static_cast<off_t>(pos + octets.size())) != 0)
                            std::perror("pwrite");
                        ::fsync(fdCoupe);
                    }
                    nuCoupe.push_back((Maintenant() - dc) / parTour);
                    return l_nu;
                },
                mod, nu, ratios);
            ::close(fd);
            ::close(fdCoupe);
            std::vector<double> ratiosCoupe;
            for (std::size_t t = 0; t < mod.size(); ++t)
                ratiosCoupe.push_back(mod[t] / nuCoupe[t]);
            std::printf(" item %d of %d (tail of %zu bytes, rounds of %d):\n", k + 1, n, queue,
                        parTour);
            Ligne("ModTraceItem", mod, "us");
            Ligne("ModTraceItem, CPU (system included)", cpu, "us");
            Ligne("bare", nu, "us");
            Ligne("ratio (target <= 2.5)", ratios, "");
            Ligne("bare, file cut after the tail", nuCoupe, "us");
            Ligne("ratio to it", ratiosCoupe, "");
            if (k == n - 1) {
                // The same change with the flushes taken out: the recorder's own work.
                os::ScopedFileOps sans(g_sansFlush);
                std::vector<double> seul;
                for (int t = 0; t < kTours; ++t) {
                    const double c = Cpu();
                    for (int f = 0; f < kParTour; ++f) {
                        cible.item.SetPcData(textes[f % 2]);
                        cible.item.ModTraceItem();
                    }
                    seul.push_back((Cpu() - c) / kParTour);
                }
                Ligne("ModTraceItem, CPU without flushes", seul, "us");
                cpuDernier.emplace_back(n, Mediane(seul));
            }
        }
    }
    std::printf(" CPU of ModTraceItem of the last item without flushes (flat in n):");
    for (const auto& [n, c] : cpuDernier)
        std::printf("  %d: %.2f us", n, c);
    std::printf("\n");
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
        // What is freed from now on was allocated from now on: counted both ways.
        g_compter = true;
        const long long avant = g_tas.load();
        for (int c = 0; c < kNb / parChapitre; ++c) {
            CTraceItem::ForcerCloture();
            for (int i = 0; i < parChapitre; ++i)
                type.item.AddTraceItem();
        }
        const long long tas = g_tas.load() - avant;
        g_compter = false;
        const long long fichier = os::FileSize(banc.Fichier()) - taille;
        std::printf("  chapters of %6d items: heap %.1f, file %.1f, ratio %.2f (target <= 2)\n",
                    parChapitre, static_cast<double>(tas) / kNb, static_cast<double>(fichier) / kNb,
                    static_cast<double>(tas) / static_cast<double>(fichier));
    }
}

// fsync against fdatasync on this disk: an append that grows the file, and
// a write in place that does not; and one write flushed against a journal's
// write and the file's, each flushed, which no recorder work can bring
// under twice the one.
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
    // What a change cost while the trace file was flushed after its
    // journal: two writes in place, each flushed, against one.
    const int jnl = ::open((banc.Dir() + "b.xml").c_str(), O_RDWR);
    auto enPlace = [&](std::initializer_list<int> p_fds, int (*p_flush)(int)) {
        const double m = Maintenant();
        for (int i = 0; i < 100; ++i)
            for (int h : p_fds) {
                if (::pwrite(h, octets.data(), octets.size(), 0) < 0)
                    std::perror("pwrite");
                p_flush(h);
            }
        return (Maintenant() - m) / 100;
    };
    std::vector<double> deux, ratios;
    for (int t = 0; t < kTours; ++t) {
        c.push_back(enPlace({fd}, ::fsync));
        d.push_back(enPlace({fd}, ::fdatasync));
        deux.push_back(enPlace({jnl, fd}, ::fsync));
        ratios.push_back(deux.back() / c.back());
    }
    ::close(jnl);
    ::close(fd);
    Ligne("append + fsync", a, "us");
    Ligne("append + fdatasync", b, "us");
    Ligne("write in place + fsync", c, "us");
    Ligne("write in place + fdatasync", d, "us");
    Ligne("two files, each written + fsynced", deux, "us");
    Ligne("ratio to one (a change flushed twice)", ratios, "");
}

} // namespace

int main(int argc, char** argv) {
    std::set<std::string> parties;
    std::vector<int> tailles;
    for (int i = 1; i < argc; ++i) {
        if (std::isdigit(static_cast<unsigned char>(argv[i][0])))
            tailles.push_back(std::atoi(argv[i]));
        else
            parties.insert(argv[i]);
    }
    if (!tailles.empty())
        g_tailles = tailles;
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
