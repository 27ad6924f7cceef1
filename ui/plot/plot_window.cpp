// The plot window: two charts on one year axis, zoom, readout and saving.
#include "ui/plot/plot_window.h"

#include <QAction>
#include <QAreaSeries>
#include <QChart>
#include <QCheckBox>
#include <QCursor>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QGraphicsLayout>
#include <QGraphicsTextItem>
#include <QLabel>
#include <QLegendMarker>
#include <QLineSeries>
#include <QMouseEvent>
#include <QPainter>
#include <QScatterSeries>
#include <QStatusBar>
#include <QSvgGenerator>
#include <QTimer>
#include <QToolBar>
#include <QToolTip>
#include <QVBoxLayout>
#include <QValueAxis>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>
#include <limits>

namespace remeter::plot {

namespace {

// Colours that stay apart for the common kinds of colour blindness.
const QColor kOriginalColour(0x1f, 0x77, 0xb4); // blue
const QColor kVerificationColour(0xe6, 0x7e, 0x00); // orange
const QColor kMarkColour(0xd6, 0x27, 0x28); // red
const QColor kDifferenceColour(0x2c, 0x2c, 0x2c); // near black
const QColor kBandColour(0x2c, 0xa0, 0x2c); // green
const QColor kSlipColour(0x94, 0x67, 0xbd); // purple
const QColor kRealignedColour(0x8c, 0x56, 0x4b); // brown

// Half a year on each side, so that the first and the last year are not on the frame
// and a span of one year still has a width.
constexpr double kYearMargin = 0.5;
// Zooming in stops at this many years across.
constexpr double kNarrowestYears = 4.0;

QValueAxis* yearAxis(QChart* chart)
{
    auto* axis = new QValueAxis(chart);
    axis->setTitleText(QStringLiteral("Year"));
    axis->setLabelFormat(QStringLiteral("%.0f"));
    axis->setTickType(QValueAxis::TicksDynamic);
    axis->setTickAnchor(0.0);
    axis->setMinorTickCount(0);
    chart->addAxis(axis, Qt::AlignBottom);
    return axis;
}

QValueAxis* millimetreAxis(QChart* chart, const QString& title)
{
    auto* axis = new QValueAxis(chart);
    axis->setTitleText(title);
    axis->setLabelFormat(QStringLiteral("%.2f"));
    chart->addAxis(axis, Qt::AlignLeft);
    return axis;
}

QChart* newChart(const QString& title)
{
    auto* chart = new QChart();
    chart->setTitle(title);
    chart->legend()->setAlignment(Qt::AlignTop);
    chart->setMargins(QMargins(6, 4, 6, 4));
    chart->setBackgroundRoundness(0);
    return chart;
}

void attach(QChart* chart, QAbstractSeries* series, QValueAxis* x, QValueAxis* y)
{
    chart->addSeries(series);
    series->attachAxis(x);
    series->attachAxis(y);
}

QLineSeries* lineSeries(const QString& name, const QColor& colour, qreal width, Qt::PenStyle style = Qt::SolidLine)
{
    auto* series = new QLineSeries();
    series->setName(name);
    QPen pen(colour, width, style);
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    series->setPen(pen);
    return series;
}

QScatterSeries* markSeries(const QString& name)
{
    auto* series = new QScatterSeries();
    series->setName(name);
    series->setMarkerShape(QScatterSeries::MarkerShapeCircle);
    series->setMarkerSize(11.0);
    series->setColor(QColor(kMarkColour.red(), kMarkColour.green(), kMarkColour.blue(), 70));
    series->setBorderColor(kMarkColour);
    series->setPen(QPen(kMarkColour, 2.0));
    return series;
}

void showInLegend(QChart* chart, QAbstractSeries* series, bool show)
{
    for (QLegendMarker* marker : chart->legend()->markers(series))
        marker->setVisible(show);
}

void hideFromLegend(QChart* chart, QAbstractSeries* series) { showInLegend(chart, series, false); }

// A light band over some years, from the bottom of the plot area to its top; its
// outline is drawn by drawDating().
QAreaSeries* shadingSeries(QChart* chart, const QString& objectName, const QString& name, const QColor& fill)
{
    auto* area = new QAreaSeries(new QLineSeries(chart), new QLineSeries(chart));
    area->setObjectName(objectName);
    area->setName(name);
    area->setColor(fill);
    area->setPen(Qt::NoPen);
    return area;
}

// The outline of bands over [a, b] pairs of years between `from` and `to`: along
// `bottom`, rising to `top` over each band.
QList<QPointF> bandOutline(const std::vector<std::pair<double, double>>& bands, double from, double to, double bottom,
                           double top)
{
    QList<QPointF> points{{from, bottom}};
    for (const auto& [a, b] : bands)
        points << QPointF(a, bottom) << QPointF(a, top) << QPointF(b, top) << QPointF(b, bottom);
    points << QPointF(to, bottom);
    return points;
}

QString lagWords(int offset)
{
    const int n = std::abs(offset);
    return QStringLiteral("%1 %2 %3")
        .arg(n)
        .arg(n == 1 ? QStringLiteral("year") : QStringLiteral("years"),
             offset > 0 ? QStringLiteral("late") : QStringLiteral("early"));
}

// A tick interval of 1, 2 or 5 times a power of ten that gives at most about ten ticks.
double niceInterval(double span)
{
    const double raw = std::max(span / 10.0, 1.0);
    const double power = std::pow(10.0, std::floor(std::log10(raw)));
    for (double step : {1.0, 2.0, 5.0, 10.0})
        if (step * power >= raw)
            return step * power;
    return 10.0 * power;
}

QString millimetres(double value) { return QString::number(value, 'f', 3) + QStringLiteral(" mm"); }

} // namespace

// ---------------------------------------------------------------------------------

YearChartView::YearChartView(QChart* chart, QWidget* parent) : QChartView(chart, parent)
{
    setRenderHint(QPainter::Antialiasing);
    setRubberBand(QChartView::HorizontalRubberBand);
    setMouseTracking(true);
    viewport()->setMouseTracking(true);
}

std::optional<QPointF> YearChartView::valueAt(const QPointF& viewportPoint) const
{
    const QPointF inChart = chart()->mapFromScene(mapToScene(viewportPoint.toPoint()));
    if (!chart()->plotArea().contains(inChart))
        return std::nullopt;
    return chart()->mapToValue(inChart);
}

void YearChartView::mouseMoveEvent(QMouseEvent* event)
{
    const auto value = valueAt(event->position());
    emit yearPointed(value ? value->x() : std::numeric_limits<double>::quiet_NaN());
    QChartView::mouseMoveEvent(event);
}

void YearChartView::leaveEvent(QEvent* event)
{
    emit yearPointed(std::numeric_limits<double>::quiet_NaN());
    QChartView::leaveEvent(event);
}

void YearChartView::wheelEvent(QWheelEvent* event)
{
    const auto value = valueAt(event->position());
    const int steps = event->angleDelta().y();
    if (!value || steps == 0) {
        event->ignore();
        return;
    }
    // One notch (120) narrows the years by a fifth, or widens them back.
    emit yearZoomRequested(std::pow(0.8, steps / 120.0), value->x());
    event->accept();
}

void YearChartView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::RightButton) {
        event->accept();
        return;
    }
    QChartView::mousePressEvent(event);
}

