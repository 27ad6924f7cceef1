// What the plot model holds of the dating check: the segments, slips and realigned
// verification on real pairs with a slipped ring, the overlay's shading and slip
// marks, and the short lines of the progress panel.
#include "present/plot_model.h"

#include "report/summary.h"
#include "tests/ui/plot/slipped_pair.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace remeter::present {
namespace {

namespace test = remeter::plot::test;
using test::Slipped;

struct PairCase {
    const char* name;
    Slipped kind;
    int slips; // 0 or 1
    SlipKind slip_kind; // of the one slip
    int offset_before;
    int offset_after;
    CalendarSide in_line;
};

void PrintTo(const PairCase& c, std::ostream* os) { *os << c.name; }

class PlotOfSlippedPair : public ::testing::TestWithParam<PairCase> { };

TEST_P(PlotOfSlippedPair, HoldsSegmentsSlipsAndTheVerificationRealignedAtThem)
{
    const PairCase& c = GetParam();
    const auto pair = test::slipped_pair(c.kind);
    if (!pair)
        GTEST_SKIP() << "no real data beside the repository";
    const RunResult run = test::run_of(*pair);
    const Comparison& cmp = run.comparison;
    const PlotModel d = make_plot_model(run);

    ASSERT_TRUE(d.dating.decided());
    ASSERT_EQ(d.dating.slips.size(), static_cast<std::size_t>(c.slips));
    ASSERT_EQ(d.dating.segments.size(), static_cast<std::size_t>(c.slips + 1));
    EXPECT_EQ(d.dating.segments.front().offset, c.offset_before);
    EXPECT_EQ(d.dating.segments.back().offset, c.offset_after);
    EXPECT_EQ(d.dating.segments.back().last, 1800);
    if (c.slips == 1) {
        const Slip& slip = d.dating.slips.front();
        EXPECT_EQ(slip.kind, c.slip_kind);
        EXPECT_EQ(slip.in_line, c.in_line);
        EXPECT_LE(std::abs(slip.year - test::kSlipYear), 3) << slip.year;
        EXPECT_LE(slip.earliest, slip.year);
        EXPECT_GE(slip.latest, slip.year);
        // The rings that slipped lie in no segment: the year of the change, and the
        // one before when the verification holds fewer rings.
        EXPECT_FALSE(d.offset_of(slip.year).has_value());
        if (slip.kind == SlipKind::missing_in_verification) {
            EXPECT_FALSE(d.offset_of(slip.year - 1).has_value());
        }
    }

    // The shaded years: the segments of another offset than 0, within the span.
    std::vector<AlignmentSegment> shaded;
    for (const AlignmentSegment& s : d.dating.segments)
        if (s.offset != 0)
            shaded.push_back({std::max(s.first, cmp.span.FIRSTYR), std::min(s.last, cmp.span.LASTYR), s.offset});
    EXPECT_EQ(d.offset_years(), shaded);
    EXPECT_EQ(d.realigns(), !shaded.empty());

    // The overlay shades those years from half a year before to half a year after, and
    // marks each slip at its year with its label, its possible years shaded too.
    std::vector<YearBand> offset_bands;
    for (const AlignmentSegment& s : shaded)
        offset_bands.push_back({s.first - 0.5, s.last + 0.5});
    EXPECT_EQ(d.offset_bands(), offset_bands);
    std::vector<YearBand> slip_bands;
    std::vector<SlipMark> marks;
    for (const Slip& slip : d.dating.slips) {
        slip_bands.push_back({slip.earliest - 0.5, slip.latest + 0.5});
        marks.push_back({slip.year, slip_label(slip)});
    }
    EXPECT_EQ(d.slip_bands(), slip_bands);
    EXPECT_EQ(d.slip_marks(), marks);

    // Realigned, each year holds the verification's ring of year y + offset, and then
    // the two series agree as remeasurements do (within 3 % and a unit), also where
    // they did not before the realignment.
    ASSERT_EQ(d.realigned.size(), d.years.size());
    int realigned = 0, unrealigned_within = 0;
    for (std::size_t i = 0; i < d.years.size(); ++i) {
        const int year = d.years[i];
        const std::optional<int> offset = d.offset_of(year);
        if (!offset) {
            EXPECT_TRUE(std::isnan(d.realigned[i])) << year;
            continue;
        }
        ASSERT_FALSE(std::isnan(d.realigned[i])) << year;
        EXPECT_EQ(d.realigned[i], cmp.verification[year + *offset]) << year;
        EXPECT_LE(std::fabs(d.realigned[i] - d.original[i]), 0.03 * d.original[i] + 0.0100001) << year;
        ++realigned;
        if (std::fabs(d.verification[i] - d.original[i]) <= 0.03 * d.original[i] + 0.0100001)
            ++unrealigned_within;
    }
    EXPECT_GE(realigned, static_cast<int>(d.years.size()) - 3);
    if (c.slips == 1) {
        EXPECT_LT(unrealigned_within, realigned * 3 / 4) << "the slip puts many years out of agreement";
    }

    // The summary is the run's, the dating check in words within it.
    EXPECT_NE(d.summary.find("Verdict: hardwoods"), std::string::npos) << d.summary;
    EXPECT_NE(d.summary.find(dating_text(d.dating)), std::string::npos) << d.summary;
}

INSTANTIATE_TEST_SUITE_P(Pairs, PlotOfSlippedPair,
                         ::testing::Values(PairCase{"clean", Slipped::none, 0, SlipKind::missing_in_verification, 0, 0,
                                                    CalendarSide::neither},
                                           PairCase{"missed_ring_dated_from_the_outer_end", Slipped::missed_outer, 1,
                                                    SlipKind::missing_in_verification, 1, 0, CalendarSide::after},
                                           PairCase{"false_ring_dated_from_the_inner_end", Slipped::extra_inner, 1,
                                                    SlipKind::extra_in_verification, 0, 1, CalendarSide::before}),
                         [](const ::testing::TestParamInfo<PairCase>& info) { return std::string(info.param.name); });

TEST(DatingOverlay, CutsSlipShadingToTheYearsShownAndMarksOnlySlipsInTheSpan)
{
    PlotModel d;
    d.years = {1700, 1701, 1702, 1703};
    d.dating.evidence = DatingEvidence::decided;
    d.dating.segments = {{1690, 1697, 1}, {1699, 1710, 0}};
    // A slip reaching before the span, and one whose year lies after it.
    d.dating.slips = {{1698, 1695, 1701, 1, 0, SlipKind::missing_in_verification, CalendarSide::after, 20.0},
                      {1712, 1702, 1714, 0, 1, SlipKind::extra_in_verification, CalendarSide::before, 20.0}};
    EXPECT_EQ(d.year_range(), (YearBand{1699.5, 1703.5}));
    EXPECT_TRUE(d.offset_bands().empty()) << "the offset-1 years lie before the span";
    EXPECT_EQ(d.slip_bands(), (std::vector<YearBand>{{1699.5, 1701.5}, {1701.5, 1703.5}}));
    EXPECT_TRUE(d.slip_marks().empty());

    d.years = {1696, 1697, 1698, 1699};
    EXPECT_EQ(d.offset_bands(), (std::vector<YearBand>{{1695.5, 1697.5}}));
    EXPECT_EQ(d.slip_marks(), (std::vector<SlipMark>{{1698, slip_label(d.dating.slips[0])}}));
    EXPECT_EQ(PlotModel{}.year_range(), (YearBand{0.0, 1.0}));
}

TEST(DatingProgressLines, SayWhatTheCheckFoundInLinesThePanelHolds)
{
    auto with = [](DatingEvidence evidence, std::vector<AlignmentSegment> segments, std::vector<Slip> slips) {
        PlotModel d;
        d.dating.evidence = evidence;
        d.dating.segments = std::move(segments);
        d.dating.slips = std::move(slips);
        return d;
    };
    const Slip missed{1700, 1698, 1703, 1, 0, SlipKind::missing_in_verification, CalendarSide::after, 20.0};
    const Slip extra{1812, 1812, 1813, 0, 1, SlipKind::extra_in_verification, CalendarSide::before, 20.0};
    const struct {
        PlotModel data;
        std::vector<std::string> lines;
    } cases[] = {
        // Every short run would say it; the plot's summary does.
        {with(DatingEvidence::too_short, {}, {}), {}},
        {with(DatingEvidence::flat, {}, {}), {"Dating check: not decided, a series is flat."}},
        {with(DatingEvidence::no_match, {}, {}), {"Dating check: no clear match within 3 years."}},
        {with(DatingEvidence::decided, {{1600, 1800, 0}}, {}), {"Dating check: the years line up throughout."}},
        {with(DatingEvidence::decided, {{1600, 1800, -2}}, {}),
         {"Dating check: the verification lines up 2 years early throughout."}},
        {with(DatingEvidence::decided, {{1600, 1698, 1}, {1700, 1800, 0}}, {missed}),
         {"Dating check: 1 slip, marked in Show Plot:", "  1698-1703: ring missing in verification"}},
        {with(DatingEvidence::decided, {{1600, 1698, 1}, {1700, 1810, 0}, {1812, 1900, 1}}, {missed, extra}),
         {"Dating check: 2 slips, marked in Show Plot:", "  1698-1703: ring missing in verification",
          "  1812-1813: extra ring in verification"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(dating_progress_lines(c.data), c.lines);

    // Beside the mark in the plot, a slip is named with its year as well.
    EXPECT_EQ(slip_label(missed), "ring missing in verification near 1700 (1698-1703)");
    EXPECT_EQ(slip_label(extra), "extra ring in verification near 1812 (1812-1813)");

    // A slip placed to one year gives that year alone, not a range of one.
    Slip exact = extra;
    exact.earliest = exact.latest = exact.year;
    EXPECT_EQ(slip_label(exact), "extra ring in verification near 1812");
    EXPECT_EQ(
        dating_progress_lines(with(DatingEvidence::decided, {{1600, 1811, 0}, {1813, 1900, 1}}, {exact})),
        (std::vector<std::string>{"Dating check: 1 slip, marked in Show Plot:", "  1812: extra ring in verification"}));
}

} // namespace
} // namespace remeter::present
