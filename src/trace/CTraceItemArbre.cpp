/*
 * Builds the three kinds of record that trace a guided search: the tree itself, a question with
 * its numbered choices, and a cell holding question, answer and comment. All are filed in the same
 * chapter and differ by item id and tag. Apart from the label of the tree, which is a direct
 * child, phrases sit one level down under a node naming their role, created on first use. A cell
 * can also be filled from a single text whose fields are separated by a vertical bar.
 */
#include "trace/CTraceItemArbre.h"

#include "debug/DebugStream.h"
#include "phrases/Langue.h"

CTraceItemArbre::CTraceItemArbre(const std::string& p_ref)
    : CTraceItem(ID_CHAP_ARBRE, ID_ITEM_ARBRE, "arbre", "") {
    SetParam("ref", p_ref);
}

CTraceItemArbre::CTraceItemArbre(const std::string& p_ref, const CTraceObjetPhrase& p_libelle)
    : CTraceItemArbre(p_ref) {
    SetLibelleR(p_libelle);
}

CTraceItemArbre::CTraceItemArbre(const CTraceItemArbre& p_source) : CTraceItem(p_source) {}

CTraceItemArbre& CTraceItemArbre::operator=(const CTraceItemArbre& p_source) {
    CTraceItem::operator=(p_source);
    return *this;
}

CTraceItemArbre::~CTraceItemArbre() = default;

CTraceObjet* CTraceItemArbre::GetCTraceObjet() const {
    return new CTraceItemArbre(*this);
}

std::string CTraceItemArbre::GetReference() const {
    return GetParam("ref");
}

void CTraceItemArbre::SetVersion(const std::string& p_version) {
    SetParam("version", p_version);
}

void CTraceItemArbre::SetLibelleR(const CTraceObjetPhrase& p_libelle) {
    RemplacerFils("phrase", Posseder(new CTraceObjetPhrase(p_libelle)));
}

void CTraceItemArbre::SetLibelleP(CTraceObjetPhrase* p_libelle) {
    if (NonNul(p_libelle, "CTraceItemArbre::SetLibelleP"))
        RemplacerFils("phrase", p_libelle);
}

// The phrase goes under a conclusion node, because a direct phrase child is the label and
// SetLibelleR would replace it.
void CTraceItemArbre::SetConclusionR(const CTraceObjetPhrase& p_conclusion) {
    RemplacerFilsSous("conclusion", "phrase", Posseder(new CTraceObjetPhrase(p_conclusion)));
}

// The object is linked without Posseder, so it stays the caller's, while the conclusion node
// around it belongs to this item.
void CTraceItemArbre::SetConclusionP(CTraceObjetPhrase* p_conclusion) {
    if (NonNul(p_conclusion, "CTraceItemArbre::SetConclusionP"))
        RemplacerFilsSous("conclusion", "phrase", p_conclusion);
}

void CTraceItemArbre::SetResultat(E_ARBRE_RESULT p_resultat) {
    switch (p_resultat) {
    case ARBRE_RESOLU:
        SetParam("res", "RESOLU");
        break;
    case ARBRE_ABANDON:
        SetParam("res", "ABANDON");
        break;
    // Any value other than the two above is recorded as NON_RESOLU, so a new enumerator needs its
    // own case to be told apart.
    default:
        SetParam("res", "NON_RESOLU");
        break;
    }
}

CTraceItemListeArbre::CTraceItemListeArbre()
    : CTraceItem(ID_CHAP_ARBRE, ID_ITEM_LISTE_ARBRE, "listearbre", "") {}

CTraceItemListeArbre::CTraceItemListeArbre(const CTraceObjetPhrase& p_question)
    : CTraceItemListeArbre() {
    SetQuestionR(p_question);
}

CTraceItemListeArbre::CTraceItemListeArbre(const CTraceItemListeArbre& p_source)
    : CTraceItem(p_source) {}

