/*
 * Computes CRC-32C by two routes that give the same result: lookup tables, or the SSE4.2
 * instruction on x86-64. Crc32c chooses at run time, while Crc32cSansInstruction always takes the
 * tables. The inner functions work on the inverted state, and the two public ones invert it on the
 * way in and out. Long inputs on the instruction route are split into three blocks whose states
 * are joined through the Decalage tables.
 */
#include "os/Crc32c.h"

#include <array>
#include <cstring>

#if defined(__x86_64__)
#include <nmmintrin.h>
#endif

namespace os {

namespace {

// Eight tables: eight bytes a step without the processor's instruction.
using Tables = std::array<std::array<std::uint32_t, 256>, 8>;

Tables MakeTables() {
    Tables t{};
    for (std::uint32_t i = 0; i < 256; ++i) {
        std::uint32_t c = i;
        for (int k = 0; k < 8; ++k)
            c = (c & 1) ? (c >> 1) ^ 0x82F63B78u : c >> 1;
        t[0][i] = c;
    }
    // t[k][i] is the effect of byte i followed by k zero bytes. That is why the first of eight
    // bytes uses t[7] and the last t[0].
    for (std::uint32_t i = 0; i < 256; ++i)
        for (std::size_t k = 1; k < 8; ++k)
            t[k][i] = (t[k - 1][i] >> 8) ^ t[0][t[k - 1][i] & 0xFF];
    return t;
}

std::uint32_t Portable(const unsigned char* p, std::size_t n, std::uint32_t crc) {
    static const Tables t = MakeTables();
    while (n >= 8) {
        std::uint64_t v;
        std::memcpy(&v, p, 8);
        // The 32-bit state merges into the low four bytes of v, so one round of lookups advances
        // state and data together.
        v ^= crc;
        crc = t[7][v & 0xFF] ^ t[6][(v >> 8) & 0xFF] ^ t[5][(v >> 16) & 0xFF] ^
              t[4][(v >> 24) & 0xFF] ^ t[3][(v >> 32) & 0xFF] ^ t[2][(v >> 40) & 0xFF] ^
              t[1][(v >> 48) & 0xFF] ^ t[0][v >> 56];
        p += 8, n -= 8;
    }
    while (n--)
        crc = (crc >> 8) ^ t[0][(crc ^ *p++) & 0xFF];
    return crc;
}

#if defined(__x86_64__)
// The target attribute enables the instruction for this function alone, so it may run only after
// the processor check in Crc32c.
__attribute__((target("sse4.2"))) std::uint32_t UnFlux(const unsigned char* p, std::size_t n,
                                                       std::uint32_t crc) {
    std::uint64_t c = crc;
    while (n >= 8) {
        std::uint64_t v;
        std::memcpy(&v, p, 8);
        c = _mm_crc32_u64(c, v);
        p += 8, n -= 8;
    }
    std::uint32_t c32 = static_cast<std::uint32_t>(c);
    while (n--)
        c32 = _mm_crc32_u8(c32, *p++);
    return c32;
}

// The instruction takes three cycles but can start one each cycle, so long
// inputs run as three streams over three blocks side by side, joined after.
constexpr std::size_t kBloc = 8192;

// Running a CRC state over kBloc zero bytes is linear in the state: four
// tables, one per byte of it.
using Decalage = std::array<std::array<std::uint32_t, 256>, 4>;

Decalage MakeDecalage() {
    static const unsigned char zeros[kBloc] = {};
    std::array<std::uint32_t, 32> base{};
    // Finds what each single state bit becomes after kBloc zero bytes. A table entry then combines
    // its set bits: value 5 in table 1 is base[8] ^ base[10].
    for (std::size_t b = 0; b < 32; ++b)
        base[b] = UnFlux(zeros, kBloc, std::uint32_t{1} << b);
    Decalage d{};
    for (std::size_t k = 0; k < 4; ++k)
        for (std::size_t v = 0; v < 256; ++v)
            for (std::size_t b = 0; b < 8; ++b)
                if ((v >> b) & 1)
                    d[k][v] ^= base[8 * k + b];
    return d;
}

std::uint32_t Decaler(const Decalage& d, std::uint64_t c) {
    return d[0][c & 0xFF] ^ d[1][(c >> 8) & 0xFF] ^ d[2][(c >> 16) & 0xFF] ^ d[3][(c >> 24) & 0xFF];
}

__attribute__((target("sse4.2"))) std::uint32_t Hardware(const unsigned char* p, std::size_t n,
                                                         std::uint32_t crc) {
    // Below 24576 bytes the join tables are neither needed nor built.
    if (n >= 3 * kBloc) {
        static const Decalage d = MakeDecalage();
        std::uint64_t c0 = crc;
        while (n >= 3 * kBloc) {
            // Streams 1 and 2 start from zero; linearity lets the state of the preceding blocks be
            // added by xor afterwards.
            std::uint64_t c1 = 0, c2 = 0;
            // Steps of 8 require kBloc to stay a multiple of 8.
            for (std::size_t i = 0; i < kBloc; i += 8) {
                std::uint64_t v0, v1, v2;
                std::memcpy(&v0, p + i, 8);
                std::memcpy(&v1, p + kBloc + i, 8);
                std::memcpy(&v2, p + 2 * kBloc + i, 8);
                c0 = _mm_crc32_u64(c0, v0);
                c1 = _mm_crc32_u64(c1, v1);
                c2 = _mm_crc32_u64(c2, v2);
            }
            // The state after block 0 runs over block 1, then over block 2.
            c0 = Decaler(d, Decaler(d, c0) ^ c1) ^ c2;
            p += 3 * kBloc, n -= 3 * kBloc;
        }
        crc = static_cast<std::uint32_t>(c0);
    }
    // Takes what is left: 60000 bytes make two rounds of 24576 and leave 10848 here.
    return UnFlux(p, n, crc);
}
#endif

} // namespace

std::uint32_t Crc32c(std::string_view data, std::uint32_t previous) {
    const auto* p = reinterpret_cast<const unsigned char*>(data.data());
    // Undoes the final inversion of the previous call, so the sum of two pieces in turn equals
    // that of their concatenation. Empty data returns previous unchanged.
    const std::uint32_t crc = ~previous;
#if defined(__x86_64__)
    static const bool hardware = __builtin_cpu_supports("sse4.2");
    if (hardware)
        return ~Hardware(p, data.size(), crc);
#endif
    return ~Portable(p, data.size(), crc);
}

std::uint32_t Crc32cSansInstruction(std::string_view data, std::uint32_t previous) {
    return ~Portable(reinterpret_cast<const unsigned char*>(data.data()), data.size(), ~previous);
}

} // namespace os
