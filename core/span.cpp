// Common span of years, free-space warning and difference sums.
#include "core/span.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <system_error>

namespace remeter {

std::int64_t working_directory_free_space()
{
    std::error_code ec;
    const auto info = std::filesystem::space(std::filesystem::current_path(ec), ec);
    if (ec || info.free == static_cast<std::uintmax_t>(-1))
        return -1;
    return static_cast<std::int64_t>(std::min<std::uintmax_t>(info.free, INT64_MAX));
}

void find_common_span(RunState& s, Frontend& ui, FreeSpaceQuery free_space)
{
    s.FIRSTYR = std::max(s.YEAR1, s.YEAR2);
    s.LASTYR = std::min(s.LAST1, s.LAST2);
    // A series whose end comes before its start shares no year with anything.
    if (s.LAST1 < s.YEAR2 || s.LAST2 < s.YEAR1 || s.FIRSTYR > s.LASTYR) {
        ui.show_message("No overlap between the two files.");
        s.DATA_OK = false;
        return;
    }
    s.DATAOBS = s.LASTYR - s.FIRSTYR + 1;
    s.NEEDED_SPACE = static_cast<std::int32_t>(std::trunc(s.DATAOBS / 10.0)) * 1000;
    const std::int64_t room = free_space();
    if (room < 0 || s.NEEDED_SPACE >= room)
        ui.show_message("Not enough room for output file.");
}

void remeter_file(RunState& s, Frontend& ui)
{
    ui.add_progress("Remetering file. . . .");
    s.DIFFSUM = 0;
    s.DIFFSQ = 0;
    s.DIFFAV = 0;
    s.AVDIFSQ = 0;
    for (s.I = s.FIRSTYR; s.I <= s.LASTYR; ++s.I) {
        s.DIFF = std::fabs(s.DATA1[s.I] - s.DATA2[s.I]);
        s.DIFFSUM += s.DIFF;
        s.DIFFSQ += s.DIFF * s.DIFF;
    }
    s.AVDIFSQ = s.DIFFSQ / s.DATAOBS;
    s.DIFFAV = s.DIFFSUM / s.DATAOBS;
}

} // namespace remeter
