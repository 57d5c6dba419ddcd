// What an item does to the recorder besides its record is said by its class:
// a host's own classes are heard too, and an item that took another record's
// identity is filed as that record.
#include <gtest/gtest.h>

#include <string>

#include "TestSupport.h"
#include "commun/C_XmlTraceFile.h"
#include "trace/CTraceItem.h"
#include "trace/CTraceItemCodeVin.h"
#include "trace/CTraceItemVehicule.h"
#include "trace/C_GestTraceCour.h"

namespace {

using Chap = CTraceItem::E_ID_CHAPITRE;

// A host's item that counts the times it joined a trace and may hold back
// the file write, as a measure still moving does.
class ItemHote : public CTraceItem {
public:
    ItemHote(const std::string& p_tag, bool p_immediat)
        : CTraceItem(static_cast<Chap>(2), ID_ITEM_AUTRE, p_tag, ""), m_immediat(p_immediat) {}
    CTraceObjet* GetCTraceObjet() const override { return new ItemHote(*this); }
    void Enregistre() const override { ++s_enregistres; }
    bool EcritureImmediate() const override { return m_immediat; }

    static inline int s_enregistres = 0;

private:
    bool m_immediat;
};

class RoleItem : public spytest::TraceCouranteTest {
protected:
    void SetUp() override {
        spytest::TraceCouranteTest::SetUp();
        ItemHote::s_enregistres = 0;
    }
    static std::string Document(const std::string& p_items) {
        return C_XmlTraceFile::ENTETE + "<chapitre code=\"002\">\r\n" +
               "<vehicule lcdv=\"Berline\"></vehicule>\r\n" + p_items + "</chapitre>\r\n" +
               C_XmlTraceFile::CLOTURE;
    }
};

TEST_F(RoleItem, AHostClassSaysWhenItJoinsAndWhenTheFileIsWritten) {
    // No trace open: refused before the class is asked.
    EXPECT_FALSE(ItemHote("a", true).AddTraceItem());
    EXPECT_EQ(ItemHote::s_enregistres, 0);

    CTraceItemVehicule("Berline").AddTraceItem();
    const std::string ouvert = Trace();
    // Kept, not written: the file stays as it was.
    EXPECT_TRUE(ItemHote("attend", false).AddTraceItem());
    EXPECT_EQ(Trace(), ouvert);
    EXPECT_TRUE(ItemHote("b", true).AddTraceItem());
    EXPECT_EQ(Trace(), Document("<attend></attend>\r\n<b></b>\r\n"));
    EXPECT_EQ(ItemHote::s_enregistres, 2);
}

TEST_F(RoleItem, AnItemGivenAnotherRecordsIdentityIsFiledAsThatRecord) {
    CTraceItemVehicule("Berline").AddTraceItem();
    const CTraceItem autre(static_cast<Chap>(2), CTraceItem::ID_ITEM_AUTRE, "autre", "");

    CTraceItemVehicule vehicule("Coupe");
    static_cast<CTraceItem&>(vehicule) = autre;
    CTraceItemCodeVin vin("VF1AB000123456789");
    static_cast<CTraceItem&>(vin) = autre;
    EXPECT_TRUE(vehicule.AddTraceItem());
    EXPECT_TRUE(vin.AddTraceItem());

    C_GestTraceCour* recorder = C_GestTraceCour::GetGestionTrace();
    EXPECT_EQ(recorder->GetVehiculActif(), "Berline");
    EXPECT_EQ(recorder->GetVin(), "");
    EXPECT_FALSE(CTraceItemCodeVin::GetVinIsDone());
    EXPECT_EQ(Trace(), Document("<autre></autre>\r\n<autre></autre>\r\n"));
}

TEST_F(RoleItem, RecordingActiveAndTheVinAreOneStateForItemsAndRecorder) {
    CTraceItemVehicule("Berline").AddTraceItem();
    CTraceItemCodeVin("VF1AB000123456789").AddTraceItem();
    C_GestTraceCour* recorder = C_GestTraceCour::GetGestionTrace();
    EXPECT_EQ(&recorder->GetVin(), &CTraceItemCodeVin::GetVinVehicule());
    CTraceItemCodeVin::SetVinVehicule("VF3CD000987654321");
    EXPECT_EQ(recorder->GetVin(), "VF3CD000987654321");

    // The items' flag is the recorder's: cleared there, the recorder stops
    // taking items.
    CTraceItem::SetActiveStatus(false);
    EXPECT_FALSE(C_GestTraceCour::GetActiveStatus());
    const std::string avant = Trace();
    EXPECT_FALSE(ItemHote("apres", true).AddTraceItem());
    EXPECT_EQ(Trace(), avant);
}

} // namespace
