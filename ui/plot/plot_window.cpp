// The plot window: two charts on one year axis, their series from the plot model,
// zoom and the readout of the year under the pointer.
#include "ui/plot/plot_window.h"

#include "present/words.h"
#include "ui/plot/plot_style.h"

#include <QAction>
#include <QAreaSeries>
#include <QChart>
#include <QCheckBox>
#include <QEvent>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QGraphicsLayout>
#include <QLabel>
#include <QLegendMarker>
#include <QLineSeries>
#include <QScatterSeries>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>
#include <QValueAxis>

#include <algorithm>
#include <cmath>
#include <limits>
#include <tuple>

namespace remeter::plot {

namespace {

// Zooming in stops at this many years across.
constexpr double kNarrowestYears = 4.0;

} // namespace

PlotWindow::PlotWindow(ui::Interaction& interaction, QWidget* parent) : QMainWindow(parent), interaction_(interaction)
{
    setObjectName(QStringLiteral("PlotWindow"));
    setWindowFlag(Qt::Window);
    setWindowTitle(QStringLiteral("Remeter Plot"));
    setMinimumSize(480, 360);
    resize(1000, 860); // room for the summary under the charts

    auto* central = new QWidget(this);
    central->setObjectName(QStringLiteral("PlotArea"));
    central->setAutoFillBackground(true);
    QPalette palette = central->palette();
    palette.setColor(QPalette::Window, Qt::white);
    palette.setColor(QPalette::WindowText, Qt::black);
    central->setPalette(palette);

    title_ = new QLabel(central);
    title_->setObjectName(QStringLiteral("PlotTitle"));
    title_->setTextFormat(Qt::PlainText); // file names are never markup
    title_->setAlignment(Qt::AlignCenter);
    title_->setWordWrap(true); // long file names wrap rather than being cut at both ends
    QFont titleFont = title_->font();
    titleFont.setBold(true);
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.15);
    title_->setFont(titleFont);

    buildCharts();
    widthView_ = new YearChartView(widthChart_, central);
    widthView_->setObjectName(QStringLiteral("WidthChartView"));
    differenceView_ = new YearChartView(differenceChart_, central);
    differenceView_->setObjectName(QStringLiteral("DifferenceChartView"));
    // Room for a title, a legend, the year axis, the width axis's title and at least
    // three of its labels whole: a smaller window grows rather than cut them.
    widthView_->setMinimumHeight(260);
    differenceView_->setMinimumHeight(250);

    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(4, 6, 4, 4);
    layout->setSpacing(2);
    layout->addWidget(title_);
    layout->addWidget(widthView_, 3);
    layout->addWidget(differenceView_, 2);
    summary_ = new QLabel(central);
    summary_->setObjectName(QStringLiteral("PlotSummary"));
    summary_->setTextFormat(Qt::PlainText);
    summary_->setWordWrap(true);
    summary_->setTextInteractionFlags(Qt::TextSelectableByMouse); // read-only, but can be copied
    summary_->setContentsMargins(8, 4, 8, 2);
    layout->addWidget(summary_);
    setCentralWidget(central);

    for (YearChartView* view : {widthView_, differenceView_}) {
        connect(view, &YearChartView::yearPointed, this, &PlotWindow::showYear);
        connect(view, &YearChartView::yearZoomRequested, this, &PlotWindow::zoomYears);
        view->installEventFilter(this);
    }
    // A rubber band or a right click zooms one chart; the other follows.
    connect(widthYears_, &QValueAxis::rangeChanged, this, &PlotWindow::setYearRange);
    connect(differenceYears_, &QValueAxis::rangeChanged, this, &PlotWindow::setYearRange);
    // The slip labels follow the years shown and the plot area.
    connect(widthChart_, &QChart::plotAreaChanged, this, &PlotWindow::placeSlipLabels);
    connect(widthYears_, &QValueAxis::rangeChanged, this, &PlotWindow::placeSlipLabels);
    // Labels of a new width can move a plot area's edge.
    for (QValueAxis* axis : {widthAxis_, differenceAxis_})
        connect(axis, &QValueAxis::rangeChanged, this, &PlotWindow::scheduleAlignment);

