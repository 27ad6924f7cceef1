// The comparison run: from the two open measurement files to the finished report.
#pragma once

#include "core/frontend.h"
#include "core/run_state.h"
#include "core/span.h"

#include <functional>
#include <string>

namespace remeter {

// The stage that writes the report once everything is computed (the report
// library's write_file); the core knows it only through this.
using ReportStage = std::function<void(RunState&, Frontend&)>;

// Reads both files with the readers their format codes choose, finds the common
// span and computes the statistics. Leaves DATA_OK false when the run must end.
void read_files(RunState& s, Frontend& ui, FreeSpaceQuery free_space = working_directory_free_space);

// Before a run from the window: "" when the three files are open, otherwise the
// message that says which to choose again or reopen.
std::string closed_files_message(const RunState& s);

// One comparison, as the "Remeter Measurements" button runs it: read_files, then
// (when DATA_OK) remeter_file and the report, then "Verification process completed.".
// Precondition: both input files are open at the place to read from.
// Returns true when the report was written.
//
// Throws IoError when a file cannot be read or written; the caller shows it. Lines
// already written stay, and the files stay open.
bool run_comparison(RunState& s, Frontend& ui, const ReportStage& write_report,
                    FreeSpaceQuery free_space = working_directory_free_space);

} // namespace remeter
