/*
 * Checks the records that identify a vehicle, its operators, systems and control units, mostly by
 * comparing their XML. Records nest: a system holds a label phrase, a control unit holds a system
 * and faults. Methods ending in R take a child by reference and keep a copy, those ending in P
 * link the caller's own object. A linked local therefore has to outlive its parent or be detached
 * with RemoveAllFils, and the order in which the tests declare their variables depends on that.
 */
#include <gtest/gtest.h>

#include <memory>

#include "ItemsTestSupport.h"
#include "trace/CTraceItemCalculateur.h"
#include "trace/CTraceItemCodeVin.h"
#include "trace/CTraceItemDefaut.h"
#include "trace/CTraceItemFamilleCalculo.h"
#include "trace/CTraceItemGestComp.h"
#include "trace/CTraceItemOpr.h"
#include "trace/CTraceItemSys.h"
#include "trace/CTraceItemVehicule.h"

using itemstest::Xml;
using P = CTraceObjetPhrase;

namespace {
const auto kChap7 = static_cast<CTraceItem::E_ID_CHAPITRE>(7);
} // namespace

class IdentificationTest : public spytest::TempDirTest {};

TEST_F(IdentificationTest, FixedIdsAndTagsOfEachClass) {
    // Each row gives a record, then the chapter, item id and tag expected of it. Rows with kChap7
    // are classes that take their chapter from the caller; the others set it themselves. A plain
    // array is used because the rows hold unique_ptr, which a vector could not copy from a braced
    // list.
    const itemstest::Identite l_cas[] = {
        {std::make_unique<CTraceItemVehicule>("X7"), CTraceItem::ID_CHAP_IDENTIFICATION,
         CTraceItem::ID_ITEM_VEHICULE, "vehicule"},
        {std::make_unique<CTraceItemOpr>(1), CTraceItem::ID_CHAP_IDENTIFICATION,
         CTraceItem::ID_ITEM_OPR, "opr"},
        {std::make_unique<CTraceItemModifOpr>(1), CTraceItem::ID_CHAP_IDENTIFICATION,
         CTraceItem::ID_ITEM_MODIF_OPR, "modifopr"},
        {std::make_unique<CTraceItemCodeVin>("V"), CTraceItem::ID_CHAP_VIN, CTraceItem::ID_ITEM_VIN,
         "vin"},
        {std::make_unique<CTraceItemSys>(kChap7, ""), kChap7, CTraceItem::ID_ITEM_SYSTEME,
         "systeme"},
        {std::make_unique<CTraceItemCalculateur>(kChap7), kChap7, CTraceItem::ID_ITEM_CALCULATEUR,
         "Calcul"},
        {std::make_unique<CTraceItemFamilleCalculo>(kChap7), kChap7,
         CTraceItem::ID_ITEM_FAMILLE_CALCULO, "lisfam"},
        {std::make_unique<CTraceItemGestComp>(), CTraceItem::ID_CHAP_GEST_COMP,
         CTraceItem::ID_ITEM_GEST_COMP, "GestComp"},
    };
    itemstest::VerifierIdentites(l_cas);
}

TEST_F(IdentificationTest, VehicleWithoutLabel) {
    CTraceItemVehicule l_veh("X7-2012");
    // 99999 is what the operator reads as until SetOpr is called.
    EXPECT_EQ(l_veh.GetOpr(), 99999u);
    EXPECT_EQ(l_veh.GetVehiculeThesau(), "");
    EXPECT_TRUE(log.Contains("CTraceItemVehicule::GetVehiculeThesau : pas de CTraceObjet fils"));
    EXPECT_EQ(Xml(l_veh), "<vehicule lcdv=\"X7-2012\"></vehicule>\r\n");

    l_veh.SetOpr(1234);
    l_veh.SetVehicule("B9");
    CTraceItemVehicule l_copie(l_veh);
    EXPECT_EQ(l_copie.GetOpr(), 1234u) << "the operator travels with copies";
    EXPECT_EQ(l_copie.GetVehicule(), "B9");
    EXPECT_EQ(Xml(l_copie), "<vehicule lcdv=\"B9\"></vehicule>\r\n") << "operator never written";
}

