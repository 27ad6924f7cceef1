// The whole-file window: choosing the two files, the run on a worker thread, the
// table and its sorting, a pair's report and plot, and the CSV.
#include "ui/batch_window.h"

#include "core/errors.h"
#include "core/output_file.h"
#include "report/batch_report.h"
#include "report/report.h"
#include "report/summary.h"
#include "ui/plot/comparison_plot.h"
#include "ui/plot/plot_data.h"
#include "ui/plot/plot_interaction.h"
#include "ui/plot/plot_window.h"
#include "ui/texts.h"

#include <QAbstractTableModel>
#include <QComboBox>
#include <QFont>
#include <QFontDatabase>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTableView>
#include <QTextDocument>
#include <QVBoxLayout>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <cmath>
#include <new>
#include <numeric>
#include <sstream>

namespace remeter::ui {

namespace {

const char* const kCsvFilter = "CSV Files (*.csv)|*.csv|All Files (*.*)|*.*";

enum Column { kId, kSpan, kYears, kR, kSlope, kAvDifSq, kHardwoods, kConifers, kBias, kDating, kColumns };

QString qs(const std::string& text) { return QString::fromStdString(text); }

bool rejected(const PairOutcome& p)
{
    if (p.kind != PairOutcome::Kind::compared)
        return false;
    const Verdict v = p.comparison.verdict();
    return !v.hardwoods_accept || !v.conifers_accept;
}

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

MeasurementFile read_file(const std::string& name, char format, Input input)
{
    TextFile file;
    file.open(name);
    return read_file_as(file, format, input);
}

} // namespace

// ---- The table ----

// The pairs of a batch, one a row, in the order the user last sorted them (the
// batch's own order until then). Rows without a comparison stay below the others
// whichever way a figure is sorted.
class BatchTableModel : public QAbstractTableModel {
public:
    using QAbstractTableModel::QAbstractTableModel;

    void setBatch(const Batch* batch)
    {
        beginResetModel();
        batch_ = batch;
        order_.resize(batch ? batch->pairs.size() : 0);
        std::iota(order_.begin(), order_.end(), std::size_t{0});
        endResetModel();
    }

    const PairOutcome* pairAt(int row) const
    {
        if (!batch_ || row < 0 || static_cast<std::size_t>(row) >= order_.size())
            return nullptr;
        return &batch_->pairs[order_[static_cast<std::size_t>(row)]];
    }

    int rowCount(const QModelIndex& parent = {}) const override
    {
        return parent.isValid() ? 0 : static_cast<int>(order_.size());
    }
    int columnCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : kColumns; }

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        static const char* const kHeadings[kColumns] = {"Identifier", "Span", "Years", "r",      "Slope",
                                                        "AvDifSq",    "0.05", "0.01",  "Bias %", "Dating"};
        if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < kColumns)
            return QString::fromLatin1(kHeadings[section]);
        return QAbstractTableModel::headerData(section, orientation, role);
    }

    QVariant data(const QModelIndex& index, int role) const override
    {
        const PairOutcome* p = pairAt(index.row());
        if (!p)
            return {};
        const int column = index.column();
        const bool compared = p->kind == PairOutcome::Kind::compared;
        switch (role) {
        case Qt::DisplayRole: return text(*p, column);
        case Qt::TextAlignmentRole:
            if (compared && column >= kYears && column <= kBias && column != kHardwoods && column != kConifers)
                return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
            return QVariant::fromValue(Qt::AlignLeft | Qt::AlignVCenter);
        case Qt::BackgroundRole:
            if (column == kDating && p->has_slip())
                return BatchWindow::slipBackground();
            if (rejected(*p))
                return BatchWindow::rejectBackground();
            return {};
        case Qt::ForegroundRole:
            if (!compared)
                return QColor(Qt::darkGray);
            if ((column == kHardwoods || column == kConifers) && text(*p, column) == QLatin1String("REJECT"))
                return QColor(160, 0, 0);
            return {};
        case Qt::FontRole: {
            QFont font;
            if (!compared)
                font.setItalic(true);
            else if ((column == kDating && p->has_slip()) ||
                     ((column == kHardwoods || column == kConifers) && text(*p, column) == QLatin1String("REJECT")))
                font.setBold(true);
            else
                return {};
            return font;
        }
        case Qt::ToolTipRole:
            if (compared && column == kDating)
                return qs(dating_text(p->findings.dating)).trimmed();
            if (compared && column == kId)
                return qs(p->original.shown() + "\n" + p->verification.shown());
            return {};
        default: return {};
        }
    }

    void sort(int column, Qt::SortOrder order) override
    {
        if (!batch_)
            return;
        emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
        const QModelIndexList before = persistentIndexList();
        std::vector<std::size_t> pairsBefore;
        for (const QModelIndex& index : before)
            pairsBefore.push_back(order_[static_cast<std::size_t>(index.row())]);

        std::iota(order_.begin(), order_.end(), std::size_t{0});
        if (column >= 0 && column < kColumns) {
            const bool descending = order == Qt::DescendingOrder;
            std::stable_sort(order_.begin(), order_.end(), [&](std::size_t a, std::size_t b) {
                const PairOutcome& pa = batch_->pairs[a];
                const PairOutcome& pb = batch_->pairs[b];
                const bool ha = column == kId || has_key(pa, column);
                const bool hb = column == kId || has_key(pb, column);
                if (ha != hb)
                    return ha; // rows with the figure come first either way
                if (!ha)
                    return false;
                return descending ? less(pb, pa, column) : less(pa, pb, column);
            });
        }

        std::vector<std::size_t> rowOf(order_.size());
        for (std::size_t row = 0; row < order_.size(); ++row)
            rowOf[order_[row]] = row;
        QModelIndexList after;
        for (std::size_t k = 0; k < static_cast<std::size_t>(before.size()); ++k)
            after << index(static_cast<int>(rowOf[pairsBefore[k]]), before[static_cast<qsizetype>(k)].column());
        changePersistentIndexList(before, after);
        emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
    }

