// The archive, each figure against its floor measured in the same run,
// turn by turn (the machine's state changes alike for both):
//
// - BM_ChargerListe: listing 50 saved traces of about 2 MB against 50 of
//   about 2 KB (title and date come from the start of each file), cold
//   (the files' cached pages dropped before each listing) and warm;
//   counter "ratio" = big / small, the goal at most 1.3.
// - BM_SaveTraceCour: the whole save of a 10,000-item trace (entry window
//   answered, client chapter, publish under the long name, two text
//   exports, commit) against its floor: a copy of the file with its flush
//   and its directory's, plus the two text projections through the XML
//   library; counter "ratio" = save / floor, the goal at most 1.05.
// - BM_SaveEtapes: the save's parts one at a time.
//
// The files go to $SPYORVEX_BENCH_DIR, or the system's temporary directory.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "commun/C_XmlTraceFile.h"
#include "ecran/Script.h"
#include "noeud/WrapperFNCXMLOrvex.h"
#include "os/Files.h"
#include "phrases/Langue.h"
#include "trace/C_AtmGestionnaireTrace.h"
#include "trace/C_GestTraceCour.h"
#include "trace/ExportsTrace.h"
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

// 50 traces of p_items records each in p_rep.
void Remplir(const std::string& p_rep, int p_items) {
    const std::string trace = Trace(p_items, "Berline VF3");
    for (int i = 0; i < 50; ++i) {
        char nom[64];
        std::snprintf(nom, sizeof nom, "202603%02d1407%02d&VF3&Berline.xml", 1 + i % 28, i);
        Ecrire(p_rep + nom, trace);
    }
}

// Lets the system drop the cached pages of every file of p_rep.
void Refroidir(const std::string& p_rep) {
    for (const auto& e : fs::directory_iterator(p_rep)) {
        const int fd = ::open(e.path().c_str(), O_RDONLY);
        if (fd >= 0) {
            ::fdatasync(fd);
            ::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
            ::close(fd);
        }
    }
}

// The time of one listing of p_rep, cold or warm.
double Lister(const std::string& p_rep, bool p_froid, int& p_nb) {
    if (p_froid)
        Refroidir(p_rep);
    // The trace directory is "Trace/" of the current directory.
    fs::current_path(fs::path(p_rep).parent_path().parent_path());
    const auto debut = std::chrono::steady_clock::now();
    C_AtmGestionnaireTrace archive;
    archive.ChargerListe();
    p_nb = archive.GetNbTraceUtilisees();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - debut).count();
}

// Listings of 50 big traces and of 50 small ones, in turns; the time
// reported is the big listing's.
void BM_ChargerListe(benchmark::State& state) {
    Base base;
    const bool froid = state.range(0) != 0;
    const std::string petits = base.dir + "petits/Trace/", gros = base.dir + "gros/Trace/";
    Remplir(petits, 25);  // ~2 KB
    Remplir(gros, 33000); // ~2 MB
    double tPetits = 0, tGros = 0;
    int nb = 0, nbPetits = 0;
    for (auto _ : state) {
        tPetits += Lister(petits, froid, nbPetits);
        const double t = Lister(gros, froid, nb);
        tGros += t;
        state.SetIterationTime(t);
    }
    if (nb != 50 || nbPetits != 50)
        state.SkipWithError("not every trace listed");
    state.counters["small_ms"] = 1e3 * tPetits / static_cast<double>(state.iterations());
    state.counters["big_ms"] = 1e3 * tGros / static_cast<double>(state.iterations());
    state.counters["ratio"] = tGros / tPetits;
    fs::current_path(base.dir);
}
BENCHMARK(BM_ChargerListe)
    ->ArgName("cold")
    ->Arg(1)
    ->Arg(0)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

constexpr int kItems = 10000;

