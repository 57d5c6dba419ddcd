// Laying out an HTML page as text for the HTML loader: a trace page of
// n fault rows (a heading, a paragraph and a table row per fault, the shape
// of an expert page), at the terminal's usual width.
#include <benchmark/benchmark.h>

#include <string>

#include "composants/ChargeurHTML.h"

namespace {

std::string Page(int p_lignes) {
    std::string html = "<!DOCTYPE html><html><head><style>td{padding:2px}</style></head><body>"
                       "<h1>Diagnostic trace</h1>";
    for (int s = 0; s < p_lignes / 100; ++s) {
        html += "<h2>Calculateur " + std::to_string(s) +
                "</h2><p>Famille injection, "
                "version 96.12, lu avec succ\xC3\xA8s.</p><table><tr><th>Code</th><th>Libell"
                "\xC3\xA9</th><th>Etat</th><th>Contexte</th></tr>";
        for (int i = 0; i < 100; ++i)
            html += "<tr><td>P0" + std::to_string(100 + i) +
                    "</td><td>Capteur de pression de suralimentation, signal trop bas</td>"
                    "<td>pr\xC3\xA9sent</td><td>48210 km, 12.6 V, 812 tr/min</td></tr>";
        html += "</table>";
    }
    return html + "</body></html>";
}

void BM_RendreTexte(benchmark::State& p_etat) {
    const std::string html = Page(static_cast<int>(p_etat.range(0)));
    for (auto _ : p_etat)
        benchmark::DoNotOptimize(ChargeurHTML::RendreTexte(html, 76));
    p_etat.SetBytesProcessed(static_cast<int64_t>(p_etat.iterations()) *
                             static_cast<int64_t>(html.size()));
    p_etat.counters["html_bytes"] = static_cast<double>(html.size());
}
BENCHMARK(BM_RendreTexte)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
