// The archive of saved traces: its listing, the names it invents, the
// oldest trace, and the archive dialogue driven through the script screen.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <ctime>
#include <filesystem>
#include <sstream>
#include <string>

#include <fcntl.h>

#include "ArchiveSupport.h"
#include "TestSupport.h"
#include "commun/C_XmlTraceFile.h"
#include "commun/SpyIni.h"
#include "ecran/Script.h"
#include "fncxml/WrapperFNCXML.h"
#include "ihmbase/Key.h"
#include "os/WinMessages.h"
#include "phrases/DicoMap.h"
#include "phrases/Langue.h"
#include "trace/C_AtmGestionnaireTrace.h"
#include "trace/C_GestTraceCour.h"
#include "trace/C_InfosFichierTrace.h"

namespace fs = std::filesystem;

namespace {

using archivetest::ArchiveTest;
using archivetest::TraceSauvee;

// Inside this class the name Archive means the class and hides the inherited method of that name,
// so the tests write ArchiveTest::Archive() to list the directory.
class Archive : public ArchiveTest {
protected:
    std::string Rep() const { return Path("Trace/"); }
    void Poser(const std::string& p_nom, const std::string& p_contenu) {
        spytest::WriteFile(Rep() + p_nom, p_contenu);
    }
    // Sets a file's time stamp (local time).
    void Dater(const std::string& p_nom, int p_annee, int p_mois, int p_jour) {
        std::tm t{};
        t.tm_year = p_annee - 1900;
        t.tm_mon = p_mois - 1;
        t.tm_mday = p_jour;
        t.tm_hour = 10;
        // -1 lets mktime find out whether daylight saving applies, so the stamp is 10:00 local
        // time in any month.
        t.tm_isdst = -1;
        const struct timespec quand[2] = {{std::mktime(&t), 0}, {std::mktime(&t), 0}};
        ASSERT_EQ(::utimensat(AT_FDCWD, (Rep() + p_nom).c_str(), quand, 0), 0);
    }
};

TEST_F(Archive, AnEmptyArchive) {
    // The round without a directory has to come first, since the second round creates it.
    for (bool repertoire : {false, true}) {
        SCOPED_TRACE(repertoire ? "empty directory" : "no directory");
        if (repertoire)
            fs::create_directories(Rep());
        C_AtmGestionnaireTrace archive;
        archive.ChargerListe();
        EXPECT_EQ(archive.GetNbTraceUtilisees(), 0);
        EXPECT_EQ(archive.GetOldTrace(), "");
        EXPECT_EQ(archive.GetMemoireLibre(), 50);
        // The first name in an empty archive is 01.xml, with a zero; beside 0.xml and 1.xml the
        // next test expects 2.xml.
        EXPECT_EQ(archive.GenererNom(), Rep() + "01.xml");
    }
}

TEST_F(Archive, FreeNamesAndCaseBlindLookUp) {
    Poser("0.xml", TraceSauvee("a"));
    Poser("1.xml", TraceSauvee("b"));
    Poser("A.xml", TraceSauvee("c"));
    // No ChargerListe call follows: the free name and the look-up have to work without it.
    C_AtmGestionnaireTrace archive;
    EXPECT_EQ(archive.GenererNom(), Rep() + "2.xml");
    EXPECT_TRUE(archive.ExistFileInListTrace("a.XML"));
    EXPECT_TRUE(archive.ExistFileInListTrace("0.xml"));
    EXPECT_FALSE(archive.ExistFileInListTrace("2.xml"));
    // The path does lead to an existing file; the look-up takes bare names, so it must still
    // answer false.
    EXPECT_FALSE(archive.ExistFileInListTrace("../Trace/0.xml"));
}

TEST_F(Archive, ListingTakesSavedTracesOnly) {
    // The title mixes a named entity, a UTF-8 character and references in hexadecimal and decimal,
    // to be read back as one Windows-1252 text.
    Poser("20260305140709&VF3&Berline.xml", TraceSauvee("Berline &amp; caf\xC3\xA9 &#x20AC;&#65;"));
    Poser("7.xml", TraceSauvee("Sans date"));
    Poser("20260305140709&VF3&Berline_GB.txt", "export");
    Poser(".01.xml.123-1.part", TraceSauvee("a save in progress"));
    Poser(".cachee.xml", TraceSauvee("hidden"));
    Poser("notes.txt", "notes");
    fs::create_directories(Rep() + "dossier.xml");
    // A title the start of the file does not hold: the XML library finds it.
    Poser("9.xml", C_XmlTraceFile::ENTETE + "<chapitre code=\"002\">\r\n<x>" +
                       std::string(40000, 'x') +
                       "</x>\r\n</chapitre>\r\n<chapitre code=\"001\">\r\n"
                       "<NomFichierSave>Loin</NomFichierSave>\r\n</chapitre>\r\n" +
                       C_XmlTraceFile::CLOTURE);
    Poser("8.xml", "not a trace");
    // The name 7.xml holds no date, so this stamp supplies it and makes the trace the oldest:
    // 24/12/2025 comes before 05/03/2026.
    Dater("7.xml", 2025, 12, 24);

    C_AtmGestionnaireTrace archive;
    archive.ChargerListe();
    // The dated trace, 7.xml, 8.xml and 9.xml; the text files, the names with a leading dot and
    // the directory are left out.
    ASSERT_EQ(archive.GetNbTraceUtilisees(), 4);
    std::map<std::string, std::pair<std::string, std::string>> vu;
    for (int i = 0; i < archive.GetNbTraceUtilisees(); ++i) {
        const C_InfosFichierTrace* t = archive.GetTrace(i);
        ASSERT_NE(t, nullptr);
        vu[t->GetNom()] = {t->GetTitre(), t->GetDateInterv()};
    }
    // E9 and 80 are the accented e and the euro sign in Windows-1252. The literal is split before
    // A, which would otherwise be read as a third hexadecimal digit of the escape.
    EXPECT_EQ(vu["20260305140709&VF3&Berline.xml"].first, "Berline & caf\xE9 \x80"
                                                          "A");
    EXPECT_EQ(vu["20260305140709&VF3&Berline.xml"].second, "05/03/2026 14:07:09");
    EXPECT_EQ(vu["7.xml"].first, "Sans date");
    EXPECT_EQ(vu["7.xml"].second, "24/12/2025 10:00:00"); // the file's own date
    EXPECT_EQ(vu["9.xml"].first, "Loin");
    EXPECT_EQ(vu["8.xml"].first, "");
    EXPECT_TRUE(log.Contains(" impossible de charger le titre du fichier " + Rep() + "8.xml"));
    EXPECT_EQ(archive.GetOldTrace(), Rep() + "7.xml");
}

TEST_F(Archive, TheOldestIsTheEarliestInterventionWhateverTheFileDates) {
    Poser("20260101000000&A&X.xml", TraceSauvee("janvier"));
    Poser("20250601000000&B&X.xml", TraceSauvee("juin, retitled today"));
    Poser("20260201000000&C&X.xml", TraceSauvee("fevrier"));
    // By file date this one would be the oldest; the date at the head of its name, January 2026,
    // must win over the 2024 stamp.
    Dater("20260101000000&A&X.xml", 2024, 1, 1);
    C_AtmGestionnaireTrace archive;
    archive.ChargerListe();
    // Asked before the sort, so the answer cannot rest on TrierArchivesOrdreChrono having been
    // called.
    EXPECT_EQ(archive.GetOldTrace(), Rep() + "20250601000000&B&X.xml");
    archive.TrierArchivesOrdreChrono();
    EXPECT_EQ(archive.GetTrace(0)->GetTitre(), "juin, retitled today");
    EXPECT_EQ(archive.GetTrace(2)->GetTitre(), "fevrier");
}

TEST_F(Archive, FullAtFifty) {
    RemplirArchive(49);
    C_AtmGestionnaireTrace archive;
    archive.ChargerListe();
    EXPECT_EQ(archive.GetMemoireLibre(), 1);
    // The first 49 are written again under the same names, so this adds two.
    RemplirArchive(51); // more than the maximum are still listed
    archive.ChargerListe();
    EXPECT_EQ(archive.GetNbTraceUtilisees(), 51);
    // 50 less 51 would be -1; the free room stops at 0.
    EXPECT_EQ(archive.GetMemoireLibre(), 0);
    EXPECT_EQ(archive.GetOldTrace(), Rep() + "20250101080000&OLD&Vieille.xml");
}

TEST_F(Archive, DeletingRemovesTheTraceAndItsExportsOnly) {
    RemplirArchive(2);
    // Same stem as the trace to delete but no language suffix; the copy below has the suffix but
    // lies in a subdirectory. Both must survive.
    Poser("20250101080000&OLD&Vieille.txt", "not an export");
    fs::create_directories(Rep() + "autre");
    Poser("autre/20250101080000&OLD&Vieille_GB.txt", "elsewhere");
    C_AtmGestionnaireTrace archive;
    archive.ChargerListe();
    archive.TrierArchivesOrdreChrono();
    EXPECT_FALSE(archive.SupprimerTrace(5));
    EXPECT_FALSE(archive.SupprimerTrace(-1));
    ASSERT_EQ(archive.GetTrace(0)->GetNom(), "20250101080000&OLD&Vieille.xml");
    EXPECT_TRUE(archive.SupprimerTrace(0));
    const std::vector<std::string> reste = ArchiveTest::Archive();
    EXPECT_EQ(reste, (std::vector<std::string>{
                         "20250101080000&OLD&Vieille.txt", "20260202010000&VIN1&Auto.xml",
                         "20260202010000&VIN1&Auto_FR.txt", "20260202010000&VIN1&Auto_GB.txt"}));
    EXPECT_TRUE(spytest::FileExists(Rep() + "autre/20250101080000&OLD&Vieille_GB.txt"));
}

// ------------------------------------------------------------ the dialogue

TEST_F(Archive, TheListStateAndItsWaysOut) {
    // F7 ends the dialogue with 1 and F9 with 2; without keys it ends with 0. Enter and F4 come
    // first to show that they do nothing on an empty list.
    struct Cas {
        const char* touches;
        int resultat;
    } cas[] = {{"Enter F4 F7", 1}, {"F9", 2}, {"", 0}};
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.touches);
        os::ReprendreFluxDeMessages();
        // EcranDe returns the last screen of a window, so one left by the round before could
        // satisfy the checks.
        script->EffacerEcrans();
        script->Touches(c.touches);
        C_AtmGestionnaireTrace archive(nullptr, "h1", "h2", "h3", "h4");
        EXPECT_EQ(archive.Lancer(), c.resultat);
        EXPECT_EQ(archive.GetSelection(), -1);
        // The archive is empty: it says so, and offers nothing to view.
        const std::string ecran = EcranDe("CAfficheListeFichiers");
        EXPECT_NE(ecran.find("\n  " + GetDicoMapPhrase(300, "SPYXML") + "\nHelp: \n"),
                  std::string::npos)
            << ecran;
        EXPECT_EQ(ecran.find("F4"), std::string::npos) << ecran;
        EXPECT_EQ(ecran.find("Enter"), std::string::npos) << ecran;
        EXPECT_NE(EcranDe("Notification").find(GetDicoMapPhrase(2105, "VELZEN")), std::string::npos)
            << script->Journal();
    }
    EXPECT_TRUE(log.Contains("= LANCEMENT DE L'AUTOMATE GESTION TRACE ="));
    EXPECT_TRUE(log.Contains("Automate Gestionnaire Trace::Demarrer : Tansition indéfinie ou non "
                             "gérée"));
}

