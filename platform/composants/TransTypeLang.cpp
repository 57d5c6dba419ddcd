/*
 * Converts between host language names and two-letter ISO codes by linear search of one constant
 * table. Both directions compare without regard to case and return the table's own spelling, or an
 * empty string when nothing matches. The name-to-code direction also accepts codes and aliases,
 * and the reverse direction calls it as a fallback for two-letter aliases.
 */
#include "composants/TransTypeLang.h"

#include <cctype>
#include <string_view>

namespace {

struct Langue {
    std::string_view iso;
    std::string_view nom;      // host language name
    std::string_view alias[4]; // other spellings accepted on input
};

// First entry of an ISO code wins for GetOrvexCodeFromIsoCode.
constexpr Langue kLangues[] = {
    {"FR", "FRANCAIS", {"FRENCH", "FRA", "FRE", ""}},
    {"GB", "ANGLAIS", {"ENGLISH", "EN", "ENG", "GBR"}},
    {"DE", "ALLEMAND", {"GERMAN", "DEU", "GER", ""}},
    {"ES", "ESPAGNOL", {"SPANISH", "ESP", "SPA", ""}},
    {"IT", "ITALIEN", {"ITALIAN", "ITA", "", ""}},
    {"PT", "PORTUGAIS", {"PORTUGUESE", "POR", "", ""}},
    {"NL", "NEERLANDAIS", {"DUTCH", "NLD", "DUT", ""}},
    {"PL", "POLONAIS", {"POLISH", "POL", "", ""}},
    {"CZ", "TCHEQUE", {"CZECH", "CS", "CES", ""}},
    {"SE", "SUEDOIS", {"SWEDISH", "SV", "SWE", ""}},
    {"DK", "DANOIS", {"DANISH", "DA", "DAN", ""}},
    {"FI", "FINNOIS", {"FINNISH", "FIN", "", ""}},
    {"NO", "NORVEGIEN", {"NORWEGIAN", "NOR", "", ""}},
    {"GR", "GREC", {"GREEK", "EL", "ELL", ""}},
    {"TR", "TURC", {"TURKISH", "TUR", "", ""}},
    {"RU", "RUSSE", {"RUSSIAN", "RUS", "", ""}},
    {"HU", "HONGROIS", {"HUNGARIAN", "HUN", "", ""}},
    {"RO", "ROUMAIN", {"ROMANIAN", "RON", "", ""}},
    {"SK", "SLOVAQUE", {"SLOVAK", "SLK", "", ""}},
    {"SI", "SLOVENE", {"SLOVENIAN", "SL", "SLV", ""}},
    {"HR", "CROATE", {"CROATIAN", "HRV", "", ""}},
    {"BR", "BRESILIEN", {"BRAZILIAN", "", "", ""}},
    {"JP", "JAPONAIS", {"JAPANESE", "JA", "JPN", ""}},
    {"CN", "CHINOIS", {"CHINESE", "ZH", "ZHO", ""}},
    {"KR", "COREEN", {"KOREAN", "KO", "KOR", ""}},
    {"AR", "ARABE", {"ARABIC", "ARA", "", ""}},
    {"HE", "HEBREU", {"HEBREW", "HEB", "", ""}},
};

// The cast to unsigned char is required: toupper is undefined for a negative char, which an
// accented byte can be.
bool SameText(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::toupper(static_cast<unsigned char>(a[i])) !=
            std::toupper(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

} // namespace

std::string TransTypeLang::GetIsoCodeFromDasmerName(const std::string& nom) {
    if (nom.empty())
        return {};
    // Three passes over the whole table, so a language name wins over a code and a code over an
    // alias, whatever the row order. "eng" fails the first two passes and matches an alias in the
    // third, giving "GB".
    for (const Langue& l : kLangues)
        if (SameText(nom, l.nom))
            return std::string(l.iso);
    for (const Langue& l : kLangues)
        if (SameText(nom, l.iso))
            return std::string(l.iso);
    for (const Langue& l : kLangues)
        for (std::string_view a : l.alias)
            if (!a.empty() && SameText(nom, a))
                return std::string(l.iso);
    return {};
}

std::string TransTypeLang::GetOrvexCodeFromIsoCode(const std::string& iso) {
    for (const Langue& l : kLangues)
        if (SameText(iso, l.iso))
            return std::string(l.nom);
    // ISO 639 spellings of the codes above ("EN" for "GB"...).
    std::string code = GetIsoCodeFromDasmerName(iso);
    // The code found comes from the table, so the second call matches in its first loop and the
    // recursion stops there: "en" gives "GB", then "ANGLAIS". Longer spellings such as "ENG" are
    // refused here and give an empty string.
    if (!code.empty() && iso.size() == 2)
        return GetOrvexCodeFromIsoCode(code);
    return {};
}
