/*
 * Keeps an XML element in one of two forms, strings and vectors filled by the setters or a packed
 * byte block made by Cloner, and writes either as XML. C() is the gate between them: on first
 * access it turns the block into the other form and drops it. TaillePaquet, EmballerDans, Deballer
 * and EcrirePaquet share one byte layout and must change together. Setters report through Modifie
 * to the root given to SuivreModifications. EcritureTrace writes a packed node without unpacking
 * it.
 */
#include "noeud/CTraceObjet.h"

#include <algorithm>
#include <cassert>
#include <cstring>
#include <new>
#include <string_view>
#include <typeinfo>

#include "debug/DebugStream.h"
#include "fncxml/WrapperFNCXML.h"
#include "noeud/FichierUtf8.h"
#include "noeud/Serialisation.h"

namespace {

const std::string kInconnu = "UNKNOWN";
const char kFinLigne[] = "\r\n";

// Control characters XML 1.0 cannot carry: everything below 0x20 except tab,
// line feed and carriage return.
bool HorsXml(unsigned char c) {
    return c < 0x20 && c != '\t' && c != '\n' && c != '\r';
}

} // namespace

// Grows with the changes made to followed trees and is never reset, so a caller compares two
// readings to learn whether something changed in between.
unsigned long CTraceObjet::s_Modifications = 0;

// Callers see fils, while copies serves ownership. A child made by Cloner is entered in both, one
// linked by SetFils in fils alone, so releasing a Contenu leaves linked children alive. The lists
// noms and valeurs run in parallel, index for index.
struct CTraceObjet::Contenu {
    std::string tag = kInconnu;
    std::string pcData;
    std::vector<std::string> noms;
    std::vector<std::string> valeurs;
    std::vector<CTraceObjet*> fils;
    // Copies made by Cloner, released with the node.
    std::vector<std::unique_ptr<CTraceObjet>> copies;
};

namespace {

// The packed content of a copy: the tag, the text, the attributes, then
// the children, each either a node of the plain class packed inline or a
// pointer to a copy of another class, owned by the node. Lengths and
// counts are variable-length integers.
enum : unsigned char { kFilsEnLigne = 0, kFilsPointeur = 1 };

// The bytes of a length or count.
std::size_t TailleTaille(std::size_t p_n) {
    // A byte carries seven bits, so 127 takes 1 byte, 128 takes 2 and 16384 takes 3; zero still
    // takes one.
    std::size_t n = 1;
    while (p_n >= 0x80) {
        p_n >>= 7;
        ++n;
    }
    return n;
}

// Low seven bits go first, with the top bit set when more bytes follow: 300 becomes 0xAC 0x02,
// which Taille reads back as 44 + (2 << 7). The length must match TailleTaille, from which the
// block is sized.
unsigned char* PoserTaille(unsigned char* p_w, std::size_t p_n) {
    while (p_n >= 0x80) {
        *p_w++ = static_cast<unsigned char>((p_n & 0x7F) | 0x80);
        p_n >>= 7;
    }
    *p_w++ = static_cast<unsigned char>(p_n);
    return p_w;
}

unsigned char* PoserTexte(unsigned char* p_w, std::string_view p_texte) {
    p_w = PoserTaille(p_w, p_texte.size());
    // An empty view may hold a null pointer, which memcpy does not accept even for a size of zero.
    if (!p_texte.empty())
        std::memcpy(p_w, p_texte.data(), p_texte.size());
    return p_w + p_texte.size();
}

// Reads the packed content in order.
struct Lecteur {
    // Position of the next read. The layout carries no field markers, so reads must follow exactly
    // the order in which EmballerDans wrote.
    const unsigned char* p;

