/*
 * Builds a label on two levels: the phrase node and, below it, one typed element holding a text or
 * dictionary references. The constructors that take a text or a code make that element through
 * CreerElementType. Later calls find it again as the first child, so they work on a copied phrase
 * too, and on a bare one they change nothing or return an empty text. Elements and variables
 * created here belong to m_possedes; those made by copying belong to the base class.
 */
#include "trace/CTraceObjetPhrase.h"

#include <algorithm>
#include <cctype>

#include "composants/TransTypeLang.h"
#include "debug/DebugStream.h"

CTraceObjetPhrase::CTraceObjetPhrase() : CTraceObjet("phrase", nullptr, "") {}

CTraceObjetPhrase::CTraceObjetPhrase(const std::string& p_texte, const std::string& p_langue)
    : CTraceObjet("phrase", nullptr, ""), m_typePhrase(PHRASE_TEXTE_LIBRE) {
    CTraceObjet* l_element = CreerElementType("textlibre", p_texte);
    // Codes of up to two characters, the empty one included, are written as given: "fr" stays
    // "fr", while a longer name goes through the conversion.
    if (p_langue.size() < 3) {
        l_element->SetParam("lang", p_langue);
    } else {
        SPY_DEBUG << "CTraceObjetPhrase::CTraceObjetPhrase B : GetIsoCodeFromDasmerName";
        l_element->SetParam("lang", TransTypeLang::GetIsoCodeFromDasmerName(p_langue));
    }
}

CTraceObjetPhrase::CTraceObjetPhrase(E_TYPE_DICO p_type, int p_code, int p_numdico)
    : CTraceObjet("phrase", nullptr, ""), m_typePhrase(PHRASE_DICO) {
    CTraceObjet* l_element = CreerElementType("phrasedico", "");
    l_element->SetParam("code", std::to_string(p_code));
    l_element->SetParam("numdico", std::to_string(p_numdico));
    l_element->SetParam("type", TexteType(p_type));
}

CTraceObjetPhrase::CTraceObjetPhrase(E_TYPE_DICO p_type, int p_code, const std::string& p_dico)
    : CTraceObjet("phrase", nullptr, ""), m_typePhrase(PHRASE_THESAU) {
    std::string l_majuscules = p_dico;
    // The lambda takes an unsigned char because std::toupper is undefined for a negative char
    // value other than EOF.
    std::transform(l_majuscules.begin(), l_majuscules.end(), l_majuscules.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    // Code 12 with dictionary "abc" gives the text "@P12-ABC".
    CTraceObjet* l_element =
        CreerElementType("phrasethesau", "@P" + std::to_string(p_code) + "-" + l_majuscules);
    l_element->SetParam("type", TexteType(p_type));
}

CTraceObjetPhrase::CTraceObjetPhrase(E_TYPE_DICO p_type, const std::string& p_phrase)
    : CTraceObjet("phrase", nullptr, ""), m_typePhrase(PHRASE_THESAU) {
    std::string p_texte = p_phrase;
    NormaliseString(p_texte);
    CTraceObjet* l_element = CreerElementType("phrasethesau", p_texte);
    l_element->SetParam("type", TexteType(p_type));
}

CTraceObjetPhrase::CTraceObjetPhrase(const std::string& p_phrase)
    : CTraceObjet("phrase", nullptr, ""), m_typePhrase(PHRASE_THESAU) {
    std::string p_texte = p_phrase;
    NormaliseString(p_texte);
    CTraceObjet* l_element = CreerElementType("phrasethesau", p_texte);
    // Only spellings all in capitals or all in small letters count, anywhere in the text: "Thesau"
    // matches none of them and gives the second type.
    const bool l_zenta = p_texte.find("VELZEN") != std::string::npos ||
                         p_texte.find("velzen") != std::string::npos ||
                         p_texte.find("THESAU") != std::string::npos ||
                         p_texte.find("thesau") != std::string::npos;
    l_element->SetParam("type", l_zenta ? "ZENTA" : "VELMORE");
}

CTraceObjetPhrase::CTraceObjetPhrase(const CTraceObjetPhrase& p_source) : CTraceObjet(PourCopie{}) {
    Cloner(p_source);
}

CTraceObjetPhrase& CTraceObjetPhrase::operator=(const CTraceObjetPhrase& p_source) {
    if (this != &p_source)
        Cloner(p_source);
    return *this;
}

CTraceObjetPhrase::~CTraceObjetPhrase() = default;

void CTraceObjetPhrase::Cloner(const CTraceObjetPhrase& p_source) {
    if (this == &p_source)
        return;
    m_typePhrase = p_source.m_typePhrase;
    // m_possedes is not copied: the base class clones the typed element together with its
    // variables. On assignment the old element is unlinked here but stays in m_possedes until the
    // phrase is destroyed.
    CTraceObjet::Cloner(p_source);
    ResetOffset();
}

CTraceObjet* CTraceObjetPhrase::GetCTraceObjet() const {
    return new CTraceObjetPhrase(*this);
}

void CTraceObjetPhrase::NormaliseString(std::string& p_texte) {
    std::replace(p_texte.begin(), p_texte.end(), '$', '@');
}

std::string CTraceObjetPhrase::Getphrase() {
    SPY_DEBUG << "CTraceObjetPhrase::Getphrase";
    CTraceObjet* l_element = ElementType();
    return l_element ? l_element->GetPcData() : std::string();
}

void CTraceObjetPhrase::AddParam(const std::string& p_texte) {
    SPY_DEBUG << "CTraceObjetPhrase::AddParam";
    if (CTraceObjet* l_element = ElementType())
        l_element->SetPcData(l_element->GetPcData() + p_texte);
}

void CTraceObjetPhrase::AddVariable(const std::string& p_valeur) {
    SPY_DEBUG << "CTraceObjetPhrase::AddVariable";
    // The new node links itself under the typed element while the phrase owns it. Variables
    // therefore follow the order of the calls.
    if (CTraceObjet* l_element = ElementType())
        m_possedes.emplace_back(new CTraceObjet("var", l_element, p_valeur));
}

CTraceObjet* CTraceObjetPhrase::ElementType() const {
    return GetNbrFils() > 0 ? GetFils(0) : nullptr;
}

CTraceObjet* CTraceObjetPhrase::CreerElementType(const std::string& p_tag,
                                                 const std::string& p_texte) {
    // The constructor links the element to this phrase, and m_possedes keeps it alive, since the
    // links in m_Fils do not own.
    m_possedes.emplace_back(new CTraceObjet(p_tag, this, p_texte));
    return m_possedes.back().get();
}

const char* CTraceObjetPhrase::TexteType(E_TYPE_DICO p_type) {
    return p_type == DICO_ZENTA ? "ZENTA" : "VELMORE";
}
