/*
 * Builds the log line for an out-of-range index, with the element type's name demangled through
 * the C++ ABI when possible.
 */
#include "outils/VecteurDynamique.h"

#include "debug/DebugStream.h"

#include <cstdio>
#include <cstdlib>
#include <cxxabi.h>
#include <memory>

std::string VecteurDynamiqueOutils::NomDeType(const std::type_info& p_type) {
    int l_status = 0;
    // The demangled name is allocated with malloc, hence std::free; on failure the raw name is
    // returned.
    std::unique_ptr<char, void (*)(void*)> l_nom(
        abi::__cxa_demangle(p_type.name(), nullptr, nullptr, &l_status), std::free);
    return l_status == 0 && l_nom ? std::string(l_nom.get()) : std::string(p_type.name());
}

void VecteurDynamiqueOutils::SignalerHorsLimite(const std::string& p_nomType, std::size_t p_index,
                                                std::size_t p_taille) {
    char l_ligne[512];
    // A long type name only truncates the line, at 511 characters.
    std::snprintf(l_ligne, sizeof l_ligne,
                  "VecteurDynamique<%s>::operator[%d] : Accès hors limite. Taille=%d. "
                  "Allocation en secours !!",
                  p_nomType.c_str(), static_cast<int>(p_index), static_cast<int>(p_taille));
    SPY_DEBUG << l_ligne;
}
