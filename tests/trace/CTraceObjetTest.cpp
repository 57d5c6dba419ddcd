#include <gtest/gtest.h>

#include <cstdio>
#include <memory>

#include "TestSupport.h"
#include "TraceXml.h"
#include "noeud/CTraceObjet.h"
#include "noeud/FichierUtf8.h"
#include "noeud/WrapperFNCXMLOrvex.h"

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

TEST_F(CTraceObjetTest, CounterCountsConvertedBytes) {
    WrapperFNCXMLOrvex xml;
    FileSpec::SetWrapperFNCXML(&xml);
    CTraceObjet n("n", nullptr, "\xe9t\xe9 \x80"); // "été €" in Windows-1252
    n.SetParam("x", "\xe0");
    long compteur = 0;
    const std::string octets = Ecrire(n, &compteur);
    EXPECT_EQ(octets, "<n x=\"\xc3\xa0\">\xc3\xa9t\xc3\xa9 \xe2\x82\xac</n>\r\n");
    EXPECT_EQ(compteur, static_cast<long>(octets.size()));

    std::string enMemoire = "avant|";
    n.GetStringNodeUTF8(enMemoire, xml.GetWrapperFNCXML());
    EXPECT_EQ(enMemoire, "avant|" + octets);

    // A tree: the in-memory text is the file text.
    CTraceObjet racine("r", nullptr, "\xe9");
    racine.SetParam("k", "\xe8");
    CTraceObjet vide("v", &racine);
    CTraceObjet sansTexte("s", &racine);
    CTraceObjet feuille("f", &sansTexte, "<\xe0>");
    racine.SetFils(&n);
    const std::string arbre = Ecrire(racine, &compteur);
    EXPECT_EQ(arbre, "<r k=\"\xc3\xa8\">\xc3\xa9\r\n<v></v>\r\n<s>\r\n<f>&lt;\xc3\xa0&gt;</f>\r\n"
                     "</s>\r\n" +
                         octets + "</r>\r\n");
    EXPECT_EQ(compteur, static_cast<long>(arbre.size()));
    std::string arbreEnMemoire;
    racine.GetStringNodeUTF8(arbreEnMemoire, xml.GetWrapperFNCXML());
    EXPECT_EQ(arbreEnMemoire, arbre);
    FileSpec::SetWrapperFNCXML(nullptr);
}

TEST_F(CTraceObjetTest, ClosedFileWritesNothing) {
    CTraceObjet n("n", nullptr, "x");
    FileSpec ferme;
    long compteur = 7;
    n.EcritureTrace(ferme, compteur);
    EXPECT_EQ(compteur, 7);
    EXPECT_EQ(ferme.GetHandle(), -1);
}

TEST_F(CTraceObjetTest, AttributeLimitAndInPlaceUpdate) {
    CTraceObjet n;
    EXPECT_EQ(n.GetTagNom(), "UNKNOWN");
    for (int i = 0; i < 15; ++i)
        n.SetParam("p" + std::to_string(i), std::to_string(i));
    EXPECT_EQ(n.GetParamNbr(), 15u);
    n.SetParam("p15", "x");
    EXPECT_EQ(n.GetParamNbr(), 15u);
    EXPECT_TRUE(log.Contains("CTraceObjet::SetParam : Impossible d'ajouter plus de 15 parametres"));
    // Even an existing name is refused on a full node.
    n.SetParam("p3", "changed");
    EXPECT_EQ(n.GetParam("p3"), "3");

    CTraceObjet m;
    m.SetParam("a", "1");
    m.SetParam("b", "2");
    m.SetParam("a", "3");
    EXPECT_EQ(m.GetParamNbr(), 2u);
    EXPECT_EQ(m.GetParamNom(0), "a");
    EXPECT_EQ(m.GetParamValeur(0), "3");
    EXPECT_EQ(m.GetParam("absent"), "");
    EXPECT_EQ(m.GetParamNom(2), "UNKNOWN");
    EXPECT_EQ(m.GetParamValeur(2), "UNKNOWN");
    EXPECT_FALSE(m.SetParamNom(2, "z"));
    EXPECT_FALSE(m.SetParamValeur(2, "z"));
    EXPECT_TRUE(m.SetParamValeur(1, "z"));
    EXPECT_EQ(m.GetParam("b"), "z");
    m.FlushParam();
    EXPECT_EQ(m.GetParamNbr(), 0u);
}

