/*
 * Checks how records get their creation reference and how a chapter stores, replaces, finds and
 * gives back records. The reference is drawn from a counter shared by the record classes and
 * follows copies and assignments, which is how a chapter recognises a newer state of a record it
 * already holds. A chapter owns the heap records it accepts. A record refused by AddItem stays
 * with the caller, while ModifierItem destroys one it refuses, and Reset and RendreItems return
 * ownership to the caller.
 */
#include <gtest/gtest.h>

#include <memory>

#include "ItemsTestSupport.h"
#include "trace/CTraceChapitre.h"
#include "trace/CTraceItem.h"
#include "trace/CTraceItemCodeVin.h"
#include "trace/CTraceItemOpr.h"
#include "trace/CTraceItemVehicule.h"

using itemstest::Xml;
using spytest::OctetsChapitre;

namespace {
const auto kIdent = CTraceItem::ID_CHAP_IDENTIFICATION;
const auto kChap7 = static_cast<CTraceItem::E_ID_CHAPITRE>(7);
} // namespace

TEST(CTraceItem, CreationReferencesCountFromOneAndSurviveCopies) {
    // The exact values 1 and 2 hold only if no record was created earlier in the process. The base
    // class and a derived class draw from the same counter.
    CTraceItem l_premier(kIdent, CTraceItem::ID_ITEM_OPR);
    CTraceItemOpr l_second(4);
    EXPECT_EQ(l_premier.GetRefCreation(), 1);
    EXPECT_EQ(l_second.GetRefCreation(), 2);

    CTraceItemOpr l_copie(l_second);
    EXPECT_EQ(l_copie.GetRefCreation(), 2);
    // The copy is returned as a base pointer and belongs to the caller, hence the unique_ptr.
    std::unique_ptr<CTraceObjet> l_tas(l_second.GetCTraceObjet());
    auto* l_typee = dynamic_cast<CTraceItemOpr*>(l_tas.get());
    ASSERT_NE(l_typee, nullptr) << "a heap copy keeps its real class";
    EXPECT_EQ(l_typee->GetRefCreation(), 2);
    EXPECT_EQ(l_typee->GetIdItem(), CTraceItem::ID_ITEM_OPR);
    EXPECT_EQ(Xml(*l_typee), Xml(l_second));

    // Assignment takes the source's identity; copying created nothing new.
    CTraceItemOpr l_autre(9);
    EXPECT_EQ(l_autre.GetRefCreation(), 3);
    // l_autre gives up reference 3 for 2. The 3 is not handed out again: the next new record gets
    // 4.
    l_autre = l_second;
    EXPECT_EQ(l_autre.GetRefCreation(), 2);
    EXPECT_EQ(l_autre.GetParam("num"), "4");
    EXPECT_EQ(CTraceItemOpr(1).GetRefCreation(), 4);
}

TEST(CTraceItem, CopyOfAnItemHoldingChildrenIsIndependent) {
    CTraceObjet l_fils("client", nullptr, "x");
    CTraceItem l_source(kChap7, CTraceItem::ID_ITEM_AUTRE, "autre", "");
    l_source.SetFils(&l_fils);
    CTraceItem l_copie(l_source);
    // l_source links l_fils itself, so this changes the source's child; the copy must still read
    // "x".
    l_fils.SetPcData("changed");
    EXPECT_EQ(Xml(l_copie), "<autre>\r\n<client>x</client>\r\n</autre>\r\n");
    EXPECT_EQ(l_copie.GetIdChapitre(), kChap7);
}

TEST(CTraceItem, ActiveStatusIsProcessWide) {
    // Holds only while nothing in the process has set the flag before.
    EXPECT_FALSE(CTraceItem::GetActiveStatus());
    CTraceItem::SetActiveStatus(true);
    EXPECT_TRUE(CTraceItem::GetActiveStatus());
}

class ChapitreTest : public spytest::TempDirTest {};

