// The trace sheets seen through what a reader gets: the expert and client
// pages and the text export of a saved trace holding every item class.
#include <gtest/gtest.h>

#include "Pages.h"
#include "TraceComplete.h"

using projtest::LirePage;
using projtest::Page;

namespace {

// Element names whose text the page shows instead of the element itself.
const std::set<std::string> kPhrases = {"phrase", "textlibre", "phrasedico", "phrasethesau", "var"};

struct Langue {
    const char* hote;
    const char* lang;
    const char* defauts;       // section title of the faults read
    const char* dico;          // numbered dictionary phrase with its variable
    const char* thesau;        // thesaurus phrase
    const char* attribut;      // the vehicle name, an encoded attribute value
    const char* inconnu;       // the tool's "inconnu" placeholder, translated
    const char* index;         // the records of chapter 002 in the chapter index
    const char* contexte;      // a fault's context, its values apart in the page's text
    const char* contexteTexte; // the same context in the text export
    const char* travail;       // the subheading of the vehicle and the work
    const char* format;        // the expert page's labelled output format
};
const Langue kLangues[] = {
    {"FRANCAIS", "fr", "Défauts lus", "Ratés de combustion détectés, cylindre 5",
     "Antiblocage des roues (ABS)", "Berline", ": Inconnu",
     "Véhicule, Opérateur, Changement d'opérateur",
     "Groupe A · Kilométrage 1000 km · Tension batterie 12.5 V · État moteur 1 · "
     "Température extérieure 20 °C",
     ": Kilométrage 1000 km, Tension batterie 12.5 V,", "Véhicule et intervention",
     "Format de sortie : 11"},
    {"ANGLAIS", "en", "Faults read", "Misfire detected, cylinder 5", "Anti-lock braking (ABS)",
     "Saloon", ": Unknown", "Vehicle, Operator, Operator change",
     "Group A · Mileage 1000 km · Battery voltage 12.5 V · Engine state 1 · Outside "
     "temperature 20 °C",
     ": Mileage 1000 km, Battery voltage 12.5 V,", "Vehicle and work", "Output format : 11"},
};

class Pages : public projtest::ProjectionTest {
protected:
    void SetUp() override {
        projtest::ProjectionTest::SetUp();
        m_trace = Path("20260305140709&VF1AB000123456789&Berline.xml");
        ASSERT_FALSE(projtest::EcrireTraceComplete(m_trace).empty());
    }
    std::string m_trace;
};

} // namespace

TEST_F(Pages, TheExpertPageShowsEveryDocumentedElementInBothLanguages) {
    const std::set<std::string> l_documentes =
        projtest::ElementsDocumentes(spytest::DocFormatTrace());
    ASSERT_GT(l_documentes.size(), 50u) << "docs/trace-format.md was not read";
    for (const Langue& l_l : kLangues) {
        SCOPED_TRACE(l_l.hote);
        const std::string l_html = Projeter(m_trace, l_l.hote, FORMAT_XML_HTML, MODE_XML_EXPERT);
        ASSERT_FALSE(l_html.empty()) << m_retour.codeErreur << " " << m_retour.TexteCorrespondant;
        EXPECT_EQ(l_html.rfind("<!DOCTYPE html>", 0), 0u);
        const Page l_page = LirePage(l_html);
        ASSERT_TRUE(l_page.lue);
        for (const std::string& l_el : l_documentes) {
            if (!kPhrases.count(l_el)) {
                EXPECT_TRUE(l_page.elements.count(l_el)) << "missing from the page: " << l_el;
            }
        }
        // The client chapter is the heading; phrases of every kind are translated.
        EXPECT_EQ(l_page.h1, "Berline de M. Martin");
        EXPECT_EQ(l_page.lang, l_l.lang);
        EXPECT_EQ(l_page.dir, "ltr");
        for (const char* l_texte :
             {l_l.defauts, l_l.dico, l_l.thesau, l_l.attribut, l_l.contexte, l_l.index, l_l.travail,
              l_l.format, "Martin & fils", "05/03/2026 14:07", "P0300", "810"})
            EXPECT_NE(l_page.texte.find(l_texte), std::string::npos) << l_texte;
        // Every label of the sheets exists, and the page is self-contained.
        EXPECT_EQ(l_html.find("[SPYXML:"), std::string::npos);
        EXPECT_EQ(l_html.find("@P"), std::string::npos);
        for (const char* l_externe : {"<script", "<link", "src=", "href=", "url(", "@import"})
            EXPECT_EQ(l_html.find(l_externe), std::string::npos) << l_externe;
        EXPECT_NE(l_html.find("@media print"), std::string::npos);
    }
}

