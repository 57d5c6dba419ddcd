// Saving the current trace into the archive, as a host drives it through
// the script screen: the entry window, the saved file and its long name,
// the archive full, the entry window left, the crash left behind.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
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
#include "os/HostWindow.h"
#include "outils/GestINIBase.h"
#include "owl/Window.h"
#include "phrases/DicoMap.h"
#include "trace/CTraceItem.h"
#include "trace/CTraceItemCodeVin.h"
#include "trace/CTraceItemVehicule.h"
#include "trace/C_AtmGestionnaireTrace.h"
#include "trace/C_GestTraceCour.h"

namespace {

using archivetest::ArchiveTest;
using archivetest::Chapitres;

class Sauvegarde : public ArchiveTest {};

constexpr const char* kNomLong = "20260305140709&VF3_ABC123&Berline_1.6";

TEST_F(Sauvegarde, AnotherVehicleSavesThePreviousTraceThroughTheEntryWindow) {
    os::CreerFenetrePrincipaleHote("Garage Martin", "Workshop 2", "Diagnosis", "");
    Enregistrer("Berline", "@TBerline 1.6", "VF3 ABC123");
    const std::string enregistre = Chapitres(Trace());
    ASSERT_FALSE(enregistre.empty());

    // Key 1 saves; the client and the mileage, Enter after each; F2.
    script->Touches("F1");
    script->Texte("Martin");
    script->Touches("Enter Down Down Down Down");
    script->Texte("48210");
    script->Touches("Enter F2");
    CTraceItemVehicule("Coupe").AddTraceItem();
    EXPECT_EQ(script->EnAttente(), 0u) << script->Journal();

    const std::string xml = Path(std::string("Trace/") + kNomLong + ".xml");
    ASSERT_TRUE(spytest::FileExists(xml)) << Lister() << log.Text();
    const std::string sauve = spytest::ReadFile(xml);
    // The client chapter first, then every recorded chapter byte for byte.
    EXPECT_EQ(sauve.rfind(C_XmlTraceFile::ENTETE + "<chapitre code=\"001\">\r\n<infoCons", 0), 0u)
        << sauve;
    const std::string client = sauve.substr(0, sauve.find("<chapitre code=\"002\">"));
    EXPECT_NE(client.find("<textlibre lang=\"GB\">Martin</textlibre>"), std::string::npos);
    EXPECT_NE(client.find("kilometrage=\"48210\""), std::string::npos);
    EXPECT_NE(client.find("VinSaisieClient=\"VF3 ABC123\""), std::string::npos);
    EXPECT_NE(client.find("<NomFichierSave>Berline 1.6 VF3 ABC123</NomFichierSave>"),
              std::string::npos)
        << client;
    EXPECT_EQ(sauve.substr(client.size(), enregistre.size()), enregistre);
    EXPECT_EQ(sauve.substr(client.size() + enregistre.size()).rfind("</Trace>", 0), 0u);
    // Nothing else is left in the trace directory but the exports.
    for (const std::string& nom : Archive())
        EXPECT_TRUE(nom == std::string(kNomLong) + ".xml" ||
                    nom == std::string(kNomLong) + "_GB.txt" ||
                    nom == std::string(kNomLong) + "_FR.txt")
            << nom;
    // The new vehicle's trace goes on.
    EXPECT_TRUE(C_GestTraceCour::GetActiveStatus());
    EXPECT_NE(Trace().find("lcdv=\"Coupe\""), std::string::npos);
    EXPECT_EQ(spytest::CleSpyDll("START_STOP", "CrashFlag"), "1");

    // Both text exports, each in its language.
    const std::string gb = spytest::ReadFile(Path(std::string("Trace/") + kNomLong + "_GB.txt"));
    const std::string fr = spytest::ReadFile(Path(std::string("Trace/") + kNomLong + "_FR.txt"));
    EXPECT_NE(gb.find("Customer"), std::string::npos) << gb;
    EXPECT_NE(gb.find("Martin"), std::string::npos);
    EXPECT_NE(gb.find("48210"), std::string::npos);
    EXPECT_NE(fr.find("Client"), std::string::npos) << fr;
    EXPECT_NE(fr.find("Kilom\xC3\xA9trage"), std::string::npos) << fr;
    EXPECT_NE(fr.find("Martin"), std::string::npos);

    // The archive lists it with its title and date; a title typed in place
    // and Enter retitle it; F4 shows it; F6 and key 1 delete it; F9 leaves.
    script->EffacerEcrans();
    SpyIni().VisuExpert(true); // the expert page shows the title
    script->Texte(" chez Martin");
    script->Touches("Enter F4 F6 F1 F9");
    C_AtmGestionnaireTrace archive(nullptr, "Garage Martin", "Workshop 2", "Diagnosis", "Traces");
    EXPECT_EQ(archive.Lancer(), 2);
    EXPECT_EQ(script->EnAttente(), 0u);
    const auto& ecrans = script->Ecrans();
    auto premier = [&](const std::string& p_fenetre, const std::string& p_texte) -> std::string {
        for (const std::string& e : ecrans)
            if (e.rfind("== " + p_fenetre, 0) == 0 && e.find(p_texte) != std::string::npos)
                return e;
        return "";
    };
    const std::string liste =
        premier("CAfficheListeFichiers", "> 1 | 05/03/2026 14:07:09 | Berline 1.6 VF3 ABC123\n");
    EXPECT_NE(liste, "") << script->Journal();
    EXPECT_NE(liste.find("Header: Garage Martin | Workshop 2 | Diagnosis | Traces"),
              std::string::npos);
    EXPECT_NE(premier("CAfficheListeFichiers", "| Berline 1.6 VF3 ABC123 chez Martin\n"), "")
        << script->Journal();
    // The page shown holds the new title and the client.
    const std::string page = premier("ChargeurHTML", "Berline 1.6 VF3 ABC123 chez Martin");
    EXPECT_NE(page, "") << script->Journal();
    EXPECT_NE(page.find("Martin"), std::string::npos);
    const std::string html = spytest::ReadFile(Path("Trace/Temp/result.htm"));
    EXPECT_NE(html.find("Berline 1.6 VF3 ABC123 chez Martin"), std::string::npos);
    EXPECT_NE(premier("Notification", GetDicoMapPhrase(23395, "VELZEN")), "") << script->Journal();
    // All three files gone; the list comes back empty.
    EXPECT_TRUE(Archive().empty()) << Lister();
    EXPECT_NE(script->DernierEcran().find("== CAfficheListeFichiers"), std::string::npos);
    EXPECT_EQ(script->DernierEcran().find("| Berline"), std::string::npos);
}

TEST_F(Sauvegarde, ASaveStopsRecordingAndTheCrashFlag) {
    Enregistrer("Berline", "@TBerline 1.6", "VF3");
    script->Touches("F2");
    EXPECT_EQ(C_GestTraceCour::GetGestionTrace()->SaveTraceCour("Essai", nullptr), 1);
    EXPECT_FALSE(C_GestTraceCour::GetActiveStatus());
    EXPECT_FALSE(CTraceItem::GetActiveStatus());
    EXPECT_EQ(spytest::CleSpyDll("START_STOP", "CrashFlag"), "0");
    ASSERT_EQ(Traces().size(), 1u) << Lister();
    EXPECT_NE(spytest::ReadFile(Path("Trace/" + Traces()[0]))
                  .find("<NomFichierSave>Essai</NomFichierSave>"),
              std::string::npos);
}

TEST_F(Sauvegarde, F8PrintsTheEntryWindowAndTheSaveGoesOn) {
    Enregistrer("Berline", "@TBerline 1.6", "VF3");
    // Print confirmed with key 1, its notice closed with Enter; typing goes
    // on in the row being edited, then F2 saves.
    script->Texte("Mar");
    script->Touches("F8 F1 Enter");
    script->Texte("tin");
    script->Touches("Enter F2");
    EXPECT_EQ(C_GestTraceCour::GetGestionTrace()->SaveTraceCour("Essai", nullptr), 1);
    EXPECT_EQ(script->EnAttente(), 0u) << script->Journal();
    std::vector<std::string> spool;
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(Path("Impression"), ec))
        spool.push_back(e.path().string());
    EXPECT_EQ(spool.size(), 1u) << script->Journal();
    ASSERT_EQ(Traces().size(), 1u) << Lister();
    EXPECT_NE(spytest::ReadFile(Path("Trace/" + Traces()[0]))
                  .find("<textlibre lang=\"GB\">Martin</textlibre>"),
              std::string::npos);
}

