#pragma once

// Style sheets of the XML function library: loading (safely, with their
// labels translated), keeping them compiled, and applying them with every
// file and network access refused.
#include <cstdint>
#include <string>

#include <libxml/tree.h>

#include "fncxml/Interne.h"

namespace fncxml {

struct Parametre {
    const char* nom;
    std::string valeur; // a text, quoted for XPath by Appliquer
};

// Applies the style sheet `chemin` (labels in the translator's language) to
// `doc`; the serialised result goes into `sortie`. False with code and text
// set on failure.
bool Appliquer(const std::string& chemin, Traducteur& traducteur, xmlDoc* doc,
               const Parametre* parametres, int nbParametres, std::string& sortie,
               std::int32_t& code, std::string& texte);

} // namespace fncxml
