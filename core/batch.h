// Whole files at once: every series of an original file against the series of the
// same identifier in its verification file.
#pragma once

#include "core/comparison.h"
#include "core/findings.h"
#include "core/readers.h"

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace remeter {

// One identifier of either file, and what became of it.
struct PairOutcome {
    enum class Kind {
        compared, // both files hold it and the two series share years
        no_common_year, // both hold it, without a year in common
        only_original, // the verification file does not hold it
        only_verification, // the original file does not hold it
        refused, // a file holds it, but it was refused while reading (see reason)
    };
    std::string id;
    Kind kind = Kind::compared;
    InputFile original; // set unless only_verification
    InputFile verification; // set unless only_original
    Comparison comparison; // set when compared
    Findings findings; // set when compared
    std::string reason; // set when refused: names the file, the line and the reason

    bool has_slip() const { return kind == Kind::compared && !findings.dating.slips.empty(); }
};

struct BatchCounts {
    int compared = 0;
    int no_common_year = 0;
    int accepted_hardwoods = 0; // at 0.05
    int accepted_conifers = 0; // at 0.01
    int with_slip = 0; // the dating check found a missed or false ring
    int only_one_file = 0;
    int refused = 0; // series refused while reading either file
};

struct Batch {
    // The original file's identifiers in its order (refused series among them), then
    // those only the verification file holds, in its order.
    std::vector<PairOutcome> pairs;
    BatchCounts counts;
};

// Pairs the series by identifier and compares each pair as a single run would. Two
// files of one series each are one pair, whatever their identifiers.
// Each file is read once; pairing costs no more than the series' number. The files
// are taken as values: their series move into the comparisons, so a caller that
// passes them with std::move holds each series once.
Batch compare_files(MeasurementFile original, MeasurementFile verification);

// Told how far a comparison of two files has come: `done` of the batch's `total` rows.
// Returning false stops the comparison.
using BatchProgress = std::function<bool(std::size_t done, std::size_t total)>;

// The same, for a front end that shows progress and may stop the work: `progress` is
// called on the caller's thread once before the first row (done = 0) and after each
// row. Returns nothing when `progress` stopped it.
std::optional<Batch> compare_files(MeasurementFile original, MeasurementFile verification,
                                   const BatchProgress& progress);

} // namespace remeter
