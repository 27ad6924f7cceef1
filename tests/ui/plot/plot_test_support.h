// Helpers of the plot tests: a finished comparison of two fixture files, and the
// marks and verdict read back from the report it wrote.
#pragma once

#include "core/run.h"
#include "tests/support/test_support.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace remeter::plot::test {

// One comparison as the window runs it, in a scratch working directory: the two
// files copied there, opened under their bare names, the report written to
// "result.ver". The file-name slots are blank afterwards, as after any run.
struct FinishedRun {
    FinishedRun(const std::string& original, FormatCode original_format, const std::string& verification,
                FormatCode verification_format, const std::string& directory);

    // The same result under other names, as a window that ran bare names would show.
    RunResult named(const std::string& original, const std::string& verification) const;
    const Comparison& comparison() const { return result->comparison; }

    std::unique_ptr<RunFiles> s = remeter::test::started_files();
    remeter::test::RecordingFrontend ui;
    std::optional<RunResult> result;
    bool written = false;
    std::string report; // the output file's bytes
};

// From the report's outlier table: the years whose row starts with "*", and all years.
std::vector<int> report_marked_years(const std::string& report);
std::vector<int> report_years(const std::string& report);
// The report's verdict line, e.g. "      Confidence level: 0.05 ACCEPT   ...".
std::string report_verdict_line(const std::string& report);

// A fixture of the report tests, or an example file: "examples/oak-original.rw".
std::string fixture_path(const std::string& name);

} // namespace remeter::plot::test
