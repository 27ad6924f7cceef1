// Shared by the tests of remeter-cli's results: a run of the command line, measurement
// files written from series in memory, and the remeasurement faults the tests give them.
#pragma once

#include "core/readers.h"
#include "core/series.h"
#include "tests/support/test_support.h"

#include <filesystem>

#include <string>
#include <vector>

namespace remeter::test {

// One run of remeter-cli: its exit status, standard output and standard error.
struct CliResult {
    int status = 0;
    std::string out;
    std::string err;
};
CliResult cli(const std::vector<std::string>& args);

// The lines of `text`, each ending with `end`; fails the test when the text does not
// end with a line end.
std::vector<std::string> lines_of(const std::string& text, const std::string& end = "\r\n");

// A measurement file as the command line reads it, named by its bare file name.
MeasurementFile read_file(const std::filesystem::path& path, FormatCode format, Input input = Input::original);

// The series with every width changed by a small error that depends only on the
// year and `seed`: -2 % to +2 % in steps of 1 %.
Series remeasured(const Series& s, int seed);

// The series with the width of `year` left out, as a technician who missed that
// ring measures it: the last year stays, so every ring before `year` stands one year
// later than in the original, and the series starts one year later.
Series missed_ring(const Series& s, int year);

} // namespace remeter::test
