// The main window: its controls and menus, their places and colours, the core's
// front end, the format lists, the guidance rule, the run and the results display.
#include "ui/main_form.h"

#include "core/errors.h"
#include "core/run.h"
#include "report/report.h"
#include "ui/about_dialog.h"
#include "ui/batch_window.h"
#include "ui/help_window.h"
#include "ui/texts.h"

#include "remeter_version.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStatusBar>

#include <algorithm>
#include <filesystem>
#include <vector>

remeter::ui::TRemeterMainForm* RemeterMainForm = nullptr;

namespace remeter::ui {

namespace {

const QColor kTeal(0, 128, 128);
const QColor kYellow(255, 255, 0);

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
    texts.push_back(formats_set_text({{2, DECADAL_THOU}}));
    texts.push_back(formats_set_text({{1, DECADAL_THOU}, {2, DECADAL_THOU}}));
    texts.push_back(series_not_chosen_text(2));
    return texts;
}
const int kPanelWidths[4] = {125, 125, 125, 50};

constexpr int kMargin = 15; // from the right edge of the client area
constexpr int kStatusHeight = 23;

QLabel* stepLabel(const char* name, const QString& text, QWidget* parent, QWidget* buddy = nullptr)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(QLatin1String(name));
    label->setBuddy(buddy); // the access key of "Step &1." moves the focus there
    return label;
}

