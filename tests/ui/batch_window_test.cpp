// Tests of the whole-file window, driven offscreen: a laboratory file against a
// remeasured copy (series dropped, a missed ring, a series moved off the common years,
// one only the copy holds), the table and its marks, sorting, cancelling a run, the
// CSV, a pair's report and plot, refusals and the format presets.
#include "ui/batch_window.h"

#include "core/batch.h"
#include "present/batch_columns.h"
#include "present/plot_model.h"
#include "report/batch_report.h"
#include "report/report.h"
#include "tests/support/test_support.h"
#include "ui/main_form.h"
#include "ui/plot/plot_window.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFont>
#include <QFontInfo>
#include <QFontMetrics>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <map>
#include <set>
#include <thread>

namespace remeter::ui {
namespace {

namespace fs = std::filesystem;

// Answers the window's dialogs from a script and records its messages.
class ScriptedDesktop : public Interaction {
public:
    void showMessage(QWidget*, const QString& text) override { messages.push_back(text.toStdString()); }
    std::optional<QString> chooseFile(QWidget*, const FileDialogRequest& request) override
    {
        requests.push_back(request);
        if (answers.empty()) {
            ADD_FAILURE() << "file dialog " << request.objectName.toStdString() << " shown with no answer scripted";
            return std::nullopt;
        }
        std::optional<QString> answer = answers.front();
        answers.erase(answers.begin());
        return answer;
    }
    bool openWithDesktop(const QUrl&) override
    {
        ADD_FAILURE() << "the desktop's opener was called";
        return false;
    }
    int runModal(QDialog& dialog) override
    {
        if (modalAnswers.empty()) {
            ADD_FAILURE() << "a modal dialog was shown: " << dialog.objectName().toStdString();
            return 0;
        }
        asked.push_back(dialog.objectName().toStdString());
        const int answer = modalAnswers.front();
        modalAnswers.erase(modalAnswers.begin());
        return answer;
    }
    std::optional<int> chooseSeries(QWidget*, const SeriesRequest&) override
    {
        ADD_FAILURE() << "the series dialog was shown";
        return std::nullopt;
    }

    std::vector<std::string> takeMessages()
    {
        std::vector<std::string> taken;
        taken.swap(messages);
        return taken;
    }

    std::vector<std::optional<QString>> answers; // nullopt stands for Cancel
    std::vector<int> modalAnswers; // the buttons pressed in the boxes asked, in turn
    std::vector<std::string> asked; // the objectNames of the boxes asked
    std::vector<FileDialogRequest> requests;
    std::vector<std::string> messages;
};

using remeter::test::read_bytes;
using remeter::test::real_data;
using remeter::test::write_bytes;

// The remeasured copy: every sixth series from the third dropped, the second with its
// ring of the middle year missed (the later widths one year early), the fifth moved a
// century past its end, a series only the copy holds, and small measuring differences.
std::string remeasured_copy(const std::vector<Series>& original, std::string& missed_id, std::string& moved_id)
{
    std::vector<Series> copy;
    for (std::size_t k = 0; k < original.size(); ++k) {
        if (k % 6 == 2)
            continue;
        Series s = original[k];
        for (std::size_t y = 0; y < s.widths.size(); ++y)
            s.widths[y] = std::max(0.0, s.widths[y] + 0.001 * static_cast<double>(static_cast<int>((y * 7) % 5) - 2));
        if (k == 1) {
            s.widths.erase(s.widths.begin() + static_cast<std::ptrdiff_t>(s.widths.size() / 2));
            --s.last_year;
            missed_id = s.id;
        }
        if (k == 4) {
            const int shift = s.last_year - s.first_year + 100;
            s.first_year += shift;
            s.last_year += shift;
            moved_id = s.id;
        }
        copy.push_back(std::move(s));
    }
    Series extra = original.front();
    extra.id = "zz999";
    copy.push_back(std::move(extra));
    return remeter::test::decadal_text(copy, FormatCode::decadal_thou, "\n");
}

MeasurementFile read_file(const std::string& name, FormatCode format, Input input)
{
    TextFile file;
    file.open(name);
    return read_measurements(file, format, input);
}

std::string unix_lines(std::string text)
{
    std::string out;
    for (std::size_t k = 0; k < text.size(); ++k)
        if (!(text[k] == '\r' && k + 1 < text.size() && text[k + 1] == '\n'))
            out += text[k];
    return out;
}

enum Column { kId, kSpan, kYears, kR, kSlope, kAvDifSq, kHardwoods, kConifers, kBias, kDating };

// A runner that holds its first run after the first pair, as a long pair would,
// until the window asks it to stop; later runs go straight through.
struct HeldRunner {
    std::atomic<int> runs{0};
    std::atomic<bool> holding{false};
    std::atomic<bool> release{false}; // lets the held run go on to its end

