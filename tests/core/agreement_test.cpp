// Agreement figures against values computed independently on real pairs, and the
// rules for ties, tolerance, segments and undefined figures.
#include "core/agreement.h"

#include "tests/core/real_series.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace remeter {
namespace {

struct Expected {
    int years;
    int changes;
    double mean_width, bias, sd_difference, lower_limit, upper_limit;
    double relative_bias, relative_lower_limit, relative_upper_limit;
    double within_tolerance, gleichlaeufigkeit, change_correlation, change_t;
};

void expect_near(double got, double want, const char* what)
{
    EXPECT_NEAR(got, want, 1e-9 * std::max(1.0, std::fabs(want))) << what;
}

// Expected values computed with NumPy 1.24 (Debian python3-numpy), independently of
// this code: over the common years, d = a - b, m = (a + b) / 2; mean_width =
// m.mean(), bias = d.mean(), sd = d.std(ddof=1), limits bias -/+ 1.96 sd, relative
// figures 100 x figure / mean_width; within = (|d| < 0.03 m) | (|d| <= unit);
// glk = 100 x mean(1 - |sign(diff(a)) - sign(diff(b))| / 2); r = corrcoef(diff(a),
// diff(b)), t = r sqrt(n - 2) / sqrt(1 - r^2) with n = len(diff(a)).
TEST(AgreementFigures, RealPairsAgainstIndependentValues)
{
    const std::vector<test::Series> all = test::real_series();
    if (all.empty())
        GTEST_SKIP() << "no real data in tests/data/real";
    auto series = [&](const std::string& id) {
        for (const test::Series& s : all)
            if (s.id == id)
                return s;
        ADD_FAILURE() << "no series " << id;
        return test::Series{};
    };
    struct Row {
        const char* original;
        const char* verification;
        double unit_mm;
        Expected want;
    } rows[] = {
        // Two radii of one bur oak, 1721-1998, thousandths: no level changes.
        {"k001ba",
         "k001bb",
         0.001,
         {278, 277, 1.1085125899280577, -0.22245683453237408, 0.3424918928762731, -0.8937409445698693,
          0.44882727550512114, -20.068047630096064, -80.62524076770954, 40.48914550751742, 6.83453237410072,
          81.94945848375451, 0.8128444284672167, 23.141533357150013}},
        // The same pair judged at a coarser unit: one more year within tolerance.
        {"k001ba",
         "k001bb",
         0.01,
         {278, 277, 1.1085125899280577, -0.22245683453237408, 0.3424918928762731, -0.8937409445698693,
          0.44882727550512114, -20.068047630096064, -80.62524076770954, 40.48914550751742, 7.194244604316546,
          81.94945848375451, 0.8128444284672167, 23.141533357150013}},
        // Two Douglas-fir series, 1270-1963, hundredths: 33 and 20 level changes, 2 both.
        {"641114",
         "641121",
         0.01,
         {694, 693, 0.2948414985590778, -0.015273775216138328, 0.1836337482882776, -0.3751959218611624,
          0.34464837142888577, -5.180334278174176, -127.25343063808363, 116.89276208173527, 16.42651296829971,
          81.16883116883116, 0.7816859382953636, 32.94692537016485}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.original) + " against " + row.verification);
        const test::Series a = series(row.original);
        const test::Series b = series(row.verification);
        const Agreement g = agreement_figures(a.span(), b.span(), row.unit_mm);
        const Expected& w = row.want;
        EXPECT_EQ(g.years, w.years);
        EXPECT_EQ(g.changes, w.changes);
        expect_near(g.mean_width, w.mean_width, "mean width");
        expect_near(g.bias, w.bias, "bias");
        expect_near(g.sd_difference, w.sd_difference, "sd of differences");
        expect_near(g.lower_limit, w.lower_limit, "lower limit");
        expect_near(g.upper_limit, w.upper_limit, "upper limit");
        expect_near(g.relative_bias, w.relative_bias, "relative bias");
        expect_near(g.relative_lower_limit, w.relative_lower_limit, "relative lower limit");
        expect_near(g.relative_upper_limit, w.relative_upper_limit, "relative upper limit");
        expect_near(g.within_tolerance, w.within_tolerance, "within tolerance");
        expect_near(g.gleichlaeufigkeit, w.gleichlaeufigkeit, "Gleichlaeufigkeit");
        expect_near(g.change_correlation, w.change_correlation, "correlation of changes");
        expect_near(g.change_t, w.change_t, "t of the correlation");
    }
}

// Ties count as in Buras and Wilmking (2015): both level is full agreement, one
// level and one changing half.
TEST(AgreementFigures, GleichlaeufigkeitTies)
{
    const std::vector<double> a{1.0, 1.0, 2.0, 1.0, 1.5};
    const std::vector<double> b{1.0, 1.0, 1.0, 2.0, 2.5};
    // Changes: (0, 0) agree, (+, 0) half, (-, +) disagree, (+, +) agree.
    const Agreement g = agreement_figures({1900, a}, {1900, b}, 0.01);
    EXPECT_EQ(g.changes, 4);
    EXPECT_DOUBLE_EQ(g.gleichlaeufigkeit, 100.0 * 2.5 / 4.0);
}

