/*
 * Checks the conversion between Windows-1252 bytes and Unicode in both directions, including the
 * characters that have no byte.
 */
#include <gtest/gtest.h>

#include <string>

#include "os/CodePage.h"

namespace {

TEST(CodePage, EveryByteGoesToUnicodeAndBack) {
    // The counter is an int: an unsigned char would wrap from 255 to 0 and the loop would not end.
    for (int b = 0; b < 256; ++b) {
        const char32_t c = os::UnicodeDeCp1252(static_cast<unsigned char>(b));
        char octet = 0;
        ASSERT_TRUE(os::Cp1252DeUnicode(c, octet)) << b;
        EXPECT_EQ(static_cast<unsigned char>(octet), b);
    }
}

TEST(CodePage, KnownCharactersAndOnesOutsideTheCodePage) {
    struct Cas {
        unsigned char octet;
        char32_t unicode;
    };
    // The five bytes the code page leaves undefined are the C1 controls of
    // the same value.
    for (const Cas& cas :
         {Cas{'A', U'A'}, Cas{0x80, 0x20AC}, Cas{0x9F, 0x0178}, Cas{0xE9, 0xE9}, Cas{0x81, 0x81},
          Cas{0x8D, 0x8D}, Cas{0x8F, 0x8F}, Cas{0x90, 0x90}, Cas{0x9D, 0x9D}, Cas{0x8E, 0x017D}})
        EXPECT_EQ(os::UnicodeDeCp1252(cas.octet), cas.unicode) << int(cas.octet);
    // U+0080 is refused because byte 0x80 stands for the euro sign.
    for (char32_t absent : {char32_t(0x80), char32_t(0x9E), char32_t(0x4E2D), char32_t(0x1F600)}) {
        // A refusal must leave the caller's byte untouched.
        char octet = 'x';
        EXPECT_FALSE(os::Cp1252DeUnicode(absent, octet)) << unsigned(absent);
        EXPECT_EQ(octet, 'x');
    }
}

} // namespace
