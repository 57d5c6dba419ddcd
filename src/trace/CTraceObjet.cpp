/*
 * Implements the tree node that trace items are built on: tag, text, ordered attributes and
 * ordered children, with copying and XML output. Attributes sit in two parallel vectors matched by
 * index. Children are raw links in m_Fils, while the nodes made by Cloner are owned by m_Copies,
 * so linking a node does not transfer it. Edits call Modifie, which reports to the root set by
 * SuivreModifications. Output walks the tree recursively, to a file in pieces or to a string
 * converted to UTF-8, and both paths build their pieces with the same helpers so the layout
 * matches.
 */
#include "trace/CTraceObjet.h"

#include <algorithm>
#include <new>

#include "commun/FichierUtf8.h"
#include "debug/DebugStream.h"
#include "fncxml/WrapperFNCXML.h"

namespace {

const std::string kInconnu = "UNKNOWN";
const char kFinLigne[] = "\r\n";

// Control characters XML 1.0 cannot carry: everything below 0x20 except tab,
// line feed and carriage return.
bool HorsXml(unsigned char c) {
    return c < 0x20 && c != '\t' && c != '\n' && c != '\r';
}

void Ecrire(FileSpec& p_fichier, long& p_nbOctets, const std::string& p_texte) {
    // The total runs through the whole recursion, each piece adding what Write returns, so the
    // first caller must initialise it.
    p_nbOctets += p_fichier.Write(p_texte.data(), static_cast<int>(p_texte.size()), true);
}

} // namespace

// One counter for all trees; Modifie advances it only for a node that has a root to report to.
unsigned long CTraceObjet::s_Modifications = 0;

CTraceObjet::CTraceObjet() : m_TagNom(kInconnu) {}

CTraceObjet::CTraceObjet(const std::string& p_tag, CTraceObjet* p_parent,
                         const std::string& p_pcData)
    : m_TagNom(p_tag), m_PcData(p_pcData) {
    // Linking is not owning: the creator must keep this node alive for as long as the parent may
    // reach it.
    if (p_parent)
        p_parent->SetFils(this);
}

CTraceObjet::CTraceObjet(const CTraceObjet& p_source) : CTraceObjet() {
    Cloner(p_source);
}

CTraceObjet& CTraceObjet::operator=(const CTraceObjet& p_source) {
    SPY_DEBUG << "ALERTE CTraceObjet operator=";
    if (&p_source != this)
        Cloner(p_source);
    // Reset even on self-assignment, where Cloner is skipped, so a search under way starts again.
    m_Offset = 0;
    return *this;
}

CTraceObjet::~CTraceObjet() = default;

CTraceObjet* CTraceObjet::GetCTraceObjet() const {
    return new CTraceObjet(*this);
}

// Replaces the whole content with a deep copy but leaves m_Suivi alone: the node keeps reporting
// to its own root, not to the source's. Null children are dropped, so the copy can have fewer
// children than the source.
void CTraceObjet::Cloner(const CTraceObjet& p_source) {
    if (&p_source == this)
        return;
    m_TagNom = p_source.m_TagNom;
    m_PcData = p_source.m_PcData;
    FlushParam();
    m_ParamNom = p_source.m_ParamNom;
    m_ParamValeur = p_source.m_ParamValeur;
    RemoveAllFils();
    // The copies of the previous content are no longer linked.
    std::vector<std::unique_ptr<CTraceObjet>> anciennes;
    // Keeps the old copies alive until the function returns. If p_source is one of them, its
    // children can still be read in the loop below.
    anciennes.swap(m_Copies);
    for (CTraceObjet* fils : p_source.m_Fils) {
        if (!fils) {
            SPY_DEBUG << "CTraceObjet::Cloner : Tentative de duplication d'un objet null";
            continue;
        }
        // The virtual call lets the child choose the type of its copy. The unique_ptr holds the
        // copy until m_Copies takes it over.
        std::unique_ptr<CTraceObjet> copie(fils->GetCTraceObjet());
        if (m_Suivi)
            copie->SuivreModifications(m_Suivi);
        SetFils(copie.get());
        m_Copies.push_back(std::move(copie));
    }
    m_Offset = 0;
    Modifie();
}

