#pragma once

#include "Scenario.h"

#include <SpyOrvex.h>

#include <memory>
#include <string>
#include <vector>

// The detail lines of a scenario's items: one row per detail an item takes
// (its usage, the keys it reads, its handler), and the details of a fault.
namespace hote {

// The item being built and what it links without copying (faults of an ECU
// or a data set, which their detail lines keep changing). The item goes
// first, before the objects it links.
struct Scenario::Bloc {
    std::vector<std::unique_ptr<CTraceObjet>> parties;
    std::unique_ptr<CTraceItem> item;
    std::string commande;
    int ligne = 0;
    CTraceItemDefaut* defaut = nullptr; // target of the fault details
    bool modification = false;
};

// Where the fault details of an item go.
enum class Defauts {
    Aucun,
    DernierDefaut, // to the last fault of the item (an ECU, a data set)
    Item,          // to the item, a fault
};

// Plays the detail line p_mots on the open item p_bloc; false, with the
// reason in p_erreur, when the line is refused.
bool JouerDetail(Scenario::Bloc& p_bloc, Defauts p_defauts, const std::vector<std::string>& p_mots,
                 std::string& p_erreur);

// What the detail lines of the item p_item may be, from the rows of its
// details ("comdiag | systeme FAMILY [LABEL] | ..."); empty when it takes
// none.
std::string UsagesDetails(const std::string& p_item, Defauts p_defauts);

} // namespace hote
