// The texts of the window's file panels and guidance bar, kept in one place: the
// window is made wide enough for the longest of them.
#pragma once

#include "core/readers.h"
#include "core/series.h"
#include "present/run_session.h"
#include "present/words.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace remeter::ui {

// The program's name in its titles, after the system it runs on: "Remeter for Linux".
inline constexpr const char* kProgramName =
#if defined(_WIN32)
    "Remeter for Windows";
#elif defined(__APPLE__)
    "Remeter for macOS";
#elif defined(__linux__)
    "Remeter for Linux";
#else
    "Remeter";
#endif

// What a slot's panel (1 original, 2 verification, 3 output) says of its file.
inline const char* file_open_text(present::Slot slot)
{
    using present::Slot;
    return slot == Slot::original       ? "Original file open"
           : slot == Slot::verification ? "Verification file open"
                                        : "Output file open";
}
inline const char* file_closed_text(present::Slot slot)
{
    using present::Slot;
    return slot == Slot::original       ? "Original file closed"
           : slot == Slot::verification ? "Verification file closed"
                                        : "Output file closed";
}

// Panel 4: the format codes of the original and the verification file, "Formats: D / X".
inline std::string formats_text(FormatCode original, FormatCode verification)
{
    return std::string("Formats: ") + format_letter(original) + " / " + format_letter(verification);
}
inline std::string formats_tip()
{
    return "Data formats of the original / verification file: " + present::formats_list(true);
}

// What "Display Results" says after a run that gave no results, until a run completes.
inline constexpr const char* kNoResultsAfterFailedRun =
    "The last run gave no results: the print copy holds the report of an earlier run. Press \"Remeter "
    "Measurements\" again once its files can be read.";

// The run's last progress line when it wrote its report, and the one that takes its
// place when it did not: a refused file is named.
inline constexpr const char* kRunCompleted = "Verification process completed.";
inline std::string run_without_report_text(std::optional<Input> refused)
{
    if (!refused)
        return "No report was written.";
    return std::string("The ") + role_name(*refused) + " file was refused: no report was written.";
}

// The note after a format list changed: the file was read again in that format.
inline std::string read_again_text(present::Slot slot, const std::string& format)
{
    return std::string("The ") + (slot == present::Slot::original ? "original" : "verification") +
           " file was read again from its start as " + format + ".";
}

// The guidance rule's texts (present/run_session.h).
using present::files_text;
using present::formats_set_text;
using present::guidance_to_choose;
using present::kGuidanceAfterCloseAll;
using present::kGuidanceAfterRun;
using present::kGuidanceAllChosen;
using present::series_not_chosen_text;
using present::steps_text;

} // namespace remeter::ui