TEST_F(CTraceObjetTest, ChildrenLinkingAndSearch) {
    CTraceObjet p("p", nullptr);
    CTraceObjet a("x", &p), b("y", &p), c("x", &p);
    p.SetFils(&a);
    EXPECT_EQ(p.GetNbrFils(), 3u);
    EXPECT_TRUE(log.Contains("CTraceObjet::SetFils : Tentative d'insertion d'un fils existant"));

    CTraceObjet autreParent("q", nullptr);
    autreParent.SetFils(&a); // a node may have two parents
    EXPECT_EQ(autreParent.GetFils(0), &a);

    // Without GetFirstFils the scan starts at the cursor (0 here).
    EXPECT_EQ(p.GetNextFils("x"), &a);
    EXPECT_EQ(p.GetFirstFils("x"), &a);
    EXPECT_EQ(p.GetNextFils("x"), &c);
    EXPECT_EQ(p.GetNextFils("x"), nullptr);
    p.ResetOffset();
    EXPECT_EQ(p.GetNextFils("y"), &b);

    log.Clear();
    EXPECT_EQ(p.GetFils(3), nullptr);
    ASSERT_EQ(log.Count("ACCES HORS LIMITE  index=3    Size=3"), 1u) << log.Text();
    EXPECT_NE(log.Lines()[0].find("CTraceObjet.cpp ("), std::string::npos);

    p.RemoveFils(&b);
    EXPECT_EQ(p.GetNbrFils(), 2u);
    EXPECT_EQ(p.GetFils(1), &c);
    p.RemoveFils(&b); // absent: nothing happens
    EXPECT_EQ(p.GetNbrFils(), 2u);
    p.RemoveAllFils();
    EXPECT_EQ(p.GetNbrFils(), 0u);
    EXPECT_EQ(a.GetTagNom(), "x"); // never destroyed
}

TEST_F(CTraceObjetTest, CopyIsDeepAndKeepsRealTypes) {
    CTraceObjet racine("r", nullptr, "t");
    racine.SetParam("a", "1");
    racine.SetParam("b", "2");
    NoeudMesure mesure;
    mesure.SetPcData("12");
    racine.SetFils(&mesure);
    racine.SetFils(nullptr);
    CTraceObjet petit("leaf", &mesure);
    racine.GetFirstFils("mesure"); // cursor moved

    CTraceObjet copie(racine);
    EXPECT_TRUE(log.Contains("CTraceObjet::Cloner : Tentative de duplication d'un objet null"));
    EXPECT_EQ(copie.GetTagNom(), "r");
    EXPECT_EQ(copie.GetPcData(), "t");
    ASSERT_EQ(copie.GetParamNbr(), 2u);
    EXPECT_EQ(copie.GetParamNom(1), "b");
    ASSERT_EQ(copie.GetNbrFils(), 1u);
    CTraceObjet* fils = copie.GetFils(0);
    EXPECT_NE(fils, &mesure);
    EXPECT_NE(dynamic_cast<NoeudMesure*>(fils), nullptr);
    ASSERT_EQ(fils->GetNbrFils(), 1u);
    EXPECT_NE(fils->GetFils(0), &petit);
    EXPECT_EQ(fils->GetFils(0)->GetTagNom(), "leaf");
    // The copy's cursor starts at 0.
    EXPECT_EQ(copie.GetNextFils("mesure"), fils);

    CTraceObjet affecte;
    affecte = racine;
    EXPECT_TRUE(log.Contains("ALERTE CTraceObjet operator="));
    EXPECT_EQ(Ecrire(affecte), Ecrire(racine));
    affecte = affecte; // self-assignment changes nothing
    EXPECT_EQ(Ecrire(affecte), Ecrire(racine));

    std::unique_ptr<CTraceObjet> tas(mesure.GetCTraceObjet());
    EXPECT_NE(dynamic_cast<NoeudMesure*>(tas.get()), nullptr);
}

// A copy holds its content packed until it is first looked at: written
// straight from the pack it gives the source's bytes, and unpacked it is the
// same tree; a copy of a packed copy too. What it hands out afterwards
// stays put, and a change inside it marks the tree it follows.
TEST_F(CTraceObjetTest, APackedCopyWritesAndUnpacksAsItsSource) {
    CTraceObjet racine("r", nullptr, "t<&>\r\n\xE9");
    racine.SetParam("a", "1\t\"2\"");
    racine.SetParam("vide", "");
    CTraceObjet feuille("leaf", &racine, std::string(300, 'x')); // lengths past one byte
    CTraceObjet petit("petit", &feuille);
    petit.SetParam("n", "3");
    NoeudMesure mesure;
    CTraceObjet sousMesure("dans", &mesure, "m");
    racine.SetFils(&mesure);
    racine.SetFils(nullptr);
    CTraceObjet vide("", &racine);
    const std::string attendu = Ecrire(racine);

    CTraceObjet copie(racine);
    EXPECT_EQ(Ecrire(copie), attendu); // from the pack
    CTraceObjet copieDeCopie(copie);   // a packed source
    EXPECT_EQ(Ecrire(copieDeCopie), attendu);

    copie.SuivreModifications(&copie);
    EXPECT_TRUE(copie.IsTag("r"));
    ASSERT_EQ(copie.GetNbrFils(), 3u);
    CTraceObjet* fils = copie.GetFils(0);
    EXPECT_EQ(copie.GetFils(0), fils);
    EXPECT_EQ(fils->GetPcData(), std::string(300, 'x'));
    ASSERT_EQ(fils->GetNbrFils(), 1u);
    EXPECT_EQ(fils->GetFils(0)->GetParam("n"), "3");
    auto* copieMesure = dynamic_cast<NoeudMesure*>(copie.GetFils(1));
    ASSERT_NE(copieMesure, nullptr);
    EXPECT_NE(copieMesure, &mesure);
    EXPECT_EQ(copie.GetFils(2)->GetTagNom(), "");
    EXPECT_EQ(copie.GetParamValeur(0), "1\t\"2\"");
    EXPECT_EQ(Ecrire(copie), attendu); // unpacked

    copie.EffacerModifie();
    fils->GetFils(0)->SetPcData("change");
    EXPECT_TRUE(copie.IsModifie());
    copieMesure->GetFils(0)->SetPcData("change");
    EXPECT_EQ(Ecrire(racine), attendu); // the source is not touched
    EXPECT_EQ(Ecrire(copieDeCopie), attendu);
}

