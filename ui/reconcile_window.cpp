// The reconcile window: the plan's table beside the plot, decisions, undo, the live
// line, and the plan and series files.
#include "ui/reconcile_window.h"

#include "core/errors.h"
#include "core/file_bytes.h"
#include "core/findings.h"
#include "core/formats/registry.h"
#include "core/paths.h"
#include "core/readers.h"
#include "core/reconciled_file.h"
#include "core/sha256.h"
#include "present/plan_rows.h"
#include "present/plot_model.h"
#include "present/words.h"
#include "report/plan_json.h"
#include "ui/file_filters.h"
#include "ui/interaction.h"
#include "ui/plan_model.h"
#include "ui/plot/comparison_plot.h"
#include "ui/plot/plot_window.h"
#include "ui/texts.h"

#include "remeter_version.h"

#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateTime>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QSplitter>
#include <QStatusBar>
#include <QTableView>
#include <QUndoStack>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <filesystem>

namespace remeter::ui {

namespace {

constexpr const char* kPlanFilter = "Reconciliation Plans (*.json)|*.json|All files (*)|*";
// Years shown either side of the selected one in the plot.
constexpr int kYearsAround = 15;

// Whether two readings of a series hold the same years and widths.
bool same_series(const Series& a, const Series& b)
{
    return a.first_year == b.first_year && a.widths.size() == b.widths.size() &&
           std::equal(a.widths.begin(), a.widths.end(), b.widths.begin(),
                      [](double x, double y) { return x == y || (std::isnan(x) && std::isnan(y)); });
}

ReconcileInput load(const InputFile& file, Input input)
{
    std::string bytes = read_file_bytes(file.name, kMaxMeasurementFile);
    ReconcileInput loaded;
    loaded.sha256 = sha256_hex(bytes);
    // In the format the run read it in, every byte as on disk, as the run reads.
    const MeasurementFile m = read_file_as(bytes, file.name, file.format, input);
    loaded.series = choose_series(m, file.series, input);
    loaded.file = input_file(m, loaded.series);
    return loaded;
}

QString operatorName()
{
    QString name = qEnvironmentVariable("USER");
    if (name.isEmpty())
        name = qEnvironmentVariable("USERNAME");
    return name;
}

// One step of decisions: the edits of some rows before and after.
class EditCommand : public QUndoCommand {
public:
    EditCommand(PlanModel& model, const QString& text, std::vector<int> rows, std::vector<Edit> after)
        : QUndoCommand(text),
          model_(model),
          rows_(std::move(rows)),
          after_(std::move(after))
    {
        for (const int row : rows_)
            before_.push_back(model_.edit(row));
    }
    void redo() override { set(after_); }
    void undo() override { set(before_); }

private:
    void set(const std::vector<Edit>& edits)
    {
        for (std::size_t k = 0; k < rows_.size(); ++k)
            model_.setEdit(rows_[k], edits[k]);
    }
    PlanModel& model_;
    std::vector<int> rows_;
    std::vector<Edit> before_;
    std::vector<Edit> after_;
};

} // namespace

ReconcileWindow* ReconcileWindow::open(Interaction& interaction, const RunResult& run, QWidget* parent)
{
    try {
        ReconcileInput original = load(run.original, Input::original);
        ReconcileInput verification = load(run.verification, Input::verification);
        // The files are read again by their names: one saved anew since the run holds
        // another series than the run compared, which is not reconciled in its place.
        for (const auto& [read, compared] :
             {std::pair{&original, &run.comparison.original}, std::pair{&verification, &run.comparison.verification}})
            if (!same_series(read->series, *compared))
                throw Refusal(read->file.shown() +
                              " no longer holds what the run compared: it was saved anew since. Run the comparison "
                              "again, then reconcile.");
        if (!common_span(original.series, verification.series))
            throw Refusal("No overlap between " + original.file.shown() + " and " + verification.file.shown() + ".");
        return new ReconcileWindow(interaction, std::move(original), std::move(verification), parent);
    } catch (const std::exception& e) {
        interaction.showMessage(
            parent, QStringLiteral("Cannot reconcile the last run's files: %1").arg(QString::fromStdString(e.what())));
        return nullptr;
    }
}

ReconcileWindow::ReconcileWindow(Interaction& interaction, ReconcileInput original, ReconcileInput verification,
                                 QWidget* parent)
    : QMainWindow(parent),
      interaction_(interaction),
      original_(std::move(original)),
      verification_(std::move(verification))
{
    setObjectName(QStringLiteral("ReconcileWindow"));
    setWindowFlag(Qt::Window);
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(
        QStringLiteral("Reconcile \u2013 %1 and %2[*]")
            .arg(QString::fromStdString(original_.file.shown()), QString::fromStdString(verification_.file.shown())));

    const RunResult run{original_.file, verification_.file, compare(original_.series, verification_.series)};
    Plan plan = propose(run, examine(run));
    plan.original.sha256 = original_.sha256;
    plan.verification.sha256 = verification_.sha256;

    model_ = new PlanModel(this);
    model_->setPlan(std::move(plan));
    undo_ = new QUndoStack(this);
    build();
    plot_->setData(present::make_plot_model(run));
    // The run's summary under the charts would squeeze them: the live line below
    // says what counts here.
    if (auto* summary = plot_->findChild<QLabel*>(QStringLiteral("PlotSummary")))
        summary->hide();
    connect(undo_, &QUndoStack::indexChanged, this, &ReconcileWindow::updateLive);
    connect(undo_, &QUndoStack::cleanChanged, this, [this](bool clean) { setWindowModified(!clean); });
    updateLive();
    if (model_->rowCount() > 0)
        table_->selectRow(0);
    if (parent)
        parent->installEventFilter(this);
}

ReconcileWindow::~ReconcileWindow()
{
    // The undo stack clears itself as it goes, and says so: not to this window, which is
    // already half gone by then.
    undo_->disconnect(this);
    delete plot_;
}

void ReconcileWindow::build()
{
    auto* central = new QWidget(this);
    central->setObjectName(QStringLiteral("ReconcileCentral"));
    auto* splitter = new QSplitter(Qt::Horizontal, central);
    splitter->setObjectName(QStringLiteral("ReconcileSplitter"));

    auto* left = new QWidget(splitter);
    left->setObjectName(QStringLiteral("PlanPane"));
    table_ = new QTableView(left);
    table_->setObjectName(QStringLiteral("PlanTable"));
    table_->setModel(model_);
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    table_->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed);
    table_->verticalHeader()->hide();
    table_->horizontalHeader()->setStretchLastSection(true);
    table_->resizeColumnsToContents();
    table_->installEventFilter(this);
    table_->setContextMenuPolicy(Qt::ActionsContextMenu);
    connect(model_, &PlanModel::noteEdited, this, [this](int row, const QString& note) {
        Edit e = model_->edit(row);
        e.note = note.toStdString();
        pushEdits(QStringLiteral("note of %1").arg(e.year), {row}, {e});
    });
    connect(table_->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) { followYear(current.row()); });

    // The decisions: a button and an entry of the table's context menu each.
    auto* buttons = new QGridLayout;
    int placed = 0;
    auto decision = [&](const char* name, const QString& text, void (ReconcileWindow::*slot)()) {
        auto* button = new QPushButton(text, left);
        button->setObjectName(QLatin1String(name));
        button->setFocusPolicy(Qt::NoFocus);
        connect(button, &QPushButton::clicked, this, slot);
        buttons->addWidget(button, placed / 4, placed % 4);
        ++placed;
        auto* action = new QAction(text, table_);
        action->setObjectName(QLatin1String(name).chopped(6) + QStringLiteral("Action"));
        connect(action, &QAction::triggered, this, slot);
        table_->addAction(action);
        return button;
    };
    decision("KeepOriginalButton", QStringLiteral("Original (O)"), &ReconcileWindow::keepOriginal);
    decision("TakeVerificationButton", QStringLiteral("Verification (V)"), &ReconcileWindow::takeVerification);
    decision("MeanButton", QStringLiteral("Mean (M)"), &ReconcileWindow::takeMean);
    decision("UndecidedButton", QStringLiteral("Undecided (U)"), &ReconcileWindow::makeUndecided);
    decision("InsertButton", QStringLiteral("Insert ring (I)"), &ReconcileWindow::insertRing);
    decision("DeleteButton", QStringLiteral("Delete ring (D)"), &ReconcileWindow::deleteRing);
    decision("TakeProposalsButton", QStringLiteral("Proposals for undecided (P)"), &ReconcileWindow::takeProposals);

    auto* typedRow = new QHBoxLayout;
    auto* widthLabel = new QLabel(QStringLiteral("&Width (mm):"), left);
    widthLabel->setObjectName(QStringLiteral("WidthLabel"));
    widthEdit_ = new QLineEdit(left);
    widthEdit_->setObjectName(QStringLiteral("WidthEdit"));
    widthEdit_->setPlaceholderText(QStringLiteral("type a width, then Enter (or I to insert)"));
    widthEdit_->installEventFilter(this);
    widthLabel->setBuddy(widthEdit_);
    connect(widthEdit_, &QLineEdit::returnPressed, this, &ReconcileWindow::takeTyped);
    auto* typedButton = new QPushButton(QStringLiteral("Typed width (Enter)"), left);
    typedButton->setObjectName(QStringLiteral("TypedButton"));
    typedButton->setFocusPolicy(Qt::NoFocus);
    connect(typedButton, &QPushButton::clicked, this, &ReconcileWindow::takeTyped);
    auto* formatLabel = new QLabel(QStringLiteral("Series format:"), left);
    formatLabel->setObjectName(QStringLiteral("SeriesFormatLabel"));
    formatCombo_ = new QComboBox(left);
    formatCombo_->setObjectName(QStringLiteral("SeriesFormatCombo"));
    // Every format the program writes; first chosen, the original's own when it is one of
    // them and holds the series, else the first that holds it.
    for (const Format& f : all_formats())
        if (f.write)
            formatCombo_->addItem(QStringLiteral("%1 (%2)")
                                      .arg(QString::fromStdString(format_label(f.code)))
                                      .arg(QChar::fromLatin1(format_letter(f.code))),
                                  QVariant(int(format_letter(f.code))));
    const FormatCode offered = offered_series_format(original_.series, original_.file.name, original_.file.format);
    formatCombo_->setCurrentIndex(std::max(0, formatCombo_->findData(QVariant(int(format_letter(offered))))));
    formatLabel->setBuddy(formatCombo_);
    typedRow->addWidget(widthLabel);
    typedRow->addWidget(widthEdit_, 1);
    typedRow->addWidget(typedButton);
    auto* formatRow = new QHBoxLayout;
    formatRow->addWidget(formatLabel);
    formatRow->addWidget(formatCombo_);
    formatRow->addStretch(1);

    auto* leftLayout = new QVBoxLayout(left);
    leftLayout->setContentsMargins(0, 0, 0, 0);
    leftLayout->addWidget(table_, 1);
    leftLayout->addLayout(buttons);
    leftLayout->addLayout(typedRow);
    leftLayout->addLayout(formatRow);

    // The comparison's plot, a widget inside this window.
    plot_ = new plot::PlotWindow(interaction_, splitter);
    plot_->setObjectName(QStringLiteral("ReconcilePlot"));
    plot_->setWindowFlags(Qt::Widget);
    splitter->addWidget(left);
    splitter->addWidget(plot_);
    splitter->setStretchFactor(0, 1);
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({600, 680});

    live_ = new QLabel(central);
    live_->setObjectName(QStringLiteral("LiveLine"));
    live_->setWordWrap(true);
    live_->setTextInteractionFlags(Qt::TextSelectableByMouse);

    auto* layout = new QVBoxLayout(central);
    layout->addWidget(splitter, 1);
    layout->addWidget(live_);
    setCentralWidget(central);

    // Menus.
    menuBar()->setObjectName(QStringLiteral("ReconcileMenu"));
    QMenu* file = menuBar()->addMenu(QStringLiteral("&File"));
    file->setObjectName(QStringLiteral("ReconcileFileMenu"));
    auto item = [](QMenu* menu, const char* name, const QString& text, const QKeySequence& keys) {
        QAction* action = menu->addAction(text);
        action->setObjectName(QLatin1String(name));
        action->setShortcut(keys);
        return action;
    };
    connect(item(file, "OpenPlanAction", QStringLiteral("&Open Plan\u2026"), QKeySequence::Open), &QAction::triggered,
            this, &ReconcileWindow::openPlan);
    connect(item(file, "SavePlanAction", QStringLiteral("&Save Plan\u2026"), QKeySequence::Save), &QAction::triggered,
            this, &ReconcileWindow::savePlan);
    connect(item(file, "SaveSeriesAction", QStringLiteral("Save Se&ries\u2026"), QKeySequence()), &QAction::triggered,
            this, &ReconcileWindow::saveSeries);
    file->addSeparator();
    connect(item(file, "CloseReconcileAction", QStringLiteral("&Close"), QKeySequence::Close), &QAction::triggered,
            this, &QWidget::close);
    QMenu* edit = menuBar()->addMenu(QStringLiteral("&Edit"));
    edit->setObjectName(QStringLiteral("ReconcileEditMenu"));
    QAction* undo = undo_->createUndoAction(this, QStringLiteral("&Undo"));
    undo->setObjectName(QStringLiteral("UndoAction"));
    undo->setShortcut(QKeySequence::Undo);
    QAction* redo = undo_->createRedoAction(this, QStringLiteral("&Redo"));
    redo->setObjectName(QStringLiteral("RedoAction"));
    redo->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_Y), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)});
    edit->addAction(undo);
    edit->addAction(redo);

    statusBar()->setObjectName(QStringLiteral("ReconcileStatus"));
    resize(1280, 720);
}

