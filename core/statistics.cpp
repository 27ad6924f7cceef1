// Series statistics, regression and acceptance test.
#include "core/statistics.h"

#include "core/select.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <limits>
#include <vector>

namespace remeter {

namespace {

constexpr double kUndefined = std::numeric_limits<double>::quiet_NaN();
constexpr double kSensitivityFactor = 2.0;
constexpr double kMedianDivisor = 2.0;
constexpr double kGammaFactor = 3.0;
constexpr double kPercent = 100.0;

bool all_finite(std::initializer_list<double> values)
{
    for (double v : values)
        if (!std::isfinite(v))
            return false;
    return true;
}

// True when every position 1 to n of the work array holds the same value.
bool work_array_constant(const WorkArray& a, int n)
{
    for (int k = 2; k <= n; ++k)
        if (a[k] != a[1])
            return false;
    return true;
}

bool series_constant(const Series& d, int first, int last)
{
    for (int year = first + 1; year <= last; ++year)
        if (d[year] != d[first])
            return false;
    return true;
}

// True when every year of first..last that both series hold has the same width in d.
bool present_constant(const Series& d, const Series& other, int first, int last)
{
    bool seen = false;
    double value = 0;
    for (int year = first; year <= last; ++year) {
        if (d.missing(year) || other.missing(year))
            continue;
        if (seen && d[year] != value)
            return false;
        seen = true;
        value = d[year];
    }
    return true;
}

} // namespace

double SENSE(WorkArray& a, int n)
{
    double sum = 0;
    for (int i = n - 1; i >= 1; --i) {
        if (a[i] == 0.0)
            a[i] = kZeroWidth;
        if (a[i + 1] == 0.0)
            a[i + 1] = kZeroWidth;
        sum += std::fabs((a[i + 1] - a[i]) / (a[i + 1] + a[i]) * kSensitivityFactor);
    }
    return sum;
}

double SUM_VALUES(const WorkArray& a, int n)
{
    double sum = 0;
    for (int k = 1; k <= n; ++k)
        sum += a[k];
    return sum;
}

Moments MOMENTS(const WorkArray& a, int n, double mean)
{
    Moments m;
    for (int k = 1; k <= n; ++k) {
        const double d = a[k] - mean;
        m.SUM += d * d;
        m.SKEWSUM += d * (d * d);
        m.KURTSUM += (d * d) * (d * d);
    }
    m.MOMENT3 = m.SKEWSUM / (n - 1);
    m.MOMENT4 = m.KURTSUM / (n - 1);
    return m;
}

PairSums AUTO(const WorkArray& a, int n)
{
    PairSums p;
    for (int i = 1; i <= n - 1; ++i) {
        const double x = a[i];
        const double y = a[i + 1];
        p.SUMALLX += x;
        p.SUMALLY += y;
        p.SUMALLXY += x * y;
        p.SUMXSQ += x * x;
        p.SUMYSQ += y * y;
    }
    p.TOP = (n - 1) * p.SUMALLXY - p.SUMALLX * p.SUMALLY;
    return p;
}

void SORT_DATA(WorkArray& a, int n)
{
    if (n < 1)
        return;
    select_middle(std::span<double>(a.data() + 1, static_cast<std::size_t>(n)));
}

namespace {

// describe() for a span with missing years: the figures of the years present, the
// lag-one figures (sensitivity, autocorrelation) of the pairs of consecutive years
// both present.
SeriesStatistics describe_present(const Series& series, int first, int last)
{
    WorkArray a(1, 0.0);
    std::vector<char> after(1, 0); // after[i]: position i + 1 holds the year after position i's
    int previous = first - 2;
    for (int year = first; year <= last; ++year) {
        if (series.missing(year))
            continue;
        after.back() = static_cast<char>(year == previous + 1);
        const double w = series[year];
        a.push_back(w == 0.0 ? kZeroWidth : w); // as SENSE replaces them
        after.push_back(0);
        previous = year;
    }
    const int n = static_cast<int>(a.size()) - 1;

    SeriesStatistics f;
    double sense = 0;
    int pairs = 0;
    PairSums p;
    for (int i = n - 1; i >= 1; --i) {
        if (!after[static_cast<std::size_t>(i)])
            continue;
        sense += std::fabs((a[i + 1] - a[i]) / (a[i + 1] + a[i]) * kSensitivityFactor);
        ++pairs;
    }
    for (int i = 1; i <= n - 1; ++i) {
        if (!after[static_cast<std::size_t>(i)])
            continue;
        const double x = a[i];
        const double y = a[i + 1];
        p.SUMALLX += x;
        p.SUMALLY += y;
        p.SUMALLXY += x * y;
        p.SUMXSQ += x * x;
        p.SUMYSQ += y * y;
    }
    p.TOP = pairs * p.SUMALLXY - p.SUMALLX * p.SUMALLY;
    f.SENSE = sense / pairs;
    f.MEAN = SUM_VALUES(a, n) / n;
    Moments m = MOMENTS(a, n, f.MEAN);
    f.VAR = m.SUM / (n - 1);
    const bool constant = n >= 2 && work_array_constant(a, n);
    if (constant) {
        f.VAR = 0.0;
        m.MOMENT3 = 0.0;
        m.MOMENT4 = 0.0;
    }
    f.SKEW = m.MOMENT3 / std::sqrt(f.VAR * f.VAR * f.VAR);
    f.KURT = m.MOMENT4 / (f.VAR * f.VAR);
    f.R = p.TOP /
          (std::sqrt(pairs * p.SUMXSQ - p.SUMALLX * p.SUMALLX) * std::sqrt(pairs * p.SUMYSQ - p.SUMALLY * p.SUMALLY));
    if (n >= 1) {
        SORT_DATA(a, n);
        f.MED = (n % 2 == 1) ? a[(n + 1) / 2] : (a[n / 2] + a[n / 2 + 1]) / kMedianDivisor;
    } else {
        f.MED = kUndefined;
    }
    f.GAMMA = (f.MEAN - f.MED) * kGammaFactor / std::sqrt(f.VAR);
    if (constant) {
        f.SKEW = kUndefined;
        f.KURT = kUndefined;
        f.GAMMA = kUndefined;
        f.R = kUndefined;
    }
    return f;
}

// Whether a year of the span lacks a width in either series.
bool any_missing(const Series& a, const Series& b, int first, int last)
{
    return a.missing_years(first, last) > 0 || b.missing_years(first, last) > 0;
}

} // namespace

SeriesStatistics describe(const Series& series, int first, int last)
{
    if (series.missing_years(first, last) > 0)
        return describe_present(series, first, last);
    const int n = last - first + 1;
    WorkArray a(static_cast<std::size_t>(n) + 1, 0.0);
    for (int year = first; year <= last; ++year)
        a[static_cast<std::size_t>(year - first + 1)] = series[year];

    SeriesStatistics f;
    f.SENSE = SENSE(a, n) / (n - 1);
    f.MEAN = SUM_VALUES(a, n) / n;
    Moments m = MOMENTS(a, n, f.MEAN);
    f.VAR = m.SUM / (n - 1);
    // All widths equal: the spread is exactly zero, not rounding noise.
    const bool constant = n >= 2 && work_array_constant(a, n);
    if (constant) {
        f.VAR = 0.0;
        m.MOMENT3 = 0.0;
        m.MOMENT4 = 0.0;
    }
    f.SKEW = m.MOMENT3 / std::sqrt(f.VAR * f.VAR * f.VAR);
    f.KURT = m.MOMENT4 / (f.VAR * f.VAR);
    const PairSums p = AUTO(a, n);
    f.R = p.TOP / (std::sqrt((n - 1) * p.SUMXSQ - p.SUMALLX * p.SUMALLX) *
                   std::sqrt((n - 1) * p.SUMYSQ - p.SUMALLY * p.SUMALLY));
    SORT_DATA(a, n);
    f.MED = (n % 2 == 1) ? a[(n + 1) / 2] : (a[n / 2] + a[n / 2 + 1]) / kMedianDivisor;
    f.GAMMA = (f.MEAN - f.MED) * kGammaFactor / std::sqrt(f.VAR);
    if (constant) {
        f.SKEW = kUndefined;
        f.KURT = kUndefined;
        f.GAMMA = kUndefined;
        f.R = kUndefined;
    }
    return f;
}

Regression regression(const Series& original, const Series& verification, int first, int last)
{
    // Years either series lacks are left out: n counts the years both hold.
    const bool gaps = any_missing(original, verification, first, last);
    auto both = [&](int year) { return !gaps || (!original.missing(year) && !verification.missing(year)); };
    double n = last - first + 1;
    if (gaps) {
        n = 0;
        for (int year = first; year <= last; ++year)
            n += both(year);
    }
    double SUMALLX = 0, SUMALLY = 0, SUMALLXY = 0, SUMXSQ = 0, SUMYSQ = 0;
    for (int year = first; year <= last; ++year) {
        if (!both(year))
            continue;
        const double x = verification[year];
        const double y = original[year];
        SUMALLX += x;
        SUMALLY += y;
        SUMALLXY += x * y;
        SUMXSQ += x * x;
        SUMYSQ += y * y;
    }
    const double TOP = n * SUMALLXY - SUMALLX * SUMALLY;
    const double d = n * SUMXSQ - SUMALLX * SUMALLX;
    Regression r;
    r.SLOPE = TOP / d;
    r.INT = (SUMALLY * SUMXSQ - SUMALLX * SUMALLXY) / d;
    r.R = TOP / (std::sqrt(d) * std::sqrt(n * SUMYSQ - SUMALLY * SUMALLY));
    // No line can be fitted to equal verification widths; no correlation exists
    // with equal original widths. Rounding must not invent figures for either.
    if (gaps ? present_constant(verification, original, first, last) : series_constant(verification, first, last)) {
        r.SLOPE = kUndefined;
        r.INT = kUndefined;
        r.R = kUndefined;
    } else if (gaps ? present_constant(original, verification, first, last) : series_constant(original, first, last)) {
        r.R = kUndefined;
    }
    double squares = 0;
    for (int year = first; year <= last; ++year) {
        if (!both(year))
            continue;
        const double residual = original[year] - (r.SLOPE * verification[year] + r.INT);
        squares += residual * residual;
    }
    r.ROOTMSE = std::sqrt(squares / (n - 2));
    return r;
}

Verdict ACCEPT_TEST(double avdifsq)
{
    if (avdifsq > kHardwoodLevel)
        return {false, false};
    if (avdifsq > kConiferLevel)
        return {true, false};
    return {true, true};
}

double standard_deviation(double variance) { return std::sqrt(variance); }

double coefficient_of_variation(double variance, double mean)
{
    return all_finite({variance, mean}) ? std::sqrt(variance) / mean : kUndefined;
}

double regression_coefficient_of_variation(double rootmse, double mean1)
{
    return all_finite({rootmse, mean1}) ? rootmse / mean1 * kPercent : kUndefined;
}

double coefficient_of_determination(double r) { return r * r; }

} // namespace remeter
