/*
 * Builds the trace element of one fault, whose code and P-code live twice: as members, read by the
 * getters and the comparison, and as parameters of the element. Copies have to carry both forms.
 * Labels, nature marks, associated variables and contexts exist only as child elements or
 * parameters, so their copying is left to the base class. The appearance and disappearance
 * contexts use separate tags, so one fault can hold both.
 */
#include "trace/CTraceItemDefaut.h"

#include <algorithm>

#include "outils/toString.h"

// Hosts fill this vector in their own code: instantiating it here brings its
// exported helpers into the shared library.
template class VecteurDynamique<VariableAssociee>;

CTraceItemDefaut::CTraceItemDefaut(E_ID_CHAPITRE p_chapitre)
    : CTraceItem(p_chapitre, ID_ITEM_DEFAUT, "def", "") {
    // Only the parameter gets this placeholder: m_codeDef stays empty, so GetCodeDef returns an
    // empty string until SetCodeDef is called.
    SetParam("codedef", "error");
}

CTraceItemDefaut::CTraceItemDefaut(E_ID_CHAPITRE p_chapitre, const std::string& p_codedef,
                                   const std::string& p_pcode)
    : CTraceItem(p_chapitre, ID_ITEM_DEFAUT, "def", ""), m_codeDef(p_codedef), m_pCode(p_pcode) {
    SetParam("codedef", p_codedef);
    if (!p_pcode.empty())
        SetParam("pcode", p_pcode);
}

CTraceItemDefaut::CTraceItemDefaut(const CTraceItemDefaut& p_source)
    : CTraceItem(p_source), m_codeDef(p_source.m_codeDef), m_pCode(p_source.m_pCode) {}

CTraceItemDefaut& CTraceItemDefaut::operator=(const CTraceItemDefaut& p_source) {
    Cloner(p_source);
    return *this;
}

CTraceItemDefaut::~CTraceItemDefaut() = default;

CTraceObjet* CTraceItemDefaut::GetCTraceObjet() const {
    return new CTraceItemDefaut(*this);
}

void CTraceItemDefaut::Cloner(const CTraceItemDefaut& p_source) {
    if (this == &p_source)
        return;
    // The base call below knows nothing of the members declared in this class, so they are copied
    // by hand; a new member must be added here and in the copy constructor.
    m_codeDef = p_source.m_codeDef;
    m_pCode = p_source.m_pCode;
    CTraceItem::Cloner(p_source);
}

bool CTraceItemDefaut::operator==(const CTraceItemDefaut& p_autre) const {
    return m_codeDef == p_autre.m_codeDef && m_pCode == p_autre.m_pCode;
}

void CTraceItemDefaut::SetCodeDef(const std::string& p_codedef) {
    m_codeDef = p_codedef;
    SetParam("codedef", p_codedef);
}

void CTraceItemDefaut::SetPCode(const std::string& p_pcode) {
    m_pCode = p_pcode;
    if (!p_pcode.empty())
        SetParam("pcode", p_pcode);
}

void CTraceItemDefaut::SetLibelleDefautR(const CTraceObjetPhrase& p_libelle) {
    // Both labels are "phrase" elements, so each sits under its own wrapper, "deflib" or
    // "defcarac"; replacing one leaves the other alone.
    RemplacerFilsSous("deflib", "phrase", Posseder(new CTraceObjetPhrase(p_libelle)));
}

void CTraceItemDefaut::SetLibelleDefautP(CTraceObjetPhrase* p_libelle) {
    if (NonNul(p_libelle, "CTraceItemDefaut::SetLibelleDefautP"))
        RemplacerFilsSous("deflib", "phrase", p_libelle);
}

void CTraceItemDefaut::SetLibelleCaracterisationR(const CTraceObjetPhrase& p_libelle) {
    RemplacerFilsSous("defcarac", "phrase", Posseder(new CTraceObjetPhrase(p_libelle)));
}

void CTraceItemDefaut::SetLibelleCaracterisationP(CTraceObjetPhrase* p_libelle) {
    if (NonNul(p_libelle, "CTraceItemDefaut::SetLibelleCaracterisationP"))
        RemplacerFilsSous("defcarac", "phrase", p_libelle);
}

void CTraceItemDefaut::SetFauxDefaut() {
    SetParam("fauxdef", "1");
}

void CTraceItemDefaut::NotifierDefautDistant() {
    // The element's presence is the whole message: it is given no value, and repeating the call
    // adds no second one.
    FilsOuCreer("defdist");
}

void CTraceItemDefaut::NotifierDefautFugitif() {
    FilsOuCreer("deffug");
}

