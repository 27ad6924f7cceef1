// Helpers shared by the tests: a front end that records, fixture paths, scratch directories.
#pragma once

#include "core/frontend.h"
#include "core/run_files.h"

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace remeter::test {

// Records everything the core tells its front end.
class RecordingFrontend : public Frontend {
public:
    void clear_progress() override { progress.clear(); }
    void add_progress(const std::string& line) override { progress.push_back(line); }
    void show_message(const std::string& text) override { messages.push_back(text); }
    void set_file_state(int panel, const std::string& text) { panels[panel] = text; }
    void set_guidance(const std::string& text) { guidance = text; }

    std::vector<std::string> progress;
    std::vector<std::string> messages;
    std::map<int, std::string> panels;
    std::string guidance;
};

// The files of a run with the start-up values of the program.
std::unique_ptr<RunFiles> started_state();

// A file of tests/fixtures, and one of the repository (examples/..., shared data).
std::filesystem::path fixture(const std::string& name);
std::filesystem::path source_file(const std::string& relative);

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
