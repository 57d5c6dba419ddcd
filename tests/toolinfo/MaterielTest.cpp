/*
 * Checks the hardware layer that reads Materiel.ini and the loading of Outil.ini by
 * InfosOutilBase. DetectMateriel gives numbers with a default when a key is absent or invalid,
 * while CmdComInfoCarte is given a type of information, run, then asked for its text.
 * InfosOutilBase is stricter: one bad field refuses the whole file and leaves the defaults.
 */
#include <gtest/gtest.h>

#include "TestSupport.h"
#include "composants/InfosOutilBase.h"
#include "materiel/CmdComInfoCarte.h"
#include "materiel/DetectMateriel.h"

namespace {

using MaterielTest = spytest::TempDirTest;

TEST_F(MaterielTest, NoDescriptionMeansNoHardware) {
    DetectMateriel detect;
    EXPECT_EQ(detect.GetTypeBBP(), 0);
    // -17 is the result when no IdCMP can be read, for an absent file as for a bad number.
    EXPECT_EQ(detect.GetIdCMP(), -17);
    CmdComInfoCarte cmd;
    cmd.setTypeInfo(BOARD_INFO_VERSION);
    EXPECT_FALSE(cmd.run());
    EXPECT_EQ(cmd.getInfo(), "");
}

TEST_F(MaterielTest, HardwareFromTheDescriptionFile) {
    spytest::WriteFile(Path("Materiel.ini"), "[BOITIER]\nTypeBBP=4\nIdCMP=12\n"
                                             "[CARTE]\nInfo6=ICC 3.02\nInfo7=\n");
    DetectMateriel detect;
    EXPECT_EQ(detect.GetTypeBBP(), 4);
    EXPECT_EQ(detect.GetIdCMP(), 12);
    CmdComInfoCarte cmd;
    cmd.setTypeInfo(BOARD_INFO_VERSION);
    ASSERT_TRUE(cmd.run());
    EXPECT_EQ(cmd.getInfo(), "ICC 3.02");
    cmd.setTypeInfo(BOARD_INFO_BANNIERE);
    // A key that is present but empty counts as an answer: run succeeds with an empty text. The
    // serial number has no key in the file, so the same command object fails for it below.
    EXPECT_TRUE(cmd.run());
    EXPECT_EQ(cmd.getInfo(), "");
    cmd.setTypeInfo(BOARD_INFO_SERIE);
    EXPECT_FALSE(cmd.run());
}

TEST_F(MaterielTest, BadNumbersAreIgnored) {
    // 4x is refused as a whole, not read as 4, and 99999999999 does not fit in a 32-bit int; both
    // give the defaults.
    spytest::WriteFile(Path("Materiel.ini"), "[BOITIER]\nTypeBBP=4x\nIdCMP=99999999999\n");
    DetectMateriel detect;
    EXPECT_EQ(detect.GetTypeBBP(), 0);
    EXPECT_EQ(detect.GetIdCMP(), -17);
    EXPECT_TRUE(log.Contains("valeur invalide [BOITIER] TypeBBP"));
}

TEST_F(MaterielTest, ToolInformationBaseLoadsOrFallsBack) {
    InfosOutilBase base;
    // The serial number is set first to show that a failed load resets the object and does not
    // just leave it alone.
    base.SetNoSerie("x");
    EXPECT_FALSE(base.Charger());
    EXPECT_EQ(base, InfosOutilBase());
    EXPECT_EQ(base.GetNoSerie(), "");
    EXPECT_EQ(base.GetTypeBoitier(), 0);
    EXPECT_FALSE(base.GetModuleMesure());

    spytest::WriteFile(Path("Outil.ini"),
                       "[OUTIL]\nNoSerie=RT123456\nTypeBoitier=3\nModuleMesure=1\n");
    ASSERT_TRUE(base.Charger());
    EXPECT_EQ(base.GetNoSerie(), "RT123456");
    EXPECT_EQ(base.GetTypeBoitier(), 3);
    EXPECT_TRUE(base.GetModuleMesure());

    InfosOutilBase copie(base);
    EXPECT_EQ(copie, base);
    copie.SetModuleMesure(false);
    EXPECT_NE(copie, base);
    copie = base;
    EXPECT_EQ(copie, base);

    // Each text spoils one field: an empty serial number, a type in letters, a module flag in
    // letters, then no module flag at all. The valid TypeBoitier=3 of the first is not kept
    // either, since the object must equal a fresh one.
    for (const char* mauvais : {"[OUTIL]\nNoSerie=\nTypeBoitier=3\nModuleMesure=1\n",
                                "[OUTIL]\nNoSerie=A\nTypeBoitier=trois\nModuleMesure=1\n",
                                "[OUTIL]\nNoSerie=A\nTypeBoitier=3\nModuleMesure=oui\n",
                                "[OUTIL]\nNoSerie=A\nTypeBoitier=3\n"}) {
        spytest::WriteFile(Path("Outil.ini"), mauvais);
        InfosOutilBase b;
        EXPECT_FALSE(b.Charger()) << mauvais;
        EXPECT_EQ(b, InfosOutilBase());
    }
}

} // namespace
