// Encoded phrase strings from outside: any bytes must read without a fault.
#include <cstddef>
#include <cstdint>
#include <string>

#include "commun/TransformString.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string texte(reinterpret_cast<const char*>(data), size);
    std::string resultat;
    const bool ok = TransformString::InterpreterChaine(texte.c_str(), resultat);
    // Reading is deterministic: a second pass gives the same answer.
    std::string encore;
    if (TransformString::InterpreterChaine(texte.c_str(), encore) != ok || encore != resultat)
        __builtin_trap();
    return 0;
}
