#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

// Reads a trace document with libxml2 (no network, no entities), as any
// XML reader would: tests check what a reader gets back, not the library's
// own view of the trace.
namespace tracexml {

struct Element {
    std::string tag;
    std::map<std::string, std::string> attributs;
    std::string texte; // own text, without the children's
    std::vector<Element> fils;
};

struct Chapitre {
    std::string code;
    std::vector<Element> items;
};

struct Trace {
    bool ok = false;    // parsed, root "Trace"
    std::string erreur; // libxml2's message when not ok
    bool infosGenerales = false;
    std::vector<Chapitre> chapitres;
    Element racine; // the whole document

    // Every item of every chapter, in order.
    std::vector<const Element*> Items() const;
    std::vector<std::string> Codes() const;
};

Trace Lire(std::string_view p_octets);

} // namespace tracexml
