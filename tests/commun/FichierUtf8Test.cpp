#include <gtest/gtest.h>

#include <iconv.h>

#include "TestSupport.h"
#include "TraceXml.h"
#include "commun/C_XmlTraceFile.h"
#include "noeud/CTraceObjet.h"
#include "noeud/FichierUtf8.h"
#include "noeud/Serialisation.h"
#include "noeud/WrapperFNCXMLOrvex.h"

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
    // No converter: converted from the source code page all the same.
    EXPECT_EQ(Ecrire(ansi, true), 9);
    EXPECT_EQ(spytest::ReadFile(Path("f")), "caf\xc3\xa9 \xe2\x82\xac");
    EXPECT_EQ(Ecrire(ansi, false), 6);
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

// A host that writes a trace file with no recorder alive (so no converter)
// still gets a file any XML reader takes, with the right characters.
TEST_F(FileSpecTest, ATraceWrittenWithoutARecorderParses) {
    std::string ansi;
    for (int b = 0x80; b <= 0xFF; ++b)
        ansi.push_back(static_cast<char>(b));
    // The system's own conversion; the five bytes it leaves undefined are
    // the C1 controls of the same value.
    std::string attendu;
    iconv_t cd = iconv_open("UTF-8", "CP1252");
    ASSERT_NE(cd, reinterpret_cast<iconv_t>(-1));
    for (char c : ansi) {
        char sortie[8];
        char* in = &c;
        char* out = sortie;
        std::size_t nin = 1, nout = sizeof sortie;
        if (iconv(cd, &in, &nin, &out, &nout) == static_cast<std::size_t>(-1))
            attendu += {static_cast<char>(0xC2), c};
        else
            attendu.append(sortie, out);
    }
    iconv_close(cd);

    ASSERT_EQ(FileSpec::GetWrapperFNCXML(), nullptr);
    C_XmlTraceFile fichier(Path("TrcCour.xml"));
    CTraceObjet chapitre("chapitre", nullptr);
    chapitre.SetParam("code", "002");
    CTraceObjet item("opr", &chapitre, ansi);
    item.SetParam("nom", ansi);
    fichier.WriteChapitre(chapitre);
    const tracexml::Trace lu = tracexml::Lire(spytest::ReadFile(fichier.GetNomFichier()));
    ASSERT_TRUE(lu.ok) << lu.erreur;
    ASSERT_EQ(lu.Items().size(), 1u);
    EXPECT_EQ(lu.Items()[0]->texte, attendu);
    EXPECT_EQ(lu.Items()[0]->attributs.at("nom"), attendu);
}

TEST_F(FileSpecTest, FailedConversionWritesTheInput) {
    spytest::WriteFile(Path("XML"), "a file where the data directory should be");
    WrapperFNCXMLOrvex sansComposant;
    FileSpec::SetWrapperFNCXML(&sansComposant);
    EXPECT_EQ(Ecrire("\xe9t\xe9", true), 3);
    EXPECT_EQ(spytest::ReadFile(Path("f")), "\xe9t\xe9");
    EXPECT_TRUE(log.Contains(" Erreur m_xmlObj.Ansi_To_UTF8()  IN = \xe9t\xe9 OUT = "));
}

// The library's own writes convert from the source code page whatever
// converter is set: a converter without its component once left the
// Windows-1252 bytes in a file declared UTF-8.
TEST_F(FileSpecTest, TheSinkIgnoresABrokenConverter) {
    spytest::WriteFile(Path("XML"), "a file where the data directory should be");
    WrapperFNCXMLOrvex sansComposant;
    FileSpec::SetWrapperFNCXML(&sansComposant);
    CTraceObjet racine("r\xe9", nullptr, "a<\xe9");
    racine.SetParam("n", "\"\x80\"");
    CTraceObjet fils("f", &racine, "x");
    std::string sortie = "avant|";
    const long octets = noeud::Ecrire(racine, sortie);
    const std::string attendu = "<r\xc3\xa9 n=\"&quot;\xe2\x82\xac&quot;\">a&lt;\xc3\xa9\r\n"
                                "<f>x</f>\r\n</r\xc3\xa9>\r\n";
    EXPECT_EQ(sortie, "avant|" + attendu);
    EXPECT_EQ(octets, static_cast<long>(attendu.size()));
    EXPECT_FALSE(log.Contains("Ansi_To_UTF8"));

    // Through an open file: the bytes go to the string, the file is untouched.
    FileSpec ouvert;
    ASSERT_TRUE(ouvert.Open(Path("g"), TFile::WriteOnly | TFile::CreateAlways));
    std::string chapitre;
    EXPECT_EQ(noeud::Ecrire(racine, chapitre, &ouvert), octets);
    EXPECT_EQ(chapitre, attendu);
    EXPECT_EQ(ouvert.GetTampon(), nullptr);
    ouvert.Close();
    EXPECT_EQ(spytest::ReadFile(Path("g")), "");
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