void YearChartView::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::RightButton) {
        if (const auto value = valueAt(event->position()))
            emit yearZoomRequested(2.0, value->x());
        event->accept();
        return;
    }
    QChartView::mouseReleaseEvent(event);
}

// ---------------------------------------------------------------------------------

PlotWindow::PlotWindow(PlotInteraction& interaction, QWidget* parent) : QMainWindow(parent), interaction_(interaction)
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
    QFont titleFont = title_->font();
    titleFont.setBold(true);
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.15);
    title_->setFont(titleFont);

    buildCharts();
    widthView_ = new YearChartView(widthChart_, central);
    widthView_->setObjectName(QStringLiteral("WidthChartView"));
    differenceView_ = new YearChartView(differenceChart_, central);
    differenceView_->setObjectName(QStringLiteral("DifferenceChartView"));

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

    readout_ = new QLabel(this);
    readout_->setObjectName(QStringLiteral("PlotReadout"));
    statusBar()->addWidget(readout_, 1);
    auto* hint = new QLabel(QStringLiteral("Drag or turn the wheel to zoom the years; right-click zooms out"), this);
    hint->setObjectName(QStringLiteral("PlotHint"));
    statusBar()->addPermanentWidget(hint);

    setData(PlotData{});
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

void PlotWindow::setData(PlotData data)
{
    data_ = std::move(data);

    QList<QPointF> original, verification, difference, markedWidths, markedDifferences;
    double widest = 0.0;
    double farthest = data_.band;
    for (std::size_t i = 0; i < data_.years.size(); ++i) {
        const double year = data_.years[i];
        // A missing width (NaN) gets no point.
        auto add = [&](QList<QPointF>& line, double value) {
            if (!std::isnan(value))
                line.append({year, value});
        };
        add(original, data_.original[i]);
        add(verification, data_.verification[i]);
        add(difference, data_.difference[i]);
        for (const double w : {data_.original[i], data_.verification[i]})
            widest = std::isnan(w) ? widest : std::max(widest, w);
        farthest = std::isnan(data_.difference[i]) ? farthest : std::max(farthest, std::fabs(data_.difference[i]));
        if (data_.is_marked(data_.years[i])) {
            markedWidths.append({year, data_.original[i]});
            markedWidths.append({year, data_.verification[i]});
            markedDifferences.append({year, data_.difference[i]});
        }
    }
    originalSeries_->replace(original);
    verificationSeries_->replace(verification);
    markedWidths_->replace(markedWidths);
    differenceSeries_->replace(difference);
    markedDifferences_->replace(markedDifferences);

    const auto [from, to] = fullYearRange();
    bandUpper_->replace({{from, data_.band}, {to, data_.band}});
    bandLower_->replace({{from, -data_.band}, {to, -data_.band}});
    zeroLine_->replace({{from, 0.0}, {to, 0.0}});

    const QString names = QString::fromStdString(files_heading(data_));
    originalSeries_->setName(
        QStringLiteral("Original (%1)").arg(QFileInfo(QString::fromStdString(data_.original_file)).fileName()));
    verificationSeries_->setName(
        QStringLiteral("Verification (%1)").arg(QFileInfo(QString::fromStdString(data_.verification_file)).fileName()));
    band_->setName(QStringLiteral("\u00b12.5 \u00d7 average difference (\u00b1%1 mm)").arg(data_.band, 0, 'f', 3));

    if (data_.empty()) {
        title_->setText(QStringLiteral("No comparison to show"));
        setWindowTitle(QStringLiteral("Remeter Plot"));
    } else {
        title_->setText(names + QLatin1Char('\n') + QString::fromStdString(verdict_heading(data_)));
        setWindowTitle(QStringLiteral("Remeter Plot - ") + names);
    }

    // Widths start at zero so that their size can be judged; the differences are
    // centred on zero and always show the whole band.
    widthAxis_->setRange(0.0, widest > 0.0 ? widest * 1.08 : 1.0);
    widthAxis_->applyNiceNumbers();
    const double reach = farthest > 0.0 ? farthest * 1.15 : 0.1;
    differenceAxis_->setRange(-reach, reach);
    differenceAxis_->applyNiceNumbers();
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

void PlotWindow::drawDating()
{
    const auto [from, to] = fullYearRange();
    std::vector<std::pair<double, double>> offsetBands, slipBands;
    for (const AlignmentSegment& part : data_.offset_years())
        offsetBands.emplace_back(part.first - kYearMargin, part.last + kYearMargin);
    std::vector<const Slip*> slips; // those whose year lies in the span
    for (const Slip& slip : data_.dating.slips) {
        const double a = std::max(slip.earliest - kYearMargin, from);
        const double b = std::min(slip.latest + kYearMargin, to);
        if (a < b)
            slipBands.emplace_back(a, b);
        if (data_.index_of(slip.year) >= 0)
            slips.push_back(&slip);
    }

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
        for (const Slip* slip : slips) {
            const QString label = QString::fromStdString(slip_label(*slip));
            QLineSeries* line = lineSeries(label, kSlipColour, 2.0);
            line->setObjectName(QStringLiteral("SlipLine"));
            line->replace({{double(slip->year), bottom}, {double(slip->year), top}});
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
    for (const Slip* slip : slips) {
        auto* label = new QGraphicsTextItem(QString::fromStdString(slip_label(*slip)), widthChart_);
        label->setObjectName(QStringLiteral("SlipLabel"));
        label->setDefaultTextColor(kSlipColour.darker(130));
        label->setToolTip(label->toPlainText());
        label->setZValue(10.0); // above the series
        slipLabels_.emplace_back(slip->year, label);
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

std::pair<double, double> PlotWindow::fullYearRange() const
{
    if (data_.empty())
        return {0.0, 1.0};
    return {data_.years.front() - kYearMargin, data_.years.back() + kYearMargin};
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
        text += QStringLiteral("   Verification %1").arg(lagWords(*offset));
        if (!std::isnan(data_.realigned[i]))
            text += QStringLiteral(", realigned %1").arg(millimetres(data_.realigned[i]));
    }
    for (const Slip& slip : data_.dating.slips)
        if (data_.years[i] >= slip.earliest && data_.years[i] <= slip.latest)
            text += QStringLiteral("   ") + QString::fromStdString(slip_label(slip));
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
    for (QChart* chart : charts) {
        const QRectF area = chart->plotArea();
        chart->setPlotArea(QRectF(QPointF(left, area.top()), QPointF(right, area.bottom())));
        // Lay the axes and series out again now: a plot area equal to the one set
        // before would otherwise leave them where the free layout just put them.
        chart->layout()->invalidate();
        chart->layout()->activate();
    }
}

QImage PlotWindow::renderImage()
{
    alignPlotAreas();
    return centralWidget()->grab().toImage();
}

bool PlotWindow::writePng(const QString& path, QString& error)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        error = QStringLiteral("The plot cannot be saved to %1: %2.").arg(path, file.errorString());
        return false;
    }
    if (!renderImage().save(&file, "PNG")) {
        error = QStringLiteral("The plot cannot be saved to %1: %2.").arg(path, file.errorString());
        return false;
    }
    return true;
}

bool PlotWindow::writeSvg(const QString& path, QString& error)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        error = QStringLiteral("The plot cannot be saved to %1: %2.").arg(path, file.errorString());
        return false;
    }
    alignPlotAreas();
    QWidget* area = centralWidget();
    QSvgGenerator svg;
    svg.setOutputDevice(&file);
    svg.setSize(area->size());
    svg.setViewBox(QRect(QPoint(0, 0), area->size()));
    svg.setResolution(area->logicalDpiX()); // the drawing's printed size is the window's
    svg.setTitle(windowTitle());
    svg.setDescription(title_->text());
    {
        QPainter painter(&svg);
        area->render(&painter);
    }
    if (file.error() != QFileDevice::NoError) {
        error = QStringLiteral("The plot cannot be saved to %1: %2.").arg(path, file.errorString());
        return false;
    }
    return true;
}

void PlotWindow::save(const QString& caption, const QString& filter, const QString& suffix,
                      bool (PlotWindow::*write)(const QString&, QString&))
{
    const std::optional<QString> chosen = interaction_.chooseSaveFile(this, caption, filter);
    if (!chosen || chosen->isEmpty())
        return;
    QString path = *chosen;
    if (QFileInfo(path).suffix().isEmpty())
        path += QLatin1Char('.') + suffix;
    QString error;
    if (!(this->*write)(path, error))
        interaction_.showMessage(this, error);
}

void PlotWindow::savePng()
{
    save(QStringLiteral("Save Plot as PNG"), QStringLiteral("PNG Images (*.png)|*.png"), QStringLiteral("png"),
         &PlotWindow::writePng);
}

void PlotWindow::saveSvg()
{
    save(QStringLiteral("Save Plot as SVG"), QStringLiteral("SVG Images (*.svg)|*.svg"), QStringLiteral("svg"),
         &PlotWindow::writeSvg);
}

} // namespace remeter::plot