    auto* tools = addToolBar(QStringLiteral("Plot"));
    tools->setObjectName(QStringLiteral("PlotToolBar"));
    tools->setMovable(false);
    resetZoomAction_ = tools->addAction(QStringLiteral("Reset Zoom"), this, &PlotWindow::resetZoom);
    resetZoomAction_->setObjectName(QStringLiteral("ResetZoomAction"));
    resetZoomAction_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_0));
    resetZoomAction_->setToolTip(QStringLiteral("Show the whole common span again"));
    tools->addSeparator();
    savePngAction_ = tools->addAction(QStringLiteral("Save as PNG..."), this, &PlotWindow::savePng);
    savePngAction_->setObjectName(QStringLiteral("SavePngAction"));
    savePngAction_->setToolTip(QStringLiteral("Save the plot as a PNG image"));
    saveSvgAction_ = tools->addAction(QStringLiteral("Save as SVG..."), this, &PlotWindow::saveSvg);
    saveSvgAction_->setObjectName(QStringLiteral("SaveSvgAction"));
    saveSvgAction_->setToolTip(QStringLiteral("Save the plot as an SVG drawing"));
    tools->addSeparator();
    realignedCheck_ = new QCheckBox(QStringLiteral("Show realigned verification"), tools);
    realignedCheck_->setObjectName(QStringLiteral("PlotRealignedCheck"));
    realignedCheck_->setToolTip(
        QStringLiteral("Draw the verification shifted at each slip the dating check found, ring against ring"));
    tools->addWidget(realignedCheck_);
    connect(realignedCheck_, &QCheckBox::toggled, this, &PlotWindow::showRealigned);

    // The readout has a line of its own under the charts, wrapped when it is long, so
    // the hint in the status bar never cuts it.
    readout_ = new QLabel(central);
    readout_->setObjectName(QStringLiteral("PlotReadout"));
    readout_->setTextFormat(Qt::PlainText);
    readout_->setWordWrap(true);
    readout_->setContentsMargins(8, 2, 8, 0);
    readout_->setMinimumHeight(readout_->fontMetrics().lineSpacing() + 4);
    layout->insertWidget(3, readout_);
    auto* hint = new QLabel(QStringLiteral("Drag or turn the wheel to zoom the years; right-click zooms out"), this);
    hint->setObjectName(QStringLiteral("PlotHint"));
    statusBar()->addPermanentWidget(hint);

    setData(present::PlotModel{});
}

