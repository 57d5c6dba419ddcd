// Code page conversions of the XML function library.
#include <cstdlib>
#include <cstring>
#include <new>

#include "fncxml/WrapperFNCXML.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#include "os/CodePage.h"
#include "os/Utf8.h"

namespace {

// Only these three spellings select UTF-8; an unset variable or another form such as "Utf-8" gives
// Windows-1252.
WrapperFNCXML::E_ENCODAGE_SOURCE InitialEncoding() {
    const char* env = std::getenv("SPYORVEX_SOURCE_ENCODING");
    if (env && (std::strcmp(env, "UTF-8") == 0 || std::strcmp(env, "utf-8") == 0 ||
                std::strcmp(env, "UTF8") == 0))
        return WrapperFNCXML::ENCODAGE_UTF8;
    return WrapperFNCXML::ENCODAGE_WINDOWS_1252;
}

// The one place that holds the source encoding. The environment is read on the first call only;
// SetEncodageSource then writes through the returned reference, and later changes to the variable
// have no effect.
WrapperFNCXML::E_ENCODAGE_SOURCE& Encoding() {
    static WrapperFNCXML::E_ENCODAGE_SOURCE encoding = InitialEncoding();
    return encoding;
}

int ConvertToUtf8(const char* texte, long longueur, char* sortie, long& produit, long capacite);

} // namespace

WrapperFNCXML::E_ENCODAGE_SOURCE WrapperFNCXML::GetEncodageSource() {
    return Encoding();
}

void WrapperFNCXML::SetEncodageSource(E_ENCODAGE_SOURCE encodage) {
    Encoding() = encodage;
}

int WrapperFNCXML::Ansi_To_UTF8(const char* texte, const long longueur, char* sortie, long& produit,
                                const long capacite) {
    return ConvertToUtf8(texte, longueur, sortie, produit, capacite);
}

// On failure sortie ends up empty: either the allocation failed and it was cleared, or the
// conversion left produit at 0 and the last resize cuts everything. An empty text succeeds with an
// empty result.
bool WrapperFNCXML::AnsiVersUtf8(std::string_view texte, std::string& sortie) {
    // Four bytes per input byte hold any conversion, and one for the zero.
    const std::size_t capacite = texte.size() * 4;
    try {
        sortie.resize(capacite + 1);
    } catch (const std::bad_alloc&) {
        sortie.clear();
        return false;
    }
    long produit = 0;
    const int ok = Ansi_To_UTF8(texte.data(), static_cast<long>(texte.size()), sortie.data(),
                                produit, static_cast<long>(capacite));
    sortie.resize(static_cast<std::size_t>(produit));
    return ok == 1;
}

namespace {

// Returns 1 with the length in produit, or 0 with produit at 0 when an argument is invalid or the
// output does not fit. In the second case sortie may already hold the start of the text, so it
// must not be used. The closing zero is not counted in produit and is written only if there is
// room for it.
int ConvertToUtf8(const char* texte, long longueur, char* sortie, long& produit, long capacite) {
    produit = 0;
    if (longueur < 0 || (longueur > 0 && !texte) || !sortie || capacite < 0)
        return 0;
    const auto* in = reinterpret_cast<const unsigned char*>(texte);
    // Read once, so one call converts its whole text under a single encoding.
    const bool utf8 = Encoding() == WrapperFNCXML::ENCODAGE_UTF8;
    long out = 0;
    char buf[4];
    for (long i = 0; i < longueur;) {
        char32_t c;
        int consumed = 1;
        if (utf8) {
            consumed = os::DecoderUtf8(
                std::string_view(texte + i, static_cast<std::size_t>(longueur - i)), c);
            // A malformed sequence costs one byte and gives one replacement character, so decoding
            // picks up again at the next byte. A noncharacter is well formed: its whole sequence
            // is consumed for one replacement.
            if (consumed == 0) {
                c = os::kCaractereRemplacement;
                consumed = 1;
            } else if (c == 0xFFFE || c == 0xFFFF) {
                c = os::kCaractereRemplacement; // not characters
            }
        } else {
            c = os::UnicodeDeCp1252(in[i]);
        }
        int n = os::EncoderUtf8(c, buf);
        // Checked before the copy, so a character is never cut in two: byte 0xE9 becomes C3 A9,
        // and with a single byte left the call fails.
        if (out + n > capacite)
            return 0;
        std::memcpy(sortie + out, buf, static_cast<std::size_t>(n));
        out += n;
        i += consumed;
    }
    if (out < capacite)
        sortie[out] = '\0';
    produit = out;
    return 1;
}

} // namespace

namespace {

// The UTF-8 bytes of each upper byte of Windows-1252.
struct Cp1252Haut {
    // Three bytes are enough, since the code page has no character beyond U+FFFF: 0x80 (the euro
    // sign) gives E2 82 AC. Others take two, as 0xE9 gives C3 A9, hence the separate lengths.
    char octets[128][3];
    unsigned char longueur[128];
    Cp1252Haut() {
        for (unsigned b = 0x80; b < 0x100; ++b) {
            char tampon[4];
            longueur[b - 0x80] = static_cast<unsigned char>(
                os::EncoderUtf8(os::UnicodeDeCp1252(static_cast<unsigned char>(b)), tampon));
            std::memcpy(octets[b - 0x80], tampon, longueur[b - 0x80]);
        }
    }
};

// Built once during static initialisation and only read afterwards.
const Cp1252Haut kHaut1252;
// Stands in for a null pointer, so the loop in AjouterEnUtf8 has a single path.
const WrapperFNCXML::Remplacements kAucun{};

} // namespace