TEST_F(IdentificationTest, VehicleLabelIsItsOnlyChild) {
    // The leading $ is stored as @, so the getter and the XML both give @P38118-VELZEN.
    CTraceItemVehicule l_veh("X7", P(std::string("$P38118-VELZEN")));
    EXPECT_EQ(l_veh.GetVehiculeThesau(), "@P38118-VELZEN");
    EXPECT_EQ(Xml(l_veh), "<vehicule lcdv=\"X7\">\r\n<phrase>\r\n"
                          "<phrasethesau type=\"ZENTA\">@P38118-VELZEN</phrasethesau>\r\n"
                          "</phrase>\r\n</vehicule>\r\n");

    CTraceItemVehicule l_autre("X8");
    // A child that is not a phrase gives the same empty result as no child at all; only the log
    // text tells the two cases apart.
    CTraceObjet l_pasPhrase("note", nullptr, "");
    l_autre.SetFils(&l_pasPhrase);
    EXPECT_EQ(l_autre.GetVehiculeThesau(), "");
    EXPECT_TRUE(log.Contains("CTraceItemVehicule::GetVehiculeThesau : cast impossible"));
    // l_pasPhrase is declared after l_autre and so is destroyed first; it is detached here while
    // both still exist.
    l_autre.RemoveAllFils();
}

TEST_F(IdentificationTest, OperatorNumbersAndVin) {
    CTraceItemOpr l_opr(7);
    EXPECT_EQ(Xml(l_opr), "<opr num=\"7\"></opr>\r\n");
    l_opr.SetOpr(-1);
    EXPECT_EQ(Xml(l_opr), "<opr num=\"-1\"></opr>\r\n");
    // This is 2^32 - 1, which would come out as -1 if it were printed as a signed 32-bit number.
    // The opr record above does keep its sign.
    CTraceItemModifOpr l_modif(4294967295ul);
    EXPECT_EQ(Xml(l_modif), "<modifopr num=\"4294967295\"></modifopr>\r\n");

    CTraceItemCodeVin l_vin("VF1AB000123456789");
    EXPECT_EQ(l_vin.GetNumVin(), "VF1AB000123456789");
    EXPECT_EQ(Xml(l_vin), "<vin num=\"VF1AB000123456789\"></vin>\r\n");
    // The flag belongs to the class, not to l_vin: creating a VIN record does not set it. The
    // check needs the flag to be clear when the test starts.
    EXPECT_FALSE(CTraceItemCodeVin::GetVinIsDone());
    CTraceItemCodeVin::SetVinIsDone(true);
    EXPECT_TRUE(CTraceItemCodeVin::GetVinIsDone());
}

TEST_F(IdentificationTest, SystemFamilyAttributeAndLabel) {
    // At construction an empty family adds no attribute, unlike the SetFamille call below.
    CTraceItemSys l_sans(kChap7, "");
    EXPECT_EQ(Xml(l_sans), "<systeme></systeme>\r\n");

    // SetFamille writes the attribute even empty and looks the label up:
    // an unknown family gets the default label.
    l_sans.SetFamille("");
    EXPECT_EQ(Xml(l_sans), "<systeme famille=\"\">\r\n<phrase>\r\n"
                           "<phrasethesau type=\"ZENTA\">@P66206-THESAU</phrasethesau>\r\n"
                           "</phrase>\r\n</systeme>\r\n");

    CTraceItemSys l_abs(kChap7, "ABS");
    EXPECT_EQ(l_abs.GetFamille(), "ABS");
    EXPECT_EQ(l_abs.GetFirstFils("phrase"), nullptr) << "no lookup at construction";
    // A known family gets a label of its own, P66304, in place of the default P66206 seen above.
    l_abs.SetFamille("FREINAGE");
    EXPECT_EQ(l_abs.GetParam("famille"), "FREINAGE");
    // The child comes back as a base pointer, and the cast proves that it is a phrase. The
    // assertion after it ends the test before a null pointer could be used.
    auto* l_libelle = dynamic_cast<P*>(l_abs.GetFirstFils("phrase"));
    ASSERT_NE(l_libelle, nullptr);
    EXPECT_EQ(l_libelle->Getphrase(), "@P66304-THESAU");

    CTraceItemSys l_copie(l_abs);
    EXPECT_EQ(l_copie.GetFamille(), "FREINAGE");
    EXPECT_EQ(Xml(l_copie), Xml(l_abs));
}