    std::size_t Taille() {
        std::size_t n = 0;
        for (unsigned decalage = 0;; decalage += 7) {
            const unsigned char c = *p++;
            n |= static_cast<std::size_t>(c & 0x7F) << decalage;
            if (!(c & 0x80))
                return n;
        }
    }
    // The view points into the block and dies with it; code that keeps the text must copy it, as
    // Deballer does.
    std::string_view Texte() {
        const std::size_t n = Taille();
        std::string_view t(reinterpret_cast<const char*>(p), n);
        p += n;
        return t;
    }
    CTraceObjet* Pointeur() {
        CTraceObjet* l_pointeur;
        // The pointer follows texts of varying length, so it may lie at an unaligned address;
        // memcpy reads it from there.
        std::memcpy(&l_pointeur, p, sizeof l_pointeur);
        p += sizeof l_pointeur;
        return l_pointeur;
    }
};

// Walks a packed node: p_noeud(tag, text, attribute count) first, then
// p_attribut(name, value) for each, p_fils(kind, lecteur) for each child
// (which must consume it), and p_fin() at the end.
template <typename Noeud, typename Attribut, typename Fils, typename Fin>
void Parcourir(Lecteur& l, Noeud p_noeud, Attribut p_attribut, Fils p_fils, Fin p_fin) {
    const std::string_view tag = l.Texte();
    const std::string_view pcData = l.Texte();
    const std::size_t nbAttributs = l.Taille();
    p_noeud(tag, pcData, nbAttributs);
    for (std::size_t i = 0; i < nbAttributs; ++i) {
        // Two statements fix the order, name before value; as arguments of one call the two reads
        // could happen in either order.
        const std::string_view nom = l.Texte();
        const std::string_view valeur = l.Texte();
        p_attribut(nom, valeur);
    }
    const std::size_t nbFils = l.Taille();
    // The kind byte is consumed before p_fils starts. The callback must leave the reader just past
    // the child, or the next kind byte is read from the wrong place.
    for (std::size_t i = 0; i < nbFils; ++i)
        p_fils(*l.p++, l);
    p_fin(nbFils);
}

// Skips a packed node, calling p_pointeur for every pointer it holds.
template <typename F> void PourChaquePointeur(Lecteur& l, F p_pointeur) {
    // Descends into inline children, whose pointers lie in this same block, but not through a
    // pointer: that copy manages its own content.
    Parcourir(
        l, [](std::string_view, std::string_view, std::size_t) {},
        [](std::string_view, std::string_view) {},
        [&](unsigned char genre, Lecteur& l2) {
            if (genre == kFilsPointeur)
                p_pointeur(l2.Pointeur());
            else
                PourChaquePointeur(l2, p_pointeur);
        },
        [](std::size_t) {});
}

} // namespace

CTraceObjet::CTraceObjet() : m_Contenu(std::make_unique<Contenu>()) {}

CTraceObjet::CTraceObjet(const std::string& p_tag, CTraceObjet* p_parent,
                         const std::string& p_pcData)
    : m_Contenu(std::make_unique<Contenu>()) {
    m_Contenu->tag = p_tag;
    m_Contenu->pcData = p_pcData;
    if (p_parent)
        p_parent->SetFils(this);
}

CTraceObjet::CTraceObjet(const CTraceObjet& p_source) {
    Cloner(p_source);
}

// Leaves m_Contenu and m_Paquet both null. Cloner must run before IsTag, SuivreModifications or
// EcritureTrace, which take one of the two as present.
CTraceObjet::CTraceObjet(PourCopie) {}

CTraceObjet& CTraceObjet::operator=(const CTraceObjet& p_source) {
    SPY_DEBUG << "ALERTE CTraceObjet operator=";
    if (&p_source != this)
        Cloner(p_source);
    m_Offset = 0;
    return *this;
}

CTraceObjet::~CTraceObjet() {
    // Unpacking hands the copies to Contenu::copies and nulls m_Paquet but leaves
    // m_PaquetPointeurs set, so both must be tested. The copies are thus deleted once, by the form
    // that holds them.
    if (m_Paquet && m_PaquetPointeurs) {
        Lecteur l{m_Paquet.get()};
        PourChaquePointeur(l, [](CTraceObjet* p) { delete p; });
    }
}

