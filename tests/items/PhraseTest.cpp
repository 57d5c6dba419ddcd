/*
 * Checks the phrase object in its three forms: free text, dictionary entry and thesaurus code. The
 * constructor arguments choose the form, which decides the typed child element inside the phrase
 * tag and what later calls to AddVariable, AddParam and Getphrase act on. The tests compare the
 * full XML, then look at the edge cases: a phrase with no typed element, dollar signs in encoded
 * text, and copies that must not share anything with their source.
 */
#include <gtest/gtest.h>

#include <memory>

#include "ItemsTestSupport.h"
#include "trace/CTraceObjetPhrase.h"

using itemstest::Xml;

namespace {
using P = CTraceObjetPhrase;

struct Cas {
    const char* nom;
    P phrase;
    const char* xml;
    P::E_TYPE_PHRASE type;
};
} // namespace

class PhraseTest : public spytest::TempDirTest {};

TEST_F(PhraseTest, EachFormWritesItsTypedElement) {
    // The explicit std::string arguments select the constructor: a third argument that is a number
    // names a dictionary, while a string gives the thesaurus suffix. That suffix is put in upper
    // case, so 419 with "velzen" gives @P419-VELZEN. Text that arrives already encoded keeps its
    // case, as @P3-velzen shows, but is still recognised as ZENTA. Dictionary type 5 is no named
    // value here and is written as VELMORE.
    const Cas l_cas[] = {
        {"free text, ISO language", P("Frein & <ABS>", "FR"),
         "<phrase>\r\n<textlibre lang=\"FR\">Frein &amp; &lt;ABS&gt;</textlibre>\r\n</phrase>\r\n",
         P::PHRASE_TEXTE_LIBRE},
        {"free text, host language name", P("Brake", "ANGLAIS"),
         "<phrase>\r\n<textlibre lang=\"GB\">Brake</textlibre>\r\n</phrase>\r\n",
         P::PHRASE_TEXTE_LIBRE},
        {"dictionary phrase", P(P::DICO_ZENTA, 12, 3),
         "<phrase>\r\n<phrasedico code=\"12\" numdico=\"3\" type=\"ZENTA\"></phrasedico>\r\n"
         "</phrase>\r\n",
         P::PHRASE_DICO},
        {"maker's dictionary phrase", P(static_cast<P::E_TYPE_DICO>(5), 7, 1),
         "<phrase>\r\n<phrasedico code=\"7\" numdico=\"1\" type=\"VELMORE\"></phrasedico>\r\n"
         "</phrase>\r\n",
         P::PHRASE_DICO},
        {"thesaurus by code", P(P::DICO_ZENTA, 419, std::string("velzen")),
         "<phrase>\r\n<phrasethesau type=\"ZENTA\">@P419-VELZEN</phrasethesau>\r\n</phrase>\r\n",
         P::PHRASE_THESAU},
        {"encoded, type given", P(P::DICO_VELMORE, std::string("$P5-VELTD")),
         "<phrase>\r\n<phrasethesau type=\"VELMORE\">@P5-VELTD</phrasethesau>\r\n</phrase>\r\n",
         P::PHRASE_THESAU},
        {"encoded, thesaurus guessed", P(std::string("$P1870-THESAU")),
         "<phrase>\r\n<phrasethesau type=\"ZENTA\">@P1870-THESAU</phrasethesau>\r\n</phrase>\r\n",
         P::PHRASE_THESAU},
        {"encoded, lower-case main dictionary", P(std::string("@P3-velzen")),
         "<phrase>\r\n<phrasethesau type=\"ZENTA\">@P3-velzen</phrasethesau>\r\n</phrase>\r\n",
         P::PHRASE_THESAU},
        {"encoded, maker's dictionary guessed", P(std::string("@P88-VELTD")),
         "<phrase>\r\n<phrasethesau type=\"VELMORE\">@P88-VELTD</phrasethesau>\r\n</phrase>\r\n",
         P::PHRASE_THESAU},
        {"bare", P(), "<phrase></phrase>\r\n", P::PHRASE_TEXTE_LIBRE},
    };
    for (const Cas& l_c : l_cas) {
        EXPECT_EQ(Xml(l_c.phrase), l_c.xml) << l_c.nom;
        EXPECT_EQ(l_c.phrase.GetTypePhrase(), l_c.type) << l_c.nom;
    }
    EXPECT_TRUE(log.Contains("CTraceObjetPhrase::CTraceObjetPhrase B : GetIsoCodeFromDasmerName"));
}

