// A save is one transaction: the trace is in the archive once, whole, with
// its own two exports, whatever ends the save (a cut after its commit, a
// taken name, an unanswered question, a full disk) and whoever finishes it
// (the next start, the archive dialogue).
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "ArchiveSupport.h"
#include "FaultInjectionFileOps.h"
#include "TestSupport.h"
#include "commun/C_XmlTraceFile.h"
#include "commun/SpyIni.h"
#include "ecran/Script.h"
#include "os/Errors.h"
#include "os/Files.h"
#include "phrases/DicoMap.h"
#include "trace/CTraceItemVehicule.h"
#include "trace/C_AtmGestionnaireTrace.h"
#include "trace/C_GestTraceCour.h"
#include "trace/ExportsTrace.h"
#include "trace/InfoClientVehiculeTrace.h"

namespace fs = std::filesystem;

namespace {

using archivetest::ArchiveTest;
using archivetest::Chapitres;

constexpr const char* kBerline = "20260305140709&VF3&Berline_1.6";

class Transaction : public ArchiveTest {};

// The bytes of a saved trace are those the trace writer gives for the
// client chapter followed by a copy of the current trace.
TEST_F(Transaction, TheSavedBytesAreTheClientChapterAndTheCurrentTrace) {
    Enregistrer("Berline", "@TBerline 1.6", "VF3");
    C_XmlTraceFile attendu(Path("attendu.xml"));
    {
        InfoClientVehiculeTrace info;
        info.SetNomFichierSave("Essai");
        info.SetVinSaisieClient("VF3");
        info.ConstruireChapitre();
        ASSERT_TRUE(attendu.InitFile());
        attendu.WriteChapitre(static_cast<const CTraceObjet&>(info));
        attendu.CopieContenu(C_GestTraceCour::GetGestionTrace()->GetFichierTrace());
    }
    script->Touches("F2");
    ASSERT_EQ(C_GestTraceCour::GetGestionTrace()->SaveTraceCour("Essai", nullptr), 1);
    EXPECT_EQ(spytest::ReadFile(Path(std::string("Trace/") + kBerline + ".xml")),
              spytest::ReadFile(Path("attendu.xml")));
    const auto& r = C_GestTraceCour::GetGestionTrace()->GetResultatSauvegarde();
    EXPECT_TRUE(r.sauvee);
    EXPECT_EQ(r.etapeEchouee, C_GestTraceCour::ResultatSauvegarde::AUCUNE);
    EXPECT_EQ(r.fichier, Path(std::string("Trace/") + kBerline + ".xml"));
}

// A save cut once its file has its name (before its exports and the crash
// flag) is finished by the next start, not made a second time.
TEST_F(Transaction, ASaveCutAfterItsCommitIsFinishedByTheNextStart) {
    ASSERT_TRUE(Executer([&] {
        Enregistrer("Berline", "@TBerline 1.6", "VF3");
        script->Touches("F2");
        C_GestTraceCour::GetGestionTrace()->SaveTraceCour("Essai", nullptr);
    }));
    // What the cut leaves: the trace under its name, no exports, the flag up.
    ASSERT_EQ(Traces(), std::vector<std::string>{std::string(kBerline) + ".xml"}) << Lister();
    for (const char* langue : {"GB", "FR"})
        fs::remove(Path(std::string("Trace/") + kBerline + "_" + langue + ".txt"));
    SpyIni().LancerApplic();
    const auto avant = Contenus();

    Demarrer("F2 F2");
    EXPECT_EQ(Traces(), std::vector<std::string>{std::string(kBerline) + ".xml"}) << Lister();
    EXPECT_EQ(Contenus().at(std::string(kBerline) + ".xml"),
              avant.at(std::string(kBerline) + ".xml"));
    ExportsDeChaqueTrace();
    EXPECT_EQ(spytest::CleSpyDll("START_STOP", "CrashFlag"), "0");
    EXPECT_TRUE(Gardees().empty());
}

// Two saves that want one name: each trace has its own exports, and
// deleting one leaves the other's.
TEST_F(Transaction, ExportsAreNamedAfterTheNameTheTraceTook) {
    for (const char* titre : {"Premier client", "Second client"}) {
        Enregistrer("Berline", "@TBerline 1.6", "VF3");
        script->Touches("F2");
        ASSERT_EQ(C_GestTraceCour::GetGestionTrace()->SaveTraceCour(titre, nullptr), 1);
    }
    ASSERT_EQ(Traces().size(), 2u);
    EXPECT_EQ(Archive().size(), 6u) << Lister();
    ExportsDeChaqueTrace();
    const std::string second = Path("Trace/20260305140710&VF3&Berline_1.6_GB.txt");
    EXPECT_NE(spytest::ReadFile(second).find("Second client"), std::string::npos);
    EXPECT_NE(spytest::ReadFile(Path(std::string("Trace/") + kBerline + "_GB.txt"))
                  .find("Premier client"),
              std::string::npos);

    C_AtmGestionnaireTrace archive;
    archive.ChargerListe();
    archive.TrierArchivesOrdreChrono();
    ASSERT_TRUE(archive.SupprimerTrace(0));
    EXPECT_TRUE(spytest::FileExists(second)) << Lister();
    EXPECT_EQ(Archive().size(), 3u) << Lister();
}

// A trace nobody decided to drop is kept, said on screen, and offered again
// at the next start; a deliberate answer keeps what the user asked.
TEST_F(Transaction, ATraceNobodyDecidedOnIsKeptAndOfferedAgain) {
    struct Cas {
        const char* nom;
        int pleine;          // traces already in the archive
        const char* touches; // the question, then the entry window
        bool gardee;
    };
    const Cas cas[] = {
        {"no answer to the question", 0, "", true},
        {"no answer in the entry window", 0, "F1", true},
        {"a refused replacement", C_AtmGestionnaireTrace::kMaxTraces, "F1 F2", true},
        {"no answer to the replacement", C_AtmGestionnaireTrace::kMaxTraces, "F1", true},
        {"F2 to the question", 0, "F2", false},
        {"F9 in the entry window", 0, "F1 F9", false},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        fs::remove_all(Path("Trace"));
        RemplirArchive(c.pleine);
        const auto archive = Contenus();
        std::string trace;
        ASSERT_TRUE(Executer([&] {
            Enregistrer("Berline", "@TBerline 1.6", "VF3");
            const std::string avant = Trace();
            script->EffacerEcrans();
            script->Touches(c.touches);
            CTraceItemVehicule("Coupe").AddTraceItem();
            const auto& r = C_GestTraceCour::GetGestionTrace()->GetResultatSauvegarde();
            const bool dit =
                script->Ecrans().back().find(GetDicoMapPhrase(200, "SPYXML")) != std::string::npos;
            if (dit != c.gardee || r.gardee.empty() == c.gardee ||
                (c.gardee && spytest::ReadFile(r.gardee) != avant))
                ::_exit(1);
            C_GestTraceCour::CloseGestionnaireCourante();
        }));
        EXPECT_EQ(Contenus(), archive) << "the archive stays as it was";
        ASSERT_EQ(Gardees().size(), c.gardee ? 1u : 0u);
        if (!c.gardee)
            continue;
        // The next start offers it (the archive made room for it first).
        for (const std::string& nom : Archive())
            fs::remove(Path("Trace/" + nom));
        const std::string gardee = Path("Trace/Temp/" + Gardees()[0]);
        const std::string chapitres = Chapitres(spytest::ReadFile(gardee));
        Demarrer("F2");
        ASSERT_EQ(Traces().size(), 1u) << Lister();
        EXPECT_NE(spytest::ReadFile(Path("Trace/" + Traces()[0])).find(chapitres),
                  std::string::npos);
        EXPECT_TRUE(Gardees().empty());
    }
}

// After a crash the saved trace takes the vehicle and the VIN the trace
// recorded, as a save without a crash does.
TEST_F(Transaction, ARecoveredTraceIsSavedUnderItsVehicleAndVin) {
    ASSERT_TRUE(Executer([&] { Enregistrer("Berline", "@TBerline 1.6", "VF3"); }));
    ASSERT_TRUE(Executer([&] {
        script->Touches("F2");
        C_GestTraceCour::InitGestionnaireCourante();
        C_GestTraceCour::GetGestionTrace()->TesterCrash();
        // The entry window showed the VIN the trace holds.
        const std::string saisie = EcranDe("TEvSaisieCliVehTrace");
        const std::size_t vin = saisie.find("VIN");
        if (vin == std::string::npos ||
            saisie.substr(vin, saisie.find('\n', vin) - vin).find("VF3") == std::string::npos)
            ::_exit(1);
        C_GestTraceCour::CloseGestionnaireCourante();
    }));
    EXPECT_EQ(Traces(), std::vector<std::string>{std::string(kBerline) + ".xml"}) << Lister();
    const std::string sauve = spytest::ReadFile(Path(std::string("Trace/") + kBerline + ".xml"));
    EXPECT_NE(sauve.find("VinSaisieClient=\"VF3\""), std::string::npos) << sauve;
}

// Room for the trace but not for its exports: the host is told, and the
// archive makes them when it opens.
TEST_F(Transaction, AMissingExportIsToldAndMadeWhenTheArchiveOpens) {
    class SansExports : public os::ForwardingFileOps {
    public:
        int Open(const std::string& p, unsigned flags, unsigned perm) override {
            if ((flags & os::OpenCreate) && p.find(".txt.tmp-") != std::string::npos) {
                SetLastError(ERROR_DISK_FULL);
                return -1;
            }
            return ForwardingFileOps::Open(p, flags, perm);
        }
    } plein;
    Enregistrer("Berline", "@TBerline 1.6", "VF3");
    {
        os::ScopedFileOps actif(plein);
        script->Touches("F2");
        EXPECT_EQ(C_GestTraceCour::GetGestionTrace()->SaveTraceCour("Essai", nullptr), 1);
    }
    const auto& r = C_GestTraceCour::GetGestionTrace()->GetResultatSauvegarde();
    EXPECT_TRUE(r.sauvee);
    EXPECT_EQ(r.etapeEchouee, C_GestTraceCour::ResultatSauvegarde::EXPORTS);
    EXPECT_EQ(r.erreur, ERROR_DISK_FULL);
    EXPECT_NE(script->Ecrans().back().find(GetDicoMapPhrase(203, "SPYXML")), std::string::npos)
        << script->Journal();
    EXPECT_EQ(Archive(), std::vector<std::string>{std::string(kBerline) + ".xml"});
    // The trace is committed: recording stopped, the crash flag is down.
    EXPECT_FALSE(C_GestTraceCour::GetActiveStatus());
    EXPECT_EQ(spytest::CleSpyDll("START_STOP", "CrashFlag"), "0");

    // Still no room: the archive says so instead of opening as if all were well.
    const auto dit = [&](int p_phrase) {
        for (const std::string& e : script->Ecrans())
            if (e.find(GetDicoMapPhrase(p_phrase, "SPYXML")) != std::string::npos)
                return true;
        return false;
    };
    script->EffacerEcrans();
    script->Touches("F1 F9");
    {
        os::ScopedFileOps actif(plein);
        C_AtmGestionnaireTrace(nullptr, "", "", "", "").Lancer();
    }
    EXPECT_TRUE(dit(204)) << script->Journal();
    EXPECT_EQ(Archive().size(), 1u) << Lister();

    script->EffacerEcrans();
    script->Touches("F9");
    C_AtmGestionnaireTrace(nullptr, "", "", "", "").Lancer();
    EXPECT_FALSE(dit(204)) << script->Journal();
    EXPECT_EQ(Archive().size(), 3u) << Lister();
    ExportsDeChaqueTrace();

    // A retitle whose exports cannot be made again leaves no export with the
    // old title: they go, it is said, and the next opening makes them.
    script->EffacerEcrans();
    script->Touches("Backspace Backspace Backspace Backspace Backspace");
    script->Texte("Nouveau");
    script->Touches("Enter F1 F9");
    {
        os::ScopedFileOps actif(plein);
        C_AtmGestionnaireTrace(nullptr, "", "", "", "").Lancer();
    }
    EXPECT_TRUE(dit(205)) << script->Journal();
    EXPECT_EQ(Archive(), std::vector<std::string>{std::string(kBerline) + ".xml"});
    script->Touches("F9");
    C_AtmGestionnaireTrace(nullptr, "", "", "", "").Lancer();
    ExportsDeChaqueTrace();
    EXPECT_NE(spytest::ReadFile(Path(std::string("Trace/") + kBerline + "_GB.txt")).find("Nouveau"),
              std::string::npos);
}

// What publications of dead processes left goes at the next start, in
// every directory the library writes; those of a live process stay.
TEST_F(Transaction, TemporariesOfDeadProcessesGoAtTheNextStart) {
    const pid_t mort = ::fork();
    if (mort == 0)
        ::_exit(0);
    ASSERT_EQ(::waitpid(mort, nullptr, 0), mort);
    const std::string m = std::to_string(mort), v = std::to_string(::getpid());
    const std::vector<std::string> morts = {
        "Trace/.x_GB.txt." + m + "-3.part.tmp-" + m + "-4",
        "Trace/.01.xml." + m + "-1.part",
        "Trace/.a.xml.tmp-" + m + "-0",
        "Trace/Temp/.TrcCour.xml.tmp-" + m + "-2",
        "SpyDll.ini.tmp-" + m + "-1",
        ".Kortal.ini.tmp-" + m + "-5",
        "PreservedFiles/pvn.ini.tmp-" + m + "-1",
        "CrPvn/20260305_1407_1PA1_VF7/20260305_1407_1PA1_VF7.pvn.tmp-" + m + "-1",
        "CrChrgBatt/20260305_1407_1PB2_VF7/.x.chb.tmp-" + m + "-9",
    };
    const std::vector<std::string> gardes = {
        "Trace/.a.xml.tmp-" + v + "-0", // a live process
        "Trace/notes.tmp-" + m,         // no temporary's name
        "Trace/.notes.part",
    };
    for (const auto& n : morts)
        spytest::WriteFile(Path(n), "half");
    for (const auto& n : gardes)
        spytest::WriteFile(Path(n), "kept");
    Demarrer("");
    for (const auto& n : morts)
        EXPECT_FALSE(spytest::FileExists(Path(n))) << n;
    for (const auto& n : gardes)
        EXPECT_TRUE(spytest::FileExists(Path(n))) << n;
}

// The current trace is a whole document at every moment, also while the
// next vehicle's trace replaces a saved one.
TEST_F(Transaction, TheCurrentTraceIsAWholeDocumentAtEveryCut) {
    for (int point = 1;; ++point) {
        SCOPED_TRACE("cut after change " + std::to_string(point));
        Enregistrer("Berline", "@TBerline 1.6", "VF3");
        script->Touches("F1 F2");
        os::FaultInjectionFileOps fautes;
        fautes.SimulateFlushes(true);
        {
            os::ScopedFileOps actif(fautes);
            fautes.CrashAfter(point);
            CTraceItemVehicule("Coupe").AddTraceItem();
            C_GestTraceCour::SetActiveStatus(false);
        }
        const bool fini = !fautes.Crashed();
        fautes.DropUnsyncedData();
        const std::string courante = Trace();
        EXPECT_EQ(courante.rfind(C_XmlTraceFile::ENTETE, 0), 0u) << courante;
        EXPECT_EQ(courante.size() >= 8 &&
                      courante.find("</Trace>", courante.size() - 10) != std::string::npos,
                  true)
            << courante;
        fs::remove_all(Path("Trace"));
        if (fini)
            break;
    }
}

// The listing opens saved traces only: an export, however large, is never
// read, and each trace once.
TEST_F(Transaction, TheListingReadsEachTraceOnceAndNoExport) {
    RemplirArchive(3);
    class Compteur : public os::ForwardingFileOps {
    public:
        int Open(const std::string& p, unsigned flags, unsigned perm) override {
            if (p.rfind(dir, 0) == 0)
                ++ouvertures[p.substr(dir.size())];
            return ForwardingFileOps::Open(p, flags, perm);
        }
        std::string dir;
        std::map<std::string, int> ouvertures;
    } compteur;
    compteur.dir = Path("Trace/");
    {
        os::ScopedFileOps actif(compteur);
        C_AtmGestionnaireTrace archive;
        archive.ChargerListe();
        EXPECT_EQ(archive.GetNbTraceUtilisees(), 3);
    }
    EXPECT_EQ(compteur.ouvertures.size(), 3u);
    for (const auto& [nom, n] : compteur.ouvertures) {
        EXPECT_EQ(nom.find(".txt"), std::string::npos) << nom;
        EXPECT_LE(n, 1) << nom;
    }
}

// The publish routine keeps a replaced file's permission bits exactly.
TEST_F(Transaction, AReplacedFileKeepsItsPermissionBits) {
    for (const mode_t mode : {0640, 0600, 0444, 0664, 0755}) {
        SCOPED_TRACE(mode);
        const std::string f = Path("reglages.ini");
        spytest::WriteFile(f, "[A]\nk=1\n");
        ::chmod(f.c_str(), mode);
        ASSERT_TRUE(os::Publish(f, "[A]\nk=2\n"));
        struct stat st;
        ASSERT_EQ(::stat(f.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, mode);
        EXPECT_EQ(spytest::ReadFile(f), "[A]\nk=2\n");
        fs::remove(f);
    }
}

// A new title reaches the trace and its two exports; an empty one is
// refused, said on screen, and the trace keeps its title.
TEST_F(Transaction, RetitlingRemakesTheExportsAndRefusesAnEmptyTitle) {
    Enregistrer("Berline", "@TBerline 1.6", "VF3");
    script->Touches("F2");
    ASSERT_EQ(C_GestTraceCour::GetGestionTrace()->SaveTraceCour("Ancien", nullptr), 1);
    const std::string gb = Path(std::string("Trace/") + kBerline + "_GB.txt");
    struct Cas {
        const char* texte;
        const char* titre; // after the change
        bool refus;
    } cas[] = {{"Nouveau", "Nouveau", false}, {"", "Nouveau", true}, {"   ", "Nouveau", true}};
    for (const Cas& c : cas) {
        SCOPED_TRACE(std::string("'") + c.texte + "'");
        script->EffacerEcrans();
        script->Touches("Backspace Backspace Backspace Backspace Backspace Backspace Backspace");
        if (*c.texte)
            script->Texte(c.texte);
        script->Touches("Enter F9");
        C_AtmGestionnaireTrace(nullptr, "", "", "", "").Lancer();
        C_AtmGestionnaireTrace archive;
        archive.ChargerListe();
        ASSERT_EQ(archive.GetNbTraceUtilisees(), 1);
        EXPECT_EQ(archive.GetTrace(0)->GetTitre(), c.titre);
        EXPECT_NE(spytest::ReadFile(gb).find(c.titre), std::string::npos);
        EXPECT_EQ(spytest::ReadFile(gb).find("Ancien"), std::string::npos);
        ExportsDeChaqueTrace();
        bool dit = false;
        for (const std::string& e : script->Ecrans())
            dit = dit || e.find(GetDicoMapPhrase(202, "SPYXML")) != std::string::npos;
        EXPECT_EQ(dit, c.refus) << script->Journal();
    }
}

// A save reads the current trace once and writes the settings once (the
// crash flag of its commit); a setting written again with the same value
// writes nothing.
TEST_F(Transaction, ASaveReadsTheCurrentTraceOnceAndWritesTheSettingsOnce) {
    Enregistrer("Berline", "@TBerline 1.6", "VF3");
    class Compteur : public os::ForwardingFileOps {
    public:
        int Open(const std::string& p, unsigned flags, unsigned perm) override {
            if (p.size() >= 11 && p.compare(p.size() - 11, 11, "TrcCour.xml") == 0)
                ++lectures;
            return ForwardingFileOps::Open(p, flags, perm);
        }
        bool Rename(const std::string& from, const std::string& to, bool replace) override {
            if (to.size() >= 10 && to.compare(to.size() - 10, 10, "SpyDll.ini") == 0)
                ++reglages;
            return ForwardingFileOps::Rename(from, to, replace);
        }
        int lectures = 0, reglages = 0;
    } compteur;
    {
        os::ScopedFileOps actif(compteur);
        script->Touches("F2");
        ASSERT_EQ(C_GestTraceCour::GetGestionTrace()->SaveTraceCour("Essai", nullptr), 1);
    }
    EXPECT_EQ(compteur.lectures, 1);
    EXPECT_EQ(compteur.reglages, 1);
}

} // namespace