private:
    static QString text(const PairOutcome& p, int column)
    {
        if (column == kId)
            return qs(p.id);
        if (p.kind != PairOutcome::Kind::compared)
            return column == kSpan ? QString::fromLatin1(pair_status(p)) : QString();
        const Comparison& c = p.comparison;
        switch (column) {
        case kSpan: return QStringLiteral("%1-%2").arg(c.FIRSTYR).arg(c.LASTYR);
        case kYears: return QString::number(c.DATAOBS);
        case kR: return qs(fixed(c.R, 0, 3));
        case kSlope: return qs(fixed(c.SLOPE, 0, 3));
        case kAvDifSq: return qs(fixed(c.AVDIFSQ, 0, 3));
        case kHardwoods: return QString::fromLatin1(plot::verdict_word(c.verdict().hardwoods_accept));
        case kConifers: return QString::fromLatin1(plot::verdict_word(c.verdict().conifers_accept));
        case kBias: return qs(fixed(p.findings.agreement.relative_bias, 0, 1));
        case kDating: return qs(dating_finding(p.findings.dating));
        default: return {};
        }
    }

    static double number(const PairOutcome& p, int column)
    {
        const Comparison& c = p.comparison;
        switch (column) {
        case kSpan: return c.FIRSTYR;
        case kYears: return c.DATAOBS;
        case kR: return c.R;
        case kSlope: return c.SLOPE;
        case kAvDifSq: return c.AVDIFSQ;
        case kBias: return p.findings.agreement.relative_bias;
        default: return 0.0;
        }
    }

    static bool is_number_column(int column)
    {
        return column == kSpan || column == kYears || column == kR || column == kSlope || column == kAvDifSq ||
               column == kBias;
    }

    static bool has_key(const PairOutcome& p, int column)
    {
        if (p.kind != PairOutcome::Kind::compared)
            return false;
        return !is_number_column(column) || std::isfinite(number(p, column));
    }

    static bool less(const PairOutcome& a, const PairOutcome& b, int column)
    {
        if (column == kSpan && a.comparison.FIRSTYR == b.comparison.FIRSTYR)
            return a.comparison.LASTYR < b.comparison.LASTYR;
        if (is_number_column(column))
            return number(a, column) < number(b, column);
        return text(a, column) < text(b, column);
    }

    const Batch* batch_ = nullptr;
    std::vector<std::size_t> order_; // order_[row] is the pair's place in the batch
};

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
      plotDialogs_(plot::plot_dialogs(interaction))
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
    delete plotWindow_.data(); // it must not outlive the dialogs it uses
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
    progress->setRange(0, 1);
    progress->setValue(0);
    progress->setFormat(QStringLiteral("%v of %m pairs"));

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
    table->setToolTip(QStringLiteral("Click a heading to sort; double-click a row for its report and plot"));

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
    connect(runButton, &QPushButton::clicked, this, &BatchWindow::run);
    connect(cancelButton, &QPushButton::clicked, this, &BatchWindow::cancel);
    connect(saveCsvButton, &QPushButton::clicked, this, &BatchWindow::saveCsv);
    connect(table, &QTableView::doubleClicked, this, [this](const QModelIndex& index) { showPair(index.row()); });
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

