/*
 * Puts the archive tests in a repeatable setting and reads back what the code under test left on
 * disk. SetUp starts the base fixture, then fixes the language and the clock and clears the
 * recorded screens. RemplirArchive writes small finished files directly, while Enregistrer passes
 * items to the recorder for a test to save later. Archive lists the regular files in name order,
 * and Traces, Contenus and Lister build on it. Executer runs code in a forked child, so what that
 * code changes in memory is lost to the test and only its files remain.
 */
#include "ArchiveSupport.h"

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>

#include "commun/C_XmlTraceFile.h"
#include "ecran/Script.h"
#include "os/LocalTime.h"
#include "os/WinMessages.h"
#include "phrases/Langue.h"
#include "trace/CTraceItem.h"
#include "trace/CTraceItemCodeVin.h"
#include "trace/CTraceItemVehicule.h"
#include "trace/CTraceObjetPhrase.h"
#include "trace/C_GestTraceCour.h"
#include "trace/ExportsTrace.h"

namespace fs = std::filesystem;

namespace archivetest {

std::string Chapitres(const std::string& p_trace) {
    const std::size_t entete = C_XmlTraceFile::ENTETE.size();
    const std::size_t cloture = C_XmlTraceFile::CLOTURE.size();
    // The size test comes first: without it, a text shorter than the closing would make the
    // subtraction of the two sizes wrap round. A trace with nothing between header and closing
    // gives the same empty string as an incomplete one.
    if (p_trace.size() < entete + cloture || p_trace.rfind(C_XmlTraceFile::ENTETE, 0) != 0 ||
        p_trace.compare(p_trace.size() - cloture, cloture, C_XmlTraceFile::CLOTURE) != 0)
        return "";
    return p_trace.substr(entete, p_trace.size() - entete - cloture);
}

// Title and body go in exactly as given, so a caller can plant entities or break the XML on
// purpose.
std::string TraceSauvee(const std::string& p_titre, const std::string& p_corps) {
    return C_XmlTraceFile::ENTETE + "<chapitre code=\"001\">\r\n<NomFichierSave>" + p_titre +
           "</NomFichierSave>\r\n</chapitre>\r\n" + p_corps + C_XmlTraceFile::CLOTURE;
}

void ArchiveTest::SetUp() {
    spytest::TraceCouranteTest::SetUp();
    SM_GlobalExternalData::gObj()->SetLangueCourante("GB");
    // The third field is the day of the week, 4 for Thursday; the day of the month is the 5 after
    // it.
    SYSTEMTIME t{2026, 3, 4, 5, 14, 7, 9, 0};
    os::SetLocalTimeOverride(&t);
    script = &ecran::UtiliserScript();
    script->EffacerEcrans();
}

void ArchiveTest::TearDown() {
    os::SetLocalTimeOverride(nullptr);
    spytest::TraceCouranteTest::TearDown();
}

void ArchiveTest::Enregistrer(const std::string& p_vehicule, const std::string& p_libelle,
                              const std::string& p_vin) {
    using Chap = CTraceItem::E_ID_CHAPITRE;
    C_GestTraceCour::SetActiveStatus(false);
    CTraceItemVehicule vehicule(p_vehicule,
                                CTraceObjetPhrase(CTraceObjetPhrase::DICO_ZENTA, p_libelle));
    vehicule.SetOpr(7);
    vehicule.AddTraceItem();
    CTraceItemCodeVin(p_vin).AddTraceItem();
    CTraceItem(static_cast<Chap>(5), CTraceItem::ID_ITEM_AUTRE, "ecu", "Injection & co")
        .AddTraceItem();
    CTraceItem(static_cast<Chap>(6), CTraceItem::ID_ITEM_AUTRE, "defaut", "P0100").AddTraceItem();
}

// A name depends on i alone: 1 gives 20260202010000&VIN1, 28 gives 20260201040000&VIN28. A second
// call with a larger count therefore rewrites the first files and adds the rest.
void ArchiveTest::RemplirArchive(int p_nombre) {
    for (int i = 0; i < p_nombre; ++i) {
        char stem[80];
        if (i == 0)
            std::snprintf(stem, sizeof stem, "20250101080000&OLD&Vieille");
        else
            std::snprintf(stem, sizeof stem, "202602%02d%02d0000&VIN%d&Auto", 1 + i % 28, i % 24,
                          i);
        const std::string base = Path("Trace/") + stem;
        std::string titre = std::string("Trace ") + stem;
        // TraceSauvee escapes nothing, and a bare ampersand in the title would make the file
        // invalid XML.
        std::replace(titre.begin(), titre.end(), '&', ' ');
        spytest::WriteFile(base + ".xml", TraceSauvee(titre));
        spytest::WriteFile(base + "_GB.txt", "export GB");
        spytest::WriteFile(base + "_FR.txt", "export FR");
    }
}

bool ArchiveTest::Executer(const std::function<void()>& p_action) {
    const pid_t pid = ::fork();
    if (pid == 0) {
        // An action that returns counts as success, and an expectation that fails inside it is
        // recorded in the child only. _exit then skips the exit handlers and static destructors
        // inherited from the test process.
        p_action();
        ::_exit(0);
    }
    int statut = 0;
    if (pid < 0 || ::waitpid(pid, &statut, 0) != pid)
        return false;
    // The exit code means something only after a normal exit; a child killed by a signal gives
    // false.
    return WIFEXITED(statut) && WEXITSTATUS(statut) == 0;
}

void ArchiveTest::Demarrer(const std::string& p_touches) {
    ASSERT_TRUE(Executer([&] {
        // Queued inside the child, so the parent's script keeps neither these keys nor the screens
        // they produce.
        script->Touches(p_touches);
        C_GestTraceCour::InitGestionnaireCourante();
        C_GestTraceCour::GetGestionTrace()->TesterCrash();
        C_GestTraceCour::SetActiveStatus(false);
        C_GestTraceCour::CloseGestionnaireCourante();
    }));
}

std::vector<std::string> ArchiveTest::Gardees() const {
    std::vector<std::string> noms;
    std::error_code ec;
    // With the error code, a missing directory gives an empty list instead of an exception.
    for (const auto& e : fs::directory_iterator(Path("Trace/Temp"), ec))
        if (e.path().filename().string().rfind("TrcRecup-", 0) == 0)
            noms.push_back(e.path().filename().string());
    return noms;
}

void ArchiveTest::ExportsDeChaqueTrace() const {
    for (const std::string& nom : Traces()) {
        const std::string xml = Path("Trace/" + nom);
        for (const char* langue : {"GB", "FR"}) {
            const std::string txt = ExportsTrace::NomExport(xml, langue);
            ASSERT_TRUE(spytest::FileExists(txt)) << txt << "\n" << Lister();
            const std::string frais = Path(std::string("frais_") + langue + ".txt");
            ASSERT_TRUE(ExportsTrace::Exporter(xml, langue, frais));
            EXPECT_EQ(spytest::ReadFile(txt), spytest::ReadFile(frais)) << txt;
            fs::remove(frais);
        }
    }
}

std::vector<std::string> ArchiveTest::Temporaires() const {
    std::vector<std::string> noms;
    for (const char* rep : {"", "Trace/", "Trace/Temp/"}) {
        std::error_code ec;
        for (const auto& e : fs::directory_iterator(Path(rep), ec)) {
            const std::string n = e.path().filename().string();
            if (!e.is_directory() && (n[0] == '.' || n.find(".tmp-") != std::string::npos ||
                                      n.find(".part") != std::string::npos))
                noms.push_back(rep + n);
        }
    }
    return noms;
}

std::vector<std::string> ArchiveTest::Archive() const {
    std::vector<std::string> noms;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(Path("Trace"), ec))
        if (e.is_regular_file())
            noms.push_back(e.path().filename().string());
    // Directory order is unspecified; sorting lets a test compare the result with a written list.
    std::sort(noms.begin(), noms.end());
    return noms;
}

std::vector<std::string> ArchiveTest::Traces() const {
    std::vector<std::string> noms;
    for (const std::string& n : Archive())
        if (n.size() > 4 && n.compare(n.size() - 4, 4, ".xml") == 0)
            noms.push_back(n);
    return noms;
}

std::map<std::string, std::string> ArchiveTest::Contenus() const {
    std::map<std::string, std::string> c;
    for (const std::string& n : Archive())
        c[n] = spytest::ReadFile(Path("Trace/" + n));
    return c;
}

std::string ArchiveTest::Lister() const {
    std::string t = "trace directory:\n";
    for (const std::string& n : Archive())
        t += "  " + n + "\n";
    return t;
}

std::string ArchiveTest::EcranDe(const std::string& p_fenetre) const {
    const auto& ecrans = script->Ecrans();
    // Searched from the newest back. The name is matched as a prefix, so a window whose name
    // begins with p_fenetre matches too.
    for (auto it = ecrans.rbegin(); it != ecrans.rend(); ++it)
        if (it->rfind("== " + p_fenetre, 0) == 0)
            return *it;
    return "";
}

} // namespace archivetest
