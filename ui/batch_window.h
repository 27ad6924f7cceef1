// The window that compares two whole files series by series: the two files and their
// formats, a run on a worker thread with its progress, the table of every pair (sorted
// as the user clicks), each pair's report and plot, and the table saved as CSV.
#pragma once

#include "core/batch.h"
#include "ui/interaction.h"

#include <QColor>
#include <QFutureWatcher>
#include <QMainWindow>
#include <QPointer>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>

class QComboBox;
class QLabel;
class QLineEdit;
class QModelIndex;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QTableView;

namespace remeter::plot {
class PlotWindow;
} // namespace remeter::plot

namespace remeter::ui {

class BatchTableModel;
class PairViewer;

// How the window compares two files read: compare_files with progress (core/batch.h).
// It runs on a worker thread; tests put a slower one in its place. The files are
// handed over by value (the window moves them in), so their series are held once.
using BatchRunner = std::function<std::optional<Batch>(MeasurementFile, MeasurementFile, const BatchProgress&)>;

// A top-level window. Its controls carry objectNames: BatchOriginalEdit,
// BatchOriginalButton, BatchOriginalFormat, BatchOriginalNote and the same four for
// the verification file, BatchRunButton, BatchCancelButton, BatchProgress,
// BatchTable, BatchCounts, BatchSaveCsvButton and BatchStatus. A pair's report opens
// in BatchReportWindow (its text in BatchReportView), its plot in BatchPlotWindow.
//
// The window reads only the two files it is given and writes only the CSV file the
// user names: the single run's output file and print copy are never touched.
class BatchWindow : public QMainWindow {
    Q_OBJECT
public:
    // `interaction` answers the file dialogs and shows the messages; the window does
    // not own it, and it must outlive the window. An empty `runner` is compare_files.
    explicit BatchWindow(Interaction& interaction, QWidget* parent = nullptr, BatchRunner runner = {});
    // Stops a run still going and waits for its thread.
    ~BatchWindow() override;

    // How the table marks a pair: the background of a row with a REJECT at either
    // level, and of a dating cell that holds a slip.
    static QColor rejectBackground();
    static QColor slipBackground();

    // The table of the last completed run; nothing before one, after a run that was
    // cancelled or refused, or once a file or a format has changed since that run.
    const std::optional<Batch>& batch() const { return batch_; }
    bool running() const;
    // The pair a row of the table shows now (rows follow the user's sort), or null.
    const PairOutcome* pairAt(int row) const;

    // The report and plot windows once a double click has opened them, otherwise null.
    QMainWindow* reportWindow() const;
    QPlainTextEdit* reportView() const;
    plot::PlotWindow* plotWindow() const;

    QLineEdit* originalEdit = nullptr;
    QPushButton* originalButton = nullptr;
    QComboBox* originalFormat = nullptr;
    QLabel* originalNote = nullptr;
    QLineEdit* verificationEdit = nullptr;
    QPushButton* verificationButton = nullptr;
    QComboBox* verificationFormat = nullptr;
    QLabel* verificationNote = nullptr;
    QPushButton* runButton = nullptr;
    QPushButton* cancelButton = nullptr;
    QProgressBar* progress = nullptr;
    QTableView* table = nullptr;
    QLabel* counts = nullptr;
    QPushButton* saveCsvButton = nullptr;
    QLabel* status = nullptr;

signals:
    // A run ended: `completed` when batch() holds its table, false when it was
    // cancelled or a file was refused (the message box has been shown by then).
    void runEnded(bool completed);
    // Sent from the worker thread after each pair; the window receives it queued.
    void pairsDone(int done, int total);

public slots:
    // Choose a file by dialog; its name goes to the edit box and its content presets
    // the format list.
    void chooseOriginal();
    void chooseVerification();
    // Presets a format list from the content of the file its edit box names, and
    // says so beside it; a content that does not show its format leaves the list.
    void guessOriginalFormat();
    void guessVerificationFormat();
    // Reads both files and compares them on a worker thread.
    void run();
    // Asks the running comparison to stop; it ends after the pair at hand.
    void cancel();
    // Asks for a file name through the interaction and writes the table there as CSV.
    void saveCsv();
    // The report and plot of the pair a row shows; a row without a comparison says why.
    void showPair(int row);

private:
    struct Outcome;
    struct FileControls;

    void buildControls();
    FileControls controls(bool original) const;
    void choose(bool original);
    void guessFormat(bool original);
    void showProgress(int done, int total);
    void finishRun();
    void setRunning(bool running);
    void updateSpans();
    void message(const QString& text);
    // The files and formats the controls name now.
    struct Choice {
        QString original, verification;
        int originalFormat = -1, verificationFormat = -1;
        bool operator==(const Choice&) const = default;
    };
    Choice choice() const;
    // A file or a format changed: a table of other files is no longer shown.
    void choiceChanged();
    void clearTable(const QString& why);
    void resetProgress();

    Interaction& interaction_;
    BatchRunner runner_;
    BatchTableModel* model_ = nullptr;
    std::optional<Batch> batch_;
    Choice compared_; // what the table (or the run going on) compares
    QFutureWatcher<std::shared_ptr<Outcome>> watcher_;
    std::shared_ptr<std::atomic<bool>> stop_;
    std::unique_ptr<PairViewer> viewer_;
};

} // namespace remeter::ui