TEST_F(Sauvegarde, LeavingTheEntryWindowSavesNothing) {
    struct Cas {
        const char* touches;
        bool parent;
        int resultat;
    } cas[] = {
        {"F9", false, 2}, {"F9", true, 2},
        {"F7", true, 3},  {"F7", false, 1}, // no F7 without a parent: the keys run out
        {"", false, 1},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(std::string(c.touches) + (c.parent ? " with a parent" : ""));
        Enregistrer("Berline", "@TBerline 1.6", "VF3");
        const std::string avant = Trace();
        TWindow parent;
        if (c.parent) {
            ASSERT_TRUE(parent.Create());
        }
        script->EffacerEcrans();
        script->Touches(c.touches);
        EXPECT_EQ(C_GestTraceCour::GetGestionTrace()->SaveTraceCour(nullptr,
                                                                    c.parent ? &parent : nullptr),
                  c.resultat);
        EXPECT_EQ(EcranDe("TEvSaisieCliVehTrace").find("F7 ") != std::string::npos, c.parent)
            << script->Journal();
        EXPECT_TRUE(Archive().empty()) << Lister();
        EXPECT_EQ(Trace(), avant);
        EXPECT_TRUE(C_GestTraceCour::GetActiveStatus());
        os::ReprendreFluxDeMessages();
    }
}

