// Agreement figures: Bland-Altman bias and limits, tolerance share, Gleichläufigkeit,
// correlation of the year-to-year changes.
#include "core/agreement.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace remeter {

namespace {

constexpr double kUndefined = std::numeric_limits<double>::quiet_NaN();
constexpr double kPercent = 100.0;

int sign(double x) { return (x > 0.0) - (x < 0.0); }

// Calls pair(x, w) for every pair of widths of the segments, and change(dx, dw)
// for every pair of year-to-year changes within a segment.
template <typename Pair, typename Change>
void visit(YearSpan original, YearSpan verification, std::span<const AlignmentSegment> segments, Pair pair,
           Change change)
{
    for (const AlignmentSegment& seg : segments) {
        // The years of the segment that both series hold: one stretch, since each
        // series holds one stretch of years.
        const int first = std::max({seg.first, original.first_year, verification.first_year - seg.offset});
        const int last = std::min({seg.last, original.last_year(), verification.last_year() - seg.offset});
        if (first > last)
            continue;
        const double* xs = &original.widths[static_cast<std::size_t>(first - original.first_year)];
        const double* ws = &verification.widths[static_cast<std::size_t>(first + seg.offset - verification.first_year)];
        const std::size_t count = static_cast<std::size_t>(last - first) + 1;
        // A year either series lacks (NaN) is unknown: no pair, no change into or out of it.
        auto known = [&](std::size_t i) { return !std::isnan(xs[i]) && !std::isnan(ws[i]); };
        if (known(0))
            pair(xs[0], ws[0]);
        for (std::size_t i = 1; i < count; ++i) {
            if (!known(i))
                continue;
            if (known(i - 1))
                change(xs[i] - xs[i - 1], ws[i] - ws[i - 1]);
            pair(xs[i], ws[i]);
        }
    }
}

} // namespace

bool within_tolerance(double original, double verification, double unit_mm)
{
    // Widths read from files are whole units times unit_mm; a difference of exactly one
    // unit may come out a few ulps above it.
    constexpr double kUnitSlack = 1e-9;
    const double d = std::fabs(original - verification);
    return d < kToleranceFraction * (original + verification) / 2.0 || d <= unit_mm * (1.0 + kUnitSlack);
}

Agreement agreement_figures(YearSpan original, YearSpan verification, std::span<const AlignmentSegment> segments,
                            double unit_mm)
{
    // Two passes over the pairs: sums and counts, then sums of centred squares and
    // products, so no series is copied.
    Agreement r{};
    double sum_both = 0.0;
    double sum_diff = 0.0;
    double sum_dx = 0.0;
    double sum_dw = 0.0;
    int within = 0;
    int glk_units = 0; // twice the agreements: 2 same sign or both level, 1 one level
    visit(
        original, verification, segments,
        [&](double x, double w) {
            ++r.years;
            sum_both += (x + w) / 2.0;
            sum_diff += x - w;
            if (within_tolerance(x, w, unit_mm))
                ++within;
        },
        [&](double dx, double dw) {
            ++r.changes;
            sum_dx += dx;
            sum_dw += dw;
            glk_units += 2 - std::abs(sign(dx) - sign(dw));
        });
    const double n = r.years;
    const double m = r.changes;
    r.mean_width = r.years > 0 ? sum_both / n : kUndefined;
    r.bias = r.years > 0 ? sum_diff / n : kUndefined;
    const double mean_dx = r.changes > 0 ? sum_dx / m : kUndefined;
    const double mean_dw = r.changes > 0 ? sum_dw / m : kUndefined;
    double ss = 0.0;
    double sxx = 0.0;
    double sww = 0.0;
    double sxw = 0.0;
    visit(
        original, verification, segments, [&](double x, double w) { ss += (x - w - r.bias) * (x - w - r.bias); },
        [&](double dx, double dw) {
            sxx += (dx - mean_dx) * (dx - mean_dx);
            sww += (dw - mean_dw) * (dw - mean_dw);
            sxw += (dx - mean_dx) * (dw - mean_dw);
        });

    r.sd_difference = r.years >= 2 ? std::sqrt(ss / (n - 1.0)) : kUndefined;
    r.lower_limit = r.bias - kLimitsOfAgreementFactor * r.sd_difference;
    r.upper_limit = r.bias + kLimitsOfAgreementFactor * r.sd_difference;
    const bool scaled = std::isfinite(r.mean_width) && r.mean_width != 0.0;
    r.relative_bias = scaled ? kPercent * r.bias / r.mean_width : kUndefined;
    r.relative_lower_limit = scaled ? kPercent * r.lower_limit / r.mean_width : kUndefined;
    r.relative_upper_limit = scaled ? kPercent * r.upper_limit / r.mean_width : kUndefined;
    r.within_tolerance = r.years > 0 ? kPercent * within / n : kUndefined;

    r.gleichlaeufigkeit = r.changes > 0 ? kPercent * glk_units / (2.0 * m) : kUndefined;
    r.change_correlation =
        r.changes >= 2 && sxx > 0.0 && sww > 0.0 ? std::clamp(sxw / std::sqrt(sxx * sww), -1.0, 1.0) : kUndefined;
    const double rr = r.change_correlation;
    r.change_t =
        r.changes >= 3 && std::fabs(rr) < 1.0 ? rr * std::sqrt(m - 2.0) / std::sqrt(1.0 - rr * rr) : kUndefined;
    return r;
}

Agreement agreement_figures(YearSpan original, YearSpan verification, double unit_mm)
{
    const AlignmentSegment common{std::max(original.first_year, verification.first_year),
                                  std::min(original.last_year(), verification.last_year()), 0};
    return agreement_figures(original, verification, std::span(&common, common.first <= common.last ? 1 : 0), unit_mm);
}

} // namespace remeter
