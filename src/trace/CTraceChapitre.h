#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "SpyOrvexExport.h"
#include "trace/CTraceItem.h"

class FileSpec;

// The items of one chapter, in arrival order, written as one "chapitre"
// element. The chapter owns the items it holds; Reset forgets them without
// destroying them, so pointers handed out by GetItem stay valid.
class SPYORVEX_API CTraceChapitre : public CTraceObjet {
public:
    CTraceChapitre();
    // Chapters are not copied: a copy starts empty.
    CTraceChapitre(const CTraceChapitre&);
    CTraceChapitre& operator=(const CTraceChapitre&) = delete;
    ~CTraceChapitre() override;

    bool Init(CTraceItem::E_ID_CHAPITRE p_chapitre);
    void Reset();
    // Empties the chapter like Reset and hands the items over to the caller,
    // who then releases them when no pointer to them can be in use.
    std::vector<CTraceItem*> RendreItems();
    // Empties the chapter like Reset, destroying the items whose pointer it
    // never handed out (GetItem, GetFirstItem, GetItemIndex): no one can
    // reach them. The others are handed over to the caller, as RendreItems.
    std::vector<CTraceItem*> LibererItems();

    CTraceItem::E_ID_CHAPITRE GetIdChapitre() const { return m_idChapitre; }
    void ResetIdChapitre() { m_idChapitre = CTraceItem::ID_CHAP_AUCUN; }

    // Takes the item when it belongs here (or the chapter is empty).
    bool AddItem(CTraceItem* p_item);
    // Always takes the item: replaces the one with the same creation
    // reference, appends it, or destroys it when of another chapter.
    bool ModifierItem(CTraceItem* p_item);

    CTraceItem* GetItem(long p_ref) const;
    // Position of the first item with this creation reference (the one
    // ModifierItem replaces); GetNbrItem() when there is none.
    unsigned PositionItem(long p_ref) const;
    CTraceItem* GetFirstItem(const std::string& p_tag) const;
    unsigned GetNbrItem() const { return static_cast<unsigned>(m_items.size()); }
    // Item at a position; null (and logged) out of range.
    CTraceItem* GetItemIndex(unsigned p_index) const;
    // The same for a look that keeps no pointer (the file writer's): the
    // item does not count as handed out.
    const CTraceItem* ConsulterItem(unsigned p_index) const;
    // The items from p_depuis on are as the file holds them: their change
    // marks go.
    void EffacerModifications(unsigned p_depuis);

    void EcritureTrace(FileSpec& p_fichier, long& p_compteur) const override;

private:
    void SignalerHorsLimite(std::size_t p_index) const;
    // Where the items of a creation reference lie, first and last position,
    // so that a change finds its record without walking the chapter.
    struct Place {
        std::int32_t ref;
        unsigned premier, dernier;
    };
    Place* Chercher(long p_ref) const;
    // The place, checked against the items and built again when stale.
    Place* TrouverPlace(long p_ref) const;
    void Ajouter(CTraceItem* p_item);
    void Vider();
    void Indexer() const;

    CTraceItem::E_ID_CHAPITRE m_idChapitre = CTraceItem::ID_CHAP_AUCUN;
    std::vector<CTraceItem*> m_items;
    // Which items had their pointer handed out, by position.
    mutable std::vector<bool> m_donnes;
    // The places by reference: in a vector sorted by reference while the
    // references come in increasing order (new items do), in a map for
    // the others. Built again when a stored item took another reference
    // (an assignment through a handed-out pointer).
    mutable std::vector<Place> m_places;
    mutable std::unordered_map<std::int32_t, Place> m_horsOrdre;
    mutable unsigned long m_refsVues = 0;
};
