/*
 * Checks, byte for byte, the XML file that InfoOutilXML writes from its stored values. Most tests
 * set values, call copyToFile into the test's own directory, and compare the file with the text
 * Fichier builds. They fix the order of the work: values are cut to length, then escaped for an
 * ISO-8859-1 document. The last tests cover failure, where the caller gets false and an earlier
 * file stays as it was.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "FaultInjectionFileOps.h"
#include "TestSupport.h"
#include "os/Errors.h"
#include "trace/InfoOutilXML.h"

namespace {

using InfoOutilXMLTest = spytest::TempDirTest;

// The arguments go in as they are, without escaping, so a test has to pass the text already cut
// and escaped as it should appear in the file. Line ends are CR LF, the last one included.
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
    // The limits show in the lengths: 12 characters of serial number become 10, 8 and 7 characters
    // of version become 5 each, and 300 of the last value become 256. The trace of setValue still
    // shows the serial number uncut, while that of copyToFile shows the cut one.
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
    // Bytes are taken as Windows-1252: 0x80 is the euro sign, U+20AC, which ISO-8859-1 lacks, so
    // it is written as &#8364;. The quotes 0x93 and 0x94 become &#8220; and &#8221;, the control
    // 0x01 becomes a question mark, and 0xE9 stays one byte. The literal is split before CD
    // because C and D would be read as more hexadecimal digits.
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
    // Eleven characters are cut to ten, which keeps one ampersand, then written as &amp;. In the
    // other order the cut would fall just after the ampersand of the first entity and leave it
    // broken.
    info.setValue("03", "123456789&&", "00", "00", "x");
    info.copyToFile(Path("outil.xml"));
    EXPECT_EQ(spytest::ReadFile(Path("outil.xml")),
              Fichier("03", "123456789&amp;", "00", "00", "x"));
}

// The five bytes Windows-1252 leaves undefined are the C1 controls of the
// same value, as in the trace file.
TEST_F(InfoOutilXMLTest, UndefinedBytesKeepTheirCharacter) {
    InfoOutilXML info;
    info.setValue("03", "\x81\x8D\x8F", "\x90", "\x9D", "x");
    EXPECT_TRUE(info.copyToFile(Path("outil.xml")));
    EXPECT_EQ(spytest::ReadFile(Path("outil.xml")),
              Fichier("03", "&#129;&#141;&#143;", "&#144;", "&#157;", "x"));
}

TEST_F(InfoOutilXMLTest, UnopenableFileWritesNothing) {
    InfoOutilXML info;
    // The missing directory is not created, and the XML text is traced even though no file
    // receives it.
    EXPECT_FALSE(info.copyToFile(Path("missing/outil.xml")));
    EXPECT_FALSE(spytest::FileExists(Path("missing")));
    EXPECT_FALSE(log.Contains("Ok"));
    EXPECT_TRUE(log.Contains("StringToFile : <?xml"));
    EXPECT_TRUE(log.Contains("InfoOutilXML::copyToFile : ecriture impossible de " +
                             Path("missing/outil.xml")));
}

// The file is written through the file table and replaced in one step: a
// failed write leaves the previous file whole, and a symbolic link planted
// where the file goes is replaced, not followed.
TEST_F(InfoOutilXMLTest, TheFileIsReplacedWholeOrNotAtAll) {
    InfoOutilXML info;
    ASSERT_TRUE(info.copyToFile(Path("outil.xml")));
    const std::string avant = spytest::ReadFile(Path("outil.xml"));
    // The values change before the failing write, so any new content reaching the file would show
    // in the comparison with avant.
    info.setValue("04", "1", "2", "3", "4");
    {
        os::FaultInjectionFileOps pannes;
        pannes.ShortWrite(1, 10, ERROR_DISK_FULL);
        os::ScopedFileOps installe(pannes);
        EXPECT_FALSE(info.copyToFile(Path("outil.xml")));
        // The error code must still be the one of the failed write when copyToFile returns, so it
        // is read before any other file work.
        EXPECT_EQ(GetLastError(), ERROR_DISK_FULL);
    }
    EXPECT_EQ(spytest::ReadFile(Path("outil.xml")), avant);
    // A single directory entry means that the failed write left no temporary file beside
    // outil.xml.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(Dir()),
                            std::filesystem::directory_iterator()),
              1);

    spytest::WriteFile(Path("victime.txt"), "keep me");
    std::filesystem::create_symlink(Path("victime.txt"), Path("lien.xml"));
    // The object still holds the values set before the failure, so this copy writes 04, 1, 2, 3,
    // 4.
    EXPECT_TRUE(info.copyToFile(Path("lien.xml")));
    EXPECT_EQ(spytest::ReadFile(Path("victime.txt")), "keep me");
    EXPECT_FALSE(std::filesystem::is_symlink(Path("lien.xml")));
    EXPECT_EQ(spytest::ReadFile(Path("lien.xml")), Fichier("04", "1", "2", "3", "4"));
}

} // namespace
