// remeter-cli: one comparison from the command line.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace remeter {

// Exit statuses.
inline constexpr int kExitReport = 0; // the report was written
inline constexpr int kExitNoReport = 1; // the run ended without a report
inline constexpr int kExitFailure = 2; // usage error, or a file could not be read or written

// Runs remeter-cli with the arguments after the program name. The report goes to
// `out` (or to the -o file); messages go to `err`, one line each.
int run_cli(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

} // namespace remeter