// Passes the root down to the owned copies only; children linked from elsewhere through SetFils
// keep the root they had.
void CTraceObjet::SuivreModifications(CTraceObjet* p_racine) {
    m_Suivi = p_racine;
    for (const auto& copie : m_Copies)
        copie->SuivreModifications(p_racine);
}

void CTraceObjet::Modifie() {
    if (m_Suivi) {
        m_Suivi->m_Modifie = true;
        ++s_Modifications;
    }
}

// Attributes -----------------------------------------------------------------

unsigned CTraceObjet::GetParamNbr() const {
    if (m_ParamNom.size() != m_ParamValeur.size())
        SPY_DEBUG << "CTraceObjet : ALERTE desynchronisation de m_ParamNom et m_ParamValeur";
    return static_cast<unsigned>(m_ParamNom.size());
}

std::string CTraceObjet::GetParamNom(unsigned p_index) const {
    return p_index < m_ParamNom.size() ? m_ParamNom[p_index] : kInconnu;
}

std::string CTraceObjet::GetParamValeur(unsigned p_index) const {
    return p_index < m_ParamValeur.size() ? m_ParamValeur[p_index] : kInconnu;
}

bool CTraceObjet::SetParamNom(unsigned p_index, const std::string& p_nom) {
    if (p_index >= m_ParamNom.size())
        return false;
    m_ParamNom[p_index] = p_nom;
    Modifie();
    return true;
}

bool CTraceObjet::SetParamValeur(unsigned p_index, const std::string& p_valeur) {
    if (p_index >= m_ParamValeur.size())
        return false;
    m_ParamValeur[p_index] = p_valeur;
    Modifie();
    return true;
}

// Returns the first match. An absent attribute and one set to an empty text both give an empty
// string.
std::string CTraceObjet::GetParam(const std::string& p_nom) const {
    std::size_t n = std::min(m_ParamNom.size(), m_ParamValeur.size());
    for (std::size_t i = 0; i < n; ++i)
        if (m_ParamNom[i] == p_nom)
            return m_ParamValeur[i];
    return {};
}

void CTraceObjet::SetParam(const std::string& p_nom, const std::string& p_valeur) {
    // The limit is checked first: a full node refuses even an update.
    if (m_ParamNom.size() >= NB_PARAM_MAX) {
        SPY_DEBUG << "CTraceObjet::SetParam : Impossible d'ajouter plus de " << NB_PARAM_MAX
                  << " parametres";
        return;
    }
    SetParamHorsLimite(p_nom, p_valeur);
}

// Replaces the value of every attribute with this name, or appends a new one, so attributes are
// written in the order they were first set. Duplicate names can arise through SetParamNom, which
// does not compare names.
void CTraceObjet::SetParamHorsLimite(const std::string& p_nom, const std::string& p_valeur) {
    bool trouve = false;
    std::size_t n = std::min(m_ParamNom.size(), m_ParamValeur.size());
    for (std::size_t i = 0; i < n; ++i)
        if (m_ParamNom[i] == p_nom) {
            m_ParamValeur[i] = p_valeur;
            trouve = true;
        }
    if (!trouve) {
        m_ParamNom.push_back(p_nom);
        m_ParamValeur.push_back(p_valeur);
    }
    Modifie();
}

void CTraceObjet::FlushParam() {
    m_ParamNom.clear();
    m_ParamValeur.clear();
    Modifie();
}

// Children -------------------------------------------------------------------

void CTraceObjet::LogHorsLimite(unsigned p_index) const {
    SPY_DEBUG << __FILE__ << " (" << __LINE__ << " : ACCES HORS LIMITE  index=" << p_index
              << "    Size=" << GetNbrFils();
}