std::vector<int> ReconcileWindow::selectedRows() const
{
    std::vector<int> rows;
    for (const QModelIndex& index : table_->selectionModel()->selectedRows())
        rows.push_back(index.row());
    if (rows.empty() && table_->currentIndex().isValid())
        rows.push_back(table_->currentIndex().row());
    std::sort(rows.begin(), rows.end());
    return rows;
}

std::optional<double> ReconcileWindow::typedWidth()
{
    QString text = widthEdit_->text().trimmed();
    text.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double width = text.toDouble(&ok);
    if (!ok || !std::isfinite(width) || width < 0) {
        statusBar()->showMessage(
            text.isEmpty() ? QStringLiteral("Type the width in mm in the width box first.")
                           : QStringLiteral("\"%1\" is not a width: type a number of mm, such as 1.25.").arg(text));
        widthEdit_->setFocus();
        return std::nullopt;
    }
    return width;
}

void ReconcileWindow::decide(Choice choice, bool needsWidth)
{
    const std::vector<int> rows = selectedRows();
    if (rows.empty())
        return;
    Decision d{choice, kNotAvailable};
    if (needsWidth) {
        const std::optional<double> width = typedWidth();
        if (!width)
            return;
        d.width = *width;
    }
    for (const int row : rows)
        if (const std::string why = decision_refusal(model_->edit(row), choice); !why.empty()) {
            statusBar()->showMessage(QString::fromStdString(why));
            return;
        }
    if (choice == Choice::insert_ring || choice == Choice::delete_ring)
        for (const int row : rows)
            if (!(model_->edit(row).why & kListedForSlip)) {
                statusBar()->showMessage(QStringLiteral("A ring is inserted or deleted only at a slip; %1 is no slip.")
                                             .arg(model_->edit(row).year));
                return;
            }
    const std::string who = operatorName().toStdString();
    const std::string when = QDateTime::currentDateTimeUtc().toString(Qt::ISODate).toStdString();
    std::vector<Edit> edits;
    for (const int row : rows) {
        Edit e = model_->edit(row);
        e.decision = d;
        e.operator_name = choice == Choice::undecided ? std::string() : who;
        e.date = choice == Choice::undecided ? std::string() : when;
        edits.push_back(std::move(e));
    }
    pushEdits(QStringLiteral("%1 at %2").arg(decision_text(d)).arg(edits.front().year), rows, edits);
    if (needsWidth)
        widthEdit_->clear();
    // On to the next ring, as a technician goes down the list.
    const int next = std::min(rows.back() + 1, model_->rowCount() - 1);
    table_->selectRow(next);
    table_->setFocus();
}