    BatchRunner runner()
    {
        return [this](MeasurementFile o, MeasurementFile v, const BatchProgress& progress) {
            const bool hold = runs++ == 0;
            return compare_files(o, v, [&](std::size_t done, std::size_t total) {
                if (!hold || done != 1)
                    return progress(done, total);
                holding = true;
                const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(20);
                while (progress(done, total)) {
                    if (release.load() || std::chrono::steady_clock::now() > limit)
                        return true; // the test has failed; let the run end
                    std::this_thread::sleep_for(std::chrono::milliseconds(2));
                }
                return false;
            });
        };
    }
};

class BatchWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!fs::exists(real_data("cana181.rwl")))
            GTEST_SKIP() << "no real data beside the repository: " << real_data("cana181.rwl");
        enterScratch();
        fs::copy_file(real_data("cana181.rwl"), here / "cana181.rwl");
        originalName = (here / "cana181.rwl").string();
        verificationName = (here / "cana181-remeasured.rwl").string();
        const MeasurementFile original = read_file(originalName, FormatCode::decadal_thou, Input::original);
        write_bytes(verificationName, remeasured_copy(original.series, missedId, movedId));
        expected = compare_files(original, read_file(verificationName, FormatCode::decadal_thou, Input::verification));
        open();
    }

    void enterScratch()
    {
        ASSERT_TRUE(scratch.isValid());
        previous = QDir::currentPath();
        QDir::setCurrent(scratch.path());
        here = fs::path(scratch.path().toStdString());
    }

    void TearDown() override
    {
        EXPECT_TRUE(desktop.messages.empty()) << "unexpected message: " << desktop.messages.front();
        EXPECT_TRUE(desktop.answers.empty()) << "a scripted file answer was not asked for";
        window.reset();
        form.reset();
        for (QWidget* widget : QApplication::topLevelWidgets())
            EXPECT_FALSE(widget->isVisible()) << "window left open: " << widget->objectName().toStdString();
        if (!previous.isEmpty())
            QDir::setCurrent(previous);
    }

    void open(BatchRunner runner = {})
    {
        window.reset();
        window = std::make_unique<BatchWindow>(desktop, nullptr, std::move(runner));
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }

    // Chooses both files by the dialogs, as a user would.
    void chooseBoth()
    {
        desktop.answers = {QString::fromStdString(originalName), QString::fromStdString(verificationName)};
        QTest::mouseClick(window->originalButton, Qt::LeftButton);
        QTest::mouseClick(window->verificationButton, Qt::LeftButton);
    }

    // Presses Compare and waits for the run to end; true when it completed.
    bool runToEnd()
    {
        QSignalSpy ended(window.get(), &BatchWindow::runEnded);
        QTest::mouseClick(window->runButton, Qt::LeftButton);
        if (!QTest::qWaitFor([&] { return ended.count() == 1; }, 20000)) {
            ADD_FAILURE() << "the run did not end";
            return false;
        }
        return ended.takeFirst().at(0).toBool();
    }

    QAbstractItemModel* model() const { return window->table->model(); }
    QVariant cell(int row, int column, int role = Qt::DisplayRole) const
    {
        return model()->data(model()->index(row, column), role);
    }
    int rowOf(const std::string& id) const
    {
        for (int row = 0; row < model()->rowCount(); ++row)
            if (cell(row, kId).toString().toStdString() == id)
                return row;
        return -1;
    }
    const PairOutcome& expectedPair(const std::string& id) const
    {
        for (const PairOutcome& p : expected.pairs)
            if (p.id == id)
                return p;
        throw std::runtime_error("no pair " + id);
    }
    void clickHeading(int column)
    {
        QHeaderView* header = window->table->horizontalHeader();
        const QPoint at(header->sectionViewportPosition(column) + header->sectionSize(column) / 2,
                        header->height() / 2);
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, at);
    }
    void doubleClickRow(int row)
    {
        QTableView* table = window->table;
        table->scrollTo(model()->index(row, kId));
        const QPoint at = table->visualRect(model()->index(row, kId)).center();
        // A double click begins with a press on the row, as the mouse gives it.
        QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(table->viewport(), Qt::LeftButton, {}, at);
    }

    QTemporaryDir scratch;
    QString previous;
    fs::path here;
    std::string originalName, verificationName, missedId, movedId;
    Batch expected;
    ScriptedDesktop desktop;
    HeldRunner held; // outlives the window, whose worker may use it
    std::unique_ptr<TRemeterMainForm> form;
    std::unique_ptr<BatchWindow> window;
};

