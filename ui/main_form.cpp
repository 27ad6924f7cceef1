// The main window: its controls and menus, their places and colours, the core's
// front end, the format lists, the guidance rule, the run and the results display.
#include "ui/main_form.h"

#include "core/errors.h"
#include "core/run.h"
#include "report/report.h"
#include "ui/about_dialog.h"
#include "ui/batch_window.h"
#include "ui/help_window.h"
#include "ui/reconcile_window.h"
#include "ui/text_file_window.h"
#include "ui/texts.h"

#include "remeter_version.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QFocusEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPen>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QStatusBar>
#include <QVBoxLayout>

#include <algorithm>
#include <filesystem>
#include <vector>

namespace remeter::ui {

namespace {

const QColor kTeal(0, 128, 128);
const QColor kYellow(255, 255, 0);
const QColor kFocusFrame(0, 0, 0);
constexpr int kFocusFrameWidth = 2;

// Every text the guidance bar can show, and every text of the file panels:
// the window is made wide enough for the longest of them.
std::vector<std::string> guidanceTexts()
{
    std::vector<std::string> texts = {kGuidanceAllChosen, kGuidanceAfterCloseAll, kGuidanceAfterRun};
    for (int mask = 1; mask < 8; ++mask) {
        std::vector<int> missing;
        for (int panel = 1; panel <= 3; ++panel)
            if (mask & (1 << (panel - 1)))
                missing.push_back(panel);
        texts.push_back(guidance_to_choose(missing));
    }
    texts.push_back(formats_set_text({{2, FormatCode::decadal_thou}}));
    texts.push_back(formats_set_text({{1, FormatCode::decadal_thou}, {2, FormatCode::decadal_thou}}));
    texts.push_back(series_not_chosen_text(2));
    return texts;
}
const int kPanelWidths[4] = {125, 125, 125, 50};

// The design's sizes and gaps, in pixels: the least each control or gap takes.
constexpr int kLeft = 8; // the steps' left edge, and the top one
constexpr int kMargin = 15; // from the right edge of the client area
constexpr int kRowGap = 7; // between a label and its controls, and between steps
constexpr int kStepGap = 4; // more before step 5
constexpr int kBoxGap = 15; // from a button to its box
constexpr int kListGap = 31; // between the lists, and before the progress panel
constexpr int kPlotGap = 7; // from Display Results to Show Plot
constexpr int kStatusGap = 29; // above the guidance bar
constexpr int kButtonWidth = 177;
constexpr int kBoxWidth = 200;
constexpr int kListWidth = 129;
constexpr int kClientWidth = 640;
constexpr int kStatusHeight = 23;

QLabel* stepLabel(const char* name, const QString& text, QWidget* parent, QWidget* buddy = nullptr)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(QLatin1String(name));
    label->setBuddy(buddy); // the access key of "Step &1." moves the focus there
    return label;
}

// A button whose keyboard focus shows as a dark frame inside its edge: the style's
// own focus mark is faint beside the teal client area.
class FramedButton : public QPushButton {
public:
    using QPushButton::QPushButton;

protected:
    void paintEvent(QPaintEvent* event) override
    {
        QPushButton::paintEvent(event);
        if (!hasFocus())
            return;
        QPainter painter(this);
        painter.setPen(QPen(kFocusFrame, kFocusFrameWidth));
        const int inset = kFocusFrameWidth + 1;
        painter.drawRect(rect().adjusted(inset, inset, -inset - 1, -inset - 1));
    }
};

QPushButton* pushButton(const char* name, const QString& text, const QString& tip, QWidget* parent)
{
    auto* button = new FramedButton(text, parent);
    button->setObjectName(QLatin1String(name));
    button->setToolTip(tip);
    button->setAutoDefault(false);
    return button;
}

QLineEdit* editBox(const char* name, const QString& tip, QWidget* parent)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QLatin1String(name));
    edit->setToolTip(tip);
    edit->setFocusPolicy(Qt::ClickFocus); // typed into after a click, not reached by Tab
    return edit;
}

