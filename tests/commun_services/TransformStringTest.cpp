/*
 * Checks the small token language that builds a displayed text, and the conversion of trace codes
 * into it. InterpreterChaine reads tokens from left to right: T adds literal text, P adds a
 * dictionary phrase in the current language, and '\' adds nothing but lets the next token start
 * with another marker. It returns false at the first unreadable token and keeps what was built
 * before it. TraiteDesTrace writes such tokens from a compact list of codes and values.
 */
#include <gtest/gtest.h>

#include "TestSupport.h"
#include "commun/TransformString.h"
#include "phrases/DicoMap.h"
#include "phrases/Dictionnaire.h"
#include "phrases/Langue.h"

namespace {

class TransformStringTest : public spytest::TempDirTest {};

// The expected text counts even when ok is false, because the part read before the faulty token is
// kept.
struct Cas {
    std::string texte;
    bool ok;
    std::string resultat;
};

void Verifier(const std::vector<Cas>& cas) {
    for (const Cas& c : cas) {
        // The old text shows that the output is cleared on each call, including for empty or
        // unreadable input.
        std::string r = "previous";
        EXPECT_EQ(TransformString::InterpreterChaine(c.texte.c_str(), r), c.ok) << c.texte;
        EXPECT_EQ(r, c.resultat) << c.texte;
    }
}

TEST_F(TransformStringTest, TextTokensAndMarkers) {
    // In C++ source "@\\" is the two characters '@' and '\'. For "@TA@\\nTB", the first token
    // gives A, the empty token gives nothing, and the marker 'n' then puts a line feed before B.
    Verifier({
        {"", true, ""},
        {"@TGarage", true, "Garage"},
        {"@TA@TB", true, "AB"},
        {"+TA", true, "A"}, // no blank before the first value
        {"nTA", true, "A"}, // no line feed before the first value
        {"+TA@TB", true, "AB"},
        {"@TA+TB", true, "A+TB"}, // a body runs up to the next '@'
        {"@\\", true, ""},
        {"@\\@TA@\\", true, "A"},
        {"@T", true, ""},
        // After an empty token the next marker may be any of the four.
        {"@TA@\\+TB", true, "A B"},
        {"@TA@\\nTB", true, "A\nB"},
        {"@TA*C*@\\*X", true, "AXC*"}, // only the first '*' is replaced
        {"@TA@\\*X", true, "A"},       // no '*': no change
        {"*X", true, ""},
        // Unreadable tokens: false, with what was built so far.
        {"Garage", false, ""},
        {"xTA", false, ""},
        {"@", false, ""},
        {"@XA", false, ""},
        {"@TA@", false, "A"},
        {"@TA@XB@TC", false, "A"},
        {"@TA@\\TB", false, "A"}, // the token after '\' starts with neither marker
        {"@TA@\\x", false, "A"},
    });
}

TEST_F(TransformStringTest, PhraseTokensInTheCurrentLanguage) {
    // The expected phrases come from the same dictionaries as the results, so the two checks below
    // make sure that a missing phrase cannot pass by being equal on both sides.
    const std::string thesau = GetDicoMapPhrase(1870, "THESAU");
    ASSERT_FALSE(thesau.empty());
    ASSERT_NE(thesau[0], '[') << "phrase 1870 of THESAU missing from the dictionaries";
    // The fixed order of the dictionaries decides, not their order in the token:
    // "@P1870-VELZEN-THESAU" is read from THESAU. Each '@' ends the body before it, so "@T (" adds
    // a blank and a parenthesis ahead of the next phrase.
    Verifier({
        {"@P1870-THESAU", true, thesau},
        {"@P1870-thesau", true, thesau},
        {"@P11485-VELZEN", true, GetDicoMapPhrase(11485, "VELZEN")},
        {"@P1-VELTD", true, GetSentence('D', 1)},
        {"@P1-VELTS", true, GetSentence('S', 1)},
        {"@P100-VELTA", true, GetSentenceV2("100")},
        // The first dictionary found in the order THESAU, VELZEN, VELTD, VELTS, VELTA.
        {"@P11485-VELTA-VELZEN", true, GetDicoMapPhrase(11485, "VELZEN")},
        {"@P1870-VELZEN-THESAU", true, thesau},
        // An unknown dictionary gives NOT FOUND and the reading goes on.
        {"@P419-XYZ", true, "NOT FOUND"},
        {"@P419-XYZ@TB", true, "NOT FOUNDB"},
        {"@TGarage+P11485-VELZEN", true, "Garage+P11485-VELZEN"},
        {"+P11485-VELZEN@T (@P3690-VELZEN@T)", true,
         GetDicoMapPhrase(11485, "VELZEN") + " (" + GetDicoMapPhrase(3690, "VELZEN") + ")"},
        {"@TA@\\+P3690-VELZEN", true, "A " + GetDicoMapPhrase(3690, "VELZEN")},
        // A number too large for a phrase number names no phrase.
        {"@P99999999999999999999-VELZEN", true, "NOT FOUND"},
    });
    EXPECT_EQ(GetSentenceV2("100"), "Berline");

    // The language is looked up when the text is interpreted, so the change applies to the next
    // call.
    SM_GlobalExternalData::gObj()->SetLangueCourante("ANGLAIS");
    std::string r;
    EXPECT_TRUE(TransformString::InterpreterChaine("@P3690-VELZEN", r));
    EXPECT_EQ(r, "Japan");
}

TEST_F(TransformStringTest, LogsEachAtToken) {
    std::string r;
    EXPECT_TRUE(TransformString::InterpreterChaine("@TA@P1-XYZ", r));
    // The number after "i:" is the position of the letter that follows '@'. In "@TA@P1-XYZ" the T
    // is at 1 and the P at 4.
    EXPECT_TRUE(log.Contains(" InterpreterChaine : GetValeur i:1 succes :A")) << log.Text();
    EXPECT_TRUE(log.Contains("GetValeur phrase_code : 1"));
    EXPECT_TRUE(log.Contains("GetValeur ChaineTMP : 1-XYZ"));
    EXPECT_TRUE(log.Contains(" InterpreterChaine : GetValeur i:4 succes :NOT FOUND"));
    EXPECT_FALSE(TransformString::InterpreterChaine("@X", r));
    EXPECT_TRUE(log.Contains(" InterpreterChaine : GetValeur i:1 erreur :@X"));
    // A null text is refused like an unreadable one and leaves an empty result.
    EXPECT_FALSE(TransformString::InterpreterChaine(nullptr, r));
    EXPECT_EQ(r, "");
}

TEST_F(TransformStringTest, LongBodiesAndCodesAreReadWhole) {
    const std::string longTexte(100000, 'x');
    std::string r;
    EXPECT_TRUE(TransformString::InterpreterChaine(("@T" + longTexte + "@TB").c_str(), r));
    EXPECT_EQ(r, longTexte + "B");

    // VELTA takes its code as text, so 1000 digits stay whole, whereas a VELZEN number that is too
    // large gives NOT FOUND.
    const std::string code(1000, '7');
    EXPECT_TRUE(TransformString::InterpreterChaine(("@P" + code + "-VELTA").c_str(), r));
    EXPECT_EQ(r, GetSentenceV2(code));
    EXPECT_NE(r.find(code), std::string::npos) << "the placeholder names the whole code";

    // The dictionary name is found anywhere after the number, even behind 5000 other characters.
    const std::string corps(5000, 'a');
    EXPECT_TRUE(TransformString::InterpreterChaine(("@P1-" + corps + "THESAU").c_str(), r));
    EXPECT_EQ(r, GetDicoMapPhrase(1, "THESAU"));
    EXPECT_TRUE(TransformString::InterpreterChaine(("@TA*B@\\*" + longTexte).c_str(), r));
    EXPECT_EQ(r, "A" + longTexte + "B");
}

TEST(TraiteDesTraceTest, Encodings) {
    // '|' separates entries, which are joined by a blank. The first '/' ends the code and ';'
    // separates the values, so "419-/a;b;c" gives one phrase token followed by "@*a", "@*b" and
    // "@*c". Empty parts are kept: "a;" yields a last "@*", and "|" alone yields two entries
    // without a code.
    struct Cas {
        const char* codes;
        const char* attendu;
    } const cas[] = {
        {"", ""},
        {"419-", "@P419-VELZEN"},
        {"419-|420-", "@P419-VELZEN @P420-VELZEN"},
        {"419-/a;b;c", "@P419-VELZEN@*a@*b@*c"},
        {"419-/12", "@P419-VELZEN@*12"},
        {"419-/a;", "@P419-VELZEN@*a@*"},
        {"419-/a/b", "@P419-VELZEN@*a/b"},
        {"419-/1;2|420-|421-/x", "@P419-VELZEN@*1@*2 @P420-VELZEN @P421-VELZEN@*x"},
        {"|", "@PVELZEN @PVELZEN"},
    };
    for (const Cas& c : cas)
        EXPECT_EQ(TransformString::TraiteDesTrace(c.codes), c.attendu) << c.codes;
    // The single-entry form does not split on '|', which stays part of the value.
    EXPECT_EQ(TransformString::TraiteDesTraceUnitaire("419-/a|b"), "@P419-VELZEN@*a|b");
}

TEST(TransformStringLangueTest, IsoCodeOfTheCurrentLanguage) {
    // The test relies on French being the language in force when it starts.
    EXPECT_EQ(TransformString::GetLangueCourante(), "FR");
    ASSERT_TRUE(SM_GlobalExternalData::gObj()->SetLangueCourante("ANGLAIS"));
    EXPECT_EQ(TransformString::GetLangueCourante(), "GB");
    SM_GlobalExternalData::gObj()->SetLangueCourante("");
    EXPECT_EQ(TransformString::GetLangueCourante(), "");
}

} // namespace
