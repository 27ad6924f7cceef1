// The measurement-file readers: DECADAL (0.01 mm and 0.001 mm) and TRIMS.
#pragma once

#include "core/frontend.h"
#include "core/run_state.h"

namespace remeter {

// Which of the two input files a reader fills.
enum class Input { original, verification };

// A DECADAL file: ten years to a line after an 8-character identifier and the
// line's year; the first line's year is the first year of the series, and a first
// line that starts within a decade holds the values up to that decade's end. The
// series ends with the end marker in the slot after its last year. Each value is
// divided by `divisor` and stored in millimetres at its year.
//
// Reads from wherever the file stands to its end and leaves it open there. Ends the
// run (DATA_OK false, with a message) when a value's year lies outside the years a
// series holds, or when no end marker is read. Its last act is its progress line.
void read_decadal(RunState& s, Frontend& ui, Input input, double divisor, double end_marker);

// A TRIMS file: operator name (first 10 characters of line 1), date (of line 2),
// first year (line 3), then one value in 0.01 mm to a line, ending with 999.
// Same rules for the file, the years and the end marker as read_decadal.
void read_trims(RunState& s, Frontend& ui, Input input);

// A reader: fills one series of the run state from its open file.
using Reader = void (*)(RunState&, Frontend&);

// The reader of the given input for a format code ('T', 'D' or 'X'; any other
// code reads as 'D').
Reader reader_for(Input input, char format);

// The six readers that the run driver chooses from by format code.
void get_decade1(RunState& s, Frontend& ui);  // original, 0.01 mm
void get_decadeX1(RunState& s, Frontend& ui); // original, 0.001 mm
void get_decade2(RunState& s, Frontend& ui);  // verification, 0.01 mm
void get_decadeX2(RunState& s, Frontend& ui); // verification, 0.001 mm
void get_trims1(RunState& s, Frontend& ui);   // original, TRIMS
void get_trims2(RunState& s, Frontend& ui);   // verification, TRIMS

} // namespace remeter
