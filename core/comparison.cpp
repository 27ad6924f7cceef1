// The order of the stages of one comparison run, and its progress lines.
#include "core/comparison.h"

#include "core/readers.h"
#include "core/statistics.h"

#include <string>
#include <vector>

namespace remeter {

std::string closed_files_message(const RunState& s)
{
    std::vector<std::string> closed;
    if (!s.RWFILE.is_open())
        closed.emplace_back("original");
    if (!s.VERFILE.is_open())
        closed.emplace_back("verification");
    if (!s.OUTFILE.is_open())
        closed.emplace_back("output");
    if (closed.empty())
        return "";
    std::string which = closed[0];
    for (std::size_t k = 1; k < closed.size(); ++k)
        which += (k + 1 == closed.size() ? " and " : ", ") + closed[k];
    if (closed.size() == 1)
        return "The " + which + " file is not open. Choose it again, or choose \"File | Reopen All\".";
    return "The " + which + " files are not open. Choose them again, or choose \"File | Reopen All\".";
}

void read_files(RunState& s, Frontend& ui, FreeSpaceQuery free_space)
{
    s.DATA_OK = true;
    ui.clear_progress();
    ui.add_progress("Reading data from files. . . .");
    reader_for(Input::original, s.RWFORMAT)(s, ui);
    if (!s.DATA_OK)
        return;
    reader_for(Input::verification, s.VERFORMAT)(s, ui);
    if (!s.DATA_OK)
        return;
    ui.add_progress("Computing statistics. . . .");
    find_common_span(s, ui, free_space);
    if (!s.DATA_OK)
        return;
    CRUNCH(s);
}

bool run_comparison(RunState& s, Frontend& ui, const ReportStage& write_report, FreeSpaceQuery free_space)
{
    read_files(s, ui, free_space);
    const bool report = s.DATA_OK;
    if (report) {
        remeter_file(s, ui);
        write_report(s, ui);
    }
    ui.add_progress("Verification process completed.");
    return report;
}

} // namespace remeter
