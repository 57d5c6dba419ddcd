/*
 * Builds the "systeme" item, whose family is kept both as a member, used for the label lookup, and
 * as a parameter of the element. Its label is a single "phrase" child, decided by whichever of
 * SetFamille, SetLibelleR, SetLibelleP or FindThesauRessource ran last.
 */
#include "trace/CTraceItemSys.h"

#include "commun/MapperNomFamilleThesau.h"

namespace {
// The label of a family the table does not know.
const char kLibelleFamilleInconnue[] = "$P66206-THESAU";
} // namespace

CTraceItemSys::CTraceItemSys(E_ID_CHAPITRE p_chapitre, const std::string& p_famille)
    : CTraceItem(p_chapitre, ID_ITEM_SYSTEME, "systeme", ""), m_famille(p_famille) {
    // An empty family writes no parameter. No label is looked up here either: an item built from a
    // family alone has none until a label is set or searched.
    if (!p_famille.empty())
        SetParam("famille", p_famille);
}

CTraceItemSys::CTraceItemSys(E_ID_CHAPITRE p_chapitre, const CTraceObjetPhrase& p_libelle,
                             const std::string& p_famille)
    : CTraceItemSys(p_chapitre, p_famille) {
    SetLibelleR(p_libelle);
}

CTraceItemSys::CTraceItemSys(const CTraceItemSys& p_source)
    : CTraceItem(p_source), m_famille(p_source.m_famille) {}

CTraceItemSys& CTraceItemSys::operator=(const CTraceItemSys& p_source) {
    Cloner(p_source);
    return *this;
}

CTraceItemSys::~CTraceItemSys() = default;

CTraceObjet* CTraceItemSys::GetCTraceObjet() const {
    return new CTraceItemSys(*this);
}

void CTraceItemSys::Cloner(const CTraceItemSys& p_source) {
    if (this == &p_source)
        return;
    m_famille = p_source.m_famille;
    CTraceItem::Cloner(p_source);
}

void CTraceItemSys::SetFamille(const std::string& p_famille) {
    SetParam("famille", p_famille);
    m_famille = p_famille;
    // The lookup reads m_famille, so the member is set first. It also replaces a label set
    // earlier, so a custom one goes in after this call.
    FindThesauRessource();
}

void CTraceItemSys::SetLibelleR(const CTraceObjetPhrase& p_libelle) {
    RemplacerFils("phrase", Posseder(new CTraceObjetPhrase(p_libelle)));
}

void CTraceItemSys::SetLibelleP(CTraceObjetPhrase* p_libelle) {
    if (NonNul(p_libelle, "CTraceItemSys::SetLibelleP"))
        RemplacerFils("phrase", p_libelle);
}

void CTraceItemSys::FindThesauRessource() {
    // Preloaded with the default, which stays in place when the lookup finds no family.
    std::string l_texte = kLibelleFamilleInconnue;
    MapperNomFamilleThesau l_mapper;
    l_mapper.RecupererThesauSurFamille(m_famille, l_texte);
    RemplacerFils("phrase",
                  Posseder(new CTraceObjetPhrase(CTraceObjetPhrase::DICO_ZENTA, l_texte)));
}
