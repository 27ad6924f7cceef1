// Tests of the main window: its controls, places, colours, Tab order and menus, the
// format lists, the guidance rule, and a comparison run driven from the window.
#include "tests/ui/window_fixture.h"

#include "core/comparison.h"
#include "core/run_files.h"
#include "tests/support/test_support.h"
#include "ui/fixed_font.h"
#include "ui/text_file_window.h"

#include "ui/help_window.h"
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QScrollBar>
#include <QStatusBar>
#include <QTest>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextFragment>
#include <QTextImageFormat>

#include <vector>

namespace remeter::ui::test {
namespace {

using MainWindow = WindowTest;

struct ControlCase {
    const char* name;
    const char* caption; // a label's or button's text; nullptr for the others
    const char* tooltip; // "" when the control has none
};

const ControlCase kControls[] = {
    {"OstrelLabel", "REMETER FOR LINUX", ""},
    {"VersionLabel", "VERSION 2.0", ""},
    {"RWFileLabel", "Step &1. Enter name of file containing original measurements:", ""},
    {"RWFileButton", "Select Original File", "Opens dialog box to use to select name of original measurement file"},
    {"RWFileEdit", nullptr, "Type name of original measurement file here"},
    {"VerFileLabel", "Step &2. Enter name of file containing verification measurements:", ""},
    {"VerFileButton", "Select Verification File",
     "Opens dialog box to use to select name of verification measurement file"},
    {"VerFileEdit", nullptr, "Type name of verification measurement file here"},
    {"StatFileLabel", "Step &3. Enter name of file to contain the verification output:", ""},
    {"StatFileButton", "Select Output File", "Opens dialog box to use to select name of output file"},
    {"OutFileEdit", nullptr, "Type name of output file here"},
    {"DataFormatLabel", "Step 4. Change data file format, if necessary:", ""},
    {"RWFormatLabel", "Original Data:", ""},
    {"VerFormatLabel", "Verification Data:", ""},
    {"ComboRWDataFormat", nullptr, "Use drop-down menu to select original data format"},
    {"ComboVerDataFormat", nullptr, "Use drop-down menu to select verification data format"},
    {"RemeterLabel", "Step 5. Remeter original measurements:", ""},
    {"RemeterButton", "Remeter Measurements", "Press button to begin verification procedure"},
    {"ResultsLabel", "Step 6. Display and print results:", ""},
    {"ResultsButton", "Display Results", "Press button to view and print results"},
    {"ProgressUpdateMemo", nullptr, "Progress updates appear in this panel"},
    {"FileStatusBar", nullptr, "Suggested steps to be taken next appear here"},
    {"RemeterStatusBar", nullptr, "Updates on status of input and output files appear here"},
};

TEST_F(MainWindow, EveryControlIsFoundByNameWithItsCaptionAndTooltip)
{
    EXPECT_EQ(form->windowTitle(), "OSTREL Program Library: Remeter for Linux"); // the system it runs on
    EXPECT_EQ(form->objectName(), "RemeterMainForm");
    for (const ControlCase& c : kControls) {
        SCOPED_TRACE(c.name);
        auto* widget = form->findChild<QWidget*>(QLatin1String(c.name));
        ASSERT_NE(widget, nullptr);
        EXPECT_TRUE(widget->isVisible());
        EXPECT_EQ(widget->toolTip(), QLatin1String(c.tooltip));
        if (!c.caption)
            continue;
        if (auto* label = qobject_cast<QLabel*>(widget))
            EXPECT_EQ(label->text(), QLatin1String(c.caption));
        else if (auto* button = qobject_cast<QPushButton*>(widget))
            EXPECT_EQ(button->text(), QLatin1String(c.caption));
        else
            ADD_FAILURE() << "neither a label nor a button";
    }
    for (auto* list : {form->ComboRWDataFormat, form->ComboVerDataFormat}) {
        // The three older formats first, then every other format the program reads.
        ASSERT_EQ(list->count(), 10);
        EXPECT_EQ(list->itemText(0), "TRIMS");
        EXPECT_EQ(list->itemText(1), "DECADAL 0.01 mm");
        EXPECT_EQ(list->itemText(2), "DECADAL 0.001 mm");
        EXPECT_EQ(list->itemText(3), "Heidelberg");
        EXPECT_EQ(list->itemText(9), "CSV");
        EXPECT_FALSE(list->isEditable());
    }
    EXPECT_TRUE(form->ProgressUpdateMemo->isReadOnly());

    // The start: empty boxes and progress panel, both lists at DECADAL 0.01 mm; the
    // guidance says where to begin, the panels that the files are closed and
    // which formats are chosen.
    for (auto* edit : {form->RWFileEdit, form->VerFileEdit, form->OutFileEdit})
        EXPECT_EQ(edit->text(), "");
    EXPECT_EQ(form->ProgressUpdateMemo->toPlainText(), "");
    EXPECT_EQ(form->guidanceText(), "Choose the original, verification and output files in steps 1 to 3, then "
                                    "check the data formats in step 4.");
    EXPECT_EQ(form->panelText(1), "Original file closed");
    EXPECT_EQ(form->panelText(2), "Verification file closed");
    EXPECT_EQ(form->panelText(3), "Output file closed");
    EXPECT_EQ(form->panelText(4), "Formats: D / D");
    EXPECT_EQ(form->ComboRWDataFormat->currentText(), "DECADAL 0.01 mm");
    EXPECT_EQ(form->ComboVerDataFormat->currentText(), "DECADAL 0.01 mm");
}

// Nothing is clipped: every control is wide and high enough for its texts, inside
// the client area, above the guidance bar and the file panels.
void expectNothingClipped(const TRemeterMainForm& window)
{
    for (const ControlCase& c : kControls) {
        auto* widget = window.findChild<QWidget*>(QLatin1String(c.name));
        if (!qobject_cast<QLabel*>(widget) && !qobject_cast<QPushButton*>(widget) && !qobject_cast<QComboBox*>(widget))
            continue;
        SCOPED_TRACE(c.name);
        EXPECT_GE(widget->width(), widget->sizeHint().width());
        if (qobject_cast<QComboBox*>(widget))
            EXPECT_GE(widget->height(), widget->fontMetrics().height() + 4); // the line and the frame
        else
            EXPECT_GE(widget->height(), widget->sizeHint().height());
        EXPECT_TRUE(window.centralWidget()->rect().contains(widget->geometry()));
    }
    for (const char* text :
         {"Choose new input and output files or use \"Settings | Get Settings\" to retrieve settings from "
          "remeterwin.ini file.",
          "Choose \"File | Reopen All\" before resuming verification with the same input and output files",
          "Choose the original, verification and output files in steps 1 to 3, then check the data formats in step "
          "4."}) {
        EXPECT_LE(window.fontMetrics().horizontalAdvance(QLatin1String(text)), window.FileStatusBar->width() - 8);
    }
    for (int panel = 1; panel <= 3; ++panel) {
        auto* label = window.RemeterStatusBar->findChild<QLabel*>(QStringLiteral("RemeterStatusPanel%1").arg(panel));
        ASSERT_NE(label, nullptr);
        const QString closedText = panel == 1   ? "Original file closed"
                                   : panel == 2 ? "Verification file closed"
                                                : "Output file closed";
        EXPECT_LE(label->fontMetrics().horizontalAdvance(closedText) + 2 * label->frameWidth(), label->width());
    }
    auto* formats = window.RemeterStatusBar->findChild<QLabel*>(QStringLiteral("RemeterStatusPanel4"));
    ASSERT_NE(formats, nullptr);
    EXPECT_LE(formats->fontMetrics().horizontalAdvance(QStringLiteral("Formats: X / X")) + 2 * formats->frameWidth(),
              formats->width());
    EXPECT_LE(window.RemeterStatusBar->childrenRect().right(), window.RemeterStatusBar->width());
    // The status bars lie below everything else, the guidance bar first.
    EXPECT_GE(window.FileStatusBar->y(), window.ResultsButton->geometry().bottom());
    EXPECT_GE(window.FileStatusBar->y(), window.ProgressUpdateMemo->geometry().bottom());
    EXPECT_EQ(window.RemeterStatusBar->y(), window.FileStatusBar->geometry().bottom() + 1);
}

// The six steps read top to bottom: each label above its controls, each step below
// the one before; the file boxes share the width right of their buttons, the progress
// panel stands right of steps 4 to 6; and no text is clipped.
TEST_F(MainWindow, TheSixStepsStandTopToBottomAndNoTextIsClipped)
{
    EXPECT_GE(form->centralWidget()->width(), 640);
    auto top = [](QWidget* w) { return w->geometry().top(); };
    auto bottom = [](QWidget* w) { return w->geometry().bottom(); };
    const std::vector<std::vector<QWidget*>> steps = {
        {form->OstrelLabel, form->VersionLabel},
        {form->RWFileLabel},
        {form->RWFileButton, form->RWFileEdit},
        {form->VerFileLabel},
        {form->VerFileButton, form->VerFileEdit},
        {form->StatFileLabel},
        {form->StatFileButton, form->OutFileEdit},
        {form->DataFormatLabel},
        {form->RWFormatLabel, form->VerFormatLabel},
        {form->ComboRWDataFormat, form->ComboVerDataFormat},
        {form->RemeterLabel},
        {form->RemeterButton},
        {form->ResultsLabel},
        {form->ResultsButton, form->PlotButton},
    };
    for (std::size_t k = 0; k + 1 < steps.size(); ++k)
        for (QWidget* above : steps[k])
            for (QWidget* below : steps[k + 1]) {
                SCOPED_TRACE(above->objectName().toStdString() + " above " + below->objectName().toStdString());
                EXPECT_LT(bottom(above), top(below));
            }
    // Side by side: a row's controls overlap in height, left to right.
    for (const auto& row : steps)
        for (std::size_t k = 0; k + 1 < row.size(); ++k) {
            SCOPED_TRACE(row[k]->objectName().toStdString());
            EXPECT_LT(row[k]->geometry().right(), row[k + 1]->geometry().left());
            EXPECT_LE(top(row[k + 1]), bottom(row[k]));
        }
    // Every step starts at the same left edge; the boxes line up after the buttons and
    // end at the version label's right edge.
    for (QWidget* w :
         std::initializer_list<QWidget*>{form->RWFileLabel, form->RWFileButton, form->DataFormatLabel,
                                         form->ComboRWDataFormat, form->RemeterButton, form->ResultsButton})
        EXPECT_EQ(w->x(), form->OstrelLabel->x()) << w->objectName().toStdString();
    for (QLineEdit* edit : {form->VerFileEdit, form->OutFileEdit}) {
        EXPECT_EQ(edit->x(), form->RWFileEdit->x());
        EXPECT_EQ(edit->geometry().right(), form->RWFileEdit->geometry().right());
    }
    EXPECT_EQ(form->VersionLabel->geometry().right(), form->RWFileEdit->geometry().right());
    // The progress panel: right of steps 4 to 6, from step 4's label to the results.
    for (QWidget* w : std::initializer_list<QWidget*>{form->ComboVerDataFormat, form->VerFormatLabel, form->PlotButton,
                                                      form->RemeterButton})
        EXPECT_LT(w->geometry().right(), form->ProgressUpdateMemo->x()) << w->objectName().toStdString();
    EXPECT_EQ(top(form->ProgressUpdateMemo), top(form->DataFormatLabel));
    EXPECT_GE(bottom(form->ProgressUpdateMemo), bottom(form->ResultsButton));
    EXPECT_EQ(form->ProgressUpdateMemo->geometry().right(), form->RWFileEdit->geometry().right());
    expectNothingClipped(*form);
}

TEST_F(MainWindow, ALargerFontMakesTheWindowGrowInsteadOfClippingTexts)
{
    const QSize before = form->minimumSizeHint();
    form.reset();
    const QFont original = QApplication::font();
    QFont large = original;
    large.setPointSizeF(original.pointSizeF() * 1.6);
    QApplication::setFont(large);
    auto restore = qScopeGuard([&] { QApplication::setFont(original); });

    TRemeterMainForm bigger(desktop);
    bigger.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&bigger));
    EXPECT_GT(bigger.minimumSizeHint().width(), before.width());
    EXPECT_GT(bigger.minimumSizeHint().height(), before.height());
    expectNothingClipped(bigger);
    bigger.close();
}