CTraceObjet* CTraceObjet::GetFils(unsigned p_index) const {
    if (p_index >= m_Fils.size()) {
        LogHorsLimite(p_index);
        return nullptr;
    }
    return m_Fils[p_index];
}

void CTraceObjet::SetFils(CTraceObjet* p_fils) {
    // Addresses are compared, not content, so two equal nodes can both be linked. A null is
    // accepted once, and the copy and output loops skip it.
    if (std::find(m_Fils.begin(), m_Fils.end(), p_fils) != m_Fils.end()) {
        SPY_DEBUG << "CTraceObjet::SetFils : Tentative d'insertion d'un fils existant";
        return;
    }
    m_Fils.push_back(p_fils);
    Modifie();
}

void CTraceObjet::RemoveFils(CTraceObjet* p_fils) {
    auto it = std::find(m_Fils.begin(), m_Fils.end(), p_fils);
    if (it != m_Fils.end()) {
        // Only the link goes; a node owned by m_Copies stays allocated until the next Cloner or
        // the end of this node.
        m_Fils.erase(it);
        Modifie();
    }
}

void CTraceObjet::RemoveAllFils() {
    m_Fils.clear();
    Modifie();
}

// Advances the one cursor of the node and leaves it just after the match. With children a, b, a,
// the first search for a returns index 0 and leaves the cursor at 1; the next skips b, returns
// index 2 and leaves 3; a third returns null. Two interleaved searches on the same node would
// therefore disturb each other.
CTraceObjet* CTraceObjet::Scan(const std::string& p_tag) {
    while (m_Offset < m_Fils.size()) {
        CTraceObjet* fils = m_Fils[m_Offset++];
        if (fils && fils->m_TagNom == p_tag)
            return fils;
    }
    return nullptr;
}

CTraceObjet* CTraceObjet::GetFirstFils(const std::string& p_tag) {
    m_Offset = 0;
    return Scan(p_tag);
}

CTraceObjet* CTraceObjet::GetNextFils(const std::string& p_tag) {
    return Scan(p_tag);
}

// Output ---------------------------------------------------------------------

namespace {

// A reader gives a raw carriage return back as a line feed, and a line feed
// or a tab in an attribute value as a space: those are written as character
// references so that every text comes back as it was.
std::string Echapper(const std::string& p_texte, bool p_attribut) {
    std::string sortie;
    sortie.reserve(p_texte.size() + p_texte.size() / 8);
    for (char c : p_texte) {
        switch (c) {
        case '&':
            sortie += "&amp;";
            break;
        case '<':
            sortie += "&lt;";
            break;
        case '>':
            sortie += "&gt;";
            break;
        case '\'':
            sortie += "&apos;";
            break;
        case '"':
            sortie += "&quot;";
            break;
        case '\r':
            sortie += "&#xD;";
            break;
        case '\n':
            if (p_attribut)
                sortie += "&#xA;";
            else
                sortie.push_back(c);
            break;
        case '\t':
            if (p_attribut)
                sortie += "&#x9;";
            else
                sortie.push_back(c);
            break;
        default:
            // XML 1.0 forbids these characters even as references, so each becomes the replacement
            // character and the original byte is lost.
            if (HorsXml(static_cast<unsigned char>(c)))
                sortie += "&#xFFFD;";
            else
                sortie.push_back(c);
        }
    }
    return sortie;
}

} // namespace

std::string CTraceObjet::TransformXmlString(const std::string& p_texte) {
    return Echapper(p_texte, false);
}

