#pragma once

#include <cstdint>

// Local date and time in the shape the original system hands them out.
struct SYSTEMTIME {
    std::uint16_t wYear;
    std::uint16_t wMonth;     // 1-12
    std::uint16_t wDayOfWeek; // 0 = Sunday
    std::uint16_t wDay;
    std::uint16_t wHour;
    std::uint16_t wMinute;
    std::uint16_t wSecond;
    std::uint16_t wMilliseconds;
};

void GetLocalTime(SYSTEMTIME* time);

namespace os {
// Makes GetLocalTime return a fixed time (tests); null gives the clock back.
void SetLocalTimeOverride(const SYSTEMTIME* time);
} // namespace os
