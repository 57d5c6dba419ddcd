// HTML projection of a large saved trace: the library's opening (parse and
// translation) and projection against xsltproc applying the same style sheet
// to the already translated file, and the peak heap of the projection
// against the file's size. One run gives all the figures:
//   build/bench/bench/bench_projection
#include <benchmark/benchmark.h>

#include <libxml/parser.h>
#include <libxml/xmlmemory.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <malloc.h>
#include <new>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

#include "BaseTemporaire.h"
#include "noeud/WrapperFNCXMLOrvex.h"
#include "os/Files.h"

extern char** environ;

// The replaced operator new and delete below allocate with malloc and free:
// GCC sees free on what new returned once they are inlined, and says so.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

// Every byte the process holds on the heap, through libxml2's allocator and
// through operator new alike.
namespace tas {
std::atomic<long long> g_courant{0};
std::atomic<long long> g_pic{0};

void Ajouter(void* p) {
    if (!p)
        return;
    const long long n = g_courant += static_cast<long long>(malloc_usable_size(p));
    long long pic = g_pic.load();
    while (n > pic && !g_pic.compare_exchange_weak(pic, n)) {
    }
}
void Retirer(void* p) {
    if (p)
        g_courant -= static_cast<long long>(malloc_usable_size(p));
}
void* Malloc(size_t n) {
    void* p = std::malloc(n);
    Ajouter(p);
    return p;
}
void Free(void* p) {
    Retirer(p);
    std::free(p);
}
void* Realloc(void* p, size_t n) {
    const long long avant = p ? static_cast<long long>(malloc_usable_size(p)) : 0;
    void* q = std::realloc(p, n);
    if (!q)
        return nullptr;
    g_courant -= avant;
    Ajouter(q);
    return q;
}
char* Strdup(const char* s) {
    const size_t n = std::strlen(s) + 1;
    auto* p = static_cast<char*>(Malloc(n));
    if (p)
        std::memcpy(p, s, n);
    return p;
}
} // namespace tas

void* operator new(size_t n) {
    void* p = tas::Malloc(n ? n : 1);
    if (!p)
        throw std::bad_alloc();
    return p;
}
void operator delete(void* p) noexcept {
    tas::Free(p);
}
void operator delete(void* p, size_t) noexcept {
    tas::Free(p);
}

