// The files of 2,000 series the format benchmarks read, written out for timing
// remeter-cli --all on them as whole processes.
#pragma once

#include <filesystem>

namespace remeter::bench {

// Writes many-original.rwl (DECADAL 0.01 mm) and its remeasurement in DECADAL, Heidelberg,
// TRiDaS, CSV and compact (many-verification.rwl, .fh, .xml, .csv, -compact.rwl) to
// dir. False when a file cannot be written.
bool write_format_inputs(const std::filesystem::path& dir);

} // namespace remeter::bench
