// One comparison run, as the window's "Remeter Measurements" and the command line
// run it: from the two open measurement files to the report.
#pragma once

#include "core/comparison.h"
#include "core/findings.h"
#include "core/frontend.h"
#include "core/readers.h"
#include "core/run_files.h"

#include <cstdint>
#include <functional>
#include <optional>

namespace remeter {

// Free bytes of the file system that holds the working directory, -1 when they
// cannot be found.
std::int64_t working_directory_free_space();
// A query for free bytes; tests give their own.
using FreeSpaceQuery = std::int64_t (*)();

// What a run compared: the two inputs as given, and the comparison.
struct RunResult {
    InputFile original;
    InputFile verification;
    Comparison comparison;
};

// The agreement figures and the dating check of a run, at the coarser unit of its two
// series.
Findings examine(const RunResult& r);

// Reads the chosen series of both files with the readers their formats choose, finds
// the common span and computes the comparison, telling the front end each stage.
// Nothing, after a message, when a file is refused or the series share no year.
// Warns when the estimated output (1000 bytes for every whole ten years of the span)
// is at least the free space, or the free space cannot be found.
// Throws IoError when a file cannot be read.
std::optional<RunResult> read_files(RunFiles& f, Frontend& ui,
                                    FreeSpaceQuery free_space = working_directory_free_space);

// The stage that writes the report once everything is computed; the core knows it
// only through this.
using ReportStage = std::function<void(const RunResult&, Frontend&)>;

// One comparison: read_files, then (when it gave a comparison) the report, then
// "Verification process completed.". Precondition: both input files are open at the
// place to read from. Returns the result when the report was written.
//
// Throws IoError when a file cannot be read or written; the caller shows it. Lines
// already written stay, and the files stay open.
std::optional<RunResult> run_comparison(RunFiles& f, Frontend& ui, const ReportStage& write_report,
                                        FreeSpaceQuery free_space = working_directory_free_space);

} // namespace remeter
