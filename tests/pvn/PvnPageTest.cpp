/*
 * Saves one filled vehicle report per case under a fixed clock, then renders it as an HTML page,
 * as plain text or on the viewer's scripted screen, and searches the result for expected words.
 * The fixture builds the report through the static current-report calls of C_CrPVN, and the saved
 * path is the input to the renderers. The language table supplies what French and British pages
 * must contain. Language, clock and current report are shared state outside the fixture, so they
 * are set before a save and restored in the tear-down. The last cases cover a battery state with
 * no phrase and a malformed source file.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "TestSupport.h"
#include "ecran/Script.h"
#include "fncxml/WrapperFNCXML.h"
#include "noeud/WrapperFNCXMLOrvex.h"
#include "os/LocalTime.h"
#include "phrases/Langue.h"
#include "pvn/C_CrPVN.h"
#include "pvn/GestionnaireCRPVN.h"

namespace {

namespace fs = std::filesystem;

// What a page in one language must say.
struct Langue {
    // Passed to SetLangueCourante and InitModule, and compared with GetIsoDictionnaires and
    // GetLangFncXml, so the same spelling must suit all four.
    const char* code;
    const char* titrePvn;
    const char* titreBatt;
    const char* vehicule;
    const char* pays;
    const char* batterie;
    const char* campagne;
    // Stands in place of the value of a parameter whose telecoding failed: Langue is saved with
    // the value GB but shown with these words.
    const char* nonEcrit;
    const char* echec;
    // Expected on the preparation page only. The battery page has no telecoding block, which is
    // where this word comes from.
    const char* indefini;
    const char* nonDefini; // the software version the tool could not give
    const char* pied;      // the footer, the same words as the traces'
    const char* resultat;  // the tester's numeric result, on the expert page only
};
// Accented letters are UTF-8 bytes, as in the output files. Some literals are cut after an escape
// because a hex escape takes in every hex digit that follows: written in one piece, \xA9 followed
// by the a of "aliser" would be read as a single, longer escape.
const Langue kLangues[] = {
    {"FR", "Compte rendu de pr\xC3\xA9paration du v\xC3\xA9hicule neuf",
     "Compte rendu de test de charge de la batterie", "Velmore Arvel berline", "Royaume-Uni",
     "Batterie \xC3\xA0 remplacer",
     "Campagne de modernisation \xC3\xA0 r\xC3\xA9"
     "aliser",
     "Valeur non \xC3\xA9"
     "crite",
     "T\xC3\xA9l\xC3\xA9"
     "codage en \xC3\xA9"
     "chec",
     "Ind\xC3\xA9"
     "fini",
     "Version du logiciel      : Non d\xC3\xA9"
     "fini",
     "Document produit par l'outil de diagnostic", "Code r\xC3\xA9sultat du testeur"},
    {"GB", "New vehicle preparation report", "Battery charge test report", "Velmore Arvel saloon",
     "United Kingdom", "Battery to be replaced", "Modernisation campaign to be carried out",
     "Value not written", "Telecoding failed", "Undefined",
     "Software version         : Not defined", "Document produced by the diagnostic tool",
     "Tester result code"},
};

// Fixture whose temporary directory receives the reports and pages, so file names can be the same
// from one test to the next.
class Page : public spytest::TempDirTest {
protected:
    // The report, the clock override and the language are reached through static calls or a global
    // object and would otherwise carry over into the next test. FR is put back because the viewer
    // test sets no language and expects French words.
    void TearDown() override {
        C_CrPVN::FermerCRCourant();
        os::SetLocalTimeOverride(nullptr);
        SM_GlobalExternalData::gObj()->SetLangueCourante("FR");
        spytest::TempDirTest::TearDown();
    }
    // A report with something in every block; the path of its file.
    std::string Sauver(C_CrPVN::E_Mode p_mode) {
        // SYSTEMTIME holds the weekday between month and day, so this reads 2024, March, Thursday
        // (4), the 7th, 09:05. The pages must show 07/03/2024 and 09:05.
        SYSTEMTIME t{2024, 3, 4, 7, 9, 5, 0, 0};
        os::SetLocalTimeOverride(&t);
        // Replaces the report of an earlier call, so repeated calls in a loop do not pile up
        // telecoding units.
        C_CrPVN::CreerCRCourant();
        C_CrPVN* cr = C_CrPVN::GetCRCourant();
        // Must come after the clock override, since it copies the local time into the report and
        // the date and time are part of the file name.
        cr->FixerDateHeureCourante();
        cr->SetLcdv("1PA1");
        cr->SetCodeVIN("VF7ABCDEF12345678");
        cr->SetKm("42");
        cr->SetPaysDestination("GB");
        // The angle brackets test escaping: the HTML page must contain Rennes &lt;Nord&gt;, while
        // the text page shows Rennes <Nord>.
        cr->SetInfosPreparation("Martin", "Paul", "Rennes <Nord>");
        cr->SetInfoBatterie(C_CrPVN::ETATBATT_A_REMPLACER, 5, "B99", 11.5f);
        cr->SetModernisation(true);
        // This unit is announced first because parameters attach to the last unit announced. It
        // gets one parameter that was written and one that was not.
        cr->AjouteInfoCalculoTlcd("BSI", "Servitude", OPCOM_OK);
        cr->AjouteTelecodagePVN({ItemTelecodagePVN("Feux", "actif", "Option", true),
                                 ItemTelecodagePVN("Langue", "GB", "Config", false)});
        // A failed unit with no label and no parameters. It is shown under its identifier, CMM,
        // with the failure phrase instead of parameter lines.
        cr->AjouteInfoCalculoTlcd("CMM", "", OPCOM_KO);
        return cr->SaveToDisk(p_mode);
    }
};

// Runs four cases, two languages by two report types. The words common to both types must be found
// in each page, and the preparation words must be absent from the battery page.
TEST_F(Page, HtmlOfEachReportTypeInBothLanguages) {
    for (const Langue& l : kLangues) {
        SM_GlobalExternalData::gObj()->SetLangueCourante(l.code);
        for (C_CrPVN::E_Mode mode : {C_CrPVN::MODE_PVN, C_CrPVN::MODE_TST_BATT}) {
            const std::string source = Sauver(mode);
            const bool pvn = mode == C_CrPVN::MODE_PVN;
            GestionnaireCRPVN g(nullptr);
            // The manager's mode must match the mode the report was saved in, so both are derived
            // from the same loop variable.
            ASSERT_TRUE(g.CreerFichierHTML(source, pvn ? GestionnaireCRPVN::MODE_PVN
                                                       : GestionnaireCRPVN::MODE_TST_BATT))
                << l.code << "\n"
                << log.Text();
            const fs::path dir = fs::path(source).parent_path();
            // The page is written beside its source under the same stem, with .htm in place of
            // .pvn or .chb.
            const std::string html =
                spytest::ReadFile((dir / fs::path(source).stem()).string() + ".htm");
            // No file of this name may remain in the report directory once the page has been made.
            EXPECT_FALSE(fs::exists(dir / "fichtml.htm"));
            const std::string cas = std::string(l.code) + (pvn ? " pvn" : " chb");
            for (const char* attendu : {pvn ? l.titrePvn : l.titreBatt, l.vehicule, l.pays,
                                        l.batterie, "VF7ABCDEF12345678", "07/03/2024", "09:05",
                                        "11.50 V", "Paul Martin", "Rennes &lt;Nord&gt;", "B99"})
                EXPECT_NE(html.find(attendu), std::string::npos) << cas << ": " << attendu;
            // Compares "found" with the report type, so one check works both ways: these words
            // must appear on a preparation page and must not appear on a battery page.
            for (const char* attendu :
                 {l.campagne, l.nonEcrit, l.echec, l.indefini, "Servitude", "actif"})
                EXPECT_EQ(html.find(attendu) != std::string::npos, pvn) << cas << ": " << attendu;
            // Every phrase was translated; one page, printable.
            EXPECT_EQ(html.find("@P"), std::string::npos) << cas;
            // The report file marks phrases with @P and literal words with @T. Either mark left in
            // the page means a text went through untranslated.
            EXPECT_EQ(html.find("@T"), std::string::npos) << cas;
            EXPECT_NE(html.find("@media print"), std::string::npos) << cas;
            // The first and last opening tags must be at the same place, so a second page appended
            // to the first would fail here.
            EXPECT_EQ(html.rfind("<html"), html.find("<html")) << cas;
            EXPECT_NE(html.find(l.pied), std::string::npos) << cas;
            // The report stores this unaccented word for an unknown software version or telecoding
            // type. The French page spells it with an accent, so finding it here means the raw
            // value came through.
            EXPECT_EQ(html.find("Indefini"), std::string::npos) << cas;
        }
    }
}

// Each case stands alone: its own language set and checked, its own
// report and output files, no state of the case before.
TEST_F(Page, TextOfEachReportTypeInBothLanguages) {
    for (const Langue& l : kLangues) {
        for (C_CrPVN::E_Mode mode : {C_CrPVN::MODE_PVN, C_CrPVN::MODE_TST_BATT}) {
            const bool pvn = mode == C_CrPVN::MODE_PVN;
            const std::string cas = std::string(l.code) + (pvn ? " pvn" : " chb");
            ASSERT_TRUE(SM_GlobalExternalData::gObj()->SetLangueCourante(l.code));
            ASSERT_EQ(SM_GlobalExternalData::gObj()->GetIsoDictionnaires(), l.code);
            const std::string source = Sauver(mode);
            ASSERT_TRUE(spytest::FileExists(source)) << cas << " " << source;
            // A new wrapper per case. The calls go in a fixed order: load the language, open the
            // source, then project it, with r carrying the error text if a step fails.
            WrapperFNCXMLOrvex xml;
            ASSERT_EQ(xml.InitModule(l.code), 1) << cas;
            ASSERT_EQ(WrapperFNCXMLOrvex::GetLangFncXml(), l.code) << cas;
            Retour_XML r{};
            ASSERT_EQ(xml.OuvertureTraductionXML(source.c_str(), nullptr, &r), 1)
                << r.TexteCorrespondant;
            const std::string sortie =
                Path("page-" + std::string(l.code) + (pvn ? "-pvn" : "-chb") + ".txt");
            // Proves that the text read below was written by this case's projection and is not
            // left from an earlier one.
            ASSERT_FALSE(spytest::FileExists(sortie)) << cas;
            ASSERT_EQ(xml.ProjectionXML(sortie.c_str(), FORMAT_XML_TEXTE, MODE_XML_EXPERT, &r), 1)
                << r.TexteCorrespondant;
            const std::string texte = spytest::ReadFile(sortie);
            // The title starts at byte 81 in both languages and for both report types, so what
            // precedes it must keep the same length whatever the case.
            EXPECT_EQ(texte.find(pvn ? l.titrePvn : l.titreBatt), 81u) << cas << "\n" << texte;
            for (const char* attendu : {l.vehicule, l.pays, l.batterie, "11.50 V", "Rennes <Nord>"})
                EXPECT_NE(texte.find(attendu), std::string::npos) << cas << ": " << attendu;
            // Langue was saved with the value GB and a failed status, so the line shows the "not
            // written" phrase in place of GB. The battery report must not have the line at all.
            EXPECT_EQ(texte.find(std::string("[NOK] Langue = ") + l.nonEcrit + " (Config)") !=
                          std::string::npos,
                      pvn)
                << cas << "\n"
                << texte;
            EXPECT_EQ(texte.find("@P"), std::string::npos) << cas;
            // A workshop document: labels and values, no tester code.
            EXPECT_NE(texte.find(l.nonDefini), std::string::npos) << cas << "\n" << texte;
            EXPECT_NE(texte.find(l.pied), std::string::npos) << cas;
            // The label must be missing even though the projection was asked for in
            // MODE_XML_EXPERT.
            EXPECT_EQ(texte.find(l.resultat), std::string::npos) << cas;
            EXPECT_EQ(texte.find("Indefini"), std::string::npos) << cas;
        }
    }
}

TEST_F(Page, TheViewerShowsEachTelecodingInTheColumnsOfTheTable) {
    ecran::Script& script = ecran::UtiliserScript();
    script.EffacerEcrans();
    const std::string source = Sauver(C_CrPVN::MODE_PVN);
    // The key is queued before the viewer opens, so that it is waiting when AfficherLeCR asks for
    // input.
    script.Touches("F9");
    GestionnaireCRPVN g(nullptr);
    ASSERT_EQ(g.AfficherLeCR(source), 1) << script.Journal();
    std::string page;
    // Keeps the last screen titled ChargeurHTML. If there is none, page stays empty and the
    // ASSERT_FALSE checks below stop the test.
    for (const std::string& e : script.Ecrans())
        if (e.rfind("== ChargeurHTML", 0) == 0)
            page = e;
    // The screen lays the table out as text: the unit's second parameter
    // sits under the first, not in the unit's column.
    auto ligne = [&](const std::string& p_mot) {
        // Returns the whole line holding the first occurrence of the word, or an empty string if
        // the word is absent.
        const std::size_t p = page.find(p_mot);
        if (p == std::string::npos)
            return std::string();
        // On the first line rfind gives npos, and adding 1 wraps it to 0, the start of the page.
        // On a last line without a newline, the oversized length is cut by substr.
        const std::size_t debut = page.rfind('\n', p) + 1;
        return page.substr(debut, page.find('\n', p) - debut);
    };
    const std::string feux = ligne("Feux");
    const std::string langue = ligne("Langue");
    ASSERT_FALSE(feux.empty()) << page;
    ASSERT_FALSE(langue.empty()) << page;
    EXPECT_LT(feux.find("Servitude"), feux.find("Feux")) << page;
    // Equal offsets within their lines mean the same column. The Langue line does not repeat the
    // unit name, so its parameter must be padded to line up.
    EXPECT_EQ(langue.find("Langue"), feux.find("Feux")) << page;
    // Screen text is in a single-byte encoding, \xE9 for the accented e, unlike the UTF-8 files.
    // One byte per character is what lets offsets be compared as columns.
    EXPECT_EQ(langue.find("Valeur non \xE9"
                          "crite"),
              feux.find("actif"))
        << page;
    EXPECT_EQ(ligne("CMM").find("T\xE9l\xE9"
                                "codage en \xE9"
                                "chec"),
              feux.find("Feux"))
        << page;
}

TEST_F(Page, ABatteryStateWithoutPhraseIsSaidNotGiven) {
    SM_GlobalExternalData::gObj()->SetLangueCourante("GB");
    const std::string source = Sauver(C_CrPVN::MODE_TST_BATT);
    // Only battery data change, and they are not part of the file name. The second save therefore
    // has to return the path of the first and replace its content.
    C_CrPVN::GetCRCourant()->SetInfoBatterie(C_CrPVN::ETATBATT_INCONNU, -1, "", -1.0f);
    ASSERT_EQ(C_CrPVN::GetCRCourant()->SaveToDisk(C_CrPVN::MODE_TST_BATT), source);
    WrapperFNCXMLOrvex xml;
    ASSERT_EQ(xml.InitModule("GB"), 1);
    Retour_XML r{};
    ASSERT_EQ(xml.OuvertureTraductionXML(source.c_str(), nullptr, &r), 1) << r.TexteCorrespondant;
    const struct {
        long format;
        const char* attendu;
    } cas[] = {{FORMAT_XML_HTML, "OK</span> Battery state not given"},
               {FORMAT_XML_TEXTE, "[OK] Battery state not given"}};
    // One opening serves both projections, and both write to the same path, so each result is read
    // before the next one replaces it.
    for (const auto& c : cas) {
        ASSERT_EQ(xml.ProjectionXML(Path("page").c_str(), c.format, MODE_XML_EXPERT, &r), 1);
        EXPECT_NE(spytest::ReadFile(Path("page")).find(c.attendu), std::string::npos) << c.format;
    }
}

TEST_F(Page, AFileThatIsNoReportGivesNoPage) {
    // A well-formed name in the usual directory, so the failure can come only from the truncated
    // XML written into it.
    const std::string base = "20240307_0905_1PA1_VF7ABCDEF12345678";
    const std::string source = Path("CrPvn/" + base + "/" + base + ".pvn");
    spytest::WriteFile(source, "<CR_PVN><pas fini");
    GestionnaireCRPVN g(nullptr);
    log.Clear();
    EXPECT_FALSE(g.CreerFichierHTML(source, GestionnaireCRPVN::MODE_PVN));
    EXPECT_TRUE(
        log.Contains("GestionnaireCRPVN::CreerFichierHTML : OuvertureTraductionXML impossible"));
    // A failed opening must leave neither the final page nor fichtml.htm behind.
    EXPECT_FALSE(fs::exists(Path("CrPvn/" + base + "/" + base + ".htm")));
    EXPECT_FALSE(fs::exists(Path("CrPvn/" + base + "/fichtml.htm")));
}

} // namespace
