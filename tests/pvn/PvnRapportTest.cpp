/*
 * Checks the vehicle report as a record, as a file and as a name. The fixture fills the current
 * report under a fixed clock; tests then compare the bytes given by ContenuFichier or by the saved
 * file, including after a failed write and after a cut at successive steps of a save. Saving
 * derives directory and file name from date, time, vehicle code and VIN, so those fields are set
 * first. The name class is then tested for parsing such names back, and the preparer settings for
 * surviving a reload.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "FaultInjectionFileOps.h"
#include "TestSupport.h"
#include "fncxml/WrapperFNCXML.h"
#include "os/Errors.h"
#include "os/Files.h"
#include "os/LocalTime.h"
#include "pvn/C_CrPVN.h"
#include "pvn/GestionnaireCRPVN.h"
#include "pvn/NomFichierPVN.h"
#include "pvn/PvnINI.h"

namespace {

// Expected start of a preparation report. These lines end in a bare line feed, while the blocks
// after them end in CR LF. A battery report differs here only by 16 in place of 15.
const char kEntetePvn[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<CR_PVN>\n"
    "<XML_InfosGenerales> <!-- (Cf. defXML pour valeurs des champs) -->\n"
    "<application>Orvex</application>\n"
    "<formatSortie> <!-- aucun:0, XML:1, HTML:11, SVG:12, PDF:13, TXT:14, .. -->11</formatSortie>\n"
    "<typeFichier> <!-- inconnu:0 , CRI:1, Trace: 2, .. -->15</typeFichier>\n"
    "<version>1.0</version>\n"
    "</XML_InfosGenerales>\n";

// Has 17 characters, which with a date of 8, a time of 4, a vehicle code of 4 and three separators
// gives the 36 characters of a base name.
const char kVin[] = "VF7ABCDEF12345678";

// Fixture that gives each test a temporary directory and ways to get an empty or an identified
// current report.
class Rapport : public spytest::TempDirTest {
protected:
    // The current report and the clock override are set through static calls and outlive the
    // fixture. The first test relies on no report being open when it starts.
    void TearDown() override {
        C_CrPVN::FermerCRCourant();
        os::SetLocalTimeOverride(nullptr);
        spytest::TempDirTest::TearDown();
    }
    // The reference is to the class's current report, so it must not be kept across another
    // CreerCRCourant or a FermerCRCourant.
    C_CrPVN& Nouveau() {
        C_CrPVN::CreerCRCourant();
        return *C_CrPVN::GetCRCourant();
    }
    // A report of 7 March 2024 at 09:05 for vehicle 1PA1.
    C_CrPVN& Rempli() {
        // The fourth value, 7, is the day, and the 4 before it is the weekday. The 59 seconds show
        // that the time is cut to the minute, not rounded: 09:05:59 gives 0905.
        SYSTEMTIME t{2024, 3, 4, 7, 9, 5, 59, 0};
        os::SetLocalTimeOverride(&t);
        C_CrPVN& cr = Nouveau();
        // Has to follow the override, because the report keeps the date and time taken at this
        // call.
        cr.FixerDateHeureCourante();
        cr.SetLcdv("1PA1");
        cr.SetCodeVIN(kVin);
        return cr;
    }
    // The text between the start and end lines of a block.
    static std::string Bloc(const std::string& p_fichier, const std::string& p_tag) {
        // The start tag counts only when a CR LF follows it directly. A block written empty on one
        // line, such as <TELECODAGE></TELECODAGE>, is therefore reported as missing.
        const std::string debut = "<" + p_tag + ">\r\n";
        const std::size_t d = p_fichier.find(debut);
        const std::size_t f = p_fichier.find("</" + p_tag + ">\r\n");
        // Returns a readable text instead of failing, so the caller's comparison shows which block
        // was not found.
        if (d == std::string::npos || f == std::string::npos)
            return "no block " + p_tag;
        // For IDENTIFICATION the start line takes 18 characters, so with d at 10 and f at 50 the
        // text returned is the 22 characters from 28 on.
        return p_fichier.substr(d + debut.size(), f - d - debut.size());
    }
};

// ------------------------------------------------------------------ record

TEST_F(Rapport, CurrentReportIsCreatedReplacedAndClosed) {
    EXPECT_EQ(C_CrPVN::GetCRCourant(), nullptr);
    C_CrPVN::FermerCRCourant(); // nothing to close
    EXPECT_TRUE(C_CrPVN::CreerCRCourant());
    C_CrPVN* premier = C_CrPVN::GetCRCourant();
    ASSERT_NE(premier, nullptr);
    // Fills the first report so that the empty fields of the second prove nothing is carried over.
    premier->SetKm("1200");
    premier->AjouteInfoCalculoTlcd("BSI", "", OPCOM_KO);
    EXPECT_TRUE(C_CrPVN::CreerCRCourant());
    const C_CrPVN* second = C_CrPVN::GetCRCourant();
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->GetKm(), "");
    EXPECT_TRUE(second->GetTelecodages().empty());
    // A voltage of -1 means none was given, and the file then has no voltage line. The default
    // state is "to be recharged", so a report with no battery test reads as NOK.
    EXPECT_EQ(second->GetBatterie().tension, -1.0f);
    EXPECT_EQ(second->GetBatterie().etat, C_CrPVN::ETATBATT_A_RECHARGER);
    EXPECT_EQ(second->GetBatterie().resultat, -1);
    EXPECT_FALSE(second->GetModernisation());
    EXPECT_EQ(second->GetVersionCD(), "Indefini"); // no Applic.ini
    C_CrPVN::FermerCRCourant();
    EXPECT_EQ(C_CrPVN::GetCRCourant(), nullptr);
}

// Only the type OrvexStandard, in upper or lower case, gives edition 2. No file, an empty value or
// another type gives edition 3.
TEST_F(Rapport, ToolEditionComesFromTheToolType) {
    struct Cas {
        const char* kortal; // null: no file
        const char* attendu;
    } cas[] = {
        {nullptr, "ORVEX 3"},
        {"[OUTIL]\nTypeOutil=OrvexStandard\n", "ORVEX 2"},
        {"[OUTIL]\nTypeOutil=orvexSTANDARD\n", "ORVEX 2"},
        {"[OUTIL]\nTypeOutil=\n", "ORVEX 3"},
        {"[OUTIL]\nTypeOutil=OrvexPrepa\n", "ORVEX 3"},
    };
    for (const Cas& c : cas) {
        // Removes the file of the case before, so that the setting of one case cannot serve the
        // next.
        std::filesystem::remove(Path("Kortal.ini"));
        if (c.kortal)
            spytest::WriteFile(Path("Kortal.ini"), c.kortal);
        // The report is created once the file is in place, so the case sees its own setting.
        EXPECT_EQ(Nouveau().GetTypeOutil(), c.attendu) << (c.kortal ? c.kortal : "no file");
    }
}

TEST_F(Rapport, ParametersGoToTheLastUnitAnnounced) {
    C_CrPVN& cr = Nouveau();
    const ItemTelecodagePVN a("Eclairage", "1", "Option", true);
    const ItemTelecodagePVN b("Langue", "GB", "Config", false);
    // No unit has been announced yet, so the parameter is kept in a unit made for it, with empty
    // identifier and label and an undefined result.
    cr.AjouteTelecodagePVN({a});
    ASSERT_EQ(cr.GetTelecodages().size(), 1u);
    CRPVNTelecodage attendu("", "", OPCOM_INDEFINI);
    attendu.m_items = {a};
    EXPECT_EQ(cr.GetTelecodages()[0], attendu);

    cr.AjouteInfoCalculoTlcd("BSI", "Boitier de servitude", OPCOM_OK);
    cr.AjouteTelecodagePVN({a, b});
    // A second call adds to the same unit and does not merge duplicates: a, b then b gives three
    // items.
    cr.AjouteTelecodagePVN({b});
    ASSERT_EQ(cr.GetTelecodages().size(), 2u);
    CRPVNTelecodage bsi("BSI", "Boitier de servitude", OPCOM_OK);
    bsi.m_items = {a, b, b};
    EXPECT_EQ(cr.GetTelecodages()[1], bsi);
    CRPVNTelecodage copie = bsi;
    // Equality goes down to the status of each item, so changing one flag in the copy is enough to
    // make the units differ.
    copie.m_items[2].SetReussi(true);
    EXPECT_NE(copie, bsi);

    cr.RazTelecodages();
    EXPECT_TRUE(cr.GetTelecodages().empty());
}

// With no items the unit's result decides, and only 0 counts as failed among those tried. With
// items the result is ignored: result 0 with one written item is no failure, while result 1 with
// one unwritten item is.
TEST_F(Rapport, FailedTelecodingIsAUnitFailedWithoutItemsOrAnItemNotWritten) {
    const ItemTelecodagePVN ok("A", "1", "T", true);
    const ItemTelecodagePVN ko("B", "2", "T", false);
    struct Cas {
        // Held as a plain int so that a value such as 7 can be tried alongside the named results.
        int resultat;
        std::vector<ItemTelecodagePVN> items;
        bool attendu;
    } cas[] = {
        {0, {}, true},       {-1, {}, false},  {1, {}, false},
        {2, {}, false},      {7, {}, false},   {0, {ok}, false}, // items decide
        {1, {ok, ko}, true}, {-1, {ko}, true},
    };
    C_CrPVN& cr = Nouveau();
    // A report with no telecoding at all has no failure.
    EXPECT_FALSE(cr.UnTelecodageKO());
    for (const Cas& c : cas) {
        cr.RazTelecodages();
        cr.AjouteInfoCalculoTlcd("ID", "", static_cast<E_RESULT_OPCOM>(c.resultat));
        // With an empty list this must add no item, otherwise the cases without items would be
        // judged by their items.
        cr.AjouteTelecodagePVN(c.items);
        EXPECT_EQ(cr.UnTelecodageKO(), c.attendu) << c.resultat << " " << c.items.size();
    }
    // The first failure anywhere in the list counts.
    cr.RazTelecodages();
    cr.AjouteInfoCalculoTlcd("A", "", OPCOM_OK);
    cr.AjouteInfoCalculoTlcd("B", "", OPCOM_KO);
    EXPECT_TRUE(cr.UnTelecodageKO());
}

TEST_F(Rapport, DateAndTimeFromTheLocalClock) {
    C_CrPVN& cr = Rempli();
    EXPECT_EQ(cr.GetDate(), "20240307");
    EXPECT_EQ(cr.GetHeure(), "0905");
    // Midnight on 31 December checks the zero padding, since the hour must read 0000 and not 0 or
    // 00.
    SYSTEMTIME minuit{1999, 12, 5, 31, 0, 0, 0, 0};
    os::SetLocalTimeOverride(&minuit);
    // The report does not follow the clock by itself; the new time counts from this call.
    cr.FixerDateHeureCourante();
    EXPECT_EQ(cr.GetDate(), "19991231");
    EXPECT_EQ(cr.GetHeure(), "0000");
}

// The converters cut the string by position and check its length alone, 8 characters for a date
// and 4 for a time. Letters go through, and a wrong length gives an empty string and a log line.
TEST_F(Rapport, DateAndTimeConverters) {
    EXPECT_EQ(GestionnaireCRPVN::FormatDateAffichable("20240307"), "07/03/2024");
    EXPECT_EQ(GestionnaireCRPVN::FormatHeureAffichable("0905"), "09:05");
    EXPECT_EQ(GestionnaireCRPVN::FormatDateAffichable("abcdefgh"), "gh/ef/abcd"); // by position
    log.Clear();
    EXPECT_EQ(GestionnaireCRPVN::FormatDateAffichable("2024037"), "");
    EXPECT_TRUE(
        log.Contains("GestionnaireCRPVN::FormatDateAffichable, taille de la chaine incorrecte"));
    EXPECT_EQ(GestionnaireCRPVN::FormatHeureAffichable("905"), "");
    EXPECT_EQ(GestionnaireCRPVN::FormatHeureAffichable("09055"), "");
    // One message for each of the two wrong times, one too short and one too long.
    EXPECT_EQ(log.Count("GestionnaireCRPVN::FormatHeureAffichable, taille de la chaine incorrecte"),
              2u);
}

// -------------------------------------------------------------------- file

TEST_F(Rapport, FreshPreparationReportBytes) {
    C_CrPVN& cr = Nouveau();
    log.Clear();
    const std::string chemin = cr.SaveToDisk(C_CrPVN::MODE_PVN);
    // The four name fields are empty, which leaves only their three separators as directory and
    // file name. This is still accepted and saved.
    EXPECT_EQ(chemin, Path("CrPvn/___/___.pvn"));
    EXPECT_TRUE(cr.DerniereSauvegardeReussie());
    // Byte-for-byte comparison. The unset voltage has no line, the missing vehicle code leaves a
    // bare @T, the empty telecoding block stays on one line, and no line end follows the last tag.
    EXPECT_EQ(spytest::ReadFile(chemin), std::string(kEntetePvn) +
                                             "<IDENTIFICATION>\r\n"
                                             "<VersionCD>Indefini</VersionCD>\r\n"
                                             "<TypeOutil>ORVEX 3</TypeOutil>\r\n"
                                             "<Vehicule>@T</Vehicule>\r\n"
                                             "<CodeVIN></CodeVIN>\r\n"
                                             "<Km></Km>\r\n"
                                             "<Date></Date>\r\n"
                                             "<Heure></Heure>\r\n"
                                             "<NomPreparateur></NomPreparateur>\r\n"
                                             "<PrenomPreparateur></PrenomPreparateur>\r\n"
                                             "<Site></Site>\r\n"
                                             "<Pays></Pays>\r\n"
                                             "</IDENTIFICATION>\r\n"
                                             "<ETAT_CHARGE_BATTERIE>\r\n"
                                             "<ECB_Phrase>@P35499-VELZEN</ECB_Phrase>\r\n"
                                             "<ECB_Synthese>@TNOK</ECB_Synthese>\r\n"
                                             "<ECB_B_RSLT>-1</ECB_B_RSLT>\r\n"
                                             "<ECB_T_CODE></ECB_T_CODE>\r\n"
                                             "</ETAT_CHARGE_BATTERIE>\r\n"
                                             "<CAMPAGNE_MODERNISATION>\r\n"
                                             "<CM_Phrase></CM_Phrase>\r\n"
                                             "<CM_Synthese>@TOK</CM_Synthese>\r\n"
                                             "</CAMPAGNE_MODERNISATION>\r\n"
                                             "<TELECODAGE></TELECODAGE>\r\n"
                                             "</CR_PVN>");
    // Empty date and time are logged as having a wrong length when they are formatted, yet the
    // save succeeds and writes empty elements.
    EXPECT_TRUE(log.Contains("GestionnaireCRPVN::FormatDateAffichable, taille de la chaine"));
    EXPECT_TRUE(log.Contains("GestionnaireCRPVN::FormatHeureAffichable, taille de la chaine"));
    EXPECT_TRUE(log.Contains("    m_pays = , codeThesauPays = -1"));
    EXPECT_TRUE(log.Contains("Fichier definitif : " + chemin));
}

TEST_F(Rapport, BatteryTestReportBytesAndPlace) {
    C_CrPVN& cr = Rempli();
    // A vehicle label given here is written as it stands and takes the place of the phrase looked
    // up from the code 1PA1.
    cr.SetLibVehicule("Velmore Arvel");
    cr.SetKm("12");
    // The host's text is Windows-1252, one byte per accented letter. The expected file below has
    // two bytes for each, \xC3\xA9 for \xE9.
    cr.SetInfosPreparation("Martin", "H\xE9l\xE8ne", "Rennes");
    // The country code is found whatever its case: lower-case fr still gives a phrase.
    cr.SetPaysDestination("fr");
    cr.SetInfoBatterie(C_CrPVN::ETATBATT_BON, 3, "B12", 12.6f);
    // Modernisation and a failed unit are set to show that a battery report leaves both blocks
    // out.
    cr.SetModernisation(true);
    cr.AjouteInfoCalculoTlcd("BSI", "", OPCOM_KO);
    const std::string chemin = cr.SaveToDisk(C_CrPVN::MODE_TST_BATT);
    const std::string base = std::string("20240307_0905_1PA1_") + kVin;
    EXPECT_EQ(chemin, Path("CrChrgBatt/" + base + "/" + base + ".chb"));
    std::string entete = kEntetePvn;
    // The type number in the header is the one difference between the two kinds of header. The
    // text replaced and its replacement are both four characters long.
    entete.replace(entete.find(">15<"), 4, ">16<");
    EXPECT_EQ(spytest::ReadFile(chemin), entete + "<IDENTIFICATION>\r\n"
                                                  "<VersionCD>Indefini</VersionCD>\r\n"
                                                  "<TypeOutil>ORVEX 3</TypeOutil>\r\n"
                                                  "<Vehicule>Velmore Arvel</Vehicule>\r\n"
                                                  "<CodeVIN>VF7ABCDEF12345678</CodeVIN>\r\n"
                                                  "<Km>12</Km>\r\n"
                                                  "<Date>07/03/2024</Date>\r\n"
                                                  "<Heure>09:05</Heure>\r\n"
                                                  "<NomPreparateur>Martin</NomPreparateur>\r\n"
                                                  "<PrenomPreparateur>H\xC3\xA9l\xC3\xA8ne</"
                                                  "PrenomPreparateur>\r\n"
                                                  "<Site>Rennes</Site>\r\n"
                                                  "<Pays>@P11485-VELZEN</Pays>\r\n"
                                                  "</IDENTIFICATION>\r\n"
                                                  "<ETAT_CHARGE_BATTERIE>\r\n"
                                                  "<ECB_Tension_Batterie>12.600000</"
                                                  "ECB_Tension_Batterie>\r\n"
                                                  "<ECB_Phrase>@P38118-VELZEN</ECB_Phrase>\r\n"
                                                  "<ECB_Synthese>@TOK</ECB_Synthese>\r\n"
                                                  "<ECB_B_RSLT>3</ECB_B_RSLT>\r\n"
                                                  "<ECB_T_CODE>B12</ECB_T_CODE>\r\n"
                                                  "</ETAT_CHARGE_BATTERIE>\r\n"
                                                  "</CR_PVN>");
    // The two kinds of report live in separate trees, so saving a battery report must not create
    // the preparation directory.
    EXPECT_FALSE(std::filesystem::exists(Path("CrPvn/" + base)));
}

// State 1 gives OK and states 2 to 4 give NOK, each with a phrase. An unknown state, 0 or 9, gives
// an empty phrase, still OK, and a log line. Only a voltage of exactly -1 drops the voltage line:
// 0 and -1.5 are both written.
TEST_F(Rapport, BatteryStatesAndVoltage) {
    struct Cas {
        int etat;
        float tension;
        const char* attendu;
    } cas[] = {
        {1, -1.0f,
         "<ECB_Phrase>@P38118-VELZEN</ECB_Phrase>\r\n<ECB_Synthese>@TOK</ECB_Synthese>\r\n"},
        {2, 0.0f,
         "<ECB_Tension_Batterie>0.000000</ECB_Tension_Batterie>\r\n"
         "<ECB_Phrase>@P35499-VELZEN</ECB_Phrase>\r\n<ECB_Synthese>@TNOK</ECB_Synthese>\r\n"},
        {3, 11.25f,
         "<ECB_Tension_Batterie>11.250000</ECB_Tension_Batterie>\r\n"
         "<ECB_Phrase>@P36929-VELZEN</ECB_Phrase>\r\n<ECB_Synthese>@TNOK</ECB_Synthese>\r\n"},
        {4, -1.5f,
         "<ECB_Tension_Batterie>-1.500000</ECB_Tension_Batterie>\r\n"
         "<ECB_Phrase>@P35512-VELZEN</ECB_Phrase>\r\n<ECB_Synthese>@TNOK</ECB_Synthese>\r\n"},
        {0, -1.0f, "<ECB_Phrase></ECB_Phrase>\r\n<ECB_Synthese>@TOK</ECB_Synthese>\r\n"},
        {9, -1.0f, "<ECB_Phrase></ECB_Phrase>\r\n<ECB_Synthese>@TOK</ECB_Synthese>\r\n"},
    };
    C_CrPVN& cr = Rempli();
    for (const Cas& c : cas) {
        // Cleared in each round, since the message of an unknown state must not be counted for the
        // next case.
        log.Clear();
        cr.SetInfoBatterie(static_cast<C_CrPVN::E_ETATBATT>(c.etat), 0, "X", c.tension);
        // ContenuFichier builds the text without saving it, so the cases need no file.
        const std::string bloc = Bloc(cr.ContenuFichier(C_CrPVN::MODE_PVN), "ETAT_CHARGE_BATTERIE");
        EXPECT_EQ(bloc, std::string(c.attendu) + "<ECB_B_RSLT>0</ECB_B_RSLT>\r\n"
                                                 "<ECB_T_CODE>X</ECB_T_CODE>\r\n")
            << c.etat;
        EXPECT_EQ(log.Contains("C_CrPVN::EcrireEtatBatterie, etat de batterie inconnu"),
                  c.etat == 0 || c.etat == 9)
            << c.etat;
    }
}

TEST_F(Rapport, TelecodingEntriesOfEveryKind) {
    C_CrPVN& cr = Rempli();
    // Results 1 and 2 mean there is nothing to report for the unit, so neither name may appear in
    // the block below.
    for (int r : {1, 2})
        cr.AjouteInfoCalculoTlcd("SKIP" + std::to_string(r), "", static_cast<E_RESULT_OPCOM>(r));
    cr.AjouteInfoCalculoTlcd("BSI", "", OPCOM_KO);
    // When a label is given it names the unit in the file; when it is empty, as for BSI and ABS,
    // the identifier does.
    cr.AjouteInfoCalculoTlcd("CMM", "Moteur", OPCOM_INDEFINI);
    cr.AjouteInfoCalculoTlcd("ABS", "", static_cast<E_RESULT_OPCOM>(7));
    cr.AjouteInfoCalculoTlcd("BSM", "Servitude <moteur>", OPCOM_KO);
    // These two items replace the failure entry the unit would otherwise get. The ampersand must
    // come out escaped, and the value GB must give way to a phrase because that item was not
    // written.
    cr.AjouteTelecodagePVN({ItemTelecodagePVN("Feux & jour", "1", "Option", true),
                            ItemTelecodagePVN("Langue", "GB", "Config", false)});
    // Entry written for a unit without items: the phrase takes the parameter's place, the value is
    // empty and the status is NOK. The phrase for OPCOM_KO differs from the one shared by the
    // undefined result and the unknown value 7.
    const auto indefini = [](const char* p_coding) {
        return std::string("<Codage Name=\"") + p_coding +
               "\">\r\n<ValeurTelecodage></ValeurTelecodage>\r\n"
               "<STATUT_CODAGE>NOK</STATUT_CODAGE>\r\n<TypeTelecodage>Indefini</TypeTelecodage>\r\n"
               "</Codage>\r\n";
    };
    EXPECT_EQ(Bloc(cr.ContenuFichier(C_CrPVN::MODE_PVN), "TELECODAGE"),
              "<CALC_TLCDG Name=\"BSI\">\r\n" + indefini("@P5363-VELZEN") +
                  "</CALC_TLCDG>\r\n"
                  "<CALC_TLCDG Name=\"Moteur\">\r\n" +
                  indefini("@P21952-VELZEN") +
                  "</CALC_TLCDG>\r\n"
                  "<CALC_TLCDG Name=\"ABS\">\r\n" +
                  indefini("@P21952-VELZEN") +
                  "</CALC_TLCDG>\r\n"
                  "<CALC_TLCDG Name=\"Servitude &lt;moteur&gt;\">\r\n"
                  "<Codage Name=\"Feux &amp; jour\">\r\n"
                  "<ValeurTelecodage>1</ValeurTelecodage>\r\n"
                  "<STATUT_CODAGE>OK</STATUT_CODAGE>\r\n"
                  "<TypeTelecodage>Option</TypeTelecodage>\r\n"
                  "</Codage>\r\n"
                  "<Codage Name=\"Langue\">\r\n"
                  "<ValeurTelecodage>@P4945-VELZEN</ValeurTelecodage>\r\n"
                  "<STATUT_CODAGE>NOK</STATUT_CODAGE>\r\n"
                  "<TypeTelecodage>Config</TypeTelecodage>\r\n"
                  "</Codage>\r\n"
                  "</CALC_TLCDG>\r\n");
    // Units done or with nothing to do write nothing at all.
    cr.RazTelecodages();
    for (int r : {1, 2})
        cr.AjouteInfoCalculoTlcd("SKIP", "", static_cast<E_RESULT_OPCOM>(r));
    // Searched in the whole text because Bloc does not find a block written empty on one line.
    EXPECT_NE(cr.ContenuFichier(C_CrPVN::MODE_PVN).find("<TELECODAGE></TELECODAGE>\r\n</CR_PVN>"),
              std::string::npos);
}

// The vehicle is its label if there is one, else the phrase of its code, else @T and the code
// itself. A country with no phrase is written as its bare code, as US is here.
TEST_F(Rapport, VehicleAndCountryPhrases) {
    struct Cas {
        const char* lcdv;
        const char* libelle;
        const char* pays;
        const char* vehicule;
        const char* contenuPays;
    } cas[] = {
        {"1PA1", "", "GB", "@P41001-VELZEN", "@P21680-VELZEN"},
        {"XXXX", "", "US", "@TXXXX", "US"}, // unknown code, unknown country
        {"1PA1", "Mon auto", "zz", "Mon auto", "@P38599-VELZEN"},
    };
    C_CrPVN& cr = Rempli();
    for (const Cas& c : cas) {
        // The three fields are set in every round, so an empty label also clears the one of an
        // earlier case.
        cr.SetLcdv(c.lcdv);
        cr.SetLibVehicule(c.libelle);
        cr.SetPaysDestination(c.pays);
        const std::string ident = Bloc(cr.ContenuFichier(C_CrPVN::MODE_PVN), "IDENTIFICATION");
        EXPECT_NE(ident.find(std::string("<Vehicule>") + c.vehicule + "</Vehicule>"),
                  std::string::npos)
            << ident;
        EXPECT_NE(ident.find(std::string("<Pays>") + c.contenuPays + "</Pays>"), std::string::npos)
            << ident;
    }
}

TEST_F(Rapport, SaveCreatesTheDirectoryAndReplacesTheReport) {
    C_CrPVN& cr = Rempli();
    cr.SetKm("100");
    const std::string premier = cr.SaveToDisk(C_CrPVN::MODE_PVN);
    ASSERT_TRUE(cr.DerniereSauvegardeReussie());
    cr.SetKm("200");
    const std::string second = cr.SaveToDisk(C_CrPVN::MODE_PVN);
    // The mileage is not part of the name, so the second save falls on the same file.
    EXPECT_EQ(premier, second);
    const std::string contenu = spytest::ReadFile(second);
    EXPECT_NE(contenu.find("<Km>200</Km>"), std::string::npos);
    // The saved file is exactly the generated text, which lets other tests compare with
    // ContenuFichier instead of the disk.
    EXPECT_EQ(contenu, cr.ContenuFichier(C_CrPVN::MODE_PVN));
    // Nothing but the report is left in its directory or in the report tree.
    const std::string base = std::string("20240307_0905_1PA1_") + kVin;
    std::vector<std::string> noms;
    for (const auto& e : std::filesystem::recursive_directory_iterator(Path("CrPvn")))
        noms.push_back(std::filesystem::relative(e.path(), Path("CrPvn")).string());
    // Directory iteration has no defined order, so the names are sorted before they are compared.
    std::sort(noms.begin(), noms.end());
    EXPECT_EQ(noms, (std::vector<std::string>{base, base + "/" + base + ".pvn"}));
}

TEST_F(Rapport, AFailedWriteKeepsThePreviousReportAndSaysSo) {
    C_CrPVN& cr = Rempli();
    cr.SetKm("100");
    const std::string chemin = cr.SaveToDisk(C_CrPVN::MODE_PVN);
    const std::string avant = spytest::ReadFile(chemin);
    cr.SetKm("200");
    {
        // Declared before the scope object, so it is destroyed after it and outlives its use. The
        // injection ends with the block, before the files are checked.
        os::FaultInjectionFileOps fautes;
        fautes.FailWrite(1, ERROR_DISK_FULL, true);
        os::ScopedFileOps seam(fautes);
        log.Clear();
        // A failed write still returns the path the report should have had. Callers must ask
        // DerniereSauvegardeReussie whether the save worked.
        EXPECT_EQ(cr.SaveToDisk(C_CrPVN::MODE_PVN), chemin);
    }
    EXPECT_FALSE(cr.DerniereSauvegardeReussie());
    EXPECT_TRUE(log.Contains("C_CrPVN::SaveToDisk, écriture impossible de " + chemin));
    // The report saved with 100 km must be unchanged, so the new content cannot have been written
    // straight over it.
    EXPECT_EQ(spytest::ReadFile(chemin), avant);
    std::size_t fichiers = 0;
    for (const auto& e :
         std::filesystem::directory_iterator(std::filesystem::path(chemin).parent_path()))
        fichiers += e.is_regular_file();
    EXPECT_EQ(fichiers, 1u); // no temporary file left
}

TEST_F(Rapport, APowerCutDuringASaveLeavesTheOldOrTheNewReportWhole) {
    // A cut after every change a save makes, over an existing report and
    // for a report saved the first time.
    for (const bool existant : {true, false}) {
        int coupures = 0;
        // Moves the cut one change further in each round and stops at the first round where the
        // save finishes uncut, so the number of steps in a save need not be known here.
        for (int n = 1;; ++n) {
            // Each round starts from an empty tree, as the one before may have left a half-made
            // save.
            std::filesystem::remove_all(Path("CrPvn"));
            C_CrPVN& cr = Rempli();
            cr.SetKm("100");
            // Both possible contents are taken before the cut, so the file found afterwards can be
            // compared whole with one or the other.
            const std::string ancien = cr.ContenuFichier(C_CrPVN::MODE_PVN);
            std::string chemin;
            if (existant)
                chemin = cr.SaveToDisk(C_CrPVN::MODE_PVN);
            cr.SetKm("200");
            const std::string nouveau = cr.ContenuFichier(C_CrPVN::MODE_PVN);
            os::FaultInjectionFileOps fautes;
            // Makes the test file layer track what has been flushed, which DropUnsyncedData needs
            // in order to discard the rest.
            fautes.SimulateFlushes(true);
            fautes.CrashAfter(n);
            {
                os::ScopedFileOps seam(fautes);
                chemin = cr.SaveToDisk(C_CrPVN::MODE_PVN);
            }
            const bool coupe = fautes.Crashed();
            // Throws away what was written but never flushed, as a power cut would. A save that
            // put a new file in place before flushing it would be caught by the checks below.
            fautes.DropUnsyncedData();
            const std::string apres = spytest::ReadFile(chemin);
            if (existant)
                EXPECT_TRUE(apres == ancien || apres == nouveau) << n << ": " << apres;
            else
                EXPECT_TRUE(apres.empty() || apres == nouveau) << n << ": " << apres;
            if (!coupe) {
                EXPECT_TRUE(cr.DerniereSauvegardeReussie());
                EXPECT_EQ(apres, nouveau);
                break;
            }
            ++coupures;
            // Guards against a loop without end if the save kept being cut.
            ASSERT_LT(n, 100) << "the save never ends";
        }
        // Makes sure that several cuts really took place; without it, a save that was never cut
        // would pass in the first round.
        EXPECT_GT(coupures, 2) << existant;
    }
}

// The VIN goes into the directory and file name, so a slash, a backslash or a double dot in it
// could lead elsewhere. Any one of them is enough to refuse the save.
TEST_F(Rapport, ANameThatLeavesTheReportDirectoryIsNotSaved) {
    for (const char* vin : {"../../../etc/pass", "VF7\\ABC", "VF7..ABCDEF123456"}) {
        C_CrPVN& cr = Rempli();
        cr.SetCodeVIN(vin);
        log.Clear();
        // A refused name gives an empty path, unlike a failed write, which still returns the
        // intended one.
        EXPECT_EQ(cr.SaveToDisk(C_CrPVN::MODE_PVN), "") << vin;
        EXPECT_FALSE(cr.DerniereSauvegardeReussie());
        EXPECT_TRUE(log.Contains("C_CrPVN::SaveToDisk, nom hors du répertoire")) << vin;
    }
    // The refusal comes before the directories are created, so not even the root of the report
    // tree exists.
    EXPECT_FALSE(std::filesystem::exists(Path("CrPvn")));
}

TEST_F(Rapport, ReportIsUtf8WithoutARecorder) {
    // The host's texts are Windows-1252 by default.
    WrapperFNCXML::SetEncodageSource(WrapperFNCXML::ENCODAGE_WINDOWS_1252);
    C_CrPVN& cr = Rempli();
    cr.SetInfosPreparation("L\xE9on", "", "Gen\xE8ve");
    const std::string contenu = spytest::ReadFile(cr.SaveToDisk(C_CrPVN::MODE_PVN));
    EXPECT_NE(contenu.find("<NomPreparateur>L\xC3\xA9on</NomPreparateur>"), std::string::npos);
    EXPECT_NE(contenu.find("<Site>Gen\xC3\xA8ve</Site>"), std::string::npos);
}

// ------------------------------------------------------------------- names

TEST_F(Rapport, BaseNameParsesBackIntoItsFields) {
    NomFichierPVN nom;
    nom.SetInfo("20240307", "0905", "1PA1", kVin);
    // 8 for the date, 4 for the time, 4 for the vehicle code, 17 for the VIN and 3 separators make
    // 36.
    EXPECT_EQ(nom.GetNomFichier().size(), 36u);
    std::string d, h, l, v;
    ASSERT_TRUE(nom.GetInfo(d, h, l, v));
    EXPECT_EQ(d + "|" + h + "|" + l + "|" + v, std::string("20240307|0905|1PA1|") + kVin);
    EXPECT_TRUE(nom.IsFichierPvn());
    const std::string base = nom.GetNomFichier();
    EXPECT_EQ(nom.GetNomFichierPVN(), base + ".pvn");
    EXPECT_EQ(nom.GetNomFichierTstBatterie(), base + ".chb");
    EXPECT_EQ(nom.GetNomFichierHTML(), base + ".htm");
    EXPECT_EQ(nom.GetRepertoire(), Path("CrPvn/" + base + "/"));
    EXPECT_EQ(nom.GetRepertoireTstBatt(), Path("CrChrgBatt/" + base + "/"));

    // Past the 36th character nothing counts.
    NomFichierPVN long_(base + "_X.Y.pvn");
    // The constructor removes only the last extension, so the dot inside _X.Y stays.
    EXPECT_EQ(long_.GetNomFichier(), base + "_X.Y");
    ASSERT_TRUE(long_.GetInfo(d, h, l, v));
    EXPECT_EQ(v, kVin);

    // From a path: directory and extension go; both separators count.
    EXPECT_EQ(NomFichierPVN("C:\\CrPvn\\" + base + "\\" + base + ".pvn"), nom);
    EXPECT_EQ(NomFichierPVN("/data/CrPvn/" + base + "/" + base + ".pvn"), nom);
    NomFichierPVN brut;
    // Unlike the constructor, SetNomFichier keeps the string as given, with directory and
    // extension.
    brut.SetNomFichier("C:\\CrPvn\\" + base + ".pvn");
    EXPECT_EQ(brut.GetNomFichier(), "C:\\CrPvn\\" + base + ".pvn");
    EXPECT_FALSE(brut.IsFichierPvn()); // starts with the drive, and holds separators

    NomFichierPVN casse;
    casse.SetNomFichier("20240307_0905_1pa1_" + std::string(kVin));
    // Names are compared with case, so 1pa1 and 1PA1 are two different reports.
    EXPECT_NE(casse, nom);
    NomFichierPVN copie(nom);
    // Assigning a name to itself must leave it intact.
    copie = copie;
    EXPECT_EQ(copie, nom);
}

// A name is refused when it has under 36 characters, when an underscore is missing at index 8 or
// 13, or when it holds a slash, a backslash or a double dot. The last case shows that this search
// covers the whole name, even past the 36 characters that are parsed.
TEST_F(Rapport, BaseNameFailures) {
    const std::string bon = std::string("20240307_0905_1PA1_") + kVin;
    struct Cas {
        std::string nom;
        const char* message;
    } cas[] = {
        {bon.substr(0, 35), "NomFichierPVN::GetInfo, taille du nom de fichier erronée"},
        {"20240307_0905-1PA1_" + std::string(kVin),
         "NomFichierPVN::GetInfo, présence des séparateur erronée"},
        {"20240307X0905_1PA1_" + std::string(kVin),
         "NomFichierPVN::GetInfo, présence des séparateur erronée"},
        {"20240307_0905_1PA1_VF7/BCDEF12345678", "NomFichierPVN::GetInfo, nom de fichier hors"},
        {"20240307_0905_1PA1_VF7\\BCDEF12345678", "NomFichierPVN::GetInfo, nom de fichier hors"},
        {"20240307_0905_1PA1_VF7..CDEF12345678", "NomFichierPVN::GetInfo, nom de fichier hors"},
        {bon + "/..", "NomFichierPVN::GetInfo, nom de fichier hors"},
    };
    for (const Cas& c : cas) {
        NomFichierPVN nom;
        // Set raw, because the constructor would strip everything up to the last separator and
        // hide the cases being tested.
        nom.SetNomFichier(c.nom);
        // Marker values: after a refusal they must still read dhlv, so no output is partly filled.
        std::string d = "d", h = "h", l = "l", v = "v";
        log.Clear();
        EXPECT_FALSE(nom.GetInfo(d, h, l, v)) << c.nom;
        EXPECT_EQ(d + h + l + v, "dhlv") << c.nom;
        EXPECT_TRUE(log.Contains(c.message)) << c.nom << "\n" << log.Text();
    }
}

TEST_F(Rapport, PreparerSettings) {
    PvnINI ini;
    EXPECT_EQ(ini.GetNomPreparateur(), "");
    // The directory of preserved files is made by the first write.
    EXPECT_TRUE(ini.SetNomPreparateur("Martin"));
    EXPECT_TRUE(ini.SetPrenomPreparateur("Paul"));
    // The line break must be turned into a space. Kept as it is, it would start a new line in the
    // file and X=1 would be read as a key of its own.
    EXPECT_TRUE(ini.SetSitePreparation("Rennes\nX=1"));
    // A second object, so that the values read do not come from the one that wrote them.
    PvnINI relu;
    EXPECT_EQ(relu.GetNomPreparateur(), "Martin");
    EXPECT_EQ(relu.GetPrenomPreparateur(), "Paul");
    EXPECT_EQ(relu.GetSitePreparation(), "Rennes X=1");
    EXPECT_EQ(PvnINI::NomFichier(), Path("PreservedFiles/pvn.ini"));
    EXPECT_NE(spytest::ReadFile(Path("PreservedFiles/pvn.ini")).find("[IDENTIFICATION]"),
              std::string::npos);
}

} // namespace
