// What the main window holds between runs, its guidance rule and its run refusal.
#include "present/run_session.h"

#include "present/words.h"

#include <algorithm>

namespace remeter::present {

namespace {

const char* file_word(int panel) { return panel == 1 ? "original" : panel == 2 ? "verification" : "output"; }

} // namespace

std::string files_text(const std::vector<int>& panels)
{
    std::string text;
    for (std::size_t k = 0; k < panels.size(); ++k) {
        if (k > 0)
            text += k + 1 == panels.size() ? " and " : ", ";
        text += file_word(panels[k]);
    }
    return text;
}

std::string steps_text(const std::vector<int>& panels)
{
    if (panels.size() == 1)
        return "step " + std::to_string(panels[0]);
    if (panels.size() == 3)
        return "steps 1 to 3";
    return "steps " + std::to_string(panels[0]) + " and " + std::to_string(panels[1]);
}

std::string guidance_to_choose(const std::vector<int>& missing)
{
    return "Choose the " + files_text(missing) + (missing.size() == 1 ? " file in " : " files in ") +
           steps_text(missing) + ", then check the data formats in step 4.";
}

std::string formats_set_text(const std::vector<std::pair<int, FormatCode>>& set)
{
    if (set.size() == 1)
        return std::string("The ") + (set[0].first == 1 ? "original" : "verification") + " file looks like " +
               format_title(set[0].second) + ": its format is set to " + format_letter(set[0].second) +
               ".  Change it in step 4 if that is wrong.";
    return std::string("By their content the formats of the original and verification files are set to ") +
           format_letter(set[0].second) + " / " + format_letter(set[1].second) +
           ".  Change them in step 4 if that is wrong.";
}

std::string series_not_chosen_text(int panel)
{
    return std::string("No series was chosen: choose the ") + (panel == 1 ? "original" : "verification") +
           " file again in step " + (panel == 1 ? "1" : "2") + " and pick one of its series.";
}

RunSession::RunSession() : files_(std::make_unique<RunFiles>()) { }

std::string& RunSession::name(Slot slot)
{
    RunFiles& f = *files_;
    return slot == Slot::original ? f.IN1FILE : slot == Slot::verification ? f.IN2FILE : f.IN3FILE;
}

const std::string& RunSession::name(Slot slot) const { return const_cast<RunSession*>(this)->name(slot); }

std::string& RunSession::series(Slot slot) { return slot == Slot::verification ? files_->VERSERIES : files_->RWSERIES; }

const std::string& RunSession::series(Slot slot) const
{
    return slot == Slot::verification ? files_->VERSERIES : files_->RWSERIES;
}

FormatCode& RunSession::format(Slot slot) { return slot == Slot::verification ? files_->VERFORMAT : files_->RWFORMAT; }

bool RunSession::is_open(Slot slot) const
{
    const RunFiles& f = *files_;
    return slot == Slot::original       ? f.RWFILE.is_open()
           : slot == Slot::verification ? f.VERFILE.is_open()
                                        : f.OUTFILE.is_open();
}

void RunSession::close(Slot slot)
{
    RunFiles& f = *files_;
    if (slot == Slot::original)
        f.RWFILE.close();
    else if (slot == Slot::verification)
        f.VERFILE.close();
    else
        f.OUTFILE.release(); // empty, or holding what a run wrote and closed
    name(slot) = NO_FILE;
    forget_used(slot);
    if (slot != Slot::output)
        series(slot).clear();
}

void RunSession::remember_run(const std::array<std::string, 3>& names, const std::array<std::string, 2>& series)
{
    used_ = names;
    used_series_ = series;
}

const std::string& RunSession::used(Slot slot) const { return used_[static_cast<std::size_t>(slot)]; }

const std::string& RunSession::used_series(Slot slot) const
{
    static const std::string none;
    return slot == Slot::output ? none : used_series_[static_cast<std::size_t>(slot)];
}

void RunSession::forget_used(Slot slot)
{
    used_[static_cast<std::size_t>(slot)].clear();
    if (slot != Slot::output)
        used_series_[static_cast<std::size_t>(slot)].clear();
}

void RunSession::new_action()
{
    formats_set_.clear();
    note_.clear();
}

void RunSession::set_note(std::string note) { note_ = std::move(note); }

void RunSession::format_set_from_content(Slot slot, FormatCode code)
{
    formats_set_.emplace_back(step_of(slot), code);
    std::sort(formats_set_.begin(), formats_set_.end());
}

std::string RunSession::guidance() const
{
    if (!note_.empty())
        return note_;
    // Two series of different identifiers chosen from files of several: said with the
    // rest, so that a pair of two specimens is not compared unnoticed.
    const std::string& o = series(Slot::original);
    const std::string& v = series(Slot::verification);
    const std::string differ = !o.empty() && !v.empty() && o != v ? "  " + series_differ_text(o, v) : "";
    if (!formats_set_.empty())
        return formats_set_text(formats_set_) + differ;
    std::vector<int> missing;
    for (Slot slot : kSlots)
        if (is_blank(name(slot)))
            missing.push_back(step_of(slot));
    return missing.empty() ? std::string(kGuidanceAllChosen) + differ : guidance_to_choose(missing);
}

std::string RunSession::run_refusal() const
{
    std::vector<int> reopen, choose;
    for (Slot slot : kSlots) {
        if (is_open(slot))
            continue;
        (used(slot).empty() ? choose : reopen).push_back(step_of(slot));
    }
    std::string text;
    if (!reopen.empty()) {
        text += "The last run closed the " + files_text(reopen) + (reopen.size() == 1 ? " file" : " files");
        for (std::size_t k = 0; k < reopen.size(); ++k)
            text += (k == 0 ? " (" : ", ") + ("\"" + used(slot_of_step(reopen[k])) + "\"");
        text += ").  Choose \"File | Reopen All\" to open " + std::string(reopen.size() == 1 ? "it" : "them") +
                " again, or choose other files in " + steps_text(reopen) + ".";
    }
    if (!choose.empty()) {
        if (!text.empty())
            text += "  ";
        text += "The " + files_text(choose) +
                (choose.size() == 1 ? " file is not chosen yet.  Choose it in "
                                    : " files are not chosen yet.  Choose them in ") +
                steps_text(choose) + " before pressing \"Remeter Measurements\".";
    }
    return text;
}

} // namespace remeter::present
