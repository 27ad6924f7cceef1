// The results report of a comparison, written to the output file and to the print copy.
#pragma once

#include "core/frontend.h"
#include "core/run.h"

#include <string>

namespace remeter {

// Fixed-width fields. Every value is right-aligned in `width` characters; a value
// wider than its field is written whole. A real that is not a finite number is
// written "n/a". Reals are in fixed notation with `decimals` digits, rounded to the
// nearest, an exact half away from zero (0.125 -> "0.13"); no locale is consulted.
std::string right_aligned(const std::string& text, int width);
std::string fixed(double value, int width, int decimals);

// The whole report, 65 + DATAOBS lines, each ending with CR LF. The two names head
// it as the files the user chose.
std::string results_report(const Comparison& c, const std::string& original_name, const std::string& verification_name);
// The report of a run, naming each input as InputFile::shown() does.
std::string results_report(const RunResult& r);

// The report line of a verdict, e.g.
// "      Confidence level: 0.05 ACCEPT   Confidence level: 0.01 REJECT".
const char* verdict_line(Verdict v);

// The last stage of a run: appends the report to the output file (reopened by its
// name, so a file removed since it was chosen is an error, not a new file), then
// writes the print copy into `print_folder`. On an input/output failure it throws
// IoError; lines already written stay. The files stay open: what follows a run is
// the front end's business.
void write_file(RunFiles& f, const RunResult& r, Frontend& ui, const std::string& print_folder);

// Writes `report` to "remeterprint.txt" in `folder` ("" for the working directory),
// keeping the copy before as "remeterprint.bak" (one generation).
void create_print_file(const std::string& folder, const std::string& report);

} // namespace remeter