TEST_F(BatchWindowTest, ARunShowsEveryPairInTheOriginalFilesOrderWithRejectsAndSlipsMarked)
{
    chooseBoth();
    // The lists follow the files' content, and say so.
    EXPECT_EQ(window->originalFormat->currentIndex(), 2);
    EXPECT_EQ(window->verificationFormat->currentIndex(), 2);
    EXPECT_TRUE(window->originalNote->text().contains(QStringLiteral("DECADAL 0.001 mm")));
    EXPECT_TRUE(window->verificationNote->text().contains(QStringLiteral("DECADAL 0.001 mm")));
    ASSERT_EQ(desktop.requests.size(), 2u);
    EXPECT_TRUE(desktop.requests[0].existingOnly);

    ASSERT_TRUE(runToEnd());

    // The window's batch is the one the core gives for the same files.
    ASSERT_TRUE(window->batch());
    EXPECT_EQ(present::batch_csv(*window->batch(), "o", "v"), present::batch_csv(expected, "o", "v"));
    ASSERT_EQ(model()->rowCount(), static_cast<int>(expected.pairs.size()));
    for (int row = 0; row < model()->rowCount(); ++row)
        EXPECT_EQ(cell(row, kId).toString().toStdString(), expected.pairs[static_cast<std::size_t>(row)].id);
    EXPECT_EQ(window->counts->text().toStdString(), batch_counts(expected.counts));
    EXPECT_EQ(window->progress->value(), model()->rowCount());
    EXPECT_EQ(window->progress->maximum(), model()->rowCount());
    EXPECT_TRUE(window->status->text().contains(QStringLiteral("Skipped 3 header lines")));
    EXPECT_TRUE(window->saveCsvButton->isEnabled());

    // Every row with a REJECT stands out, and only those.
    int rejects = 0, accepts = 0;
    for (int row = 0; row < model()->rowCount(); ++row) {
        const PairOutcome& p = *window->pairAt(row);
        SCOPED_TRACE(p.id);
        if (p.kind != PairOutcome::Kind::compared)
            continue;
        const Verdict v = p.comparison.verdict();
        const bool rejected = !v.hardwoods_accept || !v.conifers_accept;
        (rejected ? rejects : accepts) += 1;
        EXPECT_EQ(cell(row, kId, Qt::BackgroundRole).value<QColor>(),
                  rejected ? BatchWindow::rejectBackground() : QColor());
        EXPECT_EQ(cell(row, kHardwoods).toString(), v.hardwoods_accept ? "ACCEPT" : "REJECT");
        EXPECT_EQ(cell(row, kHardwoods, Qt::FontRole).value<QFont>().bold(), !v.hardwoods_accept);
    }
    EXPECT_GT(rejects, 0);
    EXPECT_GT(accepts, 0);

    // The missed ring is shown as a slip.
    const int missed = rowOf(missedId);
    ASSERT_GE(missed, 0);
    ASSERT_TRUE(expectedPair(missedId).has_slip());
    EXPECT_EQ(cell(missed, kDating).toString().toStdString(), dating_finding(expectedPair(missedId).findings.dating));
    EXPECT_TRUE(cell(missed, kDating).toString().startsWith(QStringLiteral("ring missing in verification near")));
    EXPECT_EQ(cell(missed, kDating, Qt::BackgroundRole).value<QColor>(), BatchWindow::slipBackground());
    EXPECT_TRUE(cell(missed, kDating, Qt::FontRole).value<QFont>().bold());
    EXPECT_EQ(expected.counts.with_slip, 1);

    // Rows without a comparison say why, across the figures' columns.
    const struct {
        std::string id;
        const char* says;
    } without[] = {
        {movedId, "no common year"},
        {expected.pairs[2].id, "only in the original file"},
        {"zz999", "only in the verification file"},
    };
    for (const auto& w : without) {
        SCOPED_TRACE(w.id);
        const int row = rowOf(w.id);
        ASSERT_GE(row, 0);
        EXPECT_EQ(cell(row, kSpan).toString(), w.says);
        EXPECT_EQ(window->table->columnSpan(row, kSpan), kDating - kSpan + 1);
        EXPECT_TRUE(cell(row, kR).toString().isEmpty());
    }

    // Nothing but the two files lies in the working directory: no print copy, no output.
    std::set<std::string> files;
    for (const auto& entry : fs::directory_iterator(here))
        files.insert(entry.path().filename().string());
    EXPECT_EQ(files, (std::set<std::string>{"cana181.rwl", "cana181-remeasured.rwl"}));
}

