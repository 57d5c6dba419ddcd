// Text and vehicle services: costs of one call as the host makes them.
#include <benchmark/benchmark.h>

#include <string>

#include "BaseTemporaire.h"
#include "commun/C_ApplVeh.h"
#include "commun/MapperNomFamilleThesau.h"
#include "commun/TraductionPays.h"
#include "commun/TransformString.h"

namespace {

// The input holds three @P...@T phrases with plain characters between and around them, so one call
// crosses both encoded and literal text.
void BM_InterpreterChaine(benchmark::State& state) {
    const char* texte = "@P1870-THESAU@T @P11485-VELZEN@T (@P100-VELTA@T)";
    std::string r;
    for (auto _ : state) {
        // r outlives the loop, so a buffer it has already grown can serve the next call.
        TransformString::InterpreterChaine(texte, r);
        benchmark::DoNotOptimize(r);
    }
}
BENCHMARK(BM_InterpreterChaine);

void BM_TraiteDesTrace(benchmark::State& state) {
    // Three entries split by '|': 419 with "/12;34", 420 with nothing after its dash, 421 with
    // "/x".
    const std::string codes = "419-/12;34|420-|421-/x";
    for (auto _ : state)
        benchmark::DoNotOptimize(TransformString::TraiteDesTrace(codes));
}
BENCHMARK(BM_TraiteDesTrace);

void BM_IsoToThesau(benchmark::State& state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(TraductionPays::IsoToThesau("zz"));
}
BENCHMARK(BM_IsoToThesau);

void BM_FamilleParSurfamille(benchmark::State& state) {
    BaseTemporaire base;
    std::string phrase;
    for (auto _ : state) {
        // Building and destroying m is therefore part of the measured time.
        MapperNomFamilleThesau m; // one object per lookup, as the host does
        benchmark::DoNotOptimize(m.RecupererThesauSurFamille("MOTEUR", phrase));
    }
}
BENCHMARK(BM_FamilleParSurfamille);

void BM_ReconnaissanceParamIdent(benchmark::State& state) {
    ListeParametresIHM l;
    for (const char* v : {"12.34.56", "VF3ABCDEF12345678", "Siemens VDO", "96.543.210.80", "1234.",
                          "9654321099", "Date 2021", "Km 123456 km"})
        l.push_back({"Label", v});
    // The list is set once through the class, before a exists, so the loop times recognition alone
    // over eight values of mixed shapes.
    C_ApplVeh::SetParamIdent(l);
    C_ApplVeh a;
    for (auto _ : state) {
        a.ReconnaissanceParamIdent();
        benchmark::DoNotOptimize(a.GetParamIdentReconnus());
    }
}
BENCHMARK(BM_ReconnaissanceParamIdent);

} // namespace

BENCHMARK_MAIN();