TEST_F(ChapitreTest, EmptyChapterWritesItsFrameWithAPaddedCode) {
    CTraceChapitre l_chap;
    // Init gives an empty chapter its id. The code is padded to three digits: 2 becomes "002", and
    // 123 fills the width already.
    l_chap.Init(kIdent);
    EXPECT_EQ(OctetsChapitre(Path("t.xml"), l_chap), "<chapitre code=\"002\">\r\n</chapitre>\r\n");
    l_chap.Init(static_cast<CTraceItem::E_ID_CHAPITRE>(123));
    EXPECT_EQ(OctetsChapitre(Path("t.xml"), l_chap), "<chapitre code=\"123\">\r\n</chapitre>\r\n");
    EXPECT_TRUE(log.Contains(" CTraceChapitre::EcritureTrace"));
}

TEST_F(ChapitreTest, AddItemAdoptsTheFirstChapterAndRefusesOthers) {
    CTraceChapitre l_chap;
    EXPECT_EQ(l_chap.GetIdChapitre(), CTraceItem::ID_CHAP_AUCUN);
    // An empty chapter without an id takes the id of the first record added.
    ASSERT_TRUE(l_chap.AddItem(new CTraceItemOpr(7)));
    EXPECT_EQ(l_chap.GetIdChapitre(), kIdent);

    EXPECT_FALSE(l_chap.AddItem(nullptr));
    // Held by a unique_ptr because AddItem leaves a refused record to the caller, who has to free
    // it.
    auto l_vin = std::make_unique<CTraceItemCodeVin>("VF1");
    EXPECT_FALSE(l_chap.AddItem(l_vin.get())) << "another chapter's item is refused";
    EXPECT_EQ(l_chap.GetNbrItem(), 1u);
    ASSERT_TRUE(l_chap.AddItem(new CTraceItemVehicule("X7")));
    EXPECT_EQ(OctetsChapitre(Path("t.xml"), l_chap),
              "<chapitre code=\"002\">\r\n<opr num=\"7\"></opr>\r\n"
              "<vehicule lcdv=\"X7\"></vehicule>\r\n</chapitre>\r\n");
    // GetFirstItem searches by tag; the vehicle was the second record accepted, so it sits at
    // index 1.
    EXPECT_EQ(l_chap.GetFirstItem("vehicule"), l_chap.GetItemIndex(1));
    EXPECT_EQ(l_chap.GetFirstItem("vin"), nullptr);
}

TEST_F(ChapitreTest, ModifierItemReplacesTheRecordWithTheSameReferenceInPlace) {
    CTraceChapitre l_chap;
    // l_opr is the working copy on the stack. The chapter receives heap copies of it, which all
    // carry its reference and so count as states of one record.
    CTraceItemOpr l_opr(1);
    l_chap.AddItem(static_cast<CTraceItem*>(l_opr.GetCTraceObjet()));
    l_chap.AddItem(new CTraceItemVehicule("X7"));

    l_opr.SetOpr(-1);
    // The reference matches the record at position 0, so that one is replaced and the vehicle
    // stays second.
    EXPECT_TRUE(l_chap.ModifierItem(static_cast<CTraceItem*>(l_opr.GetCTraceObjet())));
    EXPECT_EQ(l_chap.GetNbrItem(), 2u);
    EXPECT_EQ(OctetsChapitre(Path("t.xml"), l_chap),
              "<chapitre code=\"002\">\r\n<opr num=\"-1\"></opr>\r\n"
              "<vehicule lcdv=\"X7\"></vehicule>\r\n</chapitre>\r\n");
    EXPECT_EQ(l_chap.GetItem(l_opr.GetRefCreation())->GetParam("num"), "-1");

    // A record never stored is appended.
    EXPECT_TRUE(l_chap.ModifierItem(new CTraceItemOpr(5)));
    EXPECT_EQ(l_chap.GetNbrItem(), 3u);
    // Another chapter's record is destroyed (the sanitizer build checks it).
    EXPECT_FALSE(l_chap.ModifierItem(new CTraceItemCodeVin("VF1")));
    EXPECT_EQ(l_chap.GetNbrItem(), 3u);
}

TEST_F(ChapitreTest, ModifierItemOnAnEmptyChapterAppendsOnlyItsOwnChapter) {
    CTraceChapitre l_chap;
    // Unlike AddItem, ModifierItem does not adopt the chapter of the record: with no id set, the
    // empty chapter refuses it.
    EXPECT_FALSE(l_chap.ModifierItem(new CTraceItemCodeVin("VF1")));
    EXPECT_EQ(l_chap.GetNbrItem(), 0u);
    // Once the id is set, a record of that chapter is appended, since there is nothing to replace.
    l_chap.Init(CTraceItem::ID_CHAP_VIN);
    EXPECT_TRUE(l_chap.ModifierItem(new CTraceItemCodeVin("VF1")));
    EXPECT_TRUE(log.Contains(" PROBLEME MODIFIER ITEM "));
    EXPECT_EQ(l_chap.GetNbrItem(), 1u);
}