QPushButton* pushButton(const char* name, const QString& text, const QString& tip, QWidget* parent)
{
    auto* button = new QPushButton(text, parent);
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
      interaction_(interaction),
      state_(std::make_unique<RunFiles>())
{
    setObjectName(QStringLiteral("RemeterMainForm"));
    setWindowTitle(QStringLiteral("OSTREL Program Library: Remeter for Windows"));
    build_controls();
    build_menus();
    apply_colours();
    arrange_controls();
    AboutDialog = new TAboutDialog(this);
    plot_ = std::make_unique<plot::ComparisonPlot>(interaction_, this);
    FormCreate();
    RemeterMainForm = this;
}

TRemeterMainForm::~TRemeterMainForm()
{
    if (RemeterMainForm == this)
        RemeterMainForm = nullptr;
}

void TRemeterMainForm::build_controls()
{
    auto* client = new QWidget(this);
    client->setObjectName(QStringLiteral("ClientArea"));
    setCentralWidget(client);

    OstrelLabel = stepLabel("OstrelLabel", QStringLiteral("REMETER FOR WINDOWS"), client);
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
    ProgressUpdateMemo->setLineWrapMode(QPlainTextEdit::NoWrap);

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
    RemeterforWindowsHelp1 = item(Help1, "RemeterforWindowsHelp1", QStringLiteral("&Remeter for Windows Help"),
                                  &TRemeterMainForm::RemeterforWindowsHelp1Click);
    About1 = item(Help1, "About1", QStringLiteral("&About Remeter for Windows"), &TRemeterMainForm::About1Click);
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

// Places the controls where the window's design puts them. Where the desktop's
// font needs more room than the design gives, a control grows to its text, the
// rows below it move down, and the window grows with them.
void TRemeterMainForm::arrange_controls()
{
    struct Place {
        QWidget* widget;
        int x, y, w, h;
        bool fitText; // grows to its size hint
    };
    const std::vector<Place> places = {
        {OstrelLabel, 8, 8, 170, 17, true},         {VersionLabel, 532, 8, 93, 17, true},
        {RWFileLabel, 8, 32, 414, 17, true},        {RWFileButton, 8, 56, 177, 25, true},
        {RWFileEdit, 200, 56, 425, 24, false},      {VerFileLabel, 8, 88, 438, 17, true},
        {VerFileButton, 8, 112, 177, 25, true},     {VerFileEdit, 200, 112, 425, 24, false},
        {StatFileLabel, 8, 144, 400, 17, true},     {StatFileButton, 8, 168, 177, 25, true},
        {OutFileEdit, 200, 168, 425, 24, false},    {DataFormatLabel, 8, 200, 310, 17, true},
        {RWFormatLabel, 8, 224, 97, 17, true},      {VerFormatLabel, 168, 224, 121, 17, true},
        {ComboRWDataFormat, 8, 248, 129, 21, true}, {ComboVerDataFormat, 168, 248, 129, 21, true},
        {RemeterLabel, 8, 280, 259, 17, true},      {RemeterButton, 8, 304, 177, 25, true},
        {ResultsLabel, 8, 336, 225, 17, true},      {ResultsButton, 8, 360, 177, 25, true},
        {PlotButton, 192, 360, 129, 25, true},
    };

    // Heights: each row (the controls of one design top) is as high as its tallest
    // text needs; the extra pushes everything below it down.
    std::vector<int> rowTops;
    for (const Place& s : places)
        if (std::find(rowTops.begin(), rowTops.end(), s.y) == rowTops.end())
            rowTops.push_back(s.y);
    std::sort(rowTops.begin(), rowTops.end());
    auto sizeOf = [](const Place& s) {
        const QSize hint = s.widget->sizeHint();
        // A list's hint asks for more room around its text than the design's 21
        // pixels give; its text itself needs the line and a small frame.
        const int needed = qobject_cast<QComboBox*>(s.widget) ? s.widget->fontMetrics().height() + 6 : hint.height();
        return QSize(s.fitText ? std::max(s.w, hint.width()) : s.w, std::max(s.h, needed));
    };
    std::vector<int> shiftAt(rowTops.size(), 0);
    int shift = 0;
    for (std::size_t r = 0; r < rowTops.size(); ++r) {
        shiftAt[r] = shift;
        int extra = 0;
        for (const Place& s : places)
            if (s.y == rowTops[r])
                extra = std::max(extra, sizeOf(s).height() - s.h);
        shift += extra;
    }
    auto rowShift = [&](int y) {
        return shiftAt[static_cast<std::size_t>(std::find(rowTops.begin(), rowTops.end(), y) - rowTops.begin())];
    };

    // Widths: the buttons' column, the two lists and the progress panel move
    // right when the controls on their left have grown.
    std::vector<QRect> place(places.size());
    int right = 640 - kMargin;
    int buttonRight = 185;
    for (std::size_t k = 0; k < places.size(); ++k) {
        const Place& s = places[k];
        const QSize size = sizeOf(s);
        place[k] = QRect(s.x, s.y + rowShift(s.y), size.width(), size.height());
        if (s.widget == RWFileButton || s.widget == VerFileButton || s.widget == StatFileButton)
            buttonRight = std::max(buttonRight, place[k].right() + 1);
    }
    auto find = [&](QWidget* w) -> QRect& {
        const auto at = std::find_if(places.begin(), places.end(), [w](const Place& s) { return s.widget == w; });
        return place[static_cast<std::size_t>(at - places.begin())];
    };
    const int editLeft = std::max(200, buttonRight + 15);
    QRect& rwList = find(ComboRWDataFormat);
    QRect& rwLabel = find(RWFormatLabel);
    const int verLeft = std::max({168, rwList.right() + 1 + 31, rwLabel.right() + 1 + 12});
    find(VerFormatLabel).moveLeft(verLeft);
    find(ComboVerDataFormat).moveLeft(verLeft);
    find(PlotButton).moveLeft(std::max(192, find(ResultsButton).right() + 1 + 7));
    const int memoLeft = std::max({328, find(ComboVerDataFormat).right() + 1 + 31,
                                   find(VerFormatLabel).right() + 1 + 12, find(PlotButton).right() + 1 + 7});
    const int memoTop = 200 + rowShift(200);
    int memoBottom = find(ResultsButton).bottom() + 1;

    // The window is as wide as its widest text needs: the labels, the guidance
    // texts and the file panels.
    for (std::size_t k = 0; k < places.size(); ++k)
        if (places[k].widget != VersionLabel && places[k].fitText)
            right = std::max(right, place[k].right() + 1);
    right = std::max(right, memoLeft + 297);
    right = std::max(right, editLeft + 200);
    int guidanceWidth = 0;
    for (const std::string& text : guidanceTexts())
        guidanceWidth = std::max(guidanceWidth, textWidth(guidance_, QString::fromStdString(text)));
    const int barChrome = 24; // the status bar's and the label's margins
    right = std::max(right, guidanceWidth + barChrome - kMargin);
    int panelsWidth = 0;
    for (int k = 0; k < 4; ++k) {
        int width = kPanelWidths[k];
        if (k < 3)
            for (const char* text : {file_open_text(k + 1), file_closed_text(k + 1)})
                width = std::max(width, textWidth(panels_[k], QString::fromLatin1(text)) + 12);
        else
            width = std::max(width, textWidth(panels_[k], QString::fromStdString(formats_text('X', 'X'))) + 12);
        panels_[k]->setFixedWidth(width);
        panelsWidth += width + 6;
    }
    right = std::max(right, panelsWidth + barChrome - kMargin);
    content_width_ = right + kMargin;

    const int clientWidth = std::max(content_width_, centralWidget()->width());
    for (std::size_t k = 0; k < places.size(); ++k) {
        QRect r = place[k];
        if (places[k].widget == RWFileEdit || places[k].widget == VerFileEdit || places[k].widget == OutFileEdit) {
            r.setLeft(editLeft);
            r.setRight(clientWidth - kMargin - 1);
        }
        if (places[k].widget == VersionLabel)
            r.moveRight(clientWidth - kMargin - 1); // kept at the right edge
        places[k].widget->setGeometry(r);
    }
    const int statusHeight =
        std::max({kStatusHeight, FileStatusBar->sizeHint().height(), RemeterStatusBar->sizeHint().height()});
    const int designedTop = 414 + shift;
    // A window made taller keeps both status bars at its bottom; the progress
    // panel takes the room between.
    const int statusTop = std::max(designedTop, centralWidget()->height() - 2 * statusHeight);
    memoBottom += statusTop - designedTop;
    ProgressUpdateMemo->setGeometry(memoLeft, memoTop, clientWidth - kMargin - memoLeft, memoBottom - memoTop);
    FileStatusBar->setGeometry(0, statusTop, clientWidth, statusHeight);
    RemeterStatusBar->setGeometry(0, statusTop + statusHeight, clientWidth, statusHeight);
    centralWidget()->setMinimumSize(content_width_, designedTop + 2 * statusHeight);
}

void TRemeterMainForm::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    if (centralWidget())
        arrange_controls();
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
    ProgressUpdateMemo->appendPlainText(QString::fromStdString(line));
}

void TRemeterMainForm::show_message(const std::string& text) { message(QString::fromStdString(text)); }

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
    if (position >= 0 && position < format_count())
        state_->RWFORMAT = format_code_at(position);
    show_formats();
    if (!showing_code_)
        reread_series(1); // the series a file holds depend on its format
}