TEST_F(BatchWindowTest, HeadingClicksSortTheRowsAndRowsWithoutTheFigureStayBelow)
{
    chooseBoth();
    ASSERT_TRUE(runToEnd());
    const int rows = model()->rowCount();

    // r: ascending, then descending, then the files' order again.
    for (const bool descending : {false, true}) {
        SCOPED_TRACE(descending ? "descending" : "ascending");
        clickHeading(kR);
        bool below = false;
        double last = descending ? HUGE_VAL : -HUGE_VAL;
        for (int row = 0; row < rows; ++row) {
            const PairOutcome& p = *window->pairAt(row);
            if (p.kind != PairOutcome::Kind::compared) {
                below = true;
                continue;
            }
            EXPECT_FALSE(below) << p.id << " with a figure below a row without one";
            EXPECT_TRUE(descending ? p.comparison.R <= last : p.comparison.R >= last) << p.id;
            EXPECT_EQ(cell(row, kR).toString().toStdString(), fixed(p.comparison.R, 0, 3)) << p.id;
            last = p.comparison.R;
        }
        // The lowest r is the missed ring's.
        if (!descending) {
            EXPECT_EQ(window->pairAt(0)->id, missedId);
        }
    }
    clickHeading(kR);
    for (int row = 0; row < rows; ++row)
        EXPECT_EQ(window->pairAt(row)->id, expected.pairs[static_cast<std::size_t>(row)].id);

    // The identifiers, descending on the second click; the spans follow the rows.
    clickHeading(kId);
    clickHeading(kId);
    for (int row = 1; row < rows; ++row)
        EXPECT_GE(window->pairAt(row - 1)->id, window->pairAt(row)->id);
    const int moved = rowOf(movedId);
    EXPECT_EQ(window->table->columnSpan(moved, kSpan), kDating - kSpan + 1);
    EXPECT_EQ(window->table->columnSpan(rowOf(missedId), kSpan), 1);

    // Compared again, the new table is sorted as the heading still shows.
    ASSERT_TRUE(runToEnd());
    EXPECT_EQ(window->table->horizontalHeader()->sortIndicatorSection(), kId);
    for (int row = 1; row < rows; ++row)
        EXPECT_GE(window->pairAt(row - 1)->id, window->pairAt(row)->id);
    EXPECT_EQ(window->table->columnSpan(rowOf(movedId), kSpan), kDating - kSpan + 1);
}

TEST_F(BatchWindowTest, CancelStopsARunningComparisonAndTheWindowStaysUsable)
{
    open(held.runner());
    chooseBoth();
    // No count is shown before the pairs are counted.
    EXPECT_FALSE(window->progress->isTextVisible());
    QSignalSpy ended(window.get(), &BatchWindow::runEnded);
    QTest::mouseClick(window->runButton, Qt::LeftButton);

    // The worker holds after its first pair; the window still answers.
    ASSERT_TRUE(QTest::qWaitFor([&] { return held.holding.load(); }, 20000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->progress->value() == 1; }, 20000));
    EXPECT_EQ(window->progress->maximum(), static_cast<int>(expected.pairs.size()));
    EXPECT_TRUE(window->progress->isTextVisible());
    EXPECT_EQ(window->progress->text(), QStringLiteral("1 of %1 pairs").arg(expected.pairs.size()));
    EXPECT_TRUE(window->running());
    EXPECT_FALSE(window->runButton->isEnabled());
    EXPECT_FALSE(window->saveCsvButton->isEnabled());
    ASSERT_TRUE(window->cancelButton->isEnabled());

    QTest::mouseClick(window->cancelButton, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return ended.count() == 1; }, 20000));
    EXPECT_FALSE(ended.takeFirst().at(0).toBool());
    EXPECT_FALSE(window->running());
    EXPECT_FALSE(window->batch());
    EXPECT_EQ(model()->rowCount(), 0);
    EXPECT_TRUE(window->counts->text().isEmpty());
    EXPECT_FALSE(window->saveCsvButton->isEnabled());
    EXPECT_FALSE(window->cancelButton->isEnabled());
    EXPECT_TRUE(window->status->text().startsWith(QStringLiteral("Cancelled")));
    EXPECT_FALSE(window->progress->isTextVisible()) << window->progress->text().toStdString();

    // The next run goes through.
    ASSERT_TRUE(runToEnd());
    EXPECT_EQ(model()->rowCount(), static_cast<int>(expected.pairs.size()));
    EXPECT_EQ(held.runs.load(), 2);
}

