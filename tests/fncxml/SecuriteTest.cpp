// Hostile documents and style sheets: refused with a code, never followed.
#include <gtest/gtest.h>

#include <memory>

#include "FaultInjectionFileOps.h"
#include "TestSupport.h"
#include "noeud/WrapperFNCXMLOrvex.h"
#include "os/Errors.h"

namespace {

const std::string kEntete = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";
// Type 2 is one that projection accepts. A header with type 7 still opens, but projecting it gives
// RETOUR_XML_TYPE_INCONNU.
const std::string kInfos = "<XML_InfosGenerales><typeFichier>2</typeFichier></XML_InfosGenerales>";

// Ouvrir and Projeter work as a pair on m_objet: the first loads a document that the object keeps,
// the second writes it out as a page. Both leave their result in m_retour, so a test must read the
// code before its next call.
class Securite : public spytest::TempDirTest {
protected:
    void SetUp() override {
        spytest::TempDirTest::SetUp();
        // Made once the base directory is the test's: its XML/ folder comes first.
        m_objet = std::make_unique<WrapperFNCXMLOrvex>();
        // A fatal failure here keeps the test body from running on an object that has no language
        // data.
        ASSERT_EQ(m_objet->InitModule("FRANCAIS"), 1);
        // The content is a marker: finding it in an output page would mean that this file had been
        // read.
        spytest::WriteFile(Path("secret.txt"), "MOT-DE-PASSE");
        spytest::WriteFile(Path("trace.xml"), kEntete + "<Trace>" + kInfos + "</Trace>");
    }

    // The result is cleared first, so the code read afterwards belongs to this call and not to an
    // earlier one. Returns 1 when the document is open and 0 when it is refused.
    int Ouvrir(const std::string& p_fichier) {
        m_retour = Retour_XML{};
        InfosFichierXML l_infos{};
        return m_objet->OuvertureTraductionXML(p_fichier.c_str(), &l_infos, &m_retour);
    }
    // The default format and mode are the pair that uses the sheet written by Feuille. Other
    // values serve to ask for a format or a mode that does not exist.
    int Projeter(const std::string& p_sortie, long p_format = 11, long p_mode = 1) {
        m_retour = Retour_XML{};
        return m_objet->ProjectionXML(p_sortie.c_str(), p_format, p_mode, &m_retour);
    }
    // A style sheet of the base directory, used in place of the shipped one.
    void Feuille(const std::string& p_corps) {
        // The exsl prefix is declared as an extension, so that exsl:document is treated as an
        // instruction. Without the declaration it would be copied to the output as an ordinary
        // element, and the case would prove nothing.
        spytest::WriteFile(Path("XML/trace_html_expert.xsl"),
                           kEntete +
                               "<xsl:stylesheet version=\"1.0\" "
                               "xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\" "
                               "xmlns:exsl=\"http://exslt.org/common\" "
                               "extension-element-prefixes=\"exsl\">" +
                               p_corps + "</xsl:stylesheet>");
    }

    void TearDown() override {
        // The object goes before the base fixture takes its directory down, the reverse of the
        // order in SetUp.
        m_objet.reset();
        spytest::TempDirTest::TearDown();
    }

    std::unique_ptr<WrapperFNCXMLOrvex> m_objet;
    Retour_XML m_retour{};
};

} // namespace