CTraceItemListeArbre& CTraceItemListeArbre::operator=(const CTraceItemListeArbre& p_source) {
    CTraceItem::operator=(p_source);
    return *this;
}

CTraceItemListeArbre::~CTraceItemListeArbre() = default;

CTraceObjet* CTraceItemListeArbre::GetCTraceObjet() const {
    return new CTraceItemListeArbre(*this);
}

void CTraceItemListeArbre::SetQuestionR(const CTraceObjetPhrase& p_question) {
    RemplacerFilsSous("question", "phrase", Posseder(new CTraceObjetPhrase(p_question)));
}

void CTraceItemListeArbre::SetQuestionP(CTraceObjetPhrase* p_question) {
    if (NonNul(p_question, "CTraceItemListeArbre::SetQuestionP"))
        RemplacerFilsSous("question", "phrase", p_question);
}

// Appends a choice and returns its number, which starts at 1, unlike an index. The count is taken
// before the node is created: with two choices present, the new one is numbered 3.
unsigned CTraceItemListeArbre::AddChoix(const CTraceObjetPhrase& p_choix) {
    const unsigned l_num = GetNbrChoix() + 1;
    CTraceObjet* l_choix = Posseder(new CTraceObjet("choix", this, ""));
    l_choix->SetParam("num", std::to_string(l_num));
    l_choix->SetFils(Posseder(new CTraceObjetPhrase(p_choix)));
    return l_num;
}

// Counts only the choix children, so the question node does not shift the numbering.
unsigned CTraceItemListeArbre::GetNbrChoix() const {
    unsigned l_nb = 0;
    for (unsigned l_i = 0; l_i < GetNbrFils(); ++l_i)
        if (const CTraceObjet* l_fils = GetFils(l_i); l_fils && l_fils->GetTagNom() == "choix")
            ++l_nb;
    return l_nb;
}

// Valid numbers run from 1 to the number of choices, so the choices must be added before one is
// retained. A refused number leaves the earlier retained choice in place.
bool CTraceItemListeArbre::SetChoixRetenu(unsigned p_num) {
    if (p_num == 0 || p_num > GetNbrChoix()) {
        SPY_DEBUG << "CTraceItemListeArbre::SetChoixRetenu : choix inexistant num=" << p_num
                  << "    Nbr=" << GetNbrChoix();
        return false;
    }
    SetParam("retenu", std::to_string(p_num));
    return true;
}

CTraceItemCelArbre::CTraceItemCelArbre()
    : CTraceItem(ID_CHAP_ARBRE, ID_ITEM_CEL_ARBRE, "celarbre", "") {}

namespace {
// Trims both ends and leaves inner blanks alone. For two spaces, oui and a tab, the first kept
// position is 2 and the last is 4, so 3 characters are taken.
std::string SansBlancs(const std::string& p_texte) {
    const char* const kBlancs = " \t\r\n";
    const auto l_debut = p_texte.find_first_not_of(kBlancs);
    // A text that is empty or all blanks has no first kept position, and substr would throw on
    // npos.
    if (l_debut == std::string::npos)
        return std::string();
    return p_texte.substr(l_debut, p_texte.find_last_not_of(kBlancs) - l_debut + 1);
}
} // namespace

