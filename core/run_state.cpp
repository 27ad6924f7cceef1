// Start-up values of the run state.
#include "core/run_state.h"

namespace remeter {

void set_start_values(RunState& s, const std::string& working_directory)
{
    s.DATA_OK = true;
    s.IN1FILE = s.IN2FILE = s.IN3FILE = NO_FILE;
    s.REMETERPATH = working_directory;
    if (!is_format_code(s.RWFORMAT))
        s.RWFORMAT = DECADAL;
    if (!is_format_code(s.VERFORMAT))
        s.VERFORMAT = DECADAL;
}

} // namespace remeter