TEST_F(Securite, HostileDocumentsAreRefusedWithACode) {
    // Entity a is ten characters long, and each following entity is ten references to the one
    // before: b stands for 100 characters, c for 1000, and j, used in the document, for 10 to the
    // power 10. The file itself stays under a few kilobytes.
    std::string l_bombe = kEntete + "<!DOCTYPE Trace [<!ENTITY a \"xxxxxxxxxx\">";
    for (int l_i = 1; l_i < 10; ++l_i) {
        const std::string l_ref = "&" + std::string(1, static_cast<char>('a' + l_i - 1)) + ";";
        l_bombe += "<!ENTITY " + std::string(1, static_cast<char>('a' + l_i)) + " \"";
        for (int l_k = 0; l_k < 10; ++l_k)
            l_bombe += l_ref;
        l_bombe += "\">";
    }
    l_bombe += "]><Trace>&j;</Trace>";
    // 5000 elements are opened and none is closed. The expected code is the limit and not the
    // malformed one, so the depth must be noticed before the end of the input is reached.
    std::string l_profond = kEntete;
    for (int l_i = 0; l_i < 5000; ++l_i)
        l_profond += "<a>";
    // Entities declared in the document and a DTD kept elsewhere have separate codes. The
    // parameter entity is declared but not used, so the declaration alone is enough for a refusal.
    struct Cas {
        const char* nom;
        std::string octets;
        std::int32_t code;
    } l_cas[] = {
        {"internal entities", l_bombe, RETOUR_XML_ENTITES_REFUSEES},
        {"external entity",
         kEntete + "<!DOCTYPE Trace [<!ENTITY s SYSTEM \"" + Path("secret.txt") +
             "\">]><Trace>&s;</Trace>",
         RETOUR_XML_ENTITES_REFUSEES},
        {"parameter entity",
         kEntete + "<!DOCTYPE Trace [<!ENTITY % p SYSTEM \"" + Path("secret.txt") + "\">]><Trace/>",
         RETOUR_XML_ENTITES_REFUSEES},
        {"external DTD",
         kEntete + "<!DOCTYPE Trace SYSTEM \"http://127.0.0.1:9/trace.dtd\"><Trace/>",
         RETOUR_XML_DTD_REFUSEE},
        {"public DTD",
         kEntete + "<!DOCTYPE Trace PUBLIC \"-//X//DTD T//EN\" \"" + Path("t.dtd") + "\"><Trace/>",
         RETOUR_XML_DTD_REFUSEE},
        {"too deep", l_profond, RETOUR_XML_LIMITE_DEPASSEE},
        {"not XML", "Trace: ceci n'est pas du XML", RETOUR_XML_NON_XML},
        {"empty", "", RETOUR_XML_NON_XML},
        {"cut short", kEntete + "<Trace><chapitre>", RETOUR_XML_NON_XML},
    };
    for (const Cas& l_c : l_cas) {
        spytest::WriteFile(Path("hostile.xml"), l_c.octets);
        EXPECT_EQ(Ouvrir(Path("hostile.xml")), 0) << l_c.nom;
        EXPECT_EQ(m_retour.codeErreur, l_c.code) << l_c.nom << ": " << m_retour.TexteCorrespondant;
        EXPECT_STRNE(m_retour.TexteCorrespondant, "") << l_c.nom;
        // Nothing stays open to project.
        EXPECT_EQ(Projeter(Path("o.htm")), 0);
        // Projeter has replaced the result of Ouvrir, which is why the opening code was checked
        // above it.
        EXPECT_EQ(m_retour.codeErreur, RETOUR_XML_AUCUN_DOCUMENT);
    }
    EXPECT_EQ(Ouvrir(Path("absent.xml")), 0);
    EXPECT_EQ(m_retour.codeErreur, RETOUR_XML_FICHIER_ABSENT);
    // None of the projections asked for in the loop may have created the page.
    EXPECT_FALSE(spytest::FileExists(Path("o.htm")));
}

