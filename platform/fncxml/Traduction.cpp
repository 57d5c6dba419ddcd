// Translation of phrase references into the library's language.
#include <algorithm>
#include <cctype>
#include <cstring>
#include <vector>

#include "debug/DebugStream.h"
#include "fncxml/Interne.h"
#include "os/Majuscules.h"
#include "phrases/Dictionnaires.h"

namespace fncxml {

namespace {

const xmlChar* X(const char* s) {
    return reinterpret_cast<const xmlChar*>(s);
}

bool Nom(const xmlNode* n, const char* nom) {
    return n && n->type == XML_ELEMENT_NODE && !n->ns &&
           std::strcmp(reinterpret_cast<const char*>(n->name), nom) == 0;
}

std::string Attribut(xmlNode* n, const char* nom) {
    xmlChar* v = xmlGetNoNsProp(n, X(nom));
    std::string s = v ? reinterpret_cast<const char*>(v) : "";
    xmlFree(v);
    return s;
}

std::string Trim(const std::string& s) {
    std::size_t b = 0, e = s.size();
    while (b < e && std::isspace(static_cast<unsigned char>(s[b])))
        ++b;
    while (e > b && std::isspace(static_cast<unsigned char>(s[e - 1])))
        --e;
    return s.substr(b, e - b);
}

// The numbered dictionaries of each family.
struct Numerote {
    const char* type;
    int numero;
    const char* dico;
};
constexpr Numerote kNumerotes[] = {
    {"ZENTA", 1, "VELZEN"},  {"ZENTA", 2, "THESAU"},  {"ZENTA", 3, "DIAG"},
    {"VELMORE", 1, "VELTD"}, {"VELMORE", 2, "VELTS"}, {"VELMORE", 3, "VELTA"},
};

} // namespace

std::string TextePropre(xmlNode* element) {
    std::string s;
    for (xmlNode* c = element ? element->children : nullptr; c; c = c->next)
        if ((c->type == XML_TEXT_NODE || c->type == XML_CDATA_SECTION_NODE) && c->content)
            s += reinterpret_cast<const char*>(c->content);
    return Trim(s);
}

Traducteur::Traducteur(std::string iso, const char* operation)
    : m_iso(os::Majuscules(std::move(iso))), m_operation(operation) {}

const std::string& Traducteur::Phrase(const std::string& dico, const std::string& cle) {
    const std::string d = os::Majuscules(Trim(dico));
    const std::string k = Trim(cle);
    std::string cleCache = d;
    cleCache.push_back('\x1f');
    cleCache += k;
    auto it = m_cache.find(cleCache);
    if (it != m_cache.end())
        return it->second;
    std::string texte;
    if (dictionnaires::Chercher(m_iso, d, k, texte)) {
        texte = Cp1252VersUtf8(texte);
    } else if (m_iso != "GB" && !dictionnaires::Disponible(m_iso, d) &&
               dictionnaires::Chercher("GB", d, k, texte)) {
        // As the dictionaries do for a language without this dictionary:
        // the English text. A phrase missing from a dictionary the language
        // has shows as missing, as it does on the library's screens.
        SPY_DEBUG << "WrapperFNCXML::" << m_operation << " : phrase absente " << d << " " << k
                  << " langue " << m_iso << ", texte anglais";
        texte = Cp1252VersUtf8(texte);
    } else {
        SPY_DEBUG << "WrapperFNCXML::" << m_operation << " : phrase absente " << d << " " << k
                  << " langue " << m_iso;
        ++m_nbAbsentes;
        texte = Cp1252VersUtf8(dictionnaires::Absente(d, k));
    }
    return m_cache.emplace(std::move(cleCache), std::move(texte)).first->second;
}

std::string Traducteur::PhraseNumerotee(const std::string& type, const std::string& numdico,
                                        const std::string& code) {
    const std::string t = os::Majuscules(Trim(type));
    int n = -1;
    const std::string num = Trim(numdico);
    if (!num.empty() && num.size() < 6 && num.find_first_not_of("0123456789") == std::string::npos)
        n = std::stoi(num);
    for (const Numerote& e : kNumerotes)
        if (e.numero == n && t == e.type)
            return Phrase(e.dico, code);
    // Not a dictionary the library knows: shown as a missing phrase of it.
    return Phrase("DICO" + num, code);
}

bool Traducteur::EstEncode(const std::string& s) {
    if (s.size() < 2 || (s[0] != '@' && s[0] != '$'))
        return false;
    if (s[1] == 'P')
        return s.size() > 2 && std::isdigit(static_cast<unsigned char>(s[2]));
    return s[1] == 'T' || s[1] == '\\';
}

void Traducteur::Remplir(std::string& texte, const std::string& valeur, std::size_t& depuis) {
    const std::size_t etoile = texte.find('*', std::min(depuis, texte.size()));
    if (etoile != std::string::npos) {
        texte.replace(etoile, 1, valeur);
        depuis = etoile; // a '*' of the value itself is the next placeholder
        return;
    }
    if (!texte.empty() && !valeur.empty())
        texte.push_back(' ');
    depuis = texte.size();
    texte += valeur;
}

std::string Traducteur::Interpreter(const std::string& entree) {
    std::string s = Trim(entree);
    if (!s.empty() && s[0] == '$')
        for (char& c : s)
            if (c == '$')
                c = '@';
    std::string resultat;
    std::size_t pos = 0;
    std::size_t depuis = 0; // where the next '*' placeholder is looked for
    // Text before the first '@' (none for an encoded text) stays as it is.
    const std::size_t premier = s.find('@');
    resultat = s.substr(0, premier);
    pos = premier;
    while (pos != std::string::npos && pos < s.size()) {
        const std::size_t fin = s.find('@', pos + 1);
        const std::string corps =
            s.substr(pos + 1, fin == std::string::npos ? std::string::npos : fin - pos - 1);
        pos = fin;
        if (corps.empty()) {
            resultat.push_back('@');
            continue;
        }
        switch (corps[0]) {
        case 'P': {
            std::size_t i = 1;
            while (i < corps.size() && std::isdigit(static_cast<unsigned char>(corps[i])))
                ++i;
            std::size_t j = i + 1;
            while (j < corps.size() &&
                   (std::isalnum(static_cast<unsigned char>(corps[j])) || corps[j] == '_'))
                ++j;
            if (i == 1 || i >= corps.size() || corps[i] != '-' || j == i + 1) {
                resultat += "@" + corps; // not a phrase reference: kept as written
                break;
            }
            // The dictionary name is a word; what follows it stays as text.
            resultat += Phrase(corps.substr(i + 1, j - i - 1), corps.substr(1, i - 1));
            resultat += corps.substr(j);
            break;
        }
        case 'T':
            resultat += corps.substr(1);
            break;
        case '\\':
            break;
        case '*':
            Remplir(resultat, corps.substr(1), depuis);
            break;
        default:
            resultat += "@" + corps;
        }
    }
    return resultat;
}

std::string Traducteur::TextePhrase(xmlNode* phrase) {
    xmlNode* type = nullptr;
    for (xmlNode* c = phrase->children; c && !type; c = c->next)
        if (c->type == XML_ELEMENT_NODE)
            type = c;
    if (!type)
        return {};
    std::string texte;
    if (Nom(type, "textlibre")) {
        texte = TextePropre(type);
    } else if (Nom(type, "phrasedico")) {
        texte = PhraseNumerotee(Attribut(type, "type"), Attribut(type, "numdico"),
                                Attribut(type, "code"));
    } else if (Nom(type, "phrasethesau")) {
        texte = Interpreter(TextePropre(type));
    } else {
        texte = TextePropre(type);
    }
    std::size_t depuis = 0;
    for (xmlNode* c = type->children; c; c = c->next) {
        if (!Nom(c, "var"))
            continue;
        const std::string v = TextePropre(c);
        Remplir(texte, EstEncode(v) ? Interpreter(v) : v, depuis);
    }
    return texte;
}

void Traducteur::TraduireElement(xmlNode* element, xmlNs* ns) {
    // Iterative walk: the parser's depth limit holds, but no recursion is needed.
    std::vector<xmlNode*> pile{element};
    while (!pile.empty()) {
        xmlNode* n = pile.back();
        pile.pop_back();
        if (n->type != XML_ELEMENT_NODE)
            continue;
        if (Nom(n, "phrase")) {
            const std::string t = TextePhrase(n);
            xmlNewNsProp(n, ns, X("texte"), X(t.c_str()));
            continue; // its inside is the reference itself
        }
        for (xmlAttr* a = n->properties; a; a = a->next) {
            if (a->ns || !a->children || a->children->type != XML_TEXT_NODE || a->children->next)
                continue;
            const char* v = reinterpret_cast<const char*>(a->children->content);
            if (!v || (v[0] != '@' && v[0] != '$'))
                continue;
            const std::string valeur = v;
            if (EstEncode(valeur))
                xmlNewNsProp(n, ns, a->name, X(Interpreter(valeur).c_str()));
        }
        bool aTexte = false;
        for (xmlNode* c = n->children; c && !aTexte; c = c->next)
            aTexte = c->type == XML_TEXT_NODE && c->content &&
                     std::strpbrk(reinterpret_cast<const char*>(c->content), "@$");
        if (aTexte) {
            const std::string t = TextePropre(n);
            if (EstEncode(t))
                xmlNewNsProp(n, ns, X("texte"), X(Interpreter(t).c_str()));
        }
        // Children pushed in reverse so they are handled in document order.
        xmlNode* dernier = n->last;
        for (xmlNode* c = dernier; c; c = c->prev)
            if (c->type == XML_ELEMENT_NODE)
                pile.push_back(c);
    }
}

void Traducteur::TraduireDocument(xmlDoc* doc) {
    xmlNode* racine = xmlDocGetRootElement(doc);
    if (!racine)
        return;
    xmlNs* ns = xmlSearchNsByHref(doc, racine, X(kNsTraduction));
    if (!ns)
        ns = xmlNewNs(racine, X(kNsTraduction), X(kPrefixeTraduction));
    if (!ns) // the prefix is taken by another namespace
        ns = xmlNewNs(racine, X(kNsTraduction), X("spytraduction"));
    if (!ns)
        return;
    TraduireElement(racine, ns);
}

void Traducteur::TraduireFeuille(xmlDoc* doc) {
    std::vector<xmlNode*> pile;
    if (xmlNode* r = xmlDocGetRootElement(doc))
        pile.push_back(r);
    while (!pile.empty()) {
        xmlNode* n = pile.back();
        pile.pop_back();
        for (xmlNode* c = n->children; c; c = c->next) {
            if (c->type == XML_ELEMENT_NODE) {
                pile.push_back(c);
                continue;
            }
            if (c->type != XML_TEXT_NODE || !c->content ||
                !std::strstr(reinterpret_cast<const char*>(c->content), "@P"))
                continue;
            // Every "@P<number>-<DICTIONARY>" of the text becomes its phrase.
            const std::string t = reinterpret_cast<const char*>(c->content);
            std::string r;
            std::size_t pos = 0;
            for (std::size_t at = t.find("@P"); at != std::string::npos; at = t.find("@P", pos)) {
                std::size_t i = at + 2;
                while (i < t.size() && std::isdigit(static_cast<unsigned char>(t[i])))
                    ++i;
                std::size_t j = i + 1;
                while (j < t.size() &&
                       (std::isalnum(static_cast<unsigned char>(t[j])) || t[j] == '_'))
                    ++j;
                r += t.substr(pos, at - pos);
                if (i == at + 2 || i >= t.size() || t[i] != '-' || j == i + 1) {
                    r += "@P";
                    pos = at + 2;
                    continue;
                }
                r += Phrase(t.substr(i + 1, j - i - 1), t.substr(at + 2, i - at - 2));
                pos = j;
            }
            r += t.substr(pos);
            xmlNodeSetContent(c, X(r.c_str()));
        }
    }
}

} // namespace fncxml
