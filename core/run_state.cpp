// Start-up values of the run state.
#include "core/run_state.h"

#include <cstdlib>
#include <new>

namespace remeter {

DATALIST::DATALIST()
    : values_(static_cast<double*>(std::calloc(kLastYear - kFirstYear + 1, sizeof(double))))
{
    if (!values_)
        throw std::bad_alloc();
}

void DATALIST::Free::operator()(double* p) const { std::free(p); }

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