// The floor of a save: the copy of the file flushed with its directory,
// and the two text projections through the XML library.
double Plancher(const std::string& p_courante, const std::string& p_rep) {
    const auto debut = std::chrono::steady_clock::now();
    const std::string copie = p_rep + "copie.xml";
    os::CopyFile(p_courante, copie, false);
    for (const char* langue : {"GB", "FR"}) {
        WrapperFNCXMLOrvex xml;
        xml.InitModule(langue);
        Retour_XML retour{};
        InfosFichierXML infos{};
        xml.OuvertureTraductionXML(copie.c_str(), &infos, &retour);
        xml.ProjectionXML((p_rep + "copie_" + langue + ".txt").c_str(),
                          C_AtmGestionnaireTrace::PROJECTION_TEXTE, 1, &retour);
    }
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - debut).count();
}

void Vider(const std::string& p_rep) {
    for (const auto& e : fs::directory_iterator(p_rep))
        if (e.is_regular_file())
            fs::remove(e.path());
}

// The whole save, the entry window answered with F2, and its floor, in
// turns; the time reported is the save's. /1 with a shared archive set
// whose server does not answer (the save only queues a link).
void BM_SaveTraceCour(benchmark::State& state) {
    Base base;
    const std::string courante = base.dir + "Trace/Temp/TrcCour.xml";
    const std::string rep = base.dir + "Trace/";
    Ecrire(courante, Trace(kItems, ""));
    if (state.range(0))
        Ecrire(base.dir + "Kortal.ini",
               "[ARCHIVE_PARTAGEE]\nConnexion=host=" + base.dir + "nulle-part dbname=x\n");
    C_GestTraceCour* g = C_GestTraceCour::GetGestionTrace();
    ecran::Script& script = ecran::UtiliserScript();
    double tSave = 0, tPlancher = 0;
    for (auto _ : state) {
        tPlancher += Plancher(courante, rep);
        Vider(rep);
        script.Touches("F2");
        const auto debut = std::chrono::steady_clock::now();
        if (g->SaveTraceCour("Essai", nullptr) != 1 ||
            g->GetResultatSauvegarde().etapeEchouee != C_GestTraceCour::ResultatSauvegarde::AUCUNE)
            state.SkipWithError("save failed");
        const double t =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - debut).count();
        tSave += t;
        state.SetIterationTime(t);
        Vider(rep);
        fs::remove_all(base.dir + "Partage");
    }
    state.counters["floor_ms"] = 1e3 * tPlancher / static_cast<double>(state.iterations());
    state.counters["save_ms"] = 1e3 * tSave / static_cast<double>(state.iterations());
    state.counters["ratio"] = tSave / tPlancher;
    C_GestTraceCour::CloseGestionnaireCourante();
}
BENCHMARK(BM_SaveTraceCour)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond);

// Its parts one at a time: the bytes built from one read of the current
// trace, their publication under the long name, the two text exports.
void BM_SaveEtapes(benchmark::State& state) {
    Base base;
    const std::string courante = base.dir + "Trace/Temp/TrcCour.xml";
    Ecrire(courante, Trace(kItems, ""));
    const std::string rep = base.dir + "Trace/";
    const std::string xml = rep + "20260305140709&VF3&Berline.xml";
    const int etape = static_cast<int>(state.range(0));
    InfoClientVehiculeTrace info;
    info.SetNomFichierSave("Essai");
    info.ConstruireChapitre();
    std::string source, octets;
    os::ReadWholeFile(courante, source);
    C_XmlTraceFile::ContenuSauvegarde(static_cast<const CTraceObjet&>(info), source, octets);
    for (auto _ : state) {
        state.PauseTiming();
        Vider(rep);
        if (etape == 2)
            os::Publish(xml, octets, os::PublishMode::New);
        state.ResumeTiming();
        switch (etape) {
        case 0: // the bytes
            os::ReadWholeFile(courante, source);
            C_XmlTraceFile::ContenuSauvegarde(static_cast<const CTraceObjet&>(info), source,
                                              octets);
            break;
        case 1: // published under the long name
            os::Publish(xml, octets, os::PublishMode::New);
            break;
        case 2: // the two text exports
            ExportsTrace::ExporterTout(xml);
            break;
        }
    }
    C_GestTraceCour::CloseGestionnaireCourante();
}
BENCHMARK(BM_SaveEtapes)
    ->ArgName("build0_publish1_exports2")
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
