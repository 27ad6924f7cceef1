// The guidance while files are still to be chosen.
#include "ui/texts.h"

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

} // namespace remeter::ui