TEST_F(MainWindow, TabMovesAmongTheButtonsAndListsOnly)
{
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    const std::vector<QWidget*> order = {form->RWFileButton,      form->VerFileButton,      form->StatFileButton,
                                         form->ComboRWDataFormat, form->ComboVerDataFormat, form->RemeterButton,
                                         form->ResultsButton,     form->RWFileButton};
    form->RWFileButton->setFocus(Qt::TabFocusReason);
    for (std::size_t k = 1; k < order.size(); ++k) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), order[k])
            << "step " << k << ": " << QApplication::focusWidget()->objectName().toStdString();
    }
    // The edit boxes and the progress panel take the focus by a click only.
    for (QWidget* w : std::initializer_list<QWidget*>{form->RWFileEdit, form->VerFileEdit, form->OutFileEdit,
                                                      form->ProgressUpdateMemo})
        EXPECT_EQ(w->focusPolicy(), Qt::ClickFocus) << w->objectName().toStdString();
}

TEST_F(MainWindow, MenusCarryTheirItemsNamesAndAccessKeys)
{
    EXPECT_EQ(form->menuBar()->objectName(), "RemeterMainMenu");
    struct Item {
        const char* name;
        const char* text;
    };
    const struct {
        const char* name;
        const char* title;
        std::vector<Item> items;
    } menus[] = {
        {"File1",
         "&File",
         {{"CloseAll1", "&Close All"},
          {"ReopenAll1", "Re&open All"},
          {"CompareWholeFiles1", "Compare &Whole Files\u2026"},
          {"Reconcile1", "Reco&ncile\u2026"},
          {"N1", ""},
          {"Exit1", "&Exit"}}},
        {"Settings1",
         "&Settings",
         {{"GetSettings1", "&Get Settings"},
          {"SaveSettings1", "S&ave Settings"},
          {"ResetSettings1", "&Reset Settings"}}},
        {"View1", "&View", {{"ShowPlot1", "Show &Plot"}}},
        {"Help1",
         "&Help",
         {{"RemeterforWindowsHelp1", "&Remeter for Linux Help"}, {"About1", "&About Remeter for Linux"}}},
    };
    const QList<QAction*> bar = form->menuBar()->actions();
    ASSERT_EQ(bar.size(), 4);
    for (int m = 0; m < 4; ++m) {
        SCOPED_TRACE(menus[m].name);
        QMenu* menu = bar[m]->menu();
        ASSERT_NE(menu, nullptr);
        EXPECT_EQ(menu->objectName(), menus[m].name);
        EXPECT_EQ(menu->title(), menus[m].title);
        const QList<QAction*> actions = menu->actions();
        ASSERT_EQ(actions.size(), static_cast<qsizetype>(menus[m].items.size()));
        for (std::size_t k = 0; k < menus[m].items.size(); ++k) {
            EXPECT_EQ(actions[k]->objectName(), menus[m].items[k].name);
            EXPECT_EQ(actions[k]->text(), menus[m].items[k].text);
            EXPECT_EQ(actions[k]->isSeparator(), std::string(menus[m].items[k].name) == "N1");
        }
    }
}