CTraceObjet* CTraceObjet::GetCTraceObjet() const {
    // The caller owns the result. EmballerDans calls this for children of other classes, so a
    // subclass that does not override it is copied as a plain node.
    return new CTraceObjet(*this);
}

void CTraceObjet::Cloner(const CTraceObjet& p_source) {
    if (&p_source == this)
        return;
    // The source's children are copied before the previous content goes:
    // one of them may be this node's own copy. Packed straight into a
    // block of its size.
    const std::size_t l_taille = p_source.TaillePaquet();
    std::unique_ptr<unsigned char[]> nouveau(new unsigned char[l_taille]);
    bool pointeurs = false;
    const unsigned char* const l_fin = p_source.EmballerDans(nouveau.get(), pointeurs);
    static_cast<void>(l_fin);
    assert(l_fin == nouveau.get() + l_taille);
    // The copies of the previous content are no longer linked.
    std::unique_ptr<Contenu> ancienContenu = std::move(m_Contenu);
    // The old Contenu stays in its local until the function returns, so a p_source that it owns
    // remains alive. With m_Contenu now null, C() will read the new block.
    std::unique_ptr<unsigned char[]> ancienPaquet = std::move(m_Paquet);
    if (ancienPaquet && m_PaquetPointeurs) {
        Lecteur l{ancienPaquet.get()};
        PourChaquePointeur(l, [](CTraceObjet* p) { delete p; });
    }
    m_Paquet = std::move(nouveau);
    m_PaquetPointeurs = pointeurs;
    // A followed node stays followed: copies held by pointer learn the root here, inline ones when
    // Deballer creates them.
    if (m_Suivi)
        SuivreModifications(m_Suivi);
    m_Offset = 0;
    Modifie();
}

// Must take the same branches as EmballerDans. A node with tag "VIN" and nothing else needs 7
// bytes: 1 + 3 for the tag, then one each for the empty text, the attribute count and the child
// count. Reading through C() unpacks a source that was packed.
std::size_t CTraceObjet::TaillePaquet() const {
    const Contenu& c = C();
    auto texte = [](const std::string& t) { return TailleTaille(t.size()) + t.size(); };
    std::size_t n = texte(c.tag) + texte(c.pcData);
    const std::size_t nbAttributs = std::min(c.noms.size(), c.valeurs.size());
    n += TailleTaille(nbAttributs);
    for (std::size_t i = 0; i < nbAttributs; ++i)
        n += texte(c.noms[i]) + texte(c.valeurs[i]);
    std::size_t nbFils = 0;
    for (const CTraceObjet* fils : c.fils) {
        if (!fils)
            continue;
        ++nbFils;
        // One byte holds the kind. The exact type decides, because a subclass may have members and
        // overrides that the packed layout cannot carry.
        n += 1 +
             (typeid(*fils) == typeid(CTraceObjet) ? fils->TaillePaquet() : sizeof(CTraceObjet*));
    }
    return n + TailleTaille(nbFils);
}

// Packs the content at p_w, with a copy of every child: inline for the
// plain node class, else its own heap copy (p_pointeurs set then).
unsigned char* CTraceObjet::EmballerDans(unsigned char* p_w, bool& p_pointeurs) const {
    const Contenu& c = C();
    p_w = PoserTexte(p_w, c.tag);
    p_w = PoserTexte(p_w, c.pcData);
    const std::size_t n = std::min(c.noms.size(), c.valeurs.size());
    p_w = PoserTaille(p_w, n);
    for (std::size_t i = 0; i < n; ++i) {
        p_w = PoserTexte(p_w, c.noms[i]);
        p_w = PoserTexte(p_w, c.valeurs[i]);
    }
    std::size_t nbFils = 0;
    for (const CTraceObjet* fils : c.fils)
        nbFils += fils != nullptr;
    p_w = PoserTaille(p_w, nbFils);
    for (const CTraceObjet* fils : c.fils) {
        if (!fils) {
            SPY_DEBUG << "CTraceObjet::Cloner : Tentative de duplication d'un objet null";
            continue;
        }
        if (typeid(*fils) == typeid(CTraceObjet)) {
            *p_w++ = kFilsEnLigne;
            // The whole subtree goes into the same block, and the flag is shared, so a pointer
            // found deeper down also sets it for the block's owner.
            p_w = fils->EmballerDans(p_w, p_pointeurs);
        } else {
            *p_w++ = kFilsPointeur;
            // The block owns this copy until the destructor or the next Cloner deletes it, or
            // Deballer moves it into copies.
            CTraceObjet* copie = fils->GetCTraceObjet();
            std::memcpy(p_w, &copie, sizeof copie);
            p_w += sizeof copie;
            p_pointeurs = true;
        }
    }
    return p_w;
}

