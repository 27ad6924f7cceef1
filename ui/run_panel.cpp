// The run of step 5 and what follows it: the one call of the core, the progress
// panel as the core's front end, the files let go after a run, and step 6's results,
// the plot, the whole-file window and the reconcile window.
#include "ui/main_form.h"

#include "core/run.h"
#include "report/report.h"
#include "ui/batch_window.h"
#include "ui/reconcile_window.h"
#include "ui/text_file_window.h"
#include "ui/texts.h"

#include <QAction>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScopeGuard>
#include <QUrl>

#include <filesystem>

namespace remeter::ui {

using present::Slot;

// ---- The core's front end ----

void TRemeterMainForm::clear_progress() { ProgressUpdateMemo->clear(); }

void TRemeterMainForm::add_progress(const std::string& line)
{
    // A run that wrote no report does not end as completed: its last line says why.
    if (running_ && !report_written_ && line == kRunCompleted) {
        ProgressUpdateMemo->appendPlainText(QString::fromStdString(run_without_report_text(refused_input_)));
        return;
    }
    ProgressUpdateMemo->appendPlainText(QString::fromStdString(line));
}

void TRemeterMainForm::show_message(const std::string& text) { message(QString::fromStdString(text)); }

void TRemeterMainForm::refused(Input file, const std::string& text)
{
    if (!refused_input_)
        refused_input_ = file;
    show_message(text);
}

// ---- Step 5 and 6 ----

// The one call of the core.
std::optional<RunResult> TRemeterMainForm::run_core()
{
    RunFiles& f = session_.files();
    running_ = true;
    report_written_ = false;
    refused_input_.reset();
    const auto done = qScopeGuard([this] { running_ = false; });
    return run_comparison(f, *this, [this, &f](const RunResult& r, Frontend& ui) {
        write_file(f, r, ui, f.REMETERPATH);
        report_written_ = true;
    });
}

void TRemeterMainForm::RemeterButtonClick()
{
    const std::string refused = session_.run_refusal();
    if (!refused.empty()) {
        message(refused);
        return;
    }
    new_action();
    const std::array<std::string, 3> names = {session_.files().IN1FILE, session_.files().IN2FILE,
                                              session_.files().IN3FILE};
    const std::array<std::string, 2> series = {session_.files().RWSERIES, session_.files().VERSERIES};
    std::optional<RunResult> result;
    guarded([&] { result = run_core(); });
    if (!result) {
        // The files stay chosen: a run after a mended format reads them whole again. What
        // the run before gave is of other inputs: neither its plot nor its pair is offered.
        guarded([this] { rewind_inputs(); });
        plot_->forget();
        last_run_.reset();
        last_run_failed_ = true;
        Reconcile1->setEnabled(false);
        return;
    }
    plot_->keep(*result);
    last_run_ = result;
    last_run_failed_ = false;
    Reconcile1->setEnabled(true);
    for (const std::string& line : present::dating_progress_lines(*plot_->data()))
        add_progress(line); // the dating check, without a box at the run's end
    after_run(names, series);
}

// A run uses its three files up: they are closed and their slots blanked, while the
// boxes keep the names for Reopen All.
void TRemeterMainForm::after_run(const std::array<std::string, 3>& used, const std::array<std::string, 2>& series)
{
    guarded([this] { session_.files().OUTFILE.close(); }); // what reached the file is checked
    for (const Slot slot : present::kSlots) {
        const auto k = static_cast<std::size_t>(slot);
        close_slot(slot);
        std::string shown = used[k];
        if (slot != Slot::output && !series[k].empty())
            shown += " (series " + series[k] + ")";
        controls(slot).edit->setText(QString::fromStdString(shown));
    }
    session_.remember_run(used, series);
    showGuidance(QString::fromLatin1(kGuidanceAfterRun));
}

void TRemeterMainForm::PlotButtonClick() { plot_->show(); }

void TRemeterMainForm::ResultsButtonClick()
{
    // After a run without results, the print copy is of another: not shown as this one's.
    if (last_run_failed_) {
        message(std::string(kNoResultsAfterFailedRun));
        return;
    }
    const std::string copy = (std::filesystem::path(session_.files().REMETERPATH) / PRINTFILE).string();
    std::error_code ec;
    if (!std::filesystem::is_regular_file(copy, ec)) {
        message("There is no print copy yet: \"" + copy +
                "\" does not exist.  It is written by each run of \"Remeter Measurements\" (step 5).");
        return;
    }
    if (interaction_.desktopOpenerIsCertain() &&
        interaction_.openWithDesktop(QUrl::fromLocalFile(QString::fromStdString(copy))))
        return;
    // No viewer is certain to open it: the program's own text window shows it.
    showTextFile(interaction_, QString::fromStdString(copy), this);
}

void TRemeterMainForm::CompareWholeFiles1Click()
{
    auto* batch = findChild<BatchWindow*>(QString(), Qt::FindDirectChildrenOnly);
    if (!batch)
        batch = new BatchWindow(interaction_, this); // a window of its own, closed with this one
    batch->show();
    batch->raise();
    batch->activateWindow();
}

void TRemeterMainForm::Reconcile1Click()
{
    if (!last_run_)
        return;
    if (ReconcileWindow* window = ReconcileWindow::open(interaction_, *last_run_, this)) {
        window->show();
        window->raise();
        window->activateWindow();
    }
}

} // namespace remeter::ui