namespace {

// The pieces of an element, built by appending: the nodes are written as
// "<tag", the attributes, the body, the children and the end tag.
void Fermeture(std::string& p_texte, const std::string& p_tag) {
    p_texte += "</";
    p_texte += p_tag;
    p_texte += '>';
    p_texte += kFinLigne;
}

// ` nom="valeur"` for each attribute.
void Attributs(std::string& p_texte, const std::vector<std::string>& p_noms,
               const std::vector<std::string>& p_valeurs) {
    const std::size_t n = std::min(p_noms.size(), p_valeurs.size());
    for (std::size_t i = 0; i < n; ++i) {
        p_texte += ' ';
        // Names go out unescaped, so they must already be valid XML names.
        p_texte += p_noms[i];
        p_texte += "=\"";
        p_texte += Echapper(p_valeurs[i], true);
        p_texte += '"';
    }
}

// The end of the start tag and the escaped text; a node without children
// also gets its end tag there.
void Corps(std::string& p_texte, const std::string& p_tag, const std::string& p_pcData,
           bool p_feuille) {
    p_texte += '>';
    if (!p_pcData.empty())
        p_texte += CTraceObjet::TransformXmlString(p_pcData);
    if (p_feuille)
        Fermeture(p_texte, p_tag);
    else
        p_texte += kFinLigne;
}

} // namespace

void CTraceObjet::EcritureTrace(FileSpec& p_fichier, long& p_nbOctets) const {
    // With neither a valid handle nor a buffer nothing is written, and p_nbOctets keeps its value.
    if (p_fichier.GetHandle() < 0 && !p_fichier.GetTampon())
        return;
    std::string piece(1, '<');
    piece += m_TagNom;
    Ecrire(p_fichier, p_nbOctets, piece);
    if (!m_ParamNom.empty()) {
        piece.clear();
        Attributs(piece, m_ParamNom, m_ParamValeur);
        Ecrire(p_fichier, p_nbOctets, piece);
    }
    piece.clear();
    Corps(piece, m_TagNom, m_PcData, m_Fils.empty());
    Ecrire(p_fichier, p_nbOctets, piece);
    // Corps has already closed a node without children, so going on would write the end tag twice.
    // A list holding only nulls is not empty and takes the long form, here as in Corps.
    if (m_Fils.empty())
        return;
    for (CTraceObjet* fils : m_Fils)
        if (fils)
            fils->EcritureTrace(p_fichier, p_nbOctets);
    piece.clear();
    Fermeture(piece, m_TagNom);
    Ecrire(p_fichier, p_nbOctets, piece);
}

void CTraceObjet::GetStringNodeUTF8(std::string& p_sortie, WrapperFNCXML* p_xml) const {
    p_sortie += '<';
    p_sortie += m_TagNom;
    std::string piece;
    if (!m_ParamNom.empty()) {
        Attributs(piece, m_ParamNom, m_ParamValeur);
        p_sortie += AnsiToUtf8(piece, p_xml);
        piece.clear();
    }
    Corps(piece, m_TagNom, m_PcData, m_Fils.empty());
    // Each piece is converted before it is appended, and children convert their own, so no text
    // goes through the conversion twice.
    p_sortie += AnsiToUtf8(piece, p_xml);
    if (m_Fils.empty())
        return;
    for (CTraceObjet* fils : m_Fils)
        if (fils)
            fils->GetStringNodeUTF8(p_sortie, p_xml);
    Fermeture(p_sortie, m_TagNom);
}

std::string CTraceObjet::AnsiToUtf8(const std::string& p_texte, WrapperFNCXML* p_xml) {
    if (!p_xml)
        return p_texte;
    // Four bytes per input byte hold any conversion; only the bytes produced are read.
    const std::size_t capacite = p_texte.size() * 4;
    // A text of 10 bytes gets a buffer of 41, with 40 announced as its capacity. Allocating
    // without exceptions lets a failure fall back to the unconverted text.
    std::unique_ptr<char[]> tampon(new (std::nothrow) char[capacite + 1]);
    if (!tampon) {
        SPY_DEBUG << "AnsiToUtf8 - Echec allocation tableau";
        return p_texte;
    }
    long produit = 0;
    if (!p_xml->Ansi_To_UTF8(p_texte.data(), static_cast<long>(p_texte.size()), tampon.get(),
                             produit, static_cast<long>(capacite))) {
        SPY_DEBUG << "CTraceObjet::AnsiToUtf8, échec de la conversion pour le texte : " << p_texte;
        return p_texte;
    }
    return std::string(tampon.get(), static_cast<std::size_t>(produit));
}