void ReconcileWindow::pushEdits(const QString& text, const std::vector<int>& rows, const std::vector<Edit>& edits)
{
    undo_->push(new EditCommand(*model_, text, rows, edits));
}

void ReconcileWindow::keepOriginal() { decide(Choice::keep_original); }
void ReconcileWindow::takeVerification() { decide(Choice::take_verification); }
void ReconcileWindow::takeMean() { decide(Choice::mean); }
void ReconcileWindow::takeTyped() { decide(Choice::typed, true); }
void ReconcileWindow::insertRing() { decide(Choice::insert_ring, true); }
void ReconcileWindow::deleteRing() { decide(Choice::delete_ring); }
void ReconcileWindow::makeUndecided() { decide(Choice::undecided); }

void ReconcileWindow::takeProposals()
{
    std::vector<int> rows;
    std::vector<Edit> edits;
    const std::string who = operatorName().toStdString();
    const std::string when = QDateTime::currentDateTimeUtc().toString(Qt::ISODate).toStdString();
    for (int row = 0; row < model_->rowCount(); ++row) {
        Edit e = model_->edit(row);
        if (e.decision.choice != Choice::undecided)
            continue;
        e.decision = e.proposed;
        e.operator_name = who;
        e.date = when;
        rows.push_back(row);
        edits.push_back(std::move(e));
    }
    if (!rows.empty())
        pushEdits(QStringLiteral("the proposals"), rows, edits);
}

