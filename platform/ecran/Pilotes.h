#pragma once

#include <memory>

#include "ecran/Ecran.h"

// Constructors of the back-ends, for the bootstrap table of Ecran.cpp.
namespace ecran {
std::unique_ptr<Pilote> CreerScript();
// Null when the process has no terminal to draw on.
std::unique_ptr<Pilote> CreerTerminal();
bool TerminalDisponible();
} // namespace ecran