TEST_F(MainWindow, MenuCommandsAreReachedByTheirAccessKeys)
{
    // Alt+S opens Settings, A saves; Alt+F opens File, C closes all.
    QTest::keyClick(form.get(), Qt::Key_S, Qt::AltModifier);
    QTRY_VERIFY(form->Settings1->isVisible());
    QTest::keyClick(form->Settings1, Qt::Key_A);
    QTRY_VERIFY(!form->Settings1->isVisible());
    EXPECT_EQ(desktop.takeMessages(), std::vector<std::string>{"Input data saved to initialization file."});
    EXPECT_TRUE(std::filesystem::exists(here() / "remeterwin.ini"));

    QTest::keyClick(form.get(), Qt::Key_F, Qt::AltModifier);
    QTRY_VERIFY(form->File1->isVisible());
    QTest::keyClick(form->File1, Qt::Key_C);
    QTRY_VERIFY(!form->File1->isVisible());
    EXPECT_EQ(form->panelText(1), "Original file closed");
}

TEST_F(MainWindow, ColoursTealYellowAndTheFocusedBoxStandsOut)
{
    const QColor teal(0, 128, 128), yellow(255, 255, 0);
    EXPECT_EQ(form->centralWidget()->palette().color(QPalette::Window), teal);
    EXPECT_TRUE(form->centralWidget()->autoFillBackground());
    for (QLabel* label : {form->OstrelLabel, form->RWFileLabel, form->ResultsLabel, form->VerFormatLabel}) {
        EXPECT_EQ(label->palette().color(QPalette::WindowText), yellow);
        EXPECT_TRUE(label->font().bold());
    }
    EXPECT_EQ(form->ProgressUpdateMemo->palette().color(QPalette::Base), teal);
    EXPECT_EQ(form->ProgressUpdateMemo->palette().color(QPalette::Text), yellow);

    const QColor normal = QApplication::palette().color(QPalette::Base);
    const QColor highlighted = QApplication::palette().color(QPalette::ToolTipBase);
    ASSERT_NE(normal, highlighted);
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    QTest::mouseClick(form->VerFileEdit, Qt::LeftButton);
    EXPECT_EQ(form->VerFileEdit->palette().color(QPalette::Base), highlighted);
    EXPECT_EQ(form->RWFileEdit->palette().color(QPalette::Base), normal);
    form->ResultsButton->setFocus(Qt::MouseFocusReason); // leaving checks the empty name
    EXPECT_EQ(form->VerFileEdit->palette().color(QPalette::Base), normal);
    EXPECT_EQ(desktop.takeMessages(), std::vector<std::string>{"Invalid path/filename specified for verification "
                                                               "measurement file: no name is given."});
}

