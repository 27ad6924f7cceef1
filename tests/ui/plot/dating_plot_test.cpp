// What the plot shows of the dating check: the segments, slips and realigned
// verification of its data on real pairs with a slipped ring, the short lines of the
// progress panel, and the shading, slip marks, summary and realigned series of the
// window.
#include "ui/plot/plot_data.h"
#include "ui/plot/plot_window.h"

#include "report/summary.h"
#include "tests/ui/plot/slipped_pair.h"

#include <gtest/gtest.h>

#include <QAreaSeries>
#include <QChart>
#include <QCheckBox>
#include <QGraphicsTextItem>
#include <QLegend>
#include <QLegendMarker>
#include <QLineSeries>
#include <QValueAxis>

#include <cmath>
#include <limits>

namespace remeter::plot {
namespace {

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
    const PlotData d = make_plot_data(run);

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
            shaded.push_back({std::max(s.first, cmp.FIRSTYR), std::min(s.last, cmp.LASTYR), s.offset});
    EXPECT_EQ(d.offset_years(), shaded);
    EXPECT_EQ(d.realigns(), !shaded.empty());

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

TEST(DatingProgressLines, SayWhatTheCheckFoundInLinesThePanelHolds)
{
    auto with = [](DatingEvidence evidence, std::vector<AlignmentSegment> segments, std::vector<Slip> slips) {
        PlotData d;
        d.dating.evidence = evidence;
        d.dating.segments = std::move(segments);
        d.dating.slips = std::move(slips);
        return d;
    };
    const Slip missed{1700, 1698, 1703, 1, 0, SlipKind::missing_in_verification, CalendarSide::after, 20.0};
    const Slip extra{1812, 1812, 1813, 0, 1, SlipKind::extra_in_verification, CalendarSide::before, 20.0};
    const struct {
        PlotData data;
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

// ---- the window ---------------------------------------------------------------

class NoDialogs : public PlotInteraction {
public:
    std::optional<QString> chooseSaveFile(QWidget*, const QString&, const QString&) override { return std::nullopt; }
    void showMessage(QWidget*, const QString& text) override { ADD_FAILURE() << text.toStdString(); }
};

template <typename T> std::vector<T*> seriesNamed(QChart* chart, const QString& objectName)
{
    std::vector<T*> found;
    for (QAbstractSeries* series : chart->series())
        if (series->objectName() == objectName)
            if (auto* typed = qobject_cast<T*>(series))
                found.push_back(typed);
    return found;
}

bool inLegend(QChart* chart, QAbstractSeries* series)
{
    const auto markers = chart->legend()->markers(series);
    return !markers.isEmpty() && markers.front()->isVisible();
}

// The [a, b] stretches of years where an outline rises to `top`.
std::vector<std::pair<double, double>> raisedStretches(const QAreaSeries* area, double top)
{
    std::vector<std::pair<double, double>> stretches;
    const QList<QPointF> points = area->upperSeries()->points();
    for (qsizetype k = 0; k + 1 < points.size(); ++k)
        if (points[k].y() == top && points[k + 1].y() == top)
            stretches.emplace_back(points[k].x(), points[k + 1].x());
    return stretches;
}

std::vector<QGraphicsTextItem*> slipLabels(QChart* chart)
{
    std::vector<QGraphicsTextItem*> labels;
    for (QGraphicsItem* item : chart->childItems())
        if (auto* text = qgraphicsitem_cast<QGraphicsTextItem*>(item); text && text->objectName() == "SlipLabel")
            labels.push_back(text);
    return labels;
}

class DatingInPlotWindow : public ::testing::Test {
protected:
    NoDialogs dialogs;
    PlotWindow window{dialogs};
};

TEST_F(DatingInPlotWindow, ShadesTheOffsetYearsMarksTheSlipAndShowsTheSummary)
{
    const auto pair = test::slipped_pair(Slipped::missed_outer);
    if (!pair)
        GTEST_SKIP() << "no real data beside the repository";
    window.setData(make_plot_data(test::run_of(*pair)));
    window.show();
    const PlotData& d = window.data();
    ASSERT_EQ(d.dating.slips.size(), 1u);
    const Slip& slip = d.dating.slips.front();
    const std::vector<AlignmentSegment> shaded = d.offset_years();
    ASSERT_EQ(shaded.size(), 1u);

    for (QChart* chart : {window.widthChart(), window.differenceChart()}) {
        auto* axis = qobject_cast<QValueAxis*>(chart->axes(Qt::Vertical).front());
        const double top = axis->max();
        const auto offsetShading = seriesNamed<QAreaSeries>(chart, "OffsetShading");
        ASSERT_EQ(offsetShading.size(), 1u);
        EXPECT_EQ(raisedStretches(offsetShading.front(), top),
                  (std::vector<std::pair<double, double>>{{shaded[0].first - 0.5, shaded[0].last + 0.5}}));
        const auto slipRanges = seriesNamed<QAreaSeries>(chart, "SlipRanges");
        ASSERT_EQ(slipRanges.size(), 1u);
        EXPECT_EQ(raisedStretches(slipRanges.front(), top),
                  (std::vector<std::pair<double, double>>{{slip.earliest - 0.5, slip.latest + 0.5}}));

        // A vertical line at the slip's year across the plot area, named after the slip.
        const auto lines = seriesNamed<QLineSeries>(chart, "SlipLine");
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines.front()->points(),
                  (QList<QPointF>{{double(slip.year), axis->min()}, {double(slip.year), top}}));
        EXPECT_EQ(lines.front()->name().toStdString(), slip_label(slip));
        EXPECT_FALSE(inLegend(chart, lines.front())) << "its label names it";
    }
    EXPECT_TRUE(inLegend(window.widthChart(), seriesNamed<QAreaSeries>(window.widthChart(), "OffsetShading").front()));

    // The label stands at the top of the line, beside it, and leaves with its year.
    const auto labels = slipLabels(window.widthChart());
    ASSERT_EQ(labels.size(), 1u);
    QGraphicsTextItem* label = labels.front();
    EXPECT_EQ(label->toPlainText().toStdString(), slip_label(slip));
    EXPECT_EQ(label->toolTip(), label->toPlainText());
    window.alignPlotAreas();
    const QRectF area = window.widthChart()->plotArea();
    const QRectF box = label->mapRectToParent(label->boundingRect());
    const double x = window.widthChart()->mapToPosition(QPointF(slip.year, 0.0)).x();
    EXPECT_TRUE(label->isVisible());
    EXPECT_NEAR(box.top(), area.top(), 0.5);
    EXPECT_TRUE(std::fabs(box.left() - x) < 3.0 || std::fabs(box.right() - x) < 3.0) << box.left() << " " << x;
    EXPECT_TRUE(area.contains(box)) << "whole within the plot area";
    window.setYearRange(slip.year + 20, slip.year + 60);
    EXPECT_FALSE(label->isVisible());
    window.resetZoom();
    EXPECT_TRUE(slipLabels(window.widthChart()).front()->isVisible());

    EXPECT_EQ(window.summaryText().toStdString() + "\n", d.summary);
    EXPECT_TRUE(window.findChild<QWidget*>("PlotSummary")->isVisible());

    // Pointing at a shaded year says how the verification lines up there.
    window.showYear(shaded[0].first + 10);
    EXPECT_TRUE(window.readoutText().contains("Verification 1 year late, realigned"))
        << window.readoutText().toStdString();
    window.showYear(slip.year);
    EXPECT_TRUE(window.readoutText().contains(QString::fromStdString(slip_label(slip))))
        << window.readoutText().toStdString();
}

TEST_F(DatingInPlotWindow, DrawsTheRealignedVerificationOnRequestAndOnlyWhenThereIsOne)
{
    const auto slipped = test::slipped_pair(Slipped::missed_outer);
    const auto clean = test::slipped_pair(Slipped::none);
    if (!slipped || !clean)
        GTEST_SKIP() << "no real data beside the repository";
    QCheckBox* check = window.realignedCheck();
    ASSERT_EQ(check, window.findChild<QCheckBox*>("PlotRealignedCheck"));
    EXPECT_EQ(check->text(), "Show realigned verification");

    window.setData(make_plot_data(test::run_of(*slipped)));
    window.show();
    EXPECT_TRUE(check->isEnabled());
    EXPECT_FALSE(check->isChecked());
    const auto parts = seriesNamed<QLineSeries>(window.widthChart(), "RealignedVerification");
    ASSERT_EQ(parts.size(), 2u) << "one line on each side of the slip";
    for (QLineSeries* part : parts)
        EXPECT_FALSE(part->isVisible());

    check->setChecked(true);
    QList<QPointF> drawn;
    for (QLineSeries* part : parts) {
        EXPECT_TRUE(part->isVisible());
        drawn += part->points();
    }
    QList<QPointF> expected;
    const PlotData& d = window.data();
    for (std::size_t i = 0; i < d.years.size(); ++i)
        if (!std::isnan(d.realigned[i]))
            expected.append({double(d.years[i]), d.realigned[i]});
    EXPECT_EQ(drawn, expected);
    EXPECT_TRUE(inLegend(window.widthChart(), parts.front()));
    EXPECT_FALSE(inLegend(window.widthChart(), parts.back()));

    // A clean pair: nothing to shade, mark or realign; the marks of the last plot are gone.
    window.setData(make_plot_data(test::run_of(*clean)));
    EXPECT_FALSE(check->isEnabled());
    EXPECT_TRUE(seriesNamed<QLineSeries>(window.widthChart(), "RealignedVerification").empty());
    for (QChart* chart : {window.widthChart(), window.differenceChart()}) {
        EXPECT_TRUE(seriesNamed<QLineSeries>(chart, "SlipLine").empty());
        EXPECT_TRUE(slipLabels(chart).empty());
        auto* axis = qobject_cast<QValueAxis*>(chart->axes(Qt::Vertical).front());
        for (const char* name : {"OffsetShading", "SlipRanges"}) {
            QAreaSeries* area = seriesNamed<QAreaSeries>(chart, name).front();
            EXPECT_TRUE(raisedStretches(area, axis->max()).empty()) << name;
            EXPECT_FALSE(inLegend(chart, area)) << name;
        }
    }
    EXPECT_TRUE(window.summaryText().contains("Dating check: the two series line up year by year"))
        << window.summaryText().toStdString();

    // A plot of a comparison alone has no summary to show.
    window.setData(make_plot_data(test::run_of(*clean).comparison, "a.rwl", "b.rwl"));
    EXPECT_TRUE(window.findChild<QWidget*>("PlotSummary")->isHidden());
}

} // namespace
} // namespace remeter::plot