// Cuts the text at the bars, trims each field and sets only the nodes whose field is not empty.
// "Q1 | oui" gives the question Q1 and the answer oui, and no comment node is created.
CTraceItemCelArbre::CTraceItemCelArbre(const std::string& p_texte, const std::string& p_langue)
    : CTraceItemCelArbre() {
    std::string l_langue = p_langue;
    // An empty language falls back on the current one, or stays empty when no language is current.
    if (l_langue.empty()) {
        const MiradoLangue* l_courante = SM_GlobalExternalData::gObj()->GetLangueCourante();
        l_langue = l_courante ? l_courante->GetCodeIso() : std::string();
    }
    // Question, answer, comment; further fields are not ours.
    std::string l_champs[3];
    std::size_t l_debut = 0;
    for (std::string& l_champ : l_champs) {
        // A start equal to the size is still valid and gives an empty field, as after a trailing
        // bar. Only a start beyond it ends the loop, since substr would throw there.
        if (l_debut > p_texte.size())
            break;
        const std::size_t l_fin = p_texte.find('|', l_debut);
        l_champ = SansBlancs(p_texte.substr(l_debut, l_fin == std::string::npos ? std::string::npos
                                                                                : l_fin - l_debut));
        // Without a further bar the start is put one past the size, which stops the next turn. In
        // "Q1 | oui", of size 8, it goes from 0 to 4 and then to 9.
        l_debut = l_fin == std::string::npos ? p_texte.size() + 1 : l_fin + 1;
    }
    if (!l_champs[0].empty())
        SetQuestionR(PhraseDeChamp(l_champs[0], l_langue));
    if (!l_champs[1].empty())
        SetReponseR(PhraseDeChamp(l_champs[1], l_langue));
    if (!l_champs[2].empty())
        SetCommentaireR(PhraseDeChamp(l_champs[2], l_langue));
}

CTraceItemCelArbre::CTraceItemCelArbre(const CTraceItemCelArbre& p_source) : CTraceItem(p_source) {}

CTraceItemCelArbre& CTraceItemCelArbre::operator=(const CTraceItemCelArbre& p_source) {
    CTraceItem::operator=(p_source);
    return *this;
}

CTraceItemCelArbre::~CTraceItemCelArbre() = default;

CTraceObjet* CTraceItemCelArbre::GetCTraceObjet() const {
    return new CTraceItemCelArbre(*this);
}

// A field starting with @ or $ is passed to the phrase constructor without a language; any other
// field is text in the given language. The constructor trims fields beforehand, so blanks ahead of
// the marker do not hide it.
CTraceObjetPhrase CTraceItemCelArbre::PhraseDeChamp(const std::string& p_champ,
                                                    const std::string& p_langue) {
    if (!p_champ.empty() && (p_champ[0] == '@' || p_champ[0] == '$'))
        return CTraceObjetPhrase(p_champ);
    return CTraceObjetPhrase(p_champ, p_langue);
}

// The number is the caller's and is stored as given, with no check against the other cells.
void CTraceItemCelArbre::SetNumero(unsigned p_num) {
    SetParam("num", std::to_string(p_num));
}

// Calling it again replaces the phrase inside the same question node, so a cell filled from a text
// can be corrected field by field.
void CTraceItemCelArbre::SetQuestionR(const CTraceObjetPhrase& p_question) {
    RemplacerFilsSous("question", "phrase", Posseder(new CTraceObjetPhrase(p_question)));
}

void CTraceItemCelArbre::SetQuestionP(CTraceObjetPhrase* p_question) {
    if (NonNul(p_question, "CTraceItemCelArbre::SetQuestionP"))
        RemplacerFilsSous("question", "phrase", p_question);
}

void CTraceItemCelArbre::SetReponseR(const CTraceObjetPhrase& p_reponse) {
    RemplacerFilsSous("reponse", "phrase", Posseder(new CTraceObjetPhrase(p_reponse)));
}

void CTraceItemCelArbre::SetReponseP(CTraceObjetPhrase* p_reponse) {
    if (NonNul(p_reponse, "CTraceItemCelArbre::SetReponseP"))
        RemplacerFilsSous("reponse", "phrase", p_reponse);
}

// A comment set for the first time after the other fields has its node created last, since child
// order follows the order of the calls.
void CTraceItemCelArbre::SetCommentaireR(const CTraceObjetPhrase& p_commentaire) {
    RemplacerFilsSous("commentaire", "phrase", Posseder(new CTraceObjetPhrase(p_commentaire)));
}

void CTraceItemCelArbre::SetCommentaireP(CTraceObjetPhrase* p_commentaire) {
    if (NonNul(p_commentaire, "CTraceItemCelArbre::SetCommentaireP"))
        RemplacerFilsSous("commentaire", "phrase", p_commentaire);
}