TEST_F(ChapitreTest, LookupsOfMissingRecordsGiveNull) {
    CTraceChapitre l_chap;
    l_chap.AddItem(new CTraceItemOpr(1));
    EXPECT_EQ(l_chap.GetItem(999), nullptr);
    EXPECT_EQ(l_chap.GetItem(-1), nullptr);
    // With one record the only valid index is 0. An index at the size gives null and a log line,
    // not an access past the end.
    EXPECT_EQ(l_chap.GetItemIndex(1), nullptr);
    EXPECT_TRUE(log.Contains("CTraceChapitre : 01   ACCES HORS LIMITE  index=1    Size=1"));
}

TEST_F(ChapitreTest, ResetIdKeepsTheItemsUnderCodeZero) {
    CTraceChapitre l_chap;
    l_chap.AddItem(new CTraceItemOpr(1));
    // Clears the id only; the record stays and is still written.
    l_chap.ResetIdChapitre();
    EXPECT_EQ(l_chap.GetIdChapitre(), CTraceItem::ID_CHAP_AUCUN);
    EXPECT_EQ(OctetsChapitre(Path("t.xml"), l_chap),
              "<chapitre code=\"000\">\r\n<opr num=\"1\"></opr>\r\n</chapitre>\r\n");
    // With its id at 0 the chapter no longer takes items of chapter 2.
    auto l_opr = std::make_unique<CTraceItemOpr>(2);
    // Having no id is not enough to adopt a new one: the chapter still holds a record, so nothing
    // is adopted and the caller keeps l_opr.
    EXPECT_FALSE(l_chap.AddItem(l_opr.get()));
}

TEST_F(ChapitreTest, ResetForgetsItemsWithoutDestroyingThem) {
    CTraceChapitre l_chap;
    // The pointer is kept because Reset drops the record without freeing it, leaving the test to
    // delete it.
    auto* l_opr = new CTraceItemOpr(3);
    l_chap.AddItem(l_opr);
    l_chap.Reset();
    EXPECT_EQ(l_chap.GetNbrItem(), 0u);
    EXPECT_EQ(l_opr->GetParam("num"), "3") << "still alive after Reset";
    delete l_opr;

    l_chap.AddItem(new CTraceItemOpr(4));
    // Hands over the pointers with their ownership, and clears the id as well as the list.
    std::vector<CTraceItem*> l_rendus = l_chap.RendreItems();
    ASSERT_EQ(l_rendus.size(), 1u);
    EXPECT_EQ(l_chap.GetNbrItem(), 0u);
    EXPECT_EQ(l_chap.GetIdChapitre(), CTraceItem::ID_CHAP_AUCUN);
    delete l_rendus[0];
}

TEST_F(ChapitreTest, ChaptersAreNotCopied) {
    CTraceChapitre l_chap;
    l_chap.AddItem(new CTraceItemOpr(1));
    // The copy starts empty and without an id, so two chapters never own the same records.
    CTraceChapitre l_copie(l_chap);
    EXPECT_TRUE(log.Contains("ALERTE CTraceChapitre CTOR CPIE"));
    EXPECT_EQ(l_copie.GetNbrItem(), 0u);
    EXPECT_EQ(l_copie.GetIdChapitre(), CTraceItem::ID_CHAP_AUCUN);
}