TEST_F(Sauvegarde, TheFullArchiveAsksBeforeReplacingTheOldest) {
    RemplirArchive(C_AtmGestionnaireTrace::kMaxTraces);
    const auto avant = Contenus();
    Enregistrer("Berline", "@TBerline 1.6", "VF3");
    const std::string trace = Trace();

    // Key 2: nothing happens, not even to the oldest trace's exports.
    script->Touches("F2");
    EXPECT_EQ(C_GestTraceCour::GetGestionTrace()->SaveTraceCour(nullptr, nullptr), 1);
    // The oldest trace is named by its date and title, not by its file.
    EXPECT_NE(EcranDe("Notification")
                  .find(GetDicoMapPhrase(23392, "VELZEN") +
                        "\n  01/01/2025 08:00:00  Trace 20250101080000 OLD Vieille\n"),
              std::string::npos)
        << script->Journal();
    EXPECT_EQ(EcranDe("Notification").find(Path("Trace")), std::string::npos);
    EXPECT_EQ(EcranDe("TEvSaisieCliVehTrace"), "") << script->Journal();
    EXPECT_EQ(Contenus(), avant);
    EXPECT_EQ(Trace(), trace);
    EXPECT_TRUE(C_GestTraceCour::GetActiveStatus());

    // Key 1, then F9 in the entry window: the oldest keeps its exports.
    script->Touches("F1 F9");
    EXPECT_EQ(C_GestTraceCour::GetGestionTrace()->SaveTraceCour(nullptr, nullptr), 2);
    EXPECT_EQ(Contenus(), avant);

    // Key 1, then F2: the new trace takes the oldest one's place.
    script->Touches("F1 F2");
    EXPECT_EQ(C_GestTraceCour::GetGestionTrace()->SaveTraceCour(nullptr, nullptr), 1);
    const auto apres = Contenus();
    EXPECT_EQ(apres.count("20250101080000&OLD&Vieille.xml"), 0u);
    EXPECT_EQ(apres.count("20250101080000&OLD&Vieille_GB.txt"), 0u);
    EXPECT_EQ(apres.count("20250101080000&OLD&Vieille_FR.txt"), 0u);
    EXPECT_EQ(apres.count("20260305140709&VF3&Berline_1.6.xml"), 1u) << Lister();
    EXPECT_EQ(Traces().size(), static_cast<std::size_t>(C_AtmGestionnaireTrace::kMaxTraces));
}

