// An output text file whose every create, open, write and close is checked.
#pragma once

#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

namespace remeter {

// Every failure throws IoError with the file's name and the system's reason.
// What was written before a failure stays written.
class OutputFile {
public:
    OutputFile() = default;
    ~OutputFile();
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    // Creates the file empty (replacing one of that name) and opens it for writing.
    void create(const std::string& path);
    // Opens an existing file for appending; a missing file is a failure unless
    // `create_missing`, when it is created.
    void append(const std::string& path, bool create_missing = false);
    // Writes the bytes as they are; the file is flushed, so a full disk is found here.
    void write(std::string_view bytes);
    // Closes the file, checking that everything reached it. Nothing happens when none is open.
    void close();
    // Closes without checking: for releasing a file whose content no longer matters
    // or that the user gives up on.
    void release();

    bool is_open() const { return file_ != nullptr; }
    const std::string& name() const { return name_; }

private:
    void open(const std::string& path, const char* mode, const char* what);

    std::FILE* file_ = nullptr;
    std::string name_;
};

// Keeps an output file's reports before it is created anew: the file `name`, when it
// has content, moves to "remeteroutput.bak" in `folder`, after the backup there moves
// to "remeteroutput.N.bak", N one above the highest number there is (so the higher the
// number, the newer the report). An empty or missing file has nothing to keep. Returns
// the message that refuses the name when either cannot be moved.
std::optional<std::string> back_up_output(const std::string& name, const std::string& folder);

} // namespace remeter
