/*
 * Fills a SYSTEMTIME with local time from the system clock, or with a fixed time that
 * SetLocalTimeOverride copies and keeps until it is called with null.
 */
#include "os/LocalTime.h"

#include <ctime>
#include <optional>
#include <sys/time.h>

namespace {
std::optional<SYSTEMTIME> g_override;
}

void GetLocalTime(SYSTEMTIME* time) {
    if (!time)
        return;
    if (g_override) {
        *time = *g_override;
        return;
    }
    // One clock reading supplies both the seconds and the milliseconds, so the two agree.
    struct timeval tv;
    ::gettimeofday(&tv, nullptr);
    std::time_t secs = tv.tv_sec;
    std::tm tm{};
    ::localtime_r(&secs, &tm);
    // tm counts years from 1900 and months from 0: 124 and 0 become 2024 and 1.
    time->wYear = static_cast<std::uint16_t>(tm.tm_year + 1900);
    time->wMonth = static_cast<std::uint16_t>(tm.tm_mon + 1);
    time->wDayOfWeek = static_cast<std::uint16_t>(tm.tm_wday);
    time->wDay = static_cast<std::uint16_t>(tm.tm_mday);
    time->wHour = static_cast<std::uint16_t>(tm.tm_hour);
    time->wMinute = static_cast<std::uint16_t>(tm.tm_min);
    time->wSecond = static_cast<std::uint16_t>(tm.tm_sec);
    time->wMilliseconds = static_cast<std::uint16_t>(tv.tv_usec / 1000);
}

namespace os {
void SetLocalTimeOverride(const SYSTEMTIME* time) {
    if (time)
        g_override = *time;
    else
        g_override.reset();
}
} // namespace os
