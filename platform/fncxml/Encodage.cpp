// Code page conversions of the XML function library.
#include <cstdlib>
#include <cstring>

#include "fncxml/WrapperFNCXML.h"
#include "os/CodePage.h"

namespace {

constexpr char32_t kReplacement = 0xFFFD;

// Decodes one well-formed UTF-8 sequence at p (n bytes left). Returns its
// length, or 0 when the bytes there are not a valid sequence.
int DecodeUtf8(const unsigned char* p, long n, char32_t& c) {
    unsigned char b = p[0];
    if (b < 0x80) {
        c = b;
        return 1;
    }
    int len;
    char32_t min;
    if (b >= 0xC2 && b <= 0xDF) {
        len = 2;
        c = b & 0x1F;
        min = 0x80;
    } else if (b >= 0xE0 && b <= 0xEF) {
        len = 3;
        c = b & 0x0F;
        min = 0x800;
    } else if (b >= 0xF0 && b <= 0xF4) {
        len = 4;
        c = b & 0x07;
        min = 0x10000;
    } else {
        return 0;
    }
    if (n < len)
        return 0;
    for (int i = 1; i < len; ++i) {
        if ((p[i] & 0xC0) != 0x80)
            return 0;
        c = (c << 6) | (p[i] & 0x3F);
    }
    if (c < min || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
        return 0;
    return len;
}

WrapperFNCXML::E_ENCODAGE_SOURCE InitialEncoding() {
    const char* env = std::getenv("SPYORVEX_SOURCE_ENCODING");
    if (env && (std::strcmp(env, "UTF-8") == 0 || std::strcmp(env, "utf-8") == 0 ||
                std::strcmp(env, "UTF8") == 0))
        return WrapperFNCXML::ENCODAGE_UTF8;
    return WrapperFNCXML::ENCODAGE_WINDOWS_1252;
}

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

namespace {

int ConvertToUtf8(const char* texte, long longueur, char* sortie, long& produit, long capacite) {
    produit = 0;
    if (longueur < 0 || (longueur > 0 && !texte) || !sortie || capacite < 0)
        return 0;
    const auto* in = reinterpret_cast<const unsigned char*>(texte);
    const bool utf8 = Encoding() == WrapperFNCXML::ENCODAGE_UTF8;
    long out = 0;
    char buf[4];
    for (long i = 0; i < longueur;) {
        char32_t c;
        int consumed = 1;
        if (utf8) {
            consumed = DecodeUtf8(in + i, longueur - i, c);
            if (consumed == 0) {
                c = kReplacement;
                consumed = 1;
            } else if (c == 0xFFFE || c == 0xFFFF) {
                c = kReplacement; // not characters
            }
        } else {
            c = os::UnicodeDeCp1252(in[i]);
        }
        int n = os::EncoderUtf8(c, buf);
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

std::string WrapperFNCXML::SourceVersUtf8(const std::string& texte) {
    std::string out(texte.size() * 3 + 1, '\0');
    long produit = 0;
    if (!ConvertToUtf8(texte.data(), static_cast<long>(texte.size()), out.data(), produit,
                       static_cast<long>(out.size())))
        return texte;
    out.resize(static_cast<std::size_t>(produit));
    return out;
}

std::string WrapperFNCXML::Utf8VersSource(const std::string& utf8) {
    if (Encoding() == ENCODAGE_UTF8)
        return utf8;
    std::string out;
    out.reserve(utf8.size());
    const auto* p = reinterpret_cast<const unsigned char*>(utf8.data());
    long n = static_cast<long>(utf8.size());
    for (long i = 0; i < n;) {
        char32_t c;
        int len = DecodeUtf8(p + i, n - i, c);
        if (len == 0) {
            out.push_back('?');
            ++i;
            continue;
        }
        i += len;
        char octet = '?';
        os::Cp1252DeUnicode(c, octet);
        out.push_back(octet);
    }
    return out;
}
