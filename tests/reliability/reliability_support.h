// Helpers of the fault and bad-input tests: runs of remeter-cli, a run of the comparison
// with the report stage of the window, and a run in a child process under a file-size limit.
#pragma once

#include "core/run_files.h"
#include "tests/support/test_support.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace remeter::test {

// What one remeter-cli run gave.
struct CliRun {
    int status = -1;
    std::string out;
    std::string err;
};
CliRun run_remeter_cli(const std::vector<std::string>& args);

// The examples: one specimen as DECADAL 0.01 mm, DECADAL 0.001 mm and TRIMS.
std::filesystem::path example_original(); // D
std::filesystem::path example_verification(); // X
std::filesystem::path example_trims(); // T

// The files as the window leaves them when the three are chosen: the original (D)
// and verification (X) files open at their start, the output file created empty.
std::unique_ptr<RunFiles> chosen_files(const std::filesystem::path& original, const std::filesystem::path& verification,
                                       const std::string& output);

// Runs the comparison with write_file as the report stage, the print copy going to
// REMETERPATH as the window's does. Returns the IoError's
// sentence, or "" when the run ended without one.
std::string run_with_write_file(RunFiles& f, RecordingFrontend& ui);

// Counts the CR LF line ends, and checks that no line ends otherwise.
bool all_lines_end_crlf(const std::string& text);
std::size_t line_count(const std::string& text);

// Runs `body` in a forked child whose files may grow to at most `max_file_bytes`;
// SIGXFSZ is ignored there, so a write past the limit fails with EFBIG. The child's
// exit status (body's result) and the text it leaves come back.
struct ChildResult {
    bool exited = false;
    int status = -1;
    std::string text;
};
ChildResult run_with_file_size_limit(std::uint64_t max_file_bytes, const std::function<int(std::string& text)>& body);

} // namespace remeter::test