// A table is shown only for the files and formats the window names: typing another
// file or choosing another format clears it, Save and the double click with it; a file
// changed while the run goes on gives no table for the old files either.
TEST_F(BatchWindowTest, AChangedFileOrFormatClearsTheTable)
{
    const fs::path other = here / "other.rwl";
    fs::copy_file(here / "cana181.rwl", other);
    const std::vector<std::pair<const char*, std::function<void()>>> changes = {
        {"verification file typed",
         [&] {
             window->verificationEdit->selectAll();
             QTest::keyClicks(window->verificationEdit, QString::fromStdString(other.string()));
         }},
        {"original file chosen",
         [&] {
             desktop.answers = {QString::fromStdString(other.string())};
             QTest::mouseClick(window->originalButton, Qt::LeftButton);
         }},
        {"format chosen",
         [&] {
             window->originalFormat->setFocus();
             QTest::keyClick(window->originalFormat, Qt::Key_Down);
         }},
    };
    for (const auto& [what, change] : changes) {
        SCOPED_TRACE(what);
        window.reset();
        open();
        chooseBoth();
        ASSERT_TRUE(runToEnd());
        ASSERT_GT(model()->rowCount(), 0);
        change();
        EXPECT_FALSE(window->batch());
        EXPECT_EQ(model()->rowCount(), 0);
        EXPECT_TRUE(window->counts->text().isEmpty());
        EXPECT_FALSE(window->saveCsvButton->isEnabled());
        EXPECT_FALSE(window->progress->isTextVisible());
        EXPECT_TRUE(window->status->text().contains(QStringLiteral("Compare again")))
            << window->status->text().toStdString();
        window->showPair(0); // what a double click asks: nothing is left to show
        EXPECT_FALSE(window->reportWindow());
        desktop.requests.clear();
    }

    // Changed during the run: the run's table is not shown for the new name.
    window.reset();
    open(held.runner());
    chooseBoth();
    QSignalSpy ended(window.get(), &BatchWindow::runEnded);
    QTest::mouseClick(window->runButton, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return held.holding.load(); }, 20000));
    window->verificationEdit->setText(QString::fromStdString(other.string()));
    held.release = true;
    ASSERT_TRUE(QTest::qWaitFor([&] { return ended.count() == 1; }, 20000));
    EXPECT_FALSE(ended.takeFirst().at(0).toBool());
    EXPECT_FALSE(window->batch());
    EXPECT_EQ(model()->rowCount(), 0);
    EXPECT_FALSE(window->saveCsvButton->isEnabled());
}

TEST_F(BatchWindowTest, ClosingTheWindowDuringARunStopsTheWorker)
{
    open(held.runner());
    chooseBoth();
    QTest::mouseClick(window->runButton, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return held.holding.load(); }, 20000));
    // The destructor stops the run and waits for it; the runner still answers it.
    window.reset();
    EXPECT_EQ(held.runs.load(), 1);
}

