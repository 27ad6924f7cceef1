// What the fuzz targets feed to the program: one input text to a reader, or two to a whole comparison.
#pragma once

#include "core/format_code.h"

#include <string>
#include <string_view>

namespace remeter::fuzz {

// Reads `text` as the original file with the reader of the format code (any format's, or
// A for the one detected from the content).
// A refusal is an expected outcome (it must name the file); any other exception or a
// crash is a finding. A file taken must hold at least one series, each with one
// finite, non-negative width for each of its years, found again by its identifier.
void read_one(FormatCode format, std::string_view text);

// A whole comparison of two in-memory files to the report. The bytes are laid out as
//   <original format code> <verification format code> <original text> SPLIT <verification text>
// with SPLIT = kSplit; a missing code is D and a missing SPLIT leaves the verification
// file empty. The last series of each file is compared in memory and through a run of
// the two files with those series chosen: both must give the same report, of 65 +
// DATAOBS lines each ending with CR LF, and a run without report must give a message.
inline constexpr std::string_view kSplit = "\n@@@@\n";
void compare(std::string_view bytes);

// Reads `text` as a reconciliation plan. A refusal is an expected outcome (it must
// name the plan's file); a plan taken must be written and read back as the same plan,
// with the same text, and applied to two short series it must be refused (naming
// the plan) or give a whole series.
void read_plan_text(std::string_view text);

// Builds the bytes that compare() takes apart, for seeds and tests.
std::string comparison_input(FormatCode original_format, FormatCode verification_format, std::string_view original,
                             std::string_view verification);

} // namespace remeter::fuzz
