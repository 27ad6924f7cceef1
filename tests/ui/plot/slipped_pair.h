// Pairs of a real series and its remeasurement, with a slipped ring or without, for
// the tests of what the plot and the window show of the dating check.
#pragma once

#include "core/run.h"
#include "core/series.h"

#include <filesystem>
#include <optional>
#include <string>

namespace remeter::plot::test {

enum class Slipped {
    none, // a clean remeasurement
    missed_outer, // the verification lacks the ring of kSlipYear, dated from its last year
    extra_inner, // the verification holds a false ring after kSlipYear, dated from its first year
};

inline constexpr int kSlipYear = 1700;

// The original: series 643211 of co021.rwl (Douglas-fir, Mesa Verde), years 1600-1800.
// The verification: its widths remeasured with up to 3 % error (a fixed seed),
// rounded to 0.01 mm, with the ring of kSlipYear left out or a false ring after it.
// Nothing when the real data does not lie beside the repository.
struct SlippedPair {
    Series original;
    Series verification;
};
std::optional<SlippedPair> slipped_pair(Slipped kind);

// The pair as a run compared it: DECADAL 0.01 mm files of the given names.
RunResult run_of(const SlippedPair& pair, const std::string& original_name = "slip-original.rwl",
                 const std::string& verification_name = "slip-verification.rwl");

} // namespace remeter::plot::test
