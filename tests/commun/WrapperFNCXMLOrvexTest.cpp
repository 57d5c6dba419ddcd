/*
 * Checks how WrapperFNCXMLOrvex objects share one XML component, from its start and language
 * changes to its closing, and how calls are passed on to it. The instance count, the initialised
 * flag and the current language are static, so a call on one object shows through another. Many
 * checks read the captured log, because it tells whether a call reached the component, which a
 * return value alone does not. The log is cleared between steps so that a match can only come from
 * the latest one.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "TestSupport.h"
#include "noeud/WrapperFNCXMLOrvex.h"

namespace {

class WrapperFNCXMLOrvexTest : public spytest::TempDirTest {};

TEST_F(WrapperFNCXMLOrvexTest, InstanceCountingClosesWithTheLast) {
    // Allocated with new so that the test picks the order of destruction: the first object goes
    // first, and the component must outlive it.
    auto* premier = new WrapperFNCXMLOrvex;
    auto* second = new WrapperFNCXMLOrvex;
    EXPECT_EQ(WrapperFNCXMLOrvex::GetNbrInstance(), 2);
    ASSERT_NE(premier->GetWrapperFNCXML(), nullptr);
    EXPECT_EQ(premier->GetWrapperFNCXML()->GetRepertoire(), Dir() + "XML/");
    EXPECT_EQ(premier->InitModule("FRANCAIS"), 1);
    EXPECT_TRUE(WrapperFNCXMLOrvex::IsInit());
    EXPECT_EQ(WrapperFNCXMLOrvex::GetLangFncXml(), "FR");

    delete premier;
    EXPECT_EQ(WrapperFNCXMLOrvex::GetNbrInstance(), 1);
    EXPECT_TRUE(WrapperFNCXMLOrvex::IsInit());
    // The initialised state came from the object just deleted, yet nothing closes while another
    // instance remains.
    EXPECT_FALSE(log.Contains("WrapperFNCXML::Close"));

    delete second;
    EXPECT_EQ(WrapperFNCXMLOrvex::GetNbrInstance(), 0);
    EXPECT_FALSE(WrapperFNCXMLOrvex::IsInit());
    EXPECT_EQ(log.Count("WrapperFNCXML::Close"), 1u);

    // The next object initialises the component again.
    WrapperFNCXMLOrvex troisieme;
    // Drops the lines of the first initialisation, which would satisfy the check below on their
    // own.
    log.Clear();
    EXPECT_EQ(troisieme.InitModule("FRANCAIS"), 1);
    EXPECT_TRUE(log.Contains("WrapperFNCXML::Init"));
}

TEST_F(WrapperFNCXMLOrvexTest, LanguageIsSwitchedOnlyWhenItChanges) {
    WrapperFNCXMLOrvex xml;
    EXPECT_EQ(xml.InitModule("FRANCAIS"), 1);
    EXPECT_EQ(log.Count("WrapperFNCXML::SetLanguage"), 1u);
    EXPECT_EQ(log.Count("WrapperFNCXML::InitialisationXML"), 1u);
    EXPECT_TRUE(log.Contains("WrapperFNCXMLOrvex::InitModule A : GetIsoCodeFromDasmerName"));
    EXPECT_TRUE(log.Contains(" p_CodeLangueIso = FR"));
    EXPECT_TRUE(log.Contains(" p_CodeLangueOrvex = FRANCAIS"));

    // Same language: no component call at all.
    log.Clear();
    EXPECT_EQ(xml.InitModule("FRANCAIS"), 1);
    EXPECT_TRUE(log.Contains("WrapperFNCXMLOrvex::InitModule B : GetIsoCodeFromDasmerName"));
    // The pattern cannot match the wrapper's own lines, because in those "Orvex" stands between
    // "WrapperFNCXML" and the colons.
    EXPECT_FALSE(log.Contains("WrapperFNCXML::"));

    // Another language, from a second object sharing the state.
    WrapperFNCXMLOrvex autre;
    log.Clear();
    EXPECT_EQ(autre.InitModule("GB"), 1);
    EXPECT_EQ(log.Count("WrapperFNCXML::SetLanguage"), 1u);
    // This prefix also covers WrapperFNCXML::InitialisationXML, so its absence shows that the
    // switch repeats neither step.
    EXPECT_FALSE(log.Contains("WrapperFNCXML::Init"));
    EXPECT_TRUE(log.Contains(" retour.codeErreur = 0"));
    EXPECT_EQ(WrapperFNCXMLOrvex::GetLangFncXml(), "GB");
}

TEST_F(WrapperFNCXMLOrvexTest, UnknownLanguageFails) {
    WrapperFNCXMLOrvex xml;
    // No ISO code for it: no language reaches the component.
    EXPECT_EQ(xml.InitModule("KLINGON"), 0);
    // The literal is split after \xE9 because a hexadecimal escape takes every hex digit that
    // follows, and the "f" of "finie" is one.
    EXPECT_TRUE(log.Contains(" WrapperFNCXMLOrvex::InitialisationXML : "
                             "m_wrapper->InitialisationXML() Failed : aucune langue d\xE9"
                             "finie"));
    EXPECT_EQ(WrapperFNCXMLOrvex::GetLangFncXml(), "");
    // A short code goes to the conversion like any other.
    log.Clear();
    EXPECT_EQ(xml.InitModule("F"), 1); // unknown too: same (empty) ISO code, not retried
    EXPECT_FALSE(log.Contains("WrapperFNCXML::SetLanguage"));
    // An earlier failure does not block a valid language. The code is read from the component
    // here, not from the wrapper, to show that it arrived.
    EXPECT_EQ(xml.InitModule("ANGLAIS"), 1);
    EXPECT_EQ(WrapperFNCXML::GetLangueIso(), "GB");
}

TEST_F(WrapperFNCXMLOrvexTest, MissingComponentFailsEveryOperation) {
    // A plain file takes the place of the component's directory. It must exist before the wrapper
    // is built, since the constructor is what looks for the component.
    spytest::WriteFile(Path("XML"), "not a directory");
    WrapperFNCXMLOrvex xml;
    EXPECT_EQ(xml.GetWrapperFNCXML(), nullptr);
    EXPECT_TRUE(
        log.Contains(" WrapperFNCXMLOrvex::WrapperFNCXMLOrvex : Impossible d'instancier fncxml"));
    EXPECT_TRUE(log.Contains("PAth = " + Dir() + "XML/"));

    EXPECT_EQ(xml.InitModule("FRANCAIS"), 0);
    EXPECT_TRUE(log.Contains(" WrapperFNCXMLOrvex::InitModule() Failed : m_wrapper = NULL"));
    Retour_XML r{};
    InfosFichierXML info{};
    ModifChampsXML modif{};
    char buffer[16] = {};
    long n = 0;
    // These files do not exist, so a result of 0 could have other causes; the log check after the
    // calls ties each failure to the null m_wrapper.
    EXPECT_EQ(xml.OuvertureTraductionXML("a.xml", &info, &r), 0);
    EXPECT_EQ(xml.ProjectionXML("a.htm", 11, 1, &r), 0);
    EXPECT_EQ(xml.XPath_GetString("a.xml", "/a", buffer, sizeof buffer), 0);
    EXPECT_EQ(xml.XPath_GetInt("a.xml", "/a", &n), 0);
    EXPECT_EQ(xml.Ansi_To_UTF8("a", 1, buffer, n, sizeof buffer), 0);
    EXPECT_EQ(xml.ParseAndTranslate("a.xml", "b.xml", &r), 0);
    EXPECT_EQ(xml.FileModifications("a.xml", nullptr, 1, &modif), 0);
    for (const char* op :
         {"OuvertureTraductionXML", "ProjectionXML", "XPath_GetString", "XPath_GetInt",
          "Ansi_To_UTF8", "ParseAndTranslate", "FileModifications"})
        EXPECT_TRUE(
            log.Contains(std::string(" WrapperFNCXMLOrvex::") + op + " Failed : m_wrapper = NULL"))
            << op;
}

// Runs queries through to a real file: the attribute is stored as the UTF-8 bytes C3 A9 and must
// come back as the single byte E9.
TEST_F(WrapperFNCXMLOrvexTest, ForwardsXPathQueries) {
    spytest::WriteFile(Path("t.xml"),
                       "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Trace><vehicule lcdv=\"B\xc3\xa9"
                       "\"/><n>42</n></Trace>");
    WrapperFNCXMLOrvex xml;
    char buffer[256] = {};
    ASSERT_EQ(xml.XPath_GetString(Path("t.xml").c_str(), "//vehicule/@lcdv", buffer, sizeof buffer),
              1);
    EXPECT_STREQ(buffer, "B\xe9"); // back in the program's code page
    long n = 0;
    ASSERT_EQ(xml.XPath_GetInt(Path("t.xml").c_str(), "/Trace/n", &n), 1);
    EXPECT_EQ(n, 42);
    // A path that matches nothing gives 0, the same result as a missing component.
    EXPECT_EQ(xml.XPath_GetString(Path("t.xml").c_str(), "//absent", buffer, sizeof buffer), 0);
}

} // namespace
