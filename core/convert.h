// A measurement file's series written in another format, only when what is written
// reads back to the same series.
#pragma once

#include "core/readers.h"

#include <string>
#include <vector>

namespace remeter {

struct Conversion {
    std::string text; // the whole file to write
    std::vector<std::string> notes; // what the conversion did beyond copying, for the user
};

// Every series of `file` in `format`. Throws Refusal, and nothing is to be written, when
// a series of the file was refused while reading (a converted file holds every series),
// when the format cannot hold a series, or when the text written would not read back
// to the same identifiers, years and widths. A series without an identifier (that of a
// TRIMS file) is named after the file. `out_name` names the file to write in messages.
Conversion convert_file(MeasurementFile file, FormatCode format, const std::string& out_name);

} // namespace remeter
