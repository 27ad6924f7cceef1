// Tests of files of several series in the window: the series dialog, the name shown
// as NAME (series ID), the format set from a file's content, the settings that keep
// the series, and the reader's refusals that wait for the run.
#include "tests/ui/window_fixture.h"

#include "core/comparison.h"
#include "core/readers.h"
#include "report/report.h"
#include "ui/texts.h"

#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

#include <filesystem>
#include <memory>

namespace remeter::ui::test {
namespace {

namespace fs = std::filesystem;
using SeriesChoice = WindowTest;
using Messages = std::vector<std::string>;
using remeter::test::real_data;
using remeter::test::write_bytes;

// Two series in DECADAL 0.01 mm after a header line: AB01 1950-1961, AB02 1955-1961.
const char* const kTwoSeries = "Kildonan test stand, two cores\r\n"
                               "AB01    1950   100   110   120   130   140   150   160   170   180   190\r\n"
                               "AB01    1960   200   210   999\r\n"
                               "AB02    1955   105   115   125   135   145\r\n"
                               "AB02    1960   155   165   999\r\n";

std::string shown(const fs::path& path, const std::string& id) { return path.string() + " (series " + id + ")"; }

// The window's run on the series k001ba of cana181.rwl on both sides, from choice to
// report: what the command line prints for
// --original-format X --verification-format X --original-series k001ba --verification-series k001ba.
TEST_F(SeriesChoice, ARealFileOfManySeriesFromChoiceToReport)
{
    if (!fs::exists(real_data("cana181.rwl")))
        GTEST_SKIP() << "the real data files are not here";
    fs::copy_file(real_data("cana181.rwl"), here() / "cana181.rwl");
    const fs::path file = here() / "cana181.rwl";
    const std::string text = readFile(file);
    const MeasurementFile inFile = read_measurements(text, file.string(), FormatCode::decadal_thou, Input::original);
    ASSERT_EQ(inFile.series.size(), 44u);

    desktop.answerFile(file);
    desktop.answerSeries("k001ba");
    QTest::mouseClick(form->RWFileButton, Qt::LeftButton);
    EXPECT_EQ(state().RWFORMAT, FormatCode::decadal_thou);
    EXPECT_EQ(form->ComboRWDataFormat->currentIndex(), 2);
    EXPECT_EQ(form->guidanceText(), "The original file looks like DECADAL 0.001 mm: its format is set to X.  "
                                    "Change it in step 4 if that is wrong.");
    ASSERT_EQ(desktop.seriesRequests.size(), 1u);
    const SeriesRequest& asked = desktop.seriesRequests[0];
    EXPECT_EQ(asked.text.toStdString(),
              "\"" + file.string() + "\" holds 44 series.  Choose the one to compare as the original series.");
    ASSERT_EQ(asked.rows.size(), 44u);
    for (std::size_t k = 0; k < asked.rows.size(); ++k) {
        const Series& s = inFile.series[k];
        EXPECT_EQ(asked.rows[k].id.toStdString(), s.id);
        EXPECT_EQ(asked.rows[k].firstYear, s.first_year);
        EXPECT_EQ(asked.rows[k].lastYear, s.last_year);
        EXPECT_EQ(asked.rows[k].rings, static_cast<int>(s.widths.size()));
    }
    EXPECT_EQ(state().RWSERIES, "k001ba");
    EXPECT_EQ(state().IN1FILE, file.string());
    EXPECT_EQ(form->RWFileEdit->text().toStdString(), shown(file, "k001ba"));

    desktop.answerFile(file);
    desktop.answerSeries("k001ba");
    QTest::mouseClick(form->VerFileButton, Qt::LeftButton);
    EXPECT_EQ(state().VERFORMAT, FormatCode::decadal_thou);
    EXPECT_EQ(form->guidanceText(), "The verification file looks like DECADAL 0.001 mm: its format is set to X.  "
                                    "Change it in step 4 if that is wrong.");
    EXPECT_EQ(form->VerFileEdit->text().toStdString(), shown(file, "k001ba"));
    desktop.answerFile(here() / "out.ver");
    QTest::mouseClick(form->StatFileButton, Qt::LeftButton);
    EXPECT_EQ(form->guidanceText(), "Input and output files have been chosen.  Check data formats before proceeding.");

    QTest::mouseClick(form->RemeterButton, Qt::LeftButton);
    const Series& s = choose_series(inFile, "k001ba", Input::original);
    const std::string name = input_file(inFile, s).shown();
    const std::string expected = results_report(compare(s, s), name, name);
    const std::string report = readFile(here() / "out.ver");
    EXPECT_EQ(report, expected);
    EXPECT_NE(report.find("ORIGINAL FILE    : " + shown(file, "k001ba")), std::string::npos);
    EXPECT_NE(report.find("VERIFICATION FILE: " + shown(file, "k001ba")), std::string::npos);
    const QStringList lines = progress();
    for (const char* role : {"original", "verification"})
        EXPECT_TRUE(lines.contains(QString::fromStdString("Skipped 3 header lines at the start of the " +
                                                          std::string(role) + " file \"" + file.string() + "\".")))
            << role << ": " << lines.join('|').toStdString();

    // After the run the boxes keep NAME (series ID); Reopen All takes the series back
    // without asking.
    EXPECT_EQ(form->RWFileEdit->text().toStdString(), shown(file, "k001ba"));
    form->ReopenAll1Click();
    EXPECT_EQ(state().IN1FILE, file.string());
    EXPECT_EQ(state().RWSERIES, "k001ba");
    EXPECT_EQ(state().VERSERIES, "k001ba");
    EXPECT_TRUE(state().RWFILE.is_open() && state().VERFILE.is_open());
    EXPECT_EQ(desktop.seriesRequests.size(), 2u);
}

// Cancel in the series dialog refuses the name: slot closed, box empty, and the
// guidance says what to choose; no box on top of the user's own "no".
TEST_F(SeriesChoice, CancellingTheSeriesDialogRefusesTheFile)
{
    write_bytes(here() / "two.rwl", kTwoSeries);
    copyFixture("pair-original.rw");
    desktop.answerFile(here() / "pair-original.rw");
    QTest::mouseClick(form->RWFileButton, Qt::LeftButton);
    ASSERT_TRUE(state().RWFILE.is_open());

    desktop.answerFile(here() / "two.rwl");
    desktop.answerSeries(std::nullopt);
    QTest::mouseClick(form->RWFileButton, Qt::LeftButton);
    EXPECT_EQ(desktop.seriesRequests.size(), 1u);
    EXPECT_FALSE(state().RWFILE.is_open());
    EXPECT_TRUE(is_blank(state().IN1FILE));
    EXPECT_EQ(state().RWSERIES, "");
    EXPECT_EQ(form->RWFileEdit->text(), "");
    EXPECT_EQ(form->panelText(1), "Original file closed");
    EXPECT_EQ(form->guidanceText().toStdString(), series_not_chosen_text(1));
    EXPECT_TRUE(desktop.messages.empty());
}

// What a typed text names: a file alone, or NAME (series ID). The dialog is asked only
// when the text names no series the file holds.
TEST_F(SeriesChoice, ATypedNameMayCarryItsSeries)
{
    write_bytes(here() / "two.rwl", kTwoSeries);
    copyFixture("pair-original.rw");
    const std::string two = (here() / "two.rwl").string();
    struct Case {
        std::string typed;
        std::optional<std::string> picked; // the dialog's answer; nothing: no dialog
        std::string series;
        std::string box;
    };
    const std::vector<Case> cases = {
        {two + " (series AB02)", {}, "AB02", two + " (series AB02)"},
        {two, "AB01", "AB01", two + " (series AB01)"},
        {two + " (series ZZ99)", "AB02", "AB02", two + " (series AB02)"},
        {(here() / "pair-original.rw").string(), {}, "", (here() / "pair-original.rw").string()},
        {(here() / "pair-original.rw").string() + " (series TEST01)", {}, "", (here() / "pair-original.rw").string()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        const std::size_t asked = desktop.seriesRequests.size();
        if (c.picked)
            desktop.answerSeries(*c.picked);
        typeAndLeave(form->VerFileEdit, QString::fromStdString(c.typed));
        EXPECT_EQ(desktop.seriesRequests.size(), asked + (c.picked ? 1 : 0));
        EXPECT_TRUE(state().VERFILE.is_open());
        EXPECT_EQ(state().VERSERIES, c.series);
        EXPECT_EQ(form->VerFileEdit->text().toStdString(), c.box);
        EXPECT_TRUE(desktop.takeMessages().empty());
    }
    ASSERT_EQ(desktop.seriesRequests.size(), 2u);
    EXPECT_NE(desktop.seriesRequests[1].text.toStdString().find("none of them \"ZZ99\""), std::string::npos);

    // A file of one series other than the one named is no choice of it: refused, as the
    // command line refuses it.
    typeAndLeave(form->VerFileEdit, QString::fromStdString((here() / "pair-original.rw").string() + " (series ZZ99)"));
    const Messages refused = desktop.takeMessages();
    ASSERT_EQ(refused.size(), 1u);
    EXPECT_NE(refused[0].find("holds no series \"ZZ99\"; it holds TEST01"), std::string::npos) << refused[0];
    EXPECT_FALSE(state().VERFILE.is_open());

    // Leaving the box as it shows its file asks nothing again.
    typeAndLeave(form->VerFileEdit, QString::fromStdString(two + " (series AB02)"));
    typeAndLeave(form->VerFileEdit, form->VerFileEdit->text());
    EXPECT_EQ(state().VERSERIES, "AB02");
    EXPECT_EQ(desktop.seriesRequests.size(), 2u);

    // Nor for an identifier a Windows program wrote in its code page, which the box
    // can only show with a replacement character.
    write_bytes(here() / "latin1.rwl", "K\xE4"
                                       "fer1  1950   100   110   999\r\nAB01    1950   100   999\r\n");
    desktop.answerSeries("K\xE4"
                         "fer1");
    typeAndLeave(form->VerFileEdit, "latin1.rwl");
    ASSERT_EQ(state().VERSERIES, "K\xE4"
                                 "fer1");
    // Into the box and out again, typing nothing.
    QTest::mouseClick(form->VerFileEdit, Qt::LeftButton);
    form->RWFileButton->setFocus(Qt::MouseFocusReason);
    EXPECT_EQ(state().VERSERIES, "K\xE4"
                                 "fer1");
    EXPECT_EQ(desktop.seriesRequests.size(), 3u);
    EXPECT_TRUE(desktop.takeMessages().empty());
}

// The dialog offers the series of the other file's identifier first, so that a pair is
// one specimen's; it says which series could not be read, and one asked for by name
// is refused with its reason.
TEST_F(SeriesChoice, TheOtherFilesSeriesComesFirstAndARefusedOneSaysWhy)
{
    write_bytes(here() / "two.rwl", kTwoSeries);
    write_bytes(here() / "three.rwl", std::string(kTwoSeries) + "AB03    1950   100   1x0   999\r\n");
    typeAndLeave(form->RWFileEdit, "two.rwl (series AB02)");
    ASSERT_EQ(state().RWSERIES, "AB02");

    desktop.answerSeries("AB02");
    typeAndLeave(form->VerFileEdit, "three.rwl");
    ASSERT_EQ(desktop.seriesRequests.size(), 1u);
    const SeriesRequest& asked = desktop.seriesRequests[0];
    ASSERT_EQ(asked.rows.size(), 2u);
    EXPECT_EQ(asked.current, 1);
    EXPECT_EQ(asked.text.toStdString(), "\"three.rwl\" holds 3 series; 1 could not be read: AB03 (three.rwl, line 6: "
                                        "\"1x0\" stands where the width of 1951 must stand.).  Choose the one to "
                                        "compare as the verification series.");
    EXPECT_EQ(state().VERSERIES, "AB02");

    typeAndLeave(form->VerFileEdit, "three.rwl (series AB03)");
    EXPECT_EQ(desktop.takeMessages(),
              Messages{"three.rwl, line 6: \"1x0\" stands where the width of 1951 must stand."});
    EXPECT_FALSE(state().VERFILE.is_open());
    EXPECT_EQ(desktop.seriesRequests.size(), 1u);

    // Two identifiers chosen on purpose: the guidance says they differ, as the page does.
    typeAndLeave(form->VerFileEdit, "three.rwl (series AB01)");
    typeAndLeave(form->OutFileEdit, "out.ver");
    EXPECT_TRUE(form->guidanceText().endsWith("  The series differ: AB02 in the original, AB01 in the verification."))
        << form->guidanceText().toStdString();
    // Longer than the bar is sized for: whole on hovering.
    EXPECT_EQ(form->findChild<QLabel*>("FileStatusText")->toolTip(), form->guidanceText());

    // A file of one series offers its identifier the same way.
    write_bytes(here() / "one.rwl", "AB02    1950   100   120   999\r\n");
    typeAndLeave(form->RWFileEdit, "one.rwl");
    desktop.answerSeries("AB02");
    typeAndLeave(form->VerFileEdit, "two.rwl");
    ASSERT_EQ(desktop.seriesRequests.size(), 2u);
    EXPECT_EQ(desktop.seriesRequests[1].current, 1);

    // A file without the other's series says so above the list.
    write_bytes(here() / "other.rwl", "CD01    1950   100   120   999\r\nCD02    1950   100   120   999\r\n");
    desktop.answerSeries("CD01");
    typeAndLeave(form->VerFileEdit, "other.rwl");
    ASSERT_EQ(desktop.seriesRequests.size(), 3u);
    EXPECT_EQ(desktop.seriesRequests[2].text.toStdString(),
              "\"other.rwl\" holds 2 series.  It does not hold AB02, the series of the original file.  Choose the "
              "one to compare as the verification series.");
}

// A format list changed reads the file's series again: the series chosen stays while
// the file holds it; in a format the reader refuses, the run says why.
TEST_F(SeriesChoice, AnotherFormatKeepsTheSeriesChosen)
{
    write_bytes(here() / "two.rwl", kTwoSeries);
    desktop.answerSeries("AB02");
    typeAndLeave(form->RWFileEdit, "two.rwl");
    ASSERT_EQ(state().RWSERIES, "AB02");
    for (int position : {2, 0, 1}) {
        pickFormat(form->ComboRWDataFormat, position);
        // Only DECADAL 0.01 mm fits: the others are refused at once; the file stays open.
        const Messages messages = desktop.takeMessages();
        EXPECT_EQ(messages.size(), position == 1 ? 0u : 1u) << position;
        EXPECT_EQ(state().RWSERIES, "AB02") << position;
        EXPECT_EQ(form->RWFileEdit->text(), "two.rwl (series AB02)") << position;
        EXPECT_TRUE(state().RWFILE.is_open());
    }
    EXPECT_EQ(desktop.seriesRequests.size(), 1u);
}

// A format plain from the content is set for a file chosen by dialog or typed; a
// box left unchanged, Get Settings and the output file take none.
TEST_F(SeriesChoice, TheFormatPlainFromTheContentIsSetAndSaid)
{
    copyFixture("keller.txt");
    copyFixture("pair-original.rw");
    desktop.answerFile(here() / "keller.txt");
    QTest::mouseClick(form->VerFileButton, Qt::LeftButton);
    EXPECT_EQ(state().VERFORMAT, FormatCode::trims);
    EXPECT_EQ(form->ComboVerDataFormat->currentIndex(), 0);
    EXPECT_EQ(form->panelText(4), "Formats: D / T");
    EXPECT_EQ(form->guidanceText(),
              "The verification file looks like TRIMS: its format is set to T.  Change it in step 4 if that is wrong.");

    // The user's change stands when the box is left as it is.
    pickFormat(form->ComboVerDataFormat, 1);
    ASSERT_EQ(state().VERFORMAT, FormatCode::decadal);
    const Messages refused = desktop.takeMessages(); // the wrong format is refused at once
    ASSERT_EQ(refused.size(), 1u);
    EXPECT_NE(refused[0].find("choose T"), std::string::npos) << refused[0];
    typeAndLeave(form->VerFileEdit, form->VerFileEdit->text());
    EXPECT_EQ(state().VERFORMAT, FormatCode::decadal);

    // Typed anew, it is looked at again; a file in the format already chosen says nothing.
    typeAndLeave(form->VerFileEdit, "keller.txt");
    EXPECT_EQ(state().VERFORMAT, FormatCode::trims);
    typeAndLeave(form->RWFileEdit, "pair-original.rw");
    EXPECT_EQ(state().RWFORMAT, FormatCode::decadal);
    EXPECT_EQ(form->guidanceText(), "Choose the output file in step 3, then check the data formats in step 4.");
}

// A file the reader refuses is refused by the run, with the reader's message, and the
// output file stays as it was; a file without a number is refused when chosen.
TEST_F(SeriesChoice, TheReadersRefusalComesWithTheRun)
{
    write_bytes(here() / "short.rwl", "AB01    1950   100   110   120   130   140   150   160   170   180   190\r\n"
                                      "AB01    1961   200   210   999\r\n");
    copyFixture("pair-verification.rwl");
    chooseAll("short.rwl", "pair-verification.rwl", "out.ver");
    EXPECT_TRUE(desktop.takeMessages().empty()) << "refused at choice time";
    EXPECT_EQ(form->RWFileEdit->text().toStdString(), (here() / "short.rwl").string());

    QTest::mouseClick(form->RemeterButton, Qt::LeftButton);
    const Messages messages = desktop.takeMessages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].rfind((here() / "short.rwl").string() + ", line 2: the line says 1961 but 1960 is due", 0),
              0u)
        << messages[0];
    EXPECT_EQ(readFile(here() / "out.ver"), "");
    EXPECT_FALSE(fs::exists(here() / "remeterprint.txt"));
    EXPECT_TRUE(state().RWFILE.is_open() && state().OUTFILE.is_open()) << "the run's files are left as they were";

