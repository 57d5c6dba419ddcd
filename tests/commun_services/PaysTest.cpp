/*
 * Checks the table that maps two-letter ISO country codes to phrase numbers of the VELZEN
 * dictionary. Lookups ignore case, fill the table on first use and give -1 for an unknown code.
 * The numbers are then resolved in French and in English to show that each one names a country.
 */
#include <gtest/gtest.h>

#include <set>

#include "commun/TraductionPays.h"
#include "phrases/DicoMap.h"
#include "phrases/Langue.h"

namespace {

TEST(PaysTest, IsoCodesWithoutRegardToCase) {
    // The code must match whole: "FRA", "F" and " FR" give -1, as nothing is cut or trimmed.
    struct Cas {
        const char* iso;
        int32_t phrase;
    } const cas[] = {
        {"FR", 11485}, {"fr", 11485}, {"Fr", 11485}, {"DE", 11486}, {"JP", 3690},
        {"ZZ", 38599}, {"zz", 38599}, {"BR", 11036}, {"XX", -1},    {"", -1},
        {"FRA", -1},   {"F", -1},     {" FR", -1},
    };
    for (const Cas& c : cas)
        EXPECT_EQ(TraductionPays::IsoToThesau(c.iso), c.phrase) << "\"" << c.iso << "\"";
}

TEST(PaysTest, TableFilledOnceWith55Countries) {
    // Needs a process in which no country has been looked up yet, since a lookup fills the table
    // too.
    EXPECT_EQ(TraductionPays::NbPays(), 0u);
    TraductionPays::InitMap();
    EXPECT_EQ(TraductionPays::NbPays(), 55u);
    TraductionPays::InitMap();
    TraductionPays::IsoToThesau("FR");
    TraductionPays::IsoToThesau("GB");
    EXPECT_EQ(TraductionPays::NbPays(), 55u);
}

TEST(PaysTest, EveryCountryHasItsOwnPhrase) {
    const char* codes[] = {"DE", "AT", "SA", "BH", "BE", "BG", "CN", "HR", "DK", "EG", "AE",
                           "ES", "FI", "FR", "GB", "GR", "HU", "ID", "IR", "IE", "IT", "KW",
                           "JP", "LU", "NO", "OM", "NL", "PL", "PT", "QA", "CZ", "RO", "RU",
                           "SK", "SI", "SE", "CH", "TH", "TR", "YE", "AL", "CM", "CI", "JO",
                           "LY", "MK", "MG", "MU", "YT", "SN", "RS", "SY", "AR", "BR", "ZZ"};
    // The set drops duplicates, so 55 codes leave 55 entries only if no two countries share a
    // phrase.
    std::set<int32_t> phrases;
    for (const char* c : codes) {
        const int32_t p = TraductionPays::IsoToThesau(c);
        EXPECT_GT(p, 0) << c;
        phrases.insert(p);
    }
    EXPECT_EQ(phrases.size(), 55u);
    // Each names its country in both languages of the dictionaries.
    for (const char* langue : {"FR", "GB"}) {
        // Phrases are read in the current language, so it is set before the lookups.
        ASSERT_TRUE(SM_GlobalExternalData::gObj()->SetLangueCourante(langue));
        for (int32_t p : phrases) {
            const std::string nom = GetDicoMapPhrase(p, "VELZEN");
            EXPECT_FALSE(nom.empty() || nom[0] == '[') << langue << " " << p;
        }
    }
    EXPECT_EQ(TraductionPays::IsoToThesau("GB"), 21680);
    EXPECT_EQ(TraductionPays::IsoToThesau("CH"), 5073);
    EXPECT_EQ(TraductionPays::IsoToThesau("MK"), 18461);
}

} // namespace
