// The plot window: both series by year above their differences, on one year axis,
// with zoom, a readout of the year under the pointer, and saving as PNG or SVG.
#pragma once

#include "present/plot_model.h"
#include "ui/interaction.h"
#include "ui/plot/year_chart_view.h"

#include <QMainWindow>

#include <optional>
#include <utility>
#include <vector>

class QAction;
class QAreaSeries;
class QChart;
class QCheckBox;
class QGraphicsTextItem;
class QLabel;
class QLineSeries;
class QScatterSeries;
class QValueAxis;

namespace remeter::plot {

// A top-level window that shows one present::PlotModel until the next replaces it. Controls
// carry objectNames ("PlotTitle", "WidthChartView", "DifferenceChartView",
// "PlotSummary", "PlotReadout", "ResetZoomAction", "SavePngAction", "SaveSvgAction",
// "PlotRealignedCheck"). What the dating check found is drawn in both charts as
// series with objectNames: "OffsetShading" (the years whose offset is not 0),
// "SlipRanges" (the years each slip may lie in), one "SlipLine" for each slip, named
// after it; and in the width chart one "RealignedVerification" for each segment and,
// at the top of each slip's line, a text item "SlipLabel" that names the slip.
class PlotWindow : public QMainWindow {
    Q_OBJECT
public:
    // `interaction` answers the save dialog and error messages; the window does not
    // own it, and it must outlive the window.
    explicit PlotWindow(ui::Interaction& interaction, QWidget* parent = nullptr);

    // Shows `data`, replacing what was shown, at full extent.
    void setData(present::PlotModel data);
    const present::PlotModel& data() const { return data_; }

    QChart* widthChart() const { return widthChart_; }
    QChart* differenceChart() const { return differenceChart_; }
    YearChartView* widthView() const { return widthView_; }
    YearChartView* differenceView() const { return differenceView_; }

    // The years both charts show now (their shared axis), first and last.
    std::pair<double, double> yearRange() const;
    QString titleText() const;
    QString readoutText() const;
    // The run's summary under the charts.
    QString summaryText() const;
    QCheckBox* realignedCheck() const { return realignedCheck_; }

    // True while an alignment of the two plot areas waits for the charts' new size.
    bool alignmentPending() const { return alignmentPending_; }

    // The plot as the window shows it, both charts and the heading: what
    // "Save as PNG" writes.
    QImage renderImage();
    // Write the plot; false with `error` set (a whole sentence) when the file cannot be written.
    bool writePng(const QString& path, QString& error);
    bool writeSvg(const QString& path, QString& error);

public slots:
    // Both charts show the years from..to (axis values; a year's point lies on its number).
    void setYearRange(double from, double to);
    // Narrows (factor < 1) or widens the years around `centre`, never beyond the span.
    void zoomYears(double factor, double centre);
    // Back to the whole span, widths and differences at their full extent.
    void resetZoom();
    // The readout for the year nearest `year`; empty outside the span or for NaN.
    void showYear(double year);
    // Shows or hides the verification realigned at the slips (when there is any).
    void showRealigned(bool show);
    // Ask for a file name through the interaction and write the plot there.
    void savePng();
    void saveSvg();
    // Gives both plot areas the same left and right edges, so a year lies at the
    // same place in both charts.
    void alignPlotAreas();
    // Puts each slip's label beside the top of its line, or hides it while the year
    // lies outside the years shown.
    void placeSlipLabels();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildCharts();
    // The shading, the slip lines and the realigned verification of data_, drawn
    // within the millimetre axes' present ranges.
    void drawDating();
    void scheduleAlignment();
    void updateYearTicks();
    void save(const QString& caption, const QString& filter, const QString& suffix,
              bool (PlotWindow::*write)(const QString&, QString&));
    void drawLines();
    std::pair<double, double> fullYearRange() const;

    ui::Interaction& interaction_;
    present::PlotModel data_;

    QLabel* title_ = nullptr;
    QLabel* readout_ = nullptr;
    QLabel* summary_ = nullptr;
    QCheckBox* realignedCheck_ = nullptr;
    QChart* widthChart_ = nullptr;
    QChart* differenceChart_ = nullptr;
    YearChartView* widthView_ = nullptr;
    YearChartView* differenceView_ = nullptr;

    QLineSeries* originalSeries_ = nullptr;
    QLineSeries* verificationSeries_ = nullptr;
    QScatterSeries* markedWidths_ = nullptr;
    QLineSeries* differenceSeries_ = nullptr;
    // The parts of the three lines after a missing value, each after the first (which
    // is the series above, named in the legend); replaced with the data.
    std::vector<QLineSeries*> lineParts_;
    QScatterSeries* markedDifferences_ = nullptr;
    QLineSeries* bandUpper_ = nullptr;
    QLineSeries* bandLower_ = nullptr;
    QAreaSeries* band_ = nullptr;
    QLineSeries* zeroLine_ = nullptr;

    // The dating check, one of each in both charts (width chart first); the slip
    // lines and the realigned parts change with the data.
    struct DatingLayer {
        QChart* chart = nullptr;
        QValueAxis* years = nullptr;
        QValueAxis* millimetres = nullptr;
        QAreaSeries* offsetShading = nullptr;
        QAreaSeries* slipRanges = nullptr;
        std::vector<QLineSeries*> slipLines;
    };
    DatingLayer dating_[2];
    std::vector<QLineSeries*> realignedParts_;
    std::vector<std::pair<int, QGraphicsTextItem*>> slipLabels_; // slip year, label

    QValueAxis* widthYears_ = nullptr;
    QValueAxis* widthAxis_ = nullptr;
    QValueAxis* differenceYears_ = nullptr;
    QValueAxis* differenceAxis_ = nullptr;

    QAction* resetZoomAction_ = nullptr;
    QAction* savePngAction_ = nullptr;
    QAction* saveSvgAction_ = nullptr;

    bool syncing_ = false;
    bool alignmentPending_ = false;
    // The millimetre axes' ticks at their round steps; fewer are shown where a chart is low.
    int widthTicks_ = 2;
    int differenceTicks_ = 3;
};

} // namespace remeter::plot
