// Tests of file selection: choosing by dialog and by typing, the refusals and their
// messages, the backup of an output file, Close All and Reopen All.
#include "tests/ui/window_fixture.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <filesystem>

namespace remeter::ui::test {
namespace {

namespace fs = std::filesystem;
using FileSelection = WindowTest;
using Messages = std::vector<std::string>;

const char* const kPrintCopyRefused =
    "This file, remeterprint.txt, is required by this program.  Please select another file name";
const char* const kNoSuchFile = "The file you have named does not exist.  Please select another name.";
const char* const kInvalidOriginal = "Invalid path/filename specified for original measurement file.";
const char* const kInvalidVerification = "Invalid path/filename specified for verification measurement file.";
const char* const kInvalidOutput = "Invalid path/filename specified for output file.";
const char* const kChosen = "Input and output files have been chosen.  Check data formats before proceeding.";
const char* const kFinish = "Finish choosing input and output files and check data formats before proceeding.";

TEST_F(FileSelection, DialogsOfferTheirFiltersAndCancellingChangesNothing)
{
    form->set_guidance("as before");
    for (QPushButton* button : {form->RWFileButton, form->VerFileButton, form->StatFileButton}) {
        desktop.answerFile(std::nullopt);
        QTest::mouseClick(button, Qt::LeftButton);
    }
    ASSERT_EQ(desktop.requests.size(), 3u);
    for (int k = 0; k < 2; ++k) {
        EXPECT_EQ(desktop.requests[k].objectName, "OpenFileDialog");
        EXPECT_EQ(desktop.requests[k].filter,
                  "Measurement Files (*.rw)|*.rw|Measurement Files (*.rwl)|*.rwl|All FIles (*.*)|*.*");
        EXPECT_TRUE(desktop.requests[k].existingOnly);
    }
    EXPECT_EQ(desktop.requests[2].objectName, "OpenOutFileDialog");
    EXPECT_EQ(desktop.requests[2].filter, "Verification Output Files (*.ver)|*.ver|All FIles (*.*)|*.*");
    EXPECT_FALSE(desktop.requests[2].existingOnly) << "a new output file may be named";
    EXPECT_EQ(qtNameFilters(desktop.requests[2].filter),
              QStringList({"Verification Output Files (*.ver)", "All FIles (*.*)"}));

    EXPECT_TRUE(is_blank(state().IN1FILE) && is_blank(state().IN2FILE) && is_blank(state().IN3FILE));
    EXPECT_EQ(form->guidanceText(), "as before");
    for (int panel = 1; panel <= 3; ++panel)
        EXPECT_EQ(form->panelText(panel), "");
    EXPECT_TRUE(fs::is_empty(here()));
}

TEST_F(FileSelection, AnInputChosenByDialogIsOpenedAtItsStart)
{
    copyFixture("pair-original.rw");
    desktop.answerFile(here() / "pair-original.rw");
    QTest::mouseClick(form->RWFileButton, Qt::LeftButton);
    EXPECT_EQ(state().IN1FILE, (here() / "pair-original.rw").string());
    EXPECT_EQ(form->RWFileEdit->text().toStdString(), state().IN1FILE);
    EXPECT_EQ(form->panelText(1), "Original file open");
    EXPECT_EQ(form->guidanceText(), kFinish);
    ASSERT_TRUE(state().RWFILE.is_open());
    EXPECT_EQ(state().RWFILE.read_text(5), readFile(here() / "pair-original.rw").substr(0, 5));

    // A missing file or a folder is refused, and nothing changes.
    fs::create_directory(here() / "folder.rw");
    for (const char* name : {"missing.rw", "folder.rw"}) {
        desktop.answerFile(here() / name);
        QTest::mouseClick(form->VerFileButton, Qt::LeftButton);
        EXPECT_EQ(desktop.takeMessages(), Messages{kNoSuchFile});
    }
    EXPECT_TRUE(is_blank(state().IN2FILE));
    EXPECT_EQ(form->VerFileEdit->text(), "");
    EXPECT_EQ(form->panelText(2), "");
    EXPECT_EQ(form->guidanceText(), kFinish);
}

TEST_F(FileSelection, TypedNamesAreCheckedWhenTheBoxIsLeft)
{
    copyFixture("pair-original.rw");
    copyFixture("pair-verification.rwl", "name with blanks .rwl");
    const struct {
        int panel;
        const char* typed;
        const char* message; // nullptr: accepted
    } cases[] = {
        {1, "pair-original.rw", nullptr},
        {2, "name with blanks .rwl", nullptr},
        {1, "missing.rw", kInvalidOriginal},
        {2, "", kInvalidVerification},
        {1, " ", kInvalidOriginal},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        QLineEdit* edit = c.panel == 1 ? form->RWFileEdit : form->VerFileEdit;
        const std::string& slot = c.panel == 1 ? state().IN1FILE : state().IN2FILE;
        form->set_file_state(c.panel, "before");
        typeAndLeave(edit, QString::fromLatin1(c.typed));
        if (c.message) {
            EXPECT_EQ(desktop.takeMessages(), Messages{c.message});
            EXPECT_EQ(slot, " ");
            EXPECT_EQ(edit->text(), " ");
            EXPECT_EQ(form->panelText(c.panel), "before");
        } else {
            EXPECT_EQ(slot, c.typed);
            EXPECT_EQ(edit->text(), c.typed);
            EXPECT_EQ(form->panelText(c.panel), c.panel == 1 ? "Original file open" : "Verification file open");
            EXPECT_TRUE((c.panel == 1 ? state().RWFILE : state().VERFILE).is_open());
        }
    }
    // Leaving a box again reopens its file from the start.
    typeAndLeave(form->RWFileEdit, "pair-original.rw");
    state().RWFILE.skip_line();
    form->RWFileEdit->setFocus(Qt::MouseFocusReason);
    form->ResultsButton->setFocus(Qt::MouseFocusReason);
    EXPECT_EQ(state().RWFILE.read_text(5), readFile(here() / "pair-original.rw").substr(0, 5));
}

TEST_F(FileSelection, AnExistingOutputFileIsBackedUpAndANewOneLeavesTheBackupAlone)
{
    remeter::test::write_bytes(here() / "old.ver", "old report\r\n");
    remeter::test::write_bytes(here() / "remeteroutput.bak", "older report\r\n");
    desktop.answerFile(here() / "new.ver");
    QTest::mouseClick(form->StatFileButton, Qt::LeftButton);
    EXPECT_EQ(readFile(here() / "new.ver"), "");
    EXPECT_EQ(readFile(here() / "remeteroutput.bak"), "older report\r\n");
    EXPECT_EQ(form->panelText(3), "Output file open");
    EXPECT_EQ(form->guidanceText(), kFinish);

    desktop.answerFile(here() / "old.ver");
    QTest::mouseClick(form->StatFileButton, Qt::LeftButton);
    EXPECT_EQ(readFile(here() / "old.ver"), "");
    EXPECT_EQ(readFile(here() / "remeteroutput.bak"), "old report\r\n");
    EXPECT_EQ(state().IN3FILE, (here() / "old.ver").string());
    EXPECT_EQ(form->OutFileEdit->text().toStdString(), state().IN3FILE);
    EXPECT_TRUE(state().OUTFILE.is_open());

    // Typed: the same backup.
    remeter::test::write_bytes(here() / "typed.ver", "typed report\r\n");
    typeAndLeave(form->OutFileEdit, "typed.ver");
    EXPECT_EQ(readFile(here() / "remeteroutput.bak"), "typed report\r\n");
    EXPECT_EQ(readFile(here() / "typed.ver"), "");
    EXPECT_EQ(state().IN3FILE, "typed.ver");
}

TEST_F(FileSelection, TheWindowsOwnEmptyOutputFileNeverReplacesTheBackup)
{
    remeter::test::write_bytes(here() / "out.ver", "earlier content\r\n");
    desktop.answerFile(here() / "out.ver");
    QTest::mouseClick(form->StatFileButton, Qt::LeftButton);
    ASSERT_EQ(readFile(here() / "remeteroutput.bak"), "earlier content\r\n");

    // The same name again: left in the box, checked, chosen in the dialog.
    for (int round = 0; round < 2; ++round) {
        form->OutFileEdit->setFocus(Qt::MouseFocusReason);
        form->ResultsButton->setFocus(Qt::MouseFocusReason);
        form->check_outfile();
        desktop.answerFile(here() / "out.ver");
        QTest::mouseClick(form->StatFileButton, Qt::LeftButton);
        form->OutFileEdit->setText("./out.ver");
        form->OutFileEditExit();
    }
    EXPECT_EQ(readFile(here() / "remeteroutput.bak"), "earlier content\r\n");
    EXPECT_EQ(form->panelText(3), "Output file open");

    // The file is still the one the run writes to.
    copyFixture("pair-original.rw");
    copyFixture("pair-verification.rwl");
    typeAndLeave(form->RWFileEdit, "pair-original.rw");
    typeAndLeave(form->VerFileEdit, "pair-verification.rwl");
    pickFormat(form->ComboVerDataFormat, 2);
    QTest::mouseClick(form->RemeterButton, Qt::LeftButton);
    EXPECT_EQ(readFile(here() / "out.ver"), readFile(here() / "remeterprint.txt"));
    EXPECT_EQ(readFile(here() / "remeteroutput.bak"), "earlier content\r\n");
}

TEST_F(FileSelection, AnOutputFileThatCannotBeMovedIsRefusedAndKept)
{
    remeter::test::write_bytes(here() / "out.ver", "precious\r\n");
    // A backup name taken by a folder that is not empty: neither removed nor replaced.
    fs::create_directories(here() / "remeteroutput.bak" / "inside");
    desktop.answerFile(here() / "out.ver");
    QTest::mouseClick(form->StatFileButton, Qt::LeftButton);
    Messages messages = desktop.takeMessages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].rfind("The output file \"" + (here() / "out.ver").string() +
                                    "\" cannot be moved to remeteroutput.bak: ",
                                0),
              0u)
        << messages[0];
    EXPECT_NE(messages[0].find("Please select another file name"), std::string::npos);
    EXPECT_EQ(readFile(here() / "out.ver"), "precious\r\n");
    EXPECT_TRUE(is_blank(state().IN3FILE));
    EXPECT_EQ(form->panelText(3), "");

