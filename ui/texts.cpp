// The guidance while files are still to be chosen.
#include "ui/texts.h"

#include "core/readers.h"

namespace remeter::ui {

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

std::string formats_set_text(const std::vector<std::pair<int, char>>& set)
{
    if (set.size() == 1)
        return std::string("The ") + (set[0].first == 1 ? "original" : "verification") + " file looks like " +
               format_label(set[0].second) + ": its format is set to " + set[0].second +
               ".  Change it in step 4 if that is wrong.";
    return std::string("By their content the formats of the original and verification files are set to ") +
           set[0].second + " / " + set[1].second + ".  Change them in step 4 if that is wrong.";
}

std::string series_not_chosen_text(int panel)
{
    return std::string("No series was chosen: choose the ") + (panel == 1 ? "original" : "verification") +
           " file again in step " + (panel == 1 ? "1" : "2") + " and pick one of its series.";
}

} // namespace remeter::ui
