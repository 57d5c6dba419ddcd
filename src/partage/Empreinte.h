#pragma once

#include <string>
#include <string_view>

#include "SpyOrvexExport.h"

namespace partage {

// SHA-256 of some bytes as 64 lower-case hexadecimal digits: the key of a
// shipped file in the shared archive, so a file sent twice is one row.
SPYORVEX_API std::string Empreinte(std::string_view p_octets);

} // namespace partage
