// Tests of file selection: choosing by dialog and by typing, the refusals and their
// messages, the backup of an output file, Close All and Reopen All.
#include "tests/ui/window_fixture.h"

#include "core/formats/registry.h"

#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>

#include <filesystem>

namespace remeter::ui::test {
namespace {

namespace fs = std::filesystem;
using FileSelection = WindowTest;
using Messages = std::vector<std::string>;

const char* const kInvalidOriginal = "Invalid path/filename specified for original measurement file: ";
const char* const kInvalidVerification = "Invalid path/filename specified for verification measurement file: ";
const char* const kInvalidOutput = "Invalid path/filename specified for output file: ";
const char* const kChosen = "Input and output files have been chosen.  Check data formats before proceeding.";
const char* const kChooseAll =
    "Choose the original, verification and output files in steps 1 to 3, then check the data formats in step 4.";
const char* const kChooseVerificationAndOutput =
    "Choose the verification and output files in steps 2 and 3, then check the data formats in step 4.";
const char* const kChooseOriginalAndVerification =
    "Choose the original and verification files in steps 1 and 2, then check the data formats in step 4.";

std::string printCopyRefused(const std::string& name)
{
    return "The output file \"" + name +
           "\" is remeterprint.txt, which this program requires for its print copy.  Please select another file "
           "name.";
}

std::string noSuchFile(const fs::path& path, const char* why = "does not exist")
{
    return "The file you have named, \"" + path.string() + "\", " + why + ".  Please select another name.";
}

// The refusal of a typed name: the box's message, naming the file and the reason.
std::string invalid(const char* prefix, const std::string& name)
{
    if (name.empty())
        return prefix + std::string("no name is given.");
    if (name.find_first_not_of(' ') == std::string::npos)
        return prefix + std::string("the name holds only blanks.");
    return prefix + ("\"" + name + "\" does not exist.");
}

const char* closedText(int panel)
{
    return panel == 1 ? "Original file closed" : panel == 2 ? "Verification file closed" : "Output file closed";
}

TEST_F(FileSelection, DialogsOfferTheirFiltersAndCancellingChangesNothing)
{
    form->showGuidance("as before");
    for (QPushButton* button : {form->RWFileButton, form->VerFileButton, form->StatFileButton}) {
        desktop.answerFile(std::nullopt);
        QTest::mouseClick(button, Qt::LeftButton);
    }
    ASSERT_EQ(desktop.requests.size(), 3u);
    EXPECT_EQ(desktop.requests[0].caption, "Select Original File");
    EXPECT_EQ(desktop.requests[1].caption, "Select Verification File");
    EXPECT_EQ(desktop.requests[2].caption, "Select Output File (an existing file is kept as remeteroutput.bak)");
    EXPECT_TRUE(is_blank(state().IN1FILE) && is_blank(state().IN2FILE) && is_blank(state().IN3FILE));
    EXPECT_EQ(form->guidanceText(), "as before");
    for (int panel = 1; panel <= 3; ++panel)
        EXPECT_EQ(form->panelText(panel), closedText(panel));
    EXPECT_TRUE(fs::is_empty(here()));

    // The dialogs as the desktop shows them: the usual extensions of every format read
    // together first, files without an extension under "All files (*)" last; the
    // output dialog saves and asks nothing about an existing file.
    auto patterns = [](const QString& qtFilter) {
        const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("\\(([^)]*)\\)$")).match(qtFilter);
        return m.captured(1);
    };
    for (int k = 0; k < 3; ++k) {
        SCOPED_TRACE(k);
        QFileDialog dialog;
        configureFileDialog(dialog, desktop.requests[k]);
        const QStringList filters = dialog.nameFilters();
        ASSERT_GE(filters.size(), 2);
        EXPECT_EQ(filters.last(), "All files (*)");
        EXPECT_TRUE(QDir::match(patterns(filters.last()), QStringLiteral("no-extension")));
        if (k < 2) {
            EXPECT_EQ(dialog.objectName(), "OpenFileDialog");
            EXPECT_EQ(dialog.acceptMode(), QFileDialog::AcceptOpen);
            EXPECT_EQ(dialog.fileMode(), QFileDialog::ExistingFile);
            EXPECT_TRUE(filters.first().startsWith("Measurement Files ("));
            for (const char* name : {"oak-original.rw", "oak-verification.rwl", "keller.txt", "pine.raw", "p.dat",
                                     "UAKK0530.fh", "UAKK0530.CAT", "site.xml", "core.d", "widths.csv"})
                EXPECT_TRUE(QDir::match(patterns(filters.first()), QLatin1String(name))) << name;
            EXPECT_FALSE(QDir::match(patterns(filters.first()), QStringLiteral("out.ver")));
        } else {
            EXPECT_EQ(dialog.objectName(), "OpenOutFileDialog");
            EXPECT_EQ(dialog.acceptMode(), QFileDialog::AcceptSave);
            EXPECT_TRUE(dialog.testOption(QFileDialog::DontConfirmOverwrite));
            // The caption holds the note: the field's label stays short, beside its field.
            EXPECT_FALSE(dialog.labelText(QFileDialog::FileName).contains("remeteroutput.bak"));
            EXPECT_EQ(filters.first(), "Verification Output Files (*.ver)");
        }
    }
    // A save dialog for anything else still asks before replacing a file.
    FileDialogRequest plotSave;
    plotSave.existingOnly = false;
    plotSave.filter = QStringLiteral("PNG Images|*.png;*.PNG");
    QFileDialog dialog;
    configureFileDialog(dialog, plotSave);
    EXPECT_FALSE(dialog.testOption(QFileDialog::DontConfirmOverwrite));
    EXPECT_EQ(dialog.nameFilters(), QStringList{"PNG Images (*.png *.PNG)"});
}

TEST_F(FileSelection, AnInputChosenByDialogIsOpenedAtItsStart)
{
    copyFixture("pair-original.rw");
    desktop.answerFile(here() / "pair-original.rw");
    QTest::mouseClick(form->RWFileButton, Qt::LeftButton);
    EXPECT_EQ(state().IN1FILE, (here() / "pair-original.rw").string());
    EXPECT_EQ(form->RWFileEdit->text().toStdString(), state().IN1FILE);
    EXPECT_EQ(form->panelText(1), "Original file open");
    EXPECT_EQ(form->guidanceText(), kChooseVerificationAndOutput);
    ASSERT_TRUE(state().RWFILE.is_open());
    EXPECT_EQ(state().RWFILE.read_text(5), readFile(here() / "pair-original.rw").substr(0, 5));

    // A missing file or a folder is refused, and nothing changes.
    fs::create_directory(here() / "folder.rw");
    desktop.answerFile(here() / "missing.rw");
    QTest::mouseClick(form->VerFileButton, Qt::LeftButton);
    EXPECT_EQ(desktop.takeMessages(), Messages{noSuchFile(here() / "missing.rw")});
    desktop.answerFile(here() / "folder.rw");
    QTest::mouseClick(form->VerFileButton, Qt::LeftButton);
    EXPECT_EQ(desktop.takeMessages(), Messages{noSuchFile(here() / "folder.rw", "is a folder, not a file")});
    EXPECT_TRUE(is_blank(state().IN2FILE));
    EXPECT_EQ(form->VerFileEdit->text(), "");
    EXPECT_EQ(form->panelText(2), "Verification file closed");
    EXPECT_EQ(form->guidanceText(), kChooseVerificationAndOutput);
}

TEST_F(FileSelection, TypedNamesAreCheckedWhenTheBoxIsLeft)
{
    copyFixture("pair-original.rw");
    copyFixture("pair-verification.rwl", "name with blanks .rwl");
    fs::create_directory(here() / "folder.rw");
    const struct {
        int panel;
        const char* typed;
        const char* refusal; // nullptr: accepted
    } cases[] = {
        {1, "pair-original.rw", nullptr},    {2, "name with blanks .rwl", nullptr},
        {1, "missing.rw", kInvalidOriginal}, {2, "", kInvalidVerification},
        {1, " ", kInvalidOriginal},          {2, "   ", kInvalidVerification},
        {1, "folder.rw", kInvalidOriginal},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        QLineEdit* edit = c.panel == 1 ? form->RWFileEdit : form->VerFileEdit;
        const std::string& slot = c.panel == 1 ? state().IN1FILE : state().IN2FILE;
        typeAndLeave(edit, QString::fromLatin1(c.typed));
        if (c.refusal) {
            const std::string expected = std::string(c.typed) == "folder.rw"
                                             ? std::string(c.refusal) + "\"folder.rw\" is a folder, not a file."
                                             : invalid(c.refusal, c.typed);
            EXPECT_EQ(desktop.takeMessages(), Messages{expected});
            EXPECT_EQ(slot, " ");
            EXPECT_EQ(edit->text(), "") << "nothing left in the box to type after";
            EXPECT_EQ(form->panelText(c.panel), closedText(c.panel));
            EXPECT_FALSE((c.panel == 1 ? state().RWFILE : state().VERFILE).is_open());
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
    EXPECT_EQ(form->guidanceText(), kChooseOriginalAndVerification);

    desktop.answerFile(here() / "old.ver");
    QTest::mouseClick(form->StatFileButton, Qt::LeftButton);
    EXPECT_EQ(readFile(here() / "old.ver"), "");
    EXPECT_EQ(readFile(here() / "remeteroutput.bak"), "old report\r\n");
    EXPECT_EQ(readFile(here() / "remeteroutput.1.bak"), "older report\r\n") << "the backup before is kept";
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
        form->checkSlot(present::Slot::output);
        desktop.answerFile(here() / "out.ver");
        QTest::mouseClick(form->StatFileButton, Qt::LeftButton);
        form->OutFileEdit->setText("./out.ver");
        form->boxLeft(present::Slot::output);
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
    EXPECT_EQ(form->panelText(3), "Output file closed");

    typeAndLeave(form->OutFileEdit, "out.ver");
    EXPECT_EQ(desktop.takeMessages().size(), 1u);
    EXPECT_EQ(readFile(here() / "out.ver"), "precious\r\n");
    EXPECT_EQ(state().IN3FILE, " ");
    EXPECT_EQ(form->OutFileEdit->text(), "");
    EXPECT_EQ(form->panelText(3), "Output file closed");
}

// A name of blanks is no file name: it creates no invisible file, and the output
// file chosen before is closed, so that no run writes to it.
TEST_F(FileSelection, AnEmptyOrBlankOutputNameNamesNoFile)
{
    for (const char* typed : {"", " ", "   "}) {
        SCOPED_TRACE(std::string("[") + typed + "]");
        typeAndLeave(form->OutFileEdit, "out.ver");
        ASSERT_EQ(form->panelText(3), "Output file open");
        typeAndLeave(form->OutFileEdit, QString::fromLatin1(typed));
        EXPECT_EQ(desktop.takeMessages(), Messages{invalid(kInvalidOutput, typed)});
        EXPECT_EQ(state().IN3FILE, " ");
        EXPECT_EQ(form->OutFileEdit->text(), "");
        EXPECT_EQ(form->panelText(3), "Output file closed");
        EXPECT_FALSE(state().OUTFILE.is_open());
        EXPECT_EQ(form->guidanceText(), kChooseAll);
    }
    EXPECT_EQ(fs::directory_iterator(here())->path().filename(), "out.ver");
    EXPECT_EQ(std::distance(fs::directory_iterator(here()), fs::directory_iterator()), 1) << "no file of blanks";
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
        {"remeterprint.txt", true},
        {"remeterprint.txt", false},
        {"./remeterprint.txt", true},
        {"sub/../remeterprint.txt", true},
        {"sub//..//remeterprint.txt", false},
        {"link.txt", true},
        {"link.txt", false},
        {"hard.txt", true},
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
        typeAndLeave(form->OutFileEdit, "out.ver");
        typeAndLeave(form->OutFileEdit, QString::fromLatin1(c.name));
        EXPECT_EQ(desktop.takeMessages(), Messages{printCopyRefused(c.name)});
        EXPECT_EQ(state().IN3FILE, " ");
        EXPECT_EQ(form->OutFileEdit->text(), "");
        EXPECT_EQ(form->panelText(3), "Output file closed") << "the output file chosen before is closed";
        EXPECT_FALSE(state().OUTFILE.is_open());
        EXPECT_EQ(fs::exists(here() / "remeterprint.txt"), c.printCopyExists);
        if (c.printCopyExists) {
            EXPECT_EQ(readFile(here() / "remeterprint.txt"), report);
        }
        EXPECT_FALSE(fs::exists(here() / "remeteroutput.bak"));
    }
    // In the dialog: the slot keeps the name it had, and its file stays open.
    typeAndLeave(form->OutFileEdit, "kept.ver");
    desktop.answerFile(here() / "sub" / ".." / "remeterprint.txt");
    QTest::mouseClick(form->StatFileButton, Qt::LeftButton);
    EXPECT_EQ(desktop.takeMessages(),
              Messages{printCopyRefused((here() / "sub" / ".." / "remeterprint.txt").string())});
    EXPECT_EQ(state().IN3FILE, "kept.ver");
    EXPECT_TRUE(state().OUTFILE.is_open());
}

TEST_F(FileSelection, CloseAllWithNothingOpenStillResetsBoxesPanelsAndGuidance)
{
    form->CloseAll1->trigger();
    for (QLineEdit* edit : {form->RWFileEdit, form->VerFileEdit, form->OutFileEdit})
        EXPECT_EQ(edit->text(), "");
    EXPECT_EQ(form->panelText(1), "Original file closed");
    EXPECT_EQ(form->panelText(2), "Verification file closed");
    EXPECT_EQ(form->panelText(3), "Output file closed");
    EXPECT_EQ(form->guidanceText(), "Choose new input and output files or use \"Settings | Get Settings\" to "
                                    "retrieve settings from remeterwin.ini file.");

    // Reopen All now finds three empty boxes: it skips them without a message and
    // says what to choose.
    form->ReopenAll1->trigger();
    EXPECT_EQ(form->guidanceText(), kChooseAll);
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
    EXPECT_EQ(state().VERFORMAT, FormatCode::decadal_thou) << "the formats stay";

    QTest::mouseClick(form->RemeterButton, Qt::LeftButton);
    EXPECT_EQ(desktop.takeMessages(),
              Messages{"The original, verification and output files are not chosen yet.  Choose them in steps 1 to "
                       "3 before pressing \"Remeter Measurements\"."});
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
    EXPECT_EQ(form->RWFileEdit->text(), "");
    typeAndLeave(form->RWFileEdit, QString::fromStdString((here() / "pair-original.rw").string()));
    typeAndLeave(form->VerFileEdit, QString::fromStdString((here() / "pair-verification.rwl").string()));
    typeAndLeave(form->OutFileEdit, QString::fromStdString((here() / "out.ver").string()));
    EXPECT_EQ(readFile(here() / "remeteroutput.bak"), first);
    QTest::mouseClick(form->RemeterButton, Qt::LeftButton);
    const std::string second = readFile(here() / "out.ver");
    EXPECT_EQ(second, first) << "the same files give the same report, alone in the output file";

    // Reopen All after the second run: the three names come back from the boxes.
    form->ReopenAll1Click();
    EXPECT_EQ(form->guidanceText(), kChosen);
    EXPECT_EQ(form->panelText(1), "Original file open");
    EXPECT_EQ(form->panelText(2), "Verification file open");
    EXPECT_EQ(form->panelText(3), "Output file open");
    EXPECT_EQ(readFile(here() / "out.ver"), "");
    EXPECT_EQ(readFile(here() / "remeteroutput.bak"), second);
    QTest::mouseClick(form->RemeterButton, Qt::LeftButton);
    EXPECT_EQ(readFile(here() / "out.ver"), first);
    EXPECT_EQ(readFile(here() / "remeterprint.bak"), first);
    EXPECT_EQ(progress().last(), "Verification process completed.");

    // A name typed and not yet taken when Reopen All is chosen from the menu (the box
    // keeps the focus) is a new choice: its format is set from its content.
    const MeasurementFile verification =
        read_file_as(readFile(here() / "pair-verification.rwl"), "v", FormatCode::decadal_thou, Input::verification);
    remeter::test::write_bytes(here() / "pair-verification.fh",
                               write_file_as(verification.series, FormatCode::heidelberg));
    QTest::mouseClick(form->VerFileEdit, Qt::LeftButton);
    form->VerFileEdit->selectAll();
    QTest::keyClicks(form->VerFileEdit, "pair-verification.fh");
    ASSERT_TRUE(form->VerFileEdit->hasFocus());
    form->ReopenAll1->trigger();
    EXPECT_EQ(state().IN2FILE, "pair-verification.fh");
    EXPECT_EQ(state().VERFORMAT, FormatCode::heidelberg);
    QTest::mouseClick(form->RemeterButton, Qt::LeftButton);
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
    EXPECT_EQ(form->guidanceText(), kChosen);
    EXPECT_NE(state().RWFILE.read_text(10), firstLine) << "the original file was not rewound";
    EXPECT_EQ(readFile(here() / "remeteroutput.bak"), "untouched");
}

// The report is appended to the output file, and a file chosen there moves to the
// backup first: a file the run compares is never taken as it.
TEST_F(FileSelection, AFileComparedIsNeverTheOutputFile)
{
    copyFixture("pair-original.rw");
    copyFixture("pair-verification.rwl");
    typeAndLeave(form->RWFileEdit, "pair-original.rw");
    typeAndLeave(form->VerFileEdit, "pair-verification.rwl");
    const std::string before = readFile(here() / "pair-verification.rwl");
    typeAndLeave(form->OutFileEdit, "./pair-verification.rwl");
    EXPECT_EQ(desktop.takeMessages(),
              Messages{"The output file \"./pair-verification.rwl\" is the verification file, which the report would "
                       "be written into.  Please select another file name."});
    EXPECT_EQ(readFile(here() / "pair-verification.rwl"), before);
    EXPECT_FALSE(fs::exists(here() / "remeteroutput.bak"));
    EXPECT_FALSE(state().OUTFILE.is_open());
}

// After a refusal the box is empty, so a name typed into it is the whole name.
TEST_F(FileSelection, ARefusedNameLeavesAnEmptyBoxForTheNextOne)
{
    copyFixture("pair-original.rw", "oak-original.rw");
    copyFixture("pair-verification.rwl", "oak-verification.rwl");
    const struct {
        QLineEdit* edit;
        const char* prefix;
        const char* good;
    } boxes[] = {{form->RWFileEdit, kInvalidOriginal, "oak-original.rw"},
                 {form->VerFileEdit, kInvalidVerification, "oak-verification.rwl"}};
    for (const auto& box : boxes) {
        SCOPED_TRACE(box.good);
        typeAndLeave(box.edit, "nosuch.rw");
        EXPECT_EQ(desktop.takeMessages(), Messages{invalid(box.prefix, "nosuch.rw")});
        EXPECT_EQ(box.edit->text(), "");
        // Click and type, without clearing anything first.
        QTest::mouseClick(box.edit, Qt::LeftButton);
        QTest::keyClicks(box.edit, QLatin1String(box.good));
        form->ResultsButton->setFocus(Qt::MouseFocusReason);
        EXPECT_TRUE(desktop.takeMessages().empty());
        EXPECT_EQ(box.edit->text(), box.good);
    }
    EXPECT_EQ(state().IN1FILE, "oak-original.rw");
    EXPECT_EQ(state().IN2FILE, "oak-verification.rwl");
    EXPECT_EQ(form->panelText(1), "Original file open");
    EXPECT_EQ(form->panelText(2), "Verification file open");
}

// A name refused in a box closes the file chosen before in that box: the panel
// says so, and a run cannot compare a file whose name the window no longer shows.
TEST_F(FileSelection, ARefusedNameClosesTheFileChosenBefore)
{
    copyFixture("pair-original.rw");
    copyFixture("pair-verification.rwl");
    remeter::test::write_bytes(here() / "remeterprint.txt", "the last report\r\n");
    const struct {
        int panel;
        const char* typed;
        std::string message;
        const char* runMessage;
    } cases[] = {
        {1, "nosuch.rw", invalid(kInvalidOriginal, "nosuch.rw"),
         "The original file is not chosen yet.  Choose it in step 1 before pressing \"Remeter Measurements\"."},
        {2, "nosuch.rwl", invalid(kInvalidVerification, "nosuch.rwl"),
         "The verification file is not chosen yet.  Choose it in step 2 before pressing \"Remeter Measurements\"."},
        {3, "remeterprint.txt", printCopyRefused("remeterprint.txt"),
         "The output file is not chosen yet.  Choose it in step 3 before pressing \"Remeter Measurements\"."},
        {3, "   ", invalid(kInvalidOutput, "   "),
         "The output file is not chosen yet.  Choose it in step 3 before pressing \"Remeter Measurements\"."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        chooseAll("pair-original.rw", "pair-verification.rwl", "out.ver");
        ASSERT_EQ(form->panelText(c.panel), c.panel == 1   ? "Original file open"
                                            : c.panel == 2 ? "Verification file open"
                                                           : "Output file open");
        QLineEdit* edit = c.panel == 1 ? form->RWFileEdit : c.panel == 2 ? form->VerFileEdit : form->OutFileEdit;
        typeAndLeave(edit, QLatin1String(c.typed));
        EXPECT_EQ(desktop.takeMessages(), Messages{c.message});
        EXPECT_EQ(form->panelText(c.panel), closedText(c.panel));
        EXPECT_EQ(edit->text(), "");

        form->ProgressUpdateMemo->setPlainText("kept");
        QTest::mouseClick(form->RemeterButton, Qt::LeftButton);
        EXPECT_EQ(desktop.takeMessages(), Messages{c.runMessage});
        EXPECT_EQ(progress(), QStringList{"kept"}) << "nothing is read";
        EXPECT_EQ(readFile(here() / "out.ver"), "");
    }
}

// Run, Reopen All, run, Reopen All, Get Settings: every report is kept, the newest
// in remeteroutput.bak, the older ones numbered, the higher the newer.
TEST_F(FileSelection, NoReportIsLost)
{
    copyFixture("pair-original.rw");
    copyFixture("keller.txt");
    copyFixture("pair-verification.rwl");
    chooseAll("pair-original.rw", "pair-verification.rwl", "out.ver");
    pickFormat(form->ComboVerDataFormat, 2);
    form->SaveSettings1Click();
    desktop.takeMessages();
    QTest::mouseClick(form->RemeterButton, Qt::LeftButton);
    const std::string first = readFile(here() / "out.ver");
    ASSERT_NE(first, "");

    form->ReopenAll1->trigger();
    typeAndLeave(form->RWFileEdit, "keller.txt");
    pickFormat(form->ComboRWDataFormat, 0);
    QTest::mouseClick(form->RemeterButton, Qt::LeftButton);
    const std::string second = readFile(here() / "out.ver");
    ASSERT_NE(second, "");
    ASSERT_NE(second, first);
    form->ReopenAll1->trigger();
    EXPECT_EQ(readFile(here() / "remeteroutput.bak"), second);
    EXPECT_EQ(readFile(here() / "remeteroutput.1.bak"), first);

    // Get Settings chooses the output file again: the empty file is not backed up.
    form->GetSettings1->trigger();
    EXPECT_EQ(readFile(here() / "remeteroutput.bak"), second);
    EXPECT_FALSE(fs::exists(here() / "remeteroutput.2.bak"));

    // A third report, then a Get Settings that replaces it: nothing is lost, also
    // after a gap in the numbers.
    QTest::mouseClick(form->RemeterButton, Qt::LeftButton);
    const std::string third = readFile(here() / "out.ver");
    fs::rename(here() / "remeteroutput.1.bak", here() / "remeteroutput.7.bak");
    form->GetSettings1->trigger();
    EXPECT_EQ(readFile(here() / "remeteroutput.bak"), third);
    EXPECT_EQ(readFile(here() / "remeteroutput.8.bak"), second);
    EXPECT_EQ(readFile(here() / "remeteroutput.7.bak"), first);
    EXPECT_EQ(readFile(here() / "out.ver"), "");

    // The backup itself chosen as the output file: its report moves to the next number.
    typeAndLeave(form->OutFileEdit, "remeteroutput.bak");
    EXPECT_TRUE(desktop.takeMessages().empty());
    EXPECT_EQ(readFile(here() / "remeteroutput.9.bak"), third);
    EXPECT_EQ(readFile(here() / "remeteroutput.bak"), "");
}

// Enter in a box checks the name as leaving the box does; leaving it afterwards
// without a change repeats nothing.
TEST_F(FileSelection, EnterInABoxChecksTheName)
{
    copyFixture("pair-original.rw");
    QTest::mouseClick(form->RWFileEdit, Qt::LeftButton);
    QTest::keyClicks(form->RWFileEdit, "nosuch.rw");
    QTest::keyClick(form->RWFileEdit, Qt::Key_Return);
    EXPECT_EQ(desktop.takeMessages(), Messages{invalid(kInvalidOriginal, "nosuch.rw")});
    EXPECT_TRUE(form->RWFileEdit->hasFocus());
    EXPECT_EQ(form->RWFileEdit->text(), "");

    QTest::keyClicks(form->RWFileEdit, "pair-original.rw");
    QTest::keyClick(form->RWFileEdit, Qt::Key_Enter);
    EXPECT_TRUE(desktop.takeMessages().empty());
    EXPECT_EQ(state().IN1FILE, "pair-original.rw");
    EXPECT_EQ(form->panelText(1), "Original file open");
    form->ResultsButton->setFocus(Qt::MouseFocusReason);
    EXPECT_TRUE(desktop.takeMessages().empty());

    QTest::mouseClick(form->OutFileEdit, Qt::LeftButton);
    QTest::keyClicks(form->OutFileEdit, "out.ver");
    QTest::keyClick(form->OutFileEdit, Qt::Key_Return);
    EXPECT_EQ(form->panelText(3), "Output file open");
    EXPECT_TRUE(fs::exists(here() / "out.ver"));
}

} // namespace
} // namespace remeter::ui::test
