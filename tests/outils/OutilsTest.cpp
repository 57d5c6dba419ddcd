/*
 * Checks small helpers: paths taken from an INI file, number and text conversion, and a wait that
 * can be replaced. The path tests work in a temporary directory, with or without a Kortal.ini, and
 * compare the directories returned. The wait test swaps in a function that only adds up the
 * milliseconds, then puts the real wait back so that other tests are not affected.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>

#include "TestSupport.h"
#include "outils/KortalINI.h"
#include "outils/Temporiser.h"
#include "outils/toString.h"

namespace {

using KortalINITest = spytest::TempDirTest;

// No INI file exists here, so each path falls back to a directory under the base, and the tool
// type is empty. The variable is set without a final slash, and the results have one.
TEST_F(KortalINITest, DefaultsUnderTheBaseDirectory) {
    std::filesystem::create_directory(Path("base"));
    ::setenv("SPYORVEX_BASE", Path("base").c_str(), 1);
    const std::string base = Path("base/");
    EXPECT_EQ(KortalINI::nomFichier(), base + "Kortal.ini");
    EXPECT_EQ(KortalINI::typeOutil(), "");
    EXPECT_EQ(KortalINI::path_PathFichierSgml(), base + "Sgml/");
    EXPECT_EQ(KortalINI::PVN_crpvn(), base + "CrPvn/");
    EXPECT_EQ(KortalINI::CR_ChrgBatt(), base + "CrChrgBatt/");
    EXPECT_EQ(KortalINI::path_PreservedFiles(), base + "PreservedFiles/");
}

TEST_F(KortalINITest, SettingsEndWithASeparator) {
    // A relative path is joined to the base and its backslashes become slashes. An absolute one is
    // kept, and a final slash is added only when missing, so /srv/batt/ does not get two.
    spytest::WriteFile(Path("Kortal.ini"), "[Outil]\r\n"
                                           "TypeOutil=OrvexStandard\r\n"
                                           "[Chemins]\r\n"
                                           "PathFichierSgml=Data\\Sgml\r\n"
                                           "PVN_crpvn=/srv/pvn\r\n"
                                           "CR_ChrgBatt=/srv/batt/\r\n"
                                           "PreservedFiles=\r\n");
    EXPECT_EQ(KortalINI::typeOutil(), "OrvexStandard");
    EXPECT_EQ(KortalINI::path_PathFichierSgml(), Dir() + "Data/Sgml/");
    EXPECT_EQ(KortalINI::PVN_crpvn(), "/srv/pvn/");
    EXPECT_EQ(KortalINI::CR_ChrgBatt(), "/srv/batt/");
    // An empty value is no directory: the default holds.
    EXPECT_EQ(KortalINI::path_PreservedFiles(), Dir() + "PreservedFiles/");
}

TEST(toString, IntAndFloat) {
    EXPECT_EQ(toString(0), "0");
    EXPECT_EQ(toString(-42), "-42");
    EXPECT_EQ(toString(2147483647), "2147483647");
    struct {
        // 0.1f must give 0.1, not the longer digits of its nearest binary value.
        float valeur;
        const char* texte;
    } cas[] = {{12.5f, "12.5"}, {0.1f, "0.1"}, {3.0f, "3"}, {-0.25f, "-0.25"}, {1e-7f, "1e-07"}};
    for (auto& c : cas)
        EXPECT_EQ(toString(c.valeur), c.texte);
}

TEST(toString, toIntReadsOnlyAWholeNumberInRange) {
    struct {
        const char* texte;
        bool lu;
        int valeur;
    } cas[] = {
        {"42", true, 42}, {"-7", true, -7},  {" 12", true, 12}, {"2147483647", true, 2147483647},
        {"", false, 0},   {"12a", false, 0}, {"12 ", false, 0}, {"2147483648", false, 0},
        {"abc", false, 0}};
    for (auto& c : cas) {
        // A value no row expects, so the check can tell that a failed conversion leaves the
        // caller's variable alone. A leading blank is accepted and a trailing one is not;
        // 2147483648 is one past the largest int.
        int valeur = -99;
        EXPECT_EQ(toInt(c.texte, valeur), c.lu) << c.texte;
        EXPECT_EQ(valeur, c.lu ? c.valeur : -99) << c.texte;
    }
}

// Kept at namespace scope so that a lambda without captures can add to it.
unsigned long g_attendu = 0;

TEST(Temporiser, WaitCanBeReplaced) {
    FixerFonctionAttente([](unsigned long ms) { g_attendu += ms; });
    Temporiser(5000);
    Temporiser(20);
    EXPECT_EQ(g_attendu, 5020u);
    // A null function brings back the real wait. The total must then stay at 5020, and at least 20
    // ms must pass on a clock that is never set back.
    FixerFonctionAttente(nullptr);
    auto debut = std::chrono::steady_clock::now();
    Temporiser(20);
    EXPECT_GE(std::chrono::steady_clock::now() - debut, std::chrono::milliseconds(20));
    EXPECT_EQ(g_attendu, 5020u);
}

} // namespace
