// The main window: the six steps of a comparison, its progress, the files' state and the menus.
#pragma once

#include "core/frontend.h"
#include "core/run.h"
#include "present/run_session.h"
#include "ui/interaction.h"
#include "ui/plot/comparison_plot.h"

#include <QMainWindow>

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QStatusBar;

namespace remeter::ui {

class HelpWindow;
class TAboutDialog;

// The window owns the program's one run state and is the core's front end. Every
// control carries its name as objectName; the handlers are public so that tests
// can call them as the events would.
class TRemeterMainForm : public QMainWindow, public Frontend {
    Q_OBJECT
public:
    // `interaction` answers for the desktop (boxes, dialogs, the opener); the window
    // does not own it, and it must outlive the window.
    explicit TRemeterMainForm(Interaction& interaction, QWidget* parent = nullptr);
    ~TRemeterMainForm() override;

    RunFiles& state() { return session_.files(); }
    const RunFiles& state() const { return session_.files(); }
    const present::RunSession& session() const { return session_; }

    // What the two status bars show: the guidance text, and panel 1 to 4.
    QString guidanceText() const;
    QString panelText(int panel) const;

    TAboutDialog* aboutDialog() const { return AboutDialog; }
    // The manual's window once Help has opened it, otherwise null.
    HelpWindow* helpWindow() const { return help_; }
    // The plot of the last completed run, and its window once shown.
    plot::ComparisonPlot& comparisonPlot() { return *plot_; }

    // Frontend: what the core tells the user.
    void clear_progress() override;
    void add_progress(const std::string& line) override;
    void show_message(const std::string& text) override;
    // A refused file: its message box, and the run's last line names it.
    void refused(Input file, const std::string& text) override;
    // The window keeps its panels and guidance itself, the effects of a run
    // included: what the core says of them is not shown.

    // Sets the guidance bar, or panel 1 to 4.
    void showGuidance(const QString& text);
    void showFileState(int panel, const QString& text);

    // Step 1 to 3, alike for each file slot: its Select button, its box entered and
    // left, and its name checked as it stands.
    void chooseFile(present::Slot slot);
    void boxEntered(present::Slot slot);
    void boxLeft(present::Slot slot);
    void checkSlot(present::Slot slot);
    // Step 4: the format list of an input slot was changed.
    void formatChosen(present::Slot slot);

    // Controls.
    QLabel* OstrelLabel = nullptr;
    QLabel* VersionLabel = nullptr;
    QLabel* RWFileLabel = nullptr;
    QPushButton* RWFileButton = nullptr;
    QLineEdit* RWFileEdit = nullptr;
    QLabel* VerFileLabel = nullptr;
    QPushButton* VerFileButton = nullptr;
    QLineEdit* VerFileEdit = nullptr;
    QLabel* StatFileLabel = nullptr;
    QPushButton* StatFileButton = nullptr;
    QLineEdit* OutFileEdit = nullptr;
    QLabel* DataFormatLabel = nullptr;
    QLabel* RWFormatLabel = nullptr;
    QLabel* VerFormatLabel = nullptr;
    QComboBox* ComboRWDataFormat = nullptr;
    QComboBox* ComboVerDataFormat = nullptr;
    QLabel* RemeterLabel = nullptr;
    QPushButton* RemeterButton = nullptr;
    QLabel* ResultsLabel = nullptr;
    QPushButton* ResultsButton = nullptr;
    QPushButton* PlotButton = nullptr;
    QPlainTextEdit* ProgressUpdateMemo = nullptr;
    QStatusBar* FileStatusBar = nullptr;
    QStatusBar* RemeterStatusBar = nullptr;

    // Menus.
    QMenu* File1 = nullptr;
    QAction* CloseAll1 = nullptr;
    QAction* ReopenAll1 = nullptr;
    QAction* CompareWholeFiles1 = nullptr;
    QAction* Reconcile1 = nullptr; // enabled once a run has completed
    QAction* N1 = nullptr;
    QAction* Exit1 = nullptr;
    QMenu* Settings1 = nullptr;
    QAction* GetSettings1 = nullptr;
    QAction* SaveSettings1 = nullptr;
    QAction* ResetSettings1 = nullptr;
    QMenu* View1 = nullptr;
    QAction* ShowPlot1 = nullptr;
    QMenu* Help1 = nullptr;
    QAction* RemeterforWindowsHelp1 = nullptr;
    QAction* About1 = nullptr;

    // The About box, created hidden with the window.
    TAboutDialog* AboutDialog = nullptr;

public slots:
    // Start-up values (run from the constructor).
    void FormCreate();

    // Step 5 and 6.
    void RemeterButtonClick();
    void ResultsButtonClick();
    // The plot of the last completed run (button and View menu).
    void PlotButtonClick();

    // The guidance rule.
    void CheckFileStatus();

