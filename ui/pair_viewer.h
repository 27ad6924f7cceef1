// The report and the plot of one pair of a whole-file table, each in a window of its
// own that the next pair shown replaces.
#pragma once

#include "core/batch.h"
#include "ui/interaction.h"

#include <QPointer>

class QMainWindow;
class QPlainTextEdit;
class QWidget;

namespace remeter::plot {
class PlotWindow;
}

namespace remeter::ui {

class PairViewer {
public:
    // `owner`: the window whose children the two windows are; `interaction` answers
    // the plot's save dialog. Both must outlive the viewer.
    PairViewer(Interaction& interaction, QWidget* owner);
    ~PairViewer();
    PairViewer(const PairViewer&) = delete;
    PairViewer& operator=(const PairViewer&) = delete;

    // Shows a compared pair's report (as wide as its longest line when the window
    // opens) and plot, both raised, the report active.
    void show(const PairOutcome& p);

    // The windows once show() has opened them, otherwise null.
    QMainWindow* reportWindow() const;
    QPlainTextEdit* reportView() const { return reportView_; }
    plot::PlotWindow* plotWindow() const;

private:
    Interaction& interaction_;
    QWidget* owner_;
    QPointer<QMainWindow> reportWindow_;
    QPlainTextEdit* reportView_ = nullptr;
    QPointer<plot::PlotWindow> plotWindow_;
};

} // namespace remeter::ui
