// The one exception type of the program: a file could not be opened, read, written or closed.
#pragma once

#include <stdexcept>
#include <string>

namespace remeter {

// An input or output failure on one of the program's files. what() is a whole
// sentence that names the file and gives the system's reason; the window shows it
// in a message box, the command line prints it and exits with status 2.
class IoError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A measurement file that cannot be compared as it stands: what() is a whole sentence
// that names the file, the line where it matters, and the reason. A run that meets one
// writes no report; the command line exits with status 1.
class Refusal : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Builds the sentence for a failed operation, e.g.
// io_failure("open", "a.rw", ENOENT) -> "Cannot open file \"a.rw\": No such file or directory."
IoError io_failure(const std::string& what, const std::string& file, int error_number);

} // namespace remeter
