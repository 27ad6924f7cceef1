// What the plot window shows of the dating check: the shading, slip marks, summary
// and realigned series on real pairs with a slipped ring.
#include "present/plot_model.h"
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

// ---- the window ---------------------------------------------------------------

class NoDialogs : public ui::Interaction {
public:
    void showMessage(QWidget*, const QString& text) override { ADD_FAILURE() << text.toStdString(); }
    std::optional<QString> chooseFile(QWidget*, const ui::FileDialogRequest&) override { return std::nullopt; }
    bool openWithDesktop(const QUrl&) override { return false; }
    int runModal(QDialog&) override { return 0; }
    std::optional<int> chooseSeries(QWidget*, const ui::SeriesRequest&) override { return std::nullopt; }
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
    window.setData(present::make_plot_model(test::run_of(*pair)));
    window.show();
    const present::PlotModel& d = window.data();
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
        EXPECT_EQ(lines.front()->name().toStdString(), present::slip_label(slip));
        EXPECT_FALSE(inLegend(chart, lines.front())) << "its label names it";
    }
    EXPECT_TRUE(inLegend(window.widthChart(), seriesNamed<QAreaSeries>(window.widthChart(), "OffsetShading").front()));

    // The label stands at the top of the line, beside it, and leaves with its year.
    const auto labels = slipLabels(window.widthChart());
    ASSERT_EQ(labels.size(), 1u);
    QGraphicsTextItem* label = labels.front();
    EXPECT_EQ(label->toPlainText().toStdString(), present::slip_label(slip));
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
    EXPECT_TRUE(window.readoutText().contains(QString::fromStdString(present::slip_label(slip))))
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

    window.setData(present::make_plot_model(test::run_of(*slipped)));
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
    const present::PlotModel& d = window.data();
    for (std::size_t i = 0; i < d.years.size(); ++i)
        if (!std::isnan(d.realigned[i]))
            expected.append({double(d.years[i]), d.realigned[i]});
    EXPECT_EQ(drawn, expected);
    EXPECT_TRUE(inLegend(window.widthChart(), parts.front()));
    EXPECT_FALSE(inLegend(window.widthChart(), parts.back()));

    // A clean pair: nothing to shade, mark or realign; the marks of the last plot are gone.
    window.setData(present::make_plot_model(test::run_of(*clean)));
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
    window.setData(present::make_plot_model(test::run_of(*clean).comparison, "a.rwl", "b.rwl"));
    EXPECT_TRUE(window.findChild<QWidget*>("PlotSummary")->isHidden());
}

} // namespace
} // namespace remeter::plot
