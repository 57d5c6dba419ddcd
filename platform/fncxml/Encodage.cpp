// Code page conversions of the XML function library.
#include <cstdlib>
#include <cstring>

#include "fncxml/WrapperFNCXML.h"
#include "os/CodePage.h"
#include "os/Utf8.h"

namespace {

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
            consumed = os::DecoderUtf8(
                std::string_view(texte + i, static_cast<std::size_t>(longueur - i)), c);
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
        char octet = '?';
        os::Cp1252DeUnicode(c, octet);
        out.push_back(octet);
    }
    return out;
}