TEST_F(MainWindow, EachListSetsItsOwnCodeByPosition)
{
    const FormatCode codes[] = {FormatCode::trims, FormatCode::decadal, FormatCode::decadal_thou};
    for (int position : {2, 0, 1, 2}) {
        pickFormat(form->ComboRWDataFormat, position);
        EXPECT_EQ(state().RWFORMAT, codes[position]);
        pickFormat(form->ComboVerDataFormat, (position + 1) % 3);
        EXPECT_EQ(state().VERFORMAT, codes[(position + 1) % 3]);
        EXPECT_EQ(state().RWFORMAT, codes[position]) << "the other list's code stays";
        EXPECT_EQ(form->panelText(4).toStdString(), std::string("Formats: ") + format_letter(codes[position]) + " / " +
                                                        format_letter(codes[(position + 1) % 3]));
    }
    // No item selected: the code stays as it was.
    form->ComboVerDataFormat->setCurrentIndex(-1);
    EXPECT_EQ(state().VERFORMAT, FormatCode::trims);
    form->ComboVerDataFormat->setCurrentIndex(2);
    EXPECT_EQ(state().VERFORMAT, FormatCode::decadal_thou);
}

TEST_F(MainWindow, GuidanceRuleSaysWhichFilesAreStillToChoose)
{
    const std::string chosen = "Input and output files have been chosen.  Check data formats before proceeding.";
    const std::string then = ", then check the data formats in step 4.";
    const struct {
        const char* in1;
        const char* in2;
        const char* in3;
        std::string expected;
    } cases[] = {
        {"a.rw", "b.rw", "c.ver", chosen},
        {" ", " ", " ", "Choose the original, verification and output files in steps 1 to 3" + then},
        {" ", " ", "c.ver", "Choose the original and verification files in steps 1 and 2" + then},
        {"a.rw", " ", " ", "Choose the verification and output files in steps 2 and 3" + then},
        {"a.rw", "b.rw", " ", "Choose the output file in step 3" + then},
        {" ", "b.rw", "c.ver", "Choose the original file in step 1" + then},
        {"a.rw", " ", "c.ver", "Choose the verification file in step 2" + then},
        {" ", "b.rw", " ", "Choose the original and output files in steps 1 and 3" + then},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.in1) + "|" + c.in2 + "|" + c.in3);
        form->showGuidance("before");
        state().IN1FILE = c.in1;
        state().IN2FILE = c.in2;
        state().IN3FILE = c.in3;
        form->CheckFileStatus();
        EXPECT_EQ(form->guidanceText().toStdString(), c.expected);
    }

    // Through the window: three files chosen, one refused; the bar is never blank.
    copyFixture("pair-original.rw");
    copyFixture("pair-verification.rwl");
    chooseAll("pair-original.rw", "pair-verification.rwl", "out.ver");
    EXPECT_EQ(form->guidanceText().toStdString(), chosen);
    typeAndLeave(form->VerFileEdit, "nosuch.rwl");
    desktop.takeMessages();
    EXPECT_EQ(form->guidanceText().toStdString(), "Choose the verification file in step 2" + then);
    form->ReopenAll1->trigger();
    EXPECT_EQ(form->guidanceText().toStdString(), "Choose the verification file in step 2" + then);
}

