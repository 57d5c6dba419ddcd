/*
 * Checks UTF-8 held in memory. Utf8Valide runs DecoderUtf8 over the whole text, while Utf8Inacheve
 * tells a sequence merely cut short from one already malformed.
 */
#include "os/Utf8.h"

namespace os {

bool Utf8Valide(std::string_view p_octets) {
    while (!p_octets.empty()) {
        char32_t c;
        const int n = DecoderUtf8(p_octets, c);
        if (n == 0)
            return false;
        // n is at least 1 here, so the loop advances on each pass; an empty text counts as valid.
        p_octets.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

bool Utf8Inacheve(std::string_view p_octets) {
    if (p_octets.empty())
        return false;
    const unsigned char b = static_cast<unsigned char>(p_octets[0]);
    std::size_t longueur;
    // The range of the second byte that keeps the sequence well formed:
    // no overlong form, no surrogate, nothing above U+10FFFF.
    unsigned char bas = 0x80, haut = 0xBF;
    if (b >= 0xC2 && b <= 0xDF) {
        longueur = 2;
    } else if (b >= 0xE0 && b <= 0xEF) {
        longueur = 3;
        if (b == 0xE0)
            bas = 0xA0;
        else if (b == 0xED)
            haut = 0x9F;
    } else if (b >= 0xF0 && b <= 0xF4) {
        longueur = 4;
        if (b == 0xF0)
            bas = 0x90;
        else if (b == 0xF4)
            haut = 0x8F;
    } else {
        return false;
    }
    // With all its bytes present a sequence is either complete or malformed, and more input
    // changes neither.
    if (p_octets.size() >= longueur)
        return false;
    for (std::size_t i = 1; i < p_octets.size(); ++i) {
        const unsigned char suite = static_cast<unsigned char>(p_octets[i]);
        // E2 82 passes and waits for a third byte; E0 80 fails at once, since after E0 the second
        // byte must be at least A0.
        if (i == 1 ? (suite < bas || suite > haut) : (suite & 0xC0) != 0x80)
            return false;
    }
    return true;
}

} // namespace os