// Afterwards m_Contenu is set and m_Paquet is null. Reading leaves the element's meaning alone but
// may change its form, which is why a const method works on mutable members.
CTraceObjet::Contenu& CTraceObjet::C() const {
    if (m_Contenu)
        return *m_Contenu;
    auto c = std::make_unique<Contenu>();
    if (!m_Paquet) {
        m_Contenu = std::move(c);
        return *m_Contenu;
    }
    const unsigned char* p = m_Paquet.get();
    Deballer(p, *c);
    m_Contenu = std::move(c);
    // Freed last, since Deballer reads its texts out of the block.
    m_Paquet.reset();
    return *m_Contenu;
}

// Unpacks the node with its inline descendants in one go, and leaves p_p just past them so that
// the parent can continue with its next child.
void CTraceObjet::Deballer(const unsigned char*& p_p, Contenu& p_c) const {
    Lecteur l{p_p};
    Parcourir(
        l,
        [&](std::string_view tag, std::string_view pcData, std::size_t nb) {
            p_c.tag.assign(tag);
            p_c.pcData.assign(pcData);
            p_c.noms.reserve(nb);
            p_c.valeurs.reserve(nb);
        },
        [&](std::string_view nom, std::string_view valeur) {
            p_c.noms.emplace_back(nom);
            p_c.valeurs.emplace_back(valeur);
        },
        [&](unsigned char genre, Lecteur& l2) {
            std::unique_ptr<CTraceObjet> fils;
            if (genre == kFilsPointeur) {
                fils.reset(l2.Pointeur());
            } else {
                fils.reset(new CTraceObjet());
                fils->Deballer(l2.p, *fils->m_Contenu);
                // Comes after the unpacking: the grandchildren were built while this child
                // followed nothing, and SuivreModifications reaches them through its copies.
                if (m_Suivi)
                    fils->SuivreModifications(m_Suivi);
            }
            // The raw address is taken before the move, which empties this pointer.
            p_c.fils.push_back(fils.get());
            p_c.copies.push_back(std::move(fils));
        },
        [](std::size_t) {});
    p_p = l.p;
}

// The root is kept by address, so it must outlive the nodes that follow it; passing null ends the
// tracking.
void CTraceObjet::SuivreModifications(CTraceObjet* p_racine) {
    m_Suivi = p_racine;
    if (m_Paquet) {
        // Inline children are not objects yet; Deballer gives them m_Suivi when it creates them.
        if (!m_PaquetPointeurs)
            return;
        Lecteur l{m_Paquet.get()};
        PourChaquePointeur(l, [&](CTraceObjet* p) { p->SuivreModifications(p_racine); });
        return;
    }
    for (const auto& copie : m_Contenu->copies)
        copie->SuivreModifications(p_racine);
}

// Marks the root rather than this node, unless the node follows itself. Without a root the change
// is neither flagged nor counted.
void CTraceObjet::Modifie() {
    if (m_Suivi) {
        m_Suivi->m_Modifie = true;
        ++s_Modifications;
    }
}

const std::string& CTraceObjet::GetTagNom() const {
    return C().tag;
}