QComboBox* formatList(const char* name, const QString& tip, QWidget* parent)
{
    auto* list = new QComboBox(parent);
    list->setObjectName(QLatin1String(name));
    list->setToolTip(tip);
    for (const Format& f : all_formats())
        list->addItem(QString::fromUtf8(f.name));
    list->setFocusPolicy(Qt::StrongFocus);
    return list;
}

// The system's colours, every one set, so that nothing is inherited from the
// teal client area.
QPalette systemPalette()
{
    QPalette colours = QApplication::palette();
    colours.setResolveMask(~QPalette::ResolveMask(0));
    return colours;
}

int textWidth(const QWidget* widget, const QString& text) { return widget->fontMetrics().horizontalAdvance(text); }

} // namespace

TRemeterMainForm::TRemeterMainForm(Interaction& interaction, QWidget* parent)
    : QMainWindow(parent),
      interaction_(interaction)
{
    setObjectName(QStringLiteral("RemeterMainForm"));
    // Named after the system it runs on; the report keeps its own lines as they are.
    setWindowTitle(QStringLiteral("OSTREL Program Library: ") + QLatin1String(kProgramName));
    build_controls();
    build_menus();
    apply_colours();
    arrange_controls();
    AboutDialog = new TAboutDialog(this);
    plot_ = std::make_unique<plot::ComparisonPlot>(interaction_, this);
    FormCreate();
}

TRemeterMainForm::~TRemeterMainForm() = default;