// The expected report of tests/report with the file names the window was given.
std::string expectedReport(const std::string& file, const std::string& original, const std::string& originalAs,
                           const std::string& verification, const std::string& verificationAs)
{
    std::string report = readFile(reportFixture("expected/" + file));
    for (const auto& [from, to] :
         {std::pair{"ORIGINAL FILE    : " + original, "ORIGINAL FILE    : " + originalAs},
          std::pair{"VERIFICATION FILE: " + verification, "VERIFICATION FILE: " + verificationAs}}) {
        const auto at = report.find(from);
        EXPECT_NE(at, std::string::npos);
        if (at != std::string::npos)
            report.replace(at, from.size(), to);
    }
    return report;
}

TEST_F(MainWindow, FilesOfOtherFormatsSetTheListsAndCompare)
{
    // The same four widths as a binary CATRAS file (0.26 mm is the byte 26, which ends
    // every text file) and as a Heidelberg file.
    std::string cat(128, '\0');
    cat.replace(32, 2, "K1");
    cat.replace(40, 3, "CAT");
    cat[44] = 4;
    cat[54] = static_cast<char>(1950 & 0xFF), cat[55] = static_cast<char>(1950 >> 8);
    for (const int w : {26, 120, 26, 90})
        cat += std::string{static_cast<char>(w), '\0'};
    remeter::test::write_bytes("k1.cat", cat);
    remeter::test::write_bytes("k1.fh", "HEADER:\r\nKeyCode=K1\r\nDateBegin=1950\r\nLength=4\r\nDATA:Tree\r\n"
                                        "    26   120    26    90\r\n");
    chooseAll("k1.cat", "k1.fh", "result.ver");
    EXPECT_EQ(state().RWFORMAT, FormatCode::catras);
    EXPECT_EQ(state().VERFORMAT, FormatCode::heidelberg);
    EXPECT_EQ(form->ComboRWDataFormat->currentText(), "CATRAS");
    EXPECT_EQ(form->ComboVerDataFormat->currentText(), "Heidelberg");
    EXPECT_EQ(form->panelText(4), "Formats: K / H");
    QTest::mouseClick(form->RemeterButton, Qt::LeftButton);
    const std::string report = readFile(here() / "result.ver");
    EXPECT_NE(report.find("Average squared difference:        0.000"), std::string::npos) << report;
    EXPECT_NE(report.find("Total years  :            4"), std::string::npos) << report;
}

TEST_F(MainWindow, AWholeRunFromTheWindow)
{
    copyFixture("keller.txt");
    copyFixture("pair-verification.rwl");
    chooseAll("keller.txt", "pair-verification.rwl", "result.ver");
    EXPECT_EQ(form->guidanceText(), "Input and output files have been chosen.  Check data formats before proceeding.");
    EXPECT_EQ(form->panelText(1), "Original file open");
    EXPECT_EQ(form->panelText(2), "Verification file open");
    EXPECT_EQ(form->panelText(3), "Output file open");
    pickFormat(form->ComboRWDataFormat, 0);
    pickFormat(form->ComboVerDataFormat, 2);
    form->ProgressUpdateMemo->setPlainText("left from before");
    ASSERT_EQ(state().RWFORMAT, FormatCode::trims);
    ASSERT_EQ(state().VERFORMAT, FormatCode::decadal_thou);

    QTest::mouseClick(form->RemeterButton, Qt::LeftButton);

    EXPECT_EQ(progress(), QStringList({"Reading data from files. . . .", "End reading original file. . . .",
                                       "End reading verification file. . . .", "Computing statistics. . . .",
                                       "Remetering file. . . .", "Creating output file. . . .",
                                       "Verification process completed."}));
    EXPECT_EQ(form->panelText(1), "Original file closed");
    EXPECT_EQ(form->panelText(2), "Verification file closed");
    EXPECT_EQ(form->panelText(3), "Output file closed");
    EXPECT_EQ(form->panelText(4), "Formats: T / X");
    EXPECT_EQ(form->guidanceText(),
              "Choose \"File | Reopen All\" before resuming verification with the same input and output files");
    const std::string report = expectedReport("trims-decadal.ver", "keller.txt", (here() / "keller.txt").string(),
                                              "pair-verification.rwl", (here() / "pair-verification.rwl").string());
    EXPECT_EQ(readFile(here() / "result.ver"), report);
    EXPECT_EQ(readFile(here() / "remeterprint.txt"), report);
    EXPECT_FALSE(std::filesystem::exists(here() / "remeteroutput.bak"));
    // The slots are used up, the boxes still show the names.
    EXPECT_TRUE(is_blank(state().IN1FILE) && is_blank(state().IN2FILE) && is_blank(state().IN3FILE));
    EXPECT_EQ(form->OutFileEdit->text().toStdString(), (here() / "result.ver").string());

    // "Display Results" hands the print copy of the start-up directory to the desktop.
    QTest::mouseClick(form->ResultsButton, Qt::LeftButton);
    ASSERT_EQ(desktop.opened.size(), 1u);
    EXPECT_EQ(desktop.opened[0], QUrl::fromLocalFile(QString::fromStdString((here() / "remeterprint.txt").string())));
}

