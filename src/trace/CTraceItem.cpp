/*
 * Gives a trace record its identity and the helpers that derived records use to arrange their
 * children. Each newly built record takes the next number of a shared counter as creation
 * reference, while copies and assignments take over the reference of their source. When a followed
 * record changes reference that way, a global change counter moves, which tells the chapters to
 * rebuild their index. Some virtual methods here are neutral defaults for derived records to
 * override.
 */
#include "trace/CTraceItem.h"

#include "debug/DebugStream.h"

// AddTraceItem, ModTraceItem and ForcerCloture talk to the recorder and live
// with it (CTraceItemRecording.cpp).

std::int32_t CTraceItem::g_IncrementCreation = 0;
bool CTraceItem::m_Active = false;
unsigned long CTraceItem::s_ChangementsRef = 0;

CTraceItem::CTraceItem(E_ID_CHAPITRE p_chapitre, E_ID_ITEM p_item)
    : CTraceObjet(), m_idChapitre(p_chapitre), m_idItem(p_item), m_dateCreation(std::time(nullptr)),
      m_refCreation(++g_IncrementCreation) {}

CTraceItem::CTraceItem(E_ID_CHAPITRE p_chapitre, E_ID_ITEM p_item, const std::string& p_tag,
                       const std::string& p_texte)
    : CTraceObjet(p_tag, nullptr, p_texte), m_idChapitre(p_chapitre), m_idItem(p_item),
      m_dateCreation(std::time(nullptr)), m_refCreation(++g_IncrementCreation) {}

// The reference is set before Cloner runs, so Cloner sees no difference and does not count a copy
// as a change.
CTraceItem::CTraceItem(const CTraceItem& p_source)
    : CTraceObjet(PourCopie{}), m_idChapitre(p_source.m_idChapitre), m_idItem(p_source.m_idItem),
      m_dateCreation(p_source.m_dateCreation), m_refCreation(p_source.m_refCreation) {
    Cloner(p_source);
}

CTraceItem& CTraceItem::operator=(const CTraceItem& p_source) {
    if (this != &p_source)
        Cloner(p_source);
    return *this;
}

CTraceItem::~CTraceItem() = default;

void CTraceItem::Cloner(const CTraceItem& p_source) {
    if (this == &p_source)
        return;
    m_idChapitre = p_source.m_idChapitre;
    // The comparison below needs the old reference, so it must stay ahead of the assignment of
    // m_refCreation. A followed record going from 7 to 12 moves the counter by one; taking 7 again
    // does not.
    m_idItem = p_source.m_idItem;
    // Only a recorded item (followed) is in an index that must know.
    if (m_refCreation != p_source.m_refCreation && IsSuivi())
        ++s_ChangementsRef;
    m_refCreation = p_source.m_refCreation;
    m_dateCreation = p_source.m_dateCreation;
    CTraceObjet::Cloner(p_source);
}

CTraceObjet* CTraceItem::GetCTraceObjet() const {
    return new CTraceItem(*this);
}

const CTraceItemVehicule* CTraceItem::GetVehiculeTrace() const {
    return nullptr;
}

void CTraceItem::Enregistre() const {}

bool CTraceItem::EcritureImmediate() const {
    return true;
}

bool CTraceItem::GetActiveStatus() {
    return m_Active;
}

void CTraceItem::SetActiveStatus(bool p_actif) {
    m_Active = p_actif;
}

// The child removed is not freed here: if this item owns it, it stays in m_possedes until the item
// is destroyed. The new node must therefore already have an owner.
void CTraceItem::RemplacerFils(const std::string& p_tag, CTraceObjet* p_nouveau) {
    if (CTraceObjet* l_ancien = GetFirstFils(p_tag))
        RemoveFils(l_ancien);
    SetFils(p_nouveau);
}

CTraceObjet* CTraceItem::FilsOuCreer(const std::string& p_tag) {
    if (CTraceObjet* l_fils = GetFirstFils(p_tag))
        return l_fils;
    return Posseder(new CTraceObjet(p_tag, this, ""));
}

// The intermediate node is reused when present, so its other children and parameters survive the
// replacement.
void CTraceItem::RemplacerFilsSous(const std::string& p_tag, const std::string& p_tagFils,
                                   CTraceObjet* p_nouveau) {
    CTraceObjet* l_noeud = FilsOuCreer(p_tag);
    if (CTraceObjet* l_ancien = l_noeud->GetFirstFils(p_tagFils))
        l_noeud->RemoveFils(l_ancien);
    l_noeud->SetFils(p_nouveau);
}

bool CTraceItem::NonNul(const void* p_objet, const char* p_operation) {
    if (!p_objet)
        SPY_DEBUG << p_operation << " : pointeur null";
    return p_objet != nullptr;
}