TEST_F(BatchWindowTest, TheTableIsSavedAsCsvWhereTheSaveDialogSays)
{
    chooseBoth();
    ASSERT_TRUE(runToEnd());

    const fs::path csv = here / "table.csv";
    desktop.answers = {QString::fromStdString(csv.string())};
    QTest::mouseClick(window->saveCsvButton, Qt::LeftButton);
    ASSERT_EQ(desktop.requests.size(), 3u);
    EXPECT_EQ(desktop.requests.back().objectName, "SaveBatchCsvDialog");
    EXPECT_FALSE(desktop.requests.back().existingOnly);
    // Every row names the two files by their base names, as remeter-cli and the page do.
    const std::string saved = read_bytes(csv);
    EXPECT_EQ(saved, present::batch_csv(expected, originalName, verificationName));
    EXPECT_NE(saved.find("original_file,verification_file\r\n"), std::string::npos);
    EXPECT_NE(saved.find(",cana181.rwl,cana181-remeasured.rwl\r\n"), std::string::npos);
    EXPECT_EQ(saved.find(here.string()), std::string::npos) << "the folder is left off";

    // A name without an extension gets ".csv"; one with an extension keeps it.
    for (const auto& [given, written] : {std::pair{"plain", "plain.csv"}, std::pair{"sheet.txt", "sheet.txt"}}) {
        desktop.answers = {QString::fromStdString((here / given).string())};
        QTest::mouseClick(window->saveCsvButton, Qt::LeftButton);
        EXPECT_EQ(read_bytes(here / written), saved) << given;
    }
    EXPECT_FALSE(fs::exists(here / "plain"));

    // The dialog asked about "plain", not "plain.csv": replacing that one is asked here.
    write_bytes(here / "plain.csv", "kept");
    desktop.answers = {QString::fromStdString((here / "plain").string())};
    desktop.modalAnswers = {QMessageBox::No};
    QTest::mouseClick(window->saveCsvButton, Qt::LeftButton);
    EXPECT_EQ(desktop.asked, std::vector<std::string>{"ReplaceCsvBox"});
    EXPECT_EQ(read_bytes(here / "plain.csv"), "kept");
    desktop.answers = {QString::fromStdString((here / "plain").string())};
    desktop.modalAnswers = {QMessageBox::Yes};
    QTest::mouseClick(window->saveCsvButton, Qt::LeftButton);
    EXPECT_EQ(read_bytes(here / "plain.csv"), saved);
    // Never over a file the table compares.
    const std::string input = read_bytes(originalName);
    desktop.answers = {QString::fromStdString(originalName)};
    QTest::mouseClick(window->saveCsvButton, Qt::LeftButton);
    EXPECT_EQ(read_bytes(originalName), input);
    ASSERT_EQ(desktop.messages.size(), 1u);
    EXPECT_NE(desktop.takeMessages()[0].find("is a file this table compares"), std::string::npos);

    // Cancel writes nothing; a folder that does not exist is one message naming the file.
    fs::remove(csv);
    desktop.answers = {std::nullopt};
    QTest::mouseClick(window->saveCsvButton, Qt::LeftButton);
    EXPECT_FALSE(fs::exists(csv));
    const std::string nowhere = (here / "no-such-folder" / "table.csv").string();
    desktop.answers = {QString::fromStdString(nowhere)};
    QTest::mouseClick(window->saveCsvButton, Qt::LeftButton);
    const std::vector<std::string> messages = desktop.takeMessages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].find(nowhere), std::string::npos) << messages[0];
}

// What the user sees of a report's columns: the same column of every line starts at
// the same pixel, measured in the view's own font. A proportional font (or a "mono"
// one with wider digits) puts a column of figures at different places on different
// lines. Positions are compared between lines, never with figures of one font.
void expectColumnsLineUp(const QPlainTextEdit& view)
{
    const QFontMetrics metrics(view.font());
    const QStringList lines = view.toPlainText().split(QLatin1Char('\n'));
    std::map<qsizetype, int> x_of; // column -> its x on the first line that reaches it
    std::map<qsizetype, qsizetype> line_of;
    int misplaced = 0;
    for (qsizetype n = 0; n < lines.size(); ++n) {
        for (qsizetype column = 1; column <= lines[n].size(); ++column) {
            const int x = metrics.horizontalAdvance(lines[n].left(column));
            const auto [first, inserted] = x_of.emplace(column, x);
            if (inserted) {
                line_of[column] = n;
            } else if (first->second != x && ++misplaced <= 3) {
                ADD_FAILURE() << "column " << column << " stands at x=" << x << " on line " << n + 1 << " ("
                              << lines[n].toStdString() << ") but at x=" << first->second << " on line "
                              << line_of[column] + 1 << " in " << QFontInfo(view.font()).family().toStdString();
            }
        }
    }
    EXPECT_EQ(misplaced, 0) << "places where a column does not line up";
    EXPECT_GT(x_of.size(), 40u) << "the view holds no report";
}