// Appends to sortie without clearing it. Each turn copies the longest run of bytes that need no
// change in one append, then handles the single character that stopped the run: an escape, a
// Windows-1252 byte or a UTF-8 sequence.
void WrapperFNCXML::AjouterEnUtf8(std::string& sortie, std::string_view texte,
                                  const Remplacements* remplacements) {
    const Cp1252Haut& haut = kHaut1252;
    const Remplacements& r = remplacements ? *remplacements : kAucun;
    const auto* p = reinterpret_cast<const unsigned char*>(texte.data());
    const unsigned char* const fin = p + texte.size();
    while (p < fin) {
        const unsigned char* debut = p;
#if defined(__SSE2__)
        // Sixteen bytes at a time up to the first above ASCII, a control or
        // one that an escape set replaces (a signed compare finds the first
        // two at once).
        auto marques = [](__m128i x) {
            // Bytes from 0x80 up are negative as signed values, so they fall below 0x20 together
            // with the controls. Other printable ASCII passes without asking Garde: an escape set
            // that replaced a character outside these five would need it added here.
            __m128i m = _mm_cmplt_epi8(x, _mm_set1_epi8(0x20));
            for (char special : {'"', '&', '\'', '<', '>'})
                m = _mm_or_si128(m, _mm_cmpeq_epi8(x, _mm_set1_epi8(special)));
            return static_cast<unsigned>(_mm_movemask_epi8(m));
        };
        for (;;) {
            const auto reste = static_cast<std::size_t>(fin - p);
            // A load reads sixteen bytes, so a shorter tail is left to the byte loop.
            if (reste >= 16) {
                const unsigned m = marques(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)));
                if (m == 0) {
                    p += 16;
                    continue;
                }
                // The lowest set bit is the first marked byte: a mask of 0b1000 advances p by 3.
                // The mask is not zero here, which __builtin_ctz requires.
                p += __builtin_ctz(m);
            }
            break;
        }
#endif
        // Has the final say: a marked byte may still be one this set keeps, and the run then goes
        // on byte by byte.
        while (p < fin && r.Garde(*p))
            ++p;
        sortie.append(reinterpret_cast<const char*>(debut), static_cast<std::size_t>(p - debut));
        if (p == fin)
            break;
        const unsigned char c = *p;
        if (c < 0x80) {
            sortie.append(r.Texte(c));
            ++p;
        } else if (Encoding() != ENCODAGE_UTF8) {
            sortie.append(haut.octets[c - 0x80], haut.longueur[c - 0x80]);
            ++p;
        } else {
            // As ConvertToUtf8: a well-formed sequence stays as it is.
            char32_t u;
            const int n = os::DecoderUtf8(std::string_view(reinterpret_cast<const char*>(p),
                                                           static_cast<std::size_t>(fin - p)),
                                          u);
            if (n == 0 || u == 0xFFFE || u == 0xFFFF) {
                char tampon[4];
                // The arguments are evaluated before append runs, so tampon is filled by the time
                // it is read.
                sortie.append(tampon, static_cast<std::size_t>(
                                          os::EncoderUtf8(os::kCaractereRemplacement, tampon)));
                p += n == 0 ? 1 : n;
            } else {
                sortie.append(reinterpret_cast<const char*>(p), static_cast<std::size_t>(n));
                p += n;
            }
        }
    }
}

// Escapes without converting: bytes from 0x80 up are copied as they are, so the result stays in
// the encoding of texte.
std::string WrapperFNCXML::Remplacer(std::string_view texte, const Remplacements& remplacements) {
    std::string sortie;
    sortie.reserve(texte.size() + texte.size() / 8);
    for (unsigned char c : texte) {
        if (!remplacements.Garde(c) && c < 0x80)
            sortie.append(remplacements.Texte(c));
        else
            sortie.push_back(static_cast<char>(c));
    }
    return sortie;
}

std::string WrapperFNCXML::SourceVersUtf8(const std::string& texte) {
    // Three bytes per input byte cover the worst case, a byte that becomes the euro sign or the
    // replacement character; the extra one leaves room for the closing zero, which the resize then
    // removes.
    std::string out(texte.size() * 3 + 1, '\0');
    long produit = 0;
    if (!ConvertToUtf8(texte.data(), static_cast<long>(texte.size()), out.data(), produit,
                       static_cast<long>(out.size())))
        return texte;
    out.resize(static_cast<std::size_t>(produit));
    return out;
}

// With UTF-8 as source encoding the text is returned as it is, without being checked. Otherwise
// each malformed byte gives one '?'.
std::string WrapperFNCXML::Utf8VersSource(const std::string& utf8) {
    if (Encoding() == ENCODAGE_UTF8)
        return utf8;
    std::string out;
    out.reserve(utf8.size());
    std::string_view reste = utf8;
    while (!reste.empty()) {
        char32_t c;
        const int len = os::DecoderUtf8(reste, c);
        if (len == 0) {
            out.push_back('?');
            reste.remove_prefix(1);
            continue;
        }
        reste.remove_prefix(static_cast<std::size_t>(len));
        // Set beforehand, because the result of Cp1252DeUnicode is not tested: if it stores
        // nothing, '?' goes out.
        char octet = '?';
        os::Cp1252DeUnicode(c, octet);
        out.push_back(octet);
    }
    return out;
}
