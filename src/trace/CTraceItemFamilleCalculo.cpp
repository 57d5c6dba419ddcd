/*
 * Builds a list item tagged "lisfam" in which each added family becomes a new "famille" child
 * wrapping a phrase. Nothing is replaced or compared, so adding the same family twice gives two
 * entries.
 */
#include "trace/CTraceItemFamilleCalculo.h"

CTraceItemFamilleCalculo::CTraceItemFamilleCalculo(E_ID_CHAPITRE p_chapitre)
    : CTraceItem(p_chapitre, ID_ITEM_FAMILLE_CALCULO, "lisfam", "") {}

CTraceItemFamilleCalculo::CTraceItemFamilleCalculo(const CTraceItemFamilleCalculo& p_source)
    : CTraceItem(p_source) {}

CTraceItemFamilleCalculo&
CTraceItemFamilleCalculo::operator=(const CTraceItemFamilleCalculo& p_source) {
    CTraceItem::operator=(p_source);
    return *this;
}

CTraceItemFamilleCalculo::~CTraceItemFamilleCalculo() = default;

CTraceObjet* CTraceItemFamilleCalculo::GetCTraceObjet() const {
    return new CTraceItemFamilleCalculo(*this);
}

void CTraceItemFamilleCalculo::AddFamilleR(const CTraceObjetPhrase& p_famille) {
    CTraceObjet* l_noeud = Posseder(new CTraceObjet("famille", this, ""));
    l_noeud->SetFils(Posseder(new CTraceObjetPhrase(p_famille)));
}

void CTraceItemFamilleCalculo::AddFamilleP(CTraceObjetPhrase* p_famille) {
    // The "famille" node is created only once the pointer has passed the check, so a null phrase
    // leaves no empty entry.
    if (NonNul(p_famille, "CTraceItemFamilleCalculo::AddFamilleP"))
        Posseder(new CTraceObjet("famille", this, ""))->SetFils(p_famille);
}