void TRemeterMainForm::build_controls()
{
    auto* client = new QWidget(this);
    client->setObjectName(QStringLiteral("ClientArea"));
    setCentralWidget(client);

    OstrelLabel = stepLabel("OstrelLabel", QString::fromLatin1(kProgramName).toUpper(), client);
    // The version declared in project(), as the About box and --version show it.
    VersionLabel = stepLabel("VersionLabel", QStringLiteral("VERSION " REMETER_VERSION), client);
    VersionLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    RWFileEdit = editBox("RWFileEdit", QStringLiteral("Type name of original measurement file here"), client);
    RWFileLabel =
        stepLabel("RWFileLabel", QStringLiteral("Step &1. Enter name of file containing original measurements:"),
                  client, RWFileEdit);
    RWFileButton =
        pushButton("RWFileButton", QStringLiteral("Select Original File"),
                   QStringLiteral("Opens dialog box to use to select name of original measurement file"), client);

    VerFileEdit = editBox("VerFileEdit", QStringLiteral("Type name of verification measurement file here"), client);
    VerFileLabel =
        stepLabel("VerFileLabel", QStringLiteral("Step &2. Enter name of file containing verification measurements:"),
                  client, VerFileEdit);
    VerFileButton =
        pushButton("VerFileButton", QStringLiteral("Select Verification File"),
                   QStringLiteral("Opens dialog box to use to select name of verification measurement file"), client);

    OutFileEdit = editBox("OutFileEdit", QStringLiteral("Type name of output file here"), client);
    StatFileLabel =
        stepLabel("StatFileLabel", QStringLiteral("Step &3. Enter name of file to contain the verification output:"),
                  client, OutFileEdit);
    StatFileButton = pushButton("StatFileButton", QStringLiteral("Select Output File"),
                                QStringLiteral("Opens dialog box to use to select name of output file"), client);

    DataFormatLabel =
        stepLabel("DataFormatLabel", QStringLiteral("Step 4. Change data file format, if necessary:"), client);
    RWFormatLabel = stepLabel("RWFormatLabel", QStringLiteral("Original Data:"), client);
    VerFormatLabel = stepLabel("VerFormatLabel", QStringLiteral("Verification Data:"), client);
    ComboRWDataFormat =
        formatList("ComboRWDataFormat", QStringLiteral("Use drop-down menu to select original data format"), client);
    ComboVerDataFormat = formatList("ComboVerDataFormat",
                                    QStringLiteral("Use drop-down menu to select verification data format"), client);

    RemeterLabel = stepLabel("RemeterLabel", QStringLiteral("Step 5. Remeter original measurements:"), client);
    RemeterButton = pushButton("RemeterButton", QStringLiteral("Remeter Measurements"),
                               QStringLiteral("Press button to begin verification procedure"), client);
    ResultsLabel = stepLabel("ResultsLabel", QStringLiteral("Step 6. Display and print results:"), client);
    ResultsButton = pushButton("ResultsButton", QStringLiteral("Display Results"),
                               QStringLiteral("Press button to view and print results"), client);
    PlotButton =
        pushButton("PlotButton", QStringLiteral("Show Plot"),
                   QStringLiteral("Press button to see both series and their differences plotted by year"), client);
    // Reached by the mouse and by "View | Show Plot": the Tab order stays the six steps'.
    PlotButton->setFocusPolicy(Qt::ClickFocus);

    ProgressUpdateMemo = new QPlainTextEdit(client);
    ProgressUpdateMemo->setObjectName(QStringLiteral("ProgressUpdateMemo"));
    ProgressUpdateMemo->setToolTip(QStringLiteral("Progress updates appear in this panel"));
    ProgressUpdateMemo->setReadOnly(true);
    ProgressUpdateMemo->setFocusPolicy(Qt::ClickFocus);
    // Long lines (a refusal names its file) wrap at the panel's edge.
    ProgressUpdateMemo->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    ProgressUpdateMemo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);

    // The guidance bar shows its text in a label of its own: a status bar's
    // temporary message would be wiped by the menus' status tips.
    FileStatusBar = new QStatusBar(client);
    FileStatusBar->setObjectName(QStringLiteral("FileStatusBar"));
    FileStatusBar->setToolTip(QStringLiteral("Suggested steps to be taken next appear here"));
    FileStatusBar->setSizeGripEnabled(false);
    guidance_ = new QLabel(FileStatusBar);
    guidance_->setObjectName(QStringLiteral("FileStatusText"));
    FileStatusBar->addWidget(guidance_, 1);

    RemeterStatusBar = new QStatusBar(client);
    RemeterStatusBar->setObjectName(QStringLiteral("RemeterStatusBar"));
    RemeterStatusBar->setToolTip(QStringLiteral("Updates on status of input and output files appear here"));
    RemeterStatusBar->setSizeGripEnabled(false);
    for (int k = 0; k < 4; ++k) {
        panels_[k] = new QLabel(RemeterStatusBar);
        panels_[k]->setObjectName(QStringLiteral("RemeterStatusPanel%1").arg(k + 1));
        panels_[k]->setFrameShape(QFrame::Panel);
        panels_[k]->setFrameShadow(QFrame::Sunken);
        RemeterStatusBar->addWidget(panels_[k]);
    }
    panels_[3]->setToolTip(QString::fromStdString(formats_tip()));

    connect(RWFileButton, &QPushButton::clicked, this, &TRemeterMainForm::OpenRWFile);
    connect(VerFileButton, &QPushButton::clicked, this, &TRemeterMainForm::OpenVerFile);
    connect(StatFileButton, &QPushButton::clicked, this, &TRemeterMainForm::OpenOutFile);
    connect(RemeterButton, &QPushButton::clicked, this, &TRemeterMainForm::RemeterButtonClick);
    connect(ResultsButton, &QPushButton::clicked, this, &TRemeterMainForm::ResultsButtonClick);
    connect(PlotButton, &QPushButton::clicked, this, &TRemeterMainForm::PlotButtonClick);
    connect(ComboRWDataFormat, &QComboBox::currentIndexChanged, this, &TRemeterMainForm::ComboRWDataFormatChange);
    connect(ComboVerDataFormat, &QComboBox::currentIndexChanged, this, &TRemeterMainForm::ComboVerDataFormatChange);
    for (QLineEdit* edit : {RWFileEdit, VerFileEdit, OutFileEdit})
        edit->installEventFilter(this);
    // Enter checks the name as leaving the box does.
    for (int panel = 1; panel <= 3; ++panel)
        connect(slot_edit(panel), &QLineEdit::returnPressed, this, [this, panel] {
            take_box(panel);
            checked_by_enter_[static_cast<std::size_t>(panel - 1)] = true;
        });

    // Tab reaches the five buttons and the two lists only, top to bottom.
    setTabOrder(RWFileButton, VerFileButton);
    setTabOrder(VerFileButton, StatFileButton);
    setTabOrder(StatFileButton, ComboRWDataFormat);
    setTabOrder(ComboRWDataFormat, ComboVerDataFormat);
    setTabOrder(ComboVerDataFormat, RemeterButton);
    setTabOrder(RemeterButton, ResultsButton);
    setTabOrder(ResultsButton, PlotButton);
}

