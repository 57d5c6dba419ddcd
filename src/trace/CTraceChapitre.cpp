/*
 * Keeps the records of one chapter in arrival order and finds them by creation reference without a
 * full walk. Items, handed-out marks and positions go together: the marks run parallel to the
 * items, and the index stores the first and last position of each reference. The index is a cache,
 * rebuilt from the items when a global change counter has moved or when a found place no longer
 * matches. Emptying comes in several forms that differ in who must destroy the items afterwards.
 */
#include "trace/CTraceChapitre.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>

#include "commun/StockageTrace.h"
#include "debug/DebugStream.h"
#include "noeud/FichierUtf8.h"

namespace {
// Room the item list starts with; it grows by the vector's own steps.
constexpr std::size_t kCapaciteInitiale = 11;
} // namespace

CTraceChapitre::CTraceChapitre() {
    m_items.reserve(kCapaciteInitiale);
}

CTraceChapitre::CTraceChapitre(const CTraceChapitre&) : CTraceObjet() {
    SPY_DEBUG << "ALERTE CTraceChapitre CTOR CPIE";
    m_items.reserve(kCapaciteInitiale);
}

CTraceChapitre::~CTraceChapitre() {
    for (CTraceItem* l_item : m_items)
        delete l_item;
}

bool CTraceChapitre::Init(CTraceItem::E_ID_CHAPITRE p_chapitre) {
    Reset();
    m_idChapitre = p_chapitre;
    return true;
}

// Forgets the pointers without deleting the items and keeps the allocated room, unlike Vider.
void CTraceChapitre::Reset() {
    m_items.clear();
    m_donnes.clear();
    m_places.clear();
    m_horsOrdre.clear();
    m_idChapitre = CTraceItem::ID_CHAP_AUCUN;
}

// Swapping with temporaries gives the memory back, which clear() would not do. The items
// themselves are not destroyed, so a caller must have taken or deleted them first.
void CTraceChapitre::Vider() {
    std::vector<CTraceItem*>().swap(m_items);
    m_items.reserve(kCapaciteInitiale);
    std::vector<bool>().swap(m_donnes);
    std::vector<Place>().swap(m_places);
    std::unordered_map<std::int32_t, Place>().swap(m_horsOrdre);
    m_idChapitre = CTraceItem::ID_CHAP_AUCUN;
}

std::vector<CTraceItem*> CTraceChapitre::RendreItems() {
    std::vector<CTraceItem*> l_items;
    // The pointers must leave m_items before Vider drops them, otherwise nothing would hold the
    // items any more.
    l_items.swap(m_items);
    Vider();
    return l_items;
}

std::vector<CTraceItem*> CTraceChapitre::LibererItems() {
    std::vector<CTraceItem*> l_gardes;
    for (std::size_t i = 0; i < m_items.size(); ++i) {
        // With A, B and C held and only B handed out, A and C are destroyed and B is returned.
        if (m_donnes[i])
            l_gardes.push_back(m_items[i]);
        else
            delete m_items[i];
    }
    Vider();
    return l_gardes;
}

// Pure look-up in the index as it stands, with no check that it is fresh. The pointer returned is
// good only until the index next changes.
CTraceChapitre::Place* CTraceChapitre::Chercher(long p_ref) const {
    // A reference above the last sorted one cannot be in the vector. With 3, 7 and 9 stored, 5
    // lands on 7, does not match, and is then sought in the map.
    if (!m_places.empty() && p_ref <= m_places.back().ref) {
        auto it = std::lower_bound(m_places.begin(), m_places.end(), p_ref,
                                   [](const Place& a, long r) { return a.ref < r; });
        if (it != m_places.end() && it->ref == p_ref)
            return &*it;
    }
    if (m_horsOrdre.empty())
        return nullptr;
    auto it = m_horsOrdre.find(static_cast<std::int32_t>(p_ref));
    return it == m_horsOrdre.end() ? nullptr : &it->second;
}

CTraceChapitre::Place* CTraceChapitre::TrouverPlace(long p_ref) const {
    // Tested before the narrowing in Chercher: with a 64-bit long, 4294967301 would otherwise
    // become 5 and find another record.
    if (p_ref < INT32_MIN || p_ref > INT32_MAX)
        return nullptr;
    if (m_refsVues != CTraceItem::GetNbChangementsRef())
        Indexer();
    Place* l_place = Chercher(p_ref);
    // Both ends are checked because callers use either one: PositionItem the first, GetItem the
    // last.
    auto tient = [&](unsigned i) { return m_items[i] && m_items[i]->GetRefCreation() == p_ref; };
    // An item of another chapter took another reference through a pointer.
    if (l_place && !(tient(l_place->premier) && tient(l_place->dernier))) {
        Indexer();
        l_place = Chercher(p_ref);
    }
    return l_place;
}

// Appends the item and its mark together, then updates the index. References 4, 9, 6, 9 put 4 and
// 9 in the vector and 6 in the map; the second 9 only moves the last position of its place from 1
// to 3.
void CTraceChapitre::Ajouter(CTraceItem* p_item) {
    const unsigned l_pos = static_cast<unsigned>(m_items.size());
    m_items.push_back(p_item);
    m_donnes.push_back(false);
    const std::int32_t l_ref = p_item->GetRefCreation();
    // Fast path for new records. The map only receives references below the last sorted one, so a
    // greater reference is in neither container and needs no search.
    if (m_refsVues == CTraceItem::GetNbChangementsRef() &&
        (m_places.empty() || l_ref > m_places.back().ref)) {
        m_places.push_back({l_ref, l_pos, l_pos});
        return;
    }
    if (Place* l_place = TrouverPlace(l_ref)) {
        l_place->dernier = l_pos;
        return;
    }
    if (m_places.empty() || l_ref > m_places.back().ref)
        m_places.push_back({l_ref, l_pos, l_pos});
    else
        m_horsOrdre.emplace(l_ref, Place{l_ref, l_pos, l_pos});
}