// Before any choice the run says to choose the files in their steps; after a run,
// to reopen the files that run closed, named.
TEST_F(MainWindow, ARunWithoutOpenFilesSaysWhichToChooseAndReadsNothing)
{
    using Messages = std::vector<std::string>;
    form->ProgressUpdateMemo->setPlainText("kept");
    QTest::mouseClick(form->RemeterButton, Qt::LeftButton);
    EXPECT_EQ(desktop.takeMessages(),
              Messages{"The original, verification and output files are not chosen yet.  Choose them in steps 1 to 3 "
                       "before pressing \"Remeter Measurements\"."});

    copyFixture("pair-original.rw");
    typeAndLeave(form->RWFileEdit, "pair-original.rw");
    QTest::mouseClick(form->RemeterButton, Qt::LeftButton);
    EXPECT_EQ(desktop.takeMessages(),
              Messages{"The verification and output files are not chosen yet.  Choose them in steps 2 and 3 before "
                       "pressing \"Remeter Measurements\"."});
    EXPECT_EQ(progress(), QStringList{"kept"});

    // After a run whose output box was then refused: the two files to reopen are named.
    copyFixture("pair-verification.rwl");
    chooseAll("pair-original.rw", "pair-verification.rwl", "out.ver");
    pickFormat(form->ComboVerDataFormat, 2);
    QTest::mouseClick(form->RemeterButton, Qt::LeftButton);
    typeAndLeave(form->OutFileEdit, "");
    desktop.takeMessages();
    QTest::mouseClick(form->RemeterButton, Qt::LeftButton);
    EXPECT_EQ(desktop.takeMessages(),
              Messages{"The last run closed the original and verification files (\"" +
                       (here() / "pair-original.rw").string() + "\", \"" + (here() / "pair-verification.rwl").string() +
                       "\").  Choose \"File | Reopen All\" to open them again, or choose other files in steps 1 and "
                       "2.  The output file is not chosen yet.  Choose it in step 3 before pressing \"Remeter "
                       "Measurements\"."});
}

TEST_F(MainWindow, SeriesWithoutACommonYearEndTheRunWithOneMessage)
{
    remeter::test::write_bytes(here() / "early.rw", "EARLY   1795   120   135    98   143   110\r\n"
                                                    "EARLY   1800   999\r\n");
    remeter::test::write_bytes(here() / "late.rw", "LATE    1800   125   160    87   999\r\n");
    chooseAll("early.rw", "late.rw", "out.ver");
    QTest::mouseClick(form->RemeterButton, Qt::LeftButton);
    EXPECT_EQ(desktop.takeMessages(), std::vector<std::string>{"No overlap between the two files."});
    EXPECT_EQ(progress(), QStringList({"Reading data from files. . . .", "End reading original file. . . .",
                                       "End reading verification file. . . .", "Computing statistics. . . .",
                                       "No report was written."}));
    EXPECT_EQ(readFile(here() / "out.ver"), "");
    EXPECT_EQ(form->panelText(3), "Output file open");
}

TEST_F(MainWindow, AFailedWriteIsOneMessageWithTheSystemsReason)
{
    copyFixture("pair-original.rw");
    copyFixture("pair-verification.rwl");
    chooseAll("pair-original.rw", "pair-verification.rwl", "gone/out.ver");
    pickFormat(form->ComboVerDataFormat, 2);
    // The output's folder does not exist: the choice itself fails with the reason.
    auto messages = desktop.takeMessages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].find("gone/out.ver"), std::string::npos) << messages[0];
    EXPECT_NE(messages[0].find("No such file or directory"), std::string::npos) << messages[0];
    EXPECT_EQ(form->panelText(3), "Output file closed");
    EXPECT_TRUE(is_blank(state().IN3FILE)) << "a file that could not be created is not chosen";

    // A chosen output file removed before the run: the report cannot be appended.
    desktop.answerFile(here() / "out.ver");
    QTest::mouseClick(form->StatFileButton, Qt::LeftButton);
    std::filesystem::remove(here() / "out.ver");
    QTest::mouseClick(form->RemeterButton, Qt::LeftButton);
    messages = desktop.takeMessages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].find("out.ver"), std::string::npos) << messages[0];
    EXPECT_NE(messages[0].find("No such file or directory"), std::string::npos) << messages[0];
    EXPECT_FALSE(progress().contains("Verification process completed."));
    EXPECT_EQ(form->panelText(3), "Output file open");
}

