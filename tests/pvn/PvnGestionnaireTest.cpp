/*
 * Runs the report manager against a scripted keyboard and checks the screens it records, its
 * return codes, its log and the files it leaves. Reports are saved under a fixed local time, so
 * their names and order are known in advance. Lister queues the keys, runs the list and returns
 * how it ended, then Ecrans picks out the recorded windows by name. The script, the clock, the
 * current report and the wait function are shared by the whole process, so they are reset between
 * tests. Keys must be queued before the call that reads them.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "ecran/Script.h"
#include "os/LocalTime.h"
#include "os/WinMessages.h"
#include "outils/Temporiser.h"
#include "phrases/DicoMap.h"
#include "pvn/C_CrPVN.h"
#include "pvn/GestionnaireCRPVN.h"

namespace {

namespace fs = std::filesystem;

// The last digit is the day of March on which the tests save the report, so a VIN on a screen can
// be matched with its date.
const char kVin7[] = "VF7AAAAAAAA000007";
const char kVin8[] = "VF7BBBBBBBB000008";

class Gestionnaire : public spytest::TempDirTest {
protected:
    // The script is shared and not owned here. Screens left by an earlier test are cleared so that
    // the counts of windows start at zero.
    void SetUp() override {
        spytest::TempDirTest::SetUp();
        script = &ecran::UtiliserScript();
        script->EffacerEcrans();
    }
    // The current report and the clock override outlive a test unless they are undone here, and
    // the base class is torn down last, after its users.
    void TearDown() override {
        C_CrPVN::FermerCRCourant();
        os::SetLocalTimeOverride(nullptr);
        spytest::TempDirTest::TearDown();
    }
    // Saves a preparation report (or a battery-charge report); its base name.
    std::string Sauver(int p_jour, int p_heure, const char* p_lcdv, const char* p_vin,
                       C_CrPVN::E_Mode p_mode = C_CrPVN::MODE_PVN) {
        // SYSTEMTIME puts the day of the week, left at 0, before the day of the month. Sauver(7,
        // 9, ...) therefore means 7 March 2024 at 09:05, the minutes being fixed at 5.
        SYSTEMTIME t{
            2024, 3, 0, static_cast<std::uint16_t>(p_jour), static_cast<std::uint16_t>(p_heure),
            5,    0, 0};
        os::SetLocalTimeOverride(&t);
        C_CrPVN::CreerCRCourant();
        C_CrPVN* cr = C_CrPVN::GetCRCourant();
        cr->FixerDateHeureCourante();
        cr->SetLcdv(p_lcdv);
        cr->SetCodeVIN(p_vin);
        cr->SaveToDisk(p_mode);
        EXPECT_TRUE(cr->DerniereSauvegardeReussie());
        // Saves again to obtain the path and keeps its stem, without directory or extension. The
        // tests use this name both for the report's directory and for the .pvn file inside it.
        return fs::path(cr->SaveToDisk(p_mode)).stem().string();
    }
    int Lister(const std::string& p_touches,
               GestionnaireCRPVN::E_Mode p_mode = GestionnaireCRPVN::MODE_PVN) {
        EXPECT_GT(script->Touches(p_touches), 0);
        GestionnaireCRPVN g(nullptr);
        g.FixerMode(p_mode);
        g.FixerTextesFenetresHautes("Atelier", "Poste 2", "", "Preparation");
        const int r = g.Lister();
        // Every queued key must have been read. A manager that returns too early leaves keys
        // waiting, and the test fails here with the journal of what was shown.
        EXPECT_EQ(script->EnAttente(), 0u) << script->Journal();
        return r;
    }
    // The recorded screens of one kind of window.
    std::vector<std::string> Ecrans(const std::string& p_fenetre) const {
        std::vector<std::string> r;
        for (const std::string& e : script->Ecrans())
            if (e.rfind("== " + p_fenetre, 0) == 0)
                r.push_back(e);
        return r;
    }
    // Looks only under CrPvn, so it does not see battery-charge reports. It follows links, which
    // is why the test on links checks the link itself in another way.
    bool Existe(const std::string& p_base) const { return fs::exists(Path("CrPvn/" + p_base)); }

    ecran::Script* script = nullptr;
};

TEST_F(Gestionnaire, ListsValidReportsNewestFirst) {
    const std::string sept = Sauver(7, 9, "1PA1", kVin7);
    const std::string huit = Sauver(8, 9, "XXXX", kVin8);
    // Two directories that must not be listed: one whose name is not that of a report, and one
    // with a proper name but no report file inside. Each has its own log message, checked below.
    fs::create_directories(Path("CrPvn/tmp"));
    const std::string vide = "20240309_0905_1PA1_VF7CCCCCCCC000009";
    fs::create_directories(Path("CrPvn/" + vide));
    // Drops what the saves logged, so the messages found below come from the listing.
    log.Clear();
    EXPECT_EQ(Lister("F9"), GestionnaireCRPVN::RESULTAT_QUITTER);
    const auto listes = Ecrans("RTListe");
    ASSERT_EQ(listes.size(), 1u) << script->Journal();
    // The ">" marks the selected line, which is the newest report at first. The code 1PA1 is shown
    // as a vehicle name, while XXXX appears as it is. The literal is cut after \xE9 because the
    // "e" that follows is a hexadecimal digit and would be read as part of the escape.
    EXPECT_EQ(listes[0], "== RTListe\n"
                         "Header: Atelier | Poste 2 |  | Preparation\n"
                         "> 08/03/2024    09:05    XXXX    VF7BBBBBBBB000008\n"
                         "  07/03/2024    09:05    Velmore Arvel berline    VF7AAAAAAAA000007\n"
                         // F8 is not offered: the help does not name it.
                         "Help: Entr\xE9"
                         "e : consulter, F5 : tout supprimer, F6 : supprimer\n"
                         "Keys: F9 Quitter | F7 Retour | Enter Valider | F5 Tout supprimer | F6 "
                         "Supprimer\n");
    EXPECT_TRUE(log.Contains("GestionnaireCRPVN::RecupererLesCr, le répertoire tmp n'est pas un "
                             "répertoire valide de PVN"));
    EXPECT_TRUE(log.Contains(
        "GestionnaireCRPVN::RecupererLesCr, aucun fichier PVN dans le répertoire " + vide));
    // A manager that has not run Lister finds the same two reports in the same order, so the list
    // does not depend on the screen.
    GestionnaireCRPVN g(nullptr);
    EXPECT_EQ(g.GetNbCR(), 2);
    ASSERT_EQ(g.GetListeCR().size(), 2u);
    EXPECT_EQ(g.GetListeCR()[0].GetNomFichier(), huit);
    EXPECT_EQ(g.GetListeCR()[1].GetNomFichier(), sept);
}

TEST_F(Gestionnaire, NoReportGivesTheNoticeAndItsKeys) {
    struct Cas {
        const char* touches;
        int resultat;
    } cas[] = {{"F9", 1}, {"F7", 2}, {"Enter", 0}};
    for (const Cas& c : cas) {
        // The second pass makes sure that a tmp directory is present: it is not a report and must
        // not keep the notice from showing.
        for (bool repertoire : {false, true}) {
            if (repertoire)
                fs::create_directories(Path("CrPvn/tmp"));
            // Windows, screens and log are cleared on each pass, so the single notice counted
            // below belongs to this run.
            os::ReinitialiserFenetres();
            script->EffacerEcrans();
            log.Clear();
            EXPECT_EQ(Lister(c.touches), c.resultat) << c.touches;
            const auto notices = Ecrans("Notification");
            ASSERT_EQ(notices.size(), 1u) << script->Journal();
            EXPECT_NE(notices[0].find("Aucun compte rendu de pr\xE9paration n'est disponible"),
                      std::string::npos);
            EXPECT_NE(notices[0].find("Keys: F9 Quitter | F7 Retour | Enter Valider"),
                      std::string::npos)
                << notices[0];
            // Comparing the two booleans checks both directions: the message must be logged for
            // Enter, whose result is 0, and must be absent for F9 and F7.
            EXPECT_EQ(log.Contains("GestionnaireCRPVN::NotifierAucunCr, touche non gérée"),
                      c.resultat == 0);
        }
    }
}

TEST_F(Gestionnaire, DeleteOneAsksAndKeepsTheSelection) {
    const std::string sept = Sauver(7, 9, "1PA1", kVin7);
    const std::string huit = Sauver(8, 9, "1PB2", kVin8);
    // Second line, F6, No: the list comes back with the same line selected.
    // F6 again, Yes: that report goes and the list is scanned again.
    EXPECT_EQ(Lister("Down F6 F2 F6 F1 F9"), GestionnaireCRPVN::RESULTAT_QUITTER);
    const auto questions = Ecrans("Notification");
    ASSERT_EQ(questions.size(), 2u) << script->Journal();
    // Answering No must change nothing, so the second question is the same as the first, down to
    // the last character.
    EXPECT_EQ(questions[0], questions[1]);
    EXPECT_NE(questions[0].find("Voulez-vous supprimer ce compte rendu ?"), std::string::npos);
    EXPECT_NE(questions[0].find("Keys: F2 Non | F1 Oui"), std::string::npos) << questions[0];
    const auto listes = Ecrans("RTListe");
    // Screens 1 and 2 must both still mark the 7 March line. After the Yes, the last screen must
    // mark 8 March, the one report left.
    ASSERT_GE(listes.size(), 3u) << script->Journal();
    EXPECT_NE(listes[1].find("> 07/03/2024"), std::string::npos) << listes[1];
    EXPECT_NE(listes[2].find("> 07/03/2024"), std::string::npos) << listes[2];
    EXPECT_FALSE(Existe(sept));
    EXPECT_TRUE(Existe(huit));
    EXPECT_NE(listes.back().find("> 08/03/2024"), std::string::npos) << listes.back();
    EXPECT_EQ(listes.back().find("07/03/2024"), std::string::npos) << listes.back();
}

TEST_F(Gestionnaire, SelectionPastTheEndAfterADeletionIsTheLastLine) {
    Sauver(6, 9, "1PA1", "VF7AAAAAAAA000006");
    Sauver(7, 9, "1PA1", kVin7);
    const std::string huit = Sauver(8, 9, "1PA1", kVin8);
    // The lines are 8, 7 and 6 March, and End selects the third. Once it is deleted that position
    // no longer exists, so the selection moves to the new last line, 7 March.
    EXPECT_EQ(Lister("End F6 F1 F9"), GestionnaireCRPVN::RESULTAT_QUITTER);
    const auto listes = Ecrans("RTListe");
    // Two leading spaces instead of "> " mean that the line is shown but not selected.
    EXPECT_NE(listes.back().find("  08/03/2024"), std::string::npos) << listes.back();
    EXPECT_NE(listes.back().find("> 07/03/2024"), std::string::npos) << listes.back();
    EXPECT_TRUE(Existe(huit));
}

TEST_F(Gestionnaire, DeleteAllAsksThenEmptiesTheReportDirectory) {
    const std::string sept = Sauver(7, 9, "1PA1", kVin7);
    const std::string huit = Sauver(8, 9, "1PB2", kVin8);
    fs::create_directories(Path("CrPvn/tmp"));
    // F5 then F2 refuses and F5 then F1 accepts. With no report left the notice appears, and F7
    // answers it, which gives the return value.
    EXPECT_EQ(Lister("F5 F2 F5 F1 F7"), GestionnaireCRPVN::RESULTAT_RETOUR);
    EXPECT_FALSE(Existe(sept));
    EXPECT_FALSE(Existe(huit));
    EXPECT_TRUE(fs::exists(Path("CrPvn/tmp"))); // not a report: left alone
    const auto notices = Ecrans("Notification");
    // Two questions, then the notice that no report is left.
    ASSERT_EQ(notices.size(), 3u) << script->Journal();
    EXPECT_NE(notices[0].find("Voulez-vous supprimer tous les comptes rendus ?"),
              std::string::npos);
    EXPECT_EQ(notices[1], notices[0]);
    EXPECT_NE(notices[2].find("Aucun compte rendu"), std::string::npos);
}

TEST_F(Gestionnaire, DeletionNeverLeavesTheReportDirectory) {
    // A report directory that is a link to a directory elsewhere, holding a
    // report file of its own.
    const std::string base = "20240310_0905_1PA1_VF7DDDDDDDD000010";
    fs::create_directories(Path("ailleurs"));
    spytest::WriteFile(Path("ailleurs/" + base + ".pvn"), "<CR_PVN/>");
    spytest::WriteFile(Path("ailleurs/garder.txt"), "x");
    fs::create_directories(Path("CrPvn"));
    // The link bears a valid report name and its target holds a matching .pvn file, so it is
    // listed like a real report.
    fs::create_directory_symlink(Path("ailleurs"), Path("CrPvn/" + base));
    // A real report holding links to a file and to a directory elsewhere.
    const std::string sept = Sauver(7, 9, "1PA1", kVin7);
    fs::create_symlink(Path("ailleurs/garder.txt"), Path("CrPvn/" + sept + "/lien"));
    fs::create_directory_symlink(Path("ailleurs"), Path("CrPvn/" + sept + "/lienrep"));

    // Both are listed; deleting all removes the links, not what they point to,
    // and the list is empty after.
    EXPECT_EQ(Lister("F5 F1 F9"), GestionnaireCRPVN::RESULTAT_QUITTER);
    ASSERT_EQ(Ecrans("RTListe").size(), 1u) << script->Journal();
    EXPECT_NE(Ecrans("RTListe")[0].find("VF7DDDDDDDD000010"), std::string::npos);
    EXPECT_NE(Ecrans("Notification").back().find("Aucun compte rendu"), std::string::npos);
    EXPECT_TRUE(fs::exists(Path("ailleurs/" + base + ".pvn")));
    EXPECT_TRUE(fs::exists(Path("ailleurs/garder.txt")));
    // symlink_status looks at the link itself and not at its target, so this proves that the entry
    // in CrPvn is gone whatever became of the target.
    EXPECT_FALSE(fs::exists(fs::symlink_status(Path("CrPvn/" + base))));
    EXPECT_FALSE(Existe(sept));

    GestionnaireCRPVN g(nullptr);
    // Names that lead out of CrPvn or to CrPvn itself. The first reaches a sibling directory, the
    // second starts like a report name but climbs to the parent of CrPvn, and the empty one would
    // designate CrPvn. All must be refused, with the files left in place.
    for (const char* nom : {"../ailleurs", "20240310_0905_1PA1_VF7DDDDDDD/../..", ""}) {
        NomFichierPVN n;
        n.SetNomFichier(nom);
        EXPECT_FALSE(g.SupprimerFichiersPVN(n)) << nom;
    }
    EXPECT_TRUE(fs::exists(Path("ailleurs/garder.txt")));
}

TEST_F(Gestionnaire, PrintAllOnlyForThePrintAllToolType) {
    Sauver(7, 9, "1PA1", kVin7);
    // Another edition: no F8 on the bar nor in the help, and F8 does nothing.
    EXPECT_EQ(Lister("F8 F9"), GestionnaireCRPVN::RESULTAT_QUITTER);
    EXPECT_TRUE(Ecrans("Notification").empty()) << script->Journal();
    EXPECT_EQ(Ecrans("RTListe").back().find("F8"), std::string::npos) << script->Journal();

    // The print-all edition, named in any case: F8 asks first.
    spytest::WriteFile(Path("Kortal.ini"), "[OUTIL]\nTypeOutil=orvexPREPA\n");
    // Clears the screens of the first run, so that front() below is the first list shown with the
    // new setting.
    os::ReinitialiserFenetres();
    script->EffacerEcrans();
    // F2 declines, so this run checks the question and prints nothing.
    EXPECT_EQ(Lister("F8 F2 F9"), GestionnaireCRPVN::RESULTAT_QUITTER);
    EXPECT_NE(Ecrans("RTListe").front().find("Keys: F9 Quitter | F7 Retour | F8 Imprimer | Enter"),
              std::string::npos)
        << script->Journal();
    EXPECT_NE(Ecrans("RTListe").front().find("F8 : tout imprimer\n"), std::string::npos);
    // The question names where the documents go, as every print does.
    const auto questions = Ecrans("Notification");
    ASSERT_EQ(questions.size(), 1u) << script->Journal();
    EXPECT_NE(questions[0].find("Voulez-vous imprimer tous les comptes rendus ?\n  Destination : " +
                                Path("Impression")),
              std::string::npos)
        << questions[0];

    // The setting names another edition.
    spytest::WriteFile(Path("Kortal.ini"),
                       "[OUTIL]\nTypeOutil=orvexPREPA\nTypeOutilImprimeTout=OrvexAtelier\n");
    EXPECT_FALSE(GestionnaireCRPVN::ImpressionTotaleAutorisee());
}

TEST_F(Gestionnaire, TheBatteryModeBrowsesTheBatteryChargeReports) {
    const std::string pvn = Sauver(7, 9, "1PA1", kVin7);
    const std::string batt = Sauver(8, 9, "1PB2", kVin8, C_CrPVN::MODE_TST_BATT);
    // Listed alone; Enter shows its page; F6 then yes deletes it, and only it.
    EXPECT_EQ(Lister("Enter F9 F6 F1 F9", GestionnaireCRPVN::MODE_TST_BATT),
              GestionnaireCRPVN::RESULTAT_QUITTER);
    const auto listes = Ecrans("RTListe");
    ASSERT_FALSE(listes.empty()) << script->Journal();
    EXPECT_NE(listes[0].find("> 08/03/2024    09:05"), std::string::npos) << listes[0];
    EXPECT_EQ(listes[0].find(kVin7), std::string::npos) << listes[0];
    const auto pages = Ecrans("ChargeurHTML");
    ASSERT_EQ(pages.size(), 1u) << script->Journal();
    EXPECT_NE(pages[0].find(kVin8), std::string::npos) << pages[0];
    EXPECT_FALSE(fs::exists(Path("CrChrgBatt/" + batt)));
    EXPECT_TRUE(Existe(pvn));
    // The last one gone, the list says there is none.
    EXPECT_NE(Ecrans("Notification").back().find(GetDicoMapPhrase(151, "PVNXML")),
              std::string::npos)
        << script->Journal();
    GestionnaireCRPVN g(nullptr);
    // The count follows the mode: one preparation report is still there by default, and the
    // battery mode has none left.
    EXPECT_EQ(g.GetNbCR(), 1);
    g.FixerMode(GestionnaireCRPVN::MODE_TST_BATT);
    EXPECT_EQ(g.GetNbCR(), 0);
}

TEST_F(Gestionnaire, EnterShowsTheSelectedReport) {
    const std::string sept = Sauver(7, 9, "1PA1", kVin7);
    Sauver(8, 9, "1PB2", kVin8);
    // Down to the older report, view it, leave the page (F9): back to the
    // list; view it again and ask for a general return (F7).
    EXPECT_EQ(Lister("Down Enter F9 Enter F7"), GestionnaireCRPVN::RESULTAT_RETOUR);
    const auto pages = Ecrans("ChargeurHTML");
    ASSERT_FALSE(pages.empty()) << script->Journal();
    EXPECT_NE(pages[0].find("Compte rendu de pr\xE9paration du v\xE9hicule neuf"),
              std::string::npos)
        << pages[0];
    EXPECT_NE(pages[0].find(kVin7), std::string::npos) << pages[0];
    EXPECT_NE(pages[0].find("Velmore Arvel berline"), std::string::npos) << pages[0];
    const auto listes = Ecrans("RTListe");
    ASSERT_GE(listes.size(), 2u);
    // Coming back from the page must keep the older report selected instead of returning to the
    // first line.
    EXPECT_NE(listes.back().find("> 07/03/2024"), std::string::npos) << listes.back();
    // Showing a report must leave none of these working files in its directory.
    for (const char* tmp : {"fictmp.xml", "fictmp.htm", "fichtml.htm"})
        EXPECT_FALSE(fs::exists(Path("CrPvn/" + sept + "/" + tmp))) << tmp;
}

TEST_F(Gestionnaire, AReportThatCannotBeShownGivesTheNotice) {
    const std::string sept = Sauver(7, 9, "1PA1", kVin7);
    const std::string fichier = Path("CrPvn/" + sept + "/" + sept + ".pvn");
    // Overwrites the saved report with XML whose tags are never closed. The file keeps its valid
    // name, so it is still listed but cannot be read as a document.
    spytest::WriteFile(fichier, "<CR_PVN><IDENTIFICATION>");
    // F9 on the notice goes back to the list.
    EXPECT_EQ(Lister("Enter F9 F9"), GestionnaireCRPVN::RESULTAT_QUITTER);
    const auto notices = Ecrans("Notification");
    ASSERT_FALSE(notices.empty()) << script->Journal();
    EXPECT_NE(notices.back().find("  Ce compte rendu ne peut pas \xEAtre affich\xE9.\n"
                                  "  Le fichier est peut-\xEAtre endommag\xE9."),
              std::string::npos)
        << notices.back();
    // One list before the notice and one after it: F9 on the notice returns to the list instead of
    // quitting.
    EXPECT_EQ(Ecrans("RTListe").size(), 2u) << script->Journal();

    GestionnaireCRPVN g(nullptr);
    struct Cas {
        const char* touches;
        int resultat;
    } cas[] = {{"F9", 1}, {"F7", 2}, {"Enter", 0}};
    for (const Cas& c : cas) {
        // Lister is not used here, so the key is queued directly, just before the call that will
        // read it.
        script->Touches(c.touches);
        EXPECT_EQ(g.AfficherLeCR(fichier), c.resultat) << c.touches;
    }
    // The working files must be gone after a failed display too.
    EXPECT_FALSE(fs::exists(Path("CrPvn/" + sept + "/fictmp.xml")));
    EXPECT_FALSE(fs::exists(Path("CrPvn/" + sept + "/fictmp.htm")));
}

TEST_F(Gestionnaire, ShowOneReportFileAndHowTheUserLeft) {
    const std::string sept = Sauver(7, 9, "1PA1", kVin7);
    const std::string fichier = Path("CrPvn/" + sept + "/" + sept + ".pvn");
    GestionnaireCRPVN g(nullptr);
    script->Touches("F9");
    EXPECT_EQ(g.AfficherLeCR(fichier), 1);
    script->Touches("F7");
    EXPECT_EQ(g.AfficherLeCR(fichier), 2);
    // A missing file: the notice, then back.
    script->Touches("F9");
    EXPECT_EQ(g.AfficherLeCR(Path("CrPvn/absent.pvn")), 1);
    // Each of the three calls must have read exactly the one key queued for it.
    EXPECT_EQ(script->EnAttente(), 0u);
}

std::vector<unsigned long> g_attentes;
// Takes the place of the real wait: it records the delay asked for and returns at once, so the
// tests can check the pauses without sleeping.
void Attendre(unsigned long p_ms) {
    g_attentes.push_back(p_ms);
}

TEST_F(Gestionnaire, PrintAllPrintsEveryReportAsItsPage) {
    const std::string sept = Sauver(7, 9, "1PA1", kVin7);
    const std::string huit = Sauver(8, 9, "1PB2", kVin8);
    spytest::WriteFile(Path("Kortal.ini"), "[OUTIL]\nTypeOutil=OrvexPrepa\n");
    FixerFonctionAttente(Attendre);
    g_attentes.clear();
    // F8 asks, F1 accepts, Enter closes the final notice and F9 leaves the list.
    EXPECT_EQ(Lister("F8 F1 Enter F9"), GestionnaireCRPVN::RESULTAT_QUITTER);
    // Passing nullptr removes the recorder, which would otherwise stay in place for the tests that
    // follow.
    FixerFonctionAttente(nullptr);
    // Two reports give two pauses of 5000 ms, ten seconds that the recorder spares the test.
    EXPECT_EQ(g_attentes, (std::vector<unsigned long>{5000, 5000}));
    // The pages went to the print spool, newest first, as HTML.
    std::vector<std::string> pages;
    for (const auto& e : fs::directory_iterator(Path("Impression")))
        pages.push_back(spytest::ReadFile(e.path().string()));
    ASSERT_EQ(pages.size(), 2u);
    // A directory is read in no set order, so the pages are recognised by their VIN. With two
    // files, a count of one for each VIN shows that neither report was printed twice or left out.
    std::size_t vin7 = 0, vin8 = 0;
    for (const std::string& p : pages) {
        EXPECT_NE(p.find("<html"), std::string::npos);
        vin7 += p.find(kVin7) != std::string::npos;
        vin8 += p.find(kVin8) != std::string::npos;
    }
    EXPECT_EQ(vin7, 1u);
    EXPECT_EQ(vin8, 1u);
    // Nothing left behind in the reports' directories; the reports stay.
    for (const std::string& base : {sept, huit}) {
        EXPECT_FALSE(fs::exists(Path("CrPvn/" + base + "/fictmp.htm")));
        EXPECT_FALSE(fs::exists(Path("CrPvn/" + base + "/fichtml.htm")));
        EXPECT_TRUE(fs::exists(Path("CrPvn/" + base + "/" + base + ".pvn")));
    }
    EXPECT_NE(script->Journal().find("Veuillez patienter"), std::string::npos) << script->Journal();
    // Then a notice names where both went.
    const std::string avis = Ecrans("Notification").back();
    EXPECT_NE(avis.find("Documents imprim\xE9s : 2\n"), std::string::npos) << avis;
    // Every file found in the spool directory must have its full path on a line of the notice.
    for (const auto& e : fs::directory_iterator(Path("Impression")))
        EXPECT_NE(avis.find("  " + e.path().string() + "\n"), std::string::npos) << avis;
    EXPECT_NE(avis.find("Keys: F1 OK\n"), std::string::npos) << avis;
}

TEST_F(Gestionnaire, APrintAllThatFailsSaysHowManyWereNotPrinted) {
    Sauver(7, 9, "1PA1", kVin7);
    // The print command names a program that does not exist, so the one report cannot be printed.
    spytest::WriteFile(Path("Kortal.ini"),
                       "[OUTIL]\nTypeOutil=OrvexPrepa\n[IMPRESSION]\nCommande=/nonexistent/lp\n");
    FixerFonctionAttente(Attendre);
    EXPECT_EQ(Lister("F8 F1 Enter F9"), GestionnaireCRPVN::RESULTAT_QUITTER);
    FixerFonctionAttente(nullptr);
    const std::string avis = Ecrans("Notification").back();
    EXPECT_NE(avis.find("  Documents non imprim\xE9s : 1\n"), std::string::npos) << avis;
    // With nothing printed, the line counting printed documents must be absent. The search cannot
    // match the failure line by mistake, as that one has "non" between the two words.
    EXPECT_EQ(avis.find("Documents imprim\xE9s"), std::string::npos) << avis;
}

TEST_F(Gestionnaire, UnexpectedEndOfKeysEndsWithZero) {
    Sauver(7, 9, "1PA1", kVin7);
    // The keys run out while the list is still open, and Lister must then end with the error
    // result instead of waiting for more.
    EXPECT_EQ(Lister("Down"), GestionnaireCRPVN::RESULTAT_ERREUR);
    // Deleting without a selection asks nothing.
    GestionnaireCRPVN g(nullptr);
    log.Clear();
    // This manager has not shown a list, so no line is selected: the call must return 0 and log
    // why.
    EXPECT_EQ(g.SupprimerUnCr(), 0);
    EXPECT_TRUE(
        log.Contains("GestionnaireCRPVN::SupprimerUnCr, impossible de définir le CR à supprimer"));
}

} // namespace