TEST_F(CTraceObjetTest, AnsiToUtf8WithoutConverterKeepsText) {
    EXPECT_EQ(CTraceObjet::AnsiToUtf8("\xe9", nullptr), "\xe9");
    WrapperFNCXMLOrvex xml;
    EXPECT_EQ(CTraceObjet::AnsiToUtf8("\xe9", xml.GetWrapperFNCXML()), "\xc3\xa9");
    EXPECT_EQ(CTraceObjet::AnsiToUtf8("", xml.GetWrapperFNCXML()), "");
}

} // namespace

// An attribute value escaped as a text is, its tabs and line feeds as
// references too.
std::string AttributEchappe(const std::string& p_texte) {
    std::string sortie;
    for (char c : p_texte)
        sortie += c == '\n'   ? "&#xA;"
                  : c == '\t' ? "&#x9;"
                              : CTraceObjet::TransformXmlString(std::string(1, c));
    return sortie;
}

std::string Hex(const std::string& p_octets) {
    std::string sortie;
    char h[4];
    for (unsigned char c : p_octets) {
        std::snprintf(h, sizeof h, "%02x", c);
        sortie += h;
    }
    return sortie;
}

// Escaping and conversion run in one pass; the bytes are those of the two
// steps one after the other (escape, then convert the whole piece), in both
// source code pages, in a buffer and in an open file alike.
TEST_F(CTraceObjetTest, OnePassGivesTheBytesOfEscapeThenConvert) {
    std::string tousLesOctets;
    for (int c = 1; c < 256; ++c)
        tousLesOctets.push_back(static_cast<char>(c));
    const std::string textes[] = {
        "",
        "simple",
        tousLesOctets,
        std::string("a\0b", 3),
        "<&>\"'\r\n\t",
        "\xc3\xa9t\xc3\xa9 \xe2\x82\xac",   // well-formed UTF-8
        "\xc3",                             // cut by the end
        "\xc3<",                            // cut by an escaped byte
        "\xe2\x82",                         // cut three-byte sequence
        "\xef\xbf\xbe\xef\xbf\xbf",         // not characters
        "\xed\xa0\x80\xc0\xaf\xf5\x80\x80", // surrogate, overlong, too high
        "\x80\xbf\xfe\xff",
        std::string(40, 'a') + "<" + std::string(20, 'b') + "\xe9" + std::string(17, 'c') + "\"",
        std::string(15, 'd') + "&" + std::string(16, 'e') + "\xc3\xa9" + std::string(31, 'f'),
    };
    WrapperFNCXMLOrvex xml;
    FileSpec::SetWrapperFNCXML(&xml);
    for (auto encodage : {WrapperFNCXML::ENCODAGE_WINDOWS_1252, WrapperFNCXML::ENCODAGE_UTF8}) {
        WrapperFNCXML::SetEncodageSource(encodage);
        for (const std::string& t : textes) {
            CTraceObjet n("n\xe9", nullptr, t);
            n.SetParam("a\xe8", t);
            const std::string attendu =
                "<" + WrapperFNCXML::SourceVersUtf8("n\xe9") + " " +
                WrapperFNCXML::SourceVersUtf8("a\xe8") + "=\"" +
                WrapperFNCXML::SourceVersUtf8(AttributEchappe(t)) + "\">" +
                WrapperFNCXML::SourceVersUtf8(CTraceObjet::TransformXmlString(t)) + "</" +
                WrapperFNCXML::SourceVersUtf8("n\xe9") + ">\r\n";
            const std::string cas = std::to_string(encodage) + ": " + Hex(t);
            long compteur = 0;
            EXPECT_EQ(Ecrire(n, &compteur), attendu) << cas;
            EXPECT_EQ(compteur, static_cast<long>(attendu.size())) << cas;
            std::string tampon = "avant";
            FileSpec enMemoire;
            enMemoire.SetTampon(&tampon);
            compteur = 0;
            n.EcritureTrace(enMemoire, compteur);
            EXPECT_EQ(tampon, "avant" + attendu) << cas;
            EXPECT_EQ(compteur, static_cast<long>(attendu.size())) << cas;
        }
    }
    WrapperFNCXML::SetEncodageSource(WrapperFNCXML::ENCODAGE_WINDOWS_1252);
    FileSpec::SetWrapperFNCXML(nullptr);
}