void TRemeterMainForm::ComboVerDataFormatChange()
{
    const int position = ComboVerDataFormat->currentIndex();
    if (position >= 0 && position < format_count())
        state_->VERFORMAT = format_code_at(position);
    show_formats();
    if (!showing_code_)
        reread_series(2);
}

void TRemeterMainForm::show_code(QComboBox* list, char code)
{
    const int position = format_position(code);
    showing_code_ = true;
    list->setCurrentIndex(position < 0 ? 1 : position);
    showing_code_ = false;
    show_formats();
}

void TRemeterMainForm::show_formats()
{
    showFileState(4, QString::fromStdString(formats_text(state_->RWFORMAT, state_->VERFORMAT)));
}

// ---- The guidance rule ----

// All three files chosen: check the formats. Otherwise: which files to choose, in
// which steps. The bar is never left blank. Until the user's next action, a series
// not chosen or the formats set from the files' content are said instead.
void TRemeterMainForm::CheckFileStatus()
{
    if (!note_.empty() || !formats_set_.empty()) {
        showGuidance(QString::fromStdString(!note_.empty() ? note_ : formats_set_text(formats_set_)));
        return;
    }
    std::vector<int> missing;
    for (int panel = 1; panel <= 3; ++panel)
        if (is_blank(slot_name(panel)))
            missing.push_back(panel);
    showGuidance(
        QString::fromStdString(missing.empty() ? std::string(kGuidanceAllChosen) : guidance_to_choose(missing)));
}