namespace {

std::string Libre(const std::string& t) {
    return "<phrase>\r\n<textlibre lang=\"FR\">" + t + "</textlibre>\r\n</phrase>\r\n";
}
std::string Thesau(const std::string& t) {
    return "<phrase>\r\n<phrasethesau type=\"ZENTA\">" + t + "</phrasethesau>\r\n</phrase>\r\n";
}
std::string Dico(int code, int numdico, const std::string& var) {
    return "<phrase>\r\n<phrasedico code=\"" + std::to_string(code) + "\" numdico=\"" +
           std::to_string(numdico) + "\" type=\"ZENTA\">\r\n<var>" + var +
           "</var>\r\n</phrasedico>\r\n</phrase>\r\n";
}

// One item of each class in turn, as the trace writer lays them out.
std::string Item(int i) {
    const std::string n = std::to_string(i);
    switch (i % 16) {
    case 0:
        return "<vehicule lcdv=\"@P100-VELTA\">\r\n" + Thesau("@P66302-THESAU") + "</vehicule>\r\n";
    case 1:
        return "<opr num=\"" + n + "\"></opr>\r\n";
    case 2:
        return "<vin num=\"VF1AB000" + n + "\"></vin>\r\n";
    case 3:
        return "<lisfam>\r\n<famille>\r\n" + Thesau("@P66305-THESAU") +
               "</famille>\r\n</lisfam>\r\n";
    case 4:
        return "<Calcul>\r\n<comdiag></comdiag>\r\n<systeme famille=\"FREINAGE\">\r\n" +
               Libre("Freinage") + "</systeme>\r\n<def codedef=\"P0" + n +
               "\" pcode=\"P0300\">\r\n<deflib>\r\n" + Dico(12, 3, n) +
               "</deflib>\r\n<defcarac>\r\n" + Thesau("@P1-VELTS") +
               "</defcarac>\r\n<deffug></deffug>\r\n<VA libelle=\"Tension\" Valeur=\"12.5\" "
               "Unite=\"V\"></VA>\r\n<ctxtapp groupe=\"A\" km=\"1000\" batterie=\"12.5\" "
               "donneeSEV=\"1\" Text=\"20\" Teau=\"90\"></ctxtapp>\r\n<ctxtdisp km=\"1010\">\r\n"
               "<jddva>\r\n<libctxt>\r\n" +
               Thesau("@P54122-THESAU") + "</libctxt>\r\n<valctxt>\r\n" + Thesau("@T1010") +
               "</valctxt>\r\n</jddva>\r\n</ctxtdisp>\r\n</def>\r\n</Calcul>\r\n";
    case 5:
        return "<effdef res=\"OK\">\r\n<systeme famille=\"ABS\"></systeme>\r\n</effdef>\r\n";
    case 6:
        return "<GestComp>\r\n<numcomp>96 " + n +
               "</numcomp>\r\n<versionlogiciel>V2</versionlogiciel>\r\n</GestComp>\r\n";
    case 7:
        return "<jdd ref=\"JDD" + n + "\">\r\n" + Libre("Injection") +
               "<donnee valeur=\"350\" unite=\"bar\">\r\n" + Libre("Pression") +
               "</donnee>\r\n<def codedef=\"P0301\"></def>\r\n</jdd>\r\n";
    case 8:
        return "<mpm>\r\n" + Libre("Mesures moteur") +
               "<mesure valeur=\"810\" unite=\"tr/min\" min=\"750\" max=\"850\" "
               "conforme=\"1\">\r\n" +
               Libre("Regime") + "</mesure>\r\n</mpm>\r\n";
    case 9:
        return "<tlch fichier=\"a" + n +
               ".cal\" version=\"B2\" versionprec=\"A1\" res=\"OK\">\r\n<systeme "
               "famille=\"ABS\"></systeme>\r\n</tlch>\r\n";
    case 10:
        return "<tlchulp fichier=\"p.ulp\" version=\"C3\" versionprec=\"B2\" res=\"NOK\">\r\n"
               "<ulp fichier=\"u1.bin\" version=\"1.0\" res=\"OK\"></ulp>\r\n</tlchulp>\r\n";
    case 11:
        return "<tlcodman res=\"OK\">\r\n<systeme famille=\"ESP\"></systeme>\r\n<partlcod "
               "code=\"ESP\" modif=\"1\">\r\n" +
               Thesau("@P2-VELTD") + "<ancval>\r\n<valtlcod valeur=\"0\">\r\n" + Libre("absent") +
               "</valtlcod>\r\n</ancval>\r\n<nouvval>\r\n<valtlcod "
               "valeur=\"1\"></valtlcod>\r\n</nouvval>\r\n</partlcod>\r\n</tlcodman>\r\n";
    case 12:
        return "<arbre ref=\"ARB" + n + "\" version=\"3\" res=\"RESOLU\">\r\n" +
               Libre("Demarrage") + "<conclusion>\r\n" + Libre("Batterie") +
               "</conclusion>\r\n</arbre>\r\n";
    case 13:
        return "<listearbre retenu=\"1\">\r\n<question>\r\n" + Libre("Symptome ?") +
               "</question>\r\n<choix num=\"1\">\r\n" + Libre("Ne demarre pas") +
               "</choix>\r\n</listearbre>\r\n";
    case 14:
        return "<celarbre num=\"" + n + "\">\r\n<question>\r\n" + Libre("Voyant ?") +
               "</question>\r\n<reponse>\r\n" + Thesau("@P3180-VELZEN") +
               "</reponse>\r\n<commentaire>\r\n" + Thesau("@T12 V") +
               "</commentaire>\r\n</celarbre>\r\n";
    default:
        return "<systeme famille=\"INJ\">\r\n" + Thesau("@P10-DIAG@*" + n) + "</systeme>\r\n";
    }
}

std::string Trace(int items) {
    std::string t = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Trace><XML_InfosGenerales>"
                    "<application>Orvex</application><formatSortie>11</formatSortie>"
                    "<typeFichier>2</typeFichier><version>2.0</version></XML_InfosGenerales>\r\n"
                    "<chapitre code=\"001\">\r\n<infoCons telfixe=\"1\" telport=\"2\" fax=\"3\" "
                    "pays=\"\">\r\n<adr code=\"PDV\">\r\n" +
                    Libre("Garage 69003 Lyon") +
                    "</adr>\r\n</infoCons>\r\n<infoOutil NumSerie=\"SN\" kilometrage=\"1\" "
                    "resultat=\"1\"></infoOutil>\r\n<NomFichierSave>Titre</NomFichierSave>\r\n"
                    "</chapitre>\r\n";
    for (int i = 0; i < items; i += 50) {
        t += "<chapitre code=\"0" + std::to_string(7 + (i / 50) % 10) + "\">\r\n";
        for (int k = i; k < std::min(items, i + 50); ++k)
            t += Item(k);
        t += "</chapitre>\r\n";
    }
    return t + "</Trace>\n";
}

constexpr int kItems = 10000;

struct Banc {
    BaseTemporaire base;
    std::string trace = base.dir + "trace.xml";
    std::string traduite = base.dir + "traduite.xml";
    std::string sortie = base.dir + "trace.htm";
    long long taille = 0;
    WrapperFNCXMLOrvex xml;
    Banc() {
        const std::string octets = Trace(kItems);
        taille = static_cast<long long>(octets.size());
        std::ofstream(trace, std::ios::binary) << octets;
        xml.InitModule("FRANCAIS");
        Retour_XML r{};
        xml.ParseAndTranslate(trace.c_str(), traduite.c_str(), &r);
        // Without the blank text nodes, as the library itself projects it.
        xmlDocPtr doc =
            xmlReadFile(traduite.c_str(), nullptr, XML_PARSE_NONET | XML_PARSE_NOBLANKS);
        xmlSaveFile(traduite.c_str(), doc);
        xmlFreeDoc(doc);
    }
    bool Projeter() {
        Retour_XML r{};
        InfosFichierXML infos{};
        return xml.OuvertureTraductionXML(trace.c_str(), &infos, &r) == 1 &&
               xml.ProjectionXML(sortie.c_str(), 11, 1, &r) == 1;
    }
};

Banc& LeBanc() {
    static Banc banc;
    return banc;
}

// xsltproc on the translated file with the library's parameters; its start
// and sheet compilation are part of it, as the library's opening and sheet
// compilation are part of the library's side.
bool Xsltproc(const Banc& b) {
    const std::string feuille = b.xml.GetWrapperFNCXML()->TrouverFichier("trace_html_expert.xsl");
    const std::string sortie = b.base.dir + "xsltproc.htm";
    const char* argv[] = {
        "xsltproc",      "--nonet", "--param",      "mode",          "1",
        "--stringparam", "lang",    "FR",           "--stringparam", "sens",
        "ltr",           "-o",      sortie.c_str(), feuille.c_str(), b.traduite.c_str(),
        nullptr};
    pid_t pid = 0;
    if (posix_spawnp(&pid, "xsltproc", nullptr, nullptr, const_cast<char**>(argv), environ) != 0)
        return false;
    int statut = 0;
    return waitpid(pid, &statut, 0) == pid && WIFEXITED(statut) && WEXITSTATUS(statut) == 0;
}

double Millisecondes(std::chrono::steady_clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

void BM_ProjectionContreXsltproc(benchmark::State& state) {
    Banc& b = LeBanc();
    if (!Xsltproc(b)) {
        state.SkipWithError("xsltproc is missing or failed (apt-get install xsltproc)");
        return;
    }
    double bibliotheque = 0, xsltproc = 0;
    WrapperFNCXML* composant = b.xml.GetWrapperFNCXML();
    for (auto _ : state) {
        // As xsltproc does on each run, the library compiles the sheet again.
        composant->Close();
        composant->Init();
        auto t0 = std::chrono::steady_clock::now();
        if (!b.Projeter()) {
            state.SkipWithError("projection failed");
            return;
        }
        auto t1 = std::chrono::steady_clock::now();
        Xsltproc(b);
        auto t2 = std::chrono::steady_clock::now();
        bibliotheque += Millisecondes(t1 - t0);
        xsltproc += Millisecondes(t2 - t1);
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["fichier_Mo"] = static_cast<double>(b.taille) / 1e6;
    state.counters["bibliotheque_ms"] = bibliotheque / n;
    state.counters["xsltproc_ms"] = xsltproc / n;
    state.counters["rapport"] = bibliotheque / xsltproc;
}
BENCHMARK(BM_ProjectionContreXsltproc)->Iterations(5)->Unit(benchmark::kMillisecond);

// Opening and projection alone, the sheet already compiled (a later
// projection in the same process).
void BM_OuvertureEtProjection(benchmark::State& state) {
    Banc& b = LeBanc();
    for (auto _ : state)
        if (!b.Projeter())
            state.SkipWithError("projection failed");
    state.SetBytesProcessed(state.iterations() * b.taille);
}
BENCHMARK(BM_OuvertureEtProjection)->Iterations(5)->Unit(benchmark::kMillisecond);

// Times the text export of `octets` (written to a file of the bench's base).
void MesurerExportTexte(benchmark::State& state, Banc& b, const std::string& octets) {
    const std::string fichier = b.base.dir + "texte.xml";
    const std::string sortie = b.base.dir + "trace.txt";
    std::ofstream(fichier, std::ios::binary) << octets;
    // The document a previous benchmark left open goes before the clock.
    Retour_XML avant{};
    b.xml.OuvertureTraductionXML(fichier.c_str(), nullptr, &avant);
    for (auto _ : state) {
        Retour_XML r{};
        if (b.xml.OuvertureTraductionXML(fichier.c_str(), nullptr, &r) != 1 ||
            b.xml.ProjectionXML(sortie.c_str(), 15, 1, &r) != 1) {
            state.SkipWithError("text export failed");
            return;
        }
    }
}

// The text export of traces of growing size: its time per item must stay
// flat (a text output held in one growing node once made it quadratic).
void BM_ExportTexte(benchmark::State& state) {
    Banc& b = LeBanc();
    const std::string octets = Trace(static_cast<int>(state.range(0)));
    MesurerExportTexte(state, b, octets);
    state.counters["fichier_Mo"] = static_cast<double>(octets.size()) / 1e6;
    state.counters["us_par_item"] = benchmark::Counter(
        static_cast<double>(state.range(0)),
        benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_ExportTexte)->Arg(10000)->Arg(40000)->Iterations(3)->Unit(benchmark::kMillisecond);

// A text export whose one value is very long (a free text of the given
// size): cutting it to 80 columns must cost its length, not its square.
void BM_ExportTexteLigneLongue(benchmark::State& state) {
    Banc& b = LeBanc();
    std::string octets = Trace(16);
    std::string texte;
    while (texte.size() < static_cast<std::size_t>(state.range(0)))
        texte += "mot ";
    const std::string cle = "Garage 69003 Lyon";
    octets.replace(octets.find(cle), cle.size(), texte);
    MesurerExportTexte(state, b, octets);
    state.SetBytesProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ExportTexteLigneLongue)
    ->Arg(100000)
    ->Arg(1000000)
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);

void BM_TasDeLaProjection(benchmark::State& state) {
    Banc& b = LeBanc();
    double pic = 0, ouverture = 0;
    for (auto _ : state) {
        // The previous document is let go first: what stays is the baseline.
        Retour_XML r{};
        b.xml.OuvertureTraductionXML((b.base.dir + "absent.xml").c_str(), nullptr, &r);
        const long long base = tas::g_courant.load();
        tas::g_pic = base;
        InfosFichierXML infos{};
        if (b.xml.OuvertureTraductionXML(b.trace.c_str(), &infos, &r) != 1) {
            state.SkipWithError("opening failed");
            return;
        }
        ouverture = static_cast<double>(tas::g_pic.load() - base);
        if (b.xml.ProjectionXML(b.sortie.c_str(), 11, 1, &r) != 1) {
            state.SkipWithError("projection failed");
            return;
        }
        pic = static_cast<double>(tas::g_pic.load() - base);
    }
    state.counters["fichier_Mo"] = static_cast<double>(b.taille) / 1e6;
    state.counters["tas_pic_Mo"] = pic / 1e6;
    state.counters["tas_ouverture_Mo"] = ouverture / 1e6;
    state.counters["rapport_tas"] = pic / static_cast<double>(b.taille);
    state.counters["page_Mo"] = static_cast<double>(os::FileSize(b.sortie)) / 1e6;
}
BENCHMARK(BM_TasDeLaProjection)->Iterations(3)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    // Before anything parses: every libxml2 and libxslt allocation is counted.
    xmlMemSetup(tas::Free, tas::Malloc, tas::Realloc, tas::Strdup);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