bool ReconcileWindow::eventFilter(QObject* watched, QEvent* event)
{
    // The main window closing ends the program: unsaved decisions are asked for first,
    // and this window closes with it.
    if (watched == parent() && event->type() == QEvent::Close) {
        if (!isVisible())
            return false;
        if (!mayDiscard()) {
            event->ignore();
            return true;
        }
        undo_->setClean();
        close();
        return false;
    }
    if (event->type() != QEvent::KeyPress)
        return QMainWindow::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    const Qt::KeyboardModifiers mods = key->modifiers() & ~(Qt::KeypadModifier | Qt::ShiftModifier);
    if (mods != Qt::NoModifier)
        return QMainWindow::eventFilter(watched, event);
    if (watched == widthEdit_) {
        if (key->key() == Qt::Key_I) {
            insertRing();
            return true;
        }
        if (key->key() == Qt::Key_Escape) {
            widthEdit_->clear();
            table_->setFocus();
            return true;
        }
        return QMainWindow::eventFilter(watched, event);
    }
    if (watched != table_)
        return QMainWindow::eventFilter(watched, event);
    switch (key->key()) {
    case Qt::Key_O: keepOriginal(); return true;
    case Qt::Key_V: takeVerification(); return true;
    case Qt::Key_M: takeMean(); return true;
    case Qt::Key_I: insertRing(); return true;
    case Qt::Key_D: deleteRing(); return true;
    case Qt::Key_U: makeUndecided(); return true;
    case Qt::Key_P: takeProposals(); return true;
    case Qt::Key_N:
        if (table_->currentIndex().isValid())
            table_->edit(model_->index(table_->currentIndex().row(), PlanModel::Note));
        return true;
    default: break;
    }
    const QString text = key->text();
    if (text.size() == 1 && (text[0].isDigit() || text[0] == QLatin1Char('.') || text[0] == QLatin1Char(','))) {
        widthEdit_->setText(text);
        widthEdit_->setFocus();
        return true;
    }
    return QMainWindow::eventFilter(watched, event);
}