void TRemeterMainForm::build_menus()
{
    menuBar()->setObjectName(QStringLiteral("RemeterMainMenu"));
    auto item = [this](QMenu* menu, const char* name, const QString& text, void (TRemeterMainForm::*handler)()) {
        QAction* action = menu->addAction(text);
        action->setObjectName(QLatin1String(name));
        connect(action, &QAction::triggered, this, handler);
        return action;
    };

    File1 = menuBar()->addMenu(QStringLiteral("&File"));
    File1->setObjectName(QStringLiteral("File1"));
    CloseAll1 = item(File1, "CloseAll1", QStringLiteral("&Close All"), &TRemeterMainForm::CloseAll1Click);
    ReopenAll1 = item(File1, "ReopenAll1", QStringLiteral("Re&open All"), &TRemeterMainForm::ReopenAll1Click);
    CompareWholeFiles1 = item(File1, "CompareWholeFiles1", QStringLiteral("Compare &Whole Files\u2026"),
                              &TRemeterMainForm::CompareWholeFiles1Click);
    Reconcile1 = item(File1, "Reconcile1", QStringLiteral("Reco&ncile\u2026"), &TRemeterMainForm::Reconcile1Click);
    Reconcile1->setEnabled(false);
    N1 = File1->addSeparator();
    N1->setObjectName(QStringLiteral("N1"));
    Exit1 = item(File1, "Exit1", QStringLiteral("&Exit"), &TRemeterMainForm::Exit1Click);

    Settings1 = menuBar()->addMenu(QStringLiteral("&Settings"));
    Settings1->setObjectName(QStringLiteral("Settings1"));
    GetSettings1 =
        item(Settings1, "GetSettings1", QStringLiteral("&Get Settings"), &TRemeterMainForm::GetSettings1Click);
    SaveSettings1 =
        item(Settings1, "SaveSettings1", QStringLiteral("S&ave Settings"), &TRemeterMainForm::SaveSettings1Click);
    ResetSettings1 =
        item(Settings1, "ResetSettings1", QStringLiteral("&Reset Settings"), &TRemeterMainForm::ResetSettings1Click);

    View1 = menuBar()->addMenu(QStringLiteral("&View"));
    View1->setObjectName(QStringLiteral("View1"));
    ShowPlot1 = item(View1, "ShowPlot1", QStringLiteral("Show &Plot"), &TRemeterMainForm::PlotButtonClick);

    Help1 = menuBar()->addMenu(QStringLiteral("&Help"));
    Help1->setObjectName(QStringLiteral("Help1"));
    RemeterforWindowsHelp1 =
        item(Help1, "RemeterforWindowsHelp1", QStringLiteral("&%1 Help").arg(QLatin1String(kProgramName)),
             &TRemeterMainForm::RemeterforWindowsHelp1Click);
    About1 = item(Help1, "About1", QStringLiteral("&About %1").arg(QLatin1String(kProgramName)),
                  &TRemeterMainForm::About1Click);
}

