// The whole-file window: choosing the two files, the run on a worker thread, the
// table (ui/batch_table_model.h), a pair's report and plot (ui/pair_viewer.h) and the
// CSV.
#include "ui/batch_window.h"

#include "core/errors.h"
#include "core/output_file.h"
#include "core/paths.h"
#include "core/whole_files.h"
#include "present/batch_columns.h"
#include "report/batch_report.h"
#include "ui/batch_table_model.h"
#include "ui/file_filters.h"
#include "ui/pair_viewer.h"
#include "ui/texts.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTableView>
#include <QVBoxLayout>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>

namespace remeter::ui {

namespace {

const char* const kCsvFilter = "CSV Files (*.csv)|*.csv|All Files (*.*)|*.*";

QString qs(const std::string& text) { return QString::fromStdString(text); }

// The whole text of a file, for guessing its format; nothing when it cannot be read
// or is larger than any measurement file (the run will say why).
std::optional<std::string> file_text(const std::string& name)
{
    try {
        TextFile file;
        file.open(name);
        return file.read_rest(kMaxMeasurementFile, false); // a binary format's bytes too
    } catch (const IoError&) {
        return std::nullopt;
    }
}

} // namespace

// ---- The window ----

// What the worker hands back: the batch, or why there is none.
struct BatchWindow::Outcome {
    std::optional<Batch> batch;
    QString refusal; // a file refused or unreadable: the message box's text
    QStringList notes; // header lines skipped
};

// The controls of one of the two files.
struct BatchWindow::FileControls {
    QLineEdit* edit;
    QComboBox* format;
    QLabel* note;
    const char* caption;
};

QColor BatchWindow::rejectBackground() { return QColor(255, 205, 205); }
QColor BatchWindow::slipBackground() { return QColor(255, 200, 90); }

BatchWindow::BatchWindow(Interaction& interaction, QWidget* parent, BatchRunner runner)
    : QMainWindow(parent),
      interaction_(interaction),
      runner_(runner ? std::move(runner)
                     : BatchRunner([](MeasurementFile o, MeasurementFile v, const BatchProgress& p) {
                           return compare_files(std::move(o), std::move(v), p);
                       })),
      viewer_(std::make_unique<PairViewer>(interaction, this))
{
    setObjectName(QStringLiteral("BatchWindow"));
    setWindowTitle(QStringLiteral("Remeter: Compare Whole Files"));
    // An open batch window does not keep the program running once the main window closes.
    setAttribute(Qt::WA_QuitOnClose, false);
    buildControls();
    connect(this, &BatchWindow::pairsDone, this, &BatchWindow::showProgress, Qt::QueuedConnection);
    connect(&watcher_, &QFutureWatcher<std::shared_ptr<Outcome>>::finished, this, &BatchWindow::finishRun);
    setRunning(false);
}

BatchWindow::~BatchWindow()
{
    if (stop_)
        stop_->store(true);
    watcher_.disconnect(this);
    watcher_.waitForFinished();
}

void BatchWindow::buildControls()
{
    auto* client = new QWidget(this);
    client->setObjectName(QStringLiteral("BatchClientArea"));
    setCentralWidget(client);

    auto named = [](QWidget* w, const char* name) {
        w->setObjectName(QLatin1String(name));
        return w;
    };
    auto formatList = [&](const char* name, const QString& tip) {
        auto* list = new QComboBox(client);
        named(list, name);
        for (const Format& f : all_formats())
            list->addItem(QString::fromUtf8(f.name));
        list->setCurrentIndex(1);
        list->setToolTip(tip);
        return list;
    };

    originalEdit = new QLineEdit(client);
    named(originalEdit, "BatchOriginalEdit");
    originalEdit->setToolTip(QStringLiteral("Type the name of the file of original measurements here"));
    originalButton = new QPushButton(QStringLiteral("Select Original File..."), client);
    named(originalButton, "BatchOriginalButton");
    originalFormat = formatList("BatchOriginalFormat", QStringLiteral("The format of the original file"));
    originalNote = new QLabel(client);
    named(originalNote, "BatchOriginalNote");

    verificationEdit = new QLineEdit(client);
    named(verificationEdit, "BatchVerificationEdit");
    verificationEdit->setToolTip(QStringLiteral("Type the name of the file of verification measurements here"));
    verificationButton = new QPushButton(QStringLiteral("Select Verification File..."), client);
    named(verificationButton, "BatchVerificationButton");
    verificationFormat = formatList("BatchVerificationFormat", QStringLiteral("The format of the verification file"));
    verificationNote = new QLabel(client);
    named(verificationNote, "BatchVerificationNote");

    runButton = new QPushButton(QStringLiteral("Compare"), client);
    named(runButton, "BatchRunButton");
    runButton->setToolTip(QStringLiteral("Compare every series of the original file with the verification file's"));
    cancelButton = new QPushButton(QStringLiteral("Cancel"), client);
    named(cancelButton, "BatchCancelButton");
    progress = new QProgressBar(client);
    named(progress, "BatchProgress");
    progress->setFormat(QStringLiteral("%v of %m pairs"));
    resetProgress();

    table = new QTableView(client);
    named(table, "BatchTable");
    model_ = new BatchTableModel(table);
    table->setModel(model_);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setSelectionMode(QAbstractItemView::SingleSelection);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->verticalHeader()->setVisible(false);
    table->verticalHeader()->setDefaultSectionSize(table->fontMetrics().height() + 8);
    table->horizontalHeader()->setStretchLastSection(true);
    table->horizontalHeader()->setSortIndicatorClearable(true); // a third click gives the files' order back
    table->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    table->setSortingEnabled(true);
    table->setToolTip(
        QStringLiteral("Click a heading to sort; double-click a row, or press Enter on it, for its report and plot"));

    counts = new QLabel(client);
    named(counts, "BatchCounts");
    counts->setTextInteractionFlags(Qt::TextSelectableByMouse);
    saveCsvButton = new QPushButton(QStringLiteral("Save Table as CSV..."), client);
    named(saveCsvButton, "BatchSaveCsvButton");
    status = new QLabel(client);
    named(status, "BatchStatus");
    status->setWordWrap(true);

    auto* files = new QGridLayout;
    files->addWidget(new QLabel(QStringLiteral("Original file:"), client), 0, 0);
    files->addWidget(originalEdit, 0, 1);
    files->addWidget(originalButton, 0, 2);
    files->addWidget(originalFormat, 0, 3);
    files->addWidget(originalNote, 1, 1, 1, 3);
    files->addWidget(new QLabel(QStringLiteral("Verification file:"), client), 2, 0);
    files->addWidget(verificationEdit, 2, 1);
    files->addWidget(verificationButton, 2, 2);
    files->addWidget(verificationFormat, 2, 3);
    files->addWidget(verificationNote, 3, 1, 1, 3);
    files->setColumnStretch(1, 1);

    auto* runRow = new QHBoxLayout;
    runRow->addWidget(runButton);
    runRow->addWidget(cancelButton);
    runRow->addWidget(progress, 1);

    auto* countsRow = new QHBoxLayout;
    countsRow->addWidget(counts, 1);
    countsRow->addWidget(saveCsvButton);

    auto* layout = new QVBoxLayout(client);
    layout->addLayout(files);
    layout->addLayout(runRow);
    layout->addWidget(table, 1);
    layout->addLayout(countsRow);
    layout->addWidget(status);

    setTabOrder(originalEdit, originalButton);
    setTabOrder(originalButton, originalFormat);
    setTabOrder(originalFormat, verificationEdit);
    setTabOrder(verificationEdit, verificationButton);
    setTabOrder(verificationButton, verificationFormat);
    setTabOrder(verificationFormat, runButton);

    connect(originalButton, &QPushButton::clicked, this, &BatchWindow::chooseOriginal);
    connect(verificationButton, &QPushButton::clicked, this, &BatchWindow::chooseVerification);
    connect(originalEdit, &QLineEdit::editingFinished, this, &BatchWindow::guessOriginalFormat);
    connect(verificationEdit, &QLineEdit::editingFinished, this, &BatchWindow::guessVerificationFormat);
    connect(originalEdit, &QLineEdit::textChanged, this, &BatchWindow::choiceChanged);
    connect(verificationEdit, &QLineEdit::textChanged, this, &BatchWindow::choiceChanged);
    connect(originalFormat, &QComboBox::currentIndexChanged, this, &BatchWindow::choiceChanged);
    connect(verificationFormat, &QComboBox::currentIndexChanged, this, &BatchWindow::choiceChanged);
    connect(runButton, &QPushButton::clicked, this, &BatchWindow::run);
    connect(cancelButton, &QPushButton::clicked, this, &BatchWindow::cancel);
    connect(saveCsvButton, &QPushButton::clicked, this, &BatchWindow::saveCsv);
    // A double-click, or Enter on the selected row, opens the pair.
    connect(table, &QTableView::activated, this, [this](const QModelIndex& index) { showPair(index.row()); });
    connect(model_, &QAbstractItemModel::layoutChanged, this, &BatchWindow::updateSpans);
    connect(model_, &QAbstractItemModel::modelReset, this, &BatchWindow::updateSpans);

    resize(900, 560);
}

BatchWindow::FileControls BatchWindow::controls(bool original) const
{
    if (original)
        return {originalEdit, originalFormat, originalNote, "Select Original File"};
    return {verificationEdit, verificationFormat, verificationNote, "Select Verification File"};
}

bool BatchWindow::running() const { return watcher_.isRunning(); }

const PairOutcome* BatchWindow::pairAt(int row) const { return model_->pairAt(row); }

QMainWindow* BatchWindow::reportWindow() const { return viewer_->reportWindow(); }
QPlainTextEdit* BatchWindow::reportView() const { return viewer_->reportView(); }
plot::PlotWindow* BatchWindow::plotWindow() const { return viewer_->plotWindow(); }

void BatchWindow::message(const QString& text) { interaction_.showMessage(this, text); }

BatchWindow::Choice BatchWindow::choice() const
{
    return {originalEdit->text().trimmed(), verificationEdit->text().trimmed(), originalFormat->currentIndex(),
            verificationFormat->currentIndex()};
}

void BatchWindow::choiceChanged()
{
    // A run going on is judged when it ends (finishRun).
    if (!running() && batch_ && choice() != compared_)
        clearTable(QStringLiteral("The files or formats changed since the last comparison: Compare again for "
                                  "their table."));
}

void BatchWindow::clearTable(const QString& why)
{
    batch_.reset();
    model_->setBatch(nullptr);
    counts->clear();
    resetProgress();
    saveCsvButton->setEnabled(false);
    status->setText(why);
}

// No count before the pairs are counted: the bar stays empty and says nothing.
void BatchWindow::resetProgress()
{
    progress->setRange(0, 1);
    progress->setValue(0);
    progress->setTextVisible(false);
}

// ---- The files ----

void BatchWindow::chooseOriginal() { choose(true); }
void BatchWindow::chooseVerification() { choose(false); }
void BatchWindow::guessOriginalFormat() { guessFormat(true); }
void BatchWindow::guessVerificationFormat() { guessFormat(false); }

void BatchWindow::choose(bool original)
{
    const FileControls c = controls(original);
    const FileDialogRequest request{QStringLiteral("OpenFileDialog"),
                                    QString::fromLatin1(c.caption),
                                    QString::fromStdString(measurement_filter()),
                                    true,
                                    true,
                                    {}};
    const std::optional<QString> chosen = interaction_.chooseFile(this, request);
    if (!chosen)
        return;
    c.edit->setText(*chosen);
    guessFormat(original);
}

void BatchWindow::guessFormat(bool original)
{
    const FileControls c = controls(original);
    const std::string name = c.edit->text().trimmed().toStdString();
    if (name.empty()) {
        c.note->clear();
        return;
    }
    const std::optional<std::string> text = file_text(name);
    if (!text) {
        c.note->clear();
        return;
    }
    const std::optional<FormatCode> guess = sniff_format(*text);
    const int position = guess ? present::format_position(*guess) : -1;
    if (position < 0) {
        c.note->setText(QStringLiteral("The file's content does not show its format: choose it in the list."));
        return;
    }
    c.format->setCurrentIndex(position);
    c.note->setText(QStringLiteral("Format set to %1, as the file's content shows; change it if that is wrong.")
                        .arg(QString::fromLatin1(present::format_title(*guess))));
}

// ---- The run ----

void BatchWindow::run()
{
    if (running())
        return;
    const std::string originalName = originalEdit->text().trimmed().toStdString();
    const std::string verificationName = verificationEdit->text().trimmed().toStdString();
    if (originalName.empty() || verificationName.empty()) {
        message(QStringLiteral("Choose the original file and the verification file first."));
        return;
    }
    const FormatCode originalCode =
        present::format_code_at(std::clamp(originalFormat->currentIndex(), 0, present::format_count() - 1));
    const FormatCode verificationCode =
        present::format_code_at(std::clamp(verificationFormat->currentIndex(), 0, present::format_count() - 1));

    clearTable(QStringLiteral("Reading the files..."));
    compared_ = choice();
    progress->setRange(0, 0); // busy until the pairs are counted
    stop_ = std::make_shared<std::atomic<bool>>(false);
    setRunning(true);

    // The worker touches no widget: it reads, compares and reports through the
    // queued pairsDone signal; the result comes back through the watcher.
    auto work = [this, runner = runner_, stop = stop_, originalName, verificationName, originalCode,
                 verificationCode]() {
        auto outcome = std::make_shared<Outcome>();
        WholeFileRun run =
            compare_whole_files({originalName, originalCode, {}}, {verificationName, verificationCode, {}},
                                [&](MeasurementFile original, MeasurementFile verification) {
                                    return runner(std::move(original), std::move(verification),
                                                  [this, stop](std::size_t done, std::size_t total) {
                                                      emit pairsDone(static_cast<int>(done), static_cast<int>(total));
                                                      return !stop->load();
                                                  });
                                });
        outcome->batch = std::move(run.batch);
        for (const FileMessage& note : run.notes)
            outcome->notes << qs(note.text);
        if (run.refusal)
            outcome->refusal = qs(run.refusal->message.text);
        return outcome;
    };
    watcher_.setFuture(QtConcurrent::run(std::move(work)));
}

void BatchWindow::cancel()
{
    if (!running() || !stop_)
        return;
    stop_->store(true);
    cancelButton->setEnabled(false);
    status->setText(QStringLiteral("Stopping after the pair at hand..."));
}

void BatchWindow::showProgress(int done, int total)
{
    if (!running())
        return;
    progress->setRange(0, std::max(total, 1));
    progress->setValue(done);
    progress->setTextVisible(true);
}

void BatchWindow::finishRun()
{
    const std::shared_ptr<Outcome> outcome = watcher_.future().result();
    setRunning(false);
    if (!outcome->refusal.isEmpty()) {
        resetProgress();
        status->setText(QStringLiteral("No table: a file was refused."));
        message(outcome->refusal);
        emit runEnded(false);
        return;
    }
    if (!outcome->batch) {
        resetProgress();
        status->setText(QStringLiteral("Cancelled: no table."));
        emit runEnded(false);
        return;
    }
    if (choice() != compared_) {
        resetProgress();
        status->setText(QStringLiteral("The files or formats changed during the comparison: Compare again for "
                                       "their table."));
        emit runEnded(false);
        return;
    }
    batch_ = std::move(outcome->batch);
    model_->setBatch(&*batch_);
    // A new table is sorted as the heading shows, as the last one was.
    if (const QHeaderView* sortedBy = table->horizontalHeader(); sortedBy->sortIndicatorSection() >= 0)
        model_->sort(sortedBy->sortIndicatorSection(), sortedBy->sortIndicatorOrder());
    const int rows = static_cast<int>(batch_->pairs.size());
    progress->setRange(0, std::max(rows, 1));
    progress->setValue(rows);
    progress->setTextVisible(true);
    counts->setText(qs(batch_counts(batch_->counts)));
    // Every cell whole: the columns fit their texts, and the window widens to show
    // them all when the screen has the room.
    QHeaderView* header = table->horizontalHeader();
    header->setStretchLastSection(false);
    int needed = 0;
    for (int column = 0; column < model_->columnCount(); ++column) {
        table->resizeColumnToContents(column);
        needed += header->sectionSize(column);
    }
    header->setStretchLastSection(true);
    needed += 2 * table->frameWidth() + table->verticalScrollBar()->sizeHint().width();
    const int extra = needed - table->width();
    if (extra > 0) {
        const QScreen* display = screen();
        const int room = display ? display->availableGeometry().width() : width() + extra;
        resize(std::min(width() + extra, std::max(width(), room)), height());
    }
    QStringList lines = outcome->notes;
    lines << QStringLiteral("Double-click a row, or press Enter on it, for its report and plot.");
    status->setText(lines.join(QLatin1Char('\n')));
    saveCsvButton->setEnabled(true);
    emit runEnded(true);
}

void BatchWindow::setRunning(bool running)
{
    runButton->setEnabled(!running);
    cancelButton->setEnabled(running);
    saveCsvButton->setEnabled(!running && batch_.has_value());
}

// A row without a comparison shows why across the figures' columns.
void BatchWindow::updateSpans()
{
    table->clearSpans();
    for (int row = 0; row < model_->rowCount(); ++row) {
        const PairOutcome* p = model_->pairAt(row);
        if (p && p->kind != PairOutcome::Kind::compared)
            table->setSpan(row, present::kStatusColumn, 1, model_->columnCount() - present::kStatusColumn);
    }
}

// ---- The CSV, the report and the plot ----

void BatchWindow::saveCsv()
{
    if (!batch_)
        return;
    FileDialogRequest request{QStringLiteral("SaveBatchCsvDialog"),
                              QStringLiteral("Save Table as CSV"),
                              QString::fromLatin1(kCsvFilter),
                              false,
                              true,
                              {}};
    std::optional<QString> chosen = interaction_.chooseFile(this, request);
    if (chosen)
        chosen = savedName(interaction_, this, *chosen, QStringLiteral(".csv"), QStringLiteral("Save Table as CSV"),
                           QStringLiteral("ReplaceCsvBox"));
    if (!chosen)
        return;
    for (const QString& input : {compared_.original, compared_.verification})
        if (same_file(chosen->toStdString(), input.toStdString())) {
            message(QStringLiteral("\"%1\" is a file this table compares: choose another file for the table.")
                        .arg(*chosen));
            return;
        }
    try {
        OutputFile file;
        file.create(chosen->toStdString());
        file.write(present::batch_csv(*batch_, compared_.original.toStdString(), compared_.verification.toStdString()));
        file.close();
        status->setText(QStringLiteral("Table saved as %1.").arg(*chosen));
    } catch (const IoError& e) {
        message(QString::fromStdString(e.what()));
    }
}

void BatchWindow::showPair(int row)
{
    const PairOutcome* p = model_->pairAt(row);
    if (!p)
        return;
    if (p->kind == PairOutcome::Kind::refused) {
        message(QStringLiteral("The series %1 has no report: it was refused. %2").arg(qs(p->id), qs(p->reason)));
        return;
    }
    if (p->kind != PairOutcome::Kind::compared) {
        message(QStringLiteral("The series %1 has no report: it is %2.")
                    .arg(qs(p->id), QString::fromLatin1(pair_status(*p))));
        return;
    }
    viewer_->show(*p);
}

} // namespace remeter::ui