TEST_F(Securite, AHundredMegabyteTextNodeIsRefused) {
    std::string l_octets = kEntete + "<Trace>" + kInfos + "<chapitre code=\"002\"><opr num=\"";
    // 100 MiB in a single attribute value; the sixteen characters of text that follow are of
    // ordinary size.
    l_octets.append(100u * 1024 * 1024, 'a');
    l_octets += "\"/>";
    l_octets.append(16, 'b');
    l_octets += "</chapitre></Trace>";
    // Both a huge attribute and a huge text.
    spytest::WriteFile(Path("gros.xml"), l_octets);
    EXPECT_EQ(Ouvrir(Path("gros.xml")), 0);
    EXPECT_EQ(m_retour.codeErreur, RETOUR_XML_LIMITE_DEPASSEE) << m_retour.TexteCorrespondant;
    // The same long run moves from the attribute to the element's text: the ten characters that
    // open the tag and its attribute become a plain start tag, and the three that close them
    // become an end tag.
    l_octets.replace(l_octets.find("<opr num=\""), 10, "<opr>");
    l_octets.replace(l_octets.find("\"/>"), 3, "</opr>");
    spytest::WriteFile(Path("gros.xml"), l_octets);
    EXPECT_EQ(Ouvrir(Path("gros.xml")), 0);
    EXPECT_EQ(m_retour.codeErreur, RETOUR_XML_LIMITE_DEPASSEE) << m_retour.TexteCorrespondant;
}

TEST_F(Securite, AnXIncludeIsNeverFollowed) {
    spytest::WriteFile(Path("xi.xml"),
                       kEntete + "<Trace xmlns:xi=\"http://www.w3.org/2001/XInclude\">" + kInfos +
                           "<chapitre code=\"002\"><xi:include href=\"" + Path("secret.txt") +
                           "\" parse=\"text\"/></chapitre></Trace>");
    // The document opens, because an include element is ordinary markup unless a program asks for
    // XInclude to be processed.
    ASSERT_EQ(Ouvrir(Path("xi.xml")), 1) << m_retour.TexteCorrespondant;
    ASSERT_EQ(Projeter(Path("o.htm")), 1) << m_retour.TexteCorrespondant;
    const std::string l_page = spytest::ReadFile(Path("o.htm"));
    EXPECT_EQ(l_page.find("MOT-DE-PASSE"), std::string::npos);
    EXPECT_NE(l_page.find("include"), std::string::npos); // shown as an unknown element
}

TEST_F(Securite, StyleSheetsMayNotReadOrWriteFiles) {
    // The document is opened once for the whole test: a projection that fails must leave it open
    // for the next one.
    ASSERT_EQ(Ouvrir(Path("trace.xml")), 1);
    // The first case also writes an ordinary paragraph, so skipping the forbidden instruction and
    // finishing the page would not do: the whole projection has to fail. Access, compilation and a
    // stop asked for by the sheet itself have separate codes.
    struct Cas {
        const char* nom;
        std::string corps;
        std::int32_t code;
    } l_cas[] = {
        {"exsl:document writes a file",
         "<xsl:template match=\"/\"><exsl:document href=\"" + Path("ecrit.txt") +
             "\" method=\"text\">x</exsl:document><p>fait</p></xsl:template>",
         RETOUR_XML_ACCES_REFUSE},
        {"xsl:document writes a file",
         "<xsl:template match=\"/\"><xsl:document href=\"" + Path("ecrit.txt") +
             "\">x</xsl:document></xsl:template>",
         RETOUR_XML_ACCES_REFUSE},
        {"document() reads a file",
         "<xsl:template match=\"/\"><p><xsl:value-of select=\"document('" + Path("secret.txt") +
             "')\"/></p></xsl:template>",
         RETOUR_XML_ACCES_REFUSE},
        {"document() reads the network",
         "<xsl:template match=\"/\"><p><xsl:value-of "
         "select=\"document('http://127.0.0.1:9/x.xml')\"/></p></xsl:template>",
         RETOUR_XML_ACCES_REFUSE},
        {"include from elsewhere", "<xsl:include href=\"../secret.xsl\"/>",
         RETOUR_XML_ACCES_REFUSE},
        {"a sheet that does not compile",
         "<xsl:template match=\"/\"><xsl:value-of select=\"((\"/></xsl:template>",
         RETOUR_XML_FEUILLE_INVALIDE},
        {"a sheet that stops itself",
         "<xsl:template match=\"/\"><xsl:message terminate=\"yes\">non</xsl:message>"
         "</xsl:template>",
         RETOUR_XML_TRANSFORMATION},
    };
    // This sheet exists and is valid, and it lies one level above XML/. The include is therefore
    // refused for where it points, not because its target is absent or broken.
    spytest::WriteFile(Path("secret.xsl"), kEntete + "<xsl:stylesheet version=\"1.0\" "
                                                     "xmlns:xsl=\"http://www.w3.org/1999/XSL/"
                                                     "Transform\"/>");
    for (const Cas& l_c : l_cas) {
        Feuille(l_c.corps);
        // Known content is put in place before each projection, to show that a failure neither
        // empties nor replaces an existing page.
        spytest::WriteFile(Path("o.htm"), "avant");
        EXPECT_EQ(Projeter(Path("o.htm")), 0) << l_c.nom;
        EXPECT_EQ(m_retour.codeErreur, l_c.code) << l_c.nom << ": " << m_retour.TexteCorrespondant;
        EXPECT_FALSE(spytest::FileExists(Path("ecrit.txt"))) << l_c.nom;
        EXPECT_EQ(spytest::ReadFile(Path("o.htm")), "avant") << l_c.nom; // left as it was
    }
    // A file that is not XML at all gives the same code as a sheet that does not compile.
    spytest::WriteFile(Path("XML/trace_html_expert.xsl"), "pas une feuille");
    EXPECT_EQ(Projeter(Path("o.htm")), 0);
    EXPECT_EQ(m_retour.codeErreur, RETOUR_XML_FEUILLE_INVALIDE);
    // The sheet of the base directory is read again once it changes.
    Feuille("<xsl:template match=\"/\"><p>propre</p></xsl:template>");
    // The same object and the same open document now succeed, with no new InitModule, so neither
    // the earlier failures nor the broken sheet were kept.
    ASSERT_EQ(Projeter(Path("o.htm")), 1) << m_retour.TexteCorrespondant;
    EXPECT_NE(spytest::ReadFile(Path("o.htm")).find("propre"), std::string::npos);
}