TEST_F(IdentificationTest, ASecondLabelReplacesTheFirstAndStandsLast) {
    // Declared before l_sys so that it outlives the parent it is linked to.
    CTraceObjet l_note("note", nullptr, "");
    CTraceItemSys l_sys(kChap7, P("Premier", "FR"), "ABS");
    l_sys.SetFils(&l_note);
    // The old label is removed and the new one appended, which is why note, added between the two,
    // now comes first.
    l_sys.SetLibelleR(P("Second", "FR"));
    EXPECT_EQ(Xml(l_sys), "<systeme famille=\"ABS\">\r\n<note></note>\r\n<phrase>\r\n"
                          "<textlibre lang=\"FR\">Second</textlibre>\r\n</phrase>\r\n"
                          "</systeme>\r\n");

    P l_lien("Lie", "FR");
    l_sys.SetLibelleP(&l_lien);
    EXPECT_EQ(l_sys.GetFirstFils("phrase"), &l_lien) << "P links the object itself";
    // l_lien would be destroyed before l_sys, so it is detached first. This also leaves l_sys
    // without children, the state the null check below expects to find unchanged.
    l_sys.RemoveAllFils();

    // A null object is refused and logged; the element stays as it was.
    CTraceItemFamilleCalculo l_fam(kChap7);
    l_fam.AddFamilleP(nullptr);
    l_sys.SetLibelleP(nullptr);
    EXPECT_EQ(Xml(l_fam), "<lisfam></lisfam>\r\n");
    EXPECT_EQ(l_sys.GetNbrFils(), 0u);
    EXPECT_TRUE(log.Contains("CTraceItemFamilleCalculo::AddFamilleP : pointeur null"));
    EXPECT_TRUE(log.Contains("CTraceItemSys::SetLibelleP : pointeur null"));
}

TEST_F(IdentificationTest, EcuHoldsOneComdiagOneSystemAndItsFaults) {
    CTraceItemCalculateur l_ecu(kChap7);
    l_ecu.SetComDiag();
    l_ecu.SetSystemeR(CTraceItemSys(kChap7, "ABS"));
    l_ecu.AddDefautsR(CTraceItemDefaut(kChap7, "C1234", ""));
    // The second comdiag changes nothing and the first keeps its place. The second system,
    // however, replaces ABS and goes to the end, so the order becomes comdiag, C1234, ESP, and
    // then U0100 once it is linked.
    l_ecu.SetComDiag();
    l_ecu.SetSystemeR(CTraceItemSys(kChap7, "ESP"));
    CTraceItemDefaut l_lie(kChap7, "U0100", "P0100");
    l_ecu.AddDefautsP(&l_lie);
    EXPECT_EQ(Xml(l_ecu), "<Calcul>\r\n<comdiag></comdiag>\r\n"
                          "<def codedef=\"C1234\"></def>\r\n"
                          "<systeme famille=\"ESP\"></systeme>\r\n"
                          "<def codedef=\"U0100\" pcode=\"P0100\"></def>\r\n</Calcul>\r\n");

    // A copy carries copies of every child, the linked fault included.
    CTraceItemCalculateur l_copie(l_ecu);
    // Changing the linked fault after the copy was made shows whether the copy shares it: U0100
    // must still be found there.
    l_lie.SetCodeDef("changed");
    EXPECT_NE(Xml(l_copie).find("U0100"), std::string::npos);
    // Detaches l_lie, which is declared after l_ecu and therefore destroyed before it.
    l_ecu.RemoveAllFils();
}

TEST_F(IdentificationTest, FamiliesAndComponentDataAppend) {
    // Declared ahead of l_fam, so the linked phrase outlives the list and needs no detaching.
    P l_lie("Moteur", "FR");
    CTraceItemFamilleCalculo l_fam(kChap7);
    // Each call wraps its phrase in a famille element of its own, whether the phrase is copied or
    // linked.
    l_fam.AddFamilleR(P(std::string("@P66305-THESAU")));
    l_fam.AddFamilleP(&l_lie);
    EXPECT_EQ(Xml(l_fam), "<lisfam>\r\n<famille>\r\n<phrase>\r\n"
                          "<phrasethesau type=\"ZENTA\">@P66305-THESAU</phrasethesau>\r\n"
                          "</phrase>\r\n</famille>\r\n<famille>\r\n<phrase>\r\n"
                          "<textlibre lang=\"FR\">Moteur</textlibre>\r\n</phrase>\r\n"
                          "</famille>\r\n</lisfam>\r\n");

    CTraceItemGestComp l_comp;
    l_comp.SetNumComplementaire("96 123");
    // Despite its name this setter appends: two calls give two numcomp elements, in call order.
    l_comp.SetNumComplementaire("96 456");
    l_comp.SetVersion("V2.1");
    l_comp.SetSysteme(CTraceItemSys(CTraceItem::ID_CHAP_GEST_COMP, "ABS"));
    EXPECT_EQ(Xml(l_comp), "<GestComp>\r\n<numcomp>96 123</numcomp>\r\n"
                           "<numcomp>96 456</numcomp>\r\n"
                           "<versionlogiciel>V2.1</versionlogiciel>\r\n"
                           "<systeme famille=\"ABS\"></systeme>\r\n</GestComp>\r\n");
}