    form->set_file_state(3, "before");
    typeAndLeave(form->OutFileEdit, "out.ver");
    EXPECT_EQ(desktop.takeMessages().size(), 1u);
    EXPECT_EQ(readFile(here() / "out.ver"), "precious\r\n");
    EXPECT_EQ(state().IN3FILE, " ");
    EXPECT_EQ(form->OutFileEdit->text(), " ");
    EXPECT_EQ(form->panelText(3), "before");
}

TEST_F(FileSelection, AnEmptyOrBlankOutputNameNamesNoFile)
{
    state().IN1FILE = "x.rw";
    for (const char* typed : {"", " "}) {
        SCOPED_TRACE(std::string("[") + typed + "]");
        form->set_file_state(3, "before");
        typeAndLeave(form->OutFileEdit, QString::fromLatin1(typed));
        EXPECT_EQ(desktop.takeMessages(), Messages{kInvalidOutput});
        EXPECT_EQ(state().IN3FILE, " ");
        EXPECT_EQ(form->OutFileEdit->text(), " ");
        EXPECT_EQ(form->panelText(3), "before");
        EXPECT_FALSE(state().OUTFILE.is_open());
        EXPECT_EQ(form->guidanceText(), kFinish);
    }
    EXPECT_TRUE(fs::is_empty(here()));
}

