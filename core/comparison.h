// A comparison of two series as a value: the common span, the statistics of both
// series, the regression, the difference sums and the verdict. Computed from two
// series in memory, with no file and no front end; it can be copied, moved, kept
// and read from any thread.
#pragma once

#include "core/series.h"
#include "core/statistics.h"

#include <optional>

namespace remeter {

// The years both series cover.
struct Span {
    int FIRSTYR = 0; // the later of the two first years
    int LASTYR = 0; // the earlier of the two last years
    int DATAOBS() const { return LASTYR - FIRSTYR + 1; }
};
// Nothing when the two series share no year, or share none that both hold a width of.
std::optional<Span> common_span(const Series& original, const Series& verification);

struct Comparison {
    Series original; // the original measurements, as read
    Series verification; // the verification measurements

    Span span; // the common span
    // The years of the span whose width is missing in the original, in the
    // verification, and the years both hold a width of (span.DATAOBS() when none is
    // missing).
    int MISSING1 = 0, MISSING2 = 0;
    int compared_years = 0;
    bool has_missing() const { return MISSING1 > 0 || MISSING2 > 0; }
    // Whether both series hold a width of `year` (within the span).
    bool both_present(int year) const { return !original.missing(year) && !verification.missing(year); }

    // The statistics of each series over the common span.
    double MEAN1 = 0, MEAN2 = 0;
    double MED1 = 0, MED2 = 0;
    double VAR1 = 0, VAR2 = 0;
    double SKEW1 = 0, SKEW2 = 0;
    double GAMMA1 = 0, GAMMA2 = 0;
    double KURT1 = 0, KURT2 = 0;
    double SENSE1 = 0, SENSE2 = 0;
    double R1 = 0, R2 = 0;

    // The regression of original (Y) on verification (X).
    double SLOPE = 0, INT = 0, R = 0, ROOTMSE = 0;

    // The sums of the year-by-year absolute differences, and their averages.
    double DIFFSUM = 0, DIFFSQ = 0, DIFFAV = 0, AVDIFSQ = 0;

    Verdict verdict() const { return ACCEPT_TEST(AVDIFSQ); }
};

// The statistics of both series over the span, then the regression.
void CRUNCH(Comparison& c);
// The difference sums over the years of the span both series hold.
void remeter_file(Comparison& c);

// The whole comparison: span, CRUNCH, remeter_file.
// Precondition: common_span(original, verification) has a value.
Comparison compare(Series original, Series verification);

// What the outlier table shows for one year of the span.
struct OutlierRow {
    double PREDICTY = 0; // the width the regression predicts from the verification
    double RESID = 0; // original minus predicted
    double STUDENT_RESID = 0; // RESID over ROOTMSE (over 1.0 when ROOTMSE is exactly 0)
    char mark = ' '; // '*' when the year should be inspected
};
// A year is marked when its widths differ and their absolute difference is at least
// kOutlierFactor times DIFFAV. A year either series lacks gives NaN figures and no
// mark. Precondition: c.span.FIRSTYR <= year <= c.span.LASTYR.
OutlierRow OUTLIER_TEST(const Comparison& c, int year);

} // namespace remeter
