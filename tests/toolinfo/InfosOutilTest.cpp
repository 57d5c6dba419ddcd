/*
 * Checks how InfosOutil gathers the tool's data from small ini files that each test writes in its
 * own directory. Outil.ini holds the recorded values, Materiel.ini stands for the hardware
 * detected, and Applic.ini gives the CD version. The tests follow the data from loading, through
 * the fallback on detection, to the comparison of recorded and detected values.
 */
#include <gtest/gtest.h>

#include "TestSupport.h"
#include "commun/InfosOutil.h"
#include "phrases/DicoMap.h"

namespace {

using InfosOutilTest = spytest::TempDirTest;

TEST_F(InfosOutilTest, BoardQueries) {
    InfosOutil info;
    EXPECT_EQ(info.VersionICC(), "?");
    EXPECT_EQ(info.BanniereICC(), "?");
    EXPECT_TRUE(log.Contains("InfosOutil::VersionICC : Echec d'exécution de CmdComInfoCarte"));
    EXPECT_TRUE(log.Contains("InfosOutil::BanniereICC : Echec d'exécution de CmdComInfoCarte"));

    spytest::WriteFile(Path("Materiel.ini"), "[CARTE]\nInfo6=ICC V3.02\nInfo7=\n");
    // The log is cleared so that the failures traced by the first two queries do not count in the
    // last check.
    log.Clear();
    EXPECT_EQ(info.VersionICC(), "ICC V3.02");
    EXPECT_EQ(info.BanniereICC(), "?"); // answered, but empty
    EXPECT_FALSE(log.Contains("Echec"));
}

TEST_F(InfosOutilTest, LoadWithoutToolFileFallsBackOnDetection) {
    spytest::WriteFile(Path("Materiel.ini"), "[BOITIER]\nTypeBBP=5\nIdCMP=2\n"
                                             "[CARTE]\nInfo6=V6\nInfo7=Banniere\n");
    spytest::WriteFile(Path("Applic.ini"), "[VERSION]\nVersionVisu=CD 41.00\n");
    InfosOutil info;
    // False means only that Outil.ini was not read: the fields are filled from the other two files
    // all the same, and IdCMP=2 counts as a measuring module present.
    EXPECT_FALSE(info.Charger());
    EXPECT_EQ(info.GetTypeBoitier(), 5);
    EXPECT_TRUE(info.GetModuleMesure());
    EXPECT_EQ(info.GetVersionCD(), "CD 41.00");
    EXPECT_EQ(info.GetVersionICC(), "V6");
    EXPECT_EQ(info.GetBanniereICC(), "Banniere");

    // With its own file, the base keeps what it read.
    spytest::WriteFile(Path("Outil.ini"), "[OUTIL]\nNoSerie=S42\nTypeBoitier=1\nModuleMesure=0\n");
    // Materiel.ini still says type 5 with a module, yet the recorded 1 and 0 win.
    ASSERT_TRUE(info.Charger());
    EXPECT_EQ(info.GetNoSerie(), "S42");
    EXPECT_EQ(info.GetTypeBoitier(), 1);
    EXPECT_FALSE(info.GetModuleMesure());

    // The defaults do not depend on the files, which are all still there.
    info.ChargerValDft();
    EXPECT_EQ(info, InfosOutil());
}

TEST_F(InfosOutilTest, Divergences) {
    spytest::WriteFile(Path("Materiel.ini"), "[BOITIER]\nTypeBBP=5\nIdCMP=2\n");
    const std::string boitier = GetDicoMapPhrase(3433, "VELZEN");
    const std::string module = GetDicoMapPhrase(23720, "VELZEN");
    ASSERT_NE(boitier.front(), '[');

    InfosOutil info;
    info.SetTypeBoitier(1);
    info.SetModuleMesure(false);
    // With false the call only reports: type 1 against 5 and no module against IdCMP=2 give both
    // phrases, joined by a comma, and the object keeps its 1.
    EXPECT_EQ(info.InfosDivergentes(false), boitier + ", " + module);
    EXPECT_EQ(info.GetTypeBoitier(), 1);
    // With true it returns an empty text and takes over the detected values, so the next
    // comparison finds nothing.
    EXPECT_EQ(info.InfosDivergentes(true), "");
    EXPECT_EQ(info.GetTypeBoitier(), 5);
    EXPECT_TRUE(info.GetModuleMesure());
    EXPECT_EQ(info.InfosDivergentes(false), "");

    // Module removed: only the module message.
    spytest::WriteFile(Path("Materiel.ini"), "[BOITIER]\nTypeBBP=5\n");
    // The stored type 5 still matches; the stored module is true but IdCMP is gone.
    EXPECT_EQ(info.InfosDivergentes(false), module);
}

TEST_F(InfosOutilTest, CopyAndEquality) {
    InfosOutil a;
    a.SetNoSerie("S1");
    a.SetVersionCD("CD");
    a.SetVersionICC("ICC");
    a.SetBanniereICC("B1");
    InfosOutil b(a);
    EXPECT_TRUE(log.Contains("InfosOutil::Cloner"));
    EXPECT_EQ(a, b);
    // Equality covers the banner as well as the serial number, and a change to the copy does not
    // reach the source.
    b.SetBanniereICC("B2");
    EXPECT_NE(a, b);
    b = a;
    EXPECT_EQ(a, b);
    b.SetNoSerie("S2");
    EXPECT_NE(a, b);
}

} // namespace
