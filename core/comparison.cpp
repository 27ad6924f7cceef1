// The comparison of two series: span, statistics, regression, difference sums, marks.
#include "core/comparison.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace remeter {

std::optional<Span> common_span(const Series& original, const Series& verification)
{
    const Span span{std::max(original.first_year, verification.first_year),
                    std::min(original.last_year, verification.last_year)};
    if (span.FIRSTYR > span.LASTYR)
        return std::nullopt;
    for (int year = span.FIRSTYR; year <= span.LASTYR; ++year)
        if (!original.missing(year) && !verification.missing(year))
            return span;
    return std::nullopt;
}

void CRUNCH(Comparison& c)
{
    const SeriesStatistics a = describe(c.original, c.span.FIRSTYR, c.span.LASTYR);
    c.MEAN1 = a.MEAN, c.MED1 = a.MED, c.VAR1 = a.VAR, c.SKEW1 = a.SKEW;
    c.GAMMA1 = a.GAMMA, c.KURT1 = a.KURT, c.SENSE1 = a.SENSE, c.R1 = a.R;
    const SeriesStatistics b = describe(c.verification, c.span.FIRSTYR, c.span.LASTYR);
    c.MEAN2 = b.MEAN, c.MED2 = b.MED, c.VAR2 = b.VAR, c.SKEW2 = b.SKEW;
    c.GAMMA2 = b.GAMMA, c.KURT2 = b.KURT, c.SENSE2 = b.SENSE, c.R2 = b.R;
    const Regression r = regression(c.original, c.verification, c.span.FIRSTYR, c.span.LASTYR);
    c.SLOPE = r.SLOPE, c.INT = r.INT, c.R = r.R, c.ROOTMSE = r.ROOTMSE;
}

void remeter_file(Comparison& c)
{
    c.DIFFSUM = 0;
    c.DIFFSQ = 0;
    for (int year = c.span.FIRSTYR; year <= c.span.LASTYR; ++year) {
        if (c.has_missing() && !c.both_present(year))
            continue;
        const double diff = std::fabs(c.original[year] - c.verification[year]);
        c.DIFFSUM += diff;
        c.DIFFSQ += diff * diff;
    }
    c.AVDIFSQ = c.DIFFSQ / c.compared_years;
    c.DIFFAV = c.DIFFSUM / c.compared_years;
}

Comparison compare(Series original, Series verification)
{
    Comparison c;
    c.span = *common_span(original, verification);
    c.original = std::move(original);
    c.verification = std::move(verification);
    c.MISSING1 = c.original.missing_years(c.span.FIRSTYR, c.span.LASTYR);
    c.MISSING2 = c.verification.missing_years(c.span.FIRSTYR, c.span.LASTYR);
    c.compared_years = c.span.DATAOBS();
    if (c.has_missing()) {
        c.compared_years = 0;
        for (int year = c.span.FIRSTYR; year <= c.span.LASTYR; ++year)
            c.compared_years += c.both_present(year);
    }
    CRUNCH(c);
    remeter_file(c);
    return c;
}

OutlierRow OUTLIER_TEST(const Comparison& c, int year)
{
    OutlierRow row;
    const double original = c.original[year];
    const double verification = c.verification[year];
    if (std::isnan(original) || std::isnan(verification)) {
        row.PREDICTY = row.RESID = row.STUDENT_RESID = std::numeric_limits<double>::quiet_NaN();
        return row;
    }
    row.PREDICTY = c.SLOPE * verification + c.INT;
    row.RESID = original - row.PREDICTY;
    const double divisor = (c.ROOTMSE == 0.0) ? 1.0 : c.ROOTMSE;
    row.STUDENT_RESID = std::isfinite(divisor) ? row.RESID / divisor : std::numeric_limits<double>::quiet_NaN();
    const double diff = std::fabs(verification - original);
    row.mark = diff > 0.0 && diff >= kOutlierFactor * c.DIFFAV ? '*' : ' ';
    return row;
}

} // namespace remeter
