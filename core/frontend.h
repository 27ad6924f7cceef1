// What the core needs of whatever shows a run to the user: the window, the command line or a test.
#pragma once

#include <string>

namespace remeter {

// The core never prints and never opens a dialog; it tells its front end.
class Frontend {
public:
    virtual ~Frontend() = default;

    // The progress panel: an ordered list of lines.
    virtual void clear_progress() = 0;
    virtual void add_progress(const std::string& line) = 0;

    // A modal message with one OK button; returns once the user has read it.
    virtual void show_message(const std::string& text) = 0;

    // The file-state panels: 1 original, 2 verification, 3 output.
    virtual void set_file_state(int panel, const std::string& text) = 0;

    // The guidance text that tells the user what to do next.
    virtual void set_guidance(const std::string& text) = 0;
};

} // namespace remeter