    // Menus.
    void CloseAll1Click();
    void ReopenAll1Click();
    // Opens the whole-file window (one for the main window's lifetime).
    void CompareWholeFiles1Click();
    // Opens a reconcile window on the last completed run's two files.
    void Reconcile1Click();
    void Exit1Click();
    void GetSettings1Click();
    void SaveSettings1Click();
    void ResetSettings1Click();
    void RemeterforWindowsHelp1Click();
    void About1Click();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    // Closing the main window ends the program: the manual's window closes with it.
    void closeEvent(QCloseEvent* event) override;

private:
    // The controls of one file slot; the output slot has no format list.
    struct SlotControls {
        QLabel* label = nullptr;
        QPushButton* browse = nullptr;
        QLineEdit* edit = nullptr;
        QComboBox* format = nullptr;
    };
    SlotControls controls(present::Slot slot) const;
    // The open file of an input slot.
    TextFile& input_file(present::Slot slot);
    // What the box of an input slot shows: the name, followed by " (series ID)"
    // when a series of several is chosen.
    std::string shown_name(present::Slot slot);
    // Closes the slot's file (an output file is let go as it is), blanks the slot,
    // forgets what a run left for Reopen All, and sets the panel to closed.
    void close_slot(present::Slot slot);
    // A typed, stored or reopened name refused: the user is told `why`, the slot's
    // file is closed and its box emptied.
    void refuse(present::Slot slot, const std::string& why);
    // The message that refuses an empty, blank or missing measurement file name.
    std::string invalid_name_text(present::Slot slot, const std::string& name) const;

    void build_controls();
    void build_menus();
    void arrange_controls();
    void apply_colours();
    void set_edit_focus_colour(QLineEdit* edit, bool focused);

    // Runs `step`; an input/output failure ends it with one message box.
    void guarded(const std::function<void()>& step);

    void choose_input(present::Slot slot);
    void choose_output();
    // Opens the slot's file: a text "NAME (series ID)" that names no file is taken
    // as NAME and the series ID. With `guess` (a file the user has just chosen), a
    // format plain from the file's content is set; then the series is taken (see
    // take_series). Get Settings and Reopen All keep the formats as they are.
    void check_input(present::Slot slot, bool guess = false);
    // Reads the slot's open file in its format for its series: a file of one series,
    // or one the reader refuses, takes "" or keeps `wanted`; of several, `wanted`
    // when the file holds it, otherwise the one picked in the series dialog. False
    // when the file is refused or the dialog cancelled: the slot is closed then.
    // When `refusal` is given, the reader's refusal of a file with numbers in it is
    // put there (the file stays open for a mended format).
    bool take_series(present::Slot slot, const std::string& text, const std::string& wanted,
                     std::string* refusal = nullptr);
    // After a format list changed: the open file is read again from its start in the
    // new format, and the guidance bar says so, or shows the refusal with a message box.
    void reread_series(present::Slot slot);
    // Puts the open input files back at their start, for the next run.
    void rewind_inputs();
    // A new action of the user: the notes of the last one leave the guidance bar.
    void new_action();
    void check_output();
    // Leaving a box, or Enter in it: its text goes to the slot and is checked.
    void take_box(present::Slot slot);
    // Takes the name typed into the box that has the focus, as Enter takes it, unless
    // it was taken already.
    void take_focused_box();
    // Backs up an existing output file and creates `name` empty. Returns the
    // message that refuses the name, or nothing when the file is created; throws
    // IoError when it cannot be created.
    std::optional<std::string> create_output(const std::string& name);
    bool names_print_copy(const std::string& name) const;
    void show_code(QComboBox* list, FormatCode code);
    // Both format lists as the input slots' codes are.
    void show_codes();
    void show_formats();
    void message(const QString& text);
    void message(const std::string& text);

    // The run: the one call of the core, and what the window does once the report is
    // written.
    std::optional<RunResult> run_core();
    void after_run(const std::array<std::string, 3>& used, const std::array<std::string, 2>& series);

    Interaction& interaction_;
    // The three files, what the last run used, the guidance rule and the run's refusal.
    present::RunSession session_;
    QLabel* guidance_ = nullptr;
    QLabel* panels_[4] = {};
    HelpWindow* help_ = nullptr;
    std::unique_ptr<plot::ComparisonPlot> plot_;
    // The last completed run, for Reconcile.
    std::optional<RunResult> last_run_;
    // The last run of this session gave no results: the print copy is an earlier run's.
    bool last_run_failed_ = false;
    // Per input slot: the identifier of the one series its file holds ("" when it holds
    // several, or none has one), so that the other file's dialog offers that series first.
    std::array<std::string, 2> sole_series_;
    // A format list set by the window, not by the user: its files are not read again.
    bool showing_code_ = false;
    // While a run goes on: whether its report was written, and the file refused, if any.
    bool running_ = false;
    bool report_written_ = false;
    std::optional<Input> refused_input_;
    // Enter in a box has checked its text: leaving it unchanged checks nothing more.
    std::array<bool, 3> checked_by_enter_ = {};
};

} // namespace remeter::ui
