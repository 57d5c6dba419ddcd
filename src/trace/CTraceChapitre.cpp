#include "trace/CTraceChapitre.h"

#include <cstdio>

#include "commun/FichierUtf8.h"
#include "commun/StockageTrace.h"
#include "debug/DebugStream.h"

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

void CTraceChapitre::Reset() {
    m_items.clear();
    m_donnes.clear();
    m_idChapitre = CTraceItem::ID_CHAP_AUCUN;
}

std::vector<CTraceItem*> CTraceChapitre::RendreItems() {
    std::vector<CTraceItem*> l_items;
    l_items.swap(m_items);
    m_items.reserve(kCapaciteInitiale);
    std::vector<bool>().swap(m_donnes);
    m_idChapitre = CTraceItem::ID_CHAP_AUCUN;
    return l_items;
}

std::vector<CTraceItem*> CTraceChapitre::LibererItems() {
    std::vector<CTraceItem*> l_gardes;
    for (std::size_t i = 0; i < m_items.size(); ++i) {
        if (m_donnes[i])
            l_gardes.push_back(m_items[i]);
        else
            delete m_items[i];
    }
    std::vector<CTraceItem*>().swap(m_items);
    m_items.reserve(kCapaciteInitiale);
    std::vector<bool>().swap(m_donnes);
    m_idChapitre = CTraceItem::ID_CHAP_AUCUN;
    return l_gardes;
}

bool CTraceChapitre::AddItem(CTraceItem* p_item) {
    if (!p_item)
        return false;
    if (p_item->GetIdChapitre() != m_idChapitre && !m_items.empty())
        return false;
    m_idChapitre = p_item->GetIdChapitre();
    m_items.push_back(p_item);
    m_donnes.push_back(false);
    return true;
}

bool CTraceChapitre::ModifierItem(CTraceItem* p_item) {
    if (!p_item)
        return false;
    if (p_item->GetIdChapitre() != m_idChapitre) {
        delete p_item;
        return false;
    }
    if (m_items.empty()) {
        SPY_DEBUG << " PROBLEME MODIFIER ITEM ";
        m_idChapitre = p_item->GetIdChapitre();
        m_items.push_back(p_item);
        m_donnes.push_back(false);
        return true;
    }
    for (std::size_t i = 0; i < m_items.size(); ++i) {
        CTraceItem*& l_stocke = m_items[i];
        if (l_stocke && l_stocke->GetRefCreation() == p_item->GetRefCreation()) {
            if (l_stocke != p_item)
                delete l_stocke;
            l_stocke = p_item;
            m_donnes[i] = false;
            return true;
        }
    }
    m_items.push_back(p_item);
    m_donnes.push_back(false);
    return true;
}

CTraceItem* CTraceChapitre::GetItem(long p_ref) const {
    for (std::size_t i = m_items.size(); i-- > 0;)
        if (m_items[i] && m_items[i]->GetRefCreation() == p_ref) {
            m_donnes[i] = true;
            return m_items[i];
        }
    return nullptr;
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
