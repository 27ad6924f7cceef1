// Writes series as one DECADAL file, as read_measurements reads it back.
#pragma once

#include "core/format_code.h"
#include "core/series.h"

#include <string>
#include <string_view>
#include <vector>

namespace remeter {

// The text of a DECADAL file of the series, in 0.01 mm (FormatCode::decadal, end
// marker 999) or 0.001 mm (FormatCode::decadal_thou, end marker -9999): first the
// header lines, then each series as lines of its identifier (columns 1-8), the year
// of the line's first value (columns 9-12; a year before -999 takes column 8 too) and
// up to ten values of six columns, one decade a line, the end marker in the slot after
// the last value. Widths are rounded to the unit (halves up); a missing width (NaN) is
// written -999.
// Each line ends with line_end.
//
// Throws Refusal, naming the series and the year, for what the format cannot hold
// or would read otherwise: an identifier that is empty, longer than 8 characters (7
// when a year before -999 needs column 8), ends with a blank or holds a line break; a
// negative or infinite width; a width of more than 5 digits or one that rounds to the end marker
// (9.99 mm in 0.01 mm); a series without years; a header line that would read as
// widths or holds a line break.
std::string write_decadal(const std::vector<Series>& series, FormatCode format,
                          const std::vector<std::string>& header_lines = {}, std::string_view line_end = "\r\n");

} // namespace remeter
