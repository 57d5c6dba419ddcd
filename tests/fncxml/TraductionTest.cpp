// Phrase translation as a reader of the translated document sees it: the
// text beside every reference, in the language of the library.
#include <gtest/gtest.h>

#include <libxml/parser.h>
#include <libxml/xpath.h>
#include <libxml/xpathInternals.h>

#include <memory>

#include "TestSupport.h"
#include "fncxml/WrapperFNCXML.h"
#include "phrases/Dictionnaires.h"

namespace {

// Gives the instance back through its own method instead of delete. A unique_ptr holding null
// never calls its deleter, so a failed creation can be stored in Instance without harm.
struct Detruire {
    void operator()(WrapperFNCXML* w) const { w->DetruireInstanceFncXML(); }
};
using Instance = std::unique_ptr<WrapperFNCXML, Detruire>;

// Traduire reads the translation from the child element of <cas>, so for a phrase the attribute is
// looked for on this <phrase> wrapper, not on the <phrasedico> or <phrasethesau> inside it.
std::string Phrase(const std::string& p_type) {
    return "<phrase>" + p_type + "</phrase>";
}

// xml is pasted unescaped into the document, so it has to be well-formed on its own, with & and <
// written as entities. fr and gb are compared byte for byte with UTF-8 text from libxml2. nom
// serves only to tell which case failed.
struct Cas {
    const char* nom;
    std::string xml; // inside <cas>
    const char* fr;
    const char* gb;
};

// Every phrase kind, with and without variables, and the encoded texts.
const Cas kCas[] = {
    {"dico with a variable",
     Phrase("<phrasedico code=\"12\" numdico=\"3\" type=\"ZENTA\"><var>5</var></phrasedico>"),
     "Ratés de combustion détectés, cylindre 5", "Misfire detected, cylinder 5"},
    {"dico of the vehicle maker",
     Phrase("<phrasedico code=\"2\" numdico=\"1\" type=\"VELMORE\"></phrasedico>"),
     "Boîte de vitesses automatique", "Automatic gearbox"},
    {"dico, variables beyond the placeholders follow",
     Phrase("<phrasedico code=\"419\" numdico=\"1\" type=\"ZENTA\"><var>ABS</var><var>2</var>"
            "</phrasedico>"),
     "Système ABS 2", "System ABS 2"},
    {"thesaurus", Phrase("<phrasethesau type=\"ZENTA\">@P66305-THESAU</phrasethesau>"),
     "Antiblocage des roues (ABS)", "Anti-lock braking (ABS)"},
    {"thesaurus with a host value",
     Phrase("<phrasethesau type=\"VELMORE\">@P10-DIAG@*11.2</phrasethesau>"),
     "Tension batterie trop faible : 11.2 V", "Battery voltage too low: 11.2 V"},
    {"thesaurus with an encoded variable",
     Phrase("<phrasethesau type=\"ZENTA\">@P11-DIAG<var>@P1-VELTD</var></phrasethesau>"),
     "Capteur Calculateur moteur hors plage", "Sensor Engine control unit out of range"},
    {"thesaurus of texts", Phrase("<phrasethesau type=\"VELMORE\">@TA@TB@\\@TC</phrasethesau>"),
     "ABC", "ABC"},
    {"free text keeps its language",
     Phrase("<textlibre lang=\"FR\">Freinage &amp; &lt;ABS&gt;</textlibre>"), "Freinage & <ABS>",
     "Freinage & <ABS>"},
    {"missing phrase", Phrase("<phrasethesau type=\"ZENTA\">@P99999-VELZEN</phrasethesau>"),
     "[VELZEN:99999]", "[VELZEN:99999]"},
    {"unknown numbered dictionary",
     Phrase("<phrasedico code=\"4\" numdico=\"9\" type=\"ZENTA\"></phrasedico>"), "[DICO9:4]",
     "[DICO9:4]"},
    {"encoded element text", "<NomFichierSave>@P1870-THESAU</NomFichierSave>",
     "récupérée après un arrêt anormal", "recovered after an abnormal stop"},
    {"encoded text with $", "<ECB>$P38118-VELZEN</ECB>", "Batterie en bon état",
     "Battery in good condition"},
};

class Traduction : public spytest::TempDirTest {
protected:
    // The base class goes first because Path needs its temporary directory. Init runs here, but
    // the language is left to Traduire, so one test can read the same document in several
    // languages.
    void SetUp() override {
        spytest::TempDirTest::SetUp();
        m_xml.reset(WrapperFNCXML::CreerInstanceFncXML(Path("XML/").c_str()));
        ASSERT_TRUE(m_xml);
        ASSERT_EQ(m_xml->Init(), 1);
        std::string l_doc = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Trace>";
        // The order matters: entry k of kCas becomes the element cas[k+1], and Traduire finds the
        // texts by that position alone.
        for (const Cas& l_c : kCas)
            l_doc += "<cas>" + l_c.xml + "</cas>\r\n";
        // Attribute values: encoded ones get their text beside them, others none.
        l_doc += "<vehicule lcdv=\"@P100-VELTA\" Text=\"20\" Teau=\"@Teau\" "
                 "libelle=\"@TTension &amp; courant\"/>";
        l_doc += "</Trace>";
        spytest::WriteFile(Path("in.xml"), l_doc);
    }

