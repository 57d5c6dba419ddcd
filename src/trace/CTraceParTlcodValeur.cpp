/*
 * Carries one parameter value as the "valeur" attribute of a "valtlcod" node, with an optional
 * "phrase" child for its label. CTraceParamTelecod looks up that tag and that attribute by name,
 * so renaming either here would break its comparison.
 */
#include "trace/CTraceParTlcodValeur.h"

CTraceParTlcodValeur::CTraceParTlcodValeur(E_ID_CHAPITRE p_chapitre, const std::string& p_valeur)
    : CTraceItem(p_chapitre, ID_ITEM_TELECODAGE, "valtlcod", "") {
    SetValeur(p_valeur);
}

CTraceParTlcodValeur::CTraceParTlcodValeur(E_ID_CHAPITRE p_chapitre, const std::string& p_valeur,
                                           const CTraceObjetPhrase& p_libelle)
    : CTraceParTlcodValeur(p_chapitre, p_valeur) {
    SetLibelleR(p_libelle);
}

CTraceParTlcodValeur::CTraceParTlcodValeur(const CTraceParTlcodValeur& p_source)
    : CTraceItem(p_source) {}

CTraceParTlcodValeur& CTraceParTlcodValeur::operator=(const CTraceParTlcodValeur& p_source) {
    CTraceItem::operator=(p_source);
    return *this;
}

CTraceParTlcodValeur::~CTraceParTlcodValeur() = default;

CTraceObjet* CTraceParTlcodValeur::GetCTraceObjet() const {
    return new CTraceParTlcodValeur(*this);
}

void CTraceParTlcodValeur::SetValeur(const std::string& p_valeur) {
    // When this value is already linked in a CTraceParamTelecod, changing it here does not
    // recompute the parameter's "modif" attribute.
    SetParam("valeur", p_valeur);
}

std::string CTraceParTlcodValeur::GetValeur() const {
    return GetParam("valeur");
}

void CTraceParTlcodValeur::SetLibelleR(const CTraceObjetPhrase& p_libelle) {
    // The tag given here must match the one CTraceObjetPhrase sets on its own node.
    RemplacerFils("phrase", Posseder(new CTraceObjetPhrase(p_libelle)));
}

void CTraceParTlcodValeur::SetLibelleP(CTraceObjetPhrase* p_libelle) {
    if (NonNul(p_libelle, "CTraceParTlcodValeur::SetLibelleP"))
        RemplacerFils("phrase", p_libelle);
}