// Display Results never fails in silence: before any run a message gives the print
// copy's full path; where the desktop's viewer fails or is not certain to open, the
// program's own read-only window shows the copy in a fixed-width font, with its path
// and Save As; where the desktop opens it, that viewer is used alone.
TEST_F(MainWindow, DisplayResultsAlwaysShowsThePrintCopy)
{
    const std::string copy = (here() / "remeterprint.txt").string();
    QTest::mouseClick(form->ResultsButton, Qt::LeftButton);
    EXPECT_TRUE(desktop.opened.empty());
    EXPECT_EQ(desktop.takeMessages(),
              std::vector<std::string>{"There is no print copy yet: \"" + copy +
                                       "\" does not exist.  It is written by each run of \"Remeter Measurements\" "
                                       "(step 5)."});
    EXPECT_FALSE(std::filesystem::exists(copy));
    EXPECT_EQ(form->findChild<TextFileWindow*>(), nullptr);

    const std::string report = "Year    Original  Verification\r\n1901       1.234         1.230\r\n\xb1 0.05\r\n";
    remeter::test::write_bytes(copy, report);
    struct Desktop {
        const char* what;
        bool certain;
        bool opens;
        std::size_t handed; // to the desktop's opener
    };
    for (const Desktop& d :
         {Desktop{"the opener fails", true, false, 1}, Desktop{"no viewer is certain", false, true, 0}}) {
        SCOPED_TRACE(d.what);
        desktop.opened.clear();
        desktop.openerCertain = d.certain;
        desktop.desktopOpens = d.opens;
        QTest::mouseClick(form->ResultsButton, Qt::LeftButton);
        EXPECT_EQ(desktop.opened.size(), d.handed);
        EXPECT_TRUE(desktop.takeMessages().empty());
        auto* window = form->findChild<TextFileWindow*>();
        ASSERT_NE(window, nullptr);
        EXPECT_TRUE(window->isVisible());
        EXPECT_EQ(window->pathLabel->text().toStdString(), copy);
        EXPECT_TRUE(window->view->isReadOnly());
        EXPECT_TRUE(is_fixed_width(window->view->font()));
        EXPECT_EQ(window->view->lineWrapMode(), QPlainTextEdit::NoWrap);
        EXPECT_EQ(window->view->toPlainText(),
                  QStringLiteral("Year    Original  Verification\n1901       1.234         1.230\n\u00b1 0.05\n"));
        window->close();
    }
    EXPECT_EQ(form->findChildren<TextFileWindow*>().size(), 1) << "one window, shown again";

    // Save As writes the copy's bytes as they are.
    auto* window = form->findChild<TextFileWindow*>();
    desktop.answerFile(here() / "kept.txt");
    QTest::mouseClick(window->saveAsButton, Qt::LeftButton);
    EXPECT_EQ(remeter::test::read_bytes(here() / "kept.txt"), report);

    desktop.openerCertain = true;
    desktop.desktopOpens = true;
    desktop.opened.clear();
    QTest::mouseClick(form->ResultsButton, Qt::LeftButton);
    EXPECT_EQ(desktop.opened.size(), 1u);
    EXPECT_EQ(desktop.opened[0].toLocalFile().toStdString(), copy);
    EXPECT_FALSE(window->isVisible());
    EXPECT_TRUE(desktop.messages.empty());
}

// Reset leaves no file open behind blank names: a run after it reads nothing with
// the formats Reset chose, and says which files to choose.
TEST_F(MainWindow, AfterResetNoRunUsesTheFilesChosenBefore)
{
    copyFixture("pair-original.rw");
    copyFixture("pair-verification.rwl");
    chooseAll("pair-original.rw", "pair-verification.rwl", "out.ver");
    pickFormat(form->ComboVerDataFormat, 2);
    form->ResetSettings1->trigger();
    EXPECT_FALSE(state().RWFILE.is_open() || state().VERFILE.is_open() || state().OUTFILE.is_open());
    for (int panel = 1; panel <= 3; ++panel)
        EXPECT_TRUE(form->panelText(panel).endsWith(" file closed")) << panel;
    EXPECT_EQ(form->panelText(4), "Formats: D / D");
    for (auto* edit : {form->RWFileEdit, form->VerFileEdit, form->OutFileEdit})
        EXPECT_EQ(edit->text(), "");
    EXPECT_EQ(form->guidanceText(), "Choose the original, verification and output files in steps 1 to 3, then "
                                    "check the data formats in step 4.");

    form->ProgressUpdateMemo->setPlainText("kept");
    QTest::mouseClick(form->RemeterButton, Qt::LeftButton);
    EXPECT_EQ(desktop.takeMessages(),
              std::vector<std::string>{"The original, verification and output files are not chosen yet.  Choose "
                                       "them in steps 1 to 3 before pressing \"Remeter Measurements\"."});
    EXPECT_EQ(progress(), QStringList{"kept"});
    EXPECT_EQ(readFile(here() / "out.ver"), "");

    // Reset after a run: Reopen All has nothing left to take.
    chooseAll("pair-original.rw", "pair-verification.rwl", "out.ver");
    pickFormat(form->ComboVerDataFormat, 2);
    QTest::mouseClick(form->RemeterButton, Qt::LeftButton);
    form->ResetSettings1->trigger();
    form->ReopenAll1->trigger();
    EXPECT_TRUE(is_blank(state().IN1FILE) && is_blank(state().IN2FILE) && is_blank(state().IN3FILE));
    EXPECT_TRUE(desktop.messages.empty());
}

