/*
 * Converts text between the library's Windows-1252 and UTF-8, one character at a time. The
 * functions share no state; the two that read UTF-8 advance by the length the decoder returns and
 * stop where it returns 0.
 */
#include "Texte.h"

#include <os/CodePage.h>
#include <os/Utf8.h>

#include <cstdio>
#include <string_view>

namespace hote {

std::string VersUtf8(const std::string& p_cp1252) {
    std::string r;
    r.reserve(p_cp1252.size());
    for (char c : p_cp1252) {
        char utf8[4];
        r.append(utf8, static_cast<std::size_t>(os::EncoderUtf8(
                           os::UnicodeDeCp1252(static_cast<unsigned char>(c)), utf8)));
    }
    return r;
}

bool DepuisUtf8(const std::string& p_utf8, std::string& p_cp1252, std::string& p_raison) {
    // On failure it keeps the characters converted before the bad one, so only the result tells
    // whether the text is complete.
    p_cp1252.clear();
    for (std::size_t i = 0; i < p_utf8.size();) {
        char32_t c = 0;
        const int n = os::DecoderUtf8(std::string_view(p_utf8).substr(i), c);
        if (n == 0) {
            p_raison = "not UTF-8 text";
            return false;
        }
        char octet = 0;
        if (!os::Cp1252DeUnicode(c, octet)) {
            char code[16];
            std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(c));
            p_raison = std::string("character ") + code +
                       " is not in the Windows-1252 code page of the library's texts";
            return false;
        }
        p_cp1252.push_back(octet);
        i += static_cast<std::size_t>(n);
    }
    return true;
}

int LigneNonUtf8(const std::string& p_texte) {
    int ligne = 1;
    for (std::size_t i = 0; i < p_texte.size();) {
        char32_t c = 0;
        const int n = os::DecoderUtf8(std::string_view(p_texte).substr(i), c);
        if (n == 0)
            return ligne;
        if (c == U'\n')
            ++ligne;
        i += static_cast<std::size_t>(n);
    }
    return 0;
}

} // namespace hote
