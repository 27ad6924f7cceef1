// Series statistics, regression, acceptance test and outlier detection.
#include "core/statistics.h"

#include <cmath>
#include <limits>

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
bool work_array_constant(const RunState& s)
{
    for (int k = 2; k <= s.DATAOBS; ++k)
        if (s.DATA3[k] != s.DATA3[1])
            return false;
    return true;
}

bool series_constant(const DATALIST& d, int first, int last)
{
    for (int year = first + 1; year <= last; ++year)
        if (d[year] != d[first])
            return false;
    return true;
}

// The eight statistics of one series over the span, in the order they depend on
// each other.
struct SeriesFigures {
    double& mean;
    double& median;
    double& variance;
    double& skewness;
    double& gamma;
    double& kurtosis;
    double& sensitivity;
    double& autocorrelation;
};

void describe(RunState& s, const DATALIST& data, const SeriesFigures& f)
{
    const int n = s.DATAOBS;
    s.DATA3.assign(static_cast<std::size_t>(n) + 1, 0.0);
    for (s.J = s.FIRSTYR; s.J <= s.LASTYR; ++s.J)
        s.DATA3[s.J - s.FIRSTYR + 1] = data[s.J];

    SENSE(s);
    f.sensitivity = s.SUM / (n - 1);
    MEAN(s);
    f.mean = s.SUM / n;
    MOMENTS(s, f.mean);
    f.variance = s.SUM / (n - 1);
    // All widths equal: the spread is exactly zero, not rounding noise.
    const bool constant = n >= 2 && work_array_constant(s);
    if (constant) {
        f.variance = 0.0;
        s.MOMENT3 = 0.0;
        s.MOMENT4 = 0.0;
    }
    f.skewness = s.MOMENT3 / std::sqrt(f.variance * f.variance * f.variance);
    f.kurtosis = s.MOMENT4 / (f.variance * f.variance);
    AUTO(s);
    f.autocorrelation = s.TOP / (std::sqrt((n - 1) * s.SUMXSQ - s.SUMALLX * s.SUMALLX) *
                                 std::sqrt((n - 1) * s.SUMYSQ - s.SUMALLY * s.SUMALLY));
    SORT_DATA(s);
    f.median = (n % 2 == 1) ? s.DATA3[(n + 1) / 2] : (s.DATA3[n / 2] + s.DATA3[n / 2 + 1]) / kMedianDivisor;
    f.gamma = (f.mean - f.median) * kGammaFactor / std::sqrt(f.variance);
    if (constant) {
        f.skewness = kUndefined;
        f.kurtosis = kUndefined;
        f.gamma = kUndefined;
        f.autocorrelation = kUndefined;
    }
}

} // namespace

void SENSE(RunState& s)
{
    auto& a = s.DATA3;
    s.SUM = 0;
    for (int i = s.DATAOBS - 1; i >= 1; --i) {
        if (a[i] == 0.0)
            a[i] = kZeroWidth;
        if (a[i + 1] == 0.0)
            a[i + 1] = kZeroWidth;
        s.SUM += std::fabs((a[i + 1] - a[i]) / (a[i + 1] + a[i]) * kSensitivityFactor);
    }
}

void MEAN(RunState& s)
{
    s.SUM = 0;
    for (int k = 1; k <= s.DATAOBS; ++k)
        s.SUM += s.DATA3[k];
}

void MOMENTS(RunState& s, double mean)
{
    s.SUM = 0;
    s.SKEWSUM = 0;
    s.KURTSUM = 0;
    for (int k = 1; k <= s.DATAOBS; ++k) {
        const double d = s.DATA3[k] - mean;
        s.SUM += d * d;
        s.SKEWSUM += d * (d * d);
        s.KURTSUM += (d * d) * (d * d);
    }
    s.MOMENT3 = s.SKEWSUM / (s.DATAOBS - 1);
    s.MOMENT4 = s.KURTSUM / (s.DATAOBS - 1);
}

void AUTO(RunState& s)
{
    s.SUMALLX = 0;
    s.SUMALLY = 0;
    s.SUMALLXY = 0;
    s.SUMXSQ = 0;
    s.SUMYSQ = 0;
    for (int i = 1; i <= s.DATAOBS - 1; ++i) {
        const double x = s.DATA3[i];
        const double y = s.DATA3[i + 1];
        s.SUMALLX += x;
        s.SUMALLY += y;
        s.SUMALLXY += x * y;
        s.SUMXSQ += x * x;
        s.SUMYSQ += y * y;
    }
    s.TOP = (s.DATAOBS - 1) * s.SUMALLXY - s.SUMALLX * s.SUMALLY;
}

