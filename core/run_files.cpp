// Start-up values of the files of a run.
#include "core/run_files.h"

namespace remeter {

void set_start_values(RunFiles& f, const std::string& working_directory)
{
    f.IN1FILE = NO_FILE;
    f.IN2FILE = NO_FILE;
    f.IN3FILE = NO_FILE;
    f.RWSERIES.clear();
    f.VERSERIES.clear();
    f.REMETERPATH = working_directory;
}

} // namespace remeter
