// The plot the main window keeps: nothing to show before a completed run, a copy that
// outlives the run's files, replaced by the next run, saved through the window's dialogs.
#include "ui/plot/comparison_plot.h"

#include "tests/ui/plot/plot_test_support.h"
#include "ui/interaction.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QFileInfo>
#include <QLineSeries>
#include <QMainWindow>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace remeter::plot {
namespace {

// The main window's interaction, answered from a script.
class FakeWindowInteraction : public ui::Interaction {
public:
    void showMessage(QWidget*, const QString& text) override { messages.push_back(text); }
    std::optional<QString> chooseFile(QWidget*, const ui::FileDialogRequest& request) override
    {
        requests.push_back(request);
        return answer;
    }
    bool openWithDesktop(const QUrl&) override
    {
        ADD_FAILURE() << "the plot opens nothing on the desktop";
        return false;
    }
    int runModal(QDialog&) override
    {
        ADD_FAILURE() << "the plot runs no modal dialog";
        return 0;
    }
    std::optional<int> chooseSeries(QWidget*, const ui::SeriesRequest&) override
    {
        ADD_FAILURE() << "the plot asks for no series";
        return std::nullopt;
    }

    std::vector<QString> messages;
    std::vector<ui::FileDialogRequest> requests;
    std::optional<QString> answer;
};

QList<QPointF> originalPoints(PlotWindow* window)
{
    for (QAbstractSeries* s : window->widthChart()->series())
        if (s->name().startsWith("Original"))
            return qobject_cast<QLineSeries*>(s)->points();
    return {};
}

class ComparisonPlotTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        plot.reset();
        for (QWidget* w : QApplication::topLevelWidgets())
            EXPECT_FALSE(w->isVisible()) << "left open: " << w->objectName().toStdString();
    }

    remeter::test::ScratchDirectory scratch;
    FakeWindowInteraction interaction;
    QMainWindow owner;
    std::unique_ptr<ComparisonPlot> plot = std::make_unique<ComparisonPlot>(interaction, &owner);
};

TEST_F(ComparisonPlotTest, BeforeAnyCompletedRunSaysSoInsteadOfAnEmptyPlot)
{
    plot->show();
    EXPECT_EQ(interaction.messages, std::vector<QString>{QString::fromUtf8(kNoPlotYet)});
    EXPECT_EQ(plot->window(), nullptr);
}

TEST_F(ComparisonPlotTest, KeepsEachCompletedRunAndTheOpenWindowFollows)
{
    {
        test::FinishedRun run("pair-original.rw", FormatCode::decadal, "pair-verification.rwl",
                              FormatCode::decadal_thou, scratch.path().string());
        plot->keep(run.named("pair-original.rw", "pair-verification.rwl"));
    } // the run's state and files are gone; the plot is a copy
    plot->show();
    PlotWindow* window = plot->window();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(window->isWindow()) << "a window of its own";
    EXPECT_EQ(originalPoints(window).size(), 14);
    EXPECT_EQ(window->data().marked_years, std::vector<int>{2003});
    EXPECT_TRUE(interaction.messages.empty());

    remeter::test::ScratchDirectory other;
    test::FinishedRun next("wide-original.rw", FormatCode::decadal, "wide-verification.rw", FormatCode::decadal,
                           other.path().string());
    plot->keep(next.named("wide-original.rw", "wide-verification.rw"));
    EXPECT_EQ(plot->window(), window) << "one plot window, not one per run";
    EXPECT_EQ(originalPoints(window).size(), static_cast<qsizetype>(plot->data()->years.size()));
    EXPECT_TRUE(window->titleText().startsWith("Original: wide-original.rw"));

    plot->show(); // again: the same window, raised
    EXPECT_EQ(plot->window(), window);
    window->close();
}

TEST_F(ComparisonPlotTest, SavesThroughTheMainWindowsFileDialog)
{
    test::FinishedRun run("pair-original.rw", FormatCode::decadal, "pair-verification.rwl", FormatCode::decadal_thou,
                          scratch.path().string());
    plot->keep(run.named("pair-original.rw", "pair-verification.rwl"));
    plot->show();
    QTemporaryDir dir;
    interaction.answer = dir.filePath("specimen.svg");
    plot->window()->findChild<QAction*>("SaveSvgAction")->trigger();

    ASSERT_EQ(interaction.requests.size(), 1u);
    EXPECT_EQ(interaction.requests[0].objectName, "SavePlotDialog");
    EXPECT_EQ(interaction.requests[0].filter, "SVG Images (*.svg)|*.svg");
    EXPECT_FALSE(interaction.requests[0].existingOnly) << "a new name may be typed";
    EXPECT_TRUE(QFileInfo(dir.filePath("specimen.svg")).size() > 0);
    plot->window()->close();
}

} // namespace
} // namespace remeter::plot
