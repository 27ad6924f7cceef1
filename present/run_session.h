// What the main window holds between runs, without a window: the three file slots,
// what the last run used (for Reopen All and Save Settings), the guidance rule that
// suggests the next step, and the rules that refuse a run. The window shows it and
// passes the user's actions to it; tests drive it directly.
#pragma once

#include "core/run_files.h"

#include <array>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace remeter::present {

enum class Slot { original, verification, output };
inline constexpr Slot kSlots[] = {Slot::original, Slot::verification, Slot::output};
// The step (1 to 3) that chooses a slot's file; the window's panels have the same numbers.
constexpr int step_of(Slot slot) { return static_cast<int>(slot) + 1; }
constexpr Slot slot_of_step(int step) { return static_cast<Slot>(step - 1); }

class RunSession {
public:
    RunSession();

    RunFiles& files() { return *files_; }
    const RunFiles& files() const { return *files_; }

    // The slot's file name (NO_FILE when none is chosen); the series and the format
    // code of an input slot (the original's for the output slot, which has none).
    std::string& name(Slot slot);
    const std::string& name(Slot slot) const;
    std::string& series(Slot slot);
    const std::string& series(Slot slot) const;
    FormatCode& format(Slot slot);
    bool is_open(Slot slot) const;
    // Closes the slot's file (an output file is let go as it is), blanks the slot and
    // forgets what a run left in it for Reopen All.
    void close(Slot slot);

    // After a run: the names and series it used, kept while their slots are blank.
    void remember_run(const std::array<std::string, 3>& names, const std::array<std::string, 2>& series);
    const std::string& used(Slot slot) const;
    const std::string& used_series(Slot slot) const;
    void forget_used(Slot slot);

    // The guidance bar: a note of the user's last action (a series not chosen, the
    // formats set from the files' content) until the next action; otherwise which
    // files are still to be chosen, or that all are and the formats are to be checked.
    void new_action();
    void set_note(std::string note);
    void format_set_from_content(Slot slot, FormatCode code);
    bool formats_were_set() const { return !formats_set_.empty(); }
    std::string guidance() const;

    // "" when the three files are open; otherwise which are not, and how to open them:
    // Reopen All for the files the last run closed, the steps for those never chosen.
    std::string run_refusal() const;

private:
    std::unique_ptr<RunFiles> files_;
    std::array<std::string, 3> used_;
    std::array<std::string, 2> used_series_;
    std::vector<std::pair<int, FormatCode>> formats_set_; // step and code, in step order
    std::string note_;
};

// The guidance texts.
inline constexpr const char* kGuidanceAllChosen =
    "Input and output files have been chosen.  Check data formats before proceeding.";
// Said when the two series chosen have different identifiers.
inline std::string series_differ_text(const std::string& original, const std::string& verification)
{
    return "The series differ: " + original + " in the original, " + verification + " in the verification.";
}
inline constexpr const char* kGuidanceAfterCloseAll =
    "Choose new input and output files or use \"Settings | Get Settings\" to retrieve settings from "
    "remeterwin.ini file.";
inline constexpr const char* kGuidanceAfterRun =
    "Choose \"File | Reopen All\" before resuming verification with the same input and output files";

// The guidance while files are still to be chosen: which ones, in which steps,
// e.g. "Choose the verification and output files in steps 2 and 3, then check the
// data formats in step 4." Steps 1 to 3 stand for the original, verification and
// output file; `missing` lists some of them in that order, at least one.
std::string guidance_to_choose(const std::vector<int>& missing);

// The guidance after formats were set from the files' content: step 1 or 2 and its
// code, in step order, one or two, e.g. "The original file looks like DECADAL
// 0.001 mm: its format is set to X.  Change it in step 4 if that is wrong."
std::string formats_set_text(const std::vector<std::pair<int, FormatCode>>& set);

// The guidance after the series dialog was cancelled for the file of step 1 or 2.
std::string series_not_chosen_text(int step);

// "step 2", "steps 1 and 3", "steps 1 to 3" for steps listed in order.
std::string steps_text(const std::vector<int>& steps);
// "original", "original and output", "original, verification and output".
std::string files_text(const std::vector<int>& steps);

} // namespace remeter::present
