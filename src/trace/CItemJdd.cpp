/*
 * Builds the trace record of one data set as an element tagged jdd, filed under a fixed chapter
 * and item id. The reference is a parameter of the element, while the label, the system, the
 * values and the faults are child nodes. The R setters link a heap copy that the item owns; the P
 * setters link the caller's object after a null check. A second label or system takes the place of
 * the first, whereas values and faults add up.
 */
#include "trace/CItemJdd.h"

#include "trace/CTraceItemDefaut.h"
#include "trace/CTraceItemSys.h"

CItemJdd::CItemJdd() : CTraceItem(ID_CHAP_JDD, ID_ITEM_JDD, "jdd", "") {}

CItemJdd::CItemJdd(const std::string& p_ref) : CItemJdd() {
    SetReference(p_ref);
}

CItemJdd::CItemJdd(const std::string& p_ref, const CTraceObjetPhrase& p_libelle) : CItemJdd(p_ref) {
    SetLibelleR(p_libelle);
}

CItemJdd::CItemJdd(const CItemJdd& p_source) : CTraceItem(p_source) {}

CItemJdd& CItemJdd::operator=(const CItemJdd& p_source) {
    CTraceItem::operator=(p_source);
    return *this;
}

CItemJdd::~CItemJdd() = default;

CTraceObjet* CItemJdd::GetCTraceObjet() const {
    return new CItemJdd(*this);
}

void CItemJdd::SetReference(const std::string& p_ref) {
    SetParam("ref", p_ref);
}

std::string CItemJdd::GetReference() const {
    return GetParam("ref");
}

void CItemJdd::SetLibelleR(const CTraceObjetPhrase& p_libelle) {
    RemplacerFils("phrase", Posseder(new CTraceObjetPhrase(p_libelle)));
}

void CItemJdd::SetLibelleP(CTraceObjetPhrase* p_libelle) {
    if (NonNul(p_libelle, "CItemJdd::SetLibelleP"))
        RemplacerFils("phrase", p_libelle);
}

void CItemJdd::SetSystemeR(const CTraceItemSys& p_systeme) {
    RemplacerFils("systeme", Posseder(new CTraceItemSys(p_systeme)));
}

void CItemJdd::SetSystemeP(CTraceItemSys* p_systeme) {
    if (NonNul(p_systeme, "CItemJdd::SetSystemeP"))
        RemplacerFils("systeme", p_systeme);
}

void CItemJdd::AddDonnee(const CTraceObjetPhrase& p_libelle, const std::string& p_valeur,
                         const std::string& p_unite) {
    // This item is given as the parent, so the node needs no SetFils of its own; only its phrase
    // does.
    CTraceObjet* l_donnee = Posseder(new CTraceObjet("donnee", this, ""));
    l_donnee->SetParam("valeur", p_valeur);
    l_donnee->SetParam("unite", p_unite);
    l_donnee->SetFils(Posseder(new CTraceObjetPhrase(p_libelle)));
}

void CItemJdd::AddDefautR(const CTraceItemDefaut& p_defaut) {
    SetFils(Posseder(new CTraceItemDefaut(p_defaut)));
}

void CItemJdd::AddDefautP(CTraceItemDefaut* p_defaut) {
    if (NonNul(p_defaut, "CItemJdd::AddDefautP"))
        SetFils(p_defaut);
}

// Counted afresh from the direct children at every call, so there is no counter to keep in step.
// Children phrase, donnee, def, def give 2.
unsigned CItemJdd::GetNbrDefauts() const {
    unsigned l_nb = 0;
    for (unsigned l_i = 0; l_i < GetNbrFils(); ++l_i)
        if (const CTraceObjet* l_fils = GetFils(l_i); l_fils && l_fils->GetTagNom() == "def")
            ++l_nb;
    return l_nb;
}
