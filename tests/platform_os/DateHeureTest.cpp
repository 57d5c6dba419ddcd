/*
 * Checks a tolerant date reader against the functions that write dates back as text. The reader
 * returns how many fields it took and fills a struct, which the writers then turn into zero-padded
 * text. The second test uses the overload that also hands back the word after the seconds and
 * counts it as a seventh field.
 */
#include <gtest/gtest.h>

#include <string>

#include "os/DateHeure.h"

namespace {

// The reader stops where the text stops being a date; the writer gives back
// what a full reading took.
TEST(DateHeure, ReadsWhatItCanAndWritesItBack) {
    struct Cas {
        const char* texte;
        int lus;
        int jour, mois, annee, seconde;
    };
    const Cas cas[] = {
        {"07/03/2026 09:05:01", 6, 7, 3, 2026, 1},
        {"7/3/2026 9:5:1", 6, 7, 3, 2026, 1},
        {"07/03/2026", 3, 7, 3, 2026, -1},
        {"07/03", 2, 7, 3, -1, -1},
        {"", 0, -1, -1, -1, -1},
        {"demain", 0, -1, -1, -1, -1},
        {"123/03/2026 09:05:01", 1, 12, -1, -1, -1}, // a field takes two digits at most
    };
    // A field the reader did not reach stays at -1, which keeps it distinct from a zero that was
    // read.
    for (const Cas& c : cas) {
        os::DateHeure d;
        EXPECT_EQ(os::LireDateHeure(c.texte, d), c.lus) << c.texte;
        EXPECT_EQ(d.jour, c.jour) << c.texte;
        EXPECT_EQ(d.mois, c.mois) << c.texte;
        EXPECT_EQ(d.annee, c.annee) << c.texte;
        EXPECT_EQ(d.seconde, c.seconde) << c.texte;
    }
    os::DateHeure d;
    ASSERT_EQ(os::LireDateHeure("7/3/2026 9:5:1", d), 6);
    EXPECT_EQ(os::EcrireDateHeure(d), "07/03/2026 09:05:01");
    EXPECT_EQ(os::EcrireCleDate(d), "20260307090501");
    EXPECT_EQ(os::EcrireDate(1, 12, 999), "01/12/0999");
}

TEST(DateHeure, TheWordAfterTheSecondsIsAFieldOfItsOwn) {
    os::DateHeure d;
    std::string reste = "avant";
    EXPECT_EQ(os::LireDateHeure("07/03/2026 09:05:01", d, reste), 6);
    EXPECT_EQ(reste, "");
    EXPECT_EQ(os::LireDateHeure("07/03/2026 09:05:01  xy z", d, reste), 7);
    EXPECT_EQ(reste, "xy");
    EXPECT_EQ(
        os::LireDateHeure(std::string("07/03/2026 09:05:01") + std::string(300, 'a'), d, reste), 7);
    // An overlong word is cut, not refused: 300 letters come in, 119 are kept, and the count is
    // still 7.
    EXPECT_EQ(reste.size(), 119u);
}

} // namespace