void TRemeterMainForm::apply_colours()
{
    QWidget* client = centralWidget();
    QPalette teal = client->palette();
    teal.setColor(QPalette::Window, kTeal);
    client->setPalette(teal);
    client->setAutoFillBackground(true);

    for (QLabel* label : {OstrelLabel, VersionLabel, RWFileLabel, VerFileLabel, StatFileLabel, DataFormatLabel,
                          RWFormatLabel, VerFormatLabel, RemeterLabel, ResultsLabel}) {
        QPalette colours = label->palette();
        colours.setColor(QPalette::WindowText, kYellow);
        label->setPalette(colours);
        QFont bold = label->font();
        bold.setBold(true);
        label->setFont(bold);
    }

    QPalette memo = ProgressUpdateMemo->palette();
    memo.setColor(QPalette::Base, kTeal);
    memo.setColor(QPalette::Text, kYellow);
    ProgressUpdateMemo->setPalette(memo);

    // Everything else keeps the system's colours on the teal client area.
    const QPalette system = systemPalette();
    for (QWidget* widget : std::initializer_list<QWidget*>{RWFileButton, VerFileButton, StatFileButton, RemeterButton,
                                                           ResultsButton, PlotButton, ComboRWDataFormat,
                                                           ComboVerDataFormat, FileStatusBar, RemeterStatusBar}) {
        widget->setPalette(system);
        widget->setAutoFillBackground(true);
    }
    for (QLineEdit* edit : {RWFileEdit, VerFileEdit, OutFileEdit})
        set_edit_focus_colour(edit, false);
}

void TRemeterMainForm::set_edit_focus_colour(QLineEdit* edit, bool focused)
{
    const QPalette system = systemPalette();
    QPalette colours = system;
    if (focused) {
        colours.setColor(QPalette::Base, system.color(QPalette::ToolTipBase));
        colours.setColor(QPalette::Text, system.color(QPalette::ToolTipText));
    }
    edit->setPalette(colours);
}

