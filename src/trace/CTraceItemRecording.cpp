// The operations of CTraceItem that hand a copy of the item to the recorder.
#include <typeinfo>

#include "debug/DebugStream.h"
#include "trace/CTraceItem.h"
#include "trace/C_GestTraceCour.h"

namespace {

// A heap copy of the item's real class; null when the class gives none.
CTraceItem* Copie(const CTraceItem& p_item) {
    CTraceObjet* copie = p_item.GetCTraceObjet();
    // The plain class needs no search through the hierarchy.
    auto* item = copie && typeid(*copie) == typeid(CTraceItem) ? static_cast<CTraceItem*>(copie)
                                                               : dynamic_cast<CTraceItem*>(copie);
    if (!item)
        delete copie;
    return item;
}

} // namespace

bool CTraceItem::AddTraceItem() {
    C_GestTraceCour* recorder = C_GestTraceCour::GetGestionTrace();
    if (!recorder)
        return false;
    CTraceItem* copie = Copie(*this);
    if (!copie) {
        SPY_DEBUG << "CTraceItem::AddTraceItem : ALERTE pointeur null";
        return false;
    }
    return recorder->AjouterItem(copie);
}

bool CTraceItem::ModTraceItem() {
    C_GestTraceCour* recorder = C_GestTraceCour::GetGestionTrace();
    if (!recorder)
        return false;
    if (!GetActiveStatus()) {
        SPY_DEBUG << " Trace::ModTraceItem() : m_Active = false ";
        return false;
    }
    CTraceItem* copie = Copie(*this);
    if (!copie) {
        SPY_DEBUG << "CTraceItem::ModTraceItem : ALERTE pointeur null";
        return false;
    }
    return recorder->ModifierItem(copie);
}

void CTraceItem::ForcerCloture() {
    C_GestTraceCour* recorder = C_GestTraceCour::GetGestionTrace();
    if (recorder)
        recorder->ResetChapitre();
}
