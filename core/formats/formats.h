// The formats of core/formats/, one function each; registry.cpp lists them.
#pragma once

#include "core/formats/format.h"

namespace remeter::formats {

Format trims_format(); // trims.cpp
Format decadal_format(); // decadal.cpp
Format decadal_thou_format(); // decadal.cpp
Format heidelberg_format(); // heidelberg.cpp
Format tridas_format(); // tridas.cpp
Format compact_format(); // compact.cpp
Format catras_format(); // catras.cpp
Format besancon_format(); // besancon.cpp
Format sheffield_format(); // sheffield.cpp
Format csv_format(); // csv.cpp

// The readers of the formats told apart by guess_format() (core/readers.h), which it and
// read_measurements() call.
// A DECADAL text in `format`; `ends` gets how its series end (+1 all with 999, -1 all
// with -9999, 0 otherwise).
MeasurementFile read_decadal_text(std::string_view text, const std::string& name, FormatCode format, Input input,
                                  int& ends);
// The same, from one look at the text's lines, without reading it.
int decadal_ends(std::string_view text);
MeasurementFile read_trims_text(std::string_view text, const std::string& name, Input input);
// One width to a line after an operator line and a date line, ending with 999.
bool looks_like_trims(std::string_view text);

} // namespace remeter::formats