TEST_F(Securite, BadProjectionRequestsGiveTheirCode) {
    ASSERT_EQ(Ouvrir(Path("trace.xml")), 1);
    // The requests go wrong one at a time on a document that stays open, so each code has a single
    // possible cause.
    EXPECT_EQ(Projeter(Path("o.htm"), 12), 0);
    EXPECT_EQ(m_retour.codeErreur, RETOUR_XML_FORMAT_INCONNU);
    EXPECT_EQ(Projeter(Path("o.htm"), 11, 3), 0);
    EXPECT_EQ(m_retour.codeErreur, RETOUR_XML_MODE_INCONNU);
    // The folder of the output is not created on demand: its absence is a write error.
    EXPECT_EQ(Projeter(Path("absent/o.htm")), 0);
    EXPECT_EQ(m_retour.codeErreur, RETOUR_XML_ECRITURE_IMPOSSIBLE);
    EXPECT_EQ(Projeter(""), 0);
    EXPECT_EQ(m_retour.codeErreur, RETOUR_XML_ARGUMENT_INVALIDE);
    spytest::WriteFile(Path("type7.xml"), kEntete +
                                              "<CR><XML_InfosGenerales><typeFichier>7</typeFichier>"
                                              "</XML_InfosGenerales></CR>");
    // Opening does not judge the type; the refusal comes at projection.
    ASSERT_EQ(Ouvrir(Path("type7.xml")), 1);
    EXPECT_EQ(Projeter(Path("o.htm")), 0);
    EXPECT_EQ(m_retour.codeErreur, RETOUR_XML_TYPE_INCONNU);
    EXPECT_FALSE(spytest::FileExists(Path("o.htm")));
    // Every code has a readable text.
    for (std::int32_t l_code = 1; l_code <= RETOUR_XML_DONNEES_LANGUE; ++l_code)
        EXPECT_NE(WrapperFNCXML::TexteCodeRetour(l_code), "") << l_code;
}