// The six steps top to bottom on the teal client area, on Qt layouts: the steps of
// the three files (a label above a button and its box; the boxes take the width),
// then the formats, the run and the results on the left with the progress panel
// beside them (it takes the height), then the guidance bar and the file panels.
// Every control is as large as its text needs; the window grows with the font.
void TRemeterMainForm::arrange_controls()
{
    QWidget* client = centralWidget();
    for (QPushButton* button : {RWFileButton, VerFileButton, StatFileButton, RemeterButton, ResultsButton})
        button->setMinimumWidth(kButtonWidth);
    for (QLineEdit* edit : {RWFileEdit, VerFileEdit, OutFileEdit})
        edit->setMinimumWidth(kBoxWidth);
    for (QComboBox* list : {ComboRWDataFormat, ComboVerDataFormat})
        list->setMinimumWidth(kListWidth);
    PlotButton->setMinimumWidth(kListWidth);

    auto* files = new QGridLayout;
    files->setContentsMargins(kLeft, kLeft, kMargin, 0);
    files->setHorizontalSpacing(kBoxGap);
    files->setVerticalSpacing(kRowGap);
    auto* title = new QHBoxLayout;
    title->setSpacing(kBoxGap);
    title->addWidget(OstrelLabel);
    title->addStretch(1);
    title->addWidget(VersionLabel);
    files->addLayout(title, 0, 0, 1, 2);
    const struct {
        QLabel* label;
        QPushButton* button;
        QLineEdit* edit;
    } steps[] = {{RWFileLabel, RWFileButton, RWFileEdit},
                 {VerFileLabel, VerFileButton, VerFileEdit},
                 {StatFileLabel, StatFileButton, OutFileEdit}};
    int row = 1;
    for (const auto& step : steps) {
        files->addWidget(step.label, row++, 0, 1, 2);
        files->addWidget(step.button, row, 0);
        files->addWidget(step.edit, row++, 1);
    }
    files->setColumnStretch(1, 1);

    // Steps 4 to 6: each list under its label, the two side by side.
    auto* formats = new QGridLayout;
    formats->setContentsMargins(0, 0, 0, 0);
    formats->setHorizontalSpacing(kListGap);
    formats->setVerticalSpacing(kRowGap);
    formats->addWidget(RWFormatLabel, 0, 0);
    formats->addWidget(VerFormatLabel, 0, 1);
    formats->addWidget(ComboRWDataFormat, 1, 0);
    formats->addWidget(ComboVerDataFormat, 1, 1);
    formats->setColumnStretch(2, 1);
    auto* results = new QHBoxLayout;
    results->setSpacing(kPlotGap);
    results->addWidget(ResultsButton);
    results->addWidget(PlotButton);
    results->addStretch(1);
    auto* later = new QVBoxLayout;
    later->setSpacing(kRowGap);
    later->addWidget(DataFormatLabel);
    later->addLayout(formats);
    later->addSpacing(kStepGap);
    later->addWidget(RemeterLabel);
    later->addWidget(RemeterButton, 0, Qt::AlignLeft);
    later->addWidget(ResultsLabel);
    later->addLayout(results);
    later->addStretch(1);

    auto* lower = new QHBoxLayout;
    lower->setContentsMargins(kLeft, kRowGap, kMargin, 0);
    lower->setSpacing(kListGap);
    lower->addLayout(later);
    lower->addWidget(ProgressUpdateMemo, 1);

    // The guidance bar and the file panels at the bottom, as wide as their longest texts.
    int guidanceWidth = 0;
    for (const std::string& text : guidanceTexts())
        guidanceWidth = std::max(guidanceWidth, textWidth(guidance_, QString::fromStdString(text)));
    guidance_->setMinimumWidth(guidanceWidth);
    for (int k = 0; k < 4; ++k) {
        int width = kPanelWidths[k];
        if (k < 3)
            for (const char* text : {file_open_text(k + 1), file_closed_text(k + 1)})
                width = std::max(width, textWidth(panels_[k], QString::fromLatin1(text)) + 12);
        else
            width = std::max(width, textWidth(panels_[k], QString::fromStdString(formats_text(
                                                              FormatCode::decadal_thou, FormatCode::decadal_thou))) +
                                        12);
        panels_[k]->setFixedWidth(width);
    }
    for (QStatusBar* bar : {FileStatusBar, RemeterStatusBar})
        bar->setMinimumHeight(kStatusHeight);

    auto* layout = new QVBoxLayout(client);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addLayout(files);
    layout->addLayout(lower, 1);
    layout->addSpacing(kStatusGap);
    layout->addWidget(FileStatusBar);
    layout->addWidget(RemeterStatusBar);
    // At least the designed width; wider when the texts need it (a minimum width set on
    // the client itself would hide what its layout needs).
    layout->addStrut(kClientWidth);
}

bool TRemeterMainForm::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut) {
        // Switching to another window or opening a menu keeps the box's focus
        // within this window: the box has not been left.
        const auto reason = static_cast<QFocusEvent*>(event)->reason();
        if (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason)
            return QMainWindow::eventFilter(watched, event);
        const bool in = event->type() == QEvent::FocusIn;
        for (int panel = 1; panel <= 3; ++panel) {
            bool& checked = checked_by_enter_[static_cast<std::size_t>(panel - 1)];
            if (watched != slot_edit(panel))
                continue;
            // Enter checked this text already: leaving the box unchanged repeats nothing.
            const bool skip = !in && checked && !slot_edit(panel)->isModified();
            checked = false;
            if (skip) {
                set_edit_focus_colour(slot_edit(panel), false);
                return QMainWindow::eventFilter(watched, event);
            }
        }
        if (watched == RWFileEdit)
            in ? RWFileEditEnter() : RWFileEditExit();
        else if (watched == VerFileEdit)
            in ? VerFileEditEnter() : VerFileEditExit();
        else if (watched == OutFileEdit)
            in ? OutFileEditEnter() : OutFileEditExit();
    }
    return QMainWindow::eventFilter(watched, event);
}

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

