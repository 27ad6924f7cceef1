// Helpers shared by the tests: a front end that records, fixture paths, scratch directories.
#pragma once

#include "core/frontend.h"
#include "core/run_files.h"
#include "core/series.h"

#include <filesystem>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace remeter {

// Test messages show a format by its letter.
inline std::ostream& operator<<(std::ostream& out, FormatCode code) { return out << format_letter(code); }

} // namespace remeter

namespace remeter::test {

// Records everything the core tells its front end.
class RecordingFrontend : public Frontend {
public:
    void clear_progress() override { progress.clear(); }
    void add_progress(const std::string& line) override { progress.push_back(line); }
    void show_message(const std::string& text) override { messages.push_back(text); }
    // Kept apart from the progress lines, so that a test sees which is which.
    void note(const std::string& text) override { notes.push_back(text); }

    std::vector<std::string> progress;
    std::vector<std::string> messages;
    std::vector<std::string> notes;
};

// The files of a front end with the start-up values of the program.
std::unique_ptr<RunFiles> started_files();

// A series in memory: widths in mm from `first_year` on, identifier `id`.
Series series(int first_year, const std::vector<double>& widths, const std::string& id = "TEST");

// A file of tests/data/real: public measurement files of the data bank, kept unchanged.
std::filesystem::path real_data(const std::string& name);

// A file of tests/fixtures, and one of the repository (examples/..., shared data).
std::filesystem::path fixture(const std::string& name);
std::filesystem::path source_file(const std::string& relative);

// The series as one DECADAL file: identifier in columns 1-8, the year in 9-12, ten
// values a decade in six columns each, in 0.01 mm ('D', end marker 999) or 0.001 mm
// ('X', end marker -9999). Each line ends with `line_end`.
std::string decadal_text(const std::vector<Series>& series, FormatCode format, const std::string& line_end = "\r\n");

std::string read_bytes(const std::filesystem::path& path);
void write_bytes(const std::filesystem::path& path, const std::string& bytes);

// A fresh empty directory that is the working directory for the object's lifetime;
// the former working directory comes back and the directory is removed afterwards.
class ScratchDirectory {
public:
    ScratchDirectory();
    ~ScratchDirectory();
    ScratchDirectory(const ScratchDirectory&) = delete;
    ScratchDirectory& operator=(const ScratchDirectory&) = delete;
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path previous_;
    std::filesystem::path path_;
};

} // namespace remeter::test