TEST_F(FileSelection, ThePrintCopyIsRefusedUnderEveryNameThatLeadsToIt)
{
    fs::create_directory(here() / "sub");
    const std::string report = "the last report\r\n";
    // Names typed into the box, with and without the print copy present.
    const struct {
        const char* name;
        bool printCopyExists;
    } typed[] = {
        {"remeterprint.txt", true},     {"remeterprint.txt", false}, {"./remeterprint.txt", true},
        {"sub/../remeterprint.txt", true}, {"sub//..//remeterprint.txt", false}, {"link.txt", true},
        {"link.txt", false},            {"hard.txt", true},
    };
    fs::create_symlink("remeterprint.txt", here() / "link.txt");
    for (const auto& c : typed) {
        SCOPED_TRACE(std::string(c.name) + (c.printCopyExists ? " (present)" : " (absent)"));
        fs::remove(here() / "hard.txt");
        if (c.printCopyExists) {
            remeter::test::write_bytes(here() / "remeterprint.txt", report);
            fs::create_hard_link(here() / "remeterprint.txt", here() / "hard.txt");
        } else {
            fs::remove(here() / "remeterprint.txt");
        }
        form->set_file_state(3, "before");
        typeAndLeave(form->OutFileEdit, QString::fromLatin1(c.name));
        EXPECT_EQ(desktop.takeMessages(), Messages{kPrintCopyRefused});
        EXPECT_EQ(state().IN3FILE, " ");
        EXPECT_EQ(form->OutFileEdit->text(), " ");
        EXPECT_EQ(form->panelText(3), "before");
        EXPECT_EQ(fs::exists(here() / "remeterprint.txt"), c.printCopyExists);
        if (c.printCopyExists) {
            EXPECT_EQ(readFile(here() / "remeterprint.txt"), report);
        }
        EXPECT_FALSE(fs::exists(here() / "remeteroutput.bak"));
    }
    // In the dialog: the slot keeps the name it had.
    state().IN3FILE = "kept.ver";
    desktop.answerFile(here() / "sub" / ".." / "remeterprint.txt");
    QTest::mouseClick(form->StatFileButton, Qt::LeftButton);
    EXPECT_EQ(desktop.takeMessages(), Messages{kPrintCopyRefused});
    EXPECT_EQ(state().IN3FILE, "kept.ver");
}

