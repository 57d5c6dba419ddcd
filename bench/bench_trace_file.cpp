// Trace file writer: the cost of rewriting the open chapter after a change,
// and of the ANSI to UTF-8 conversion every piece goes through.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "BaseTemporaire.h"
#include "commun/C_XmlTraceFile.h"
#include "noeud/CTraceObjet.h"
#include "noeud/WrapperFNCXMLOrvex.h"

namespace {

// A chapter of n fault records, each with a few attributes and a phrase.
struct Chapitre {
    // Declared before noeuds, so it is destroyed after the nodes that were given its address as
    // parent.
    CTraceObjet racine{"chapitre", nullptr};
    std::vector<std::unique_ptr<CTraceObjet>> noeuds;
    explicit Chapitre(int n) {
        for (int i = 0; i < n; ++i) {
            auto item = std::make_unique<CTraceObjet>("defaut", &racine);
            // Codes run from P0100 for i = 0 to P0199 for i = 99, so they stay distinct and
            // equally long at the sizes used here.
            item->SetParam("code", "P0" + std::to_string(100 + i));
            item->SetParam("etat", "pr\xe9sent");
            item->SetParam("ref", std::to_string(i));
            // The literal is split after \xe9 because a hex escape takes in every hex digit that
            // follows: the "fa" of "faut" would be read as part of it.
            auto phrase = std::make_unique<CTraceObjet>("phrasethesau", item.get(),
                                                        "@P38118-VELZEN d\xe9"
                                                        "faut \xab moteur \xbb");
            // Moving the pointer does not move the node, so the parent address already given to
            // phrase stays valid.
            noeuds.push_back(std::move(item));
            noeuds.push_back(std::move(phrase));
        }
    }
};

void BM_WriteChapitre(benchmark::State& state) {
    BaseTemporaire tmp;
    C_XmlTraceFile fichier(tmp.dir + "TrcCour.xml");
    fichier.InitFile();
    Chapitre chapitre(static_cast<int>(state.range(0)));
    for (auto _ : state)
        fichier.WriteChapitre(chapitre.racine);
    // The distance between the two positions, read once after the loop, stands for the bytes of
    // one pass and is multiplied by the number of passes.
    state.SetBytesProcessed(state.iterations() *
                            (fichier.GetPosEcriture() - fichier.GetFinValidee()));
}
BENCHMARK(BM_WriteChapitre)->Arg(1)->Arg(20)->Arg(100)->Unit(benchmark::kMicrosecond);

void BM_AnsiToUtf8(benchmark::State& state) {
    BaseTemporaire tmp;
    WrapperFNCXMLOrvex xml;
    std::string texte;
    // 37 and 0xE0 share no factor, so the text goes through all 224 values from 0x20 to 0xFF
    // before repeating: 0x20, 0x45, 0x6A and so on.
    for (int i = 0; texte.size() < 1024; ++i)
        texte += static_cast<char>(0x20 + (i * 37) % 0xE0);
    // A UTF-8 character takes at most four bytes, hence 4096 for the 1024 input bytes.
    std::string sortie(texte.size() * 4, '\0');
    for (auto _ : state) {
        long n = 0;
        xml.Ansi_To_UTF8(texte.data(), static_cast<long>(texte.size()), sortie.data(), n,
                         static_cast<long>(sortie.size()));
        benchmark::DoNotOptimize(n);
    }
    state.SetBytesProcessed(state.iterations() * static_cast<long>(texte.size()));
}
BENCHMARK(BM_AnsiToUtf8);

} // namespace

BENCHMARK_MAIN();
