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

// What the file-state panels say of file 1 (original), 2 (verification) or 3 (output).
inline const char* file_open_text(int panel)
{
    return panel == 1 ? "Original file open" : panel == 2 ? "Verification file open" : "Output file open";
}
inline const char* file_closed_text(int panel)
{
    return panel == 1 ? "Original file closed" : panel == 2 ? "Verification file closed" : "Output file closed";
}

// The guidance texts.
inline constexpr const char* kGuidanceFinishChoosing =
    "Finish choosing input and output files and check data formats before proceeding.";
inline constexpr const char* kGuidanceAllChosen =
    "Input and output files have been chosen.  Check data formats before proceeding.";
inline constexpr const char* kGuidanceAfterCloseAll =
    "Choose new input and output files or use \"Settings | Get Settings\" to retrieve settings from "
    "remeterwin.ini file.";
inline constexpr const char* kGuidanceAfterRun =
    "Choose \"File | Reopen All\" before resuming verification with the same input and output files";

} // namespace remeter
