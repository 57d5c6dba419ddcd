/*
 * Holds a measure screen as an element tagged mpm, each line being a child tagged mesure with its
 * figures as text parameters. Lines are addressed by their rank among the mesure children, not by
 * their position among all children, and the accessors of a line go through one look-up that logs
 * a miss. A separate flag, carried along by copies, tells whether the file may be written for this
 * item.
 */
#include "trace/CItemMpm.h"

#include "debug/DebugStream.h"

CItemMpm::CItemMpm(E_ID_CHAPITRE p_chapitre) : CTraceItem(p_chapitre, ID_ITEM_MPM, "mpm", "") {}

CItemMpm::CItemMpm(E_ID_CHAPITRE p_chapitre, const CTraceObjetPhrase& p_libelle)
    : CItemMpm(p_chapitre) {
    SetLibelleR(p_libelle);
}

CItemMpm::CItemMpm(const CItemMpm& p_source)
    : CTraceItem(p_source), m_ecritureAutorisee(p_source.m_ecritureAutorisee) {}

CItemMpm& CItemMpm::operator=(const CItemMpm& p_source) {
    Cloner(p_source);
    return *this;
}

CItemMpm::~CItemMpm() = default;

// Without this override a copy made through a base pointer would be a plain CTraceItem and lose
// the write flag.
CTraceObjet* CItemMpm::GetCTraceObjet() const {
    return new CItemMpm(*this);
}

// The flag counts only while the item id is still ID_ITEM_MPM. After an assignment through a
// CTraceItem reference from a VIN record the id is 5, and the answer is true even with the flag at
// false.
bool CItemMpm::EcritureImmediate() const {
    // An item given another record's identity is filed as that record.
    return GetIdItem() != ID_ITEM_MPM || m_ecritureAutorisee;
}

void CItemMpm::Cloner(const CItemMpm& p_source) {
    if (this == &p_source)
        return;
    m_ecritureAutorisee = p_source.m_ecritureAutorisee;
    CTraceItem::Cloner(p_source);
}

void CItemMpm::SetLibelleR(const CTraceObjetPhrase& p_libelle) {
    RemplacerFils("phrase", Posseder(new CTraceObjetPhrase(p_libelle)));
}

void CItemMpm::SetLibelleP(CTraceObjetPhrase* p_libelle) {
    if (NonNul(p_libelle, "CItemMpm::SetLibelleP"))
        RemplacerFils("phrase", p_libelle);
}

unsigned CItemMpm::AddMesure(const CTraceObjetPhrase& p_libelle, const std::string& p_valeur,
                             const std::string& p_unite) {
    // Counted before the node is created, since the new line would count itself: with two lines
    // present the index is 2.
    const unsigned l_index = GetNbrMesures();
    CTraceObjet* l_mesure = Posseder(new CTraceObjet("mesure", this, ""));
    l_mesure->SetParam("valeur", p_valeur);
    l_mesure->SetParam("unite", p_unite);
    l_mesure->SetFils(Posseder(new CTraceObjetPhrase(p_libelle)));
    return l_index;
}

unsigned CItemMpm::GetNbrMesures() const {
    unsigned l_nb = 0;
    for (unsigned l_i = 0; l_i < GetNbrFils(); ++l_i)
        if (const CTraceObjet* l_fils = GetFils(l_i); l_fils && l_fils->GetTagNom() == "mesure")
            ++l_nb;
    return l_nb;
}

CTraceObjet* CItemMpm::Mesure(unsigned p_index, const char* p_operation) const {
    unsigned l_rang = 0;
    for (unsigned l_i = 0; l_i < GetNbrFils(); ++l_i) {
        CTraceObjet* l_fils = GetFils(l_i);
        // The rank advances only on mesure children, because the tests before it cut the
        // evaluation short. With children phrase, mesure, mesure and index 1, the phrase is
        // skipped, the first line has rank 0 and the second is returned. After a miss the rank
        // equals the number of lines, which the log shows as Size.
        if (l_fils && l_fils->GetTagNom() == "mesure" && l_rang++ == p_index)
            return l_fils;
    }
    SPY_DEBUG << "CItemMpm::" << p_operation << " : mesure inexistante index=" << p_index
              << "    Size=" << l_rang;
    return nullptr;
}

bool CItemMpm::SetValeur(unsigned p_index, const std::string& p_valeur) {
    CTraceObjet* l_mesure = Mesure(p_index, "SetValeur");
    if (!l_mesure)
        return false;
    l_mesure->SetParam("valeur", p_valeur);
    return true;
}

// An empty string means either an unknown index or a line whose value is empty; only the log tells
// them apart.
std::string CItemMpm::GetValeur(unsigned p_index) const {
    CTraceObjet* l_mesure = Mesure(p_index, "GetValeur");
    return l_mesure ? l_mesure->GetParam("valeur") : std::string();
}

bool CItemMpm::SetBornes(unsigned p_index, const std::string& p_min, const std::string& p_max) {
    CTraceObjet* l_mesure = Mesure(p_index, "SetBornes");
    if (!l_mesure)
        return false;
    l_mesure->SetParam("min", p_min);
    l_mesure->SetParam("max", p_max);
    return true;
}

// The verdict is the caller's: it is not worked out from the value and the bounds, nor updated
// when they change.
bool CItemMpm::SetConforme(unsigned p_index, bool p_conforme) {
    CTraceObjet* l_mesure = Mesure(p_index, "SetConforme");
    if (!l_mesure)
        return false;
    l_mesure->SetParam("conforme", p_conforme ? "1" : "0");
    return true;
}
