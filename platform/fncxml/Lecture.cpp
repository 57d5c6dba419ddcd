// Safe reading of the XML files the library is given.
#include <cstring>

#include <libxml/globals.h>
#include <libxml/parser.h>

#include "debug/DebugStream.h"
#include "fncxml/Interne.h"
#include "os/CodePage.h"
#include "os/Errors.h"
#include "os/Files.h"
#include "os/Utf8.h"

namespace fncxml {

namespace {

struct CtxtFree {
    void operator()(xmlParserCtxt* c) const { xmlFreeParserCtxt(c); }
};

// libxml2 reports its own limits (text node, name or lookup too long, depth)
// with these codes and messages.
bool EstLimite(const xmlError* err) {
    if (!err)
        return false;
    if (err->code == XML_ERR_NO_MEMORY || err->code == XML_ERR_NAME_TOO_LONG)
        return true;
    const char* m = err->message ? err->message : "";
    return std::strstr(m, "huge") || std::strstr(m, "Huge") || std::strstr(m, "depth") ||
           std::strstr(m, "too long") || std::strstr(m, "limit");
}

// Entity declarations the parser itself stops at (loops, amplification,
// external or parameter entities in the wrong place).
bool EstEntite(const xmlError* err) {
    if (!err)
        return false;
    switch (err->code) {
    case XML_ERR_ENTITY_LOOP:
    case XML_ERR_ENTITY_BOUNDARY:
    case XML_ERR_ENTITY_IS_EXTERNAL:
    case XML_ERR_ENTITY_IS_PARAMETER:
    case XML_ERR_ENTITY_PE_INTERNAL:
    case XML_ERR_ENTITY_CHAR_ERROR:
    case XML_ERR_ENTITY_NOT_FINISHED:
    case XML_ERR_ENTITY_NOT_STARTED:
    case XML_ERR_EXT_ENTITY_STANDALONE:
        return true;
    default:
        return false;
    }
}

// Every error of one parse: the first is the one to report, but a limit or
// an entity met on the way decides the code (later errors only follow it).
struct Erreurs {
    bool vue = false;
    bool limite = false;
    bool entite = false;
    int ligne = 0;
    std::string message;
    xmlErrorDomain domaine = XML_FROM_NONE;
};

void Noter(void* ctx, xmlErrorPtr err) {
    auto* e = static_cast<Erreurs*>(ctx);
    if (!e || !err || err->level < XML_ERR_ERROR)
        return;
    e->limite = e->limite || EstLimite(err);
    e->entite = e->entite || EstEntite(err);
    if (e->vue)
        return;
    e->vue = true;
    e->ligne = err->line;
    e->message = err->message ? err->message : "?";
    e->domaine = static_cast<xmlErrorDomain>(err->domain);
}

std::string SansFinDeLigne(const char* m) {
    std::string s = m ? m : "?";
    while (!s.empty() && (s.back() == '\n' || s.back() == '\r'))
        s.pop_back();
    return s;
}

} // namespace

bool DocumentSur(xmlDoc* doc, std::int32_t& code, std::string& texte) {
    xmlDtd* dtd = doc ? doc->intSubset : nullptr;
    if (dtd && (dtd->entities || dtd->pentities)) {
        code = RETOUR_XML_ENTITES_REFUSEES;
        texte = WrapperFNCXML::TexteCodeRetour(code);
        return false;
    }
    if (dtd && (dtd->SystemID || dtd->ExternalID)) {
        code = RETOUR_XML_DTD_REFUSEE;
        texte = WrapperFNCXML::TexteCodeRetour(code);
        return false;
    }
    return true;
}

namespace {

// A file read by libxml2 through the file table; closed by its owner.
struct FluxLu {
    int handle;
    bool echec = false;
    ~FluxLu() {
        if (handle >= 0)
            os::Files().Close(handle);
    }
    static int Lire(void* contexte, char* tampon, int taille) {
        auto* flux = static_cast<FluxLu*>(contexte);
        const long n = os::Files().Read(flux->handle, tampon, static_cast<std::size_t>(taille));
        if (n < 0)
            flux->echec = true;
        return n < 0 ? -1 : static_cast<int>(n);
    }
};

} // namespace

Doc LireXml(const std::string& fichier, const char* operation, std::int32_t& code,
            std::string& texte, xmlDict* dict, bool sansBlancs) {
    const long long taille = os::FileSize(fichier);
    if (taille < 0) {
        code = RETOUR_XML_FICHIER_ABSENT;
        texte = TexteCode(code, fichier);
        SPY_DEBUG << "WrapperFNCXML::" << operation << " : " << texte;
        return nullptr;
    }
    if (taille > kTailleMaxFichier) {
        code = RETOUR_XML_LIMITE_DEPASSEE;
        texte = AvecDetail(TexteEchec(TEXTE_FICHIER_TROP_GRAND) + " (" + std::to_string(taille) +
                               " " + TexteEchec(TEXTE_OCTETS) + ")",
                           fichier);
        SPY_DEBUG << "WrapperFNCXML::" << operation << " : " << texte;
        return nullptr;
    }
    // Opened and read through the file table, so that a test can fail them
    // as it fails any other call; libxml2 gets the bytes in pieces, as from
    // a file of its own, so its limits hold the same.
    FluxLu flux{os::Files().Open(fichier, os::OpenRead, os::PermRead)};
    if (flux.handle < 0) {
        code = RETOUR_XML_FICHIER_ILLISIBLE;
        texte = TexteCode(code, fichier);
        SPY_DEBUG << "WrapperFNCXML::" << operation << " : " << texte << " (erreur "
                  << GetLastError() << ")";
        return nullptr;
    }
    std::unique_ptr<xmlParserCtxt, CtxtFree> ctxt(xmlNewParserCtxt());
    if (!ctxt) {
        code = RETOUR_XML_LIMITE_DEPASSEE;
        texte = TexteEchec(TEXTE_MEMOIRE);
        return nullptr;
    }
    if (dict) {
        // Style sheets share the dictionary of the sheet that includes them.
        xmlDictFree(ctxt->dict);
        ctxt->dict = dict;
        xmlDictReference(dict);
    }
    // No XML_PARSE_NOENT (entities stay unexpanded), no DTDLOAD, no XINCLUDE,
    // no HUGE: libxml2's default limits hold. Errors go to the record, not
    // to the standard error stream.
    Erreurs erreurs;
    const xmlStructuredErrorFunc ancienne = xmlStructuredError;
    void* ancienContexte = xmlStructuredErrorContext;
    xmlSetStructuredErrorFunc(&erreurs, Noter);
    Doc doc(xmlCtxtReadIO(ctxt.get(), &FluxLu::Lire, nullptr, &flux, fichier.c_str(), nullptr,
                          XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING |
                              XML_PARSE_NOCDATA | (sansBlancs ? XML_PARSE_NOBLANKS : 0)));
    xmlSetStructuredErrorFunc(ancienContexte, ancienne);
    if (!doc || erreurs.limite || erreurs.entite) {
        if (erreurs.limite)
            code = RETOUR_XML_LIMITE_DEPASSEE;
        else if (erreurs.entite)
            code = RETOUR_XML_ENTITES_REFUSEES;
        else if (flux.echec || erreurs.domaine == XML_FROM_IO)
            code = RETOUR_XML_FICHIER_ILLISIBLE;
        else
            code = RETOUR_XML_NON_XML;
        // The parser's own words stay in the debug stream: they are English
        // whatever the session speaks.
        texte = WrapperFNCXML::TexteCodeRetour(code) + " (" + TexteEchec(TEXTE_LIGNE) + " " +
                std::to_string(erreurs.ligne) + ")";
        SPY_DEBUG << "WrapperFNCXML::" << operation << " : fichier refuse " << fichier << " : "
                  << texte << " : "
                  << SansFinDeLigne(erreurs.vue ? erreurs.message.c_str() : nullptr);
        return nullptr;
    }
    if (!DocumentSur(doc.get(), code, texte)) {
        SPY_DEBUG << "WrapperFNCXML::" << operation << " : " << texte << " " << fichier;
        return nullptr;
    }
    code = RETOUR_XML_OK;
    texte.clear();
    return doc;
}

std::string Cp1252VersUtf8(const std::string& texte) {
    std::string out;
    out.reserve(texte.size() + texte.size() / 8);
    char buf[4];
    for (unsigned char b : texte) {
        if (b < 0x80) {
            out.push_back(static_cast<char>(b));
            continue;
        }
        const char32_t c = os::UnicodeDeCp1252(b);
        out.append(buf, static_cast<std::size_t>(os::EncoderUtf8(c, buf)));
    }
    return out;
}

} // namespace fncxml
