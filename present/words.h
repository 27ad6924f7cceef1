// Words that more than one front end shows: the verdict, how far the verification
// lies off, the names of the measurement formats.
#pragma once

#include "core/series.h"

#include <string>

namespace remeter::present {

// "ACCEPT" or "REJECT".
const char* verdict_word(bool accept);

// How far the verification lies off the original's calendar at `offset` years
// (positive: late): "1 year late", "3 years early"; "in line" at 0.
std::string lag_words(int offset);

// A measurement format as the lists of every front end offer it: its code (as the
// command line, the settings file and the report write it), its name and the endings
// its files usually have.
struct FormatEntry {
    char code;
    const char* name;
    const char* extensions; // space-separated, without dots
};

// The formats, in the order of the format lists: a list item's position is its place here.
inline constexpr FormatEntry kFormats[] = {
    {TRIMS, "TRIMS", "txt"},
    {DECADAL, "DECADAL 0.01 mm", "rwl rw raw dat"},
    {DECADAL_THOU, "DECADAL 0.001 mm", "rwl rw raw dat"},
};

// The place of a format code in kFormats, or -1 for a code it lacks.
int format_position(char code);
// The name of a format code, e.g. "DECADAL 0.01 mm"; "" for a code kFormats lacks.
const char* format_title(char code);
// Every format, e.g. "T TRIMS, D DECADAL 0.01 mm, X DECADAL 0.001 mm" (with codes) or
// "TRIMS, DECADAL 0.01 mm and DECADAL 0.001 mm" (names only).
std::string formats_list(bool with_codes);

} // namespace remeter::present
