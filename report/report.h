// The results report of a comparison, written to the output file and to the print copy.
#pragma once

#include "core/frontend.h"
#include "core/run_state.h"

#include <string>

namespace remeter {

// Fixed-width fields. Every value is right-aligned in `width` characters; a value
// wider than its field is written whole. A real that is not a finite number is
// written "n/a". Reals are in fixed notation with `decimals` digits, rounded to the
// nearest, an exact half away from zero (0.125 -> "0.13"); no locale is consulted.
std::string right_aligned(const std::string& text, int width);
std::string fixed(double value, int width, int decimals);

// The whole report, 65 + DATAOBS lines, each ending with CR LF. Reads the run state
// after remeter_file; sets PREDICTY, RESID and STUDENT_RESID year by year (they hold
// the last year's values afterwards).
std::string results_report(RunState& s);

// The last stage of a run: appends the report to the output file, writes the print
// copy, then closes the three files, blanks their slots and tells the user. On an
// input/output failure it throws IoError; lines already written stay, and the files
// stay open with their slots.
void write_file(RunState& s, Frontend& ui);

// Writes `report` to "remeterprint.txt" in the working directory, keeping the copy
// before as "remeterprint.bak" (one generation).
void create_print_file(RunState& s, const std::string& report);

} // namespace remeter
