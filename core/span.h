// The common span of the two series, the room check and the difference sums.
#pragma once

#include "core/frontend.h"
#include "core/run_state.h"

#include <cstdint>

namespace remeter {

// Free bytes of the file system that holds the working directory, -1 when they
// cannot be found.
std::int64_t working_directory_free_space();

// A query for free bytes; tests give their own.
using FreeSpaceQuery = std::int64_t (*)();

// The span stage, run after both readers: sets FIRSTYR, LASTYR and DATAOBS, refuses
// two series without a common year ("No overlap between the two files.", DATA_OK
// false), and warns when the estimated output (1000 bytes for every whole ten
// years) is at least the free space, or the free space cannot be found.
void find_common_span(RunState& s, Frontend& ui, FreeSpaceQuery free_space = working_directory_free_space);

// The sums of the year-by-year absolute differences of DATA1 and DATA2 over the
// common span, and their averages over the number of years.
void remeter_file(RunState& s, Frontend& ui);

} // namespace remeter
