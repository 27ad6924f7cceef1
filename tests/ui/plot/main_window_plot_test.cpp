// The plot from the main window: "Show Plot" and "View | Show Plot" before any run
// and after each completed one, and the dating check in the progress panel.
#include "tests/ui/plot/slipped_pair.h"
#include "tests/ui/window_fixture.h"
#include "ui/plot/comparison_plot.h"
#include "ui/plot/plot_window.h"
#include "ui/texts.h"

#include <QLineSeries>

#include <QAction>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

namespace remeter::ui::test {
namespace {

class MainWindowPlot : public WindowTest {
protected:
    void runComparison(const std::string& original, int originalFormat, const std::string& verification,
                       int verificationFormat)
    {
        for (const std::string& name : {original, verification})
            if (!std::filesystem::exists(here() / name))
                copyFixture(name);
        chooseAll(original, verification, "result-" + original + ".ver");
        pickFormat(form->ComboRWDataFormat, originalFormat);
        pickFormat(form->ComboVerDataFormat, verificationFormat);
        QTest::mouseClick(form->RemeterButton, Qt::LeftButton);
        ASSERT_TRUE(progress().contains("Verification process completed.")) << progress().join("\n").toStdString();
    }
};

TEST_F(MainWindowPlot, ButtonStandsBesideDisplayResultsWithATooltip)
{
    EXPECT_EQ(form->PlotButton->objectName(), "PlotButton");
    EXPECT_EQ(form->PlotButton->text(), "Show Plot");
    EXPECT_FALSE(form->PlotButton->toolTip().isEmpty());
    EXPECT_EQ(form->PlotButton->y(), form->ResultsButton->y());
    EXPECT_GT(form->PlotButton->x(), form->ResultsButton->geometry().right());
    EXPECT_FALSE(form->PlotButton->geometry().intersects(form->ProgressUpdateMemo->geometry()));
    EXPECT_GE(form->PlotButton->width(), form->PlotButton->sizeHint().width());
}

TEST_F(MainWindowPlot, BeforeAnyCompletedRunButtonAndMenuSaySoInAMessage)
{
    QTest::mouseClick(form->PlotButton, Qt::LeftButton);
    form->ShowPlot1->trigger();
    // A run that ends without a report leaves nothing to plot either.
    copyFixture("pair-original.rw", "early.rw");
    remeter::test::write_bytes(here() / "late.rw", "LATE01  2100   120   130   999\r\n");
    chooseAll("early.rw", "late.rw", "out.ver");
    QTest::mouseClick(form->RemeterButton, Qt::LeftButton);
    ASSERT_EQ(desktop.takeMessages(), std::vector<std::string>({remeter::plot::kNoPlotYet, remeter::plot::kNoPlotYet,
                                                                "No overlap between the two files."}));
    QTest::mouseClick(form->PlotButton, Qt::LeftButton);
    EXPECT_EQ(desktop.takeMessages(), std::vector<std::string>{remeter::plot::kNoPlotYet});
    EXPECT_EQ(form->comparisonPlot().window(), nullptr);
}

TEST_F(MainWindowPlot, ShowsTheLastCompletedRunEvenAfterItsFilesAreClosed)
{
    runComparison("pair-original.rw", 1, "pair-verification.rwl", 2);
    QTest::mouseClick(form->PlotButton, Qt::LeftButton);
    plot::PlotWindow* window = form->comparisonPlot().window();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->data().years.size(), 14u);
    EXPECT_EQ(window->data().marked_years, std::vector<int>{2003});
    EXPECT_TRUE(window->titleText().startsWith("Original: pair-original.rw   Verification: pair-verification.rwl"))
        << window->titleText().toStdString();

    // Closing the files changes nothing of the plot; the menu shows the same window.
    form->CloseAll1->trigger();
    form->ShowPlot1->trigger();
    EXPECT_EQ(form->comparisonPlot().window(), window);
    EXPECT_EQ(window->data().marked_years, std::vector<int>{2003});

