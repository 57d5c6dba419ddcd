/*
 * Files the identified vehicle as a node with its text in the "lcdv" attribute and, optionally, a
 * label phrase as child. GetVehiculeThesau reads the label back from the first child, so a label
 * linked after another child is not found. The operator number is a plain field, which copies must
 * carry separately.
 */
#include "trace/CTraceItemVehicule.h"

#include "debug/DebugStream.h"

CTraceItemVehicule::CTraceItemVehicule(std::string p_vehicule)
    : CTraceItem(ID_CHAP_IDENTIFICATION, ID_ITEM_VEHICULE, "vehicule", "") {
    SetParam("lcdv", p_vehicule);
}

CTraceItemVehicule::CTraceItemVehicule(const std::string& p_vehicule,
                                       const CTraceObjetPhrase& p_libelle)
    : CTraceItemVehicule(p_vehicule) {
    SetFils(Posseder(new CTraceObjetPhrase(p_libelle)));
}

CTraceItemVehicule::CTraceItemVehicule(const CTraceItemVehicule& p_source)
    : CTraceItem(p_source), m_opr(p_source.m_opr) {}

CTraceItemVehicule& CTraceItemVehicule::operator=(const CTraceItemVehicule& p_source) {
    if (this != &p_source) {
        CTraceItem::Cloner(p_source);
        // Cloner copies the base content only; without this line an assigned item would keep its
        // old operator number.
        m_opr = p_source.m_opr;
    }
    return *this;
}

CTraceItemVehicule::~CTraceItemVehicule() = default;

CTraceObjet* CTraceItemVehicule::GetCTraceObjet() const {
    return new CTraceItemVehicule(*this);
}

const CTraceItemVehicule* CTraceItemVehicule::GetVehiculeTrace() const {
    // An item given another record's identity is filed as that record.
    return GetIdItem() == ID_ITEM_VEHICULE ? this : nullptr;
}

void CTraceItemVehicule::SetVehicule(const std::string& p_vehicule) {
    SetParam("lcdv", p_vehicule);
}

std::string CTraceItemVehicule::GetVehicule() const {
    return GetParam("lcdv");
}

std::string CTraceItemVehicule::GetVehiculeThesau() const {
    // The count is tested first because GetFils logs an out of range access on a node without
    // children.
    CTraceObjet* l_fils = GetNbrFils() > 0 ? GetFils(0) : nullptr;
    if (!l_fils) {
        SPY_DEBUG << "CTraceItemVehicule::GetVehiculeThesau : pas de CTraceObjet fils";
        return std::string();
    }
    auto* l_phrase = dynamic_cast<CTraceObjetPhrase*>(l_fils);
    if (!l_phrase) {
        SPY_DEBUG << "CTraceItemVehicule::GetVehiculeThesau : cast impossible";
        return std::string();
    }
    // A numbered dictionary phrase starts with no text in its typed element, so it gives an empty
    // string here.
    return l_phrase->Getphrase();
}
