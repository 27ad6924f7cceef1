// Results for scripts: one comparison, or a whole-file batch, as JSON. The schema is
// described in docs/json.md.
#pragma once

#include "core/batch.h"
#include "core/findings.h"
#include "core/run.h"

#include <nlohmann/json.hpp>

#include <string>

namespace remeter {

// One comparison as a JSON object: the two inputs, the common span, the statistics
// of both series, the regression, the difference sums, the verdict, every year's
// row, the agreement figures, the dating check and the alignment. A figure the
// report prints as "n/a" is null.
// Without years, "years" is null (its rows are written as text by run_json_text).
nlohmann::ordered_json comparison_json(const InputFile& original, const InputFile& verification, const Comparison& c,
                                       const Findings& findings, bool with_years = true);

// A batch: {"pairs": [one object a pair], "counts": {...}}. A compared pair is its
// comparison's object with "id" and "status"; any other pair has "id", "status" and
// the input it was found in.
nlohmann::ordered_json batch_json(const Batch& batch, bool with_years = true);

// What --json writes: the run's comparison_json (with its findings) or batch_json as
// text, two blanks an indent, an array of plain values on one line, each year's row
// written straight from its comparison, ending with a line end.
std::string run_json_text(const RunResult& r);
std::string batch_json_text(const Batch& batch);

} // namespace remeter
