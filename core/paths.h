// Whether two file names lead to one file, whatever way they are written.
#pragma once

#include <filesystem>
#include <string>

namespace remeter {

// The file a name leads to: made absolute against the working directory, its links
// followed (also a link whose target does not exist yet), dots and doubled
// separators removed.
std::filesystem::path resolved(const std::string& name);

// True when both names lead to one file, existing or not: a relative or full path,
// "./name", "dir/../name", a symbolic or a hard link.
bool same_file(const std::string& a, const std::string& b);

} // namespace remeter
