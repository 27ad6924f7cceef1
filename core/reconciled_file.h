// The reconciled series as a file, in any format the program writes, pointing to the
// plan that records how it was made.
#pragma once

#include "core/format_code.h"
#include "core/series.h"

#include <string>

namespace remeter {

struct ReconciledFile {
    std::string text; // the file's bytes
    Series series; // the series as the file reads back (widths rounded to its unit)
};

// The text of a file of the one series `s` in `format` (DECADAL 0.01 or 0.001 mm,
// Heidelberg, TRiDaS or CSV), read back before it is returned. Where the format has
// room, the file says "Reconciled with PROGRAM by the plan PLAN (SHA-256 HASH)": the
// first line of a DECADAL file, the Comment key of a Heidelberg series, the comments
// of a TRiDaS series; a CSV table has no room for it. Formats that hold whole units
// get the widths rounded to 0.001 mm, as DECADAL 0.001 mm rounds them, so that the
// mean of two widths can be written. `plan` is a file name; characters below 32 in it
// are shown as '?'.
//
// Throws Refusal when the format has no writer or the series cannot be written in it,
// or reads back as anything but one series.
ReconciledFile reconciled_file(Series s, FormatCode format, const std::string& program, const std::string& plan,
                               const std::string& plan_sha256);

// The format a reconciled series is offered in first: the original file's when the
// program writes it and it holds the series as the plan begins it (the original series
// of the file `original_file`, under its reconciled identifier), else the first format
// that does, in the order the program lists them; DECADAL 0.01 mm when none does.
FormatCode offered_series_format(const Series& original, const std::string& original_file, FormatCode original_format);

} // namespace remeter