TEST_F(Pages, AnElementTheSheetDoesNotKnowIsShownNotDropped) {
    std::string l_octets = spytest::ReadFile(m_trace);
    const std::string l_def = "<def codedef=\"P0300\"";
    const std::size_t l_pos = l_octets.find(l_def);
    ASSERT_NE(l_pos, std::string::npos);
    // An unknown child inside a fault, an unknown attribute, an unknown item.
    l_octets.insert(l_octets.find('>', l_pos) + 1,
                    "<capteurX sonde=\"lambda 2\">0.45 V</capteurX>");
    l_octets.insert(l_pos + 4, " gravite=\"haute\"");
    l_octets.insert(l_octets.find("</chapitre>", l_octets.find("<chapitre code=\"019\">")),
                    "<nouvelItem ref=\"N1\">texte libre</nouvelItem>\r\n");
    spytest::WriteFile(m_trace, l_octets);

    for (long l_format : {FORMAT_XML_HTML, FORMAT_XML_TEXTE}) {
        const std::string l_sortie = Projeter(m_trace, "FRANCAIS", l_format, MODE_XML_EXPERT);
        ASSERT_FALSE(l_sortie.empty()) << m_retour.TexteCorrespondant;
        for (const char* l_texte : {"capteurX", "lambda 2", "0.45 V", "gravite", "haute",
                                    "nouvelItem", "N1", "texte libre"})
            EXPECT_NE(l_sortie.find(l_texte), std::string::npos) << l_format << " " << l_texte;
    }
    const Page l_page = LirePage(Projeter(m_trace, "FRANCAIS", FORMAT_XML_HTML, MODE_XML_EXPERT));
    EXPECT_TRUE(l_page.elements.count("capteurX"));
    EXPECT_TRUE(l_page.elements.count("nouvelItem"));
}

TEST_F(Pages, TheClientPageHoldsWhatTheOwnerReadsAndNothingTechnical) {
    const std::string l_html = Projeter(m_trace, "FRANCAIS", FORMAT_XML_HTML, MODE_XML_CLIENT);
    ASSERT_FALSE(l_html.empty()) << m_retour.TexteCorrespondant;
    const Page l_page = LirePage(l_html);
    // Workshop, vehicle, date, mileage, faults found and cleared, work done, result.
    for (const char* l_texte :
         {"Garage des Lilas 69003 Lyon", "Berline", "VF1AB000123456789", "AB-123-CD",
          "05/03/2026 14:07", "123456 km", "C1234", "Tension batterie trop faible : 11.2 V",
          "Défauts effacés", "ABS", "Travaux effectués", "bobine remplacee",
          "Bobine du cylindre 5 hors service", "Téléchargements", "Télécodage", "Réparé",
          "Martin & fils"})
        EXPECT_NE(l_page.texte.find(l_texte), std::string::npos) << l_texte;
    // Left out: operator, contexts, associated values, measures, data values,
    // telecoding parameters, logical units, tree steps, the tool, a false fault.
    for (const char* l_el : {"opr", "modifopr", "ctxtapp", "ctxtdisp", "VA", "mpm", "mesure",
                             "donnee", "partlcod", "ulp", "listearbre", "celarbre", "infoOutil"})
        EXPECT_FALSE(l_page.elements.count(l_el)) << l_el;
    for (const char* l_texte : {"SN-7781", "Regime ralenti", "P0300", "Symptome", "u1.bin",
                                "Pression rampe", "Kilométrage 1010", "formatSortie"})
        EXPECT_EQ(l_page.texte.find(l_texte), std::string::npos) << l_texte;
    EXPECT_EQ(l_page.h1, "Rapport d'intervention");
}