TEST_F(Sauvegarde, AnExportIsWrittenBesideItsTargetAndOnlyWhenComplete) {
    C_GestTraceCour* g = C_GestTraceCour::GetGestionTrace();
    // Another program's "trace.txt" in the current directory is none of ours.
    spytest::WriteFile(Path("trace.txt"), "someone else's");
    spytest::WriteFile(Path("Trace/bon.xml"), archivetest::TraceSauvee("Bon"));
    g->ExportTraceTxt(Path("Trace/bon.xml"), "GB", Path("Trace/bon_GB.txt"));
    g->ExportTraceTxt(Path("Trace/bon.xml"), "FR", Path("Trace/bon_FR.txt"));
    const std::string gb = spytest::ReadFile(Path("Trace/bon_GB.txt"));
    EXPECT_NE(gb.find("Bon"), std::string::npos) << gb;
    EXPECT_NE(gb, spytest::ReadFile(Path("Trace/bon_FR.txt")));
    // A projection that cannot be written leaves no export at all.
    {
        os::FaultInjectionFileOps fautes;
        fautes.FailWrite(1, ERROR_DISK_FULL, true);
        os::ScopedFileOps actif(fautes);
        g->ExportTraceTxt(Path("Trace/bon.xml"), "GB", Path("Trace/plein_GB.txt"));
    }
    EXPECT_TRUE(
        log.Contains("Resultat de la projection en texte " + Path("Trace/plein_GB.txt") + " :NOK"));
    EXPECT_EQ(spytest::ReadFile(Path("trace.txt")), "someone else's");
    EXPECT_EQ(Archive(), (std::vector<std::string>{"bon.xml", "bon_FR.txt", "bon_GB.txt"}))
        << Lister();
}

TEST_F(Sauvegarde, TheFirstSaveMakesTheTraceDirectoryOfTheSettings) {
    GestINIBase ini;
    ini.fixerNomFichierINI(Path("SpyDll.ini"));
    ASSERT_TRUE(ini.EcrireFichierINI("TRACE", "RepTrace", Path("Ailleurs/Archive/")));
    Enregistrer("Berline", "@TBerline 1.6", "VF3");
    script->Touches("F2");
    EXPECT_EQ(C_GestTraceCour::GetGestionTrace()->SaveTraceCour("Essai", nullptr), 1);
    EXPECT_TRUE(
        spytest::FileExists(Path("Ailleurs/Archive/20260305140709&VF3&Berline_1.6_GB.txt")));
    C_AtmGestionnaireTrace archive;
    archive.ChargerListe();
    ASSERT_EQ(archive.GetNbTraceUtilisees(), 1);
    EXPECT_EQ(archive.GetTrace(0)->GetTitre(), "Essai");
}

TEST_F(Sauvegarde, TemporariesOfKilledSavesGoWithTheNextSave) {
    // A save killed on the way, and one still running in another process.
    const pid_t mort = ::fork();
    if (mort == 0)
        ::_exit(0);
    ASSERT_EQ(::waitpid(mort, nullptr, 0), mort);
    const std::string abandonne = ".01.xml." + std::to_string(mort) + "-1.part";
    const std::string export_ = ".x_GB.txt." + std::to_string(mort) + "-2.part";
    const std::string vivant = ".01.xml." + std::to_string(::getppid()) + "-1.part";
    for (const std::string& nom : {abandonne, export_, vivant, std::string(".notes.part")})
        spytest::WriteFile(Path("Trace/" + nom), "half");
    Enregistrer("Berline", "@TBerline 1.6", "VF3");
    script->Touches("F2");
    EXPECT_EQ(C_GestTraceCour::GetGestionTrace()->SaveTraceCour("Essai", nullptr), 1);
    const auto apres = Contenus();
    EXPECT_EQ(apres.count(abandonne), 0u) << Lister();
    EXPECT_EQ(apres.count(export_), 0u);
    EXPECT_EQ(apres.count(vivant), 1u);
    EXPECT_EQ(apres.count(".notes.part"), 1u);
    EXPECT_EQ(Traces().size(), 1u);
}

