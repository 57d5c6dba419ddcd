/*
 * Turns Unicode characters into Windows-1252 bytes, searching the table only where the two differ.
 */
#include "os/CodePage.h"

namespace os {

bool Cp1252DeUnicode(char32_t p_caractere, char& p_octet) {
    if (p_caractere < 0x80 || (p_caractere >= 0xA0 && p_caractere <= 0xFF)) {
        p_octet = static_cast<char>(p_caractere);
        return true;
    }
    for (unsigned k = 0; k < 32; ++k) {
        if (cp1252::kHaut[k] == p_caractere) {
            // The position gives the byte: 0x20AC is entry 0, hence 0x80.
            p_octet = static_cast<char>(0x80 + k);
            return true;
        }
    }
    return false;
}

} // namespace os
