// A pair of a whole-file table opened by itself: its report in a window of its own,
// and its plot.
#include "ui/pair_viewer.h"

#include "present/plot_model.h"
#include "report/report.h"
#include "ui/fixed_font.h"
#include "ui/plot/plot_window.h"

#include <QMainWindow>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextDocument>

#include <algorithm>

namespace remeter::ui {

namespace {

QString qs(const std::string& text) { return QString::fromStdString(text); }

} // namespace

PairViewer::PairViewer(Interaction& interaction, QWidget* owner) : interaction_(interaction), owner_(owner) { }

PairViewer::~PairViewer()
{
    // The windows are the owner's children; they go with the viewer all the same.
    delete plotWindow_.data();
    delete reportWindow_.data();
}

QMainWindow* PairViewer::reportWindow() const { return reportWindow_.data(); }

plot::PlotWindow* PairViewer::plotWindow() const { return plotWindow_.data(); }

void PairViewer::show(const PairOutcome& p)
{
    const std::string originalName = p.original.shown();
    const std::string verificationName = p.verification.shown();

    if (!reportWindow_) {
        reportWindow_ = new QMainWindow(owner_);
        reportWindow_->setObjectName(QStringLiteral("BatchReportWindow"));
        reportWindow_->setAttribute(Qt::WA_QuitOnClose, false);
        reportView_ = new QPlainTextEdit(reportWindow_);
        reportView_->setObjectName(QStringLiteral("BatchReportView"));
        reportView_->setReadOnly(true);
        reportView_->setLineWrapMode(QPlainTextEdit::NoWrap);
        reportView_->setFont(fixed_width_font());
        reportWindow_->setCentralWidget(reportView_);
    }
    QString report = qs(results_report(p.comparison, originalName, verificationName));
    report.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    reportView_->setPlainText(report);
    if (!reportWindow_->isVisible()) {
        // As wide as the report's longest line, so that no line needs scrolling.
        int longest = 0;
        for (const QString& line : report.split(QLatin1Char('\n')))
            longest = std::max(longest, reportView_->fontMetrics().horizontalAdvance(line));
        const int chrome = 2 * reportView_->frameWidth() +
                           2 * static_cast<int>(reportView_->document()->documentMargin()) +
                           reportView_->verticalScrollBar()->sizeHint().width() + 8;
        reportWindow_->resize(longest + chrome, 40 * reportView_->fontMetrics().lineSpacing());
    }
    reportWindow_->setWindowTitle(QStringLiteral("Remeter Report - %1").arg(qs(p.id)));

    if (!plotWindow_) {
        plotWindow_ = new plot::PlotWindow(interaction_, owner_);
        plotWindow_->setObjectName(QStringLiteral("BatchPlotWindow"));
        plotWindow_->setAttribute(Qt::WA_QuitOnClose, false);
    }
    plotWindow_->setData(present::make_plot_model(p.comparison, originalName, verificationName));

    for (QMainWindow* window : {static_cast<QMainWindow*>(plotWindow_.data()), reportWindow_.data()}) {
        window->show();
        window->raise();
    }
    reportWindow_->activateWindow();
}

} // namespace remeter::ui
