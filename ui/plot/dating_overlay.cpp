// The plot window's dating overlay, drawn from the plot model in both charts: the
// shaded years of another offset and of each slip, a line and a label at each slip,
// and the realigned verification.
#include "ui/plot/plot_window.h"

#include "ui/plot/plot_style.h"

#include <QAreaSeries>
#include <QChart>
#include <QCheckBox>
#include <QCursor>
#include <QGraphicsTextItem>
#include <QLineSeries>
#include <QToolTip>
#include <QValueAxis>

#include <cmath>

namespace remeter::plot {

void PlotWindow::drawDating()
{
    const auto [from, to] = fullYearRange();
    const std::vector<present::YearBand> offsetBands = data_.offset_bands();
    const std::vector<present::YearBand> slipBands = data_.slip_bands();
    const std::vector<present::SlipMark> slips = data_.slip_marks();

    for (DatingLayer& layer : dating_) {
        const double bottom = layer.millimetres->min();
        const double top = layer.millimetres->max();
        layer.offsetShading->upperSeries()->replace(bandOutline(offsetBands, from, to, bottom, top));
        layer.offsetShading->lowerSeries()->replace({{from, bottom}, {to, bottom}});
        layer.slipRanges->upperSeries()->replace(bandOutline(slipBands, from, to, bottom, top));
        layer.slipRanges->lowerSeries()->replace({{from, bottom}, {to, bottom}});
        // The slips are named by their labels; the legend names the shading only.
        const bool legend = layer.chart == widthChart_;
        showInLegend(layer.chart, layer.offsetShading, legend && !offsetBands.empty());
        hideFromLegend(layer.chart, layer.slipRanges);

        for (QLineSeries* line : layer.slipLines) {
            layer.chart->removeSeries(line);
            delete line;
        }
        layer.slipLines.clear();
        for (const present::SlipMark& slip : slips) {
            const QString label = QString::fromStdString(slip.label);
            QLineSeries* line = lineSeries(label, kSlipColour, 2.0);
            line->setObjectName(QStringLiteral("SlipLine"));
            line->replace({{double(slip.year), bottom}, {double(slip.year), top}});
            attach(layer.chart, line, layer.years, layer.millimetres);
            connect(line, &QLineSeries::hovered, this, [label](const QPointF&, bool entered) {
                if (entered)
                    QToolTip::showText(QCursor::pos(), label);
                else
                    QToolTip::hideText();
            });
            hideFromLegend(layer.chart, line);
            layer.slipLines.push_back(line);
        }
    }

    for (const auto& [year, label] : slipLabels_)
        delete label;
    slipLabels_.clear();
    for (const present::SlipMark& slip : slips) {
        auto* label = new QGraphicsTextItem(QString::fromStdString(slip.label), widthChart_);
        label->setObjectName(QStringLiteral("SlipLabel"));
        label->setDefaultTextColor(kSlipColour.darker(130));
        label->setToolTip(label->toPlainText());
        label->setZValue(10.0); // above the series
        slipLabels_.emplace_back(slip.year, label);
    }
    placeSlipLabels();

    // The realigned verification: one line for each run of years it holds.
    for (QLineSeries* part : realignedParts_) {
        widthChart_->removeSeries(part);
        delete part;
    }
    realignedParts_.clear();
    const bool realigns = data_.realigns();
    if (realigns) {
        QList<QPointF> run;
        auto flush = [&] {
            if (run.isEmpty())
                return;
            QLineSeries* part = lineSeries(QStringLiteral("Realigned verification"), kRealignedColour, 1.5);
            part->setObjectName(QStringLiteral("RealignedVerification"));
            part->replace(run);
            attach(widthChart_, part, widthYears_, widthAxis_);
            if (!realignedParts_.empty())
                hideFromLegend(widthChart_, part);
            realignedParts_.push_back(part);
            run.clear();
        };
        for (std::size_t i = 0; i < data_.years.size(); ++i) {
            if (std::isnan(data_.realigned[i]))
                flush();
            else
                run.append({double(data_.years[i]), data_.realigned[i]});
        }
        flush();
    }
    realignedCheck_->setEnabled(realigns);
    showRealigned(realignedCheck_->isChecked());
}

void PlotWindow::placeSlipLabels()
{
    const QRectF area = widthChart_->plotArea();
    double below = area.top();
    for (const auto& [year, label] : slipLabels_) {
        const bool shown = year >= widthYears_->min() && year <= widthYears_->max() && !area.isEmpty();
        label->setVisible(shown);
        if (!shown)
            continue;
        // Right of the line, or left of it where the text would leave the plot area;
        // a label below the one before when both would meet.
        const double x = widthChart_->mapToPosition(QPointF(year, widthAxis_->max()), originalSeries_).x();
        const QRectF box = label->boundingRect();
        const double left = x + 2.0 + box.width() <= area.right() ? x + 2.0 : x - 2.0 - box.width();
        label->setPos(left, below);
        below += box.height() * 0.8;
    }
}

void PlotWindow::showRealigned(bool show)
{
    // A series that becomes visible shows its legend entry again: one entry for all parts.
    for (QLineSeries* part : realignedParts_) {
        part->setVisible(show);
        showInLegend(widthChart_, part, show && part == realignedParts_.front());
    }
}

} // namespace remeter::plot