// The records are found by reference without a walk: the first of a
// reference is the one replaced, the last the one GetItem gives, whatever
// order the references came in; a chapter emptied knows none of them.
TEST_F(ChapitreTest, RecordsAreFoundByReferenceInAnyOrder) {
    CTraceChapitre l_chap;
    CTraceItemOpr l_ancien(1); // a reference older than those that follow
    std::vector<std::unique_ptr<CTraceItemOpr>> l_ops;
    for (int i = 0; i < 50; ++i)
        l_ops.push_back(std::make_unique<CTraceItemOpr>(10 + i));
    // Gives a heap copy for the chapter to own, with the same reference as the original.
    auto copie = [](const CTraceItem& p_item) {
        return static_cast<CTraceItem*>(p_item.GetCTraceObjet());
    };
    for (const auto& l_op : l_ops)
        l_chap.AddItem(copie(*l_op));
    l_chap.AddItem(copie(l_ancien));
    l_chap.AddItem(copie(*l_ops[3])); // the same record twice
    // Positions 0 to 49 hold l_ops, 50 holds l_ancien and 51 the second copy of l_ops[3].
    ASSERT_EQ(l_chap.GetNbrItem(), 52u);

    // First and last position expected for each reference. They differ only for l_ops[3], stored
    // at 3 and again at 51.
    struct Cas {
        const CTraceItemOpr* item;
        unsigned premier, dernier;
    } l_cas[] = {{l_ops[0].get(), 0, 0},
                 {l_ops[3].get(), 3, 51},
                 {l_ops[49].get(), 49, 49},
                 {&l_ancien, 50, 50}};
    for (const Cas& c : l_cas) {
        EXPECT_EQ(l_chap.PositionItem(c.item->GetRefCreation()), c.premier);
        EXPECT_EQ(l_chap.GetItem(c.item->GetRefCreation()), l_chap.ConsulterItem(c.dernier));
        // A copy keeps the reference, so ModifierItem sees a new state of a stored record: it
        // replaces the one at the first position and the count stays at 52.
        CTraceItemOpr l_change(*c.item);
        l_change.SetOpr(-7);
        l_chap.ModifierItem(copie(l_change));
        EXPECT_EQ(l_chap.GetNbrItem(), 52u);
        EXPECT_EQ(l_chap.ConsulterItem(c.premier)->GetParam("num"), "-7") << c.premier;
    }
    // l_ops[3] was built with 10 + 3 = 13, and its second copy still shows that number.
    EXPECT_EQ(l_chap.ConsulterItem(51)->GetParam("num"), "13") << "only the first is replaced";
    // An unknown reference gives the number of records, one past the last position.
    EXPECT_EQ(l_chap.PositionItem(99999), 52u);
    // 4294967297 is 2^32 + 1; cut to 32 bits it would become 1, a value that a real reference can
    // have.
    EXPECT_EQ(l_chap.GetItem(4294967297L), nullptr) << "no reference wraps around";

    for (CTraceItem* l_item : l_chap.RendreItems())
        delete l_item;
    EXPECT_EQ(l_chap.GetItem(l_ops[0]->GetRefCreation()), nullptr);
    // The chapter now holds 0 records, so "not found" is position 0; the null from GetItem is what
    // shows that the record is gone.
    EXPECT_EQ(l_chap.PositionItem(l_ops[0]->GetRefCreation()), 0u);
}

// A record that takes another record's identity through a pointer handed
// out is found under its new reference, and no more under the old one.
TEST_F(ChapitreTest, ARecordAssignedThroughAPointerIsFoundUnderItsNewReference) {
    CTraceChapitre l_chap;
    CTraceItemOpr l_a(1), l_b(2), l_c(3);
    for (const CTraceItemOpr* l_op : {&l_a, &l_b, &l_c}) {
        auto* l_copie = static_cast<CTraceItem*>(l_op->GetCTraceObjet());
        // Done before the chapter takes the copy, because the assignment below changes a stored
        // record's reference without going through any method of the chapter.
        l_copie->SuivreModifications(l_copie); // as the recorder does
        l_chap.AddItem(l_copie);
    }
    CTraceItemOpr l_autre(9);
    *static_cast<CTraceItemOpr*>(l_chap.GetItem(l_b.GetRefCreation())) = l_autre;
    // The record keeps its place in the list; only the reference that leads to it changes.
    EXPECT_EQ(l_chap.PositionItem(l_autre.GetRefCreation()), 1u);
    EXPECT_EQ(l_chap.GetItem(l_b.GetRefCreation()), nullptr);
    // 3 is the number of records, so the old reference of l_b is no longer found, while l_c is
    // still at 2.
    EXPECT_EQ(l_chap.PositionItem(l_b.GetRefCreation()), 3u);
    EXPECT_EQ(l_chap.PositionItem(l_c.GetRefCreation()), 2u);
}