// A window made taller keeps its status bars at the bottom, and the progress panel
// takes the room; no band of background below them.
TEST_F(MainWindow, TheLayoutFollowsTheWindowsSize)
{
    const QSize designed = form->size();
    const int memoHeight = form->ProgressUpdateMemo->height();
    form->resize(designed.width() + 150, designed.height() + 200);
    QTRY_COMPARE(form->size(), designed + QSize(150, 200));
    // The layout follows once the window has taken its size.
    QTRY_COMPARE(form->RemeterStatusBar->geometry().bottom(), form->centralWidget()->height() - 1);
    EXPECT_EQ(form->FileStatusBar->geometry().bottom() + 1, form->RemeterStatusBar->y());
    EXPECT_EQ(form->RemeterStatusBar->width(), form->centralWidget()->width());
    EXPECT_EQ(form->ProgressUpdateMemo->height(), memoHeight + 200);
    EXPECT_EQ(form->RWFileEdit->geometry().right(), form->centralWidget()->width() - 16);
    expectNothingClipped(*form);

    form->resize(designed);
    QTRY_COMPARE(form->size(), designed);
    QTRY_COMPARE(form->ProgressUpdateMemo->height(), memoHeight);
    EXPECT_EQ(form->RemeterStatusBar->geometry().bottom(), form->centralWidget()->height() - 1);
}

// The step labels' access keys reach the edit boxes from the keyboard; the name
// typed there is checked by Enter.
TEST_F(MainWindow, AccessKeysOnTheStepLabelsReachTheEditBoxes)
{
    copyFixture("pair-original.rw");
    const struct {
        QLabel* label;
        QLineEdit* edit;
        Qt::Key key;
    } steps[] = {{form->RWFileLabel, form->RWFileEdit, Qt::Key_1},
                 {form->VerFileLabel, form->VerFileEdit, Qt::Key_2},
                 {form->StatFileLabel, form->OutFileEdit, Qt::Key_3}};
    for (const auto& step : steps) {
        SCOPED_TRACE(step.label->objectName().toStdString());
        EXPECT_EQ(step.label->buddy(), step.edit);
        form->RemeterButton->setFocus(Qt::TabFocusReason);
        desktop.takeMessages(); // the box reached before was left empty
        QTest::keyClick(form.get(), step.key, Qt::AltModifier);
        EXPECT_TRUE(step.edit->hasFocus());
    }
    // Leaving the output box, reached by its key and left empty, is refused as a
    // click there would be.
    QTest::keyClick(form.get(), Qt::Key_1, Qt::AltModifier);
    EXPECT_EQ(desktop.takeMessages(),
              std::vector<std::string>{"Invalid path/filename specified for output file: no name is given."});
    QTest::keyClicks(form->RWFileEdit, "pair-original.rw");
    QTest::keyClick(form->RWFileEdit, Qt::Key_Return);
    EXPECT_EQ(form->panelText(1), "Original file open");
    form->RemeterButton->setFocus(Qt::TabFocusReason);
    EXPECT_TRUE(desktop.messages.empty());
}

// The keyboard and the look: the View menu opens by its access key, a focused button
// shows a dark frame on the teal area, the progress panel wraps long lines, and the
// manual's window shows its pictures without a horizontal scroll bar.
TEST_F(MainWindow, KeyboardFocusLongLinesAndTheManualsPictures)
{
    QTest::keyClick(form.get(), Qt::Key_V, Qt::AltModifier);
    EXPECT_TRUE(form->View1->isVisible());
    QTest::keyClick(form->View1, Qt::Key_Escape);
    EXPECT_FALSE(form->View1->isVisible());

    QPushButton* button = form->RemeterButton;
    form->RWFileButton->setFocus(Qt::TabFocusReason);
    const QImage unfocused = button->grab().toImage();
    QTest::keyClick(form->RWFileButton, Qt::Key_Tab);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    ASSERT_TRUE(button->hasFocus()) << QApplication::focusWidget()->objectName().toStdString();
    const QImage focused = button->grab().toImage();
    const QPoint onFrame(button->width() / 2, 3);
    EXPECT_LT(qGray(focused.pixel(onFrame)), 60) << "a dark frame inside the focused button's edge";
    EXPECT_GT(qGray(unfocused.pixel(onFrame)) - qGray(focused.pixel(onFrame)), 100);

    const std::string longLine = "The original file \"" + (here() / std::string(200, 'n')).string() +
                                 ".rwl\" was refused: no report was written.";
    form->add_progress(longLine);
    QApplication::processEvents();
    EXPECT_EQ(form->ProgressUpdateMemo->horizontalScrollBar()->maximum(), 0);
    EXPECT_EQ(progress().join(" ").toStdString(), longLine) << "wrapped on screen, one line of text";

    desktop.desktopOpens = false;
    form->RemeterforWindowsHelp1->trigger();
    QTextBrowser* help = form->helpWindow();
    ASSERT_NE(help, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(help));
    QApplication::processEvents();
    int pictures = 0;
    for (QTextBlock block = help->document()->begin(); block.isValid(); block = block.next())
        for (auto it = block.begin(); !it.atEnd(); ++it)
            if (it.fragment().charFormat().isImageFormat()) {
                ++pictures;
                const QTextImageFormat picture = it.fragment().charFormat().toImageFormat();
                EXPECT_GT(picture.width(), 0) << picture.name().toStdString();
                EXPECT_LE(picture.width(), help->viewport()->width()) << picture.name().toStdString();
            }
    EXPECT_GE(pictures, 1);
    help->close();
}

} // namespace
} // namespace remeter::ui::test
