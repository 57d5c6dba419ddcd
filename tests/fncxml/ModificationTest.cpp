// Field modifications on a saved trace, checked on the bytes of the file.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "FaultInjectionFileOps.h"
#include "TestSupport.h"
#include "noeud/WrapperFNCXMLOrvex.h"

namespace {

// The same element name appears three times: inside a comment, in chapter 001 and in chapter 002.
// With the escaped character in an attribute and the CR LF line ends, this shows whether a change
// touches the right element and leaves the other bytes alone.
const std::string kTrace =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Trace><XML_InfosGenerales><application>Orvex"
    "</application><formatSortie>11</formatSortie><typeFichier>2</typeFichier><version>2.0"
    "</version></XML_InfosGenerales>\r\n"
    "<chapitre code=\"001\">\r\n"
    "<infoOutil NumSerie=\"a&gt;b\" resultat=\"1\"></infoOutil>\r\n"
    "<!-- <NomFichierSave>not this one</NomFichierSave> -->\r\n"
    "<NomFichierSave>Ancien titre</NomFichierSave>\r\n"
    "</chapitre>\r\n"
    "<chapitre code=\"002\">\r\n"
    "<NomFichierSave>second</NomFichierSave>\r\n"
    "</chapitre>\r\n"
    "</Trace>\r\n";

// Builds one modification. The structure is zeroed first so that no byte is left undefined, and
// snprintf cuts a path or value that is too long for its field while keeping the final zero.
ModifChampsXML Modif(const char* p_chemin, const std::string& p_valeur) {
    ModifChampsXML l_m;
    std::memset(&l_m, 0, sizeof l_m);
    std::snprintf(l_m.Chemin, sizeof l_m.Chemin, "%s", p_chemin);
    std::snprintf(l_m.Valeur, sizeof l_m.Valeur, "%s", p_valeur.c_str());
    l_m.Option = 0;
    return l_m;
}

class Modification : public spytest::TempDirTest {
protected:
    // Every test starts from a fresh copy of kTrace, so a comparison with kTrace proves that the
    // file was not changed.
    void SetUp() override {
        spytest::TempDirTest::SetUp();
        m_fichier = Path("trace.xml");
        spytest::WriteFile(m_fichier, kTrace);
    }
    std::string m_fichier;
    WrapperFNCXMLOrvex m_xml;
};

} // namespace

TEST_F(Modification, ATitleHoldingMarkupStaysTextAndTheRestIsKeptByteForByte) {
    // The host's text is Windows-1252: 0xE9 is an e with an acute accent.
    const ModifChampsXML l_m = Modif("Trace/chapitre/NomFichierSave", "<&\"\xe9 titre");
    Retour_XML l_r{};
    // With a null output path the file is rewritten in place.
    ASSERT_EQ(m_xml.FileModifications(m_fichier.c_str(), nullptr, 1, &l_m, &l_r), 1)
        << l_r.TexteCorrespondant;
    std::string l_attendu = kTrace;
    const std::string l_ancien = ">Ancien titre<";
    // The expected bytes: the less-than sign and the ampersand are escaped, the quote stays as it
    // is in text, and the single byte E9 becomes C3 A9 because the file is UTF-8. Chapter 002 has
    // the same path but keeps its title "second".
    l_attendu.replace(l_attendu.find(l_ancien), l_ancien.size(), ">&lt;&amp;\"\xc3\xa9 titre<");
    EXPECT_EQ(spytest::ReadFile(m_fichier), l_attendu);
    char l_titre[64];
    // Reading back goes the other way: the text is unescaped and returned in Windows-1252, equal
    // to what was given.
    ASSERT_EQ(m_xml.XPath_GetString(m_fichier.c_str(), "string(/Trace/chapitre/NomFichierSave)",
                                    l_titre, sizeof l_titre),
              1);
    EXPECT_STREQ(l_titre, "<&\"\xe9 titre");
    EXPECT_FALSE(spytest::FileExists(Path("trace.xml.tmp")));
    // Line ends of a value come back as they were given.
    const ModifChampsXML l_lignes = Modif("Trace/chapitre/NomFichierSave", "un\r\ndeux");
    // An XML parser reads a raw CR LF as a single LF, so the value comes back whole only if the
    // carriage return is written in a form that the parser keeps. The result structure is left out
    // here, which the call accepts.
    ASSERT_EQ(m_xml.FileModifications(m_fichier.c_str(), nullptr, 1, &l_lignes), 1);
    ASSERT_EQ(m_xml.XPath_GetString(m_fichier.c_str(), "string(/Trace/chapitre/NomFichierSave)",
                                    l_titre, sizeof l_titre),
              1);
    EXPECT_STREQ(l_titre, "un\r\ndeux");
}

