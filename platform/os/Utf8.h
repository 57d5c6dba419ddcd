#pragma once

#include <string_view>

#include "SpyOrvexExport.h"

// UTF-8: the one decoder and encoder of the library. Every file, dictionary
// and screen that reads UTF-8 decodes it here, so all agree on what is a
// character and what is not.
namespace os {

// The character a malformed sequence stands for.
inline constexpr char32_t kCaractereRemplacement = 0xFFFD;

// Decodes the well-formed character that starts p_octets. Returns its length
// in bytes (1 to 4) and sets p_caractere; returns 0 when the bytes there are
// not one (a continuation byte, an invalid lead byte, a missing continuation
// byte, an overlong form, a surrogate, a value above U+10FFFF, or a sequence
// cut by the end of p_octets). A caller that skips one byte after a 0 never
// loses the character that follows an unfinished sequence.
inline int DecoderUtf8(std::string_view p_octets, char32_t& p_caractere) {
    if (p_octets.empty())
        return 0;
    const unsigned char b = static_cast<unsigned char>(p_octets[0]);
    if (b < 0x80) {
        p_caractere = b;
        return 1;
    }
    int longueur;
    char32_t c, minimum;
    if (b >= 0xC2 && b <= 0xDF) {
        longueur = 2, c = b & 0x1F, minimum = 0x80;
    } else if (b >= 0xE0 && b <= 0xEF) {
        longueur = 3, c = b & 0x0F, minimum = 0x800;
    } else if (b >= 0xF0 && b <= 0xF4) {
        longueur = 4, c = b & 0x07, minimum = 0x10000;
    } else {
        return 0;
    }
    if (p_octets.size() < static_cast<std::size_t>(longueur))
        return 0;
    for (int i = 1; i < longueur; ++i) {
        const unsigned char suite = static_cast<unsigned char>(p_octets[i]);
        if ((suite & 0xC0) != 0x80)
            return 0;
        c = (c << 6) | (suite & 0x3F);
    }
    if (c < minimum || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
        return 0;
    p_caractere = c;
    return longueur;
}

// A continuation byte: inside a character, never the start of one.
inline bool SuiteUtf8(char p_octet) {
    return (static_cast<unsigned char>(p_octet) & 0xC0) == 0x80;
}

// The length of the longest start of p_texte within p_max bytes that ends
// between two characters: where UTF-8 text is cut to fit a field.
inline std::size_t CoupureUtf8(std::string_view p_texte, std::size_t p_max) {
    if (p_texte.size() <= p_max)
        return p_texte.size();
    std::size_t n = p_max;
    while (n > 0 && SuiteUtf8(p_texte[n]))
        --n;
    return n;
}

// True when every byte of p_octets belongs to a well-formed sequence.
SPYORVEX_API bool Utf8Valide(std::string_view p_octets);

// True when p_octets is the beginning of a well-formed sequence that more
// bytes could complete (a reader of a byte stream then waits for them).
SPYORVEX_API bool Utf8Inacheve(std::string_view p_octets);

// Writes the UTF-8 bytes of a character (at most 4); returns their count.
inline int EncoderUtf8(char32_t c, char* p_sortie) {
    if (c < 0x80) {
        p_sortie[0] = static_cast<char>(c);
        return 1;
    }
    if (c < 0x800) {
        p_sortie[0] = static_cast<char>(0xC0 | (c >> 6));
        p_sortie[1] = static_cast<char>(0x80 | (c & 0x3F));
        return 2;
    }
    if (c < 0x10000) {
        p_sortie[0] = static_cast<char>(0xE0 | (c >> 12));
        p_sortie[1] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        p_sortie[2] = static_cast<char>(0x80 | (c & 0x3F));
        return 3;
    }
    p_sortie[0] = static_cast<char>(0xF0 | (c >> 18));
    p_sortie[1] = static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    p_sortie[2] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    p_sortie[3] = static_cast<char>(0x80 | (c & 0x3F));
    return 4;
}

} // namespace os
