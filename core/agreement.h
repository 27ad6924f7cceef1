// Agreement figures of two measurements of one specimen that see scale: the bias
// with its limits of agreement, the share of years within a tolerance, and the
// agreement of the year-to-year changes. Sources of each formula: docs/agreement.md.
//
// Plain data in, plain figures out: widths in millimetres, NaN where a figure is
// undefined (too few years, a constant series, a zero mean width).
#pragma once

#include <limits>
#include <span>

namespace remeter {

// A series of ring widths in millimetres, one for each consecutive year from
// first_year on. Does not own the widths.
struct YearSpan {
    int first_year = 0;
    std::span<const double> widths;

    int last_year() const { return first_year + static_cast<int>(widths.size()) - 1; }
    bool holds(int year) const { return year >= first_year && year <= last_year(); }
    double at(int year) const { return widths[static_cast<std::size_t>(year - first_year)]; }
};

// Years first to last of the original's calendar, in which the original's ring of
// year y is compared with the verification's ring of year y + offset.
struct AlignmentSegment {
    int first = 0;
    int last = 0;
    int offset = 0;

    bool operator==(const AlignmentSegment&) const = default;
};

// The 95 % limits of agreement are the bias plus and minus this many standard
// deviations of the differences.
inline constexpr double kLimitsOfAgreementFactor = 1.96;
// A year agrees within tolerance when its two widths differ by less than this
// fraction of their mean, or by at most one unit of the coarser format.
inline constexpr double kToleranceFraction = 0.03;
// Whether two widths (mm) agree within that tolerance.
bool within_tolerance(double original, double verification, double unit_mm);

inline constexpr double kNotAvailable = std::numeric_limits<double>::quiet_NaN();

struct Agreement {
    int years = 0; // pairs of widths compared
    int changes = 0; // pairs of year-to-year changes compared (within segments)

    // Bland-Altman: the mean of both series over the pairs, the mean and standard
    // deviation (n - 1) of original minus verification, and the limits bias -/+ 1.96
    // sd, all in mm; then bias and limits as percent of mean_width.
    double mean_width = kNotAvailable;
    double bias = kNotAvailable;
    double sd_difference = kNotAvailable;
    double lower_limit = kNotAvailable;
    double upper_limit = kNotAvailable;
    double relative_bias = kNotAvailable;
    double relative_lower_limit = kNotAvailable;
    double relative_upper_limit = kNotAvailable;

    // Percent of the pairs within tolerance (kToleranceFraction or one unit).
    double within_tolerance = kNotAvailable;
    // Percent of the changes going the same way; a level change against a level
    // change agrees, against a rise or fall half agrees (Buras and Wilmking 2015).
    double gleichlaeufigkeit = kNotAvailable;
    // Pearson r of the first differences, and r sqrt(changes - 2) / sqrt(1 - r^2)
    // (NaN when |r| = 1).
    double change_correlation = kNotAvailable;
    double change_t = kNotAvailable;
};

// The figures over the years both series hold, original year y against
// verification year y. unit_mm: the unit of the coarser of the two formats
// (0.01 for a file in hundredths of a millimetre).
Agreement agreement_figures(YearSpan original, YearSpan verification, double unit_mm);

// The figures over the pairs of the given segments (years of a segment that either
// series lacks are skipped). Year-to-year changes are taken within a segment only,
// never across the gap between two segments.
Agreement agreement_figures(YearSpan original, YearSpan verification, std::span<const AlignmentSegment> segments,
                            double unit_mm);

} // namespace remeter
