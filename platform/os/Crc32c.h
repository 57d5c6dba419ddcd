#pragma once

#include <cstdint>
#include <string_view>

namespace os {

// CRC-32C (Castagnoli), as used to check journal records. Pass the previous
// result to continue over several pieces.
std::uint32_t Crc32c(std::string_view data, std::uint32_t previous = 0);

} // namespace os