    // Closing resets the state that the library shares between instances, so the next test starts
    // from an uninitialised library. The instance itself is released later, with the fixture.
    void TearDown() override {
        m_xml->Close();
        spytest::TempDirTest::TearDown();
    }

    // The translated document in the language p_iso; every case's text.
    std::vector<std::string> Traduire(const char* p_iso, std::string* p_attributs = nullptr) {
        // The language has to be set before InitialisationXML, which returns 0 while there is
        // none. These checks are EXPECT because ASSERT needs a function returning void.
        Retour_XML l_r{};
        EXPECT_EQ(m_xml->SetLanguage(p_iso, "", 0, &l_r), 1);
        EXPECT_EQ(m_xml->InitialisationXML(0, &l_r), 1);
        EXPECT_EQ(m_xml->ParseAndTranslate(Path("in.xml").c_str(), Path("out.xml").c_str(), &l_r),
                  1)
            << l_r.TexteCorrespondant;
        std::vector<std::string> l_textes;
        const std::string l_octets = spytest::ReadFile(Path("out.xml"));
        xmlDocPtr l_doc = xmlReadMemory(l_octets.data(), static_cast<int>(l_octets.size()),
                                        "out.xml", nullptr, XML_PARSE_NONET);
        // Output that cannot be parsed gives an empty vector, so callers check the size before
        // they index it.
        if (!l_doc)
            return l_textes;
        xmlXPathContextPtr l_ctxt = xmlXPathNewContext(l_doc);
        // The prefix t exists only in this XPath context. What has to agree with the translated
        // document is the namespace URI, whatever prefix the file uses.
        xmlXPathRegisterNs(l_ctxt, BAD_CAST "t", BAD_CAST "urn:spyorvex:traduction");
        // string() turns every result into text: a missing node reads as "" and a count of none as
        // "0", while "?" marks an expression that could not be evaluated. The text is copied
        // before the object that owns it is freed.
        auto l_valeur = [&](const std::string& p_xpath) {
            xmlXPathObjectPtr l_o =
                xmlXPathEvalExpression(BAD_CAST("string(" + p_xpath + ")").c_str(), l_ctxt);
            std::string l_s = l_o && l_o->stringval ? (const char*)l_o->stringval : "?";
            xmlXPathFreeObject(l_o);
            return l_s;
        };
        // XPath positions start at 1, so cas[1] belongs to kCas[0]. The vector always gets one
        // entry per case of kCas; with a shorter document the surplus entries are empty strings.
        for (std::size_t l_i = 1; l_i <= std::size(kCas); ++l_i)
            l_textes.push_back(l_valeur("/Trace/cas[" + std::to_string(l_i) + "]/*/@t:texte"));
        // Four translated values, then the untouched original of the first, joined by bars.
        // Text="20" has no translated twin, so its field is the count 0.
        if (p_attributs)
            *p_attributs = l_valeur("/Trace/vehicule/@t:lcdv") + "|" +
                           l_valeur("count(/Trace/vehicule/@t:Text)") + "|" +
                           l_valeur("/Trace/vehicule/@t:Teau") + "|" +
                           l_valeur("/Trace/vehicule/@t:libelle") + "|" +
                           l_valeur("/Trace/vehicule/@lcdv");
        // The context refers to the document, so it is freed first.
        xmlXPathFreeContext(l_ctxt);
        xmlFreeDoc(l_doc);
        return l_textes;
    }

    Instance m_xml;
};

} // namespace

// Both languages run on one instance, which also shows that a later SetLanguage takes effect. In
// "@Teau" the "@T" is dropped and "eau" remains.
TEST_F(Traduction, EveryPhraseKindInBothLanguages) {
    std::string l_attributs;
    std::vector<std::string> l_fr = Traduire("FR", &l_attributs);
    ASSERT_EQ(l_fr.size(), std::size(kCas));
    for (std::size_t l_i = 0; l_i < l_fr.size(); ++l_i)
        EXPECT_EQ(l_fr[l_i], kCas[l_i].fr) << kCas[l_i].nom;
    // An attribute "Teau" or "Text" is not a "@T" text: only encoded values change.
    EXPECT_EQ(l_attributs, "Berline|0|eau|Tension & courant|@P100-VELTA");

    std::vector<std::string> l_gb = Traduire("GB", &l_attributs);
    ASSERT_EQ(l_gb.size(), std::size(kCas));
    for (std::size_t l_i = 0; l_i < l_gb.size(); ++l_i)
        EXPECT_EQ(l_gb[l_i], kCas[l_i].gb) << kCas[l_i].nom;
    // Only the "@P" reference differs from the French run; texts after "@T" are literal and stay
    // the same in both languages.
    EXPECT_EQ(l_attributs, "Saloon|0|eau|Tension & courant|@P100-VELTA");
}

