// Tests of the reconcile window, driven offscreen from a run of the main window: a
// verification with a missed ring and a mistyped width against the original, the
// decisions made by keyboard, undo, the live line, the plan and the series saved and
// read back; a plan refused for changed inputs; the question on closing unsaved.
//
// The fixture co021-641121.rwl is series 641121 of co021.rwl (Douglas-fir, Mesa Verde,
// International Tree-Ring Data Bank site CO021), its lines copied unchanged.
#include "ui/reconcile_window.h"

#include "core/decadal_writer.h"
#include "core/formats/registry.h"
#include "core/readers.h"
#include "core/sha256.h"
#include "core/text_file.h"
#include "report/plan_json.h"
#include "tests/ui/window_fixture.h"
#include "ui/plan_model.h"
#include "ui/plot/plot_window.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QUndoStack>

#include <cmath>

namespace remeter::ui::test {
namespace {

Series readSeries(const std::filesystem::path& path, FormatCode format = FormatCode::decadal)
{
    TextFile file;
    file.open(path.string());
    return read_measurements(file, format, Input::original).series.front();
}

class ReconcileWindowTest : public WindowTest {
protected:
    // The original as the lab keeps it, and a verification in which the rings of 1599
    // and 1600 were measured as one and the width of 1850 was typed with a digit twice.
    void SetUp() override
    {
        WindowTest::SetUp();
        std::filesystem::copy_file(remeter::test::fixture("co021-641121.rwl"), here() / "orig.rwl");
        original = readSeries(here() / "orig.rwl");
        Series v = original;
        const auto at = [&v](int year) { return static_cast<std::size_t>(year - v.first_year); };
        v.widths[at(1850)] += 11.0;
        v.widths[at(1599)] += v.widths[at(1600)];
        v.widths.erase(v.widths.begin() + static_cast<long>(at(1600)));
        ++v.first_year;
        verificationBytes = write_decadal({v}, FormatCode::decadal);
        remeter::test::write_bytes(here() / "ver.rwl", verificationBytes);

        EXPECT_FALSE(form->Reconcile1->isEnabled());
        chooseAll("orig.rwl", "ver.rwl", "out.ver");
        QTest::mouseClick(form->RemeterButton, Qt::LeftButton);
        desktop.takeMessages();
        ASSERT_TRUE(form->Reconcile1->isEnabled());
    }

    // Reconcile... in the main window: the window it opens.
    ReconcileWindow* openWindow()
    {
        const auto before = form->findChildren<ReconcileWindow*>();
        form->Reconcile1->trigger();
        for (ReconcileWindow* w : form->findChildren<ReconcileWindow*>())
            if (!before.contains(w) && w->isVisible())
                return w;
        ADD_FAILURE() << "no reconcile window opened";
        return nullptr;
    }

    // The edit of the slip the dating check found.
    static int slipRow(ReconcileWindow& w)
    {
        for (int row = 0; row < w.model().rowCount(); ++row)
            if (w.model().edit(row).why & kListedForSlip)
                return row;
        ADD_FAILURE() << "no slip listed";
        return 0;
    }

    static int rowOf(ReconcileWindow& w, int year)
    {
        for (int row = 0; row < w.model().rowCount(); ++row)
            if (w.model().edit(row).year == year)
                return row;
        ADD_FAILURE() << "no edit for " << year;
        return 0;
    }

    static void trigger(ReconcileWindow& w, const char* action)
    {
        auto* a = w.findChild<QAction*>(QLatin1String(action));
        ASSERT_NE(a, nullptr) << action;
        a->trigger();
    }

    // Save Series answered with `file` is refused with one message holding `why`, and the
    // file stays as it was.
    void expectSeriesRefused(ReconcileWindow& w, const std::filesystem::path& file, const std::string& why)
    {
        const std::string before = readFile(file);
        desktop.answerFile(file);
        trigger(w, "SaveSeriesAction");
        const auto messages = desktop.takeMessages();
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_NE(messages.front().find(why), std::string::npos) << messages.front();
        EXPECT_EQ(readFile(file), before);
    }