TEST_F(FileSelection, CloseAllWithNothingOpenStillResetsBoxesPanelsAndGuidance)
{
    form->CloseAll1Click();
    for (QLineEdit* edit : {form->RWFileEdit, form->VerFileEdit, form->OutFileEdit})
        EXPECT_EQ(edit->text(), " ");
    EXPECT_EQ(form->panelText(1), "Original file closed");
    EXPECT_EQ(form->panelText(2), "Verification file closed");
    EXPECT_EQ(form->panelText(3), "Output file closed");
    EXPECT_EQ(form->panelText(4), "");
    EXPECT_EQ(form->guidanceText(), "Choose new input and output files or use \"Settings | Get Settings\" to "
                                    "retrieve settings from remeterwin.ini file.");

    // Reopen All now finds three blank boxes: three refusals, nothing opened.
    form->ReopenAll1Click();
    EXPECT_EQ(desktop.takeMessages(), (Messages{kInvalidOriginal, kInvalidVerification, kInvalidOutput}));
    EXPECT_EQ(form->guidanceText(), " ");
    EXPECT_TRUE(fs::is_empty(here()));
}

TEST_F(FileSelection, CloseAllBeforeARunClosesTheChosenFilesAndTheRunSaysSo)
{
    copyFixture("pair-original.rw");
    copyFixture("pair-verification.rwl");
    chooseAll("pair-original.rw", "pair-verification.rwl", "out.ver");
    pickFormat(form->ComboVerDataFormat, 2);
    form->CloseAll1Click();
    EXPECT_FALSE(state().RWFILE.is_open());
    EXPECT_FALSE(state().VERFILE.is_open());
    EXPECT_FALSE(state().OUTFILE.is_open());
    EXPECT_TRUE(is_blank(state().IN1FILE) && is_blank(state().IN2FILE) && is_blank(state().IN3FILE));
    EXPECT_EQ(state().VERFORMAT, 'X') << "the formats stay";

    QTest::mouseClick(form->RemeterButton, Qt::LeftButton);
    EXPECT_EQ(desktop.takeMessages(),
              Messages{"The original, verification and output files are not open. Choose them again, or choose "
                       "\"File | Reopen All\"."});
}

