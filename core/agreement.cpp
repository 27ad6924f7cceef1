// Agreement figures: Bland-Altman bias and limits, tolerance share, Gleichläufigkeit,
// correlation of the year-to-year changes.
#include "core/agreement.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace remeter {

namespace {

constexpr double kUndefined = std::numeric_limits<double>::quiet_NaN();
constexpr double kPercent = 100.0;
// Widths read from files are whole units times unit_mm; a difference of exactly one
// unit may come out a few ulps above it.
constexpr double kUnitSlack = 1e-9;

int sign(double x)
{
    return (x > 0.0) - (x < 0.0);
}

double mean_of(const std::vector<double>& v)
{
    double sum = 0.0;
    for (double x : v)
        sum += x;
    return v.empty() ? kUndefined : sum / static_cast<double>(v.size());
}

// Pearson r from centred sums (two passes); NaN when either side is constant or
// there are fewer than two values.
double pearson(const std::vector<double>& a, const std::vector<double>& b)
{
    if (a.size() < 2)
        return kUndefined;
    const double ma = mean_of(a);
    const double mb = mean_of(b);
    double sab = 0.0;
    double saa = 0.0;
    double sbb = 0.0;
    for (std::size_t i = 0; i < a.size(); ++i) {
        const double da = a[i] - ma;
        const double db = b[i] - mb;
        sab += da * db;
        saa += da * da;
        sbb += db * db;
    }
    if (saa == 0.0 || sbb == 0.0)
        return kUndefined;
    return std::clamp(sab / std::sqrt(saa * sbb), -1.0, 1.0);
}

} // namespace

Agreement agreement_figures(YearSpan original, YearSpan verification,
                            std::span<const AlignmentSegment> segments, double unit_mm)
{
    std::vector<double> a;
    std::vector<double> b;
    std::vector<double> da;
    std::vector<double> db;
    int glk_units = 0;  // twice the agreement count: 2 same sign or both level, 1 one level
    for (const AlignmentSegment& seg : segments) {
        bool previous = false;
        for (int y = seg.first; y <= seg.last; ++y) {
            const int v = y + seg.offset;
            if (!original.holds(y) || !verification.holds(v)) {
                previous = false;
                continue;
            }
            const double x = original.at(y);
            const double w = verification.at(v);
            if (previous) {
                const double cx = x - a.back();
                const double cw = w - b.back();
                da.push_back(cx);
                db.push_back(cw);
                glk_units += 2 - std::abs(sign(cx) - sign(cw));
            }
            a.push_back(x);
            b.push_back(w);
            previous = true;
        }
    }

    Agreement r{};
    r.years = static_cast<int>(a.size());
    r.changes = static_cast<int>(da.size());
    const std::size_t n = a.size();

    std::vector<double> diff(n);
    std::vector<double> both(n);
    int within = 0;
    for (std::size_t i = 0; i < n; ++i) {
        diff[i] = a[i] - b[i];
        both[i] = (a[i] + b[i]) / 2.0;
        const double d = std::fabs(diff[i]);
        if (d < kToleranceFraction * both[i] || d <= unit_mm * (1.0 + kUnitSlack))
            ++within;
    }
    r.mean_width = mean_of(both);
    r.bias = mean_of(diff);
    double ss = 0.0;
    for (double d : diff)
        ss += (d - r.bias) * (d - r.bias);
    r.sd_difference = n >= 2 ? std::sqrt(ss / static_cast<double>(n - 1)) : kUndefined;
    r.lower_limit = r.bias - kLimitsOfAgreementFactor * r.sd_difference;
    r.upper_limit = r.bias + kLimitsOfAgreementFactor * r.sd_difference;
    const bool scaled = std::isfinite(r.mean_width) && r.mean_width != 0.0;
    r.relative_bias = scaled ? kPercent * r.bias / r.mean_width : kUndefined;
    r.relative_lower_limit = scaled ? kPercent * r.lower_limit / r.mean_width : kUndefined;
    r.relative_upper_limit = scaled ? kPercent * r.upper_limit / r.mean_width : kUndefined;
    r.within_tolerance = n > 0 ? kPercent * within / static_cast<double>(n) : kUndefined;

    const std::size_t m = da.size();
    r.gleichlaeufigkeit = m > 0 ? kPercent * glk_units / (2.0 * static_cast<double>(m)) : kUndefined;
    r.change_correlation = pearson(da, db);
    const double rr = r.change_correlation;
    r.change_t = m >= 3 && std::fabs(rr) < 1.0
                     ? rr * std::sqrt(static_cast<double>(m - 2)) / std::sqrt(1.0 - rr * rr)
                     : kUndefined;
    return r;
}

Agreement agreement_figures(YearSpan original, YearSpan verification, double unit_mm)
{
    const AlignmentSegment common{std::max(original.first_year, verification.first_year),
                                  std::min(original.last_year(), verification.last_year()), 0};
    return agreement_figures(original, verification, std::span(&common, common.first <= common.last ? 1 : 0),
                             unit_mm);
}

} // namespace remeter