    // The next completed run replaces it, in the window already open.
    runComparison("wide-original.rw", 1, "wide-verification.rw", 1);
    EXPECT_TRUE(window->titleText().startsWith("Original: wide-original.rw")) << window->titleText().toStdString();
    EXPECT_TRUE(window->titleText().contains("REJECT"));
    window->close();
}

// A run that gives no results drops the plot, the pair and the report of the run before:
// they are of other inputs, perhaps under the same names.
TEST_F(MainWindowPlot, ARunWithoutResultsOffersNeitherThePlotNorThePairOfTheRunBefore)
{
    runComparison("pair-original.rw", 1, "pair-verification.rwl", 2);
    QTest::mouseClick(form->PlotButton, Qt::LeftButton);
    plot::PlotWindow* window = form->comparisonPlot().window();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(form->Reconcile1->isEnabled());

    remeter::test::write_bytes(here() / "late.rw", "LATE01  2100   120   130   999\r\n");
    chooseAll("pair-original.rw", "late.rw", "out.ver");
    QTest::mouseClick(form->RemeterButton, Qt::LeftButton);
    EXPECT_EQ(desktop.takeMessages(), std::vector<std::string>{"No overlap between the two files."});
    EXPECT_FALSE(window->isVisible());
    EXPECT_FALSE(form->Reconcile1->isEnabled());
    QTest::mouseClick(form->PlotButton, Qt::LeftButton);
    EXPECT_EQ(desktop.takeMessages(), std::vector<std::string>{remeter::plot::kNoPlotAfterFailedRun});
    // Nor its report: the print copy is the run before's.
    QTest::mouseClick(form->ResultsButton, Qt::LeftButton);
    EXPECT_EQ(desktop.takeMessages(), std::vector<std::string>{remeter::ui::kNoResultsAfterFailedRun});

    // A completed run offers them again.
    runComparison("pair-original.rw", 1, "pair-verification.rwl", 2);
    EXPECT_TRUE(form->Reconcile1->isEnabled());
    QTest::mouseClick(form->PlotButton, Qt::LeftButton);
    EXPECT_TRUE(window->isVisible());
    window->close();
}

TEST_F(MainWindowPlot, ARunSaysWhatTheDatingCheckFoundInTheProgressPanelAndThePlotMarksIt)
{
    const auto slipped = plot::test::slipped_pair(plot::test::Slipped::missed_outer);
    if (!slipped)
        GTEST_SKIP() << "no real data beside the repository";
    remeter::test::write_bytes(here() / "slip-original.rwl",
                               remeter::test::decadal_text({slipped->original}, FormatCode::decadal));
    remeter::test::write_bytes(here() / "slip-verification.rwl",
                               remeter::test::decadal_text({slipped->verification}, FormatCode::decadal));
    runComparison("slip-original.rwl", 1, "slip-verification.rwl", 1);

    // After the run's last step, no box: a line for the finding and one for the slip.
    EXPECT_TRUE(desktop.messages.empty());
    const QStringList lines = progress();
    const qsizetype completed = lines.indexOf("Verification process completed.");
    ASSERT_EQ(completed, lines.size() - 3) << lines.join("\n").toStdString();
    EXPECT_EQ(lines[completed + 1], "Dating check: 1 slip, marked in Show Plot:");
    EXPECT_TRUE(lines[completed + 2].endsWith(": ring missing in verification")) << lines[completed + 2].toStdString();

    QTest::mouseClick(form->PlotButton, Qt::LeftButton);
    plot::PlotWindow* window = form->comparisonPlot().window();
    ASSERT_NE(window, nullptr);
    ASSERT_EQ(window->data().dating.slips.size(), 1u);
    const std::string label = present::slip_label(window->data().dating.slips.front());
    const Slip& slip = window->data().dating.slips.front();
    EXPECT_EQ(lines[completed + 2].toStdString(), "  " + std::to_string(slip.earliest) + "-" +
                                                      std::to_string(slip.latest) + ": ring missing in verification");
    QStringList marks;
    for (QAbstractSeries* series : window->widthChart()->series())
        if (series->objectName() == "SlipLine")
            marks << series->name();
    EXPECT_EQ(marks, QStringList{QString::fromStdString(label)});
    EXPECT_TRUE(window->summaryText().contains("Dating check: From ")) << window->summaryText().toStdString();
    window->close();

    // A clean remeasurement: one line, and the slip is gone from the plot.
    const auto clean = plot::test::slipped_pair(plot::test::Slipped::none);
    remeter::test::write_bytes(here() / "clean-verification.rwl",
                               remeter::test::decadal_text({clean->verification}, FormatCode::decadal));
    runComparison("slip-original.rwl", 1, "clean-verification.rwl", 1);
    EXPECT_EQ(progress().mid(progress().indexOf("Verification process completed.")),
              QStringList({"Verification process completed.", "Dating check: the years line up throughout."}));
    EXPECT_TRUE(window->data().dating.slips.empty());
}

} // namespace
} // namespace remeter::ui::test
