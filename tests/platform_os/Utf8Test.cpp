#include <gtest/gtest.h>

#include <string>

#include "os/Utf8.h"

namespace {

// Decodes a whole text the way every reader of the library does: a
// malformed sequence is one U+FFFD and costs one byte.
std::u32string Decoder(std::string_view p_octets) {
    std::u32string r;
    while (!p_octets.empty()) {
        char32_t c = 0;
        const int n = os::DecoderUtf8(p_octets, c);
        r.push_back(n ? c : os::kCaractereRemplacement);
        p_octets.remove_prefix(n ? static_cast<std::size_t>(n) : 1);
    }
    return r;
}

TEST(Utf8, WellFormedCharactersOfOneToFourBytes) {
    struct Cas {
        char32_t unicode;
        std::string utf8;
    };
    for (const Cas& cas :
         {Cas{U'A', "A"}, Cas{0, std::string(1, '\0')}, Cas{0x7F, "\x7F"}, Cas{0x80, "\xC2\x80"},
          Cas{0xE9, "\xC3\xA9"}, Cas{0x7FF, "\xDF\xBF"}, Cas{0x800, "\xE0\xA0\x80"},
          Cas{0x20AC, "\xE2\x82\xAC"}, Cas{0xD7FF, "\xED\x9F\xBF"}, Cas{0xE000, "\xEE\x80\x80"},
          Cas{0xFFFF, "\xEF\xBF\xBF"}, Cas{0x10000, "\xF0\x90\x80\x80"},
          Cas{0x1F600, "\xF0\x9F\x98\x80"}, Cas{0x10FFFF, "\xF4\x8F\xBF\xBF"}}) {
        char sortie[4];
        const int n = os::EncoderUtf8(cas.unicode, sortie);
        EXPECT_EQ(std::string(sortie, static_cast<std::size_t>(n)), cas.utf8);
        char32_t c = 0;
        EXPECT_EQ(os::DecoderUtf8(cas.utf8 + "z", c), static_cast<int>(cas.utf8.size()));
        EXPECT_EQ(c, cas.unicode) << cas.utf8;
        EXPECT_FALSE(os::Utf8Inacheve(cas.utf8));
    }
}

TEST(Utf8, MalformedSequencesAreOneReplacementPerByteAndLoseNothingAfter) {
    constexpr char32_t R = os::kCaractereRemplacement;
    struct Cas {
        std::string octets;
        std::u32string attendu;
    } cas[] = {
        {"\x80", {R}}, // a continuation byte alone
        {"\xBF"
         "a",
         {R, U'a'}},
        {"\xC0\xAF", {R, R}}, // overlong forms
        {"\xC1\xBF", {R, R}},
        {"\xE0\x80\xAF", {R, R, R}},
        {"\xF0\x80\x80\xAF", {R, R, R, R}},
        {"\xED\xA0\x80", {R, R, R}},        // a surrogate
        {"\xF4\x90\x80\x80", {R, R, R, R}}, // above U+10FFFF
        {"\xF5\x80", {R, R}},               // invalid lead bytes
        {"\xFF", {R}},
        {"\xC3"
         "A",
         {R, U'A'}}, // unfinished, then a character
        {"\xE2\x82"
         "A",
         {R, R, U'A'}},
        {"\xE2\x82\xC3\xA9", {R, R, 0xE9}}, // unfinished, then another sequence
        {"\xF0\x9F\x98", {R, R, R}},        // cut by the end
        {"a\xC3", {U'a', R}},
    };
    for (const Cas& c : cas)
        EXPECT_EQ(Decoder(c.octets), c.attendu) << c.octets;
}

TEST(Utf8, AnUnfinishedSequenceIsOneThatMoreBytesCanComplete) {
    for (const char* debut : {"\xC3", "\xE2", "\xE2\x82", "\xE0\xA0", "\xED\x9F", "\xF0\x90",
                              "\xF0\x9F\x98", "\xF4\x8F\xBF"})
        EXPECT_TRUE(os::Utf8Inacheve(debut)) << debut;
    for (const char* autre : {"", "a", "\x80", "\xC0", "\xC1", "\xF5", "\xFF",
                              "\xC3"
                              "A",
                              "\xE0\x80", "\xED\xA0", "\xF0\x80", "\xF4\x90",
                              "\xE2\x82"
                              "A"})
        EXPECT_FALSE(os::Utf8Inacheve(autre)) << autre;
}

} // namespace

namespace {

TEST(Utf8, AWholeTextIsValidOnlyWhenEveryByteBelongsToACharacter) {
    struct Cas {
        const char* texte;
        bool valide;
    } const cas[] = {
        {"", true},
        {"caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x9A\x97", true},
        {"caf\xE9", false},         // Windows-1252
        {"\xC3\xA9\xC3", false},    // cut at the end
        {"\xED\xA0\x80", false},    // a surrogate
        {"\xC0\xAF", false},        // an overlong form
        {"\xEF\xBB\xBF<a/>", true}, // a byte order mark is a character
    };
    for (const Cas& c : cas)
        EXPECT_EQ(os::Utf8Valide(c.texte), c.valide) << c.texte;
}

} // namespace

// A text cut to a byte count keeps whole characters only, whatever the
// length of the one the limit falls in.
TEST(Utf8, ACutNeverSplitsACharacter) {
    const std::string texte = "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80"; // a é € 😀
    const struct {
        std::size_t max;
        std::size_t garde;
    } cas[] = {{0, 0}, {1, 1}, {2, 1}, {3, 3}, {4, 3},   {5, 3},
               {6, 6}, {7, 6}, {8, 6}, {9, 6}, {10, 10}, {11, 10}};
    for (const auto& c : cas) {
        const std::size_t n = os::CoupureUtf8(texte, c.max);
        EXPECT_EQ(n, c.garde) << c.max;
        EXPECT_TRUE(os::Utf8Valide(std::string_view(texte).substr(0, n))) << c.max;
    }
}
