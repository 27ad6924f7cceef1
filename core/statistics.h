// Statistics of a comparison: the eight figures of each series, the regression of
// original on verification, the acceptance test and the derived figures.
//
// All arithmetic is in 8-byte IEEE reals without traps: a division by zero or the
// root of a negative number gives a non-finite value, which the report prints as
// "n/a". Each formula is computed in the order written here, because reports are
// compared byte for byte.
#pragma once

#include "core/series.h"

#include <vector>

namespace remeter {

// The zero-width substitute: a width of exactly 0 in the work array becomes this
// before any statistic of the series is taken (the series themselves keep their 0).
inline constexpr double kZeroWidth = 0.0001;

// The acceptance levels of the average squared difference (square mm).
inline constexpr double kHardwoodLevel = 0.05;
inline constexpr double kConiferLevel = 0.01;
// A year is marked when its absolute difference is at least this times DIFFAV.
inline constexpr double kOutlierFactor = 2.5;

// The work array: one series over the common span at positions 1 to n (position 0
// is unused), changed in place by SENSE and SORT_DATA.
using WorkArray = std::vector<double>;

// Replaces zero widths by kZeroWidth (last pair first) and returns the sum of the
// relative changes |2 (b - a) / (b + a)| of the n - 1 consecutive pairs.
double SENSE(WorkArray& a, int n);
// The sum of the n values a[1] .. a[n] (the mean is this divided by n).
double SUM_VALUES(const WorkArray& a, int n);

// Sums of squared, cubed and fourth-power deviations from the mean, and the third
// and fourth moments (those sums divided by n - 1).
struct Moments {
    double SUM = 0, SKEWSUM = 0, KURTSUM = 0, MOMENT3 = 0, MOMENT4 = 0;
};
Moments MOMENTS(const WorkArray& a, int n, double mean);

// The five sums of the n - 1 pairs (value i, value i + 1), and
// TOP = (n - 1) SUMALLXY - SUMALLX SUMALLY.
struct PairSums {
    double SUMALLX = 0, SUMALLY = 0, SUMALLXY = 0, SUMXSQ = 0, SUMYSQ = 0, TOP = 0;
};
PairSums AUTO(const WorkArray& a, int n);

// Orders positions 1 to n as far as the median needs: position (n + 1) / 2 for an odd
// n, positions n / 2 and n / 2 + 1 for an even n, hold what an ascending sort puts
// there; no value before them is larger, none after them smaller. (A full sort of
// the widths costs several times as much and gives the same median.)
void SORT_DATA(WorkArray& a, int n);

// The eight statistics of one series over a span.
struct SeriesStatistics {
    double MEAN = 0; // mean width, mm
    double MED = 0; // median width, mm
    double VAR = 0; // variance (divisor n - 1), square mm
    double SKEW = 0; // relative skewness
    double GAMMA = 0; // Pearson's gamma
    double KURT = 0; // kurtosis
    double SENSE = 0; // mean sensitivity
    double R = 0; // first-order autocorrelation
};
// Precondition: series.first_year <= first <= last <= series.last_year.
SeriesStatistics describe(const Series& series, int first, int last);

// Least squares of the original widths (Y) on the verification widths (X) over
// first..last. Undefined (NaN) when every verification width is equal, and R also
// when every original width is equal.
struct Regression {
    double SLOPE = 0, INT = 0, R = 0, ROOTMSE = 0;
};
Regression regression(const Series& original, const Series& verification, int first, int last);

// The verdict of the average squared difference for each kind of wood.
struct Verdict {
    bool hardwoods_accept;
    bool conifers_accept;
};
Verdict ACCEPT_TEST(double avdifsq);

// Derived figures; each is NaN when a figure it is made from is not finite.
double standard_deviation(double variance);
double coefficient_of_variation(double variance, double mean);
double regression_coefficient_of_variation(double rootmse, double mean1); // percent
double coefficient_of_determination(double r);

} // namespace remeter