TEST_F(Archive, TracesAreListedOldestFirstAndATitleIsEditedInPlace) {
    Poser("20260305140709&VF3&Berline.xml", TraceSauvee("Berline"));
    Poser("20260101000000&VF7&Coupe.xml", TraceSauvee("Coupe"));
    // Down selects Berline, the ! makes it Berline!, Escape brings the stored title back, then xy
    // and Backspace leave Berlinex.
    script->Touches("Down");
    script->Texte("!");
    script->Touches("Escape");
    script->Texte("xy");
    script->Touches("Backspace");
    script->Touches("F9");
    C_AtmGestionnaireTrace archive(nullptr, "", "", "", "");
    EXPECT_EQ(archive.Lancer(), 2);
    const auto& e = script->Ecrans();
    // Each state lasts only until the next key, so all recorded screens are searched and not just
    // the last.
    auto trouve = [&](const std::string& p_texte) {
        for (const std::string& s : e)
            if (s.find(p_texte) != std::string::npos)
                return true;
        return false;
    };
    EXPECT_TRUE(trouve("> 1 | 01/01/2026 00:00:00 | Coupe\n  2 | 05/03/2026 14:07:09 | Berline"))
        << script->Journal();
    EXPECT_TRUE(trouve("> 2 | 05/03/2026 14:07:09 | Berline!\n"));
    EXPECT_TRUE(trouve("Edit: [Berline!|]"));
    EXPECT_TRUE(trouve("> 2 | 05/03/2026 14:07:09 | Berlinex\n"));
    // F9 left without Enter: nothing was renamed.
    EXPECT_NE(spytest::ReadFile(Rep() + "20260305140709&VF3&Berline.xml")
                  .find("<NomFichierSave>Berline</NomFichierSave>"),
              std::string::npos);
}

