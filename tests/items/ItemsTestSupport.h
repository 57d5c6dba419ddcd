#pragma once

#include <memory>
#include <span>
#include <string>
#include <typeinfo>

#include "TestSupport.h"
#include "noeud/CTraceObjet.h"
#include "trace/CTraceItem.h"

namespace itemstest {

// The element text of a node, as the trace file would hold it (no
// converter: plain ASCII fixtures read the same).
inline std::string Xml(const CTraceObjet& p_noeud) {
    std::string l_texte;
    p_noeud.GetStringNodeUTF8(l_texte, nullptr);
    return l_texte;
}

// What an item class fixes: its tag, chapter and item id.
struct Identite {
    std::unique_ptr<CTraceItem> item;
    CTraceItem::E_ID_CHAPITRE chapitre;
    CTraceItem::E_ID_ITEM id;
    const char* tag;
};

// Checks each item, and that its heap copy keeps the real class, the item id
// and the creation reference.
inline void VerifierIdentites(std::span<const Identite> p_cas) {
    for (const Identite& l_c : p_cas) {
        EXPECT_EQ(l_c.item->GetTagNom(), l_c.tag);
        EXPECT_EQ(l_c.item->GetIdChapitre(), l_c.chapitre) << l_c.tag;
        EXPECT_EQ(l_c.item->GetIdItem(), l_c.id) << l_c.tag;
        std::unique_ptr<CTraceObjet> l_copie(l_c.item->GetCTraceObjet());
        EXPECT_EQ(typeid(*l_copie), typeid(*l_c.item)) << l_c.tag;
        auto* l_item = static_cast<CTraceItem*>(l_copie.get());
        EXPECT_EQ(l_item->GetIdItem(), l_c.id) << l_c.tag;
        EXPECT_EQ(l_item->GetRefCreation(), l_c.item->GetRefCreation()) << l_c.tag;
    }
}

} // namespace itemstest