TEST_F(BatchWindowTest, ADoubleClickOrEnterShowsThePairsReportAndPlot)
{
    chooseBoth();
    ASSERT_TRUE(runToEnd());
    clickHeading(kR); // rows sorted: the double click must find the pair the row shows

    for (const std::string& id : {missedId, expected.pairs[0].id}) {
        SCOPED_TRACE(id);
        doubleClickRow(rowOf(id));
        ASSERT_TRUE(QTest::qWaitFor([&] { return window->reportWindow() && window->reportWindow()->isVisible(); }));
        const PairOutcome& p = expectedPair(id);
        const std::string report = results_report(p.comparison, p.original.shown(), p.verification.shown());
        EXPECT_NE(report.find("(series " + id + ")"), std::string::npos);
        EXPECT_EQ(window->reportView()->toPlainText().toStdString(), unix_lines(report));
        EXPECT_TRUE(window->reportView()->isReadOnly());
        expectColumnsLineUp(*window->reportView());
        EXPECT_EQ(window->reportView()->objectName(), "BatchReportView");

        ASSERT_NE(window->plotWindow(), nullptr);
        EXPECT_TRUE(window->plotWindow()->isVisible());
        const present::PlotModel want =
            present::make_plot_model(p.comparison, p.original.shown(), p.verification.shown());
        const present::PlotModel& shown = window->plotWindow()->data();
        EXPECT_EQ(shown.original_file, want.original_file);
        EXPECT_EQ(shown.years, want.years);
        EXPECT_EQ(shown.difference, want.difference);
        EXPECT_EQ(shown.marked_years, want.marked_years);
    }

    // From the keyboard: Enter on the selected row opens its pair.
    window->reportWindow()->close();
    window->table->setFocus();
    QTest::keyClick(window->table, Qt::Key_Home, Qt::ControlModifier);
    QTest::keyClick(window->table, Qt::Key_Return);
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->reportWindow()->isVisible(); }));
    EXPECT_NE(window->reportView()->toPlainText().toStdString().find("(series " + missedId + ")"), std::string::npos);

    // A row without a comparison has no report: it says why.
    doubleClickRow(rowOf(movedId));
    const std::vector<std::string> messages = desktop.takeMessages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].find(movedId), std::string::npos);
    EXPECT_NE(messages[0].find("no common year"), std::string::npos);
}

// Two small files the test writes, so that the report view is checked on a clean
// clone too: the check that matters under every font set the desktop may have.
class BatchWindowSmallFiles : public BatchWindowTest {
protected:
    void SetUp() override
    {
        enterScratch();
        std::vector<Series> original, copy;
        for (int k = 0; k < 2; ++k) {
            std::vector<double> widths, again;
            for (int year = 0; year < 60; ++year) {
                const int hundredths = 40 + (year * 37 + k * 11) % 97 + (year % 7 == 0 ? 1100 : 0);
                widths.push_back(hundredths / 100.0);
                again.push_back((hundredths + (year % 3) - 1) / 100.0);
            }
            const std::string id = "SMALL0" + std::to_string(k + 1);
            original.push_back(test::series(1901 - 13 * k, widths, id));
            copy.push_back(test::series(1901 - 13 * k, again, id));
        }
        originalName = (here / "small.rw").string();
        verificationName = (here / "small-again.rw").string();
        write_bytes(originalName, test::decadal_text(original, FormatCode::decadal));
        write_bytes(verificationName, test::decadal_text(copy, FormatCode::decadal));
        expected = compare_files(read_file(originalName, FormatCode::decadal, Input::original),
                                 read_file(verificationName, FormatCode::decadal, Input::verification));
        open();
    }
};

TEST_F(BatchWindowSmallFiles, APairsReportLinesUpItsColumnsInTheViewsFont)
{
    chooseBoth();
    ASSERT_TRUE(runToEnd());
    for (const PairOutcome& p : expected.pairs) {
        SCOPED_TRACE(p.id);
        ASSERT_EQ(p.kind, PairOutcome::Kind::compared);
        doubleClickRow(rowOf(p.id));
        ASSERT_TRUE(QTest::qWaitFor([&] { return window->reportWindow() && window->reportWindow()->isVisible(); }));
        EXPECT_EQ(window->reportView()->toPlainText().toStdString(),
                  unix_lines(results_report(p.comparison, p.original.shown(), p.verification.shown())));
        expectColumnsLineUp(*window->reportView());
    }
}

// A series of a file that cannot be read is a row of the table, with its reason.
TEST_F(BatchWindowTest, ARefusedSeriesIsARowWithItsReason)
{
    // Line 5 of the copy: a letter where a width must stand.
    std::string broken = read_bytes(verificationName);
    std::size_t at = 0;
    for (int line = 1; line < 5; ++line)
        at = broken.find('\n', at) + 1;
    broken.replace(at + 14, 4, "12x4");
    const std::string brokenName = (here / "broken.rwl").string();
    write_bytes(brokenName, broken);
    window->originalEdit->setText(QString::fromStdString(originalName));
    window->guessOriginalFormat();
    window->verificationEdit->setText(QString::fromStdString(brokenName));
    window->guessVerificationFormat();
    ASSERT_TRUE(runToEnd());
    int refused = 0;
    for (int row = 0; row < model()->rowCount(); ++row) {
        if (cell(row, kSpan).toString() != QStringLiteral("refused"))
            continue;
        ++refused;
        const std::string reason = cell(row, kSpan, Qt::ToolTipRole).toString().toStdString();
        EXPECT_NE(reason.find(brokenName + ", line 5: "), std::string::npos) << reason;
    }
    EXPECT_EQ(refused, 1);
}

