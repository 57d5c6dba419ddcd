/*
 * Describes a telecoding parameter, with its old and new values held under separate "ancval" and
 * "nouvval" children. The value setters end in SetValeurSous, which places the value and then,
 * through ValeurSous, reads both sides back from the tree to set "modif". They can thus be called
 * in either order, and the attribute is set once both values are there.
 */
#include "trace/CTraceParamTelecod.h"

CTraceParamTelecod::CTraceParamTelecod(E_ID_CHAPITRE p_chapitre)
    : CTraceItem(p_chapitre, ID_ITEM_TELECODAGE, "partlcod", "") {}

CTraceParamTelecod::CTraceParamTelecod(E_ID_CHAPITRE p_chapitre, const CTraceObjetPhrase& p_libelle)
    : CTraceParamTelecod(p_chapitre) {
    SetLibelleR(p_libelle);
}

CTraceParamTelecod::CTraceParamTelecod(const CTraceParamTelecod& p_source) : CTraceItem(p_source) {}

CTraceParamTelecod& CTraceParamTelecod::operator=(const CTraceParamTelecod& p_source) {
    CTraceItem::operator=(p_source);
    return *this;
}

CTraceParamTelecod::~CTraceParamTelecod() = default;

CTraceObjet* CTraceParamTelecod::GetCTraceObjet() const {
    return new CTraceParamTelecod(*this);
}

void CTraceParamTelecod::SetCode(const std::string& p_code) {
    SetParam("code", p_code);
}

void CTraceParamTelecod::SetLibelleR(const CTraceObjetPhrase& p_libelle) {
    RemplacerFils("phrase", Posseder(new CTraceObjetPhrase(p_libelle)));
}

void CTraceParamTelecod::SetLibelleP(CTraceObjetPhrase* p_libelle) {
    if (NonNul(p_libelle, "CTraceParamTelecod::SetLibelleP"))
        RemplacerFils("phrase", p_libelle);
}

void CTraceParamTelecod::SetAncienneValeurR(const CTraceParTlcodValeur& p_valeur) {
    SetValeurSous("ancval", Posseder(new CTraceParTlcodValeur(p_valeur)));
}

void CTraceParamTelecod::SetAncienneValeurP(CTraceParTlcodValeur* p_valeur) {
    if (NonNul(p_valeur, "CTraceParamTelecod::SetAncienneValeurP"))
        SetValeurSous("ancval", p_valeur);
}

void CTraceParamTelecod::SetNouvelleValeurR(const CTraceParTlcodValeur& p_valeur) {
    SetValeurSous("nouvval", Posseder(new CTraceParTlcodValeur(p_valeur)));
}

void CTraceParamTelecod::SetNouvelleValeurP(CTraceParTlcodValeur* p_valeur) {
    if (NonNul(p_valeur, "CTraceParamTelecod::SetNouvelleValeurP"))
        SetValeurSous("nouvval", p_valeur);
}

void CTraceParamTelecod::SetValeurSous(const char* p_tag, CTraceParTlcodValeur* p_valeur) {
    RemplacerFilsSous(p_tag, "valtlcod", p_valeur);
    std::string l_ancienne;
    std::string l_nouvelle;
    // The values are compared as texts: "01" and "1" count as a change and give "1", while "01"
    // twice gives "0". With one side missing, the attribute is left as it was.
    if (ValeurSous("ancval", l_ancienne) && ValeurSous("nouvval", l_nouvelle))
        SetParam("modif", l_ancienne == l_nouvelle ? "0" : "1");
}

// Returns true even when the value found is empty, so two empty values compare as equal instead of
// counting as missing.
bool CTraceParamTelecod::ValeurSous(const char* p_tag, std::string& p_valeur) const {
    for (unsigned l_i = 0; l_i < GetNbrFils(); ++l_i) {
        const CTraceObjet* l_fils = GetFils(l_i);
        if (!l_fils || l_fils->GetTagNom() != p_tag)
            continue;
        for (unsigned l_j = 0; l_j < l_fils->GetNbrFils(); ++l_j) {
            const CTraceObjet* l_valeur = l_fils->GetFils(l_j);
            if (l_valeur && l_valeur->GetTagNom() == "valtlcod") {
                p_valeur = l_valeur->GetParam("valeur");
                return true;
            }
        }
        // Only the first child with this tag is searched; if it holds no value node, a later one
        // is not tried.
        return false;
    }
    return false;
}