TEST_F(Sauvegarde, LongNamesHoldNothingAFileNameMayNot) {
    C_GestTraceCour* g = C_GestTraceCour::GetGestionTrace();
    struct Cas {
        std::string vehicule, vin, attendu;
    } cas[] = {
        {"@TBerline 1.6", "VF3", "20260305140709&VF3&Berline_1.6.xml"},
        {"@TA/B:C?D*E\"F<G>H|I\\J", "V F 3", "20260305140709&V_F_3&ABCDEFGHIJ.xml"},
        {"@T../../etc", "../..", "20260305140709&....&....etc.xml"},
        {"@TBreak\x01\x1F\x7F", "VF\n3\t", "20260305140709&VF3&Break.xml"},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.vehicule);
        Enregistrer("Berline", c.vehicule, "VF3");
        EXPECT_EQ(g->GetNomLong(c.vin, "05/03/2026 14:07:09", ".xml"), c.attendu);
    }
    // Unreadable dates print as -1; a very long VIN still gives a name a
    // file system takes, with the same stem for the trace and its exports.
    EXPECT_EQ(g->GetNomLong("V", "hier", ".xml").rfind("-001-1-1-1-1-1&V&", 0), 0u);
    const std::string xml = g->GetNomLong(std::string(400, 'V'), "05/03/2026 14:07:09", ".xml");
    const std::string gb = g->GetNomLong(std::string(400, 'V'), "05/03/2026 14:07:09", "_GB.txt");
    EXPECT_LE(gb.size(), 255u);
    EXPECT_EQ(xml.substr(0, xml.size() - 4), gb.substr(0, gb.size() - 7));
    spytest::WriteFile(Path("Trace/x"), "");
    spytest::WriteFile(Path("Trace/") + gb, "ok");
    EXPECT_EQ(spytest::ReadFile(Path("Trace/") + gb), "ok");

    // A whole save under such a name: the trace and both exports.
    std::filesystem::remove_all(Path("Trace"));
    Enregistrer("Berline", "@T" + std::string(300, 'B'), std::string(100, 'V'));
    script->Touches("F2");
    EXPECT_EQ(g->SaveTraceCour("Long", nullptr), 1);
    EXPECT_EQ(Archive().size(), 3u) << Lister() << log.Text();
    for (const std::string& nom : Archive())
        EXPECT_LE(nom.size(), 255u);
}

TEST_F(Sauvegarde, TwoSavesInTheSameSecondGetTwoNames) {
    for (int i = 0; i < 3; ++i) {
        Enregistrer("Berline", "@TBerline 1.6", "VF3");
        script->Touches("F2");
        EXPECT_EQ(C_GestTraceCour::GetGestionTrace()->SaveTraceCour(nullptr, nullptr), 1);
    }
    // Seconds 09: the first retry repeats the name, then 09 + 1, then + 2.
    EXPECT_EQ(Traces(), (std::vector<std::string>{"20260305140709&VF3&Berline_1.6.xml",
                                                  "20260305140710&VF3&Berline_1.6.xml",
                                                  "20260305140712&VF3&Berline_1.6.xml"}))
        << Lister();
}

// ------------------------------------------------------------ crash

// Each run of the host is a process of its own, as the crash flag is read
// once per process.
class SauvegardeCrash : public ArchiveTest {
protected:
    // A run that stops while recording.
    void Planter() {
        Executer([this] { Enregistrer("Berline", "@TBerline 1.6", "VF3"); });
        trace = Trace();
        ASSERT_EQ(spytest::CleSpyDll("START_STOP", "CrashFlag"), "1");
    }
    // A start of the host with these keys, that stops normally.
    void Demarrer(const std::string& p_touches) {
        Executer([&] {
            script->Touches(p_touches);
            C_GestTraceCour::InitGestionnaireCourante();
            C_GestTraceCour::GetGestionTrace()->TesterCrash();
            C_GestTraceCour::SetActiveStatus(false);
            C_GestTraceCour::CloseGestionnaireCourante();
        });
    }
    // A start that answers F2: the trace recorded is saved, none is kept.
    void SauveeAuDemarrage() {
        Demarrer("F2");
        ASSERT_EQ(Traces().size(), 1u) << Lister();
        EXPECT_NE(spytest::ReadFile(Path("Trace/" + Traces()[0])).find(Chapitres(trace)),
                  std::string::npos);
        EXPECT_FALSE(spytest::FileExists(gardee));
    }
    std::string trace;
    const std::string gardee = Path("Trace/Temp/TrcRecup-20260305-140709.xml");
};

