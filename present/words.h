// Words that more than one front end shows: the verdict, how far the verification
// lies off, the names of the measurement formats.
#pragma once

#include "core/formats/registry.h"
#include "core/readers.h"
#include "core/series.h"

#include <string>
#include <vector>

namespace remeter::present {

// "ACCEPT" or "REJECT".
const char* verdict_word(bool accept);

// How far the verification lies off the original's calendar at `offset` years
// (positive: late): "1 year late", "3 years early"; "in line" at 0.
std::string lag_words(int offset);

// The format lists of every front end offer the registry's formats in its order (TRIMS,
// DECADAL 0.01 mm and DECADAL 0.001 mm first): a list item's position is its place there.
int format_count();
// The code of the format at a list position (0 <= position < format_count()).
FormatCode format_code_at(int position);
// The list position of a format code, or -1 for a code the lists lack.
int format_position(FormatCode code);
// The name of a format code, e.g. "DECADAL 0.01 mm"; "" for a code the lists lack.
const char* format_title(FormatCode code);
// Every format, e.g. "T TRIMS, D DECADAL 0.01 mm, X DECADAL 0.001 mm" (with codes) or
// "TRIMS, DECADAL 0.01 mm and DECADAL 0.001 mm" (names only).
std::string formats_list(bool with_codes);

// The series a reader refused, as the front ends list them beside the file: "AB03
// (three.rwl, line 6: …), AB04, …", the first with its reason, then up to three more.
// Precondition: some series was refused.
std::string refused_series_list(const std::vector<RefusedSeries>& refused);

} // namespace remeter::present