void PlotWindow::buildCharts()
{
    widthChart_ = newChart(QStringLiteral("Ring widths by year"));
    widthYears_ = yearAxis(widthChart_);
    widthAxis_ = millimetreAxis(widthChart_, QStringLiteral("Width (mm)"));
    // The shading first, so that it lies behind the lines.
    const QColor offsetFill(kSlipColour.red(), kSlipColour.green(), kSlipColour.blue(), 28);
    const QColor slipFill(kSlipColour.red(), kSlipColour.green(), kSlipColour.blue(), 70);
    auto shading = [&](DatingLayer& layer, QChart* chart, QValueAxis* years, QValueAxis* millimetres) {
        layer.chart = chart;
        layer.years = years;
        layer.millimetres = millimetres;
        layer.offsetShading =
            shadingSeries(chart, QStringLiteral("OffsetShading"), QStringLiteral("Verification offset"), offsetFill);
        layer.slipRanges =
            shadingSeries(chart, QStringLiteral("SlipRanges"), QStringLiteral("Where a slip may lie"), slipFill);
        attach(chart, layer.offsetShading, years, millimetres);
        attach(chart, layer.slipRanges, years, millimetres);
    };
    shading(dating_[0], widthChart_, widthYears_, widthAxis_);
    originalSeries_ = lineSeries(QStringLiteral("Original"), kOriginalColour, 2.0);
    verificationSeries_ = lineSeries(QStringLiteral("Verification"), kVerificationColour, 2.0, Qt::DashLine);
    markedWidths_ = markSeries(QStringLiteral("Marked * for inspection"));
    for (QAbstractSeries* series :
         std::initializer_list<QAbstractSeries*>{originalSeries_, verificationSeries_, markedWidths_})
        attach(widthChart_, series, widthYears_, widthAxis_);

    differenceChart_ = newChart(QStringLiteral("Differences, original minus verification"));
    differenceYears_ = yearAxis(differenceChart_);
    differenceAxis_ = millimetreAxis(differenceChart_, QStringLiteral("Difference (mm)"));
    shading(dating_[1], differenceChart_, differenceYears_, differenceAxis_);
    hideFromLegend(differenceChart_, dating_[1].offsetShading);
    hideFromLegend(differenceChart_, dating_[1].slipRanges);
    bandUpper_ = new QLineSeries(differenceChart_);
    bandLower_ = new QLineSeries(differenceChart_);
    band_ = new QAreaSeries(bandUpper_, bandLower_);
    band_->setColor(QColor(kBandColour.red(), kBandColour.green(), kBandColour.blue(), 40));
    band_->setPen(QPen(kBandColour, 1.0, Qt::DashLine));
    zeroLine_ = lineSeries(QString(), Qt::gray, 1.0);
    differenceSeries_ = lineSeries(QStringLiteral("Difference"), kDifferenceColour, 1.5);
    markedDifferences_ = markSeries(QStringLiteral("Marked *"));
    for (QAbstractSeries* series :
         std::initializer_list<QAbstractSeries*>{band_, zeroLine_, differenceSeries_, markedDifferences_})
        attach(differenceChart_, series, differenceYears_, differenceAxis_);
    hideFromLegend(differenceChart_, zeroLine_);
}

void PlotWindow::setData(present::PlotModel data)
{
    data_ = std::move(data);

    QList<QPointF> markedWidths, markedDifferences;
    double widest = 0.0;
    double farthest = data_.band;
    for (std::size_t i = 0; i < data_.years.size(); ++i) {
        const double year = data_.years[i];
        for (const double w : {data_.original[i], data_.verification[i]})
            widest = std::isnan(w) ? widest : std::max(widest, w);
        farthest = std::isnan(data_.difference[i]) ? farthest : std::max(farthest, std::fabs(data_.difference[i]));
        if (data_.is_marked(data_.years[i])) {
            markedWidths.append({year, data_.original[i]});
            markedWidths.append({year, data_.verification[i]});
            markedDifferences.append({year, data_.difference[i]});
        }
    }
    markedWidths_->replace(markedWidths);
    markedDifferences_->replace(markedDifferences);

    const auto [from, to] = fullYearRange();
    bandUpper_->replace({{from, data_.band}, {to, data_.band}});
    bandLower_->replace({{from, -data_.band}, {to, -data_.band}});
    zeroLine_->replace({{from, 0.0}, {to, 0.0}});

    const QString names = QString::fromStdString(present::files_heading(data_));
    originalSeries_->setName(
        QStringLiteral("Original (%1)").arg(QFileInfo(QString::fromStdString(data_.original_file)).fileName()));
    verificationSeries_->setName(
        QStringLiteral("Verification (%1)").arg(QFileInfo(QString::fromStdString(data_.verification_file)).fileName()));
    band_->setName(QStringLiteral("\u00b12.5 \u00d7 average difference (\u00b1%1 mm)").arg(data_.band, 0, 'f', 3));
    drawLines();

    if (data_.empty()) {
        title_->setText(QStringLiteral("No comparison to show"));
        setWindowTitle(QStringLiteral("Remeter Plot"));
    } else {
        title_->setText(names + QLatin1Char('\n') + QString::fromStdString(present::verdict_heading(data_)));
        setWindowTitle(QStringLiteral("Remeter Plot - ") + names);
    }

    // Widths start at zero so that their size can be judged; the differences are
    // centred on zero and always show the whole band.
    // The same round tops at the start and after Reset Zoom, whatever was shown before.
    const NiceScale widths = niceScale(widest);
    widthAxis_->setRange(0.0, widths.top);
    widthTicks_ = widths.ticks(0.0);
    widthAxis_->setTickCount(widthTicks_);
    const NiceScale differences = niceScale(farthest > 0.0 ? farthest : 0.1);
    differenceAxis_->setRange(-differences.top, differences.top);
    differenceTicks_ = differences.ticks(-differences.top);
    differenceAxis_->setTickCount(differenceTicks_);
    const double widthLow = widthAxis_->min(), widthHigh = widthAxis_->max();
    const double differenceLow = differenceAxis_->min(), differenceHigh = differenceAxis_->max();
    drawDating();
    // Series added to the charts leave the ranges as chosen above.
    widthAxis_->setRange(widthLow, widthHigh);
    differenceAxis_->setRange(differenceLow, differenceHigh);
    summary_->setText(QString::fromStdString(data_.summary).trimmed());
    summary_->setVisible(!data_.summary.empty());
    setYearRange(from, to);
    readout_->clear();
}