TEST_F(Archive, ThePageKeysMoveByTheRowsShownAndHomeAndEndToEitherEnd) {
    for (int i = 1; i <= 25; ++i) {
        char nom[64];
        // The day equals i, so row and date agree: row 6 is 06/01/2026.
        std::snprintf(nom, sizeof nom, "202601%02d000000&VF3&T.xml", i);
        Poser(nom, TraceSauvee("Trace " + std::to_string(i)));
    }
    script->FixerCorps(6, 80); // a page moves by 5
    // From row 1 a page leads to 6, a second to 11, and PageUp back to 6. Moves past an end stop
    // at row 1 or 25.
    const struct {
        const char* touches;
        const char* choisie;
    } cas[] = {
        {"End", "> 25 | 25/01/2026"},
        {"End Home", ">  1 | 01/01/2026"},
        {"PageDown", ">  6 | 06/01/2026"},
        {"PageDown PageDown PageUp", ">  6 | 06/01/2026"},
        {"End PageDown", "> 25 | 25/01/2026"},
        {"PageUp Up", ">  1 | 01/01/2026"},
        // A title being typed is given up, as with Up and Down.
        {"Down x End", "> 25 | 25/01/2026 00:00:00 | Trace 25\n"},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.touches);
        os::ReprendreFluxDeMessages();
        script->EffacerEcrans();
        std::istringstream touches(c.touches);
        // A token of one character is typed as text, a longer one is a key name. The cast gives
        // both branches the type void, which the conditional needs.
        for (std::string t; touches >> t;)
            t.size() == 1 ? script->Texte(t) : static_cast<void>(script->Touche(t));
        script->Touches("F9");
        C_AtmGestionnaireTrace archive(nullptr, "", "", "", "");
        EXPECT_EQ(archive.Lancer(), 2);
        const std::string ecran = EcranDe("CAfficheListeFichiers");
        EXPECT_NE(ecran.find(c.choisie), std::string::npos) << ecran;
        EXPECT_EQ(ecran.find("Edit:"), std::string::npos) << ecran;
    }
    script->FixerCorps(0, 80);
}

