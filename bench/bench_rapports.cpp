// Cost of the preparation reports: a durable save of a report with ten
// telecoded units, and the scan behind the report list for 50 reports.
#include <benchmark/benchmark.h>

#include <string>

#include "BaseTemporaire.h"
#include "outils/StringVector.h"
#include "pvn/C_CrPVN.h"
#include "pvn/GestionnaireCRPVN.h"

namespace {

// Fills the report with fixed values; p_numero reaches only the VIN, so two calls with different
// numbers differ there alone.
void Remplir(C_CrPVN& p_cr, int p_numero) {
    char vin[32];
    // Eleven fixed characters and six padded digits make the 17 of a VIN: 7 gives
    // VF7AAAAAAAA000007.
    std::snprintf(vin, sizeof vin, "VF7AAAAAAAA%06d", p_numero);
    p_cr.SetLcdv("1PA1");
    p_cr.SetCodeVIN(vin);
    p_cr.SetKm("12");
    p_cr.SetPaysDestination("FR");
    p_cr.SetInfosPreparation("Martin", "Paul", "Rennes");
    p_cr.SetInfoBatterie(C_CrPVN::ETATBATT_BON, 0, "B00", 12.6f);
    // The list benchmark refills one report object, so units are reset before ten more are added.
    p_cr.RazTelecodages();
    for (int u = 0; u < 10; ++u) {
        p_cr.AjouteInfoCalculoTlcd("UNIT" + std::to_string(u), "", OPCOM_OK);
        // The second flag is false for units 0, 3, 6 and 9, so each report mixes both outcomes.
        p_cr.AjouteTelecodagePVN({ItemTelecodagePVN("Param A", "1", "Option", true),
                                  ItemTelecodagePVN("Param B", "GB", "Config", u % 3 != 0)});
    }
}

void BM_SaveToDisk(benchmark::State& state) {
    BaseTemporaire base;
    C_CrPVN::CreerCRCourant();
    C_CrPVN* cr = C_CrPVN::GetCRCourant();
    cr->FixerDateHeureCourante();
    Remplir(*cr, 1);
    // Filling stays outside the loop: only the save is timed.
    for (auto _ : state)
        benchmark::DoNotOptimize(cr->SaveToDisk(C_CrPVN::MODE_PVN));
    C_CrPVN::FermerCRCourant();
}
BENCHMARK(BM_SaveToDisk)->Unit(benchmark::kMicrosecond);

void BM_ListeDe50Rapports(benchmark::State& state) {
    BaseTemporaire base;
    C_CrPVN::CreerCRCourant();
    C_CrPVN* cr = C_CrPVN::GetCRCourant();
    cr->FixerDateHeureCourante();
    // The date is set once above; the VIN number, 0 to 49, distinguishes the reports.
    for (int i = 0; i < 50; ++i) {
        Remplir(*cr, i);
        cr->SaveToDisk(C_CrPVN::MODE_PVN);
    }
    C_CrPVN::FermerCRCourant();
    GestionnaireCRPVN g(nullptr);
    for (auto _ : state) {
        // Built anew each iteration, so lines never accumulate; its construction and destruction
        // are timed too.
        StringVector lignes;
        g.RecupererLesCr(lignes);
        benchmark::DoNotOptimize(lignes.data());
    }
}
BENCHMARK(BM_ListeDe50Rapports)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