// The tag is the first text of the block, so a packed node is compared in place and a Scan does
// not unpack the children it passes over.
bool CTraceObjet::IsTag(const std::string& p_tag) const {
    if (m_Contenu)
        return m_Contenu->tag == p_tag;
    Lecteur l{m_Paquet.get()};
    return l.Texte() == p_tag;
}

void CTraceObjet::SetTagNom(const std::string& p_tag) {
    C().tag = p_tag;
    Modifie();
}

const std::string& CTraceObjet::GetPcData() const {
    return C().pcData;
}

void CTraceObjet::SetPcData(const std::string& p_pcData) {
    C().pcData = p_pcData;
    Modifie();
}

unsigned CTraceObjet::GetNbrFils() const {
    return static_cast<unsigned>(C().fils.size());
}

// Attributes -----------------------------------------------------------------

unsigned CTraceObjet::GetParamNbr() const {
    if (C().noms.size() != C().valeurs.size())
        SPY_DEBUG << "CTraceObjet : ALERTE desynchronisation de m_ParamNom et m_ParamValeur";
    return static_cast<unsigned>(C().noms.size());
}

// An index past the end gives "UNKNOWN", whereas GetParam answers a missing name with an empty
// string.
std::string CTraceObjet::GetParamNom(unsigned p_index) const {
    return p_index < C().noms.size() ? C().noms[p_index] : kInconnu;
}

std::string CTraceObjet::GetParamValeur(unsigned p_index) const {
    return p_index < C().valeurs.size() ? C().valeurs[p_index] : kInconnu;
}

bool CTraceObjet::SetParamNom(unsigned p_index, const std::string& p_nom) {
    if (p_index >= C().noms.size())
        return false;
    C().noms[p_index] = p_nom;
    Modifie();
    return true;
}

bool CTraceObjet::SetParamValeur(unsigned p_index, const std::string& p_valeur) {
    if (p_index >= C().valeurs.size())
        return false;
    C().valeurs[p_index] = p_valeur;
    Modifie();
    return true;
}

// SetParamNom can give two attributes the same name: the first match is returned here, while
// SetParamHorsLimite updates them all.
std::string CTraceObjet::GetParam(const std::string& p_nom) const {
    std::size_t n = std::min(C().noms.size(), C().valeurs.size());
    for (std::size_t i = 0; i < n; ++i)
        if (C().noms[i] == p_nom)
            return C().valeurs[i];
    return {};
}

void CTraceObjet::SetParam(const std::string& p_nom, const std::string& p_valeur) {
    // The limit is checked first: a full node refuses even an update.
    if (C().noms.size() >= NB_PARAM_MAX) {
        SPY_DEBUG << "CTraceObjet::SetParam : Impossible d'ajouter plus de " << NB_PARAM_MAX
                  << " parametres";
        // Leaves before Modifie, so a refused call does not mark the root as changed.
        return;
    }
    SetParamHorsLimite(p_nom, p_valeur);
}

void CTraceObjet::SetParamHorsLimite(const std::string& p_nom, const std::string& p_valeur) {
    bool trouve = false;
    std::size_t n = std::min(C().noms.size(), C().valeurs.size());
    for (std::size_t i = 0; i < n; ++i)
        if (C().noms[i] == p_nom) {
            C().valeurs[i] = p_valeur;
            trouve = true;
        }
    if (!trouve) {
        C().noms.push_back(p_nom);
        C().valeurs.push_back(p_valeur);
    }
    Modifie();
}

void CTraceObjet::FlushParam() {
    C().noms.clear();
    C().valeurs.clear();
    Modifie();
}

// Children -------------------------------------------------------------------

void CTraceObjet::LogHorsLimite(unsigned p_index) const {
    SPY_DEBUG << __FILE__ << " (" << __LINE__ << " : ACCES HORS LIMITE  index=" << p_index
              << "    Size=" << GetNbrFils();
}

CTraceObjet* CTraceObjet::GetFils(unsigned p_index) const {
    if (p_index >= C().fils.size()) {
        LogHorsLimite(p_index);
        return nullptr;
    }
    return C().fils[p_index];
}

