/*
 * Turns trace bytes into plain Element trees that no longer depend on libxml2. Lire converts the
 * whole document into racine and each chapter once more into chapitres, then frees the parser's
 * document.
 */
#include "TraceXml.h"

#include <libxml/parser.h>
#include <libxml/tree.h>

namespace tracexml {

namespace {

std::string Nom(const xmlChar* p) {
    return p ? reinterpret_cast<const char*>(p) : "";
}

Element Convertir(xmlNodePtr n) {
    Element e;
    e.tag = Nom(n->name);
    for (xmlAttrPtr a = n->properties; a; a = a->next) {
        // libxml2 allocates this string, so it is freed after the copy; a null result is stored as
        // "".
        xmlChar* v = xmlNodeListGetString(n->doc, a->children, 1);
        e.attributs[Nom(a->name)] = Nom(v);
        xmlFree(v);
    }
    // Text around children is joined: <a>x<b>y</b>z</a> gives "xz" for a and "y" for b. Comments
    // are dropped.
    for (xmlNodePtr c = n->children; c; c = c->next) {
        if (c->type == XML_ELEMENT_NODE)
            e.fils.push_back(Convertir(c));
        else if (c->type == XML_TEXT_NODE || c->type == XML_CDATA_SECTION_NODE)
            e.texte += Nom(c->content);
    }
    return e;
}

} // namespace

Trace Lire(std::string_view p_octets) {
    Trace t;
    // Clears any earlier error, so that the message read below belongs to this parse.
    xmlResetLastError();
    xmlDocPtr doc =
        xmlReadMemory(p_octets.data(), static_cast<int>(p_octets.size()), "trace.xml", nullptr,
                      XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
    if (!doc) {
        const xmlError* err = xmlGetLastError();
        t.erreur = err && err->message ? err->message : "unparsable";
        return t;
    }
    xmlNodePtr racine = xmlDocGetRootElement(doc);
    if (racine && Nom(racine->name) == "Trace") {
        t.ok = true;
        t.racine = Convertir(racine);
        for (xmlNodePtr c = racine->children; c; c = c->next) {
            if (c->type != XML_ELEMENT_NODE)
                continue;
            if (Nom(c->name) == "XML_InfosGenerales") {
                t.infosGenerales = true;
            } else if (Nom(c->name) == "chapitre") {
                Element e = Convertir(c);
                // A chapter without the attribute gets an empty code, since operator[] adds the
                // missing entry.
                t.chapitres.push_back({e.attributs["code"], std::move(e.fils)});
            }
        }
    } else {
        t.erreur = "root is not Trace";
    }
    xmlFreeDoc(doc);
    return t;
}

// The pointers lead into this Trace, which must outlive them with its chapters unchanged.
std::vector<const Element*> Trace::Items() const {
    std::vector<const Element*> r;
    for (const Chapitre& c : chapitres)
        for (const Element& e : c.items)
            r.push_back(&e);
    return r;
}

std::vector<std::string> Trace::Codes() const {
    std::vector<std::string> r;
    for (const Chapitre& c : chapitres)
        r.push_back(c.code);
    return r;
}

} // namespace tracexml