// The first transition leads to 42, a state the dialogue does not define, so Lancer has to log the
// undefined transition and return 0.
class AutomateDeTest : public C_AtmGestionnaireTrace {
protected:
    int TransitionInit() override { return 42; }
};

TEST_F(Archive, AnUndefinedStateEndsTheDialogue) {
    AutomateDeTest automate;
    EXPECT_EQ(automate.Lancer(), 0);
    EXPECT_TRUE(log.Contains("Automate Gestionnaire Trace::Demarrer : Tansition indéfinie ou non "
                             "gérée"));
}

} // namespace

namespace {

// SauverUne makes one real trace with its exports and leaves its full path in xml; Lancer then
// runs a new automaton for each call on the same directory. Keys a test queues beforehand are read
// before those passed to Lancer.
class Dialogue : public Archive {
protected:
    // A saved trace with a client chapter, as the save writes it.
    void SauverUne() {
        Enregistrer("Berline", "@TBerline 1.6", "VF3");
        // Typed into the client entry window shown during the save: Enter stores the row, F2
        // copies the rows into the chapter and lets the save go on.
        script->Texte("Martin");
        script->Touches("Enter F2");
        ASSERT_EQ(C_GestTraceCour::GetGestionTrace()->SaveTraceCour("Berline du 5", nullptr), 1);
        ASSERT_EQ(Traces().size(), 1u);
        xml = Rep() + Traces()[0];
        script->EffacerEcrans();
    }
    int Lancer(const std::string& p_touches) {
        script->Touches(p_touches);
        C_AtmGestionnaireTrace archive(nullptr, "", "", "", "");
        return archive.Lancer();
    }
    int Compter(const std::string& p_fenetre) const {
        int n = 0;
        for (const std::string& e : script->Ecrans())
            n += e.rfind("== " + p_fenetre, 0) == 0 ? 1 : 0;
        return n;
    }
    // Some screen of that window showed the text.
    bool Montre(const std::string& p_fenetre, const std::string& p_texte) const {
        // Unlike EcranDe, this looks at each screen of the window, so a text shown earlier is
        // still found.
        for (const std::string& e : script->Ecrans())
            if (e.rfind("== " + p_fenetre, 0) == 0 && e.find(p_texte) != std::string::npos)
                return true;
        return false;
    }
    std::string xml;
};

TEST_F(Dialogue, TheProjectionTakesTheModeAndTheExportLanguageOfTheSettings) {
    SauverUne();
    spytest::WriteFile(Path("Trace/Temp/result.htm"), "stale page");
    // F4 shows the page, F9 goes back to the list and the second F9 ends the dialogue.
    EXPECT_EQ(Lancer("F4 F9 F9"), 2);
    EXPECT_TRUE(log.Contains(" EXPORT en Mode CLIENT "));
    EXPECT_TRUE(log.Contains(" Projection : OuvertureTraductionXML : " + xml + " : GB"));
    const std::string client = spytest::ReadFile(Path("Trace/Temp/result.htm"));
    EXPECT_EQ(client.find("stale page"), std::string::npos);
    EXPECT_NE(client.find("Martin"), std::string::npos);

    SpyIni ini;
    ini.VisuExpert(true);
    ini.LangueExport("FR");
    log.Clear();
    EXPECT_EQ(Lancer("F4 F9 F9"), 2);
    EXPECT_TRUE(log.Contains(" EXPORT en Mode EXPERT "));
    EXPECT_TRUE(log.Contains(" Projection : OuvertureTraductionXML : " + xml + " : FR"));
    EXPECT_NE(spytest::ReadFile(Path("Trace/Temp/result.htm")), client);
    EXPECT_NE(EcranDe("ChargeurHTML").find("Berline du 5"), std::string::npos) << script->Journal();
}

TEST_F(Dialogue, WithoutAnExportLanguageThePageSpeaksTheSessionsLanguage) {
    SauverUne();
    struct Cas {
        const char* session;
        const char* reglage; // null: no LangueExport line
        const char* langue;
        const char* titre; // the page's heading in that language
    } const cas[] = {
        {"GB", nullptr, "GB", "Service report"},
        {"FR", nullptr, "FR", "Rapport d'intervention"},
        {"GB", "FR", "FR", "Rapport d'intervention"},
    };
    for (const Cas& c : cas) {
        // The file is rewritten whole in each round, so a LangueExport line does not carry over.
        spytest::WriteFile(Path("SpyDll.ini"),
                           c.reglage ? std::string("[TRACE]\nLangueExport=") + c.reglage + "\n"
                                     : std::string("[TRACE]\n"));
        // Set after the save: the page follows the language at the time it is shown. In the last
        // case the FR setting wins over the GB session.
        SM_GlobalExternalData::gObj()->SetLangueCourante(c.session);
        // Each round names the same trace, so a GB or FR line of an earlier round could pass the
        // check.
        log.Clear();
        EXPECT_EQ(Lancer("F4 F9 F9"), 2);
        EXPECT_TRUE(
            log.Contains(" Projection : OuvertureTraductionXML : " + xml + " : " + c.langue))
            << c.session << " " << log.Text();
        EXPECT_NE(spytest::ReadFile(Path("Trace/Temp/result.htm")).find(c.titre), std::string::npos)
            << c.session;
    }
}

TEST_F(Dialogue, DeletingAsksFirstAndKey2ShowsTheTraceAgain) {
    SauverUne();
    const auto avant = Contenus();
    ASSERT_EQ(avant.size(), 3u); // the trace and its two exports
    // F6 asks whether to delete, F2 goes back to the page, F7 leaves with 1. The page is therefore
    // shown at least twice, once for F4 and once for F2.
    EXPECT_EQ(Lancer("F4 F6 F2 F7"), 1);
    EXPECT_EQ(Contenus(), avant);
    EXPECT_EQ(Compter("ChargeurHTML") >= 2, true) << script->Journal();
    EXPECT_TRUE(Montre("Notification", GetDicoMapPhrase(23395, "VELZEN") + ": Berline du 5"))
        << script->Journal();
    // F7 on the question leaves the dialogue and keeps the trace.
    EXPECT_EQ(Lancer("F4 F6 F7"), 1);
    EXPECT_EQ(Contenus(), avant);
    // F1 confirms: the trace goes with both exports, and F9 leaves the empty list.
    EXPECT_EQ(Lancer("Enter F6 F1 F9"), 2);
    EXPECT_TRUE(ArchiveTest::Archive().empty()) << Lister();
}

TEST_F(Dialogue, AFailedProjectionIsReportedAndTheListComesBack) {
    // The text after the closing line breaks the XML, while the title near the start stays intact.
    Poser("20260305140709&VF3&Casse.xml", TraceSauvee("Casse") + "<pas du XML");
    spytest::WriteFile(Path("Trace/Temp/result.htm"), "stale page");
    // The archive first says that a trace is without its exports (F1).
    EXPECT_EQ(Lancer("F1 F4 F9 F7"), 1);
    EXPECT_TRUE(Montre("Notification", GetDicoMapPhrase(204, "SPYXML"))) << script->Journal();
    EXPECT_TRUE(Montre("Notification", GetDicoMapPhrase(23394, "VELZEN"))) << script->Journal();
    EXPECT_EQ(Compter("ChargeurHTML"), 0);
    // The stale page must go too, or it could be taken for the page of this trace.
    EXPECT_FALSE(spytest::FileExists(Path("Trace/Temp/result.htm")));
    EXPECT_TRUE(log.Contains("C_AtmGestionnaireTrace::Projection : OuvertureTraductionXML "
                             "impossible"));
    // F7 on the notice ends the dialogue at once.
    script->EffacerEcrans();
    EXPECT_EQ(Lancer("F1 F4 F7"), 1);
    // The notice is the last screen, so the list was not drawn again after F7.
    EXPECT_EQ(script->DernierEcran().rfind("== Notification", 0), 0u) << script->Journal();
}

TEST_F(Dialogue, ATitleIsTextWhateverItHolds) {
    SauverUne();
    const std::string avant = spytest::ReadFile(xml);
    // The five Backspaces take away the blank, "du", the second blank and the 5, which leaves
    // Berline.
    script->Touches("Backspace Backspace Backspace Backspace Backspace");
    script->Texte("<b>&amp; \"1\"</b>");
    EXPECT_EQ(Lancer("Enter F9"), 2);
    const std::string apres = spytest::ReadFile(xml);
    // The typed entity is plain text, so its ampersand is escaped again. The quotes need no escape
    // in element content.
    EXPECT_NE(
        apres.find("<NomFichierSave>Berline&lt;b&gt;&amp;amp; \"1\"&lt;/b&gt;</NomFichierSave>"),
        std::string::npos)
        << apres;
    EXPECT_NE(EcranDe("CAfficheListeFichiers").find("| Berline<b>&amp; \"1\"</b>\n"),
              std::string::npos)
        << script->Journal();
    // Only the title changed.
    const std::size_t d = avant.find("<NomFichierSave>"), f = avant.find("</NomFichierSave>");
    EXPECT_EQ(apres.substr(0, d), avant.substr(0, d));
    // The closing tag is looked up afresh in the new file, since the new title has another length.
    EXPECT_EQ(apres.substr(apres.find("</NomFichierSave>")), avant.substr(f));
}

TEST_F(Archive, ATraceWithTheLongestNameIsRetitled) {
    // As long as a saved trace's name may be.
    const std::string nom = "20260305140709&" + std::string(224, 'V') + "&.xml";
    // 14 digits, 224 letters, two ampersands and .xml. That is 11 bytes under the 255 usual for a
    // Linux file name, so a temporary name built from it has little room.
    ASSERT_EQ(nom.size(), 244u);
    Poser(nom, TraceSauvee("Ancien"));
    script->Texte("!");
    script->Touches("Enter F9");
    C_AtmGestionnaireTrace archive(nullptr, "", "", "", "");
    EXPECT_EQ(archive.Lancer(), 2);
    EXPECT_NE(spytest::ReadFile(Rep() + nom).find("<NomFichierSave>Ancien!</NomFichierSave>"),
              std::string::npos)
        << log.Text();
}

TEST_F(Dialogue, ALongTitleIsCutBetweenCharacters) {
    SauverUne();
    // With this setting each accented e typed below is one character of two bytes, 1100 bytes for
    // the 550.
    WrapperFNCXML::SetEncodageSource(WrapperFNCXML::ENCODAGE_UTF8);
    std::string e;
    for (int i = 0; i < 550; ++i)
        e += "\xC3\xA9";
    script->Texte(e);
    EXPECT_EQ(Lancer("Enter F9"), 2);
    // 1023 bytes at most: "Berline du 5" and 505 whole characters.
    std::string attendu = "Berline du 5";
    // 12 bytes and 505 times 2 make 1022; one more character would need 1024, and a cut at 1023
    // would split it.
    for (int i = 0; i < 505; ++i)
        attendu += "\xC3\xA9";
    EXPECT_NE(spytest::ReadFile(xml).find("<NomFichierSave>" + attendu + "</NomFichierSave>"),
              std::string::npos)
        << log.Text();
    EXPECT_TRUE(log.Contains("titre coupe a 1022 octets"));
}

} // namespace