void ReconcileWindow::followYear(int row)
{
    if (row < 0 || row >= model_->rowCount())
        return;
    const int year = model_->edit(row).year;
    const present::PlotModel& data = plot_->data();
    if (data.empty())
        return;
    const int first = data.years.front();
    const int last = data.years.back();
    const int from = std::max(first, std::min(year, last) - kYearsAround);
    const int to = std::min(last, std::max(year, first) + kYearsAround);
    plot_->setYearRange(from - 0.5, to + 0.5);
    plot_->showYear(year);
}

Series ReconcileWindow::reconciled(bool acceptProposed) const
{
    Series s = apply(model_->plan(), {original_.series, original_.file.name, original_.sha256},
                     {verification_.series, verification_.file.name, verification_.sha256}, acceptProposed);
    s.id = reconciled_identifier(s, original_.file.name);
    return s;
}

void ReconcileWindow::updateLive()
{
    live_->setText(QString::fromStdString(
        present::live_line(model_->plan(), {original_.series, original_.file.name, original_.sha256},
                           {verification_.series, verification_.file.name, verification_.sha256},
                           coarser_unit_mm(original_.series, verification_.series))));
}

QString ReconcileWindow::liveText() const { return live_->text(); }

QString ReconcileWindow::planFilter() const { return QString::fromLatin1(kPlanFilter); }