TEST_F(Pages, TheTextExportHoldsTheExpertContentInEightyColumnsInBothLanguages) {
    for (const Langue& l_l : kLangues) {
        SCOPED_TRACE(l_l.hote);
        const std::string l_texte = Projeter(m_trace, l_l.hote, FORMAT_XML_TEXTE, MODE_XML_EXPERT);
        ASSERT_FALSE(l_texte.empty()) << m_retour.TexteCorrespondant;
        EXPECT_LE(projtest::LigneLaPlusLongue(l_texte), 80u);
        EXPECT_EQ(l_texte.find('<'), std::string::npos);
        EXPECT_EQ(l_texte.find("@P"), std::string::npos);
        EXPECT_EQ(l_texte.find("[SPYXML:"), std::string::npos);
        EXPECT_EQ(l_texte.rfind("====", 0), 0u);
        for (const char* l_t :
             {"Berline de M. Martin", l_l.defauts, l_l.dico, l_l.thesau, l_l.attribut, "P0300",
              "C1234", "810 tr/min", "u1.bin", "ARB1", "Voyant allume ?", "SN-7781",
              "Martin & fils", "123456 km", l_l.inconnu, l_l.contexteTexte, l_l.travail})
            EXPECT_NE(l_texte.find(l_t), std::string::npos) << l_t;
        // Placeholders, element names and the file's codes are not what a
        // reader is shown.
        for (const char* l_t : {": inconnu", "vehicule, opr", l_l.index, "Group", "formatSortie",
                                "typeFichier", "Orvex"})
            EXPECT_EQ(l_texte.find(l_t), std::string::npos) << l_t;
    }
}

TEST_F(Pages, LongTextsAreCutAtBlanksUnderTheirValue) {
    const std::string l_long =
        "Le vehicule presente un defaut de demarrage a froid apres une longue periode "
        "d'immobilisation, avec un voyant moteur allume de facon intermittente et "
        "une odeur de carburant; reference interne "
        "ABCDEFGHIJKLMNOPQRSTUVWXYZABCDEFGHIJKLMNOPQRSTUVWXYZABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    std::string l_octets = spytest::ReadFile(m_trace);
    const std::string l_avant = "constatation=\"ne demarre pas\"";
    l_octets.replace(l_octets.find(l_avant), l_avant.size(), "constatation=\"" + l_long + "\"");
    spytest::WriteFile(m_trace, l_octets);
    const std::string l_texte = Projeter(m_trace, "FRANCAIS", FORMAT_XML_TEXTE, MODE_XML_EXPERT);
    ASSERT_FALSE(l_texte.empty());
    EXPECT_LE(projtest::LigneLaPlusLongue(l_texte), 80u);
    // The words come back in order once the cuts are joined again.
    const std::size_t l_debut = l_texte.find("Constatation");
    ASSERT_NE(l_debut, std::string::npos);
    std::string l_joint;
    std::size_t l_pos = l_texte.find(" : ", l_debut) + 3;
    while (true) {
        const std::size_t l_fin = l_texte.find('\n', l_pos);
        std::string l_ligne = l_texte.substr(l_pos, l_fin - l_pos);
        const std::size_t l_premier = l_ligne.find_first_not_of(' ');
        l_ligne = l_premier == std::string::npos ? "" : l_ligne.substr(l_premier);
        l_joint += (l_joint.empty() || l_ligne.empty() ? "" : " ") + l_ligne;
        if (l_texte.compare(l_fin + 1, 20, std::string(20, ' ')) != 0)
            break;
        l_pos = l_fin + 1;
    }
    // The unbreakable reference is cut inside; everything else at blanks.
    std::string l_sansCoupe = l_joint;
    const std::size_t l_ref = l_sansCoupe.find("ABCDEFGH");
    ASSERT_NE(l_ref, std::string::npos) << l_joint << "\n" << l_texte;
    std::string l_refJointe = l_sansCoupe.substr(l_ref);
    l_refJointe.erase(std::remove(l_refJointe.begin(), l_refJointe.end(), ' '), l_refJointe.end());
    EXPECT_EQ(l_sansCoupe.substr(0, l_ref) + l_refJointe, l_long);
}