// The reasons reach the host in the library's language, as the dictionaries
// write them; the parser's own English words stay in the debug stream.
TEST_F(Securite, RefusalsAreWordedInTheLanguageOfTheLibrary) {
    spytest::WriteFile(Path("casse.xml"), "<Trace><a></Trace>");
    spytest::WriteFile(Path("dtd.xml"), kEntete + "<!DOCTYPE Trace SYSTEM \"t.dtd\"><Trace/>");
    struct Cas {
        const char* langue;
        const char* fichier;
        const char* texte;
    } const cas[] = {
        {"ANGLAIS", "casse.xml", "the file is not well-formed XML (line 1)"},
        {"FRANCAIS", "casse.xml", "le fichier n'est pas du XML bien form\xE9 (ligne 1)"},
        {"ANGLAIS", "dtd.xml", "external DTD refused"},
        {"FRANCAIS", "dtd.xml",
         "DTD externe refus\xE9"
         "e"},
        {"ANGLAIS", "absent.xml", "file not found: "},
        {"FRANCAIS", "absent.xml", "fichier absent : "},
    };
    for (const Cas& c : cas) {
        // Calling InitModule again on the same object changes the language of the texts that
        // follow.
        ASSERT_EQ(m_objet->InitModule(c.langue), 1);
        EXPECT_EQ(Ouvrir(Path(c.fichier)), 0);
        // A search backwards from position 0 can match only at the start, so this tests a prefix.
        // The text may go on, as it does for an absent file.
        EXPECT_EQ(std::string(m_retour.TexteCorrespondant).rfind(c.texte, 0), 0u)
            << c.langue << " " << m_retour.TexteCorrespondant;
    }
    // Nothing is left unworded, in either language.
    for (const char* langue : {"ANGLAIS", "FRANCAIS"}) {
        // TexteCodeRetour is called without an object, yet it must answer in the language chosen
        // by this call, so the order of the two matters.
        ASSERT_EQ(m_objet->InitModule(langue), 1);
        for (std::int32_t code = RETOUR_XML_LANGUE_INCONNUE; code <= RETOUR_XML_DONNEES_LANGUE;
             ++code)
            EXPECT_EQ(WrapperFNCXML::TexteCodeRetour(code).find("[SPYXML"), std::string::npos)
                << langue << " " << code;
    }
    EXPECT_TRUE(log.Contains("Opening and ending tag mismatch")) << log.Text();
}

// The document is asked for and read through the file table: a failed look
// at it says "absent", a failed open "cannot be read", and nothing is parsed.
TEST_F(Securite, AFailedLookOrOpenOfTheDocumentIsReported) {
    struct Cas {
        // A pointer to the method that arms the fault, so that one loop can make either the look
        // at the file or its opening fail.
        void (os::FaultInjectionFileOps::*panne)(int, unsigned long, bool);
        std::int32_t code;
    };
    const Cas cas[] = {{&os::FaultInjectionFileOps::FailStat, RETOUR_XML_FICHIER_ABSENT},
                       {&os::FaultInjectionFileOps::FailOpen, RETOUR_XML_FICHIER_ILLISIBLE}};
    for (const Cas& c : cas) {
        // A new set of faults for each case, so that the failing look is not still armed when the
        // opening is tested.
        os::FaultInjectionFileOps fautes;
        (fautes.*c.panne)(1, ERROR_ACCESS_DENIED, true);
        {
            os::ScopedFileOps portee(fautes);
            EXPECT_EQ(Ouvrir(Path("trace.xml")), 0);
        }
        EXPECT_EQ(m_retour.codeErreur, c.code) << m_retour.TexteCorrespondant;
        // The message must name the document concerned, whichever step failed.
        EXPECT_NE(std::string(m_retour.TexteCorrespondant).find("trace.xml"), std::string::npos)
            << m_retour.TexteCorrespondant;
    }
    // With the faults gone the same file opens, which shows that the refusals came from them and
    // that the object can still be used afterwards.
    EXPECT_EQ(Ouvrir(Path("trace.xml")), 1) << m_retour.TexteCorrespondant;
}
