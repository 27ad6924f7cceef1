// The table of a whole-file comparison: as text for a person, as CSV for a script,
// and each pair's full report for a folder.
#pragma once

#include "core/batch.h"

#include <string>

namespace remeter {

// What a row says of its pair: "ACCEPT"/"REJECT" at each level, or why it has none.
const char* pair_status(const PairOutcome& p);

// The dating check in a few words: "in line", "ring missing in verification near
// 1700", "not decided", ...
std::string dating_finding(const DatingCheck& d);

// One line a pair, in the batch's order, under a heading line, then the counts.
// Lines end with LF.
std::string batch_table(const Batch& batch);

// The same rows as CSV (RFC 4180: one header row, CR LF line ends, fields with a
// comma, a quote or a line end quoted). Figures have six decimals; an undefined
// figure is an empty field.
std::string batch_csv(const Batch& batch);

// The counts line, e.g. "Compared: 40   Accepted at 0.05: 38   Accepted at 0.01: 30 ...".
std::string batch_counts(const BatchCounts& counts);

// A file name for a pair's report that stays inside its folder whatever the
// identifier holds: letters, digits, '-' and '_' are kept, every other byte (a dot
// included, so no name is "." or "..") is written %XX; an empty identifier is "%".
std::string report_file_name(const std::string& id);

} // namespace remeter
