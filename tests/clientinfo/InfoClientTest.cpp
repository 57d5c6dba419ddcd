// The client information chapter, seen through the bytes it writes, the
// settings its destruction leaves, and the document that describes it.
#include <gtest/gtest.h>

#include <libxml/parser.h>
#include <libxml/tree.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "commun/C_XmlTraceFile.h"
#include "composants/C_InfosUtilisateurRTNB.h"
#include "os/LocalTime.h"
#include "trace/InfoClientVehiculeTrace.h"

namespace {

// Both sections have a Tel key with different numbers: the shop's ends in telfixe, the
// technician's in telport, so a mix-up of sections shows in the bytes.
const std::string kUtilisateur = "[POINT_DE_VENTE]\n"
                                 "Numero=PDV042\n"
                                 "Adresse=3 rue des Lilas\n"
                                 "CodePostal=69003\n"
                                 "Ville=Lyon\n"
                                 "Tel=0472000000\n"
                                 "[TECHNICIEN]\n"
                                 "Nom=Durand\n"
                                 "Tel=0612345678\n"
                                 "Fax=0472000001\n";
// NoSerie comes out as NumSerie; the two other keys appear under no name in the expected chapter.
const std::string kOutil = "[OUTIL]\nNoSerie=SN-7781\nTypeBoitier=2\nModuleMesure=1\n";
const std::string kApplic = "[VERSION]\nVersionVisu=CD 58.3\n";

// The text goes in as it is, so callers pass it already escaped: "Martin & fils" has to be given
// as "Martin &amp; fils".
std::string Phrase(const std::string& p_texte) {
    return "<phrase>\r\n<textlibre lang=\"FR\">" + p_texte + "</textlibre>\r\n</phrase>\r\n";
}

class InfoClient : public spytest::TempDirTest {
protected:
    // One test sets the local time; clearing it here, even after a test that stopped early, keeps
    // that date out of the tests that follow.
    void TearDown() override {
        os::SetLocalTimeOverride(nullptr);
        spytest::TempDirTest::TearDown();
    }

    // Call this before building an InfoClientVehiculeTrace: the tests read the settings back from
    // the object right after its construction.
    void Reglages() const {
        spytest::WriteFile(Path("Utilisateur.ini"), kUtilisateur);
        spytest::WriteFile(Path("Outil.ini"), kOutil);
        spytest::WriteFile(Path("Applic.ini"), kApplic);
    }

    std::string Octets(const InfoClientVehiculeTrace& p_chapitre) const {
        return spytest::OctetsChapitre(Path("chapitre.xml"), p_chapitre);
    }

