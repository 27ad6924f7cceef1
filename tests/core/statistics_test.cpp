// Tests of core/statistics: the eight figures of each series, the regression, the
// acceptance test, the outlier marks and what they give on degenerate spans.
//
// The reference figures are worked by hand from the formulas (mean, variance over
// n - 1, moments over n - 1, Pearson's correlation of consecutive years, least
// squares of original on verification) and quoted to four decimals unless stated;
// the tolerance 5e-5 is half a unit of the last decimal.
#include "core/statistics.h"

#include "core/comparison.h"

#include "tests/support/test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <vector>

namespace remeter {
namespace {

constexpr double k4 = 5e-5; // four decimals

// The comparison of two series in memory that both start at `first`.
std::unique_ptr<Comparison> span_state(const std::vector<double>& original, const std::vector<double>& verification,
                                       int first = 1900)
{
    return std::make_unique<Comparison>(compare(test::series(first, original), test::series(first, verification)));
}

TEST(Crunch, FiveYearSeries)
{
    auto s = span_state({1.0, 1.5, 0.8, 2.0, 1.2}, {1.0, 1.5, 0.8, 2.0, 1.2});
    EXPECT_NEAR(s->MEAN1, 1.3, 1e-12);
    EXPECT_NEAR(s->MED1, 1.2, 1e-12);
    EXPECT_NEAR(s->VAR1, 0.22, 1e-12);
    EXPECT_NEAR(s->SKEW1, 0.4797, 5e-5);
    EXPECT_NEAR(s->KURT1, 1.6136, 5e-5);
    EXPECT_NEAR(s->GAMMA1, 0.6396, 5e-5);
    EXPECT_NEAR(s->SENSE1, 0.5915, 5e-5);
    EXPECT_NEAR(s->R1, -0.7200, 5e-5);
}

// The same figures for the verification series, which the same series must give.
TEST(Crunch, VerificationFiguresMatchTheOriginalsForTheSameSeries)
{
    auto s = span_state({1.0, 1.5, 0.8, 2.0, 1.2}, {1.0, 1.5, 0.8, 2.0, 1.2});
    EXPECT_EQ(s->MEAN2, s->MEAN1);
    EXPECT_EQ(s->MED2, s->MED1);
    EXPECT_EQ(s->VAR2, s->VAR1);
    EXPECT_EQ(s->SKEW2, s->SKEW1);
    EXPECT_EQ(s->KURT2, s->KURT1);
    EXPECT_EQ(s->GAMMA2, s->GAMMA1);
    EXPECT_EQ(s->SENSE2, s->SENSE1);
    EXPECT_EQ(s->R2, s->R1);
    EXPECT_NEAR(standard_deviation(s->VAR1), 0.4690, k4);
}

TEST(Crunch, EvenCountMedianIsTheMeanOfTheTwoMiddleValues)
{
    auto s = span_state({1.0, 1.5, 0.8, 2.0, 1.2, 1.7}, {2.0, 1.0, 3.0, 4.0, 6.0, 5.0});
    EXPECT_NEAR(s->MED1, 1.35, 1e-12);
    EXPECT_NEAR(s->MED2, 3.5, 1e-12);
}

TEST(Crunch, ZeroWidthsCountAsTheSubstituteInEveryFigureOfTheSeries)
{
    auto s = span_state({0.0, 1.0, 2.0, 4.0}, {1.0, 1.0, 2.0, 0.0});
    EXPECT_NEAR(s->MEAN1, 1.750025, 1e-12);
    EXPECT_NEAR(s->MED1, 1.5, 1e-12);
    EXPECT_NEAR(s->SENSE1, 1.110978, 5e-7); // six decimals
    EXPECT_NEAR(s->MEAN2, (1.0 + 1.0 + 2.0 + kZeroWidth) / 4, 1e-12);
    EXPECT_NEAR(s->MED2, 1.0, 1e-12);
    // The series themselves keep their zero.
    EXPECT_EQ(s->original[1900], 0.0);
    EXPECT_EQ(s->verification[1903], 0.0);
}

// SENSE replaces the zeros of the work array by the substitute before any other
// figure is taken from it; position 0 is no part of the array.
TEST(WorkArray, SenseSubstitutesZerosAndSortOrders)
{
    WorkArray a = {-7.0, 1.0, 0.0, 2.0, 0.0};
    const double sum = SENSE(a, 4);
    EXPECT_EQ(a, (WorkArray{-7.0, 1.0, kZeroWidth, 2.0, kZeroWidth}));
    auto change = [](double x, double y) { return std::fabs(2 * (y - x) / (y + x)); };
    EXPECT_NEAR(sum, change(1.0, kZeroWidth) + change(kZeroWidth, 2.0) + change(2.0, kZeroWidth), 1e-12);
    EXPECT_NEAR(SUM_VALUES(a, 4), 3.0 + 2 * kZeroWidth, 1e-12);
    SORT_DATA(a, 4);
    EXPECT_EQ(a[0], -7.0);
    EXPECT_EQ(a[2], kZeroWidth); // the two middle values of 0.0001, 0.0001, 1, 2
    EXPECT_EQ(a[3], 1.0);
}

TEST(Crunch, AlternatingWidthsHaveNegativeAutocorrelation)
{
    auto s = span_state({1.2, 0.8, 1.5, 1.1, 0.9, 1.4}, {1.0, 1.1, 1.2, 1.3, 1.4, 1.5});
    EXPECT_NEAR(s->R1, -0.6286, k4);
    EXPECT_GT(s->R2, 0.99); // a steady rise: consecutive years move together
}

// The original series is computed to its end before the verification series enters
// the work array, so what the verification series holds never reaches it.
TEST(Crunch, EachSeriesFiguresDependOnlyOnThatSeries)
{
    const std::vector<double> original = {1.0, 1.5, 0.8, 2.0, 1.2};
    auto a = span_state(original, {1.1, 1.4, 0.9, 1.9, 1.3});
    auto b = span_state(original, {0.0, 9.0, 0.0, 0.5, 3.0});
    for (const auto& [x, y] : {std::pair{a->MEAN1, b->MEAN1},
                               {a->MED1, b->MED1},
                               {a->VAR1, b->VAR1},
                               {a->SKEW1, b->SKEW1},
                               {a->KURT1, b->KURT1},
                               {a->GAMMA1, b->GAMMA1},
                               {a->SENSE1, b->SENSE1},
                               {a->R1, b->R1}})
        EXPECT_EQ(x, y);
    EXPECT_NEAR(b->MEAN2, (kZeroWidth + 9.0 + kZeroWidth + 0.5 + 3.0) / 5, 1e-12);
}

TEST(Crunch, OnlyTheCommonSpanIsRead)
{
    // The original reaches a year beyond the verification on each side.
    auto s = std::make_unique<Comparison>(compare(test::series(1899, {500.0, 1.0, 1.5, 0.8, 2.0, 1.2, 9.99}),
                                                  test::series(1900, {1.0, 1.5, 0.8, 2.0, 1.2})));
    EXPECT_EQ(s->span.FIRSTYR, 1900);
    EXPECT_EQ(s->span.LASTYR, 1904);
    EXPECT_NEAR(s->MEAN1, 1.3, 1e-12);
    EXPECT_NEAR(s->R1, -0.7200, k4);
    EXPECT_EQ(s->SLOPE, 1.0);
}

// The middle positions hold what a full sort puts there, smaller values before them
// and larger after, for odd and even counts and many equal values.
TEST(SortData, PlacesTheMiddleValuesAsASortWould)
{
    std::mt19937 random(12345);
    std::uniform_int_distribution<int> value(-5, 5); // many equal values
    for (int n = 1; n <= 40; ++n) {
        SCOPED_TRACE("n " + std::to_string(n));
        WorkArray a(static_cast<std::size_t>(n) + 1, 0.0);
        a[0] = -1e9; // position 0 is no part of the array
        for (int k = 1; k <= n; ++k)
            a[k] = value(random) * 0.5;
        std::vector<double> sorted(a.begin() + 1, a.end());
        std::sort(sorted.begin(), sorted.end());
        SORT_DATA(a, n);
        const int lo = n % 2 == 1 ? (n + 1) / 2 : n / 2;
        const int hi = n / 2 + 1;
        for (int k = lo; k <= hi; ++k)
            EXPECT_EQ(a[k], sorted[static_cast<std::size_t>(k - 1)]) << "position " << k;
        for (int k = 1; k <= n; ++k)
            EXPECT_TRUE(k < lo ? a[k] <= a[lo] : k > hi ? a[k] >= a[hi] : true) << "position " << k;
        std::vector<double> kept(a.begin() + 1, a.end());
        std::sort(kept.begin(), kept.end());
        EXPECT_EQ(kept, sorted); // the same values, only moved
        EXPECT_EQ(a[0], -1e9);
    }
}

// Spans longer than 1500 years are computed like any other. Widths alternate 1.0 and 2.0 over 2000 years, crossing year
// 0, so each figure is known exactly: mean 1.5, variance 500/1999, third moment 0, kurtosis 125 * 1999 / 250000,
// sensitivity 2/3, autocorrelation -1.
TEST(Crunch, TwoThousandYearSpan)
{
    std::vector<double> original, verification;
    for (int k = 0; k < 2000; ++k) {
        original.push_back(k % 2 == 0 ? 1.0 : 2.0);
        verification.push_back(original.back() + 0.25);
    }
    auto s = span_state(original, verification, -999);
    EXPECT_EQ(s->span.LASTYR, 1000);
    EXPECT_NEAR(s->MEAN1, 1.5, 1e-12);
    EXPECT_NEAR(s->MED1, 1.5, 1e-12);
    EXPECT_NEAR(s->VAR1, 500.0 / 1999.0, 1e-12);
    EXPECT_NEAR(s->SKEW1, 0.0, 1e-9);
    EXPECT_NEAR(s->KURT1, 125.0 * 1999.0 / 250000.0, 1e-9);
    EXPECT_NEAR(s->SENSE1, 2.0 / 3.0, 1e-12);
    EXPECT_NEAR(s->R1, -1.0, 1e-9);
    EXPECT_NEAR(s->SLOPE, 1.0, 1e-9);
    EXPECT_NEAR(s->INT, -0.25, 1e-9);
    EXPECT_NEAR(s->R, 1.0, 1e-9);
    EXPECT_NEAR(s->MED2, 1.75, 1e-12);
}

TEST(Regression, FiveYearExample)
{
    auto s = span_state({1.00, 1.20, 0.90, 1.50, 1.10}, {1.05, 1.15, 0.95, 1.40, 1.10});
    EXPECT_NEAR(s->SLOPE, 1.3628, k4);
    EXPECT_NEAR(s->INT, -0.4000, k4);
    EXPECT_NEAR(s->R, 0.9950, k4);
    EXPECT_NEAR(s->ROOTMSE, 0.0266, k4);
    EXPECT_NEAR(coefficient_of_determination(s->R), 0.9950 * 0.9950, 2e-4);
    EXPECT_NEAR(regression_coefficient_of_variation(s->ROOTMSE, s->MEAN1), 0.0266 / 1.14 * 100, 5e-3);
}

TEST(Regression, IdenticalSeriesFitExactly)
{
    auto s = span_state({1.00, 1.20, 0.90, 1.50, 1.10, 0.37, 2.41}, {1.00, 1.20, 0.90, 1.50, 1.10, 0.37, 2.41});
    EXPECT_EQ(s->SLOPE, 1.0);
    EXPECT_EQ(s->INT, 0.0);
    EXPECT_EQ(s->ROOTMSE, 0.0);
    EXPECT_NEAR(s->R, 1.0, 1e-12);
}

TEST(Regression, ExchangingTheFilesKeepsTheCorrelation)
{
    const std::vector<double> a = {1.00, 1.20, 0.90, 1.50, 1.10};
    const std::vector<double> b = {1.05, 1.15, 0.95, 1.40, 1.10};
    auto s = span_state(a, b);
    auto t = span_state(b, a);
    EXPECT_NEAR(s->R, t->R, 1e-12);
    EXPECT_GT(std::fabs(s->SLOPE - t->SLOPE), 0.5);
    EXPECT_GT(std::fabs(s->INT - t->INT), 0.5);
}

// Original = verification - 1 exactly, with a zero original width: only if the
// zero enters as 0 (not as the substitute) is the intercept -1.
TEST(Regression, ZeroWidthsEnterTheFitAsZero)
{
    auto s = span_state({0.0, 1.0, 2.0, 3.0}, {1.0, 2.0, 3.0, 4.0});
    EXPECT_NEAR(s->SLOPE, 1.0, 1e-12);
    EXPECT_NEAR(s->INT, -1.0, 1e-12);
    EXPECT_NEAR(s->ROOTMSE, 0.0, 1e-12);
    EXPECT_NEAR(s->MEAN1, (kZeroWidth + 6.0) / 4, 1e-12); // the series figures do substitute
}

// Spans and series for which a formula has no defined result: the figures are
// non-finite (the report prints "n/a"), the others stay as computed, and nothing
// crashes.
TEST(DegenerateSpans, OneYear)
{
    auto s = span_state({1.2}, {1.1});
    EXPECT_EQ(s->MEAN1, 1.2);
    EXPECT_EQ(s->MED1, 1.2);
    EXPECT_EQ(s->MEAN2, 1.1);
    for (double v : {s->SENSE1, s->VAR1, s->SKEW1, s->KURT1, s->GAMMA1, s->R1, s->SENSE2, s->VAR2, s->R2, s->SLOPE,
                     s->INT, s->R, s->ROOTMSE})
        EXPECT_FALSE(std::isfinite(v)) << v;
}

TEST(DegenerateSpans, TwoYears)
{
    auto s = span_state({1.0, 2.0}, {1.5, 1.0});
    EXPECT_NEAR(s->VAR1, 0.5, 1e-12);
    EXPECT_NEAR(s->SENSE1, 2.0 / 3.0, 1e-12);
    EXPECT_NEAR(s->MED1, 1.5, 1e-12);
    EXPECT_FALSE(std::isfinite(s->R1)); // one pair of consecutive years
    EXPECT_FALSE(std::isfinite(s->R2));
    EXPECT_NEAR(s->SLOPE, -2.0, 1e-12);
    EXPECT_NEAR(s->INT, 4.0, 1e-12);
    EXPECT_NEAR(s->R, -1.0, 1e-12);
    EXPECT_FALSE(std::isfinite(s->ROOTMSE)); // n - 2 is zero
}

// Equal widths: the spread is exactly zero however the widths round (0.1 and 1.1
// are not exact in binary), so the figures that divide by it are undefined rather
// than huge numbers made of rounding noise.
TEST(DegenerateSpans, ConstantOriginalSeries)
{
    for (const double width : {1.5, 0.1, 1.1, 0.37}) {
        SCOPED_TRACE(width);
        auto s = span_state(std::vector<double>(7, width), {1.0, 1.5, 0.8, 2.0, 1.2, 1.7, 0.9});
        EXPECT_EQ(s->VAR1, 0.0);
        EXPECT_EQ(s->SENSE1, 0.0);
        EXPECT_NEAR(s->MEAN1, width, 1e-12);
        EXPECT_EQ(s->MED1, width);
        for (double v : {s->SKEW1, s->KURT1, s->GAMMA1, s->R1})
            EXPECT_TRUE(std::isnan(v)) << v;
        // The verification series is untouched by it.
        for (double v : {s->VAR2, s->SKEW2, s->KURT2, s->GAMMA2, s->R2, s->SENSE2})
            EXPECT_TRUE(std::isfinite(v)) << v;
        // A line can be fitted (slope 0), but there is no correlation.
        EXPECT_NEAR(s->SLOPE, 0.0, 1e-12);
        EXPECT_NEAR(s->INT, width, 1e-12);
        EXPECT_TRUE(std::isnan(s->R));
        EXPECT_TRUE(std::isfinite(s->ROOTMSE));
        EXPECT_EQ(standard_deviation(s->VAR1), 0.0);
        EXPECT_EQ(coefficient_of_variation(s->VAR1, s->MEAN1), 0.0);
    }
}

TEST(DegenerateSpans, ConstantVerificationSeries)
{
    for (const double width : {1.5, 0.1, 1.1}) {
        SCOPED_TRACE(width);
        auto s = span_state({1.0, 1.5, 0.8, 2.0, 1.2, 1.7, 0.9}, std::vector<double>(7, width));
        EXPECT_EQ(s->VAR2, 0.0);
        for (double v : {s->SKEW2, s->KURT2, s->GAMMA2, s->R2})
            EXPECT_TRUE(std::isnan(v)) << v;
        for (double v : {s->SLOPE, s->INT, s->R})
            EXPECT_TRUE(std::isnan(v)) << v;
        EXPECT_FALSE(std::isfinite(s->ROOTMSE));
        EXPECT_TRUE(std::isfinite(s->R1));
        EXPECT_TRUE(std::isfinite(coefficient_of_variation(s->VAR1, s->MEAN1)));
        EXPECT_TRUE(std::isnan(regression_coefficient_of_variation(s->ROOTMSE, s->MEAN1)));
        EXPECT_TRUE(std::isnan(coefficient_of_determination(s->R)));
    }
}

// Zero widths become the substitute first, so 0 and 0.0001 make a constant series;
// the regression takes the widths as they are, which differ.
TEST(DegenerateSpans, ConstantOnlyAfterTheZeroWidthSubstitute)
{
    auto s = span_state({0.0, kZeroWidth, 0.0, kZeroWidth, 0.0}, {1.0, 1.5, 0.8, 2.0, 1.2});
    EXPECT_EQ(s->VAR1, 0.0);
    EXPECT_NEAR(s->MEAN1, kZeroWidth, 1e-15);
    EXPECT_TRUE(std::isnan(s->SKEW1));
    EXPECT_TRUE(std::isnan(s->R1));
    EXPECT_TRUE(std::isfinite(s->R));
}

TEST(DegenerateSpans, AllWidthsZero)
{
    auto s = span_state(std::vector<double>(6, 0.0), std::vector<double>(6, 0.0));
    EXPECT_NEAR(s->MEAN1, kZeroWidth, 1e-15);
    EXPECT_EQ(s->VAR1, 0.0);
    EXPECT_EQ(s->SENSE1, 0.0);
    for (double v : {s->SKEW1, s->GAMMA1, s->R1, s->SKEW2, s->SLOPE, s->INT, s->R})
        EXPECT_TRUE(std::isnan(v)) << v;
}

TEST(AcceptTest, LevelsAreStrictUpperBounds)
{
    struct Case {
        double avdifsq;
        bool hardwoods;
        bool conifers;
    };
    const Case cases[] = {
        {0.0, true, true},     {0.01, true, true},  {std::nextafter(0.01, 1.0), true, false},
        {0.0123, true, false}, {0.05, true, false}, {std::nextafter(0.05, 1.0), false, false},
        {0.2, false, false},
    };
    for (const Case& c : cases) {
        const Verdict v = ACCEPT_TEST(c.avdifsq);
        EXPECT_EQ(v.hardwoods_accept, c.hardwoods) << c.avdifsq;
        EXPECT_EQ(v.conifers_accept, c.conifers) << c.avdifsq;
    }
}

TEST(OutlierTest, PredictionResidualAndMark)
{
    struct Case {
        const char* what;
        double original, verification, slope, intercept, rootmse, diffav;
        double predicted, residual, standardized;
        char mark;
    };
    const Case cases[] = {
        {"difference exactly 2.5 times the average is marked", 1.5, 1.0, 1.0, 0.0, 0.25, 0.2, 1.0, 0.5, 2.0, '*'},
        {"just below 2.5 times the average", 1.5, 1.0, 1.0, 0.0, 0.25, std::nextafter(0.2, 1.0), 1.0, 0.5, 2.0, ' '},
        {"a negative difference is marked by its size", 1.0, 1.5, 1.0, 0.0, 0.25, 0.2, 1.5, -0.5, -2.0, '*'},
        {"large standardized residual, small difference", 1.1, 1.0, 2.0, 0.0, 0.1, 1.0, 2.0, -0.9, -9.0, ' '},
        {"small standardized residual, large difference", 3.0, 1.0, 1.0, 0.0, 100.0, 0.1, 1.0, 2.0, 0.02, '*'},
        {"a perfect fit divides by 1", 1.5, 1.0, 1.0, 0.25, 0.0, 1.0, 1.25, 0.25, 0.25, ' '},
        // Zero is at least 2.5 times zero, but equal widths are nothing to inspect.
        {"identical widths are never marked", 1.0, 1.0, 1.0, 0.0, 0.0, 0.0, 1.0, 0.0, 0.0, ' '},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Comparison s;
        s.original = test::series(1900, {c.original});
        s.verification = test::series(1900, {c.verification});
        s.span = {1900, 1900};
        s.SLOPE = c.slope;
        s.INT = c.intercept;
        s.ROOTMSE = c.rootmse;
        s.DIFFAV = c.diffav;
        const OutlierRow row = OUTLIER_TEST(s, 1900);
        EXPECT_EQ(row.mark, c.mark);
        EXPECT_NEAR(row.PREDICTY, c.predicted, 1e-12);
        EXPECT_NEAR(row.RESID, c.residual, 1e-12);
        EXPECT_NEAR(row.STUDENT_RESID, c.standardized, 1e-12);
        EXPECT_EQ(s.ROOTMSE, c.rootmse); // the substitute divisor does not change it
    }
}

std::string marks_of(const Comparison& s)
{
    std::string marks;
    for (int year = s.span.FIRSTYR; year <= s.span.LASTYR; ++year)
        marks += OUTLIER_TEST(s, year).mark;
    return marks;
}

// Differences 2.5, 0.5, 0.5, 0.5 and 1.0 (all exact in binary) average 1.0, so the
// first year sits exactly on the mark's boundary after the real difference sums.
TEST(OutlierTest, BoundaryReachedThroughTheDifferenceSums)
{
    auto s = span_state({3.5, 2.5, 0.5, 2.5, 2.0}, {1.0, 2.0, 1.0, 2.0, 1.0});
    ASSERT_EQ(s->DIFFAV, 1.0);
    EXPECT_EQ(marks_of(*s), "*    ");
}

// Identical series: no difference at all, so no year is marked, both verdicts accept,
// and the perfect fit divides residuals by 1.
TEST(OutlierTest, IdenticalSeriesMarkNoYearAndAccept)
{
    auto s = span_state({1.00, 1.20, 0.90, 1.50, 1.10}, {1.00, 1.20, 0.90, 1.50, 1.10});
    EXPECT_EQ(s->DIFFAV, 0.0);
    EXPECT_EQ(s->AVDIFSQ, 0.0);
    EXPECT_EQ(s->ROOTMSE, 0.0);
    EXPECT_TRUE(s->verdict().hardwoods_accept);
    EXPECT_TRUE(s->verdict().conifers_accept);
    EXPECT_EQ(regression_coefficient_of_variation(s->ROOTMSE, s->MEAN1), 0.0);
    EXPECT_EQ(marks_of(*s), "     ");
    for (int year = s->span.FIRSTYR; year <= s->span.LASTYR; ++year) {
        const OutlierRow row = OUTLIER_TEST(*s, year);
        EXPECT_EQ(row.RESID, 0.0) << year;
        EXPECT_EQ(row.STUDENT_RESID, row.RESID);
    }
}

// Equal widths in some years, a difference in one: only that one can be marked, and
// the equal years stay unmarked even when the average difference is tiny.
TEST(OutlierTest, EqualYearsAmongDifferentOnesAreNotMarked)
{
    auto s = span_state({1.0, 1.2, 0.9, 1.5, 1.1, 1.3}, {1.0, 1.2, 0.9, 1.5, 1.1, 1.4});
    EXPECT_EQ(marks_of(*s), "     *");
}

TEST(OutlierTest, UndefinedFitGivesUndefinedResidualsButStillMarks)
{
    auto s = span_state({1.0, 1.5, 4.0}, {1.0, 1.0, 1.0});
    const OutlierRow last = OUTLIER_TEST(*s, 1902);
    EXPECT_EQ(last.mark, '*'); // 3.0 >= 2.5 * (3.5 / 3)
    EXPECT_TRUE(std::isnan(last.PREDICTY));
    EXPECT_TRUE(std::isnan(last.STUDENT_RESID));
    EXPECT_EQ(OUTLIER_TEST(*s, 1901).mark, ' ');
}

// The figures of one series over a span, and the regression, straight from the series.
TEST(Describe, FiguresOfOneSeriesAndTheRegressionOverASpan)
{
    const Series a = test::series(1899, {9.0, 1.0, 1.5, 0.8, 2.0, 1.2, 9.0});
    const SeriesStatistics d = describe(a, 1900, 1904);
    EXPECT_NEAR(d.MEAN, 1.3, 1e-12);
    EXPECT_NEAR(d.MED, 1.2, 1e-12);
    EXPECT_NEAR(d.VAR, 0.22, 1e-12);
    EXPECT_NEAR(d.R, -0.7200, k4);
    const Series b = test::series(1900, {1.05, 1.15, 0.95, 1.40, 1.10});
    const Series c = test::series(1900, {1.00, 1.20, 0.90, 1.50, 1.10});
    const Regression r = regression(c, b, 1900, 1904);
    EXPECT_NEAR(r.SLOPE, 1.3628, k4);
    EXPECT_NEAR(r.INT, -0.4000, k4);
    EXPECT_NEAR(r.R, 0.9950, k4);
    EXPECT_NEAR(r.ROOTMSE, 0.0266, k4);
}

TEST(DerivedFigures, FormulasAndUndefinedInputs)
{
    EXPECT_NEAR(standard_deviation(0.22), 0.4690, k4);
    EXPECT_EQ(coefficient_of_variation(0.25, 2.0), 0.25); // a ratio, not a percentage
    EXPECT_EQ(regression_coefficient_of_variation(0.5, 2.0), 25.0);
    EXPECT_EQ(coefficient_of_determination(-0.5), 0.25);
    const double nan = std::nan("");
    EXPECT_TRUE(std::isnan(standard_deviation(nan)));
    EXPECT_TRUE(std::isnan(coefficient_of_variation(nan, 1.0)));
    EXPECT_TRUE(std::isnan(coefficient_of_variation(1.0, nan)));
    EXPECT_FALSE(std::isfinite(coefficient_of_variation(1.0, 0.0)));
    EXPECT_TRUE(std::isnan(regression_coefficient_of_variation(nan, 1.0)));
    EXPECT_FALSE(std::isfinite(regression_coefficient_of_variation(0.1, 0.0)));
}

} // namespace
} // namespace remeter
