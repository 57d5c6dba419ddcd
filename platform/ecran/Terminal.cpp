#include "ecran/Pilotes.h"

namespace ecran {
bool TerminalDisponible() {
    return false;
}
std::unique_ptr<Pilote> CreerTerminal() {
    return nullptr;
}
} // namespace ecran
