/*
 * Looks up the phrase number paired with a two-letter country code, from a fixed table that
 * InitMap copies once into two static vectors matched by position.
 */
#include "commun/TraductionPays.h"

#include <algorithm>

namespace {

struct Pays {
    const char* iso;
    uint32_t phrase;
};

constexpr Pays PAYS[] = {
    {"DE", 11486}, {"AT", 11492}, {"SA", 18467}, {"BH", 35860}, {"BE", 11487}, {"BG", 16148},
    {"CN", 13192}, {"HR", 16078}, {"DK", 16149}, {"EG", 35861}, {"AE", 35862}, {"ES", 11488},
    {"FI", 16150}, {"FR", 11485}, {"GB", 21680}, {"GR", 16151}, {"HU", 16152}, {"ID", 35863},
    {"IR", 35864}, {"IE", 16153}, {"IT", 11493}, {"KW", 35865}, {"JP", 3690},  {"LU", 11489},
    {"NO", 16155}, {"OM", 35866}, {"NL", 11490}, {"PL", 16156}, {"PT", 11491}, {"QA", 35867},
    {"CZ", 16157}, {"RO", 16158}, {"RU", 35868}, {"SK", 16079}, {"SI", 16159}, {"SE", 16160},
    {"CH", 5073},  {"TH", 35869}, {"TR", 35870}, {"YE", 35871}, {"AL", 38124}, {"CM", 38125},
    {"CI", 38126}, {"JO", 38127}, {"LY", 38128}, {"MK", 18461}, {"MG", 38129}, {"MU", 38130},
    {"YT", 38131}, {"SN", 38132}, {"RS", 38133}, {"SY", 38134}, {"AR", 38598}, {"BR", 11036},
    {"ZZ", 38599},
};

} // namespace

bool TraductionPays::m_init = false;
StringVector TraductionPays::m_CodeISO;
std::vector<uint32_t> TraductionPays::m_CodeThesau;

TraductionPays::~TraductionPays() = default;

void TraductionPays::InitMap() {
    // Without this test a second call would append the whole table again.
    if (m_init)
        return;
    // Both vectors grow in the same pass, so an index found in one is valid in the other.
    for (const Pays& p : PAYS) {
        m_CodeISO.push_back(p.iso);
        m_CodeThesau.push_back(p.phrase);
    }
    m_init = true;
}

int32_t TraductionPays::IsoToThesau(const std::string& iso) {
    InitMap();
    std::string code = iso;
    // Only ASCII a to z change, whatever the locale: "fr" is searched as "FR".
    std::transform(code.begin(), code.end(), code.begin(), [](unsigned char c) {
        return static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
    });
    const auto it = std::find(m_CodeISO.begin(), m_CodeISO.end(), code);
    // An unknown or empty code gives -1, which no table entry uses.
    if (it == m_CodeISO.end())
        return -1;
    // "AT" is found at index 1, so the result is 11492.
    return static_cast<int32_t>(m_CodeThesau[static_cast<std::size_t>(it - m_CodeISO.begin())]);
}