TEST_F(FileSelection, TwoRunsWithReopenAllBetweenThem)
{
    copyFixture("pair-original.rw");
    copyFixture("pair-verification.rwl");
    chooseAll("pair-original.rw", "pair-verification.rwl", "out.ver");
    pickFormat(form->ComboVerDataFormat, 2);
    QTest::mouseClick(form->RemeterButton, Qt::LeftButton);
    const std::string first = readFile(here() / "out.ver");
    ASSERT_NE(first, "");

    // Close All after a run finds the slots blank and closes nothing more.
    form->CloseAll1Click();
    EXPECT_EQ(form->RWFileEdit->text(), " ");
    typeAndLeave(form->RWFileEdit, QString::fromStdString((here() / "pair-original.rw").string()));
    typeAndLeave(form->VerFileEdit, QString::fromStdString((here() / "pair-verification.rwl").string()));
    typeAndLeave(form->OutFileEdit, QString::fromStdString((here() / "out.ver").string()));
    EXPECT_EQ(readFile(here() / "remeteroutput.bak"), first);
    QTest::mouseClick(form->RemeterButton, Qt::LeftButton);
    const std::string second = readFile(here() / "out.ver");
    EXPECT_EQ(second, first) << "the same files give the same report, alone in the output file";

    // Reopen All after the second run: the three names come back from the boxes.
    form->ReopenAll1Click();
    EXPECT_EQ(form->guidanceText(), " ");
    EXPECT_EQ(form->panelText(1), "Original file open");
    EXPECT_EQ(form->panelText(2), "Verification file open");
    EXPECT_EQ(form->panelText(3), "Output file open");
    EXPECT_EQ(readFile(here() / "out.ver"), "");
    EXPECT_EQ(readFile(here() / "remeteroutput.bak"), second);
    QTest::mouseClick(form->RemeterButton, Qt::LeftButton);
    EXPECT_EQ(readFile(here() / "out.ver"), first);
    EXPECT_EQ(readFile(here() / "remeterprint.bak"), first);
    EXPECT_EQ(progress().last(), "Verification process completed.");
}

TEST_F(FileSelection, ReopenAllLeavesChosenSlotsAndTheirFilesAlone)
{
    copyFixture("pair-original.rw");
    copyFixture("pair-verification.rwl");
    chooseAll("pair-original.rw", "pair-verification.rwl", "out.ver");
    remeter::test::write_bytes(here() / "remeteroutput.bak", "untouched");
    ASSERT_EQ(form->guidanceText(), kChosen);
    const std::string firstLine = readFile(here() / "pair-original.rw").substr(0, 10);
    EXPECT_EQ(state().RWFILE.read_text(10), firstLine);

    form->ReopenAll1Click();
    EXPECT_EQ(form->guidanceText(), " ");
    EXPECT_NE(state().RWFILE.read_text(10), firstLine) << "the original file was not rewound";
    EXPECT_EQ(readFile(here() / "remeteroutput.bak"), "untouched");
}

} // namespace
} // namespace remeter::ui::test
