// The window's own texts: what the file-state panels and the guidance bar say.
#pragma once

#include "core/run_files.h"

#include <string>

namespace remeter::ui {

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

// Before a run: "" when the three files are open, otherwise the message that says
// which to choose again or reopen.
std::string closed_files_message(const RunFiles& f);

} // namespace remeter::ui