void TRemeterMainForm::showFileState(int panel, const QString& text)
{
    if (panel >= 1 && panel <= 4)
        panels_[panel - 1]->setText(text);
}

void TRemeterMainForm::showGuidance(const QString& text) { guidance_->setText(text); }

QString TRemeterMainForm::guidanceText() const { return guidance_->text(); }

QString TRemeterMainForm::panelText(int panel) const
{
    return panel >= 1 && panel <= 4 ? panels_[panel - 1]->text() : QString();
}

void TRemeterMainForm::message(const QString& text) { interaction_.showMessage(this, text); }

void TRemeterMainForm::message(const std::string& text) { message(QString::fromStdString(text)); }

void TRemeterMainForm::guarded(const std::function<void()>& step)
{
    try {
        step();
    } catch (const IoError& e) {
        message(QString::fromStdString(e.what()));
    }
}

// ---- Step 4: the format lists ----

void TRemeterMainForm::ComboRWDataFormatChange()
{
    const int position = ComboRWDataFormat->currentIndex();
    if (position >= 0 && position < present::format_count())
        session_.files().RWFORMAT = present::format_code_at(position);
    show_formats();
    if (!showing_code_)
        reread_series(1); // the series a file holds depend on its format
}

void TRemeterMainForm::ComboVerDataFormatChange()
{
    const int position = ComboVerDataFormat->currentIndex();
    if (position >= 0 && position < present::format_count())
        session_.files().VERFORMAT = present::format_code_at(position);
    show_formats();
    if (!showing_code_)
        reread_series(2);
}

void TRemeterMainForm::show_code(QComboBox* list, FormatCode code)
{
    const int position = present::format_position(code);
    showing_code_ = true;
    list->setCurrentIndex(position < 0 ? 1 : position);
    showing_code_ = false;
    show_formats();
}

void TRemeterMainForm::show_formats()
{
    showFileState(4, QString::fromStdString(formats_text(session_.files().RWFORMAT, session_.files().VERFORMAT)));
}

// ---- The guidance rule ----

// The bar is never left blank: it says what the session's guidance rule says.
void TRemeterMainForm::CheckFileStatus() { showGuidance(QString::fromStdString(session_.guidance())); }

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
        // The files stay chosen: a run after a mended format reads them whole again.
        guarded([this] { rewind_inputs(); });
        return;
    }
    plot_->keep(*result);
    last_run_ = result;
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
    for (int panel = 1; panel <= 3; ++panel) {
        const auto k = static_cast<std::size_t>(panel - 1);
        close_slot(panel);
        std::string shown = used[k];
        if (panel < 3 && !series[k].empty())
            shown += " (series " + series[k] + ")";
        slot_edit(panel)->setText(QString::fromStdString(shown));
    }
    session_.remember_run(used, series);
    showGuidance(QString::fromLatin1(kGuidanceAfterRun));
}

void TRemeterMainForm::PlotButtonClick() { plot_->show(); }

void TRemeterMainForm::ResultsButtonClick()
{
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

// ---- Exit, help and About ----

void TRemeterMainForm::Exit1Click() { close(); }

void TRemeterMainForm::closeEvent(QCloseEvent* event)
{
    if (help_)
        help_->close();
    QMainWindow::closeEvent(event);
}

void TRemeterMainForm::RemeterforWindowsHelp1Click()
{
    const auto helpFile = std::filesystem::path(session_.files().REMETERPATH) / "remeter.chm";
    std::error_code ec;
    // The bundled manual is shown when the desktop cannot open the help file.
    if (std::filesystem::is_regular_file(helpFile, ec) &&
        interaction_.openWithDesktop(QUrl::fromLocalFile(QString::fromStdString(helpFile.string()))))
        return;
    if (!help_)
        help_ = new HelpWindow(this); // a window of its own that ends with the program
    help_->show();
    help_->raise();
    help_->activateWindow();
}

void TRemeterMainForm::About1Click() { interaction_.runModal(*AboutDialog); }

} // namespace remeter::ui
