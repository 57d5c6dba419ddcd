#include "outils/VecteurDynamique.h"

#include <cstdio>
#include <cstdlib>
#include <cxxabi.h>
#include <memory>

namespace vecteurdynamique {

std::string NomDeType(const std::type_info& type) {
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> nom(
        abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), std::free);
    return status == 0 && nom ? std::string(nom.get()) : std::string(type.name());
}

void SignalerHorsLimite(const std::string& nomType, std::size_t index, std::size_t taille) {
    char ligne[512];
    std::snprintf(ligne, sizeof ligne,
                  "VecteurDynamique<%s>::operator[%d] : Accès hors limite. Taille=%d. "
                  "Allocation en secours !!",
                  nomType.c_str(), static_cast<int>(index), static_cast<int>(taille));
    SPY_DEBUG << ligne;
}

} // namespace vecteurdynamique