// A missing value (NaN) breaks its line: each run of present values is drawn as a
// part of its own, so the line never joins the years on either side of a gap.
void PlotWindow::drawLines()
{
    for (QLineSeries* part : lineParts_) {
        if (QChart* chart = part->chart())
            chart->removeSeries(part);
        delete part;
    }
    lineParts_.clear();
    auto draw = [&](QLineSeries* head, QChart* chart, QValueAxis* years, QValueAxis* values,
                    const std::vector<double>& v) {
        QList<QPointF> run;
        bool first = true;
        auto flush = [&] {
            if (run.isEmpty())
                return;
            QLineSeries* part = head;
            if (!first) {
                part = new QLineSeries();
                part->setName(head->name());
                part->setPen(head->pen());
                attach(chart, part, years, values);
                hideFromLegend(chart, part);
                lineParts_.push_back(part);
            }
            part->replace(run);
            first = false;
            run.clear();
        };
        for (std::size_t i = 0; i < data_.years.size() && i < v.size(); ++i) {
            if (std::isnan(v[i]))
                flush();
            else
                run.append({static_cast<double>(data_.years[i]), v[i]});
        }
        flush();
        if (first)
            head->clear();
    };
    draw(originalSeries_, widthChart_, widthYears_, widthAxis_, data_.original);
    draw(verificationSeries_, widthChart_, widthYears_, widthAxis_, data_.verification);
    draw(differenceSeries_, differenceChart_, differenceYears_, differenceAxis_, data_.difference);
}

std::pair<double, double> PlotWindow::fullYearRange() const
{
    const present::YearBand range = data_.year_range();
    return {range.from, range.to};
}

std::pair<double, double> PlotWindow::yearRange() const { return {widthYears_->min(), widthYears_->max()}; }

QString PlotWindow::titleText() const { return title_->text(); }

QString PlotWindow::readoutText() const { return readout_->text(); }

QString PlotWindow::summaryText() const { return summary_->text(); }

void PlotWindow::setYearRange(double from, double to)
{
    if (syncing_ || !(from < to))
        return;
    syncing_ = true;
    widthYears_->setRange(from, to);
    differenceYears_->setRange(from, to);
    syncing_ = false;
    updateYearTicks();
}

void PlotWindow::updateYearTicks()
{
    const double interval = niceInterval(widthYears_->max() - widthYears_->min());
    for (QValueAxis* axis : {widthYears_, differenceYears_})
        axis->setTickInterval(interval);
}