// The child stays the caller's, who must unlink it before deleting it. Null is accepted once, then
// counts as a duplicate; Scan and the writers skip it.
void CTraceObjet::SetFils(CTraceObjet* p_fils) {
    if (std::find(C().fils.begin(), C().fils.end(), p_fils) != C().fils.end()) {
        SPY_DEBUG << "CTraceObjet::SetFils : Tentative d'insertion d'un fils existant";
        return;
    }
    C().fils.push_back(p_fils);
    Modifie();
}

// Unlinks without deleting. A copy made by Cloner stays in copies, so its address remains valid
// until this node is destroyed or refilled.
void CTraceObjet::RemoveFils(CTraceObjet* p_fils) {
    auto it = std::find(C().fils.begin(), C().fils.end(), p_fils);
    if (it != C().fils.end()) {
        C().fils.erase(it);
        Modifie();
    }
}

void CTraceObjet::RemoveAllFils() {
    C().fils.clear();
    Modifie();
}

// The node has a single walk position, which moves past the child returned. With children A, B, A,
// GetFirstFils("A") returns the first and leaves 1, GetNextFils("A") returns the third and leaves
// 3, and the next call gives null. Two walks on the same node disturb each other.
CTraceObjet* CTraceObjet::Scan(const std::string& p_tag) {
    while (m_Offset < C().fils.size()) {
        CTraceObjet* fils = C().fils[m_Offset++];
        if (fils && fils->IsTag(p_tag))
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
WrapperFNCXML::Remplacements Echappements(bool p_attribut) {
    WrapperFNCXML::Remplacements r{};
    for (unsigned char c = 0; c < 0x20; ++c)
        if (HorsXml(c))
            r.Poser(c, "&#xFFFD;");
    r.Poser('&', "&amp;");
    r.Poser('<', "&lt;");
    r.Poser('>', "&gt;");
    r.Poser('\'', "&apos;");
    r.Poser('"', "&quot;");
    r.Poser('\r', "&#xD;");
    if (p_attribut) {
        r.Poser('\n', "&#xA;");
        r.Poser('\t', "&#x9;");
    }
    return r;
}
// Both output paths, Echapper and Ecrivain, use these two tables, so they escape alike.
const WrapperFNCXML::Remplacements kEchappementTexte = Echappements(false);
const WrapperFNCXML::Remplacements kEchappementAttribut = Echappements(true);

std::string Echapper(std::string_view p_texte, bool p_attribut) {
    return WrapperFNCXML::Remplacer(p_texte, p_attribut ? kEchappementAttribut : kEchappementTexte);
}

} // namespace

std::string CTraceObjet::TransformXmlString(const std::string& p_texte) {
    return Echapper(p_texte, false);
}

std::string CTraceObjet::TransformXmlAttribut(const std::string& p_texte) {
    return Echapper(p_texte, true);
}

namespace {

// The pieces of an element, built by appending: the nodes are written as
// "<tag", the attributes, the body, the children and the end tag.
void Fermeture(std::string& p_texte, std::string_view p_tag) {
    p_texte += "</";
    p_texte += p_tag;
    p_texte += '>';
    p_texte += kFinLigne;
}

// ` nom="valeur"`.
void Attribut(std::string& p_texte, std::string_view p_nom, std::string_view p_valeur) {
    p_texte += ' ';
    p_texte += p_nom;
    p_texte += "=\"";
    p_texte += Echapper(p_valeur, true);
    p_texte += '"';
}

// ` nom="valeur"` for each attribute.
void Attributs(std::string& p_texte, const std::vector<std::string>& p_noms,
               const std::vector<std::string>& p_valeurs) {
    const std::size_t n = std::min(p_noms.size(), p_valeurs.size());
    for (std::size_t i = 0; i < n; ++i)
        Attribut(p_texte, p_noms[i], p_valeurs[i]);
}

// The end of the start tag and the escaped text; a node without children
// also gets its end tag there.
void Corps(std::string& p_texte, std::string_view p_tag, std::string_view p_pcData,
           bool p_feuille) {
    // A leaf closes on the same line as its text; otherwise the line breaks here and the caller
    // adds the end tag after the children. An empty text still gives a start tag and an end tag.
    p_texte += '>';
    if (!p_pcData.empty())
        p_texte += Echapper(p_pcData, false);
    if (p_feuille)
        Fermeture(p_texte, p_tag);
    else
        p_texte += kFinLigne;
}

// The pieces of an element written one after the other, each escaped and
// converted in one pass straight into the file's buffer.
struct Ecrivain {
    FileSpec& f;
    long& n;
    // The buffer the pieces go straight into when the file allows it, and
    // its size when the bytes were last counted.
    std::string* s = f.IsDirect() ? f.GetTampon() : nullptr;
    // Members are initialised in declaration order: s from f, then vu from s. Text already in the
    // buffer is therefore not counted.
    std::size_t vu = s ? s->size() : 0;

    Ecrivain(FileSpec& p_f, long& p_n) : f(p_f), n(p_n) {}
    Ecrivain(const Ecrivain&) = delete;
    Ecrivain& operator=(const Ecrivain&) = delete;
    // Takes the last count, so the early returns of EcritureTrace report their bytes too.
    ~Ecrivain() { Compter(); }
    void Compter() {
        if (s) {
            // Adds the growth since the last count: a buffer gone from 100 to 160 adds 60, and a
            // second call right after adds 0.
            n += static_cast<long>(s->size() - vu);
            vu = s->size();
        }
    }
    void Ascii(std::string_view t) {
        if (!s)
            n += f.EcrireAscii(t);
        else if (t.size() == 1) // most pieces: no call to append
            s->push_back(t[0]);
        else
            s->append(t);
    }
    void Nom(std::string_view t) {
        if (s)
            WrapperFNCXML::AjouterEnUtf8(*s, t, nullptr);
        else
            n += f.EcrireTexte(t);
    }
    void Texte(std::string_view t, bool p_attribut) {
        const WrapperFNCXML::Remplacements* r =
            p_attribut ? &kEchappementAttribut : &kEchappementTexte;
        if (s)
            WrapperFNCXML::AjouterEnUtf8(*s, t, r);
        else
            n += f.EcrireTexte(t, r);
    }
    // A child writes itself, whatever its class.
    void Fils(const CTraceObjet& p_fils) {
        // The child adds its own bytes to n. Counting before it and moving vu after it keeps them
        // from being added twice.
        Compter();
        p_fils.EcritureTrace(f, n);
        vu = s ? s->size() : 0;
    }
    void Debut(std::string_view p_tag) {
        Ascii("<");
        Nom(p_tag);
    }
    void Attribut(std::string_view p_nom, std::string_view p_valeur) {
        Ascii(" ");
        Nom(p_nom);
        Ascii("=\"");
        Texte(p_valeur, true);
        Ascii("\"");
    }
    void Corps(std::string_view p_tag, std::string_view p_pcData, bool p_feuille) {
        Ascii(">");
        Texte(p_pcData, false);
        if (p_feuille)
            Fin(p_tag);
        else
            Ascii(kFinLigne);
    }
    void Fin(std::string_view p_tag) {
        Ascii("</");
        Nom(p_tag);
        Ascii(">\r\n");
    }
};

// The same pieces as EcritureTrace, from a packed node.
void EcrirePaquet(Lecteur& l, Ecrivain& e) {
    const std::string_view tag = l.Texte();
    const std::string_view pcData = l.Texte();
    e.Debut(tag);
    const std::size_t nbAttributs = l.Taille();
    for (std::size_t i = 0; i < nbAttributs; ++i) {
        const std::string_view nom = l.Texte();
        e.Attribut(nom, l.Texte());
    }
    // Read before the body is written, because Corps must know whether the end tag follows the
    // text.
    const std::size_t nbFils = l.Taille();
    e.Corps(tag, pcData, nbFils == 0);
    if (nbFils == 0)
        return;
    for (std::size_t i = 0; i < nbFils; ++i) {
        // A copy of another class goes through its virtual EcritureTrace; an inline child is of
        // the plain class and is written by recursion.
        if (*l.p++ == kFilsPointeur)
            e.Fils(*l.Pointeur());
        else
            EcrirePaquet(l, e);
    }
    e.Fin(tag);
}

} // namespace

void CTraceObjet::EcritureTrace(FileSpec& p_fichier, long& p_nbOctets) const {
    if (p_fichier.GetHandle() < 0 && !p_fichier.GetTampon())
        return;
    if (!p_fichier.GetTampon()) {
        // Built in memory, then one write: the pieces are small.
        std::string l_texte;
        FileSpec l_tampon;
        l_tampon.SetTampon(&l_texte);
        // This second call finds a buffer and takes the path below. It also does the counting, so
        // the result of Write is not added.
        EcritureTrace(l_tampon, p_nbOctets);
        p_fichier.Write(l_texte.data(), static_cast<int>(l_texte.size()), false);
        return;
    }
    Ecrivain e(p_fichier, p_nbOctets);
    if (m_Paquet) {
        Lecteur l{m_Paquet.get()};
        EcrirePaquet(l, e);
        return;
    }
    const Contenu& c = *m_Contenu;
    e.Debut(c.tag);
    const std::size_t nbAttributs = std::min(c.noms.size(), c.valeurs.size());
    for (std::size_t i = 0; i < nbAttributs; ++i)
        e.Attribut(c.noms[i], c.valeurs[i]);
    e.Corps(c.tag, c.pcData, c.fils.empty());
    if (c.fils.empty())
        return;
    for (CTraceObjet* fils : c.fils)
        if (fils)
            e.Fils(*fils);
    e.Fin(c.tag);
}

void CTraceObjet::GetStringNodeUTF8(std::string& p_sortie, WrapperFNCXML* p_xml) const {
    const Contenu& c = C();
    p_sortie += '<';
    p_sortie += c.tag;
    std::string piece;
    if (!c.noms.empty()) {
        Attributs(piece, c.noms, c.valeurs);
        p_sortie += AnsiToUtf8(piece, p_xml);
        // Emptied before reuse, or the attributes would come out twice.
        piece.clear();
    }
    Corps(piece, c.tag, c.pcData, c.fils.empty());
    p_sortie += AnsiToUtf8(piece, p_xml);
    if (c.fils.empty())
        return;
    for (CTraceObjet* fils : c.fils)
        if (fils)
            fils->GetStringNodeUTF8(p_sortie, p_xml);
    Fermeture(p_sortie, c.tag);
}

// Without a converter, or when the conversion fails, the text comes back unchanged, so the piece
// is kept in its own encoding rather than lost.
std::string CTraceObjet::AnsiToUtf8(const std::string& p_texte, WrapperFNCXML* p_xml) {
    if (!p_xml)
        return p_texte;
    std::string utf8;
    if (!p_xml->AnsiVersUtf8(p_texte, utf8)) {
        SPY_DEBUG << "CTraceObjet::AnsiToUtf8, échec de la conversion pour le texte : " << p_texte;
        return p_texte;
    }
    return utf8;
}

// Borrows p_ouvert, or a local FileSpec when it is null, and directs it to p_sortie for this one
// write.
long noeud::Ecrire(const CTraceObjet& p_noeud, std::string& p_sortie, FileSpec* p_ouvert) {
    FileSpec l_puits;
    FileSpec& l_fichier = p_ouvert ? *p_ouvert : l_puits;
    std::string* const l_avant = l_fichier.GetTampon();
    l_fichier.SetPuits(&p_sortie);
    long l_octets = 0;
    p_noeud.EcritureTrace(l_fichier, l_octets);
    // Puts the earlier buffer back, since p_sortie may not live as long as p_ouvert.
    l_fichier.SetTampon(l_avant);
    return l_octets;
}
