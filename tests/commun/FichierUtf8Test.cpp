#include <gtest/gtest.h>

#include "TestSupport.h"
#include "commun/FichierUtf8.h"
#include "commun/WrapperFNCXMLOrvex.h"

namespace {

class FileSpecTest : public spytest::TempDirTest {
protected:
    void TearDown() override {
        FileSpec::SetWrapperFNCXML(nullptr);
        spytest::TempDirTest::TearDown();
    }
    // Writes the text through a FileSpec; returns the result of Write.
    int Ecrire(const std::string& texte, bool convertir) {
        FileSpec f;
        EXPECT_TRUE(f.Open(Path("f"), TFile::WriteOnly | TFile::CreateAlways));
        return f.Write(texte.data(), static_cast<int>(texte.size()), convertir);
    }
};

TEST_F(FileSpecTest, ConversionOnlyWhenAskedAndPossible) {
    const std::string ansi = "caf\xe9 \x80";
    // No converter: the bytes go unchanged even when conversion is asked.
    EXPECT_EQ(Ecrire(ansi, true), 6);
    EXPECT_EQ(spytest::ReadFile(Path("f")), ansi);

    WrapperFNCXMLOrvex xml;
    FileSpec::SetWrapperFNCXML(&xml);
    EXPECT_EQ(Ecrire(ansi, false), 6);
    EXPECT_EQ(spytest::ReadFile(Path("f")), ansi);
    // Converted: the result is the converted length.
    EXPECT_EQ(Ecrire(ansi, true), 9);
    EXPECT_EQ(spytest::ReadFile(Path("f")), "caf\xc3\xa9 \xe2\x82\xac");
    EXPECT_EQ(Ecrire("", true), 0);
    // Blocks need no terminating zero.
    FileSpec f;
    ASSERT_TRUE(f.Open(Path("g"), TFile::WriteOnly | TFile::CreateAlways));
    EXPECT_EQ(f.Write("abcdef", 3, true), 3);
    f.Close();
    EXPECT_EQ(spytest::ReadFile(Path("g")), "abc");
}

TEST_F(FileSpecTest, FailedConversionWritesTheInput) {
    spytest::WriteFile(Path("XML"), "a file where the data directory should be");
    WrapperFNCXMLOrvex sansComposant;
    FileSpec::SetWrapperFNCXML(&sansComposant);
    EXPECT_EQ(Ecrire("\xe9t\xe9", true), 3);
    EXPECT_EQ(spytest::ReadFile(Path("f")), "\xe9t\xe9");
    EXPECT_TRUE(log.Contains(" Erreur m_xmlObj.Ansi_To_UTF8()  IN = \xe9t\xe9 OUT = "));
}

TEST_F(FileSpecTest, ClosedFileAndDestruction) {
    FileSpec ferme;
    EXPECT_EQ(ferme.GetHandle(), -1);
    EXPECT_EQ(ferme.Write("abc", 3, false), 3); // the result does not change
    EXPECT_TRUE(log.Contains("TFile::Write(3 bytes) returned error => GetLastError(): 00000006"));
    {
        FileSpec f;
        ASSERT_TRUE(f.Open(Path("h"), TFile::WriteOnly | TFile::CreateAlways));
        f.Write("x", 1, false);
    } // closed on destruction
    EXPECT_EQ(spytest::ReadFile(Path("h")), "x");
}

} // namespace