TEST_F(Traduction, AMissingPhraseIsLoggedAndAPhraseMissingInOneLanguageReadsEnglish) {
    // The "missing phrase" case of kCas refers to 99999 in VELZEN, which produces this log entry.
    Traduire("FR");
    EXPECT_TRUE(log.Contains("phrase absente VELZEN 99999 langue FR")) << log.Text();
    // German has no dictionaries: its phrases read the English ones, logged.
    log.Clear();
    // Index 0 is the case with code 12 and the variable 5. The variable is filled into the English
    // text too, and the log names the dictionary as DIAG.
    std::vector<std::string> l_de = Traduire("DE");
    ASSERT_FALSE(l_de.empty());
    EXPECT_EQ(l_de[0], "Misfire detected, cylinder 5");
    EXPECT_TRUE(log.Contains("phrase absente DIAG 12 langue DE, texte anglais")) << log.Text();
}

// Searches the raw bytes rather than a parsed tree, so a change of quotes, escaping or attribute
// order would fail as well. The last sample includes the closing tag: nothing may be inserted
// after the original element text.
TEST_F(Traduction, NothingOfTheOriginalIsLost) {
    Traduire("FR");
    const std::string l_sortie = spytest::ReadFile(Path("out.xml"));
    for (const char* l_original :
         {"<phrasedico code=\"12\" numdico=\"3\" type=\"ZENTA\"><var>5</var></phrasedico>",
          "@P10-DIAG@*11.2", "<textlibre lang=\"FR\">Freinage &amp; &lt;ABS&gt;</textlibre>",
          "lcdv=\"@P100-VELTA\"", ">@P1870-THESAU</NomFichierSave>"})
        EXPECT_NE(l_sortie.find(l_original), std::string::npos) << l_original;
}

TEST_F(Traduction, OperationsNeedAnInitialisedLibraryWithALanguage) {
    Retour_XML l_r{};
    ASSERT_EQ(m_xml->Close(), 1);
    // With the library closed, the call must fail with both a code and a readable text.
    EXPECT_EQ(m_xml->OuvertureTraductionXML(Path("in.xml").c_str(), nullptr, &l_r), 0);
    EXPECT_EQ(l_r.codeErreur, RETOUR_XML_NON_INITIALISE);
    EXPECT_STRNE(l_r.TexteCorrespondant, "");
    m_xml->Init();
    // After Init the reason changes from "not initialised" to "no document", since nothing has
    // been opened. The refused projection must not leave an output file behind.
    EXPECT_EQ(m_xml->ProjectionXML(Path("o.htm").c_str(), 11, 1, &l_r), 0);
    EXPECT_EQ(l_r.codeErreur, RETOUR_XML_AUCUN_DOCUMENT);
    EXPECT_FALSE(spytest::FileExists(Path("o.htm")));
}

TEST_F(Traduction, APhraseMissingFromADictionaryTheLanguageHasShowsAsMissing) {
    // French has this dictionary but lacks phrase 2; German has none of it.
    dictionnaires::SetRepertoire(Path("dico"));
    spytest::WriteFile(Path("dico/GB/SPYXML.txt"), "1: labels\n");
    spytest::WriteFile(Path("dico/FR/ESSAI.txt"), "1: un\n");
    spytest::WriteFile(Path("dico/GB/ESSAI.txt"), "1: one\n2: two\n");
    // Replaces the document written by SetUp, so only the first two texts returned by Traduire
    // mean anything here.
    spytest::WriteFile(
        Path("in.xml"),
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Trace>"
        "<cas>" +
            Phrase("<phrasethesau type=\"ZENTA\">@P1-ESSAI</phrasethesau>") + "</cas><cas>" +
            Phrase("<phrasethesau type=\"ZENTA\">@P2-ESSAI</phrasethesau>") + "</cas></Trace>");
    std::vector<std::string> l_fr = Traduire("FR");
    ASSERT_GE(l_fr.size(), 2u);
    EXPECT_EQ(l_fr[0], "un");
    // English has "two" for this phrase, yet it is not borrowed: a dictionary that exists in the
    // language is taken as it is, gaps included. The log must not claim an English text either.
    EXPECT_EQ(l_fr[1], "[ESSAI:2]");
    EXPECT_TRUE(log.Contains("phrase absente ESSAI 2 langue FR")) << log.Text();
    EXPECT_FALSE(log.Contains("ESSAI 2 langue FR, texte anglais"));
    // Without a German ESSAI file both phrases come from the English one, including phrase 2,
    // which French shows as missing.
    std::vector<std::string> l_de = Traduire("DE");
    ASSERT_GE(l_de.size(), 2u);
    EXPECT_EQ(l_de[0], "one");
    EXPECT_EQ(l_de[1], "two");
}
