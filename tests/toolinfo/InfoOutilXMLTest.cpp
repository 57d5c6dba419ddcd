#include <gtest/gtest.h>

#include "TestSupport.h"
#include "trace/InfoOutilXML.h"

namespace {

using InfoOutilXMLTest = spytest::TempDirTest;

std::string Fichier(const std::string& code, const std::string& serie, const std::string& maj,
                    const std::string& min, const std::string& cd) {
    return "<?xml version=\"1.0\" encoding=\"ISO-8859-1\" ?>\r\n"
           "<!DOCTYPE  Outil SYSTEM \"infoOutil.dtd\">\r\n"
           "<OUTIL code=\"" +
           code + "\">\r\n<NUM_SERIE>" + serie + "</NUM_SERIE>\r\n<VERSION majeure=\"" + maj +
           "\" mineure=\"" + min + "\"/>\r\n<CD>" + cd + "</CD>\r\n</OUTIL>\r\n";
}

TEST_F(InfoOutilXMLTest, FreshObjectWritesTheDefaults) {
    InfoOutilXML info;
    EXPECT_TRUE(log.Contains("*** SpyOrvex.dlll *** InfoOutilXML::InfoOutilXML"));
    info.copyToFile(Path("outil.xml"));
    EXPECT_EQ(spytest::ReadFile(Path("outil.xml")),
              Fichier("03", "999999", "00", "00", "Indefini"));
    EXPECT_TRUE(log.Contains("p_sFilename : " + Path("outil.xml")));
    EXPECT_TRUE(log.Contains("Ok"));
}

TEST_F(InfoOutilXMLTest, ValuesAreCutToTheirLengths) {
    InfoOutilXML info;
    const std::string cd(300, 'd');
    info.setValue("12", "ABCDEFGHIJKL", "12345678", "1234567", cd);
    EXPECT_TRUE(log.Contains("   num serie  : ABCDEFGHIJKL"));
    info.copyToFile(Path("outil.xml"));
    EXPECT_EQ(spytest::ReadFile(Path("outil.xml")),
              Fichier("12", "ABCDEFGHIJ", "12345", "12345", std::string(256, 'd')));
    EXPECT_TRUE(log.Contains("   m_sNumSerie : ABCDEFGHIJ"));
    EXPECT_TRUE(log.Contains("   m_sVerMajeure : 12345"));
}

// Markup in a value stays text: the file remains well-formed XML.
TEST_F(InfoOutilXMLTest, ValuesAreEscaped) {
    InfoOutilXML info;
    info.setValue("0\"3", "A<B&C>", "1'0", "\x80",
                  std::string("Disque \x93"
                              "CD\x94\x01") +
                      "\xE9t\xE9");
    info.copyToFile(Path("outil.xml"));
    EXPECT_EQ(spytest::ReadFile(Path("outil.xml")),
              Fichier("0&quot;3", "A&lt;B&amp;C&gt;", "1&apos;0", "&#8364;",
                      "Disque &#8220;CD&#8221;?\xE9t\xE9"));
}

// Cutting happens before escaping: a value cut inside an entity cannot break it.
TEST_F(InfoOutilXMLTest, CutBeforeEscaping) {
    InfoOutilXML info;
    info.setValue("03", "123456789&&", "00", "00", "x");
    info.copyToFile(Path("outil.xml"));
    EXPECT_EQ(spytest::ReadFile(Path("outil.xml")),
              Fichier("03", "123456789&amp;", "00", "00", "x"));
}

TEST_F(InfoOutilXMLTest, UnopenableFileWritesNothing) {
    InfoOutilXML info;
    info.copyToFile(Path("missing/outil.xml"));
    EXPECT_FALSE(spytest::FileExists(Path("missing")));
    EXPECT_FALSE(log.Contains("Ok"));
    EXPECT_TRUE(log.Contains("StringToFile : <?xml"));
}

} // namespace
