// The archive: listing 50 saved traces of about 2 MB against 50 of about
// 2 KB (the title and the date come from the start of each file, so both
// should cost about the same), and the save of a 10,000-item trace, whole
// and split into its steps: the copy headed by the client chapter, the
// rename to the long name, the two text exports.
//
// The files go to $SPYORVEX_BENCH_DIR, or the system's temporary directory.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "commun/C_XmlTraceFile.h"
#include "ecran/Script.h"
#include "os/Files.h"
#include "phrases/Langue.h"
#include "trace/C_AtmGestionnaireTrace.h"
#include "trace/C_GestTraceCour.h"
#include "trace/InfoClientVehiculeTrace.h"

namespace fs = std::filesystem;

namespace {

struct Base {
    std::string dir;
    Base() {
        const char* racine = std::getenv("SPYORVEX_BENCH_DIR");
        std::string tmpl = ((racine && *racine) ? fs::path(racine) : fs::temp_directory_path()) /
                           "spyorvex-bench-XXXXXX";
        dir = std::string(::mkdtemp(tmpl.data())) + "/";
        ::setenv("SPYORVEX_BASE", dir.c_str(), 1);
        fs::current_path(dir);
        SM_GlobalExternalData::gObj()->SetLangueCourante("GB");
    }
    ~Base() {
        std::error_code ec;
        fs::current_path("/", ec);
        fs::remove_all(dir, ec);
    }
};

void Ecrire(const std::string& p_chemin, const std::string& p_octets) {
    fs::create_directories(fs::path(p_chemin).parent_path());
    std::ofstream(p_chemin, std::ios::binary | std::ios::trunc) << p_octets;
}

// A trace of p_items records of about 60 bytes, headed by a client chapter
// when p_titre is not empty.
std::string Trace(int p_items, const std::string& p_titre) {
    std::string t = C_XmlTraceFile::ENTETE;
    if (!p_titre.empty())
        t +=
            "<chapitre code=\"001\">\r\n<infoOutil NumSerie=\"\"></infoOutil>\r\n<NomFichierSave>" +
            p_titre + "</NomFichierSave>\r\n</chapitre>\r\n";
    for (int i = 0; i < p_items; ++i) {
        if (i % 500 == 0)
            t += (i ? "</chapitre>\r\n" : "") + std::string("<chapitre code=\"006\">\r\n");
        t += "<defaut code=\"P" + std::to_string(1000 + i % 9000) + "\">" + std::string(30, 'd') +
             "</defaut>\r\n";
    }
    if (p_items > 0)
        t += "</chapitre>\r\n";
    return t + C_XmlTraceFile::CLOTURE;
}

// ChargerListe over 50 traces of p_items records each.
void BM_ChargerListe(benchmark::State& state) {
    Base base;
    const std::string trace = Trace(static_cast<int>(state.range(0)), "Berline VF3");
    for (int i = 0; i < 50; ++i) {
        char nom[64];
        std::snprintf(nom, sizeof nom, "202603%02d1407%02d&VF3&Berline.xml", 1 + i % 28, i);
        Ecrire(base.dir + "Trace/" + nom, trace);
    }
    int nb = 0;
    for (auto _ : state) {
        C_AtmGestionnaireTrace archive;
        archive.ChargerListe();
        nb = archive.GetNbTraceUtilisees();
        benchmark::DoNotOptimize(nb);
    }
    state.counters["traces"] = nb;
    state.counters["bytes_per_trace"] = static_cast<double>(trace.size());
}
// ~2 KB and ~2 MB traces.
BENCHMARK(BM_ChargerListe)->Arg(25)->Arg(33000)->Unit(benchmark::kMillisecond);

constexpr int kItems = 10000;

// The whole save, the entry window answered with F2; /1 with a shared
// archive set whose server does not answer (the save only queues a link).
void BM_SaveTraceCour(benchmark::State& state) {
    Base base;
    Ecrire(base.dir + "Trace/Temp/TrcCour.xml", Trace(kItems, ""));
    if (state.range(0))
        Ecrire(base.dir + "Kortal.ini",
               "[ARCHIVE_PARTAGEE]\nConnexion=host=" + base.dir + "nulle-part dbname=x\n");
    C_GestTraceCour* g = C_GestTraceCour::GetGestionTrace();
    ecran::Script& script = ecran::UtiliserScript();
    for (auto _ : state) {
        script.Touches("F2");
        if (g->SaveTraceCour("Essai", nullptr) != 1)
            state.SkipWithError("save failed");
        state.PauseTiming();
        for (const auto& e : fs::directory_iterator(base.dir + "Trace"))
            if (e.is_regular_file())
                fs::remove(e.path());
        fs::remove_all(base.dir + "Partage");
        state.ResumeTiming();
    }
    C_GestTraceCour::CloseGestionnaireCourante();
}
BENCHMARK(BM_SaveTraceCour)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// Its steps, one at a time.
void BM_SaveEtapes(benchmark::State& state) {
    Base base;
    const std::string courante = base.dir + "Trace/Temp/TrcCour.xml";
    Ecrire(courante, Trace(kItems, ""));
    C_GestTraceCour* g = C_GestTraceCour::GetGestionTrace();
    C_XmlTraceFile source(courante);
    const std::string rep = base.dir + "Trace/";
    const std::string date = "05/03/2026 14:07:09";
    const int etape = static_cast<int>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        for (const auto& e : fs::directory_iterator(rep))
            if (e.is_regular_file())
                fs::remove(e.path());
        InfoClientVehiculeTrace info;
        info.SetNomFichierSave("Essai");
        C_XmlTraceFile cible(rep + ".01.xml.part");
        if (etape != 0) {
            cible.InitFile();
            info.ConstruireChapitre();
            cible.WriteChapitre(static_cast<const CTraceObjet&>(info));
            cible.CopieContenu(source);
        }
        const std::string xml = rep + g->GetNomLong("VF3", date, ".xml");
        if (etape == 2)
            g->AffecterNomLong(cible, "VF3", date);
        state.ResumeTiming();
        switch (etape) {
        case 0: // the copy headed by the client chapter
            cible.InitFile();
            info.ConstruireChapitre();
            cible.WriteChapitre(static_cast<const CTraceObjet&>(info));
            cible.CopieContenu(source);
            break;
        case 1: // the rename to the long name
            g->AffecterNomLong(cible, "VF3", date);
            break;
        case 2: // the two text exports
            g->ExportTraceTxt(xml, "GB", rep + g->GetNomLong("VF3", date, "_GB.txt"));
            g->ExportTraceTxt(xml, "FR", rep + g->GetNomLong("VF3", date, "_FR.txt"));
            break;
        }
    }
    C_GestTraceCour::CloseGestionnaireCourante();
}
BENCHMARK(BM_SaveEtapes)
    ->ArgName("copy0_rename1_exports2")
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