// Within tolerance: less than 3 % of the year's mean width, or at most one unit.
TEST(AgreementFigures, ToleranceIsThreePerCentOrOneUnit)
{
    struct Row {
        double a, b, unit_mm;
        bool within;
    } rows[] = {
        {1.00, 1.02, 0.01, true}, // 2 % of the mean
        {1.00, 1.04, 0.01, false}, // 3.9 %
        {0.10, 0.11, 0.01, true}, // 9.5 %, but one unit (0.11 - 0.10 is a little above 0.01)
        {0.10, 0.12, 0.01, false}, // two units
        {0.10, 0.12, 0.02, true}, // one unit of a coarser format
        {0.0, 0.01, 0.01, true}, // an absent ring against one unit
    };
    for (const Row& row : rows) {
        const std::vector<double> a{row.a};
        const std::vector<double> b{row.b};
        const Agreement g = agreement_figures({1900, a}, {1900, b}, row.unit_mm);
        EXPECT_EQ(g.within_tolerance, row.within ? 100.0 : 0.0) << row.a << " against " << row.b;
    }
}

// Changes are taken within a segment only, and each segment pairs year y with y + offset.
TEST(AgreementFigures, SegmentsPairAtTheirOffsetAndNeverChangeAcrossAGap)
{
    const std::vector<double> a{1.0, 2.0, 3.0, 4.0, 5.0, 6.0, 7.0, 8.0};
    std::vector<double> b{1.0, 2.0, 3.0, 9.0, 4.0, 5.0, 6.0, 7.0, 8.0}; // 9.0 a false ring
    const AlignmentSegment segments[] = {{1900, 1902, 0}, {1904, 1907, 1}};
    const Agreement g = agreement_figures({1900, a}, {1900, b}, segments, 0.01);
    EXPECT_EQ(g.years, 7); // 1903 left out
    EXPECT_EQ(g.changes, 5); // 2 + 3, none from 1902 to 1904
    EXPECT_EQ(g.bias, 0.0);
    EXPECT_EQ(g.within_tolerance, 100.0);
    EXPECT_EQ(g.gleichlaeufigkeit, 100.0);
    EXPECT_TRUE(std::isnan(g.change_correlation)); // every change is +1: no variance
}

TEST(AgreementFigures, UndefinedFiguresAreNaN)
{
    const std::vector<double> rising{0.5, 0.6, 0.8, 0.7, 0.9};
    const std::vector<double> flat{0.5, 0.5, 0.5, 0.5, 0.5};
    const std::vector<double> zeros{0.0, 0.0, 0.0};
    {
        SCOPED_TRACE("no common year");
        const Agreement g = agreement_figures({1900, rising}, {1950, rising}, 0.01);
        EXPECT_EQ(g.years, 0);
        for (double f : {g.mean_width, g.bias, g.sd_difference, g.lower_limit, g.relative_bias, g.within_tolerance,
                         g.gleichlaeufigkeit, g.change_correlation, g.change_t})
            EXPECT_TRUE(std::isnan(f));
    }
    {
        SCOPED_TRACE("one common year");
        const Agreement g = agreement_figures({1900, rising}, {1904, rising}, 0.01);
        EXPECT_EQ(g.years, 1);
        EXPECT_DOUBLE_EQ(g.bias, 0.9 - 0.5);
        EXPECT_TRUE(std::isnan(g.sd_difference));
        EXPECT_TRUE(std::isnan(g.upper_limit));
        EXPECT_TRUE(std::isnan(g.gleichlaeufigkeit));
    }
    {
        SCOPED_TRACE("identical series");
        const Agreement g = agreement_figures({1900, rising}, {1900, rising}, 0.01);
        EXPECT_EQ(g.bias, 0.0);
        EXPECT_EQ(g.upper_limit, 0.0);
        EXPECT_EQ(g.change_correlation, 1.0);
        EXPECT_TRUE(std::isnan(g.change_t)); // r = 1: t is unbounded
    }
    {
        SCOPED_TRACE("a constant series");
        const Agreement g = agreement_figures({1900, rising}, {1900, flat}, 0.01);
        EXPECT_TRUE(std::isnan(g.change_correlation));
        EXPECT_TRUE(std::isnan(g.change_t));
        EXPECT_DOUBLE_EQ(g.gleichlaeufigkeit, 50.0); // every change against a level
    }
    {
        SCOPED_TRACE("zero mean width");
        const Agreement g = agreement_figures({1900, zeros}, {1900, zeros}, 0.01);
        EXPECT_EQ(g.bias, 0.0);
        EXPECT_TRUE(std::isnan(g.relative_bias));
        EXPECT_TRUE(std::isnan(g.relative_upper_limit));
    }
}

} // namespace
} // namespace remeter
