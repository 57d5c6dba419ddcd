// Safe reading of the XML files the library is given.
#include <cstring>

#include <libxml/parser.h>

#include "debug/DebugStream.h"
#include "fncxml/Interne.h"
#include "os/CodePage.h"
#include "os/Files.h"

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

Doc LireXml(const std::string& fichier, const char* operation, std::int32_t& code,
            std::string& texte, xmlDict* dict) {
    const long long taille = os::FileSize(fichier);
    if (taille < 0) {
        code = RETOUR_XML_FICHIER_ABSENT;
        texte = std::string(WrapperFNCXML::TexteCodeRetour(code)) + " : " + fichier;
        SPY_DEBUG << "WrapperFNCXML::" << operation << " : " << texte;
        return nullptr;
    }
    if (taille > kTailleMaxFichier) {
        code = RETOUR_XML_LIMITE_DEPASSEE;
        texte = "fichier trop grand (" + std::to_string(taille) + " octets) : " + fichier;
        SPY_DEBUG << "WrapperFNCXML::" << operation << " : " << texte;
        return nullptr;
    }
    std::unique_ptr<xmlParserCtxt, CtxtFree> ctxt(xmlNewParserCtxt());
    if (!ctxt) {
        code = RETOUR_XML_LIMITE_DEPASSEE;
        texte = "memoire insuffisante";
        return nullptr;
    }
    if (dict) {
        // Style sheets share the dictionary of the sheet that includes them.
        xmlDictFree(ctxt->dict);
        ctxt->dict = dict;
        xmlDictReference(dict);
    }
    // No XML_PARSE_NOENT (entities stay unexpanded), no DTDLOAD, no XINCLUDE,
    // no HUGE: libxml2's default limits hold.
    Doc doc(xmlCtxtReadFile(ctxt.get(), fichier.c_str(), nullptr,
                            XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING |
                                XML_PARSE_NOCDATA));
    if (!doc) {
        const xmlError* err = xmlCtxtGetLastError(ctxt.get());
        if (EstLimite(err))
            code = RETOUR_XML_LIMITE_DEPASSEE;
        else if (err && err->domain == XML_FROM_IO)
            code = RETOUR_XML_FICHIER_ILLISIBLE;
        else
            code = RETOUR_XML_NON_XML;
        texte = std::string(WrapperFNCXML::TexteCodeRetour(code)) + " : " +
                SansFinDeLigne(err ? err->message : nullptr) + " (ligne " +
                std::to_string(err ? err->line : 0) + ")";
        SPY_DEBUG << "WrapperFNCXML::" << operation << " : fichier refuse " << fichier << " : "
                  << texte;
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
        char32_t c = os::UnicodeDeCp1252(b);
        if (c == 0)
            c = b;
        out.append(buf, static_cast<std::size_t>(os::EncoderUtf8(c, buf)));
    }
    return out;
}

} // namespace fncxml
