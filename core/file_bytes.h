// Whole files as bytes: read at once, and written whole or not at all.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace remeter {

// The file's bytes, exactly. Throws IoError naming the file and the system's reason,
// or when the file is larger than `limit` bytes.
std::string read_file_bytes(const std::string& path, std::size_t limit);

// Writes the bytes to a new file beside `path` and then renames it to `path`, so that
// `path` holds either its former content or all of the new one, never a part.
// Throws IoError naming the file and the system's reason; the new file is removed.
void replace_file(const std::string& path, std::string_view bytes);

} // namespace remeter
