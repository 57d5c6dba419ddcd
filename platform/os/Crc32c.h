#pragma once

#include <cstdint>
#include <string_view>

namespace os {

// CRC-32C (Castagnoli), as used to check journal records. Pass the previous
// result to continue over several pieces.
std::uint32_t Crc32c(std::string_view data, std::uint32_t previous = 0);
// The same through tables, as computed where the processor has no CRC
// instruction (Crc32c chooses by itself; tests check both).
std::uint32_t Crc32cSansInstruction(std::string_view data, std::uint32_t previous = 0);

} // namespace os
