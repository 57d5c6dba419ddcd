#include <gtest/gtest.h>

#include <memory>

#include "TestSupport.h"
#include "TraceXml.h"
#include "commun/FichierUtf8.h"
#include "commun/WrapperFNCXMLOrvex.h"
#include "trace/CTraceObjet.h"

namespace {

class CTraceObjetTest : public spytest::TempDirTest {
protected:
    // The bytes EcritureTrace writes for the node, and the counter it leaves.
    std::string Ecrire(const CTraceObjet& p_noeud, long* p_compteur = nullptr) {
        const std::string nom = Path("noeud.xml");
        FileSpec fichier;
        EXPECT_TRUE(fichier.Open(nom, TFile::WriteOnly | TFile::CreateAlways));
        long compteur = 0;
        p_noeud.EcritureTrace(fichier, compteur);
        fichier.Close();
        if (p_compteur)
            *p_compteur = compteur;
        return spytest::ReadFile(nom);
    }
};

// A node type of its own, to see that copies keep their real type.
class NoeudMesure : public CTraceObjet {
public:
    NoeudMesure() : CTraceObjet("mesure", nullptr) {}
    CTraceObjet* GetCTraceObjet() const override { return new NoeudMesure(*this); }
};

TEST_F(CTraceObjetTest, ElementFramesAreExact) {
    CTraceObjet vide("vide", nullptr);
    EXPECT_EQ(Ecrire(vide), "<vide></vide>\r\n");

    CTraceObjet texte("t", nullptr, "abc");
    texte.SetParam("a", "1");
    texte.SetParam("b", "x y");
    EXPECT_EQ(Ecrire(texte), "<t a=\"1\" b=\"x y\">abc</t>\r\n");

    CTraceObjet parent("p", nullptr, "avant");
    CTraceObjet fils1("f", &parent);
    CTraceObjet fils2("g", &parent, "2");
    long compteur = 0;
    const std::string octets = Ecrire(parent, &compteur);
    EXPECT_EQ(octets, "<p>avant\r\n<f></f>\r\n<g>2</g>\r\n</p>\r\n");
    EXPECT_EQ(compteur, static_cast<long>(octets.size()));

    CTraceObjet sansTexte("p", nullptr);
    sansTexte.SetFils(&fils1);
    EXPECT_EQ(Ecrire(sansTexte), "<p>\r\n<f></f>\r\n</p>\r\n");
}

TEST_F(CTraceObjetTest, EscapingOfTextsAndAttributes) {
    EXPECT_EQ(CTraceObjet::TransformXmlString("a&b<c>d'e\"f"), "a&amp;b&lt;c&gt;d&apos;e&quot;f");
    EXPECT_EQ(CTraceObjet::TransformXmlString("&amp;"), "&amp;amp;");
    EXPECT_EQ(CTraceObjet::TransformXmlString(""), "");
    // Controls XML cannot carry become U+FFFD; in a text tab and LF stay,
    // CR is a reference (a reader would give it back as LF).
    EXPECT_EQ(CTraceObjet::TransformXmlString(std::string("a\0b\x01\x1f\t\n\r", 8)),
              "a&#xFFFD;b&#xFFFD;&#xFFFD;\t\n&#xD;");

    // In an attribute value tab and LF are references too (a reader would
    // make spaces of them); the CR LF between elements stays.
    CTraceObjet n("n", nullptr, "<&>\r\n\t");
    n.SetParam("v", "\"'\x02");
    n.SetParam("w", "\t\n\r\r\n");
    EXPECT_EQ(Ecrire(n), "<n v=\"&quot;&apos;&#xFFFD;\" w=\"&#x9;&#xA;&#xD;&#xD;&#xA;\">"
                         "&lt;&amp;&gt;&#xD;\n\t</n>\r\n");
}

// Through an XML reader, a text and an attribute value come back exactly.
TEST_F(CTraceObjetTest, LineEndsAndTabsComeBackFromAReader) {
    WrapperFNCXMLOrvex xml;
    FileSpec::SetWrapperFNCXML(&xml);
    struct Cas {
        std::string ansi, utf8;
    } cas[] = {{"a\rb", "a\rb"},
               {"a\nb", "a\nb"},
               {"a\r\nb", "a\r\nb"},
               {"a\tb", "a\tb"},
               {"\r\n\t \r\r\n\n\xe9\r", "\r\n\t \r\r\n\n\xc3\xa9\r"}};
    CTraceObjet racine("Trace", nullptr);
    std::vector<std::unique_ptr<CTraceObjet>> noeuds;
    for (const Cas& c : cas) {
        noeuds.push_back(std::make_unique<CTraceObjet>("n", &racine, c.ansi));
        noeuds.back()->SetParam("v", c.ansi);
        // With a child the framing's CR LF follows the text and the child,
        // and a reader gives each back as LF.
        CTraceObjet* parent = noeuds.back().get();
        noeuds.push_back(std::make_unique<CTraceObjet>("f", parent));
    }
    const std::string octets = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>" + Ecrire(racine);
    FileSpec::SetWrapperFNCXML(nullptr);
    const tracexml::Trace lu = tracexml::Lire(octets);
    ASSERT_TRUE(lu.ok) << lu.erreur;
    ASSERT_EQ(lu.racine.fils.size(), std::size(cas));
    for (std::size_t i = 0; i < std::size(cas); ++i) {
        const tracexml::Element& e = lu.racine.fils[i];
        EXPECT_EQ(e.attributs.at("v"), cas[i].utf8) << i;
        EXPECT_EQ(e.texte, cas[i].utf8 + "\n\n") << i;
    }
}

} // namespace