void PlotWindow::zoomYears(double factor, double centre)
{
    const auto [first, last] = fullYearRange();
    const auto [from, to] = yearRange();
    const double width = std::clamp((to - from) * factor, std::min(kNarrowestYears, last - first), last - first);
    // Keep the year under the pointer where it is.
    const double share = (to > from) ? (centre - from) / (to - from) : 0.5;
    double newFrom = centre - share * width;
    newFrom = std::clamp(newFrom, first, last - width);
    setYearRange(newFrom, newFrom + width);
}

void PlotWindow::resetZoom()
{
    // Also undoes a right-click zoom-out, which moves the millimetre axes as well.
    setData(std::move(data_));
}

void PlotWindow::showYear(double year)
{
    const int index = std::isnan(year) ? -1 : data_.index_of(static_cast<int>(std::lround(year)));
    if (index < 0) {
        readout_->clear();
        return;
    }
    const auto i = static_cast<std::size_t>(index);
    QString text =
        QStringLiteral("Year %1   Original %2   Verification %3   Difference %4")
            .arg(data_.years[i])
            .arg(millimetres(data_.original[i]), millimetres(data_.verification[i]), millimetres(data_.difference[i]));
    if (data_.is_marked(data_.years[i]))
        text += QStringLiteral("   marked *");
    if (const std::optional<int> offset = data_.offset_of(data_.years[i]); offset && *offset != 0) {
        text += QStringLiteral("   Verification %1").arg(QString::fromStdString(present::lag_words(*offset)));
        if (!std::isnan(data_.realigned[i]))
            text += QStringLiteral(", realigned %1").arg(millimetres(data_.realigned[i]));
    }
    for (const Slip& slip : data_.dating.slips)
        if (data_.years[i] >= slip.earliest && data_.years[i] <= slip.latest)
            text += QStringLiteral("   ") + QString::fromStdString(present::slip_label(slip));
    readout_->setText(text);
}

bool PlotWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Resize && (watched == widthView_ || watched == differenceView_))
        scheduleAlignment();
    return QMainWindow::eventFilter(watched, event);
}

void PlotWindow::scheduleAlignment()
{
    // After the charts have taken their new size: a zero-time deferral, not a wait.
    if (alignmentPending_)
        return;
    alignmentPending_ = true;
    QTimer::singleShot(0, this, &PlotWindow::alignPlotAreas);
}

void PlotWindow::alignPlotAreas()
{
    alignmentPending_ = false;
    const std::initializer_list<QChart*> charts{widthChart_, differenceChart_};
    // Let each chart lay itself out freely, then give both the narrower of the two areas.
    for (QChart* chart : charts) {
        chart->setPlotArea(QRectF());
        // The layout still counts itself done with the old area: without invalidating
        // it, the areas set at an earlier, smaller size would stay at every new size.
        chart->layout()->invalidate();
        chart->layout()->activate();
    }
    const QRectF a = widthChart_->plotArea();
    const QRectF b = differenceChart_->plotArea();
    if (a.isEmpty() || b.isEmpty())
        return;
    const double left = std::max(a.left(), b.left());
    const double right = std::min(a.right(), b.right());
    if (right <= left)
        return;
    // As many labels on each width axis as its height holds whole.
    for (const auto& [axis, ticks, area, middle] :
         {std::tuple{widthAxis_, widthTicks_, a, false}, std::tuple{differenceAxis_, differenceTicks_, b, true}})
        axis->setTickCount(
            fittingTicks(ticks, area.height(), 1.5 * QFontMetricsF(axis->labelsFont()).height(), middle));
    for (QChart* chart : charts) {
        const QRectF area = chart->plotArea();
        chart->setPlotArea(QRectF(QPointF(left, area.top()), QPointF(right, area.bottom())));
        // Lay the axes and series out again now: a plot area equal to the one set
        // before would otherwise leave them where the free layout just put them.
        chart->layout()->invalidate();
        chart->layout()->activate();
    }
}

} // namespace remeter::plot
