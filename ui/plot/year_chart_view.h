// The chart view of each of the plot's two charts.
#pragma once

#include <QChartView>

#include <optional>

namespace remeter::plot {

// A chart view that reports the year under the pointer and turns the mouse wheel
// into a zoom of the years, leaving the zoom itself to the window that shares the axis.
class YearChartView : public QChartView {
    Q_OBJECT
public:
    explicit YearChartView(QChart* chart, QWidget* parent = nullptr);

signals:
    // The year (a real on the axis) under the pointer inside the plot area; NaN
    // when the pointer leaves it.
    void yearPointed(double year);
    // factor < 1 zooms in, > 1 out, around `year`.
    void yearZoomRequested(double factor, double year);

protected:
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    // A right click widens the years only (the chart's own would widen the widths too).
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    // The axis value under a point of the viewport, or nothing outside the plot area.
    std::optional<QPointF> valueAt(const QPointF& viewportPoint) const;
};

} // namespace remeter::plot
