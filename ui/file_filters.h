// The file dialogs' filters for measurement files, from the formats the program knows.
#pragma once

#include "core/format_code.h"

#include <string>

namespace remeter::ui {

// For a measurement file to open, in any window: the usual extensions of every format
// the program reads, the decadal and TRIMS ones first; "All files (*)" also shows files
// without an extension.
std::string measurement_filter();

// For a series to save in `format`: that format's usual extensions, then "All files (*)".
std::string series_filter(FormatCode format);
// The extension a series saved in `format` takes when its name has none: the format's
// first usual one (".rwl").
std::string series_extension(FormatCode format);

} // namespace remeter::ui
