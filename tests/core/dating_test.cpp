// The dating check: slips found and placed on remeasurements of real series with
// injected missed and false rings, and silence on clean pairs, a mistyped width,
// two radii of one tree, short and flat series.
#include "core/dating.h"

#include "core/comparison.h"
#include "core/findings.h"
#include "tests/core/real_series.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <iostream>
#include <random>
#include <string>
#include <vector>

namespace remeter {
namespace {

// Uniform and normal numbers of our own from std::mt19937_64 (whose output the
// standard fixes), so the cases are the same with every standard library.
class Random {
public:
    explicit Random(std::uint64_t seed) : engine_(seed) { }
    double uniform() { return static_cast<double>(engine_() >> 11) * 0x1.0p-53; }
    int between(int lo, int hi) { return lo + static_cast<int>(uniform() * (hi - lo + 1)); }
    double normal() // Box-Muller
    {
        const double u = 1.0 - uniform();
        const double v = uniform();
        return std::sqrt(-2.0 * std::log(u)) * std::cos(2.0 * 3.14159265358979323846 * v);
    }

private:
    std::mt19937_64 engine_;
};

using test::real_series;
using test::Series;

// A remeasurement: a few per cent and a few units of error, rounded to the unit.
std::vector<double> remeasured(const std::vector<double>& widths, double unit_mm, Random& rnd)
{
    std::vector<double> out;
    for (double w : widths) {
        const double noisy = w * (1.0 + 0.03 * rnd.normal()) + 2.0 * unit_mm * rnd.normal();
        out.push_back(w == 0.0 ? 0.0 : std::max(0.0, std::round(noisy / unit_mm)) * unit_mm);
    }
    return out;
}

// One ring of the verification before it is dated: its width and the original
// year it measures (0 for a merged or split ring, which matches no year).
struct Ring {
    double width;
    int year;
};

enum class Fault { missed, false_ring };
enum class Dated { from_outer_end, from_inner_end };

struct ExpectedSlip {
    int year; // the original ring that slipped (the later of two measured as one)
    int before;
    int after;
};

struct Case {
    std::string name;
    Series original;
    Series verification;
    std::vector<ExpectedSlip> slips;
};

// Injects the faults (year, kind) into a remeasurement of s, dates it from one end,
// and works out the slips from where each original year's ring ends up.
Case faulty_case(const Series& s, std::vector<std::pair<int, Fault>> faults, Dated dated, Random& rnd)
{
    std::vector<Ring> rings;
    const std::vector<double> widths = remeasured(s.widths, s.unit_mm, rnd);
    for (std::size_t i = 0; i < widths.size(); ++i)
        rings.push_back({widths[i], s.first_year + static_cast<int>(i)});
    std::sort(faults.begin(), faults.end(), [](auto& a, auto& b) { return a.first > b.first; });
    std::string name = s.id;
    for (const auto& [year, fault] : faults) {
        const auto at = static_cast<std::size_t>(year - s.first_year);
        if (fault == Fault::missed) { // rings of year and year + 1 measured as one
            rings[at] = {rings[at].width + rings[at + 1].width, 0};
            rings.erase(rings.begin() + static_cast<std::ptrdiff_t>(at) + 1);
            name += " missed " + std::to_string(year);
        } else { // one ring measured as two
            const double part = std::round(rings[at].width * (0.3 + 0.4 * rnd.uniform()) / s.unit_mm) * s.unit_mm;
            const double rest = rings[at].width - part;
            rings[at] = {part, 0};
            rings.insert(rings.begin() + static_cast<std::ptrdiff_t>(at) + 1, Ring{rest, 0});
            name += " false " + std::to_string(year);
        }
    }
    const int first = dated == Dated::from_inner_end
                          ? s.first_year
                          : s.first_year + static_cast<int>(s.widths.size()) - static_cast<int>(rings.size());
    name += dated == Dated::from_inner_end ? ", dated from the inner end" : ", dated from the outer end";
    Case c{name, s, {s.id, first, s.unit_mm, {}}, {}};
    int previous = 0;
    bool seen = false;
    for (std::size_t i = 0; i < rings.size(); ++i) {
        c.verification.widths.push_back(rings[i].width);
        if (rings[i].year == 0)
            continue;
        const int offset = first + static_cast<int>(i) - rings[i].year;
        if (seen && offset != previous)
            c.slips.push_back({rings[i].year - 1, previous, offset});
        previous = offset;
        seen = true;
    }
    return c;
}

// A width typed wrongly: two digits swapped, a digit left out or typed twice.
std::vector<double> mistyped(std::vector<double> widths, double unit_mm, Random& rnd, std::string& what)
{
    for (;;) {
        const auto at = static_cast<std::size_t>(rnd.between(0, static_cast<int>(widths.size()) - 1));
        std::string digits = std::to_string(static_cast<long>(std::lround(widths[at] / unit_mm)));
        const std::string before = digits;
        const auto pos = static_cast<std::size_t>(rnd.between(0, static_cast<int>(digits.size()) - 1));
        switch (rnd.between(0, 2)) {
        case 0:
            if (pos + 1 < digits.size())
                std::swap(digits[pos], digits[pos + 1]);
            break;
        case 1:
            if (digits.size() > 1)
                digits.erase(pos, 1);
            break;
        default: digits.insert(pos, 1, digits[pos]);
        }
        if (digits == before)
            continue;
        what = before + " typed " + digits;
        widths[at] = std::stol(digits) * unit_mm;
        return widths;
    }
}

constexpr int kLongSeries = 100;
// Injected faults keep this far from the ends and from each other: a slip needs
// comparable years on both sides to be seen at all.
constexpr int kEdge = 10;
constexpr int kApart = 20;

struct Tally {
    int cases = 0;
    int slips = 0;
    int found = 0; // with the right offsets
    int placed = 0; // and within 3 years
    int bracketed = 0; // found, and earliest <= true year <= latest
    int stretch = 0; // sum of latest - earliest + 1 over the found slips
    int false_alarms = 0;
    int decided = 0;
    std::vector<std::string> failures;
};

void score_case(const Case& c, Tally& t)
{
    const DatingCheck d = check_dating(c.original.span(), c.verification.span(), c.original.unit_mm);
    ++t.cases;
    t.decided += d.decided();
    t.slips += static_cast<int>(c.slips.size());
    bool ok = d.decided() && d.slips.size() == c.slips.size();
    if (ok)
        for (std::size_t i = 0; i < c.slips.size(); ++i) {
            const Slip& got = d.slips[i];
            const ExpectedSlip& want = c.slips[i];
            const bool right = got.offset_before == want.before && got.offset_after == want.after &&
                               (got.kind == SlipKind::missing_in_verification) == (want.after < want.before) &&
                               (got.in_line == CalendarSide::before) == (want.before == 0) &&
                               (got.in_line == CalendarSide::after) == (want.after == 0);
            t.found += right;
            t.placed += right && std::abs(got.year - want.year) <= 3;
            t.bracketed += right && got.earliest <= want.year && want.year <= got.latest;
            t.stretch += right ? got.latest - got.earliest + 1 : 0;
            ok = ok && right && std::abs(got.year - want.year) <= 3;
        }
    if (d.slips.size() > c.slips.size())
        t.false_alarms += static_cast<int>(d.slips.size() - c.slips.size());
    // Without a slip, an offset other than 0 anywhere is a false finding too.
    if (c.slips.empty() && d.slips.empty())
        for (const AlignmentSegment& seg : d.segments)
            if (seg.offset != 0) {
                ++t.false_alarms;
                ok = false;
                break;
            }
    if (!ok) {
        std::string got;
        for (const Slip& s : d.slips)
            got += " [" + std::to_string(s.year) + " " + std::to_string(s.offset_before) + "->" +
                   std::to_string(s.offset_after) + " m=" + std::to_string(s.margin) + "]";
        t.failures.push_back(c.name + ": found" + (d.decided() ? got : " nothing (undecided)"));
    }
}

void print(const std::string& what, const Tally& t)
{
    const double stretch = t.found > 0 ? static_cast<double>(t.stretch) / t.found : 0.0;
    std::cout << what << ": " << t.cases << " pairs (" << t.decided << " decided), " << t.slips << " slips, " << t.found
              << " found, " << t.placed << " placed within 3 years, " << t.bracketed
              << " within the stretch given (mean " << stretch << " years), " << t.false_alarms << " false alarms\n";
    for (std::size_t i = 0; i < t.failures.size() && i < 20; ++i)
        std::cout << "  " << t.failures[i] << "\n";
}

TEST(DatingCheck, FindsAndPlacesSlipsInRemeasuredRealSeries)
{
    const std::vector<Series> all = real_series();
    if (all.empty())
        GTEST_SKIP() << "no real data in tests/data/real";
    Random rnd(20240614);
    Tally one;
    Tally two;
    constexpr int kRounds = 3;
    for (int round = 0; round < kRounds; ++round)
        for (const Series& s : all) {
            const int n = static_cast<int>(s.widths.size());
            if (n < kLongSeries)
                continue;
            const int lo = s.first_year + kEdge;
            const int hi = s.first_year + n - 1 - kEdge - 1;
            for (Dated dated : {Dated::from_outer_end, Dated::from_inner_end}) {
                score_case(faulty_case(s, {{rnd.between(lo, hi), Fault::missed}}, dated, rnd), one);
                score_case(faulty_case(s, {{rnd.between(lo, hi), Fault::false_ring}}, dated, rnd), one);
                const int a = rnd.between(lo, hi);
                int b = a;
                while (std::abs(b - a) < kApart)
                    b = rnd.between(lo, hi);
                score_case(faulty_case(s, {{a, Fault::missed}, {b, Fault::false_ring}}, dated, rnd), two);
            }
        }
    print("one slip", one);
    print("two slips", two);
    // Every slip found with the right offsets and sides; every single slip placed
    // within 3 years. Of two slips in one pair, a rare one lies among small rings that
    // hardly change from year to year and lands 4 years off (1 of 936).
    EXPECT_EQ(one.found, one.slips);
    EXPECT_EQ(one.placed, one.slips);
    EXPECT_EQ(two.found, two.slips);
    EXPECT_GE(two.placed * 1000, two.slips * 998);
    EXPECT_EQ(one.false_alarms + two.false_alarms, 0);
}

TEST(DatingCheck, SilentOnCleanRemeasurementsMistypedWidthsAndTwoRadii)
{
    const std::vector<Series> all = real_series();
    if (all.empty())
        GTEST_SKIP() << "no real data in tests/data/real";
    Random rnd(1969);
    Tally clean;
    Tally typo;
    Tally radii;
    constexpr int kRounds = 3;
    for (int round = 0; round < kRounds; ++round)
        for (const Series& s : all) {
            if (s.widths.size() < kMinDatingYears + 1)
                continue;
            Series again{s.id, s.first_year, s.unit_mm, remeasured(s.widths, s.unit_mm, rnd)};
            score_case({s.id + " remeasured", s, again, {}}, clean);
            std::string what;
            again.widths = mistyped(again.widths, s.unit_mm, rnd, what);
            score_case({s.id + " remeasured, " + what, s, again, {}}, typo);
        }
    for (const Series& a : all)
        for (const Series& b : all)
            if (a.id.size() == 6 && b.id.size() == 6 && a.id.compare(0, 5, b.id, 0, 5) == 0 && a.id[5] == 'a' &&
                b.id[5] == 'b')
                score_case({a.id + " and " + b.id, a, b, {}}, radii);
    print("clean remeasurements", clean);
    print("one mistyped width", typo);
    print("two radii of one tree", radii);
    EXPECT_EQ(clean.false_alarms + typo.false_alarms + radii.false_alarms, 0);
    // Clean remeasurements are decided, and line up throughout.
    EXPECT_EQ(clean.failures, std::vector<std::string>{});
    EXPECT_EQ(radii.cases, 6);
}

// Lognormal widths about 1 mm in hundredths, with some persistence like real rings.
std::vector<double> synthetic(int years, std::uint64_t seed)
{
    Random rnd(seed);
    std::vector<double> w;
    double level = 0.0;
    for (int i = 0; i < years; ++i) {
        level = 0.5 * level + 0.4 * rnd.normal();
        w.push_back(std::round(100.0 * std::exp(level)) / 100.0);
    }
    return w;
}

// Rings `year` and `year` + 1 of a series that starts in `first` measured as one.
std::vector<double> merged(std::vector<double> widths, int first, int year)
{
    const auto at = static_cast<std::size_t>(year - first);
    widths[at] += widths[at + 1];
    widths.erase(widths.begin() + static_cast<std::ptrdiff_t>(at) + 1);
    return widths;
}

// A rough remeasurement: each width off by a factor exp(spread x normal), in 0.01 mm,
// never below 0.01 mm.
std::vector<double> roughly(std::vector<double> widths, double spread, std::uint64_t seed)
{
    Random rnd(seed);
    for (double& w : widths)
        w = std::max(0.01, std::round(100.0 * w * std::exp(spread * rnd.normal())) / 100.0);
    return widths;
}

// A tree of the same site: its log widths share the fraction `shared` with those of
// `a` and take the rest from `b`, in 0.01 mm.
std::vector<double> same_site(const std::vector<double>& a, const std::vector<double>& b, double shared)
{
    std::vector<double> w;
    for (std::size_t i = 0; i < a.size(); ++i)
        w.push_back(std::round(100.0 * std::exp(shared * std::log(a[i]) + (1 - shared) * std::log(b[i]))) / 100.0);
    return w;
}

// Pairs on both sides of each threshold of the check: the least number of comparable
// years; the least run of years on each side of a slip (a short spurious change near
// an end is no slip); the least margin over the best single offset (a weakly
// supported change is none); the least mean score of each side at its offset; the
// least t of the match (two trees of one site). Where the check counts or scores, the
// comment gives its figure, found once by printing it: each pair lies close to its
// threshold, so moving a threshold a little fails a row.
TEST(DatingCheck, EachThresholdDecidesBetweenTwoPairsNearIt)
{
    const std::vector<double> s = synthetic(200, 3);
    const std::vector<double> s31(s.begin(), s.begin() + 31);
    const std::vector<double> s30(s.begin(), s.begin() + 30);
    const std::vector<double> o2 = synthetic(120, 2); // 1800-1919
    const std::vector<double> o11 = synthetic(120, 11);
    const std::vector<double> o12 = synthetic(120, 12);
    const std::vector<double> o107 = synthetic(120, 107);
    const std::vector<double> o174 = synthetic(120, 174);
    const std::vector<double> other = synthetic(200, 4);
    struct Row {
        const char* what;
        int original_first;
        std::vector<double> original;
        int verification_first;
        std::vector<double> verification;
        DatingEvidence evidence;
        std::vector<AlignmentSegment> segments; // when decided
        int slip_year; // 0: no slip
    } rows[] = {
        {"31 widths, 30 year-to-year changes: the least that decides",
         1800,
         s31,
         1800,
         s31,
         DatingEvidence::decided,
         {{1800, 1830, 0}},
         0},
        {"30 widths, 29 changes", 1800, s30, 1800, s30, DatingEvidence::too_short, {}, 0},
        // Missed rings near the outer end, dated from the inner end: 8 comparable years
        // after the change, then 7.
        {"1910 and 1911 measured as one",
         1800,
         o12,
         1800,
         merged(o12, 1800, 1910),
         DatingEvidence::decided,
         {{1800, 1909, 0}, {1912, 1919, -1}},
         1911},
        {"1912 and 1913 measured as one, too near the end",
         1800,
         o12,
         1800,
         merged(o12, 1800, 1912),
         DatingEvidence::decided,
         {{1800, 1918, 0}},
         0},
        // Near the inner end, dated from the outer end: 8 comparable years before the
        // change, then 7.
        {"1807 and 1808 measured as one",
         1800,
         o11,
         1801,
         merged(o11, 1800, 1807),
         DatingEvidence::decided,
         {{1800, 1806, 1}, {1809, 1919, 0}},
         1808},
        {"1808 and 1809 measured as one, too near the start",
         1800,
         o11,
         1801,
         merged(o11, 1800, 1808),
         DatingEvidence::decided,
         {{1801, 1919, 0}},
         0},
        // Rough remeasurements with a missed ring: margins 5.11 and 4.96.
        {"a weakly supported slip that holds",
         1800,
         o107,
         1800,
         merged(roughly(o107, 0.10, 1089072), 1800, 1907),
         DatingEvidence::decided,
         {{1800, 1906, 0}, {1909, 1919, -1}},
         1908},
        {"a slip supported a little less weakly than the least",
         1800,
         o174,
         1800,
         merged(roughly(o174, 0.15, 1759053), 1800, 1905),
         DatingEvidence::decided,
         {{1800, 1918, 0}},
         0},
        // Rough remeasurements: the mean score of the side after the slip is 0.502 at
        // its offset in the first, 0.478 in the second (margins 8.5 and 19).
        {"a slip whose later side matches just well enough",
         1800,
         o2,
         1800,
         merged(roughly(o2, 0.10, 39072), 1800, 1907),
         DatingEvidence::decided,
         {{1800, 1906, 0}, {1909, 1919, -1}},
         1908},
        {"a slip whose later side matches a little too poorly",
         1800,
         o2,
         1800,
         merged(roughly(o2, 0.10, 38952), 1800, 1895),
         DatingEvidence::decided,
         {{1800, 1918, 0}},
         0},
        // Two trees of one site: t 4.21 and 3.95 over 199 changes.
        {"a tree sharing 30 % of its log widths",
         1800,
         s,
         1800,
         same_site(s, other, 0.30),
         DatingEvidence::decided,
         {{1800, 1999, 0}},
         0},
        {"a tree sharing 29 % of its log widths",
         1800,
         s,
         1800,
         same_site(s, other, 0.29),
         DatingEvidence::no_match,
         {},
         0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        const DatingCheck d =
            check_dating({row.original_first, row.original}, {row.verification_first, row.verification}, 0.01);
        EXPECT_EQ(d.evidence, row.evidence);
        EXPECT_EQ(d.segments, row.segments);
        if (row.slip_year == 0) {
            EXPECT_TRUE(d.slips.empty());
        } else {
            ASSERT_EQ(d.slips.size(), 1u);
            EXPECT_EQ(d.slips[0].year, row.slip_year);
            EXPECT_EQ(d.slips[0].kind, SlipKind::missing_in_verification);
        }
    }
}

// Exact copies with one slip built in, so the segments and the slip year are known
// to the year and the realigned figures must show perfect agreement.
TEST(DatingCheck, SegmentsLeaveOutExactlyTheSlippedRings)
{
    const std::vector<double> o = synthetic(200, 7);
    std::vector<double> missed = o; // rings 1900 and 1901 measured as one
    missed[100] += missed[101];
    missed.erase(missed.begin() + 101);
    std::vector<double> missed_two = o; // rings 1900 to 1902 measured as one
    missed_two[100] += missed_two[101] + missed_two[102];
    missed_two.erase(missed_two.begin() + 101, missed_two.begin() + 103);
    std::vector<double> split = o; // ring 1850 measured as two
    split[50] = 0.4 * o[50];
    split.insert(split.begin() + 51, o[50] - split[50]);
    struct Row {
        const char* what;
        std::vector<double> verification;
        int verification_first;
        std::vector<AlignmentSegment> segments;
        Slip slip;
    } rows[] = {
        {"missed ring, dated from the outer end",
         missed,
         1801,
         {{1800, 1899, 1}, {1902, 1999, 0}},
         {1901, 0, 0, 1, 0, SlipKind::missing_in_verification, CalendarSide::after, 0}},
        {"missed ring, dated from the inner end",
         missed,
         1800,
         {{1800, 1899, 0}, {1902, 1999, -1}},
         {1901, 0, 0, 0, -1, SlipKind::missing_in_verification, CalendarSide::before, 0}},
        {"two rings missed at one place, dated from the outer end",
         missed_two,
         1802,
         {{1800, 1899, 2}, {1903, 1999, 0}},
         {1902, 0, 0, 2, 0, SlipKind::missing_in_verification, CalendarSide::after, 0}},
        {"false ring, dated from the outer end",
         split,
         1799,
         {{1800, 1849, -1}, {1851, 1999, 0}},
         {1850, 0, 0, -1, 0, SlipKind::extra_in_verification, CalendarSide::after, 0}},
        {"false ring, dated from the inner end",
         split,
         1800,
         {{1800, 1849, 0}, {1851, 1999, 1}},
         {1850, 0, 0, 0, 1, SlipKind::extra_in_verification, CalendarSide::before, 0}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        const DatingCheck d = check_dating({1800, o}, {row.verification_first, row.verification}, 0.01);
        ASSERT_TRUE(d.decided());
        EXPECT_EQ(d.segments, row.segments);
        ASSERT_EQ(d.slips.size(), 1u);
        const Slip& s = d.slips[0];
        EXPECT_EQ(s.year, row.slip.year);
        EXPECT_LE(s.earliest, s.year);
        EXPECT_GE(s.latest, s.year);
        EXPECT_LE(s.latest - s.earliest, 3);
        EXPECT_EQ(s.offset_before, row.slip.offset_before);
        EXPECT_EQ(s.offset_after, row.slip.offset_after);
        EXPECT_EQ(s.kind, row.slip.kind);
        EXPECT_EQ(s.in_line, row.slip.in_line);
        EXPECT_GT(s.margin, 20.0);
        EXPECT_EQ(d.realigned.years, 200 - std::abs(row.slip.offset_after - row.slip.offset_before) -
                                         (row.slip.kind == SlipKind::missing_in_verification));
        EXPECT_EQ(d.realigned.within_tolerance, 100.0);
        EXPECT_EQ(d.realigned.bias, 0.0);
    }
}

// A comparison's findings: the agreement figures over the common span, year against
// year, whether the dating check realigns the series or not.
TEST(DatingCheck, FindingsKeepTheCommonSpanFiguresBesideTheRealignedOnes)
{
    const std::vector<double> o = synthetic(200, 7);
    Random rnd(5);
    std::vector<double> missed = remeasured(o, 0.01, rnd); // rings 1900 and 1901 measured as one
    missed[100] += missed[101];
    missed.erase(missed.begin() + 101);
    for (const std::vector<double>& v : {remeasured(o, 0.01, rnd), missed}) {
        auto series = [](const std::vector<double>& widths) {
            remeter::Series s;
            s.first_year = 1800;
            s.last_year = 1800 + static_cast<int>(widths.size()) - 1;
            s.widths = widths;
            return s;
        };
        const Comparison c = compare(series(o), series(v));
        const Findings f = examine(c, 0.01);
        const Agreement plain = agreement_figures({1800, o}, {1800, v}, 0.01);
        ASSERT_TRUE(f.dating.decided());
        EXPECT_EQ(f.dating.slips.size(), v.size() == o.size() ? 0u : 1u);
        EXPECT_EQ(f.agreement.years, plain.years);
        EXPECT_EQ(f.agreement.bias, plain.bias);
        EXPECT_EQ(f.agreement.sd_difference, plain.sd_difference);
        EXPECT_EQ(f.agreement.within_tolerance, plain.within_tolerance);
        EXPECT_EQ(f.agreement.change_correlation, plain.change_correlation);
    }
}

TEST(DatingCheck, WholeSeriesOffsetIsOneSegment)
{
    const std::vector<double> o = synthetic(120, 11);
    const DatingCheck same = check_dating({1500, o}, {1500, o}, 0.01);
    ASSERT_TRUE(same.decided());
    EXPECT_EQ(same.segments, (std::vector<AlignmentSegment>{{1500, 1619, 0}}));
    EXPECT_TRUE(same.slips.empty());
    EXPECT_EQ(same.realigned.within_tolerance, 100.0);

    // The verification dated one year late throughout; no slip, one offset.
    const DatingCheck late = check_dating({1500, o}, {1501, o}, 0.01);
    ASSERT_TRUE(late.decided());
    EXPECT_EQ(late.segments, (std::vector<AlignmentSegment>{{1500, 1619, 1}}));
    EXPECT_TRUE(late.slips.empty());
}

// A missing width is unknown, not an absent ring: a series with missing years against
// itself lines up throughout without a slip, and against itself one year late it is
// off by one throughout; the agreement figures leave out the years either lacks and
// the changes into and out of them.
TEST(DatingCheck, MissingWidthsAreUnknownNotAbsentRings)
{
    std::vector<double> o = synthetic(120, 11);
    for (const int k : {30, 31, 75})
        o[static_cast<std::size_t>(k)] = kMissing;
    const DatingCheck same = check_dating({1500, o}, {1500, o}, 0.01);
    ASSERT_TRUE(same.decided());
    EXPECT_EQ(same.segments, (std::vector<AlignmentSegment>{{1500, 1619, 0}}));
    EXPECT_TRUE(same.slips.empty());
    EXPECT_EQ(same.realigned.years, 117);
    EXPECT_EQ(same.realigned.changes, 119 - 5); // none into or out of 1530, 1531 and 1575
    EXPECT_EQ(same.realigned.within_tolerance, 100.0);
    EXPECT_EQ(same.realigned.bias, 0.0);

    const DatingCheck late = check_dating({1500, o}, {1501, o}, 0.01);
    ASSERT_TRUE(late.decided());
    EXPECT_EQ(late.segments, (std::vector<AlignmentSegment>{{1500, 1619, 1}}));
    EXPECT_TRUE(late.slips.empty());
}

// Weak evidence: the check says nothing rather than guess.
TEST(DatingCheck, SilentOnWeakEvidence)
{
    const std::vector<double> long_series = synthetic(200, 3);
    const std::vector<double> other = synthetic(200, 4);
    const std::vector<double> short_series(long_series.begin(), long_series.begin() + 25);
    const std::vector<double> flat(200, 0.5);
    const std::vector<double> two{0.5, 0.6};
    // 25 widths, then 100 missing: the missing years are no comparable years, however
    // well their unknown changes would match.
    std::vector<double> mostly_missing(short_series);
    mostly_missing.resize(125, kMissing);
    struct Row {
        const char* what;
        YearSpan original;
        YearSpan verification;
        DatingEvidence evidence;
    } rows[] = {
        {"25 years", {1800, short_series}, {1800, short_series}, DatingEvidence::too_short},
        {"two years", {1800, two}, {1800, two}, DatingEvidence::too_short},
        {"no width", {1800, {}}, {1800, long_series}, DatingEvidence::too_short},
        {"25 common years", {1800, long_series}, {1975, long_series}, DatingEvidence::too_short},
        {"25 known years among 125", {1800, mostly_missing}, {1800, mostly_missing}, DatingEvidence::too_short},
        {"every width equal", {1800, flat}, {1800, long_series}, DatingEvidence::flat},
        {"two unrelated series", {1800, long_series}, {1800, other}, DatingEvidence::no_match},
        {"dated beyond the offsets tried",
         {1800, long_series},
         {1800 + kMaxOffset + 2, long_series},
         DatingEvidence::no_match},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        const DatingCheck d = check_dating(row.original, row.verification, 0.01);
        EXPECT_EQ(d.evidence, row.evidence);
        EXPECT_TRUE(d.segments.empty());
        EXPECT_TRUE(d.slips.empty());
        EXPECT_TRUE(std::isnan(d.realigned.bias));
    }
}

} // namespace
} // namespace remeter