TEST_F(Pages, ARightToLeftLanguageGivesARightToLeftPage) {
    // Arabic has no dictionaries here: its texts read the English ones.
    const Page l_page = LirePage(Projeter(m_trace, "ARABE", FORMAT_XML_HTML, MODE_XML_EXPERT));
    ASSERT_TRUE(l_page.lue) << m_retour.TexteCorrespondant;
    EXPECT_EQ(l_page.dir, "rtl");
    EXPECT_EQ(l_page.lang, "ar");
    EXPECT_NE(l_page.texte.find("Faults read"), std::string::npos);
}

namespace {

// A report as the report writer leaves it, of the given typeFichier.
std::string Rapport(int p_type) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<CR_PVN><XML_InfosGenerales>"
           "<application>Orvex</application><formatSortie>11</formatSortie><typeFichier>" +
           std::to_string(p_type) +
           "</typeFichier><version>1.0</version></XML_InfosGenerales><IDENTIFICATION>"
           "<VersionCD>Indefini</VersionCD><TypeOutil>ORVEX 3</TypeOutil><Vehicule>@TBerline"
           "</Vehicule><CodeVIN>VF7ABCDEF12345678</CodeVIN><Km>42</Km><Date>07/03/2024</Date>"
           "<Heure>09:05</Heure></IDENTIFICATION><ETAT_CHARGE_BATTERIE><ECB_Synthese>@TOK"
           "</ECB_Synthese><ECB_B_RSLT>0</ECB_B_RSLT><ECB_T_CODE></ECB_T_CODE>"
           "</ETAT_CHARGE_BATTERIE>" +
           (p_type == 15 ? "<CAMPAGNE_MODERNISATION><CM_Synthese>@TOK</CM_Synthese>"
                           "</CAMPAGNE_MODERNISATION><TELECODAGE/>"
                         : "") +
           "</CR_PVN>";
}

} // namespace

// What the outside checkers ask of every page (scripts/check-pages.sh runs
// them): one main landmark, no text outside the landmarks, a language and a
// title; and a client reads no tester code.
TEST_F(Pages, EveryPageHasOneMainLandmarkAndNothingOutsideTheLandmarks) {
    spytest::WriteFile(Path("rapport.pvn"), Rapport(15));
    spytest::WriteFile(Path("rapport.chb"), Rapport(16));
    struct Cas {
        std::string fichier;
        long mode;
    } const cas[] = {{m_trace, MODE_XML_EXPERT},
                     {m_trace, MODE_XML_CLIENT},
                     {Path("rapport.pvn"), MODE_XML_EXPERT},
                     {Path("rapport.pvn"), MODE_XML_CLIENT},
                     {Path("rapport.chb"), MODE_XML_CLIENT}};
    for (const Langue& l_l : kLangues) {
        for (const Cas& c : cas) {
            const std::string nom =
                std::string(l_l.hote) + " " + c.fichier + " " + std::to_string(c.mode);
            const std::string l_html = Projeter(c.fichier, l_l.hote, FORMAT_XML_HTML, c.mode);
            ASSERT_FALSE(l_html.empty()) << nom << ": " << m_retour.TexteCorrespondant;
            const Page l_page = LirePage(l_html);
            ASSERT_TRUE(l_page.lue) << nom;
            EXPECT_EQ(l_page.principaux, 1) << nom;
            EXPECT_EQ(l_page.horsReperes, "") << nom;
            EXPECT_EQ(l_page.lang, l_l.lang) << nom;
            EXPECT_FALSE(l_page.titre.empty()) << nom;
            if (c.mode == MODE_XML_CLIENT) {
                EXPECT_FALSE(l_page.elements.count("ECB_B_RSLT")) << nom;
                EXPECT_EQ(l_html.find("formatSortie"), std::string::npos) << nom;
            }
        }
    }
}
