// A chart view that reports the year under the pointer and asks for zooms of the years.
#include "ui/plot/year_chart_view.h"

#include <QChart>
#include <QMouseEvent>
#include <QWheelEvent>

#include <cmath>
#include <limits>

namespace remeter::plot {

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

} // namespace remeter::plot