void SORT_DATA(RunState& s)
{
    auto& a = s.DATA3;
    const int n = s.DATAOBS;
    for (s.GAP = n / 2; s.GAP > 0; s.GAP /= 2) {
        for (int i = s.GAP + 1; i <= n; ++i) {
            for (s.J = i - s.GAP; s.J > 0; s.J -= s.GAP) {
                s.X = s.J + s.GAP;
                if (!(a[s.J] > a[s.X]))
                    break;
                s.TEMP = a[s.J];
                a[s.J] = a[s.X];
                a[s.X] = s.TEMP;
            }
        }
    }
}

void regression(RunState& s)
{
    const double n = s.DATAOBS;
    s.SUMALLX = 0;
    s.SUMALLY = 0;
    s.SUMALLXY = 0;
    s.SUMXSQ = 0;
    s.SUMYSQ = 0;
    for (int year = s.FIRSTYR; year <= s.LASTYR; ++year) {
        const double x = s.DATA2[year];
        const double y = s.DATA1[year];
        s.SUMALLX += x;
        s.SUMALLY += y;
        s.SUMALLXY += x * y;
        s.SUMXSQ += x * x;
        s.SUMYSQ += y * y;
    }
    s.TOP = n * s.SUMALLXY - s.SUMALLX * s.SUMALLY;
    const double d = n * s.SUMXSQ - s.SUMALLX * s.SUMALLX;
    s.SLOPE = s.TOP / d;
    s.INT = (s.SUMALLY * s.SUMXSQ - s.SUMALLX * s.SUMALLXY) / d;
    s.R = s.TOP / (std::sqrt(d) * std::sqrt(n * s.SUMYSQ - s.SUMALLY * s.SUMALLY));
    // No line can be fitted to equal verification widths; no correlation exists
    // with equal original widths. Rounding must not invent figures for either.
    if (series_constant(s.DATA2, s.FIRSTYR, s.LASTYR)) {
        s.SLOPE = kUndefined;
        s.INT = kUndefined;
        s.R = kUndefined;
    } else if (series_constant(s.DATA1, s.FIRSTYR, s.LASTYR)) {
        s.R = kUndefined;
    }
    double squares = 0;
    for (int year = s.FIRSTYR; year <= s.LASTYR; ++year) {
        const double residual = s.DATA1[year] - (s.SLOPE * s.DATA2[year] + s.INT);
        squares += residual * residual;
    }
    s.ROOTMSE = std::sqrt(squares / (n - 2));
}

void CRUNCH(RunState& s)
{
    describe(s, s.DATA1, {s.MEAN1, s.MED1, s.VAR1, s.SKEW1, s.GAMMA1, s.KURT1, s.SENSE1, s.R1});
    describe(s, s.DATA2, {s.MEAN2, s.MED2, s.VAR2, s.SKEW2, s.GAMMA2, s.KURT2, s.SENSE2, s.R2});
    regression(s);
}

Verdict ACCEPT_TEST(double avdifsq)
{
    if (avdifsq > kHardwoodLevel)
        return {false, false};
    if (avdifsq > kConiferLevel)
        return {true, false};
    return {true, true};
}

const char* verdict_line(Verdict v)
{
    if (!v.hardwoods_accept)
        return "      Confidence level: 0.05 REJECT   Confidence level: 0.01 REJECT";
    if (!v.conifers_accept)
        return "      Confidence level: 0.05 ACCEPT   Confidence level: 0.01 REJECT";
    return "      Confidence level: 0.05 ACCEPT   Confidence level: 0.01 ACCEPT";
}

char OUTLIER_TEST(RunState& s, int year)
{
    s.PREDICTY = s.SLOPE * s.DATA2[year] + s.INT;
    s.RESID = s.DATA1[year] - s.PREDICTY;
    const double divisor = (s.ROOTMSE == 0.0) ? 1.0 : s.ROOTMSE;
    s.STUDENT_RESID = std::isfinite(divisor) ? s.RESID / divisor : kUndefined;
    return std::fabs(s.DATA2[year] - s.DATA1[year]) >= kOutlierFactor * s.DIFFAV ? '*' : ' ';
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
