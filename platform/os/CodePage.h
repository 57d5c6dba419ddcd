#pragma once

#include "SpyOrvexExport.h"

// The system's 8-bit code page, Windows-1252, against Unicode: the one
// mapping of the library, used by every file and screen that converts. The
// byte to character direction is inline: the trace file converts every text
// with it.
namespace os {

namespace cp1252 {
// 0x80-0x9F. The five bytes the code page leaves undefined (0x81, 0x8D,
// 0x8F, 0x90, 0x9D) stand for the C1 control of the same value, as the
// system's own conversion does: every byte has a character and converts back
// to itself.
inline constexpr char32_t kHaut[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};
} // namespace cp1252

// The character of a byte.
inline char32_t UnicodeDeCp1252(unsigned char p_octet) {
    return p_octet >= 0x80 && p_octet < 0xA0 ? cp1252::kHaut[p_octet - 0x80] : p_octet;
}

// The byte of a character; false when the code page has none. Exported: a
// host that speaks UTF-8 converts its texts with it.
SPYORVEX_API bool Cp1252DeUnicode(char32_t p_caractere, char& p_octet);

} // namespace os