// ---- Step 5 and 6 ----

// "" when the three files are open; otherwise which are not, and how to open them:
// Reopen All for the files the last run closed, the steps for those never chosen.
std::string TRemeterMainForm::run_refusal() const
{
    std::vector<int> reopen, choose;
    for (int panel = 1; panel <= 3; ++panel) {
        if (slot_open(panel))
            continue;
        (used_[static_cast<std::size_t>(panel - 1)].empty() ? choose : reopen).push_back(panel);
    }
    std::string text;
    if (!reopen.empty()) {
        text += "The last run closed the " + files_text(reopen) + (reopen.size() == 1 ? " file" : " files");
        for (std::size_t k = 0; k < reopen.size(); ++k)
            text += (k == 0 ? " (" : ", ") + ("\"" + used_[static_cast<std::size_t>(reopen[k] - 1)] + "\"");
        text += ").  Choose \"File | Reopen All\" to open " + std::string(reopen.size() == 1 ? "it" : "them") +
                " again, or choose other files in " + steps_text(reopen) + ".";
    }
    if (!choose.empty()) {
        if (!text.empty())
            text += "  ";
        text += "The " + files_text(choose) +
                (choose.size() == 1 ? " file is not chosen yet.  Choose it in "
                                    : " files are not chosen yet.  Choose them in ") +
                steps_text(choose) + " before pressing \"Remeter Measurements\".";
    }
    return text;
}

// The one call of the core.
std::optional<RunResult> TRemeterMainForm::run_core()
{
    RunFiles& f = *state_;
    return run_comparison(f, *this, [&f](const RunResult& r, Frontend& ui) { write_file(f, r, ui, f.REMETERPATH); });
}

void TRemeterMainForm::RemeterButtonClick()
{
    const std::string refused = run_refusal();
    if (!refused.empty()) {
        message(refused);
        return;
    }
    new_action();
    const std::array<std::string, 3> names = {state_->IN1FILE, state_->IN2FILE, state_->IN3FILE};
    const std::array<std::string, 2> series = {state_->RWSERIES, state_->VERSERIES};
    std::optional<RunResult> result;
    guarded([&] { result = run_core(); });
    if (!result)
        return;
    plot_->keep(*result);
    for (const std::string& line : plot::dating_progress_lines(*plot_->data()))
        add_progress(line); // the dating check, without a box at the run's end
    after_run(names, series);
}

// A run uses its three files up: they are closed and their slots blanked, while the
// boxes keep the names for Reopen All.
void TRemeterMainForm::after_run(const std::array<std::string, 3>& used, const std::array<std::string, 2>& series)
{
    guarded([this] { state_->OUTFILE.close(); }); // what reached the file is checked
    for (int panel = 1; panel <= 3; ++panel) {
        const auto k = static_cast<std::size_t>(panel - 1);
        close_slot(panel);
        used_[k] = used[k];
        std::string shown = used[k];
        if (panel < 3) {
            used_series_[k] = series[k];
            if (!series[k].empty())
                shown += " (series " + series[k] + ")";
        }
        slot_edit(panel)->setText(QString::fromStdString(shown));
    }
    showGuidance(QString::fromLatin1(kGuidanceAfterRun));
}

void TRemeterMainForm::PlotButtonClick() { plot_->show(); }

void TRemeterMainForm::ResultsButtonClick()
{
    const std::string copy = (std::filesystem::path(state_->REMETERPATH) / PRINTFILE).string();
    std::error_code ec;
    if (!std::filesystem::is_regular_file(copy, ec)) {
        message("There is no print copy yet: \"" + copy +
                "\" does not exist.  It is written by each run of \"Remeter Measurements\" (step 5).");
        return;
    }
    if (!interaction_.openWithDesktop(QUrl::fromLocalFile(QString::fromStdString(copy))))
        message("The desktop could not open the print copy \"" + copy +
                "\": no viewer for text files is set up.  Open the file by hand in a text viewer.");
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
    const auto helpFile = std::filesystem::path(state_->REMETERPATH) / "remeter.chm";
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
