#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>

#include "os/Crc32c.h"

namespace {

// The CRC-32C bit by bit, as its definition gives it.
std::uint32_t Reference(std::string_view p_octets, std::uint32_t p_avant = 0) {
    std::uint32_t c = ~p_avant;
    for (unsigned char o : p_octets) {
        c ^= o;
        for (int k = 0; k < 8; ++k)
            c = (c & 1) ? (c >> 1) ^ 0x82F63B78u : c >> 1;
    }
    return ~c;
}

TEST(Crc32c, MatchesItsDefinitionAtEveryLengthAndAlignment) {
    EXPECT_EQ(os::Crc32c("123456789"), 0xE3069283u);
    EXPECT_EQ(os::Crc32c(""), 0u);
    EXPECT_EQ(os::Crc32cSansInstruction("123456789"), 0xE3069283u);
    std::mt19937 gen(7);
    std::string octets(3 * 3 * 8192 + 64, '\0');
    for (char& c : octets)
        c = static_cast<char>(gen());
    // Around the lengths where long inputs change how they are computed.
    for (std::size_t n : {1u, 7u, 8u, 9u, 63u, 24575u, 24576u, 24577u, 24576u * 2 + 13,
                          24576u * 3 + 7}) {
        for (std::size_t decalage = 0; decalage < 8; decalage += 3) {
            SCOPED_TRACE(std::to_string(n) + " bytes from " + std::to_string(decalage));
            const std::string_view morceau = std::string_view(octets).substr(decalage, n);
            EXPECT_EQ(os::Crc32c(morceau), Reference(morceau));
            EXPECT_EQ(os::Crc32cSansInstruction(morceau), Reference(morceau));
            // Continued over two pieces, it gives the CRC of the whole.
            const std::size_t m = n / 3;
            EXPECT_EQ(os::Crc32c(morceau.substr(m), os::Crc32c(morceau.substr(0, m))),
                      Reference(morceau));
        }
    }
}

} // namespace