TEST_F(PhraseTest, VariablesAndParamsGoToTheTypedElementInOrder) {
    P l_dico(P::DICO_ZENTA, 12, 3);
    // On a dictionary phrase each variable becomes a var child of phrasedico, in call order. The
    // order matters because the elements carry no number.
    l_dico.AddVariable("5");
    l_dico.AddVariable("km/h");
    EXPECT_EQ(Xml(l_dico), "<phrase>\r\n<phrasedico code=\"12\" numdico=\"3\" type=\"ZENTA\">\r\n"
                           "<var>5</var>\r\n<var>km/h</var>\r\n</phrasedico>\r\n</phrase>\r\n");

    P l_thesau(std::string("@P10-VELZEN"));
    // On a thesaurus phrase parameters are joined to the stored code without a separator:
    // "@P10-VELZEN", "@T12" and " V" give "@P10-VELZEN@T12 V". A caller that wants a space must
    // supply it.
    l_thesau.AddParam("@T12");
    l_thesau.AddParam(" V");
    EXPECT_EQ(l_thesau.Getphrase(), "@P10-VELZEN@T12 V");
    EXPECT_TRUE(log.Contains("CTraceObjetPhrase::AddParam"));
    EXPECT_TRUE(log.Contains("CTraceObjetPhrase::AddVariable"));
}

TEST_F(PhraseTest, GetphraseGivesTheStoredText) {
    EXPECT_EQ(P("Batterie", "FR").Getphrase(), "Batterie");
    EXPECT_EQ(P(std::string("$P66206-THESAU")).Getphrase(), "@P66206-THESAU");
    // A dictionary phrase holds a code and a dictionary number but no text, so the result is
    // empty.
    EXPECT_EQ(P(P::DICO_ZENTA, 12, 3).Getphrase(), "");
    EXPECT_TRUE(log.Contains("CTraceObjetPhrase::Getphrase"));

    // Without a typed element nothing is stored and nothing breaks.
    P l_nue;
    l_nue.AddParam("x");
    l_nue.AddVariable("y");
    EXPECT_EQ(l_nue.Getphrase(), "");
    EXPECT_EQ(Xml(l_nue), "<phrase></phrase>\r\n");
}

TEST_F(PhraseTest, NormaliseStringTurnsEveryDollarIntoAt) {
    // The dollars stand first, in the middle and last, so a replacement that stops after one match
    // or misses the final character would show.
    std::string l_texte = "$P1-VELZEN$T2$";
    P::NormaliseString(l_texte);
    EXPECT_EQ(l_texte, "@P1-VELZEN@T2@");
    std::string l_vide;
    P::NormaliseString(l_vide);
    EXPECT_EQ(l_vide, "");
}

TEST_F(PhraseTest, CopiesOwnTheirTypedElementAndVariables) {
    auto l_source = std::make_unique<P>(P::DICO_ZENTA, 12, 3);
    l_source->AddVariable("5");
    // Taken before any copy exists, so it can serve as the reference both for the untouched source
    // and for the heap copy.
    const std::string l_avant = Xml(*l_source);

    P l_copie(*l_source);
    l_copie.AddVariable("6");
    l_copie.AddParam("changed");
    EXPECT_EQ(Xml(*l_source), l_avant) << "the source is untouched by changes of its copy";
    EXPECT_EQ(l_copie.GetTypePhrase(), P::PHRASE_DICO);

    std::unique_ptr<CTraceObjet> l_tas(l_source->GetCTraceObjet());
    // The source is destroyed before the heap copy is read. If the two shared the typed element or
    // its variable, the comparison below would read freed memory.
    l_source.reset();
    ASSERT_NE(dynamic_cast<P*>(l_tas.get()), nullptr);
    EXPECT_EQ(Xml(*l_tas), l_avant) << "a copy outlives its source";

    // Starts as free text so that the assignment has to replace both the typed element and the
    // phrase type, not just fill an empty object.
    P l_affectee("x", "FR");
    l_affectee = l_copie;
    EXPECT_EQ(Xml(l_affectee), Xml(l_copie));
    EXPECT_EQ(l_affectee.GetTypePhrase(), P::PHRASE_DICO);
}