TEST_F(Modification, AnEmptyElementAndASecondOutputFile) {
    std::string l_octets = kTrace;
    // The title becomes a self-closing element, which has no place for text: the modification must
    // turn it into a start tag and an end tag.
    l_octets.replace(l_octets.find("<NomFichierSave>Ancien titre</NomFichierSave>"),
                     std::strlen("<NomFichierSave>Ancien titre</NomFichierSave>"),
                     "<NomFichierSave/>");
    spytest::WriteFile(m_fichier, l_octets);
    const ModifChampsXML l_m[] = {Modif("Trace/chapitre/NomFichierSave", "Nouveau"),
                                  Modif("Trace/chapitre/infoOutil", "texte")};
    // Both modifications go into the one output file. The second fills an element that has two
    // tags but no text, and its attributes must stay in front of the new text.
    ASSERT_EQ(m_xml.FileModifications(m_fichier.c_str(), Path("copie.xml").c_str(), 2, l_m), 1);
    EXPECT_EQ(spytest::ReadFile(m_fichier), l_octets); // the source is left alone
    const std::string l_copie = spytest::ReadFile(Path("copie.xml"));
    EXPECT_NE(l_copie.find("<NomFichierSave>Nouveau</NomFichierSave>\r\n"), std::string::npos);
    EXPECT_NE(l_copie.find("resultat=\"1\">texte</infoOutil>"), std::string::npos);
}

TEST_F(Modification, AMissingPathOrBadArgumentsLeaveTheFileAsItWas) {
    // The first two paths fail at different depths: one has an unknown last element, the other an
    // unknown root. The last value holds the control character 07, which XML 1.0 does not allow in
    // a document.
    struct Cas {
        const char* chemin;
        std::string valeur;
        std::int32_t code;
    } l_cas[] = {
        {"Trace/chapitre/Absent", "x", RETOUR_XML_CHEMIN_ABSENT},
        {"Autre/chapitre/NomFichierSave", "x", RETOUR_XML_CHEMIN_ABSENT},
        {"", "x", RETOUR_XML_ARGUMENT_INVALIDE},
        {"Trace/chapitre/NomFichierSave", "bip\x07", RETOUR_XML_ARGUMENT_INVALIDE},
    };
    for (const Cas& l_c : l_cas) {
        const ModifChampsXML l_m = Modif(l_c.chemin, l_c.valeur);
        // A new result for each case, so that a code left by the previous one cannot satisfy the
        // check.
        Retour_XML l_r{};
        EXPECT_EQ(m_xml.FileModifications(m_fichier.c_str(), nullptr, 1, &l_m, &l_r), 0)
            << l_c.chemin;
        EXPECT_EQ(l_r.codeErreur, l_c.code) << l_c.chemin;
        EXPECT_STRNE(l_r.TexteCorrespondant, "");
        EXPECT_EQ(spytest::ReadFile(m_fichier), kTrace);
    }
    // All or nothing: the second modification fails, the first is not written.
    const ModifChampsXML l_deux[] = {Modif("Trace/chapitre/NomFichierSave", "x"),
                                     Modif("Trace/absent", "y")};
    EXPECT_EQ(m_xml.FileModifications(m_fichier.c_str(), nullptr, 2, l_deux), 0);
    EXPECT_EQ(spytest::ReadFile(m_fichier), kTrace);
    const ModifChampsXML l_m = Modif("Trace/chapitre/NomFichierSave", "x");
    Retour_XML l_r{};
    EXPECT_EQ(m_xml.FileModifications(Path("absent.xml").c_str(), nullptr, 1, &l_m, &l_r), 0);
    EXPECT_EQ(l_r.codeErreur, RETOUR_XML_FICHIER_ABSENT);
    // A count of zero is refused rather than taken as a success with nothing to do.
    EXPECT_EQ(m_xml.FileModifications(m_fichier.c_str(), nullptr, 0, &l_m), 0);
    EXPECT_TRUE(log.Contains("WrapperFNCXML::FileModifications : echec"));
}

TEST_F(Modification, AFailedWriteLeavesTheFileWhole) {
    os::FaultInjectionFileOps l_fautes;
    // The write fails with the disk full code, after a modification that is itself valid, so the
    // error can come from nothing but the write.
    l_fautes.FailWrite(1, 28 /* disk full */, true);
    const ModifChampsXML l_m = Modif("Trace/chapitre/NomFichierSave", "x");
    Retour_XML l_r{};
    {
        // The faults apply inside this block; the file is read back after it through the ordinary
        // operations.
        os::ScopedFileOps l_portee(l_fautes);
        EXPECT_EQ(m_xml.FileModifications(m_fichier.c_str(), nullptr, 1, &l_m, &l_r), 0);
    }
    EXPECT_EQ(l_r.codeErreur, RETOUR_XML_ECRITURE_IMPOSSIBLE);
    EXPECT_EQ(spytest::ReadFile(m_fichier), kTrace);
}
