// The texts of the window's file panels and guidance bar, kept in one place: the
// window is made wide enough for the longest of them.
#pragma once

#include "core/formats/registry.h"
#include "core/series.h"

#include <iterator>
#include <string>
#include <utility>
#include <vector>

namespace remeter::ui {

// What panel 1 (original), 2 (verification) or 3 (output) says of its file.
inline const char* file_open_text(int panel)
{
    return panel == 1 ? "Original file open" : panel == 2 ? "Verification file open" : "Output file open";
}
inline const char* file_closed_text(int panel)
{
    return panel == 1 ? "Original file closed" : panel == 2 ? "Verification file closed" : "Output file closed";
}

// Panel 4: the format codes of the original and the verification file, "Formats: D / X".
inline std::string formats_text(char original, char verification)
{
    return std::string("Formats: ") + original + " / " + verification;
}
// "Data formats of the original / verification file: T TRIMS, D DECADAL 0.01 mm, ..."
inline std::string formats_tip()
{
    std::string tip = "Data formats of the original / verification file:";
    for (const Format& f : all_formats())
        tip += std::string(tip.back() == ':' ? " " : ", ") + f.code + " " + f.name;
    return tip;
}

// The format lists of both windows: every format of the registry in its order (TRIMS,
// DECADAL 0.01 mm, DECADAL 0.001 mm first); an item's position gives its code.
inline int format_count() { return static_cast<int>(all_formats().size()); }
inline char format_code_at(int position) { return all_formats()[static_cast<std::size_t>(position)].code; }

// The position of a format code in the lists, or -1 for a code they lack.
inline int format_position(char code)
{
    for (int k = 0; k < format_count(); ++k)
        if (format_code_at(k) == code)
            return k;
    return -1;
}

// The file dialog's filter for a measurement file in either window: the usual
// extensions first; "All files (*)" also shows files without an extension.
inline constexpr const char* kMeasurementFilter =
    "Measurement Files (*.rwl *.rw *.raw *.txt *.dat)|*.rwl;*.rw;*.raw;*.txt;*.dat|All files (*)|*";

// The guidance texts.
inline constexpr const char* kGuidanceAllChosen =
    "Input and output files have been chosen.  Check data formats before proceeding.";
inline constexpr const char* kGuidanceAfterCloseAll =
    "Choose new input and output files or use \"Settings | Get Settings\" to retrieve settings from "
    "remeterwin.ini file.";
inline constexpr const char* kGuidanceAfterRun =
    "Choose \"File | Reopen All\" before resuming verification with the same input and output files";

// The guidance while files are still to be chosen: which ones, in which steps,
// e.g. "Choose the verification and output files in steps 2 and 3, then check the
// data formats in step 4." Panels 1 to 3 stand for the original, verification and
// output file; `missing` lists some of them in that order, at least one.
std::string guidance_to_choose(const std::vector<int>& missing);

// The guidance after formats were set from the files' content: panel 1 or 2 and
// its code, in panel order, one or two, e.g. "The original file looks like DECADAL
// 0.001 mm: its format is set to X.  Change it in step 4 if that is wrong."
std::string formats_set_text(const std::vector<std::pair<int, char>>& set);

// The guidance after the series dialog was cancelled for the file of panel 1 or 2.
std::string series_not_chosen_text(int panel);

// "step 2", "steps 1 and 3", "steps 1 to 3" for panels listed in order.
std::string steps_text(const std::vector<int>& panels);
// "original", "original and output", "original, verification and output".
std::string files_text(const std::vector<int>& panels);

} // namespace remeter::ui