// Walks in position order, so the first sight of a reference fixes premier and each later one
// moves dernier. References 5, 3, 5 give 5 the positions 0 and 2, and 3 goes to the map with
// position 1.
void CTraceChapitre::Indexer() const {
    m_places.clear();
    m_horsOrdre.clear();
    m_refsVues = CTraceItem::GetNbChangementsRef();
    for (unsigned i = 0; i < m_items.size(); ++i) {
        if (!m_items[i])
            continue;
        const std::int32_t l_ref = m_items[i]->GetRefCreation();
        if (Place* l_place = Chercher(l_ref))
            l_place->dernier = i;
        else if (m_places.empty() || l_ref > m_places.back().ref)
            m_places.push_back({l_ref, i, i});
        else
            m_horsOrdre.emplace(l_ref, Place{l_ref, i, i});
    }
}

unsigned CTraceChapitre::PositionItem(long p_ref) const {
    const Place* l_place = TrouverPlace(p_ref);
    return l_place ? l_place->premier : GetNbrItem();
}

// On false the chapter has not taken the item, which stays the caller's. An empty chapter adopts
// the chapter id of the item.
bool CTraceChapitre::AddItem(CTraceItem* p_item) {
    if (!p_item)
        return false;
    if (p_item->GetIdChapitre() != m_idChapitre && !m_items.empty())
        return false;
    m_idChapitre = p_item->GetIdChapitre();
    Ajouter(p_item);
    return true;
}

bool CTraceChapitre::ModifierItem(CTraceItem* p_item) {
    if (!p_item)
        return false;
    // Checked even when the chapter is empty, unlike in AddItem. The item is destroyed here, so
    // the caller must not touch it after a false.
    if (p_item->GetIdChapitre() != m_idChapitre) {
        delete p_item;
        return false;
    }
    if (m_items.empty()) {
        SPY_DEBUG << " PROBLEME MODIFIER ITEM ";
        m_idChapitre = p_item->GetIdChapitre();
        Ajouter(p_item);
        return true;
    }
    const unsigned l_pos = PositionItem(p_item->GetRefCreation());
    if (l_pos == m_items.size()) {
        Ajouter(p_item);
        return true;
    }
    CTraceItem*& l_stocke = m_items[l_pos];
    // The item given may be the very object already stored, which must not be deleted before it is
    // put back. The index needs no update: same reference, same position.
    if (l_stocke != p_item)
        delete l_stocke;
    l_stocke = p_item;
    m_donnes[l_pos] = false;
    return true;
}

// Returns the last item with the reference, whereas ModifierItem replaces the first. The mark
// makes LibererItems spare the item.
CTraceItem* CTraceChapitre::GetItem(long p_ref) const {
    const Place* l_place = TrouverPlace(p_ref);
    if (!l_place)
        return nullptr;
    m_donnes[l_place->dernier] = true;
    return m_items[l_place->dernier];
}

CTraceItem* CTraceChapitre::GetFirstItem(const std::string& p_tag) const {
    for (std::size_t i = 0; i < m_items.size(); ++i)
        if (m_items[i] && m_items[i]->IsTag(p_tag)) {
            m_donnes[i] = true;
            return m_items[i];
        }
    return nullptr;
}

CTraceItem* CTraceChapitre::GetItemIndex(unsigned p_index) const {
    if (p_index >= m_items.size()) {
        SignalerHorsLimite(p_index);
        return nullptr;
    }
    m_donnes[p_index] = true;
    return m_items[p_index];
}

const CTraceItem* CTraceChapitre::ConsulterItem(unsigned p_index) const {
    if (p_index >= m_items.size()) {
        SignalerHorsLimite(p_index);
        return nullptr;
    }
    return m_items[p_index];
}

void CTraceChapitre::EffacerModifications(unsigned p_depuis) {
    for (std::size_t i = p_depuis; i < m_items.size(); ++i)
        if (m_items[i])
            m_items[i]->EffacerModifie();
}

void CTraceChapitre::SignalerHorsLimite(std::size_t p_index) const {
    SPY_DEBUG << "CTraceChapitre : 01   ACCES HORS LIMITE  index=" << p_index
              << "    Size=" << m_items.size();
}

void CTraceChapitre::EcritureTrace(FileSpec& p_fichier, long& p_compteur) const {
    SPY_DEBUG << " CTraceChapitre::EcritureTrace";
    // With neither an open handle nor a buffer, nothing is written and the counter stays as it
    // was.
    if (p_fichier.GetHandle() < 0 && !p_fichier.GetTampon())
        return;
    const std::string l_debut = stockage::DebutChapitre(static_cast<unsigned>(m_idChapitre));
    p_compteur += p_fichier.Write(l_debut.data(), static_cast<int>(l_debut.size()), true);
    for (const CTraceItem* l_item : m_items)
        if (l_item)
            l_item->EcritureTrace(p_fichier, p_compteur);
    p_compteur += p_fichier.Write(stockage::kFinChapitre.data(),
                                  static_cast<int>(stockage::kFinChapitre.size()), true);
    if (!p_fichier.GetTampon())
        p_fichier.Flush();
}
