// Phrase lookups and a scripted question, end to end through the message loop.
#include <benchmark/benchmark.h>

#include "ecran/Script.h"
#include "ihmbase/Key.h"
#include "notification/Notification.h"
#include "phrases/DicoMap.h"
#include "phrases/Langue.h"

// Measures repeat lookups of one phrase, since the first call stays outside the timed loop.
static void BM_GetDicoMapPhrase(benchmark::State& state) {
    GetDicoMapPhrase(23391, "VELZEN"); // loads the file once
    for (auto _ : state)
        benchmark::DoNotOptimize(GetDicoMapPhrase(23391, "VELZEN"));
}
BENCHMARK(BM_GetDicoMapPhrase);

static void BM_QuestionScriptee(benchmark::State& state) {
    ecran::Script& script = ecran::UtiliserScript();
    // Looked up before the loop, so the timing covers the question alone and not the dictionary.
    const std::string question = GetDicoMapPhrase(23391, "VELZEN");
    for (auto _ : state) {
        // The keys are given anew on each pass, before the question opens, as nobody is there to
        // answer it.
        script.Touches("F9 F2");
        Key touche;
        AfficheNotification(nullptr, "Garage", "Poste", "", "", question, {Key::YES, Key::NO},
                            Key::YES, touche, "", 2, true);
        benchmark::DoNotOptimize(touche.GetId());
        // Runs inside the timed loop, so its cost is part of the reported figure.
        script.EffacerEcrans();
    }
}
BENCHMARK(BM_QuestionScriptee);

BENCHMARK_MAIN();