bool ReconcileWindow::savePlan()
{
    FileDialogRequest request;
    request.objectName = QStringLiteral("SavePlanDialog");
    request.caption = QStringLiteral("Save the Plan");
    request.filter = planFilter();
    request.existingOnly = false;
    std::optional<QString> chosen = interaction_.chooseFile(this, request);
    if (chosen)
        chosen = savedName(interaction_, this, *chosen, QStringLiteral(".json"), request.caption,
                           QStringLiteral("ReplacePlanBox"));
    if (!chosen)
        return false;
    const std::string path = chosen->toStdString();
    for (const std::string& input : {original_.file.name, verification_.file.name})
        if (same_file(path, input)) {
            interaction_.showMessage(
                this, QStringLiteral("\"%1\" is an input of this plan: choose another file.").arg(*chosen));
            return false;
        }
    Plan plan = model_->plan();
    plan.name = path;
    try {
        replace_file(path, plan_json_text(plan));
    } catch (const IoError& e) {
        interaction_.showMessage(this, QString::fromStdString(e.what()));
        return false;
    }
    model_->plan().name = path;
    planFile_ = *chosen;
    undo_->setClean();
    statusBar()->showMessage(QStringLiteral("Saved the plan to %1.").arg(*chosen));
    return true;
}

void ReconcileWindow::openPlan()
{
    if (!mayDiscard())
        return;
    FileDialogRequest request;
    request.objectName = QStringLiteral("OpenPlanDialog");
    request.caption = QStringLiteral("Open a Plan");
    request.filter = planFilter();
    const std::optional<QString> chosen = interaction_.chooseFile(this, request);
    if (!chosen)
        return;
    const std::string path = chosen->toStdString();
    try {
        Plan plan = read_plan(read_file_bytes(path, kMaxPlanFile), path);
        // The plan must be for these very files and series, and fit them.
        for (const Input input : {Input::original, Input::verification}) {
            const ReconcileInput& mine = input == Input::original ? original_ : verification_;
            check_plan_file(plan, input, mine.file.name, mine.sha256);
        }
        apply(plan, {original_.series, original_.file.name, original_.sha256},
              {verification_.series, verification_.file.name, verification_.sha256}, true);
        model_->setPlan(std::move(plan));
    } catch (const std::exception& e) {
        interaction_.showMessage(this, QStringLiteral("The plan was not opened: %1.  The decisions shown are kept.")
                                           .arg(QString::fromStdString(e.what())));
        return;
    }
    undo_->clear();
    undo_->setClean();
    planFile_ = *chosen;
    updateLive();
    if (model_->rowCount() > 0)
        table_->selectRow(0);
    statusBar()->showMessage(QStringLiteral("Opened the plan %1.").arg(*chosen));
}

