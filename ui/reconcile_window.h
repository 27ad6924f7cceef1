// The reconcile window: the plan of a finished comparison as a table beside its plot,
// a decision for each listed ring by keyboard or mouse, undo and redo, a live line
// with what the reconciled series would give, and saving the plan and the series.
#pragma once

#include "core/reconcile.h"
#include "core/run.h"

#include <QMainWindow>

#include <memory>
#include <optional>
#include <string>

class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;
class QUndoStack;

namespace remeter::plot {
class PlotWindow;
} // namespace remeter::plot

namespace remeter::ui {

class Interaction;
class PlanModel;

// One input of the window: the series as read from the file's bytes, and their SHA-256.
struct ReconcileInput {
    InputFile file;
    Series series;
    std::string sha256;
};

// The question asked before unsaved decisions would be lost (a QMessageBox with Save,
// Discard and Cancel, objectName "UnsavedPlanBox", run through Interaction::runModal).
inline constexpr const char* kUnsavedPlanQuestion = "The plan holds decisions that are not saved. Save the plan?";

// Controls carry objectNames: "PlanTable", "ReconcilePlot", "LiveLine", "WidthEdit",
// the buttons "KeepOriginalButton", "TakeVerificationButton", "MeanButton",
// "TypedButton", "InsertButton", "DeleteButton", "UndecidedButton",
// "TakeProposalsButton", the actions "SavePlanAction", "OpenPlanAction",
// "SaveSeriesAction", "CloseReconcileAction", "UndoAction", "RedoAction" and the
// format list "SeriesFormatCombo".
//
// Keys in the table: O keeps the original's width, V takes the verification's, M the
// mean, U makes the edit undecided again, P takes the proposals for every undecided
// edit; a digit starts a typed width in the width box (Enter there decides it, I
// there inserts a ring of that width); I and D insert or delete a ring at a slip; N
// edits the note. A decision applies to every selected row and moves to the next.
class ReconcileWindow : public QMainWindow {
    Q_OBJECT
public:
    // Reads both inputs of `run` again (the plan names the bytes of the files) and
    // opens a window on the plan proposed for them, a child window of `parent`
    // deleted when closed; closing `parent` asks for unsaved decisions and closes it. Nothing, after a message, when a
    // file cannot be read or no longer holds the series.
    static ReconcileWindow* open(Interaction& interaction, const RunResult& run, QWidget* parent);

    ReconcileWindow(Interaction& interaction, ReconcileInput original, ReconcileInput verification,
                    QWidget* parent = nullptr);
    ~ReconcileWindow() override;

    PlanModel& model() { return *model_; }
    QTableView* table() const { return table_; }
    QUndoStack* undoStack() const { return undo_; }
    plot::PlotWindow* plot() const { return plot_; }
    QString liveText() const;
    // The plan file last saved or opened; empty before.
    const QString& planFile() const { return planFile_; }

public slots:
    // Decides every selected edit; the width is the width box's for typed and insert.
    void keepOriginal();
    void takeVerification();
    void takeMean();
    void takeTyped();
    void insertRing();
    void deleteRing();
    void makeUndecided();
    // Every undecided edit takes its proposal (one step).
    void takeProposals();
    // False when nothing was saved (cancelled, or the file could not be written).
    bool savePlan();
    void openPlan();
    void saveSeries();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void build();
    void decide(Choice choice, bool needsWidth = false);
    // Pushes one undoable step that replaces the edits of `rows` with `edits`.
    void pushEdits(const QString& text, const std::vector<int>& rows, const std::vector<Edit>& edits);
    std::vector<int> selectedRows() const;
    std::optional<double> typedWidth();
    void followYear(int row);
    void updateLive();
    // Asks before unsaved decisions are lost: true when they may go (saved or discarded).
    bool mayDiscard();
    // The reconciled series (apply), throwing Refusal as apply does.
    Series reconciled(bool acceptProposed) const;
    QString planFilter() const;

    Interaction& interaction_;
    ReconcileInput original_;
    ReconcileInput verification_;
    PlanModel* model_ = nullptr;
    QTableView* table_ = nullptr;
    plot::PlotWindow* plot_ = nullptr;
    QLabel* live_ = nullptr;
    QLineEdit* widthEdit_ = nullptr;
    QComboBox* formatCombo_ = nullptr;
    QUndoStack* undo_ = nullptr;
    QString planFile_;
};

} // namespace remeter::ui