    Series original;
    std::string verificationBytes;
};

TEST_F(ReconcileWindowTest, DecisionsByKeyboardAreUndoneAndSavedAsPlanAndSeries)
{
    QPointer<ReconcileWindow> w = openWindow();
    ASSERT_TRUE(w);
    QTableView* table = w->table();
    const int slip = slipRow(*w);
    const int typo = rowOf(*w, 1850);
    const int edits = w->model().rowCount();
    EXPECT_TRUE(w->liveText().contains(QStringLiteral("with the proposals for %1 undecided edit").arg(edits)))
        << w->liveText().toStdString();

    // The plot follows the selected year.
    table->selectRow(typo);
    const auto [from, to] = w->plot()->yearRange();
    EXPECT_LE(from, 1850);
    EXPECT_GE(to, 1850);
    EXPECT_LT(to - from, 40);

    // At the slip, D deletes the original's ring and I (in the width box) inserts one:
    // the reconciled series ends a year earlier or later. Both are taken back.
    table->setFocus();
    table->selectRow(slip);
    QTest::keyClick(table, Qt::Key_D);
    EXPECT_EQ(w->model().edit(slip).decision.choice, Choice::delete_ring);
    EXPECT_TRUE(w->liveText().startsWith(QStringLiteral("Reconciled 1250\u20131962"))) << w->liveText().toStdString();
    trigger(*w, "UndoAction");
    table->selectRow(slip);
    QTest::keyClick(table, '0');
    auto* widthEdit = w->findChild<QLineEdit*>(QStringLiteral("WidthEdit"));
    ASSERT_NE(widthEdit, nullptr);
    QTest::keyClicks(widthEdit, ".2");
    QTest::keyClick(widthEdit, Qt::Key_I);
    EXPECT_EQ(w->model().edit(slip).decision, (Decision{Choice::insert_ring, 0.2}));
    EXPECT_TRUE(w->liveText().startsWith(QStringLiteral("Reconciled 1250\u20131964"))) << w->liveText().toStdString();
    trigger(*w, "UndoAction");
    EXPECT_EQ(w->model().edit(slip).decision.choice, Choice::undecided);

    // At the slip the original stays (O); at 1850 the original's width is typed anew:
    // the first digit in the table starts the width box, Enter decides.
    table->setFocus();
    table->selectRow(slip);
    QTest::keyClick(table, Qt::Key_O);
    EXPECT_EQ(w->model().edit(slip).decision.choice, Choice::keep_original);
    EXPECT_FALSE(w->model().edit(slip).date.empty());
    table->selectRow(typo);
    const QString width = QString::number(w->model().edit(typo).original, 'f', 2);
    QTest::keyClick(table, width[0].toLatin1());
    QTest::keyClicks(widthEdit, width.mid(1));
    QTest::keyClick(widthEdit, Qt::Key_Return);
    EXPECT_EQ(w->model().edit(typo).decision, (Decision{Choice::typed, width.toDouble()}));

    // M decides the mean; undo takes it back, redo makes it again, undo once more.
    table->selectRow(typo);
    QTest::keyClick(table, Qt::Key_M);
    EXPECT_EQ(w->model().edit(typo).decision.choice, Choice::mean);
    trigger(*w, "UndoAction");
    EXPECT_EQ(w->model().edit(typo).decision.choice, Choice::typed);
    trigger(*w, "RedoAction");
    EXPECT_EQ(w->model().edit(typo).decision.choice, Choice::mean);
    trigger(*w, "UndoAction");

    // Insert and delete are for the ring of a slip only.
    table->selectRow(typo);
    QTest::keyClick(table, Qt::Key_D);
    EXPECT_EQ(w->model().edit(typo).decision.choice, Choice::typed);

    // P takes the proposals for the rest: the reconciled series is the original again.
    QTest::keyClick(table, Qt::Key_P);
    EXPECT_EQ(w->model().undecided(), 0);
    EXPECT_FALSE(w->liveText().contains(QStringLiteral("undecided"))) << w->liveText().toStdString();
    EXPECT_TRUE(w->liveText().contains(QStringLiteral("Against the original: hardwoods ACCEPT, conifers ACCEPT")))
        << w->liveText().toStdString();

    // Save Series first saves the plan the series' file names, then the series.
    desktop.answerFile(here() / "plan.json");
    desktop.answerFile(here() / "reconciled.rwl");
    trigger(*w, "SaveSeriesAction");
    EXPECT_TRUE(desktop.takeMessages().empty());
    const std::string planBytes = readFile(here() / "plan.json");
    const Plan plan = read_plan(planBytes, "plan.json");
    ASSERT_EQ(static_cast<int>(plan.edits.size()), edits);
    EXPECT_EQ(plan.edits[static_cast<std::size_t>(slip)].decision.choice, Choice::keep_original);
    EXPECT_EQ(plan.edits[static_cast<std::size_t>(typo)].decision, (Decision{Choice::typed, width.toDouble()}));
    for (const Edit& e : plan.edits) {
        EXPECT_NE(e.decision.choice, Choice::undecided) << e.year;
        EXPECT_FALSE(e.date.empty()) << e.year;
    }
    EXPECT_EQ(plan.original.sha256, sha256_hex(readFile(here() / "orig.rwl")));
    EXPECT_EQ(plan.verification.sha256, sha256_hex(verificationBytes));

    const std::string seriesText = readFile(here() / "reconciled.rwl");
    EXPECT_NE(seriesText.find("by the plan plan.json (SHA-256 " + sha256_hex(planBytes) + ")"), std::string::npos);
    const Series back = readSeries(here() / "reconciled.rwl");
    EXPECT_EQ(back.id, original.id);
    EXPECT_EQ(back.first_year, original.first_year);
    ASSERT_EQ(back.widths.size(), original.widths.size());
    for (std::size_t k = 0; k < back.widths.size(); ++k)
        EXPECT_NEAR(back.widths[k], original.widths[k], 1e-9) << original.first_year + static_cast<int>(k);

    // The list offers every format the program writes, the original's first chosen; in
    // Heidelberg the series names the plan in its Comment key.
    auto* formats = w->findChild<QComboBox*>(QStringLiteral("SeriesFormatCombo"));
    ASSERT_NE(formats, nullptr);
    EXPECT_EQ(formats->currentData().toInt(), int(FormatCode::decadal));
    const int heidelberg = formats->findData(QVariant(int(FormatCode::heidelberg)));
    ASSERT_GE(heidelberg, 0);
    EXPECT_GE(formats->findData(QVariant(int(FormatCode::tridas))), 0);
    EXPECT_EQ(formats->findData(QVariant(int(FormatCode::trims))), -1);
    formats->setCurrentIndex(heidelberg);
    desktop.answerFile(here() / "reconciled.fh");
    trigger(*w, "SaveSeriesAction");
    EXPECT_TRUE(desktop.takeMessages().empty());
    const std::string heidelbergText = readFile(here() / "reconciled.fh");
    EXPECT_NE(heidelbergText.find("Comment=Reconciled with Remeter"), std::string::npos);
    const MeasurementFile inHeidelberg =
        read_file_as(heidelbergText, "reconciled.fh", FormatCode::automatic, Input::verification);
    EXPECT_EQ(inHeidelberg.format, FormatCode::heidelberg);
    ASSERT_EQ(inHeidelberg.series.size(), 1u);
    EXPECT_EQ(inHeidelberg.series[0].widths.size(), original.widths.size());

    // A name typed without an extension takes the file's, so that the dialogs that open
    // it show it: .json for the plan, the format's for the series.
    desktop.answerFile(here() / "next-day");
    trigger(*w, "SavePlanAction");
    desktop.answerFile(here() / "reconciled-again");
    trigger(*w, "SaveSeriesAction");
    EXPECT_TRUE(desktop.takeMessages().empty());
    EXPECT_EQ(read_plan(readFile(here() / "next-day.json"), "next-day.json").edits.size(), plan.edits.size());
    EXPECT_NE(readFile(here() / "reconciled-again.fh").find("next-day.json"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(here() / "next-day"));

    // Never over an input: the original stays as it was.
    expectSeriesRefused(*w, here() / "orig.rwl", "is an input");

    // Saved: closing asks nothing.
    EXPECT_TRUE(w->close());
}

TEST_F(ReconcileWindowTest, OpenPlanRefusesChangedInputsAndClosingUnsavedAsks)
{
    QPointer<ReconcileWindow> first = openWindow();
    ASSERT_TRUE(first);
    first->table()->selectRow(slipRow(*first));
    QTest::keyClick(first->table(), Qt::Key_O);
    desktop.answerFile(here() / "plan.json");
    trigger(*first, "SavePlanAction");
    EXPECT_TRUE(first->close());

    // The verification changed since the plan was saved: the plan is refused, the
    // window's decisions stay as they were.
    remeter::test::write_bytes(here() / "ver.rwl", "Remeasured on Monday\r\n" + verificationBytes);
    QPointer<ReconcileWindow> changed = openWindow();
    ASSERT_TRUE(changed);
    desktop.answerFile(here() / "plan.json");
    trigger(*changed, "OpenPlanAction");
    auto messages = desktop.takeMessages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages.front().find("the verification file \"" + (here() / "ver.rwl").string() +
                                    "\" is not the one the plan was made from"),
              std::string::npos)
        << messages.front();
    EXPECT_EQ(changed->model().undecided(), changed->model().rowCount());
    EXPECT_TRUE(changed->close());

    // With the same files again the plan opens and its decisions are shown.
    remeter::test::write_bytes(here() / "ver.rwl", verificationBytes);
    QPointer<ReconcileWindow> w = openWindow();
    ASSERT_TRUE(w);
    desktop.answerFile(here() / "plan.json");
    trigger(*w, "OpenPlanAction");
    EXPECT_TRUE(desktop.takeMessages().empty());
    const int slip = slipRow(*w);
    EXPECT_EQ(w->model().edit(slip).decision.choice, Choice::keep_original);

    // An unsaved decision: Cancel keeps the window, Save asks for the plan's file and closes.
    w->table()->selectRow(slip);
    QTest::mouseClick(w->findChild<QPushButton*>(QStringLiteral("TakeVerificationButton")), Qt::LeftButton);
    std::vector<QMessageBox::StandardButton> answers = {QMessageBox::Cancel, QMessageBox::Save};
    int asked = 0;
    desktop.modalHandler = [&](QDialog& dialog) {
        auto* box = qobject_cast<QMessageBox*>(&dialog);
        EXPECT_NE(box, nullptr);
        EXPECT_EQ(dialog.objectName(), "UnsavedPlanBox");
        if (box) {
            EXPECT_EQ(box->text(), kUnsavedPlanQuestion);
        }
        return static_cast<int>(answers[static_cast<std::size_t>(asked++)]);
    };
    EXPECT_FALSE(w->close());
    EXPECT_TRUE(w && w->isVisible());
    desktop.answerFile(here() / "plan-2.json");
    EXPECT_TRUE(w->close());
    EXPECT_EQ(asked, 2);
    const Plan saved = read_plan(readFile(here() / "plan-2.json"), "plan-2.json");
    EXPECT_EQ(saved.edits[static_cast<std::size_t>(slip)].decision.choice, Choice::take_verification);
}

TEST_F(ReconcileWindowTest, ClosingTheMainWindowAsksForUnsavedDecisionsFirst)
{
    QPointer<ReconcileWindow> w = openWindow();
    ASSERT_TRUE(w);
    QTest::keyClick(w->table(), Qt::Key_M);
    QMessageBox::StandardButton answer = QMessageBox::Cancel;
    desktop.modalHandler = [&](QDialog& dialog) {
        EXPECT_EQ(dialog.objectName(), "UnsavedPlanBox");
        return static_cast<int>(answer);
    };
    EXPECT_FALSE(form->close());
    EXPECT_TRUE(form->isVisible());
    EXPECT_TRUE(w && w->isVisible());

    answer = QMessageBox::Discard;
    EXPECT_TRUE(form->close());
    EXPECT_FALSE(w && w->isVisible());
}

// A lab's files in other formats: the window reads them as the run did, and offers to
// save the series in the original's format, under that format's extensions.
// The run read its files as they were chosen; a file saved anew since holds another
// series, which is not reconciled in place of the one compared.
TEST_F(ReconcileWindowTest, AFileSavedAnewSinceTheRunIsNotReconciled)
{
    Series other = original;
    other.widths.front() += 1.0;
    remeter::test::write_bytes(here() / "saved.rwl", write_decadal({other}, FormatCode::decadal));
    std::filesystem::rename(here() / "saved.rwl", here() / "orig.rwl");
    const auto before = form->findChildren<ReconcileWindow*>().size();
    form->Reconcile1->trigger();
    EXPECT_EQ(form->findChildren<ReconcileWindow*>().size(), before);
    EXPECT_EQ(desktop.takeMessages(),
              std::vector<std::string>{"Cannot reconcile the last run's files: " + (here() / "orig.rwl").string() +
                                       " no longer holds what the run compared: it was saved anew since. Run the "
                                       "comparison again, then reconcile."});
}

TEST_F(ReconcileWindowTest, FilesInOtherFormatsAreReadAsTheRunReadThem)
{
    TextFile verificationFile;
    verificationFile.open_text(verificationBytes, "ver.rwl");
    const Series verification =
        read_measurements(verificationFile, FormatCode::decadal, Input::verification).series.front();
    remeter::test::write_bytes(here() / "orig.fh", write_file_as({original}, FormatCode::heidelberg));
    remeter::test::write_bytes(here() / "ver.xml", write_file_as({verification}, FormatCode::tridas));
    chooseAll("orig.fh", "ver.xml", "out-2.ver");
    EXPECT_EQ(state().RWFORMAT, FormatCode::heidelberg);
    EXPECT_EQ(state().VERFORMAT, FormatCode::tridas);
    QTest::mouseClick(form->RemeterButton, Qt::LeftButton);
    desktop.takeMessages();

    QPointer<ReconcileWindow> w = openWindow();
    ASSERT_TRUE(w);
    EXPECT_TRUE(desktop.takeMessages().empty());
    EXPECT_GE(w->model().edit(slipRow(*w)).year, 1599);
    auto* formats = w->findChild<QComboBox*>(QStringLiteral("SeriesFormatCombo"));
    ASSERT_NE(formats, nullptr);
    EXPECT_EQ(formats->currentData().toInt(), int(FormatCode::heidelberg));

    QTest::keyClick(w->table(), Qt::Key_P);
    desktop.answerFile(here() / "plan.json");
    desktop.answerFile(here() / "reconciled.fh");
    trigger(*w, "SaveSeriesAction");
    EXPECT_TRUE(desktop.takeMessages().empty());
    ASSERT_FALSE(desktop.requests.empty());
    EXPECT_EQ(desktop.requests.back().filter, QStringLiteral("Heidelberg Files (*.fh)|*.fh|All files (*)|*"));
    const MeasurementFile back =
        read_file_as(readFile(here() / "reconciled.fh"), "reconciled.fh", FormatCode::automatic, Input::original);
    EXPECT_EQ(back.format, FormatCode::heidelberg);
    ASSERT_EQ(back.series.size(), 1u);
    EXPECT_EQ(back.series[0].first_year, original.first_year);
    EXPECT_EQ(back.series[0].widths.size(), original.widths.size());

    // The plan file changed since: the series is not saved naming it.
    Plan changed = read_plan(readFile(here() / "plan.json"), "plan.json");
    changed.edits.front().decision = {Choice::typed, 9.99};
    remeter::test::write_bytes(here() / "plan.json", plan_json_text(changed));
    expectSeriesRefused(*w, here() / "reconciled.fh", "no longer holds the decisions shown here");
}

} // namespace
} // namespace remeter::ui::test
