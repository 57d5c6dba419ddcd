#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "TestSupport.h"
#include "commun/WrapperFNCXMLOrvex.h"
#include "fncxml/WrapperFNCXML.h"
#include "os/LocalTime.h"
#include "phrases/Langue.h"
#include "pvn/C_CrPVN.h"
#include "pvn/GestionnaireCRPVN.h"

namespace {

namespace fs = std::filesystem;

// What a page in one language must say.
struct Langue {
    const char* code;
    const char* titrePvn;
    const char* titreBatt;
    const char* vehicule;
    const char* pays;
    const char* batterie;
    const char* campagne;
    const char* nonEcrit;
    const char* echec;
};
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
     "chec"},
    {"GB", "New vehicle preparation report", "Battery charge test report", "Velmore Arvel saloon",
     "United Kingdom", "Battery to be replaced", "Modernisation campaign to be carried out",
     "Value not written", "Telecoding failed"},
};

class Page : public spytest::TempDirTest {
protected:
    void TearDown() override {
        C_CrPVN::FermerCRCourant();
        os::SetLocalTimeOverride(nullptr);
        SM_GlobalExternalData::gObj()->SetLangueCourante("FR");
        spytest::TempDirTest::TearDown();
    }
    // A report with something in every block; the path of its file.
    std::string Sauver(C_CrPVN::E_Mode p_mode) {
        SYSTEMTIME t{2024, 3, 4, 7, 9, 5, 0, 0};
        os::SetLocalTimeOverride(&t);
        C_CrPVN::CreerCRCourant();
        C_CrPVN* cr = C_CrPVN::GetCRCourant();
        cr->FixerDateHeureCourante();
        cr->SetLcdv("1PA1");
        cr->SetCodeVIN("VF7ABCDEF12345678");
        cr->SetKm("42");
        cr->SetPaysDestination("GB");
        cr->SetInfosPreparation("Martin", "Paul", "Rennes <Nord>");
        cr->SetInfoBatterie(C_CrPVN::ETATBATT_A_REMPLACER, 5, "B99", 11.5f);
        cr->SetModernisation(true);
        cr->AjouteInfoCalculoTlcd("BSI", "Servitude", OPCOM_OK);
        cr->AjouteTelecodagePVN({ItemTelecodagePVN("Feux", "actif", "Option", true),
                                 ItemTelecodagePVN("Langue", "GB", "Config", false)});
        cr->AjouteInfoCalculoTlcd("CMM", "", OPCOM_KO);
        return cr->SaveToDisk(p_mode);
    }
};

TEST_F(Page, HtmlOfEachReportTypeInBothLanguages) {
    for (const Langue& l : kLangues) {
        SM_GlobalExternalData::gObj()->SetLangueCourante(l.code);
        for (C_CrPVN::E_Mode mode : {C_CrPVN::MODE_PVN, C_CrPVN::MODE_TST_BATT}) {
            const std::string source = Sauver(mode);
            const bool pvn = mode == C_CrPVN::MODE_PVN;
            GestionnaireCRPVN g(nullptr);
            ASSERT_TRUE(g.CreerFichierHTML(source, pvn ? GestionnaireCRPVN::MODE_PVN
                                                       : GestionnaireCRPVN::MODE_TST_BATT))
                << l.code << "\n"
                << log.Text();
            const fs::path dir = fs::path(source).parent_path();
            const std::string html =
                spytest::ReadFile((dir / fs::path(source).stem()).string() + ".htm");
            EXPECT_FALSE(fs::exists(dir / "fichtml.htm"));
            const std::string cas = std::string(l.code) + (pvn ? " pvn" : " chb");
            for (const char* attendu : {pvn ? l.titrePvn : l.titreBatt, l.vehicule, l.pays,
                                        l.batterie, "VF7ABCDEF12345678", "07/03/2024", "09:05",
                                        "11.50 V", "Paul Martin", "Rennes &lt;Nord&gt;", "B99"})
                EXPECT_NE(html.find(attendu), std::string::npos) << cas << ": " << attendu;
            for (const char* attendu : {l.campagne, l.nonEcrit, l.echec, "Servitude", "actif"})
                EXPECT_EQ(html.find(attendu) != std::string::npos, pvn) << cas << ": " << attendu;
            // Every phrase was translated; one page, printable.
            EXPECT_EQ(html.find("@P"), std::string::npos) << cas;
            EXPECT_EQ(html.find("@T"), std::string::npos) << cas;
            EXPECT_NE(html.find("@media print"), std::string::npos) << cas;
            EXPECT_EQ(html.rfind("<html"), html.find("<html")) << cas;
        }
    }
}

TEST_F(Page, TextOfEachReportTypeInBothLanguages) {
    for (const Langue& l : kLangues) {
        SM_GlobalExternalData::gObj()->SetLangueCourante(l.code);
        for (C_CrPVN::E_Mode mode : {C_CrPVN::MODE_PVN, C_CrPVN::MODE_TST_BATT}) {
            const std::string source = Sauver(mode);
            const bool pvn = mode == C_CrPVN::MODE_PVN;
            WrapperFNCXMLOrvex xml;
            ASSERT_EQ(
                xml.InitModule(SM_GlobalExternalData::gObj()->GetLangueCourante()->GetCodeLangue()),
                1);
            Retour_XML r{};
            ASSERT_EQ(xml.OuvertureTraductionXML(source.c_str(), nullptr, &r), 1)
                << r.TexteCorrespondant;
            const std::string sortie = Path("page.txt");
            ASSERT_EQ(xml.ProjectionXML(sortie.c_str(), FORMAT_XML_TEXTE, MODE_XML_EXPERT, &r), 1)
                << r.TexteCorrespondant;
            const std::string texte = spytest::ReadFile(sortie);
            const std::string cas = std::string(l.code) + (pvn ? " pvn" : " chb");
            EXPECT_EQ(texte.find(pvn ? l.titrePvn : l.titreBatt), 81u) << cas << "\n" << texte;
            for (const char* attendu : {l.vehicule, l.pays, l.batterie, "11.50 V", "Rennes <Nord>"})
                EXPECT_NE(texte.find(attendu), std::string::npos) << cas << ": " << attendu;
            EXPECT_EQ(texte.find(std::string("[NOK] Langue = ") + l.nonEcrit + " (Config)") !=
                          std::string::npos,
                      pvn)
                << cas << "\n"
                << texte;
            EXPECT_EQ(texte.find("@P"), std::string::npos) << cas;
        }
    }
}

TEST_F(Page, AFileThatIsNoReportGivesNoPage) {
    const std::string base = "20240307_0905_1PA1_VF7ABCDEF12345678";
    const std::string source = Path("CrPvn/" + base + "/" + base + ".pvn");
    spytest::WriteFile(source, "<CR_PVN><pas fini");
    GestionnaireCRPVN g(nullptr);
    log.Clear();
    EXPECT_FALSE(g.CreerFichierHTML(source, GestionnaireCRPVN::MODE_PVN));
    EXPECT_TRUE(
        log.Contains("GestionnaireCRPVN::CreerFichierHTML : OuvertureTraductionXML impossible"));
    EXPECT_FALSE(fs::exists(Path("CrPvn/" + base + "/" + base + ".htm")));
    EXPECT_FALSE(fs::exists(Path("CrPvn/" + base + "/fichtml.htm")));
}

} // namespace