    write_bytes(here() / "words.rwl", "Kildonan Park\r\nno widths measured yet\r\n");
    desktop.answerFile(here() / "words.rwl");
    QTest::mouseClick(form->RWFileButton, Qt::LeftButton);
    const Messages refused = desktop.takeMessages();
    ASSERT_EQ(refused.size(), 1u);
    EXPECT_NE(refused[0].find("holds no series"), std::string::npos) << refused[0];
    EXPECT_FALSE(state().RWFILE.is_open());
    EXPECT_EQ(form->RWFileEdit->text(), "");
}

// remeterwin.ini keeps the series after the two codes; Get Settings takes a stored
// series without asking. A file of five lines (no series) reads as before: a file of
// several series asks.
TEST_F(SeriesChoice, TheSettingsKeepTheSeries)
{
    write_bytes(here() / "two.rwl", kTwoSeries);
    desktop.answerSeries("AB02");
    desktop.answerSeries("AB01");
    chooseAll("two.rwl", "two.rwl", "out.ver");
    form->SaveSettings1Click();
    EXPECT_EQ(desktop.takeMessages(), (Messages{"Input data saved to initialization file."}));
    const std::string two = (here() / "two.rwl").string();
    EXPECT_EQ(readFile(here() / "remeterwin.ini"),
              two + "\r\n" + two + "\r\n" + (here() / "out.ver").string() + "\r\nD\r\nD\r\nAB02\r\nAB01\r\n");

    form->ResetSettings1Click();
    form->GetSettings1Click();
    EXPECT_EQ(desktop.seriesRequests.size(), 2u) << "a stored series is taken without asking";
    EXPECT_EQ(state().RWSERIES, "AB02");
    EXPECT_EQ(state().VERSERIES, "AB01");
    EXPECT_EQ(form->RWFileEdit->text().toStdString(), two + " (series AB02)");
    EXPECT_EQ(form->VerFileEdit->text().toStdString(), two + " (series AB01)");
    EXPECT_TRUE(state().RWFILE.is_open() && state().VERFILE.is_open() && state().OUTFILE.is_open());

    // After a run the slots are blank: Save keeps what the boxes show.
    QTest::mouseClick(form->RemeterButton, Qt::LeftButton);
    ASSERT_TRUE(is_blank(state().IN1FILE));
    form->SaveSettings1Click();
    desktop.takeMessages();
    EXPECT_EQ(readFile(here() / "remeterwin.ini"),
              two + "\r\n" + two + "\r\n" + (here() / "out.ver").string() + "\r\nD\r\nD\r\nAB02\r\nAB01\r\n");

    // An older file: five lines. Its one-series file opens as before; the file of
    // several series asks.
    copyFixture("pair-original.rw");
    write_bytes(here() / "remeterwin.ini", "pair-original.rw\r\ntwo.rwl\r\nout.ver\r\nD\r\nD\r\n");
    desktop.answerSeries("AB01");
    form->GetSettings1Click();
    EXPECT_EQ(desktop.seriesRequests.size(), 3u);
    EXPECT_EQ(state().RWSERIES, "");
    EXPECT_EQ(form->RWFileEdit->text(), "pair-original.rw");
    EXPECT_EQ(state().VERSERIES, "AB01");
    EXPECT_EQ(form->VerFileEdit->text(), "two.rwl (series AB01)");
    EXPECT_TRUE(desktop.takeMessages().empty());
}

// The real dialog: its objectNames, one row per series and the first one picked, or
// the one asked for.
TEST(SeriesDialog, ListsEverySeriesWithItsYearsAndRings)
{
    SeriesRequest request;
    request.title = "Choose the Series of the Original File";
    request.text = "\"a.rwl\" holds 2 series.";
    request.rows = {{"AB01", 1950, 1961, 12}, {"AB02", -2073, -1990, 84}};
    std::unique_ptr<QDialog> dialog(makeSeriesDialog(nullptr, request));
    EXPECT_EQ(dialog->objectName(), "SeriesDialog");
    EXPECT_EQ(dialog->windowTitle(), request.title);
    auto* list = dialog->findChild<QTableWidget*>("SeriesList");
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->rowCount(), 2);
    const QStringList second = {list->item(1, 0)->text(), list->item(1, 1)->text(), list->item(1, 2)->text(),
                                list->item(1, 3)->text()};
    EXPECT_EQ(second, QStringList({"AB02", "-2073", "-1990", "84"}));
    EXPECT_EQ(list->currentRow(), 0);
    ASSERT_NE(dialog->findChild<QDialogButtonBox*>("SeriesButtons"), nullptr);
    // The row asked for is the one picked when the dialog opens.
    request.current = 1;
    std::unique_ptr<QDialog> again(makeSeriesDialog(nullptr, request));
    EXPECT_EQ(again->findChild<QTableWidget*>("SeriesList")->currentRow(), 1);
}

} // namespace
} // namespace remeter::ui::test
