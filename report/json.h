// Results for scripts: one comparison, or a whole-file batch, as JSON. The schema is
// described in docs/json.md.
#pragma once

#include "core/batch.h"
#include "core/findings.h"
#include "core/run.h"

#include <string>

namespace remeter {

// What --json writes, as text: one comparison as an object (the two inputs, the
// common span, the statistics of both series, the regression, the difference sums,
// the verdict, every year's row, the agreement figures, the dating check and the
// alignment; a figure the report prints as "n/a" is null), or a batch as
// {"pairs": [one object a pair], "counts": {...}}. Two blanks an indent, an array of
// plain values on one line, each year's row written straight from its comparison,
// ending with a line end.
std::string run_json_text(const RunResult& r);
std::string batch_json_text(const Batch& batch);

} // namespace remeter
