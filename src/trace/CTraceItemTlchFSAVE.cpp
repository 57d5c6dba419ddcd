/*
 * Records one download as attributes of a trace node, with the system concerned as a "systeme"
 * child. The public constructor and the unit variant both go through the protected constructor,
 * which takes the tag, so both start with a file name and a result. The variant adds one child
 * node for each AddUlp call and shares the result wording. Neither class has fields of its own, so
 * copying rests on the base class.
 */
#include "trace/CTraceItemTlchFSAVE.h"

#include "trace/CTraceItemSys.h"

CTraceItemTlchFSAVE::CTraceItemTlchFSAVE(E_ID_CHAPITRE p_chapitre, const std::string& p_fichier)
    : CTraceItemTlchFSAVE(p_chapitre, "tlch", p_fichier) {}

CTraceItemTlchFSAVE::CTraceItemTlchFSAVE(E_ID_CHAPITRE p_chapitre, const std::string& p_tag,
                                         const std::string& p_fichier)
    : CTraceItem(p_chapitre, ID_ITEM_TELECHARGEMENT, p_tag, "") {
    SetFichier(p_fichier);
    // A later SetNotification replaces this text, because setting an attribute that already exists
    // overwrites its value.
    SetNotification(TLCH_NOK);
}

CTraceItemTlchFSAVE::CTraceItemTlchFSAVE(const CTraceItemTlchFSAVE& p_source)
    : CTraceItem(p_source) {}

CTraceItemTlchFSAVE& CTraceItemTlchFSAVE::operator=(const CTraceItemTlchFSAVE& p_source) {
    CTraceItem::operator=(p_source);
    return *this;
}

CTraceItemTlchFSAVE::~CTraceItemTlchFSAVE() = default;

// The caller owns the returned copy. CTraceObjet::Cloner duplicates children through this call, so
// a subclass needs its own override to keep its type in a copied tree.
CTraceObjet* CTraceItemTlchFSAVE::GetCTraceObjet() const {
    return new CTraceItemTlchFSAVE(*this);
}

void CTraceItemTlchFSAVE::SetFichier(const std::string& p_fichier) {
    SetParam("fichier", p_fichier);
}

std::string CTraceItemTlchFSAVE::GetFichier() const {
    return GetParam("fichier");
}

void CTraceItemTlchFSAVE::SetVersion(const std::string& p_version) {
    SetParam("version", p_version);
}

void CTraceItemTlchFSAVE::SetVersionPrecedente(const std::string& p_version) {
    SetParam("versionprec", p_version);
}

void CTraceItemTlchFSAVE::SetSystemeR(const CTraceItemSys& p_systeme) {
    RemplacerFils("systeme", Posseder(new CTraceItemSys(p_systeme)));
}

void CTraceItemTlchFSAVE::SetSystemeP(CTraceItemSys* p_systeme) {
    if (NonNul(p_systeme, "CTraceItemTlchFSAVE::SetSystemeP"))
        RemplacerFils("systeme", p_systeme);
}

void CTraceItemTlchFSAVE::SetNotification(E_TLCH_RESULT p_resultat) {
    SetParam("res", TexteResultat(p_resultat));
}

const char* CTraceItemTlchFSAVE::TexteResultat(E_TLCH_RESULT p_resultat) {
    switch (p_resultat) {
    case TLCH_OK:
        return "OK";
    case TLCH_ANNUL:
        return "ANNUL";
    // TLCH_NOK lands here too, as does a value outside the enumeration such as 7, so the result is
    // never null.
    default:
        return "NOK";
    }
}

CTraceItemTlchFSAVEUlp::CTraceItemTlchFSAVEUlp(E_ID_CHAPITRE p_chapitre,
                                               const std::string& p_fichier)
    : CTraceItemTlchFSAVE(p_chapitre, "tlchulp", p_fichier) {}

CTraceItemTlchFSAVEUlp::CTraceItemTlchFSAVEUlp(const CTraceItemTlchFSAVEUlp& p_source)
    : CTraceItemTlchFSAVE(p_source) {}

CTraceItemTlchFSAVEUlp& CTraceItemTlchFSAVEUlp::operator=(const CTraceItemTlchFSAVEUlp& p_source) {
    CTraceItemTlchFSAVE::operator=(p_source);
    return *this;
}

CTraceItemTlchFSAVEUlp::~CTraceItemTlchFSAVEUlp() = default;

CTraceObjet* CTraceItemTlchFSAVEUlp::GetCTraceObjet() const {
    return new CTraceItemTlchFSAVEUlp(*this);
}

void CTraceItemTlchFSAVEUlp::AddUlp(const std::string& p_fichier, const std::string& p_version,
                                    E_TLCH_RESULT p_resultat) {
    // The CTraceObjet constructor already links the node to this item, so SetFils is not called.
    // Each call makes a new node: the same file given twice gives two lines.
    CTraceObjet* l_ulp = Posseder(new CTraceObjet("ulp", this, ""));
    l_ulp->SetParam("fichier", p_fichier);
    l_ulp->SetParam("version", p_version);
    l_ulp->SetParam("res", TexteResultat(p_resultat));
}
