// The words of a whole-file comparison's rows and counts, and the file names of each
// pair's full report in a folder. The table and its CSV are laid out in
// present/batch_columns.h.
#pragma once

#include "core/batch.h"

#include <string>
#include <vector>

namespace remeter {

// What a row says of its pair: "ACCEPT"/"REJECT" at each level, or why it has none.
const char* pair_status(const PairOutcome& p);

// The dating check in a few words: "in line", "ring missing in verification near
// 1700", "not decided", ...
std::string dating_finding(const DatingCheck& d);

// The counts line, e.g. "Compared: 40   Accepted at 0.05: 38   Accepted at 0.01: 30 ...".
std::string batch_counts(const BatchCounts& counts);

// A file name for a pair's report that stays inside its folder whatever the
// identifier holds: letters, digits, '-' and '_' are kept, every other byte (a dot
// included, so no name is "." or "..") is written %XX; an empty identifier is "%". A
// name longer than 180 bytes is cut and ends "~" and the first 16 hexadecimal digits of
// the identifier's SHA-256.
std::string report_file_name(const std::string& id);
// The names of the reports of the identifiers `ids`, in their order: report_file_name(),
// and "~2", "~3", ... before ".txt" for a name another has already, letters of either
// case alike (as some disks take them).
std::vector<std::string> report_file_names(const std::vector<std::string>& ids);

} // namespace remeter