TEST_F(BatchWindowTest, ARefusedFileIsOneMessageNamingTheFileAndLine)
{
    // A file whose only series holds a letter where a width must stand.
    const std::string brokenName = (here / "broken.rwl").string();
    write_bytes(brokenName, "k001ba  1721   929   319\nk001ba  1730   12x4 -9999\n");

    const struct {
        const char* what;
        std::string original, verification;
        int originalFormat; // -1: as preset
        std::vector<std::string> said;
    } cases[] = {
        {"a value that is no number", originalName, brokenName, -1, {brokenName, "line 2"}},
        {"the wrong format chosen", originalName, verificationName, 1, {originalName, "DECADAL 0.001 mm"}},
        {"a file that does not exist", originalName, (here / "gone.rwl").string(), -1, {"gone.rwl"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        window->originalEdit->setText(QString::fromStdString(c.original));
        window->guessOriginalFormat();
        window->verificationEdit->setText(QString::fromStdString(c.verification));
        window->guessVerificationFormat();
        if (c.originalFormat >= 0)
            window->originalFormat->setCurrentIndex(c.originalFormat);
        EXPECT_FALSE(runToEnd());
        const std::vector<std::string> messages = desktop.takeMessages();
        ASSERT_EQ(messages.size(), 1u);
        for (const std::string& part : c.said)
            EXPECT_NE(messages[0].find(part), std::string::npos) << messages[0];
        EXPECT_FALSE(window->batch());
        EXPECT_EQ(model()->rowCount(), 0);
        EXPECT_TRUE(window->runButton->isEnabled());
    }

    // Without both files there is nothing to run.
    window->verificationEdit->clear();
    QTest::mouseClick(window->runButton, Qt::LeftButton);
    EXPECT_EQ(desktop.takeMessages(),
              std::vector<std::string>{"Choose the original file and the verification file first."});
    EXPECT_FALSE(window->running());
}

TEST_F(BatchWindowTest, ATypedFileNamePresetsItsFormatListWhenItsContentShowsIt)
{
    write_bytes(here / "hundredths.rwl", "AB1     1901   120   135   999\n");
    write_bytes(here / "trims.rw", "Operator\n01/02/2003\n1901\n 120\n 135\n 999\n");
    write_bytes(here / "unclear.rwl", "AB1     1901   120   135   999\nAB2     1901   120   135 -9999\n");
    const struct {
        const char* file;
        int position;
        const char* note;
    } cases[] = {
        {"hundredths.rwl", 1, "DECADAL 0.01 mm, as the file's content shows"},
        {"trims.rw", 0, "TRIMS, as the file's content shows"},
        {"cana181.rwl", 2, "DECADAL 0.001 mm, as the file's content shows"},
        {"unclear.rwl", 2, "does not show its format"}, // the list keeps what it showed
    };
    window->verificationFormat->setCurrentIndex(2);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        window->verificationEdit->setFocus();
        window->verificationEdit->selectAll();
        QTest::keyClicks(window->verificationEdit, QString::fromStdString((here / c.file).string()));
        QTest::keyClick(window->verificationEdit, Qt::Key_Return);
        EXPECT_EQ(window->verificationFormat->currentIndex(), c.position);
        EXPECT_TRUE(window->verificationNote->text().contains(QString::fromLatin1(c.note)))
            << window->verificationNote->text().toStdString();
    }
    EXPECT_TRUE(window->originalNote->text().isEmpty());
}

TEST_F(BatchWindowTest, TheFileMenuOpensOneWholeFileWindow)
{
    window.reset();
    form = std::make_unique<TRemeterMainForm>(desktop);
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    EXPECT_EQ(form->CompareWholeFiles1->objectName(), "CompareWholeFiles1");
    form->CompareWholeFiles1->trigger();
    form->CompareWholeFiles1->trigger();
    const QList<BatchWindow*> opened = form->findChildren<BatchWindow*>();
    ASSERT_EQ(opened.size(), 1);
    EXPECT_TRUE(opened[0]->isVisible());
    EXPECT_TRUE(opened[0]->isWindow());
    desktop.takeMessages(); // the main window's start-up may speak of its settings file
}

} // namespace
} // namespace remeter::ui