void ReconcileWindow::saveSeries()
{
    const int undecided = model_->undecided();
    if (undecided > 0) {
        interaction_.showMessage(
            this,
            QStringLiteral("%1 of the plan's edits %2 undecided.  Decide %3, or press P to take the "
                           "proposals, before saving the series.")
                .arg(undecided)
                .arg(QLatin1String(undecided == 1 ? "is" : "are"), QLatin1String(undecided == 1 ? "it" : "them")));
        return;
    }
    Series s;
    try {
        s = reconciled(false);
    } catch (const Refusal& r) {
        interaction_.showMessage(this, QString::fromStdString(r.what()));
        return;
    }
    // The series' file names the plan that made it: the plan is saved first.
    if ((planFile_.isEmpty() || !undo_->isClean()) && !savePlan())
        return;
    FileDialogRequest request;
    request.objectName = QStringLiteral("SaveSeriesDialog");
    request.caption = QStringLiteral("Save the Reconciled Series");
    const FormatCode format = static_cast<FormatCode>(formatCombo_->currentData().toInt());
    request.filter = QString::fromStdString(series_filter(format));
    request.existingOnly = false;
    std::optional<QString> chosen = interaction_.chooseFile(this, request);
    if (chosen)
        chosen = savedName(interaction_, this, *chosen, QString::fromStdString(series_extension(format)),
                           request.caption, QStringLiteral("ReplaceSeriesBox"));
    if (!chosen)
        return;
    const std::string path = chosen->toStdString();
    for (const std::string& input : {original_.file.name, verification_.file.name, planFile_.toStdString()})
        if (same_file(path, input)) {
            interaction_.showMessage(this, QStringLiteral("\"%1\" is an input of this reconciliation or its plan: "
                                                          "choose another file for the series.")
                                               .arg(*chosen));
            return;
        }
    try {
        const std::string planBytes = read_file_bytes(planFile_.toStdString(), kMaxPlanFile);
        // The series names the plan file by its fingerprint: that file must hold these
        // decisions, not others written there since.
        bool same = false;
        try {
            same = read_plan(planBytes, planFile_.toStdString()) == model_->plan();
        } catch (const Refusal&) {
        }
        if (!same) {
            interaction_.showMessage(this, QStringLiteral("The plan file \"%1\" no longer holds the decisions shown "
                                                          "here.  Save the plan again (File | Save Plan) before "
                                                          "saving the series, so that the series names the plan "
                                                          "that made it.")
                                               .arg(planFile_));
            return;
        }
        // What is written reads back as one series before the file is touched.
        const ReconciledFile file =
            reconciled_file(s, format, "Remeter " REMETER_VERSION,
                            std::filesystem::path(planFile_.toStdString()).filename().string(), sha256_hex(planBytes));
        replace_file(path, file.text);
    } catch (const std::exception& e) {
        interaction_.showMessage(this,
                                 QStringLiteral("The series was not saved: %1").arg(QString::fromStdString(e.what())));
        return;
    }
    statusBar()->showMessage(
        QStringLiteral("Saved the reconciled series %1 to %2.").arg(QString::fromStdString(s.id), *chosen));
}

bool ReconcileWindow::mayDiscard()
{
    if (undo_->isClean())
        return true;
    QMessageBox box(QMessageBox::Question, QStringLiteral("Reconcile"), QString::fromLatin1(kUnsavedPlanQuestion),
                    QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, this);
    box.setObjectName(QStringLiteral("UnsavedPlanBox"));
    box.setDefaultButton(QMessageBox::Save);
    switch (interaction_.runModal(box)) {
    case QMessageBox::Save: return savePlan();
    case QMessageBox::Discard: return true;
    default: return false;
    }
}

void ReconcileWindow::closeEvent(QCloseEvent* event)
{
    if (mayDiscard()) {
        undo_->setClean(); // asked once: a second close does not ask again
        event->accept();
    } else {
        event->ignore();
    }
}

} // namespace remeter::ui
