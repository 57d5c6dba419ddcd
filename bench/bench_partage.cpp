// The shared archive on a PostgreSQL cluster of the bench's own (started in
// a temporary directory, stopped at the end):
// - shipping 1,000 saved traces of 10,000 items, against PostgreSQL's own
//   COPY of the same rows (traces and their faults) in the same run;
// - the history of one VIN over 1,000 and over 1,000,000 trace rows.
// - what queueing adds to a save (BM_MettreEnFile); the whole save with a
//   shared archive set and the server unreachable is bench_archive's
//   BM_SaveTraceCour/1 against /0.
#include <benchmark/benchmark.h>

#include <libpq-fe.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "BaseTemporaire.h"
#include "Grappe.h"
#include "os/Files.h"
#include "partage/Empreinte.h"
#include "partage/Fiche.h"
#include "partage/FileEnvoi.h"
#include "partage/pg/ArchivePartagee.h"
#include "partage/pg/CopieBinaire.h"
#include "phrases/Langue.h"

namespace fs = std::filesystem;

namespace {

constexpr int kTraces = 1000;
constexpr int kItems = 10000;

// One cluster for the whole run.
struct Grappe {
    std::string etat, dir;
    Grappe() {
        etat = (fs::temp_directory_path() / ("spyorvex-bench-grappe-" + std::to_string(::getpid())))
                   .string();
        if (grappe::Demarrer(etat) == 0)
            dir = grappe::Repertoire(etat);
    }
    ~Grappe() { grappe::Arreter(etat); }
};

Grappe& LaGrappe() {
    static Grappe g;
    return g;
}

// A saved trace of kItems measure lines of about 60 bytes and two faults.
std::string Trace(int p_n) {
    char vin[32];
    std::snprintf(vin, sizeof vin, "VF3BENCH%09d", p_n);
    std::string x =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Trace>\r\n<chapitre code=\"001\">\r\n"
        "<infoOutil VinSaisieClient=\"" +
        std::string(vin) +
        "\" kilometrage=\"1200\" resultat=\"1\"></infoOutil>\r\n<NomFichierSave>"
        "Bench</NomFichierSave>\r\n</chapitre>\r\n<chapitre code=\"006\">\r\n<Calcul>"
        "<systeme famille=\"ABS\"></systeme><def codedef=\"C1234\"></def><def "
        "codedef=\"P0100\"><deffug></deffug></def></Calcul>\r\n";
    for (int i = 0; i < kItems; ++i)
        x += "<mesure num=\"" + std::to_string(i) + "\" valeur=\"12.5\" unite=\"V\"></mesure>\r\n";
    return x + "</chapitre>\r\n</Trace>\r\n";
}

std::string NomTrace(int p_n) {
    char nom[64];
    std::snprintf(nom, sizeof nom, "202612%02d%02d%02d%02d&VF3BENCH%09d&3008.xml", 1 + p_n / 1440,
                  p_n / 60 % 24, p_n % 60, 0, p_n);
    return nom;
}

bool Executer(PGconn* p_c, const std::string& p_sql) {
    PGresult* r = PQexec(p_c, p_sql.c_str());
    const bool ok = PQresultStatus(r) == PGRES_COMMAND_OK || PQresultStatus(r) == PGRES_TUPLES_OK;
    PQclear(r);
    return ok;
}

void Station(const std::string& p_base, const std::string& p_connexion) {
    std::ofstream(p_base + "Kortal.ini")
        << "[ARCHIVE_PARTAGEE]\nConnexion=" << p_connexion << "\nPoste=bench\n";
    fs::current_path(p_base);
}

// Ships kTraces queued traces; the queue is filled again, untimed, before
// each iteration.
void BM_ExpedierTraces(benchmark::State& state) {
    if (LaGrappe().dir.empty())
        return state.SkipWithError("no PostgreSQL server");
    BaseTemporaire base;
    const std::string connexion = grappe::NouvelleBase(LaGrappe().dir, "bench_expedier");
    Station(base.dir, connexion);
    for (auto _ : state) {
        state.PauseTiming();
        grappe::Sql(connexion, "DROP TABLE IF EXISTS faults, traces, reports, stations, "
                               "schema_version CASCADE");
        fs::remove_all(base.dir + "Partage");
        fs::create_directories(base.dir + "Trace");
        for (int i = 0; i < kTraces; ++i) {
            const std::string chemin = base.dir + "Trace/" + NomTrace(i);
            std::ofstream(chemin, std::ios::binary) << Trace(i);
            partage::MettreEnFile(chemin);
        }
        fs::remove_all(base.dir + "Trace");
        state.ResumeTiming();
        partage::OptionsSynchro options;
        const partage::BilanSynchro b = partage::Synchroniser(partage::Reglages::Lire(), options);
        if (b.envoyes != kTraces)
            state.SkipWithError(("shipped " + std::to_string(b.envoyes) + ": " + b.erreur).c_str());
    }
    state.counters["bytes_per_trace"] = static_cast<double>(Trace(0).size());
}
BENCHMARK(BM_ExpedierTraces)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// A station working on a new database of the cluster, its schema made by
// the program; null (the benchmark skipped) when it cannot.
PGconn* Ouvrir(benchmark::State& state, const BaseTemporaire& p_base, const std::string& p_nom,
               partage::ArchivePartagee& p_archive) {
    if (LaGrappe().dir.empty()) {
        state.SkipWithError("no PostgreSQL server");
        return nullptr;
    }
    Station(p_base.dir, grappe::NouvelleBase(LaGrappe().dir, p_nom));
    std::string erreur;
    if (!p_archive.Ouvrir(partage::Reglages::Lire(), erreur)) {
        state.SkipWithError(erreur.c_str());
        return nullptr;
    }
    return p_archive.Connexion();
}

// The same rows by COPY in its binary format (the XML's bytes as they are),
// in one transaction: what the server takes at best.
void BM_CopyMemesLignes(benchmark::State& state) {
    BaseTemporaire base;
    partage::ArchivePartagee archive;
    PGconn* c = Ouvrir(state, base, "bench_copy", archive);
    if (!c)
        return;
    Executer(c, "INSERT INTO stations (name) VALUES ('bench')");
    for (auto _ : state) {
        state.PauseTiming();
        Executer(c, "TRUNCATE faults, traces");
        // One buffer per trace row, made before the clock runs.
        std::vector<std::string> traces;
        partage::CopieBinaire t, defauts;
        for (int i = 0; i < kTraces; ++i) {
            const std::string xml = Trace(i);
            const std::string cle = partage::OctetsHex(partage::Empreinte(xml));
            partage::Fiche f;
            std::string erreur;
            partage::LireFiche(NomTrace(i), xml, f, erreur);
            t.Ligne(15);
            t.Octets(cle);
            t.Nombre(1, 8);
            t.Octets(NomTrace(i));
            t.Nombre(1, 8);
            t.Octets("");
            t.Octets(f.vin);
            t.Octets("");
            t.Horodatage(f.date);
            t.Octets(f.titre);
            t.Octets("");
            t.Octets(f.kilometrage);
            t.Nombre(1, 2);
            t.Octets(xml);
            t.Octets("export GB");
            t.Octets("export FR");
            traces.push_back(t.Prendre());
            for (std::size_t d = 0; d < f.defauts.size(); ++d) {
                defauts.Ligne(7);
                defauts.Octets(cle);
                defauts.Nombre(static_cast<std::int64_t>(d), 4);
                defauts.Octets(f.defauts[d].systeme);
                defauts.Octets(f.defauts[d].code);
                defauts.Octets(f.defauts[d].libelle);
                defauts.Octets(f.defauts[d].nature);
                defauts.Nombre(0, 1);
            }
        }
        traces.push_back(t.Finir());
        const std::vector<std::string> lots[] = {traces, {defauts.Finir()}};
        state.ResumeTiming();
        Executer(c, "BEGIN");
        const char* tables[] = {"traces (hash, station_id, file_name, version, workshop, vin, "
                                "vehicle, intervention_date, title, client, mileage, result, xml, "
                                "export_gb, export_fr)",
                                "faults (trace_hash, position, system, code, label, nature, "
                                "cleared)"};
        for (int n = 0; n < 2; ++n) {
            PGresult* r = PQexec(
                c, ("COPY " + std::string(tables[n]) + " FROM STDIN (FORMAT binary)").c_str());
            PQclear(r);
            for (const std::string& morceau : lots[n])
                PQputCopyData(c, morceau.data(), static_cast<int>(morceau.size()));
            PQputCopyEnd(c, nullptr);
            r = PQgetResult(c);
            if (PQresultStatus(r) != PGRES_COMMAND_OK)
                state.SkipWithError(PQerrorMessage(c));
            PQclear(r);
            while (PGresult* reste = PQgetResult(c))
                PQclear(reste);
        }
        Executer(c, "COMMIT");
    }
}
BENCHMARK(BM_CopyMemesLignes)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// The history of one VIN among state.range(0) trace rows (two faults each).
void BM_HistoriqueVin(benchmark::State& state) {
    BaseTemporaire base;
    const long lignes = state.range(0);
    partage::ArchivePartagee archive;
    PGconn* c = Ouvrir(state, base, "bench_historique_" + std::to_string(lignes), archive);
    if (!c)
        return;
    std::string erreur;
    // About 3 visits per vehicle.
    const std::string n = std::to_string(lignes);
    if (!Executer(c, "INSERT INTO stations (name) VALUES ('bench')") ||
        !Executer(c, "INSERT INTO traces (hash, station_id, file_name, version, workshop, vin, "
                     "vehicle, intervention_date, title, client, mileage, result, xml) SELECT "
                     "sha256(i::text::bytea), 1, 'f' || i, 1, 'PDV', 'VIN' || (i % (" +
                         n +
                         " / 3 + 1)), '3008', timestamp '2020-01-01' + i * interval '1 "
                         "minute', 'T', 'C', '1', 1, '<Trace/>' FROM generate_series(1, " +
                         n + ") i") ||
        !Executer(c,
                  "INSERT INTO faults SELECT hash, p, 'ABS', 'C' || (p * 7 + length(file_name)), "
                  "'', 'permanent', false FROM traces, generate_series(0, 1) p") ||
        !Executer(c, "ANALYZE"))
        return state.SkipWithError(PQerrorMessage(c));
    std::size_t visites = 0;
    for (auto _ : state) {
        std::vector<partage::Visite> v;
        if (!archive.HistoriqueVin("VIN42", v, erreur))
            state.SkipWithError(erreur.c_str());
        visites = v.size();
    }
    state.counters["visits"] = static_cast<double>(visites);
}
BENCHMARK(BM_HistoriqueVin)->Arg(1000)->Arg(1000000)->Unit(benchmark::kMicrosecond);

// What a save adds when a shared archive is set: the settings read, the
// links of the trace and its two exports, one directory flush. No server.
void BM_MettreEnFile(benchmark::State& state) {
    BaseTemporaire base;
    Station(base.dir, "host=" + base.dir + "nulle-part dbname=x");
    fs::create_directories(base.dir + "Trace");
    const std::string chemin = base.dir + "Trace/" + NomTrace(1);
    std::ofstream(chemin, std::ios::binary) << Trace(1);
    for (const char* langue : {"_GB.txt", "_FR.txt"})
        std::ofstream(chemin.substr(0, chemin.size() - 4) + langue) << "export";
    for (auto _ : state) {
        if (!partage::MettreEnFile(chemin))
            state.SkipWithError("not queued");
        state.PauseTiming();
        fs::remove_all(base.dir + "Partage");
        state.ResumeTiming();
    }
}
BENCHMARK(BM_MettreEnFile)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    SM_GlobalExternalData::gObj()->SetLangueCourante("GB");
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    LaGrappe(); // stopped at exit
    return 0;
}
