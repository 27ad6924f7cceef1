// The plot from the main window: "Show Plot" and "View | Show Plot" before any run
// and after each completed one.
#include "tests/ui/window_fixture.h"
#include "ui/plot/comparison_plot.h"
#include "ui/plot/plot_window.h"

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
        ASSERT_EQ(progress().last(), "Verification process completed.");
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

} // namespace
} // namespace remeter::ui::test