void CTraceItemDefaut::NotifierDefautSesionDiag() {
    FilsOuCreer("defdiag");
}

void CTraceItemDefaut::AddVA(VecteurDynamique<VariableAssociee>& p_variables) {
    for (std::size_t l_i = 0; l_i < p_variables.GetTaille(); ++l_i) {
        const VariableAssociee& l_va = p_variables[l_i];
        CTraceObjet* l_noeud = Posseder(new CTraceObjet("VA", nullptr, ""));
        l_noeud->SetParam("libelle", l_va.GetLibelle());
        l_noeud->SetParam("Valeur", l_va.GetValeur());
        l_noeud->SetParam("Unite", l_va.GetUnite());
        SetFils(l_noeud);
    }
}

void CTraceItemDefaut::SetContext(bool p_apparition, char p_groupe, unsigned long p_km,
                                  float p_batterie, unsigned char p_donneeSEV, float p_vitesse,
                                  float p_Teau, float p_Text, float p_regime) {
    const std::string l_tag = p_apparition ? "ctxtapp" : "ctxtdisp";
    CTraceObjet* l_ctxt = FilsOuCreer(l_tag);
    l_ctxt->SetParam("groupe", std::string(1, p_groupe));
    l_ctxt->SetParam("km", std::to_string(p_km));

    // After the battery and the engine-state byte, each group writes two of
    // the four measures.
    struct Groupe {
        char lettre;
        const char* noms[2];
    };
    static const Groupe kGroupes[] = {
        {'A', {"Text", "Teau"}},   {'B', {"vitesse", "regime"}}, {'C', {"Text", "vitesse"}},
        {'D', {"Text", "regime"}}, {'E', {"Teau", "vitesse"}},   {'F', {"Teau", "regime"}},
    };
    const Groupe* l_groupe = nullptr;
    for (const Groupe& l_g : kGroupes)
        if (l_g.lettre == p_groupe)
            l_groupe = &l_g;
    // The group and mileage are already written by now, so the whole element is taken out, along
    // with any context of this tag left by an earlier call.
    if (!l_groupe) {
        // An unknown group carries no meaningful values: no context at all.
        RemoveFils(l_ctxt);
        return;
    }
    // Anything but the three names tested falls through to p_Text, so a new name in the table
    // needs its own branch here.
    auto l_mesure = [&](const std::string& p_nom) {
        if (p_nom == "vitesse")
            return p_vitesse;
        if (p_nom == "regime")
            return p_regime;
        return p_nom == "Teau" ? p_Teau : p_Text;
    };
    l_ctxt->SetParam("batterie", toString(p_batterie));
    l_ctxt->SetParam("donneeSEV", std::to_string(static_cast<unsigned>(p_donneeSEV)));
    // Group 'B' with a speed of 50 and a regime of 2000 writes "vitesse" from 50, then "regime"
    // from 2000; p_Teau and p_Text are left out.
    for (const char* l_nom : l_groupe->noms)
        l_ctxt->SetParam(l_nom, toString(l_mesure(l_nom)));
}

void CTraceItemDefaut::SetContext(bool p_apparition, unsigned long p_km,
                                  const StringVector& p_libelles, const StringVector& p_valeurs) {
    const std::string l_tag = p_apparition ? "ctxtapp" : "ctxtdisp";
    // An existing context is unlinked and reused, a missing one is created without a parent;
    // either way the SetFils at the end links it once.
    CTraceObjet* l_ctxt = GetFirstFils(l_tag);
    if (l_ctxt)
        RemoveFils(l_ctxt);
    else
        l_ctxt = Posseder(new CTraceObjet(l_tag, nullptr, ""));
    l_ctxt->SetParam("km", std::to_string(p_km));

    // Three labels with two values give two pairs; the third label is dropped instead of reading
    // past the end of the values.
    const std::size_t l_nb = std::min(p_libelles.size(), p_valeurs.size());
    for (std::size_t l_i = 0; l_i < l_nb; ++l_i) {
        // Each pair becomes a "jddva" holding a "libctxt" and a "valctxt", each wrapping one
        // phrase, so label and value stay distinguishable.
        CTraceObjet* l_jddva = Posseder(new CTraceObjet("jddva", l_ctxt, ""));
        CTraceObjet* l_lib = Posseder(new CTraceObjet("libctxt", l_jddva, ""));
        l_lib->SetFils(Posseder(new CTraceObjetPhrase(p_libelles[l_i])));
        CTraceObjet* l_val = Posseder(new CTraceObjet("valctxt", l_jddva, ""));
        l_val->SetFils(Posseder(new CTraceObjetPhrase(p_valeurs[l_i])));
    }
    SetFils(l_ctxt);
}
