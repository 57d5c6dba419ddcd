/*
 * Checks how a family name or a family code is turned into a phrase token such as "$P66305-THESAU"
 * through the famcode table. A search by name tries the family first and then the parent family,
 * reports whether it found a record and writes the token to its output. A search by code returns
 * the token directly. Both fall back to "$P66206-THESAU". The last test reads the whole table and
 * turns each token into text, which ties the table to the dictionaries.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "TestSupport.h"
#include "commun/MapperNomFamilleThesau.h"
#include "commun/TransformString.h"
#include "phrases/Langue.h"

namespace {

class FamilleTest : public spytest::TempDirTest {};

TEST_F(FamilleTest, FamilyFoundByItsOwnName) {
    MapperNomFamilleThesau m;
    std::string phrase;
    EXPECT_TRUE(m.RecupererThesauSurFamille("ABS", phrase));
    EXPECT_EQ(phrase, "$P66305-THESAU");
    // A name that is both a family and a parent family gives its own record.
    EXPECT_TRUE(m.RecupererThesauSurFamille("FREINAGE", phrase));
    EXPECT_EQ(phrase, "$P66304-THESAU");
    // Without this line in the log, the answer came from the search on the family itself and the
    // parent search was not needed.
    EXPECT_FALSE(log.Contains("surfamille"));
}

TEST_F(FamilleTest, FamilyFoundOnlyAsParentFamily) {
    MapperNomFamilleThesau m;
    std::string phrase;
    EXPECT_TRUE(m.RecupererThesauSurFamille("MOTEUR", phrase));
    EXPECT_EQ(phrase, "$P66301-THESAU"); // first record whose parent is MOTEUR
    EXPECT_TRUE(log.Contains(" MapperNomFamilleThesau::RecupererThesauSurFamille => recherche a "
                             "partir de la surfamille 1 : MOTEUR"))
        << log.Text();
}

TEST_F(FamilleTest, UnknownOrEmptyGivesTheDefault) {
    MapperNomFamilleThesau m;
    // The old text shows that a failed search still overwrites the output with the default.
    std::string phrase = "previous";
    EXPECT_FALSE(m.RecupererThesauSurFamille("", phrase));
    EXPECT_EQ(phrase, "$P66206-THESAU");
    EXPECT_EQ(m.RecupererThesauFamilleFromCode(""), "$P66206-THESAU");
    // Empty texts are answered without opening the database.
    EXPECT_FALSE(spytest::FileExists(Path("SpyOrvex.db")));

    phrase = "previous";
    EXPECT_FALSE(m.RecupererThesauSurFamille("abs", phrase)); // names compare exactly
    EXPECT_EQ(phrase, "$P66206-THESAU");
    EXPECT_EQ(m.RecupererThesauFamilleFromCode("99"), "$P66206-THESAU");
}

TEST_F(FamilleTest, FamilyByCode) {
    MapperNomFamilleThesau m;
    EXPECT_EQ(m.RecupererThesauFamilleFromCode("05"), "$P66305-THESAU");
    EXPECT_EQ(m.RecupererThesauFamilleFromCode("11"), "$P66311-THESAU");
    // Codes compare as text, so the leading zero counts: "05" finds a record and "5" does not.
    EXPECT_EQ(m.RecupererThesauFamilleFromCode("5"), "$P66206-THESAU");
}

TEST_F(FamilleTest, QuotationMarksAreLiteralText) {
    {
        // Families of the host's own with both kinds of quotation marks.
        InterrogationTable ajout("famcode");
        // The values are bound to ?1 to ?4, so their quotation marks need no doubling.
        ASSERT_TRUE(
            ajout.executeRequete("INSERT INTO famcode VALUES (?1, ?2, ?3, ?4)",
                                 {"CAPTEUR \"PLUIE\"", "VISIBILITE", "20", "$P66320-THESAU"}));
        ASSERT_TRUE(ajout.executeRequete("INSERT INTO famcode VALUES (?1, ?2, ?3, ?4)",
                                         {"AUTRE", "L'ECLAIRAGE", "21", "$P66321-THESAU"}));
    }
    // A doubled apostrophe matches nothing because the name is compared exactly as given. The last
    // two names would change the meaning of a query if they were pasted into its text.
    struct Cas {
        const char* famille;
        bool trouve;
        const char* phrase;
    } const cas[] = {
        {"CALCULATEUR D'ALARME", true, "$P66311-THESAU"},
        {"CAPTEUR \"PLUIE\"", true, "$P66320-THESAU"},
        {"L'ECLAIRAGE", true, "$P66321-THESAU"}, // through the parent family
        {"CALCULATEUR D''ALARME", false, "$P66206-THESAU"},
        {"x' OR '1'='1", false, "$P66206-THESAU"},
        {"ABS' --", false, "$P66206-THESAU"},
    };
    for (const Cas& c : cas) {
        MapperNomFamilleThesau m;
        std::string phrase;
        EXPECT_EQ(m.RecupererThesauSurFamille(c.famille, phrase), c.trouve) << c.famille;
        EXPECT_EQ(phrase, c.phrase) << c.famille;
    }
    MapperNomFamilleThesau m;
    EXPECT_EQ(m.RecupererThesauFamilleFromCode("05' OR '1'='1"), "$P66206-THESAU");
}

TEST_F(FamilleTest, DatabaseThatCannotBeQueriedGivesTheDefault) {
    ::setenv("SPYORVEX_BASE", Path("absent/").c_str(), 1);
    MapperNomFamilleThesau m;
    std::string phrase;
    EXPECT_FALSE(m.RecupererThesauSurFamille("ABS", phrase));
    EXPECT_EQ(phrase, "$P66206-THESAU");
    // The message carries 2 here, where the query cannot run, and 1 in the MOTEUR test, where it
    // runs but finds no family.
    EXPECT_TRUE(log.Contains("recherche a partir de la surfamille 2 : ABS")) << log.Text();
    EXPECT_EQ(m.RecupererThesauFamilleFromCode("05"), "$P66206-THESAU");
}

TEST_F(FamilleTest, EveryShippedFamilyPhraseHasItsText) {
    InterrogationTable t("famcode");
    ASSERT_TRUE(t.executeRequete("SELECT Phrase FROM famcode"));
    ASSERT_GT(t.table().GetRecordCount(), 0);
    // The default is added by hand, so it is checked even if no record holds it.
    std::vector<std::string> phrases = {MapperNomFamilleThesau::PHRASE_DEFAUT};
    for (bool encore = t.table().MoveFirst(); encore; encore = t.table().MoveNext())
        phrases.push_back(t.contenuColonne("PHRASE"));
    for (const char* langue : {"FR", "GB"}) {
        ASSERT_TRUE(SM_GlobalExternalData::gObj()->SetLangueCourante(langue));
        // Each phrase is copied because its first character is changed below, and the list is read
        // again for the second language.
        for (std::string phrase : phrases) {
            ASSERT_EQ(phrase.substr(0, 2), "$P");
            // The interpreter expects '@' before a token, so "$P66305-THESAU" is read as
            // "@P66305-THESAU".
            phrase[0] = '@';
            std::string texte;
            EXPECT_TRUE(TransformString::InterpreterChaine(phrase.c_str(), texte));
            EXPECT_FALSE(texte.empty() || texte[0] == '[') << langue << " " << phrase;
        }
    }
}

} // namespace