TEST_F(SauvegardeCrash, TheTraceLeftBehindIsSavedAtTheNextStart) {
    Planter();
    Demarrer("F2");
    ASSERT_EQ(Traces().size(), 1u) << Lister();
    const std::string sauve = spytest::ReadFile(Path("Trace/" + Traces()[0]));
    EXPECT_NE(sauve.find("<NomFichierSave>Trace " + GetDicoMapPhrase(1870, "THESAU")),
              std::string::npos)
        << sauve;
    EXPECT_NE(sauve.find(Chapitres(trace)), std::string::npos);
    EXPECT_EQ(spytest::CleSpyDll("START_STOP", "CrashFlag"), "0");
    EXPECT_FALSE(spytest::FileExists(gardee));
}

TEST_F(SauvegardeCrash, WithoutAnAnswerTheTraceIsKeptAndOfferedAgain) {
    Planter();
    Demarrer(""); // no keys: the message stream ends in the entry window
    ASSERT_TRUE(spytest::FileExists(gardee)) << Lister();
    EXPECT_EQ(spytest::ReadFile(gardee), trace);
    EXPECT_TRUE(Traces().empty());
    EXPECT_EQ(spytest::CleSpyDll("START_STOP", "CrashFlag"), "0");
    // The next vehicle overwrites the current trace, not the kept one.
    Executer([this] {
        CTraceItemVehicule("Coupe").AddTraceItem();
        C_GestTraceCour::CloseGestionnaireCourante();
    });
    EXPECT_EQ(spytest::ReadFile(gardee), trace);

    // Next start, no crash: the kept trace is offered and saved.
    SauveeAuDemarrage();
}

TEST_F(SauvegardeCrash, ATraceThatCannotBeSavedIsKeptAndOfferedAgain) {
    Planter();
    // The archive cannot be written: its directory is a file.
    spytest::WriteFile(Path("bloque"), "");
    GestINIBase ini;
    ini.fixerNomFichierINI(Path("SpyDll.ini"));
    ASSERT_TRUE(ini.EcrireFichierINI("TRACE", "RepTrace", Path("bloque/Trace/")));
    Demarrer("F2");
    ASSERT_TRUE(spytest::FileExists(gardee)) << Lister();
    EXPECT_EQ(spytest::ReadFile(gardee), trace);
    EXPECT_TRUE(Traces().empty());

    // Once the archive can be written again, the next start saves it.
    ASSERT_TRUE(ini.EcrireFichierINI("TRACE", "RepTrace", Path("Trace/")));
    SauveeAuDemarrage();
}

TEST_F(SauvegardeCrash, ATraceThatCannotBeKeptWaitsInTheCurrentTrace) {
    Planter();
    // A full disk at the next start: no answer, and no room to keep it.
    Executer([&] {
        os::FaultInjectionFileOps fautes;
        fautes.FailWrite(1, ERROR_DISK_FULL, true);
        os::ScopedFileOps actif(fautes);
        C_GestTraceCour::InitGestionnaireCourante();
        C_GestTraceCour::GetGestionTrace()->TesterCrash();
    });
    // No half copy is left to be offered, and the crash flag still says
    // that the current trace waits.
    std::vector<std::string> temp;
    for (const auto& e : std::filesystem::directory_iterator(Path("Trace/Temp")))
        temp.push_back(e.path().filename().string());
    EXPECT_EQ(temp, std::vector<std::string>{"TrcCour.xml"});
    EXPECT_EQ(spytest::ReadFile(Path("Trace/Temp/TrcCour.xml")), trace);
    EXPECT_EQ(spytest::CleSpyDll("START_STOP", "CrashFlag"), "1");
    SauveeAuDemarrage();
}

TEST_F(SauvegardeCrash, F9OnAKeptTraceLetsItGo) {
    Planter();
    Demarrer("");
    ASSERT_TRUE(spytest::FileExists(gardee));
    Demarrer("F9");
    EXPECT_TRUE(Traces().empty());
    EXPECT_FALSE(spytest::FileExists(gardee));
}

} // namespace
