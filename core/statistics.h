// Statistics of a comparison: the eight figures of each series, the regression of
// original on verification, the acceptance test and the outlier marks.
//
// All arithmetic is in 8-byte IEEE reals without traps: a division by zero or the
// root of a negative number gives a non-finite value, which the report prints as
// "n/a". Each formula is computed in the order written here.
#pragma once

#include "core/run_state.h"

namespace remeter {

// The zero-width substitute: a width of exactly 0 in the work array becomes this
// before any statistic of the series is taken (the series themselves keep their 0).
inline constexpr double kZeroWidth = 0.0001;

// The acceptance levels of the average squared difference (square mm).
inline constexpr double kHardwoodLevel = 0.05;
inline constexpr double kConiferLevel = 0.01;
// A year is marked when its absolute difference is at least this times DIFFAV.
inline constexpr double kOutlierFactor = 2.5;

// Precondition of everything below: FIRSTYR <= LASTYR, DATAOBS = LASTYR - FIRSTYR + 1.

// The statistics of DATA1 (MEAN1 ... R1), then of DATA2 (MEAN2 ... R2), each over the
// common span through the work array DATA3, then the regression. Leaves DATA3 holding
// the verification widths of the span in ascending order.
void CRUNCH(RunState& s);

// Work-array procedures, on DATA3 positions 1 to DATAOBS (n below).
// Replaces zero widths by kZeroWidth (last pair first) and leaves in SUM the sum of
// the relative changes |2 (b - a) / (b + a)| of the n - 1 consecutive pairs.
void SENSE(RunState& s);
// SUM = the sum of the values.
void MEAN(RunState& s);
// SUM = sum of squared deviations from mean; SKEWSUM, KURTSUM = sums of their cubes
// and fourth powers; MOMENT3, MOMENT4 = those divided by n - 1.
void MOMENTS(RunState& s, double mean);
// The five sums of the n - 1 pairs (value i, value i + 1), and
// TOP = (n - 1) SUMALLXY - SUMALLX SUMALLY.
void AUTO(RunState& s);
// Sorts the values in place, ascending: Shell sort with halving gaps.
void SORT_DATA(RunState& s);

// Least squares of DATA1 (Y) on DATA2 (X) over the span: SLOPE, INT (from the sums),
// R and ROOTMSE (residual sum of squares over n - 2, square-rooted). Undefined
// (NaN) when every verification width is equal, and R also when every original
// width is equal.
void regression(RunState& s);

// The verdict of the average squared difference for each kind of wood.
struct Verdict {
    bool hardwoods_accept;
    bool conifers_accept;
};
Verdict ACCEPT_TEST(double avdifsq);
// The report line of a verdict, e.g.
// "      Confidence level: 0.05 ACCEPT   Confidence level: 0.01 REJECT".
const char* verdict_line(Verdict v);

// For one year of the span: sets PREDICTY, RESID and STUDENT_RESID (the residual
// over ROOTMSE, or over 1.0 when ROOTMSE is exactly 0; undefined when ROOTMSE is)
// and returns the mark, '*' when |DATA2 - DATA1| >= 2.5 DIFFAV, else ' '.
char OUTLIER_TEST(RunState& s, int year);

// Derived figures; each is NaN when a figure it is made from is not finite.
double standard_deviation(double variance);
double coefficient_of_variation(double variance, double mean);
double regression_coefficient_of_variation(double rootmse, double mean1); // percent
double coefficient_of_determination(double r);

} // namespace remeter