void BatchWindow::message(const QString& text) { interaction_.showMessage(this, text); }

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
                                    QString::fromLatin1(kMeasurementFilter),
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
    const char guess = sniff_format(*text);
    const int position = guess == 0 ? -1 : format_position(guess);
    if (position < 0) {
        c.note->setText(QStringLiteral("The file's content does not show its format: choose it in the list."));
        return;
    }
    c.format->setCurrentIndex(position);
    c.note->setText(QStringLiteral("Format set to %1, as the file's content shows; change it if that is wrong.")
                        .arg(QString::fromStdString(format_label(guess))));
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
    const char originalCode = format_code_at(std::clamp(originalFormat->currentIndex(), 0, format_count() - 1));
    const char verificationCode = format_code_at(std::clamp(verificationFormat->currentIndex(), 0, format_count() - 1));

    batch_.reset();
    model_->setBatch(nullptr);
    counts->clear();
    status->setText(QStringLiteral("Reading the files..."));
    progress->setRange(0, 0); // busy until the pairs are counted
    stop_ = std::make_shared<std::atomic<bool>>(false);
    setRunning(true);

    // The worker touches no widget: it reads, compares and reports through the
    // queued pairsDone signal; the result comes back through the watcher.
    auto work = [this, runner = runner_, stop = stop_, originalName, verificationName, originalCode,
                 verificationCode]() {
        auto outcome = std::make_shared<Outcome>();
        try {
            MeasurementFile original = read_file(originalName, originalCode, Input::original);
            MeasurementFile verification = read_file(verificationName, verificationCode, Input::verification);
            if (original.header_lines > 0)
                outcome->notes << qs(header_note(original, Input::original));
            if (verification.header_lines > 0)
                outcome->notes << qs(header_note(verification, Input::verification));
            outcome->batch =
                runner(std::move(original), std::move(verification), [this, stop](std::size_t done, std::size_t total) {
                    emit pairsDone(static_cast<int>(done), static_cast<int>(total));
                    return !stop->load();
                });
        } catch (const Refusal& e) {
            outcome->refusal = QString::fromStdString(e.what());
        } catch (const IoError& e) {
            outcome->refusal = QString::fromStdString(e.what());
        } catch (const std::bad_alloc&) {
            outcome->refusal = QStringLiteral("There is not enough memory to compare these files.");
        }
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
}

void BatchWindow::finishRun()
{
    const std::shared_ptr<Outcome> outcome = watcher_.future().result();
    setRunning(false);
    if (!outcome->refusal.isEmpty()) {
        progress->setRange(0, 1);
        progress->setValue(0);
        status->setText(QStringLiteral("No table: a file was refused."));
        message(outcome->refusal);
        emit runEnded(false);
        return;
    }
    if (!outcome->batch) {
        progress->setRange(0, 1);
        progress->setValue(0);
        status->setText(QStringLiteral("Cancelled: no table."));
        emit runEnded(false);
        return;
    }
    batch_ = std::move(outcome->batch);
    model_->setBatch(&*batch_);
    const int rows = static_cast<int>(batch_->pairs.size());
    progress->setRange(0, std::max(rows, 1));
    progress->setValue(rows);
    counts->setText(qs(batch_counts(batch_->counts)));
    // Every cell whole: the columns fit their texts, and the window widens to show
    // them all when the screen has the room.
    QHeaderView* header = table->horizontalHeader();
    header->setStretchLastSection(false);
    int needed = 0;
    for (int column = 0; column < kColumns; ++column) {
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
    lines << QStringLiteral("Double-click a row for its report and plot.");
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
            table->setSpan(row, kSpan, 1, kColumns - kSpan);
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
    const std::optional<QString> chosen = interaction_.chooseFile(this, request);
    if (!chosen)
        return;
    try {
        OutputFile file;
        file.create(chosen->toStdString());
        file.write(batch_csv(*batch_));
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
    if (p->kind != PairOutcome::Kind::compared) {
        message(QStringLiteral("The series %1 has no report: it is %2.")
                    .arg(qs(p->id), QString::fromLatin1(pair_status(*p))));
        return;
    }
    const std::string originalName = p->original.shown();
    const std::string verificationName = p->verification.shown();

    if (!reportWindow_) {
        reportWindow_ = new QMainWindow(this);
        reportWindow_->setObjectName(QStringLiteral("BatchReportWindow"));
        reportWindow_->setAttribute(Qt::WA_QuitOnClose, false);
        reportView_ = new QPlainTextEdit(reportWindow_);
        reportView_->setObjectName(QStringLiteral("BatchReportView"));
        reportView_->setReadOnly(true);
        reportView_->setLineWrapMode(QPlainTextEdit::NoWrap);
        reportView_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
        reportWindow_->setCentralWidget(reportView_);
    }
    QString report = qs(results_report(p->comparison, originalName, verificationName));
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
    reportWindow_->setWindowTitle(QStringLiteral("Remeter Report - %1").arg(qs(p->id)));

    if (!plotWindow_) {
        plotWindow_ = new plot::PlotWindow(*plotDialogs_, this);
        plotWindow_->setObjectName(QStringLiteral("BatchPlotWindow"));
        plotWindow_->setAttribute(Qt::WA_QuitOnClose, false);
    }
    plotWindow_->setData(plot::make_plot_data(p->comparison, originalName, verificationName));

    for (QMainWindow* window : {static_cast<QMainWindow*>(plotWindow_.data()), reportWindow_.data()}) {
        window->show();
        window->raise();
    }
    reportWindow_->activateWindow();
}

} // namespace remeter::ui
