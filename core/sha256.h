// SHA-256 (FIPS 180-4) of bytes in memory: how a reconciliation plan names the exact
// files it was made from.
#pragma once

#include <string>
#include <string_view>

namespace remeter {

// The digest as 64 lower-case hexadecimal digits.
std::string sha256_hex(std::string_view bytes);

} // namespace remeter
