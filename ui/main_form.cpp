// The main window: its controls and menus, their places and colours, the file slots'
// controls by slot, the status bars, the format lists, the guidance rule, help and
// About. Steps 1 to 3 are in file_selection.cpp, the run and its results in
// run_panel.cpp, the settings in settings.cpp.
#include "ui/main_form.h"

#include "core/errors.h"
#include "ui/about_dialog.h"
#include "ui/help_window.h"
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
#include <QStatusBar>
#include <QVBoxLayout>

#include <algorithm>
#include <filesystem>
#include <vector>

namespace remeter::ui {

using present::Slot;

namespace {

constexpr std::size_t slot_index(Slot slot) { return static_cast<std::size_t>(slot); }

// Each file slot's controls, by the window's members that hold them, with their
// names and texts; in slot order.
struct SlotDesign {
    QLineEdit* TRemeterMainForm::*edit;
    const char* editName;
    const char* editTip;
    QLabel* TRemeterMainForm::*label;
    const char* labelName;
    const char* labelText;
    QPushButton* TRemeterMainForm::*browse;
    const char* browseName;
    const char* browseText;
    const char* browseTip;
    QComboBox* TRemeterMainForm::*format; // null for the output slot
};
using Form = TRemeterMainForm;
const SlotDesign kSlotDesigns[] = {
    {&Form::RWFileEdit, "RWFileEdit", "Type name of original measurement file here", &Form::RWFileLabel, "RWFileLabel",
     "Step &1. Enter name of file containing original measurements:", &Form::RWFileButton, "RWFileButton",
     "Select Original File", "Opens dialog box to use to select name of original measurement file",
     &Form::ComboRWDataFormat},
    {&Form::VerFileEdit, "VerFileEdit", "Type name of verification measurement file here", &Form::VerFileLabel,
     "VerFileLabel", "Step &2. Enter name of file containing verification measurements:", &Form::VerFileButton,
     "VerFileButton", "Select Verification File",
     "Opens dialog box to use to select name of verification measurement file", &Form::ComboVerDataFormat},
    {&Form::OutFileEdit, "OutFileEdit", "Type name of output file here", &Form::StatFileLabel, "StatFileLabel",
     "Step &3. Enter name of file to contain the verification output:", &Form::StatFileButton, "StatFileButton",
     "Select Output File", "Opens dialog box to use to select name of output file", nullptr},
};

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

    for (const SlotDesign& d : kSlotDesigns) {
        QLineEdit* edit = this->*d.edit = editBox(d.editName, QString::fromLatin1(d.editTip), client);
        this->*d.label = stepLabel(d.labelName, QString::fromLatin1(d.labelText), client, edit);
        this->*d.browse =
            pushButton(d.browseName, QString::fromLatin1(d.browseText), QString::fromLatin1(d.browseTip), client);
    }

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

    connect(RemeterButton, &QPushButton::clicked, this, &TRemeterMainForm::RemeterButtonClick);
    connect(ResultsButton, &QPushButton::clicked, this, &TRemeterMainForm::ResultsButtonClick);
    connect(PlotButton, &QPushButton::clicked, this, &TRemeterMainForm::PlotButtonClick);
    for (const Slot slot : present::kSlots) {
        const SlotControls c = controls(slot);
        connect(c.browse, &QPushButton::clicked, this, [this, slot] { chooseFile(slot); });
        if (c.format)
            connect(c.format, &QComboBox::currentIndexChanged, this, [this, slot] { formatChosen(slot); });
        c.edit->installEventFilter(this); // entering and leaving the box
        // Enter checks the name as leaving the box does.
        connect(c.edit, &QLineEdit::returnPressed, this, [this, slot] {
            take_box(slot);
            checked_by_enter_[slot_index(slot)] = true;
        });
    }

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
    for (const Slot slot : present::kSlots)
        controls(slot).edit->setMinimumWidth(kBoxWidth);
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
    int row = 1;
    for (const Slot slot : present::kSlots) {
        const SlotControls step = controls(slot);
        files->addWidget(step.label, row++, 0, 1, 2);
        files->addWidget(step.browse, row, 0);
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
            for (const char* text : {file_open_text(present::kSlots[k]), file_closed_text(present::kSlots[k])})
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

void TRemeterMainForm::take_focused_box()
{
    for (const Slot slot : present::kSlots)
        if (QLineEdit* edit = controls(slot).edit; focusWidget() == edit && edit->isModified()) {
            take_box(slot);
            checked_by_enter_[slot_index(slot)] = true;
        }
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
        for (const Slot slot : present::kSlots) {
            QLineEdit* edit = controls(slot).edit;
            if (watched != edit)
                continue;
            bool& checked = checked_by_enter_[slot_index(slot)];
            // Enter checked this text already: leaving the box unchanged repeats nothing.
            const bool skip = !in && checked && !edit->isModified();
            checked = false;
            if (skip)
                set_edit_focus_colour(edit, false);
            else if (in)
                boxEntered(slot);
            else
                boxLeft(slot);
            break;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

void TRemeterMainForm::showFileState(int panel, const QString& text)
{
    if (panel >= 1 && panel <= 4)
        panels_[panel - 1]->setText(text);
}

void TRemeterMainForm::showGuidance(const QString& text)
{
    guidance_->setText(text);
    // A text longer than the bar is sized for (the series that differ said after the
    // usual words) may be cut at the window's width: the whole of it shows on hovering.
    guidance_->setToolTip(textWidth(guidance_, text) > guidance_->minimumWidth() ? text : QString());
}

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

void TRemeterMainForm::formatChosen(Slot slot)
{
    const int position = controls(slot).format->currentIndex();
    if (position >= 0 && position < present::format_count())
        session_.format(slot) = present::format_code_at(position);
    show_formats();
    if (!showing_code_)
        reread_series(slot); // the series a file holds depend on its format
}

TRemeterMainForm::SlotControls TRemeterMainForm::controls(Slot slot) const
{
    const SlotDesign& d = kSlotDesigns[slot_index(slot)];
    return {this->*d.label, this->*d.browse, this->*d.edit, d.format ? this->*d.format : nullptr};
}

void TRemeterMainForm::show_code(QComboBox* list, FormatCode code)
{
    const int position = present::format_position(code);
    showing_code_ = true;
    list->setCurrentIndex(position < 0 ? 1 : position);
    showing_code_ = false;
    show_formats();
}

void TRemeterMainForm::show_codes()
{
    for (const Slot slot : {Slot::original, Slot::verification})
        show_code(controls(slot).format, session_.format(slot));
}

void TRemeterMainForm::show_formats()
{
    showFileState(4, QString::fromStdString(formats_text(session_.files().RWFORMAT, session_.files().VERFORMAT)));
}

// ---- The guidance rule ----

// The bar is never left blank: it says what the session's guidance rule says.
void TRemeterMainForm::CheckFileStatus() { showGuidance(QString::fromStdString(session_.guidance())); }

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
