// Cost of the settings accessors: every SpyIni call reads its file, every
// write replaces it durably, and the host parses its command line once.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "commun/SpyIni.h"
#include "ihm/PortailOrvex.h"

namespace {

// A working directory of its own with a SpyDll.ini as shipped.
struct Repertoire {
    // Captured by the member initializer, before the constructor body changes directory; the
    // destructor needs it to go back.
    std::filesystem::path ancien = std::filesystem::current_path();
    std::filesystem::path dir;
    Repertoire() {
        // mkdtemp overwrites the six X in place, so the template must be a writable string and not
        // a literal.
        std::string modele = (std::filesystem::temp_directory_path() / "spyorvex-bench-XXXXXX");
        dir = ::mkdtemp(modele.data());
        std::filesystem::current_path(dir);
        ::setenv("SPYORVEX_BASE", dir.c_str(), 1);
        // The stream is a temporary: it is flushed and closed at the end of this statement, so the
        // file is complete before a SpyIni reads it.
        std::ofstream(dir / "SpyDll.ini")
            << "[START_STOP]\r\nCrashFlag=0\r\n"
               "[TRACE]\r\nRepTrace=Trace\\\r\nRepTraceCour=Trace\\Temp\\\r\n"
               "LangueExport=FR\r\nTypeVisualisation=Client\r\n"
               "[COMMUNE]\r\nExportAutorise=Oui\r\n"
               "[CRI_DIAG]\r\nExportAutoriseCri=Oui\r\nRepCri=CriDiag\r\n"
               "RepTmp=\r\nNbArchivesMax=50\r\nTechnicien=Paul\r\n"
               "EmailDestinataire=\r\n";
    }
    ~Repertoire() {
        // Leave the directory before deleting it, or the process would be left in a working
        // directory that no longer exists.
        std::filesystem::current_path(ancien);
        std::filesystem::remove_all(dir);
    }
};

void BM_SpyIniLecture(benchmark::State& state) {
    Repertoire rep;
    for (auto _ : state) {
        // A new object per pass keeps construction inside the measured time.
        SpyIni ini;
        benchmark::DoNotOptimize(ini.RepTraceCourante());
    }
}
BENCHMARK(BM_SpyIniLecture);

void BM_SpyIniDrapeauCrash(benchmark::State& state) {
    Repertoire rep;
    bool un = false;
    for (auto _ : state) {
        SpyIni ini;
        // un flips on each pass: the first calls LancerApplic, the second ArreterApplic, and so
        // on, so the reported time averages the two writes.
        if ((un = !un))
            ini.LancerApplic();
        else
            ini.ArreterApplic();
    }
}
BENCHMARK(BM_SpyIniDrapeauCrash)->Unit(benchmark::kMicrosecond);

void BM_LigneDeCommande(benchmark::State& state) {
    const std::string ligne =
        "LCDV=1CBBA5,Nom=308,Variante=GTi,OPR=12345,Vin=VF3ABCDEFGH123456,Lang=FR";
    PortailOrvex p;
    std::string sortie;
    for (auto _ : state) {
        // One pass covers both parsing the line and rebuilding it into sortie, on a portal that
        // already holds the previous pass's values.
        p << ligne;
        p >> sortie;
        benchmark::DoNotOptimize(sortie);
    }
}
BENCHMARK(BM_LigneDeCommande);

} // namespace

BENCHMARK_MAIN();
