// Tests of a format list changed for an open file, as a user meets it: the file is read
// again from its start in the new format, a wrong format is refused at once, and a run
// after the format is mended reads the whole file and writes the same report as a run
// that never saw the wrong format. A run that writes no report says so as its last line.
#include "tests/ui/window_fixture.h"

#include "tests/support/test_support.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include <filesystem>
#include <string>
#include <vector>

namespace remeter::ui::test {
namespace {

namespace fs = std::filesystem;

using FormatChange = WindowTest;

struct RecoveryCase {
    const char* original;
    const char* verification;
    const char* series; // picked in the series dialog of both files; nullptr for a file of one series
    int list; // 1: the original's list, 2: the verification's
    int wrong; // list positions: 1 DECADAL 0.01 mm, 2 DECADAL 0.001 mm
    int right;
    const char* refusal; // part of the reader's refusal in the wrong format
};

const RecoveryCase kRecoveries[] = {
    {"oak-original.rw", "oak-verification.rwl", nullptr, 1, 2, 1, "choose D"},
    {"oak-original.rw", "oak-verification.rwl", nullptr, 2, 1, 2, "choose X"},
    {"cana181.rwl", "cana181-copy.rwl", "k001bb", 1, 1, 2, "choose X"},
};

void copyInput(const fs::path& here, const std::string& name)
{
    const auto source = name.starts_with("cana181") ? remeter::test::source_file("tests/data/real/cana181.rwl")
                                                    : remeter::test::source_file("examples/" + name);
    fs::copy_file(source, here / name, fs::copy_options::overwrite_existing);
}

// The three files chosen by dialog, with the series picked where a file holds several.
void chooseFiles(ScriptedDesktop& desktop, TRemeterMainForm& form, const fs::path& here, const RecoveryCase& c,
                 const std::string& output)
{
    copyInput(here, c.original);
    copyInput(here, c.verification);
    desktop.answerFile(here / c.original);
    if (c.series)
        desktop.answerSeries(c.series);
    QTest::mouseClick(form.RWFileButton, Qt::LeftButton);
    desktop.answerFile(here / c.verification);
    if (c.series)
        desktop.answerSeries(c.series);
    QTest::mouseClick(form.VerFileButton, Qt::LeftButton);
    desktop.answerFile(here / output);
    QTest::mouseClick(form.StatFileButton, Qt::LeftButton);
}

TEST_F(FormatChange, AWrongFormatIsRefusedAtOnceAndARunAfterItIsMendedWritesTheSameReport)
{
    for (const RecoveryCase& c : kRecoveries) {
        SCOPED_TRACE(std::string(c.original) + " list " + std::to_string(c.list));
        const fs::path folder = here() / (std::string(c.original) + std::to_string(c.list));
        fs::create_directory(folder);

        // The report of a run that never saw the wrong format.
        chooseFiles(desktop, *form, folder, c, "plain.ver");
        QTest::mouseClick(form->RemeterButton, Qt::LeftButton);
        ASSERT_TRUE(desktop.takeMessages().empty());
        const std::string plain = readFile(folder / "plain.ver");
        ASSERT_FALSE(plain.empty());
        form->CloseAll1->trigger();

        chooseFiles(desktop, *form, folder, c, "out.ver");
        QComboBox* list = c.list == 1 ? form->ComboRWDataFormat : form->ComboVerDataFormat;
        const std::string role = c.list == 1 ? "original" : "verification";

        // The wrong format: refused at once, in a box and in the guidance bar.
        pickFormat(list, c.wrong);
        std::vector<std::string> messages = desktop.takeMessages();
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_NE(messages[0].find(c.refusal), std::string::npos) << messages[0];
        EXPECT_EQ(form->guidanceText().toStdString(), messages[0]);
        EXPECT_EQ(form->panelText(c.list), c.list == 1 ? "Original file open" : "Verification file open");

        // A run refused: no report, and the panel's last line says so.
        QTest::mouseClick(form->RemeterButton, Qt::LeftButton);
        messages = desktop.takeMessages();
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_NE(messages[0].find(c.refusal), std::string::npos) << messages[0];
        EXPECT_EQ(progress().last().toStdString(), "The " + role + " file was refused: no report was written.");
        EXPECT_FALSE(progress().contains("Verification process completed."));
        EXPECT_EQ(readFile(folder / "out.ver"), "");

        // The format mended: read again from its start, and the run reads it whole.
        pickFormat(list, c.right);
        EXPECT_TRUE(desktop.takeMessages().empty());
        EXPECT_EQ(form->guidanceText().toStdString(), "The " + role + " file was read again from its start as " +
                                                          (c.right == 1 ? "DECADAL 0.01 mm." : "DECADAL 0.001 mm."));
        if (c.series) {
            EXPECT_EQ(form->RWFileEdit->text().toStdString(),
                      (folder / c.original).string() + " (series " + c.series + ")");
        }
        QTest::mouseClick(form->RemeterButton, Qt::LeftButton);
        EXPECT_TRUE(desktop.takeMessages().empty());
        EXPECT_TRUE(progress().contains("Verification process completed.")) << progress().join("\n").toStdString();
        EXPECT_EQ(readFile(folder / "out.ver"), plain);
        form->CloseAll1->trigger();
    }
}

// A run refused twice in a row reads its files from the start each time: the same
// refusal, never "holds no series".
TEST_F(FormatChange, ARefusedRunRepeatedGivesTheSameRefusal)
{
    const RecoveryCase& c = kRecoveries[0];
    chooseFiles(desktop, *form, here(), c, "out.ver");
    pickFormat(form->ComboRWDataFormat, c.wrong);
    const std::vector<std::string> atOnce = desktop.takeMessages();
    ASSERT_EQ(atOnce.size(), 1u);
    for (int run = 0; run < 2; ++run) {
        QTest::mouseClick(form->RemeterButton, Qt::LeftButton);
        EXPECT_EQ(desktop.takeMessages(), atOnce);
        EXPECT_EQ(progress().last(), "The original file was refused: no report was written.");
    }
}

} // namespace
} // namespace remeter::ui::test