    // The adviser's name as stored in the settings, which the destruction of a chapter object
    // rewrites.
    static std::string Technicien() { return spytest::CleSpyDll("CRI_DIAG", "Technicien"); }
};

TEST_F(InfoClient, EveryFieldGoesToItsPlaceInOrder) {
    Reglages();
    InfoClientVehiculeTrace l_chap;
    // Nothing has been set yet, so these values come from the settings files alone.
    EXPECT_EQ(l_chap.GetNomConseiller(), "Durand");
    EXPECT_EQ(l_chap.GetNumeroConcess(), "PDV042");
    EXPECT_EQ(l_chap.GetVersionCD(), "CD 58.3");
    EXPECT_EQ(l_chap.GetNumeroSerie(), "SN-7781");
    EXPECT_TRUE(log.Contains("m_adresse_concess = 3 rue des Lilas"));
    EXPECT_TRUE(log.Contains("m_numeroSerie = SN-7781"));

    // Every value distinct, so a field written in another's place shows.
    EXPECT_TRUE(l_chap.SetClient("Martin & fils"));
    EXPECT_TRUE(l_chap.SetNumDAM("DAM9"));
    EXPECT_TRUE(l_chap.SetVinSaisieClient("VF1AB000123456789"));
    EXPECT_TRUE(l_chap.SetKilometrage("123456"));
    EXPECT_TRUE(l_chap.SetSecurite(1));
    EXPECT_TRUE(l_chap.SetPanne(3));
    EXPECT_TRUE(l_chap.SetDesignationPiece("pompe"));
    EXPECT_TRUE(l_chap.SetCauseClApv("usure"));
    EXPECT_TRUE(l_chap.SetConstatation("bruit"));
    EXPECT_TRUE(l_chap.SetOption("opt"));
    EXPECT_TRUE(l_chap.SetDiagnosticCause("joint"));
    EXPECT_TRUE(l_chap.SetRemedeIntervention("remplacement"));
    EXPECT_TRUE(l_chap.SetImmatriculation("AB-123-CD"));
    EXPECT_TRUE(l_chap.SetResultat(-2));
    EXPECT_TRUE(l_chap.SetNomFichierSave("Berline du 18"));
    // The setters fill fields; the records that get written are made from them here, so this call
    // comes after the last setter.
    l_chap.ConstruireChapitre();

    // The whole chapter is compared as one text, which pins the order of elements and attributes
    // and the CR LF line ends as well as the values. The address joins three settings with blanks:
    // "3 rue des Lilas", "69003" and "Lyon". The attribute pays stays empty because no setting
    // used here supplies it, and the negative result keeps its sign.
    EXPECT_EQ(Octets(l_chap),
              "<chapitre code=\"001\">\r\n"
              "<infoCons telfixe=\"0472000000\" telport=\"0612345678\" fax=\"0472000001\" "
              "pays=\"\">\r\n"
              "<adr code=\"PDV042\">\r\n" +
                  Phrase("3 rue des Lilas 69003 Lyon") +
                  "</adr>\r\n"
                  "<technicien>\r\n" +
                  Phrase("Durand") +
                  "</technicien>\r\n"
                  "</infoCons>\r\n"
                  "<infoOutil NumSerie=\"SN-7781\" NumMiseJrCd=\"CD 58.3\" "
                  "NumMiseJrTele=\"inconnu\" NumDAM=\"DAM9\" VinSaisieClient=\"VF1AB000123456789\" "
                  "kilometrage=\"123456\" securite=\"1\" Panne=\"3\" DesignationPiece=\"pompe\" "
                  "Cause_CL_APV=\"usure\" constatation=\"bruit\" option=\"opt\" "
                  "DiagnosticCause=\"joint\" RemedeIntervention=\"remplacement\" "
                  "immatriculation=\"AB-123-CD\" resultat=\"-2\"></infoOutil>\r\n"
                  "<NomFichierSave>Berline du 18</NomFichierSave>\r\n"
                  "<autre>\r\n"
                  "<client>\r\n" +
                  Phrase("Martin &amp; fils") +
                  "</client>\r\n"
                  "</autre>\r\n"
                  "</chapitre>\r\n");
}

// Nothing known about the workshop, nothing typed in.
TEST_F(InfoClient, AnEmptyChapterKeepsItsFixedValuesAndLeavesOutEmptyNames) {
    // No settings file exists in the directory at this point; construction must still succeed.
    InfoClientVehiculeTrace l_chap;
    EXPECT_EQ(l_chap.GetNomConseiller(), "");
    l_chap.ConstruireChapitre();

    // The address phrase holds two blanks, the separators between three empty parts. The
    // technicien and client elements disappear when their names are empty, while adr and autre
    // stay. The values that are not empty, such as Indefini, inconnu, UNKNOWN and the result 1,
    // are what the chapter gives when nobody supplied anything.
    EXPECT_EQ(Octets(l_chap),
              "<chapitre code=\"001\">\r\n"
              "<infoCons telfixe=\"\" telport=\"\" fax=\"\" pays=\"\">\r\n"
              "<adr code=\"\">\r\n" +
                  Phrase("  ") +
                  "</adr>\r\n"
                  "</infoCons>\r\n"
                  "<infoOutil NumSerie=\"\" NumMiseJrCd=\"Indefini\" NumMiseJrTele=\"inconnu\" "
                  "NumDAM=\"\" VinSaisieClient=\"\" kilometrage=\"\" securite=\"0\" Panne=\"0\" "
                  "DesignationPiece=\"\" Cause_CL_APV=\"\" constatation=\"\" option=\"\" "
                  "DiagnosticCause=\"\" RemedeIntervention=\"\" immatriculation=\"\" "
                  "resultat=\"1\"></infoOutil>\r\n"
                  "<NomFichierSave>UNKNOWN</NomFichierSave>\r\n"
                  "<autre></autre>\r\n"
                  "</chapitre>\r\n");
    EXPECT_EQ(l_chap.GetNomFichierSave(), "UNKNOWN");
}

// Each rebuild starts from the fields again and releases the previous
// records (the sanitizer build reports them otherwise).
TEST_F(InfoClient, RebuildingGivesTheSameChapterFromTheCurrentFields) {
    Reglages();
    InfoClientVehiculeTrace l_chap;
    l_chap.SetClient("Martin");
    l_chap.ConstruireChapitre();
    const std::string l_premier = Octets(l_chap);
    l_chap.ConstruireChapitre();
    EXPECT_EQ(Octets(l_chap), l_premier);
    // A rebuild that added to the previous records would count 8 items here instead of 4.
    EXPECT_EQ(l_chap.GetNbrItem(), 4u);

    l_chap.SetClient("");
    // Zero has to be written as "0" and not be taken for an unset result, which would come out as
    // 1.
    l_chap.SetResultat(0);
    l_chap.ConstruireChapitre();
    const std::string l_second = Octets(l_chap);
    EXPECT_EQ(l_second.find("<client>"), std::string::npos);
    EXPECT_NE(l_second.find("<autre></autre>"), std::string::npos);
    EXPECT_NE(l_second.find("resultat=\"0\""), std::string::npos);
    // Removing the client empties the autre element but does not remove it, so the count stays at
    // 4.
    EXPECT_EQ(l_chap.GetNbrItem(), 4u);
}

TEST_F(InfoClient, DestructionStoresTheAdviserEvenWithoutASave) {
    // The cases cover a name from the settings, a typed name that wins over it, and no name at
    // all.
    const struct {
        const char* utilisateur; // Utilisateur.ini, empty: none
        const char* saisi;       // name typed in, null: none
        const char* attendu;
    } l_cas[] = {
        {"[TECHNICIEN]\nNom=Durand\n", nullptr, "Durand"},
        {"[TECHNICIEN]\nNom=Durand\n", "Petit", "Petit"},
        {"", nullptr, ""},
    };
    for (const auto& c : l_cas) {
        SCOPED_TRACE(c.attendu);
        // An older name is stored beforehand, so that the test can tell a rewritten key from an
        // untouched one.
        spytest::WriteFile(Path("SpyDll.ini"), "[CRI_DIAG]\nTechnicien=Ancien\n");
        spytest::WriteFile(Path("Utilisateur.ini"), c.utilisateur);
        {
            InfoClientVehiculeTrace l_chap;
            if (c.saisi)
                l_chap.SetNomConseiller(c.saisi);
            // While the object lives the stored name is still the old one; only the end of this
            // block, where the destructor runs, changes it.
            EXPECT_EQ(Technicien(), "Ancien");
        }
        // In the last case the old name must not survive: with no adviser known, the key reads
        // back empty.
        EXPECT_EQ(Technicien(), c.attendu);
    }
}

TEST_F(InfoClient, TheDateHasAFourDigitYear) {
    // SYSTEMTIME lists year, month, day of the week, day, hour, minute, second and milliseconds.
    // In the first row 5 is therefore the weekday, which is not printed, and 18 the day:
    // 18/12/2026 09:05:07. The last row shows the year padded to four digits, 987 as 0987.
    const struct {
        SYSTEMTIME heure;
        const char* attendu;
    } l_cas[] = {
        {{2026, 12, 5, 18, 9, 5, 7, 0}, "18/12/2026 09:05:07"},
        {{2027, 1, 0, 2, 23, 59, 0, 0}, "02/01/2027 23:59:00"},
        {{987, 3, 0, 4, 0, 0, 9, 0}, "04/03/0987 00:00:09"},
    };
    for (const auto& c : l_cas) {
        // The time is set before the object is built, so the static getter and the new object must
        // give the same text.
        os::SetLocalTimeOverride(&c.heure);
        EXPECT_EQ(InfoClientVehiculeTrace::GetDateCourante(), c.attendu);
        InfoClientVehiculeTrace l_chap;
        EXPECT_EQ(l_chap.GetDateIntervention(), c.attendu);
    }
}

TEST_F(InfoClient, UserInformationMissingGivesEmptyValues) {
    C_InfosUtilisateurRTNB l_absent;
    EXPECT_FALSE(l_absent.Charger());
    EXPECT_TRUE(
        log.Contains("C_InfosUtilisateurRTNB::Charger : informations utilisateur absentes"));
    EXPECT_EQ(l_absent.GetTech(), "");

    // Section and key names are in another letter case, and the value is quoted with blanks around
    // the equals sign: "PDV 7" must still come out without its quotes. Only some of the keys are
    // present, which counts as a successful load.
    spytest::WriteFile(Path("Utilisateur.ini"),
                       "[point_de_vente]\nnumero = \"PDV 7\"\nVille=Metz\n[TECHNICIEN]\nFax=03\n");
    C_InfosUtilisateurRTNB l_partiel;
    EXPECT_TRUE(l_partiel.Charger());
    const std::vector<std::string> l_valeurs = {l_partiel.GetPointDeVente(), l_partiel.GetAdresse(),
                                                l_partiel.GetCodePostal(),   l_partiel.GetVille(),
                                                l_partiel.GetTelPDV(),       l_partiel.GetTelTech(),
                                                l_partiel.GetFaxTech(),      l_partiel.GetTech()};
    // Same order as the getters above; each missing key gives an empty text.
    EXPECT_EQ(l_valeurs, (std::vector<std::string>{"PDV 7", "", "", "Metz", "", "", "03", ""}));

    // A file that disappears empties what was loaded before.
    std::remove(Path("Utilisateur.ini").c_str());
    EXPECT_FALSE(l_partiel.Charger());
    // A failed reload that kept the old fields would still return "PDV 7".
    EXPECT_EQ(l_partiel.GetPointDeVente(), "");
}

// The table of the trace format document lists the chapter's elements and
// their attributes in the order they are written.
TEST_F(InfoClient, TheDocumentDescribesTheChapterAsWritten) {
    std::istringstream l_in(spytest::DocFormatTrace());
    ASSERT_FALSE(l_in.str().empty()) << "docs/trace-format.md not found";
    // One entry per element: its name, then its attributes in order. The chapter as written is put
    // in the same form further down, so that both can be compared in one go.
    std::vector<std::pair<std::string, std::vector<std::string>>> l_doc;
    bool l_section = false;
    for (std::string l_ligne; std::getline(l_in, l_ligne);) {
        // Each level-two heading decides again whether the section is the wanted one, so the next
        // such heading ends the reading.
        if (l_ligne.rfind("## ", 0) == 0)
            l_section = l_ligne == "## Client information chapter";
        // Rows that describe an element start with a name in backticks; the table's title row and
        // its separator do not and are passed over.
        if (!l_section || l_ligne.rfind("| `", 0) != 0)
            continue;
        std::vector<std::string> l_noms; // between backticks, first two columns
        // Position of the third bar, where the second column ends. In "| `adr` | `code` | see `x`
        // |" the names kept are adr and code, while x lies beyond the bar.
        const std::size_t l_finAttributs = l_ligne.find('|', l_ligne.find('|', 1) + 1);
        // When no backtick is left, find returns npos, the largest value of the type, so the
        // comparison also ends the loop.
        for (std::size_t l_a = l_ligne.find('`'); l_a < l_finAttributs;) {
            const std::size_t l_b = l_ligne.find('`', l_a + 1);
            // Takes the text between the two backticks: for `adr` with its marks at 2 and 6 the
            // length is 6 - 2 - 1 = 3.
            l_noms.push_back(l_ligne.substr(l_a + 1, l_b - l_a - 1));
            l_a = l_ligne.find('`', l_b + 1);
        }
        l_doc.emplace_back(l_noms.front(),
                           std::vector<std::string>(l_noms.begin() + 1, l_noms.end()));
    }

    Reglages();
    InfoClientVehiculeTrace l_chap;
    // A client is needed because an empty one leaves its element out, and the document would then
    // list more than was written. The settings supply the technician for the same reason.
    l_chap.SetClient("Martin");
    l_chap.ConstruireChapitre();
    // The chapter is only a fragment; the header opens the root element and the closing line ends
    // it, which makes a document the parser accepts.
    const std::string l_xml = C_XmlTraceFile::ENTETE + Octets(l_chap) + C_XmlTraceFile::CLOTURE;
    // The pointer owns the tree and frees it with xmlFreeDoc, also when an assertion below leaves
    // the test early. A failed parse gives null, for which no deleter is called.
    std::unique_ptr<xmlDoc, void (*)(xmlDoc*)> l_arbre(
        xmlReadMemory(l_xml.data(), static_cast<int>(l_xml.size()), nullptr, nullptr,
                      XML_PARSE_NONET),
        xmlFreeDoc);
    ASSERT_NE(l_arbre, nullptr);
    // Every element below the chapter, in document order, phrases aside.
    std::vector<std::pair<std::string, std::vector<std::string>>> l_ecrit;
    // A lambda cannot name itself, so it receives itself as p_soi to recurse. Siblings are handled
    // by the loop and children by the call, each element being recorded before its children, which
    // gives document order. Skipping a phrase also skips the textlibre inside it.
    auto l_parcourir = [&](auto& p_soi, xmlNode* p_noeud) -> void {
        for (xmlNode* l_n = p_noeud; l_n; l_n = l_n->next) {
            if (l_n->type != XML_ELEMENT_NODE || xmlStrEqual(l_n->name, BAD_CAST "phrase"))
                continue;
            std::vector<std::string> l_attributs;
            for (xmlAttr* l_a = l_n->properties; l_a; l_a = l_a->next)
                l_attributs.emplace_back(reinterpret_cast<const char*>(l_a->name));
            l_ecrit.emplace_back(reinterpret_cast<const char*>(l_n->name), l_attributs);
            p_soi(p_soi, l_n->children);
        }
    };
    // The root's children also include the general information and the line ends as text nodes, so
    // the search walks along to the first chapitre element.
    xmlNode* l_chapitre = xmlDocGetRootElement(l_arbre.get())->children;
    while (l_chapitre && !xmlStrEqual(l_chapitre->name, BAD_CAST "chapitre"))
        l_chapitre = l_chapitre->next;
    ASSERT_NE(l_chapitre, nullptr);
    // Starting from the children keeps the chapter element itself out of the list.
    l_parcourir(l_parcourir, l_chapitre->children);
    EXPECT_EQ(l_ecrit, l_doc);
}

} // namespace
