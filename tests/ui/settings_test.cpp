// Tests of the settings file and the start-up values: save, reset and get, the
// text-reading rules of "remeterwin.ini", and its backup.
#include "tests/ui/window_fixture.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <filesystem>

#include <csignal>
#include <sys/resource.h>
#include <unistd.h>

namespace remeter::ui::test {
namespace {

namespace fs = std::filesystem;
using Settings = WindowTest;
using Messages = std::vector<std::string>;

// Both texts are compared whole with the messages the window gives, so a change of wording there
// has to be made here too.
const char* const kSaved = "Input data saved to initialization file.";
const char* const kNoSettings = "The remeterwin.ini file does not exist.";

TEST_F(Settings, StartUpValues)
{
    // A slot without a file holds one blank, not an empty string. The same blank is written to the
    // settings file as a line of its own, so a save at this point would give " \r\n" for each
    // name.
    EXPECT_EQ(state().IN1FILE, " ");
    EXPECT_EQ(state().IN2FILE, " ");
    EXPECT_EQ(state().IN3FILE, " ");
    EXPECT_EQ(state().RWFORMAT, FormatCode::decadal);
    EXPECT_EQ(state().VERFORMAT, FormatCode::decadal);
    // Positions in both format lists run 0 for TRIMS, 1 for DECADAL 0.01 mm and 2 for DECADAL
    // 0.001 mm; the tests below pick formats by these numbers.
    EXPECT_EQ(form->ComboRWDataFormat->currentIndex(), 1);
    EXPECT_EQ(form->ComboVerDataFormat->currentIndex(), 1);
    EXPECT_EQ(fs::path(state().REMETERPATH), fs::current_path());
    EXPECT_TRUE(fs::is_empty(here())) << "nothing is read or written at start-up";

    // The whole path of the working directory, however long it is.
    fs::path deep = here();
    // Ten names of 27 characters, two of 28 and twelve separators add 338 characters to the
    // fixture's folder, which is what carries the path past the 300 checked below.
    for (int k = 0; k < 12; ++k)
        deep /= "a-rather-long-folder-name-" + std::to_string(k);
    fs::create_directories(deep);
    fs::current_path(deep);
    // The second window is built while the deep folder is current, and the folder is changed back
    // before the checks. REMETERPATH must therefore be taken no later than construction and kept;
    // a value looked up on demand would give the fixture's folder.
    TRemeterMainForm deepForm(desktop);
    fs::current_path(here());
    EXPECT_EQ(deepForm.state().REMETERPATH, deep.string());
    EXPECT_GT(deepForm.state().REMETERPATH.size(), 300u);
}

TEST_F(Settings, SaveResetGetRestoresNamesFormatsAndOpenFiles)
{
    // The copy gets a name with a blank in front and blanks inside, so trimming at any step of
    // typing, saving or reading back would lose the file.
    copyFixture("keller.txt", " keller with blanks .txt");
    copyFixture("pair-verification.rwl");
    typeAndLeave(form->RWFileEdit, " keller with blanks .txt");
    typeAndLeave(form->VerFileEdit, "pair-verification.rwl");
    typeAndLeave(form->OutFileEdit, "out.ver");
    // Formats are picked after the names, because a name typed anew may set the format from the
    // file's content and would override an earlier pick.
    pickFormat(form->ComboRWDataFormat, 0);
    pickFormat(form->ComboVerDataFormat, 2);

    form->SaveSettings1Click();
    EXPECT_EQ(desktop.takeMessages(), Messages{kSaved});
    // The order is original, verification, output, then the two format codes, each line ended by
    // CR LF. Names are stored as typed, without a folder put in front.
    EXPECT_EQ(readFile(here() / "remeterwin.ini"),
              " keller with blanks .txt\r\npair-verification.rwl\r\nout.ver\r\nT\r\nX\r\n");
    // No settings file existed before this save, so there was nothing to move to the backup.
    EXPECT_FALSE(fs::exists(here() / "remeterwin.bak"));

    form->ResetSettings1Click();
    EXPECT_TRUE(is_blank(state().IN1FILE) && is_blank(state().IN2FILE) && is_blank(state().IN3FILE));
    for (QLineEdit* edit : {form->RWFileEdit, form->VerFileEdit, form->OutFileEdit})
        EXPECT_EQ(edit->text(), "");
    EXPECT_EQ(state().RWFORMAT, FormatCode::decadal);
    EXPECT_EQ(state().VERFORMAT, FormatCode::decadal);
    EXPECT_EQ(form->ComboRWDataFormat->currentText(), "DECADAL 0.01 mm");
    EXPECT_EQ(form->ComboVerDataFormat->currentText(), "DECADAL 0.01 mm");
    EXPECT_EQ(form->panelText(1), "Original file closed");
    EXPECT_FALSE(state().RWFILE.is_open()) << "no file stays open behind a blank name";

    // Reset has left blank names and D for both formats, so each value checked next can only come
    // from the settings file. The codes T and X must also reach the two lists, not just the state.
    form->GetSettings1Click();
    EXPECT_EQ(state().IN1FILE, " keller with blanks .txt");
    EXPECT_EQ(state().IN2FILE, "pair-verification.rwl");
    EXPECT_EQ(state().IN3FILE, "out.ver");
    EXPECT_EQ(form->RWFileEdit->text(), " keller with blanks .txt");
    EXPECT_EQ(state().RWFORMAT, FormatCode::trims);
    EXPECT_EQ(state().VERFORMAT, FormatCode::decadal_thou);
    EXPECT_EQ(form->ComboRWDataFormat->currentText(), "TRIMS");
    EXPECT_EQ(form->ComboVerDataFormat->currentText(), "DECADAL 0.001 mm");
    EXPECT_EQ(form->panelText(1), "Original file open");
    EXPECT_EQ(form->guidanceText(), "Input and output files have been chosen.  Check data formats before proceeding.");
    EXPECT_FALSE(fs::exists(here() / "remeteroutput.bak")) << "the window's own empty output is not backed up";

    // The restored files are ready for a run.
    QTest::mouseClick(form->RemeterButton, Qt::LeftButton);
    EXPECT_EQ(progress().last(), "Verification process completed.");
    // The run writes the same report to the chosen output file and to remeterprint.txt, so
    // comparing the two shows that the restored output slot was the one written.
    EXPECT_EQ(readFile(here() / "out.ver"), readFile(here() / "remeterprint.txt"));

    // After a run a save writes what the window shows: the names Reopen All takes.
    const std::string saved = " keller with blanks .txt\r\npair-verification.rwl\r\nout.ver\r\nT\r\nX\r\n";
    form->SaveSettings1->trigger();
    EXPECT_EQ(desktop.takeMessages(), Messages{kSaved});
    EXPECT_EQ(readFile(here() / "remeterwin.ini"), saved);
    // The backup equals the new file because the names and codes have not changed since the first
    // save: the file moved aside already held these five lines.
    EXPECT_EQ(readFile(here() / "remeterwin.bak"), saved);

    // A slot the user has emptied since saves a blank, the others their names.
    typeAndLeave(form->VerFileEdit, "");
    // Emptying a box that named a file gives one message. It is taken here so that the next check
    // sees the save's message alone.
    EXPECT_EQ(desktop.takeMessages().size(), 1u);
    form->SaveSettings1->trigger();
    EXPECT_EQ(desktop.takeMessages(), Messages{kSaved});
    EXPECT_EQ(readFile(here() / "remeterwin.ini"), " keller with blanks .txt\r\n \r\nout.ver\r\nT\r\nX\r\n");
    // Reopen All must not bring back the verification name the user emptied, so the save after it
    // still writes a lone blank on the second line.
    form->ReopenAll1->trigger();
    form->SaveSettings1->trigger();
    EXPECT_EQ(desktop.takeMessages(), Messages{kSaved});
    EXPECT_EQ(readFile(here() / "remeterwin.ini"), " keller with blanks .txt\r\n \r\nout.ver\r\nT\r\nX\r\n");

    // A name typed and saved from the menu while the box still has the focus is the one
    // saved, and the one chosen.
    QTest::mouseClick(form->OutFileEdit, Qt::LeftButton);
    form->OutFileEdit->selectAll();
    QTest::keyClicks(form->OutFileEdit, "typed.ver");
    // Typing without leaving the box is the point of this step: had the focus moved, the name
    // would have been taken before the save. Triggering the action moves no focus, so the save
    // itself has to take the pending text.
    ASSERT_TRUE(form->OutFileEdit->hasFocus());
    form->SaveSettings1->trigger();
    EXPECT_EQ(desktop.takeMessages(), Messages{kSaved});
    EXPECT_EQ(readFile(here() / "remeterwin.ini"), " keller with blanks .txt\r\n \r\ntyped.ver\r\nT\r\nX\r\n");
    EXPECT_EQ(state().IN3FILE, "typed.ver");
}

TEST_F(Settings, SavingKeepsOneGenerationOfBackup)
{
    remeter::test::write_bytes(here() / "remeterwin.ini", "previous\r\n");
    remeter::test::write_bytes(here() / "remeterwin.bak", "oldest\r\n");
    form->SaveSettings1Click();
    EXPECT_EQ(desktop.takeMessages(), Messages{kSaved});
    // The former settings replace the older backup, so "oldest" is gone after one save. The new
    // file is then written from the window, which has no names and the start-up formats.
    EXPECT_EQ(readFile(here() / "remeterwin.bak"), "previous\r\n");
    EXPECT_EQ(readFile(here() / "remeterwin.ini"), " \r\n \r\n \r\nD\r\nD\r\n");

    // Blank names read back stand for no file chosen: nothing to refuse.
    form->GetSettings1Click();
    EXPECT_TRUE(desktop.messages.empty());
    EXPECT_EQ(form->guidanceText(), "Choose the original, verification and output files in steps 1 to 3, then "
                                    "check the data formats in step 4.");
}

TEST_F(Settings, TheSettingsFileIsReadByTheTextRules)
{
    copyFixture("pair-original.rw", "a b .rw");
    copyFixture("pair-verification.rwl", "v.rwl");
    // Each case gives the raw bytes and the state expected after Get. Missing, empty or unknown
    // codes fall back to D, and so does a lower-case "t"; "XD" counts as X by its first character.
    // Missing names become a blank. A stored code is taken even where it does not suit the file:
    // the first case loads X for the original without a message, though picking X for that file by
    // hand is refused.
    const struct {
        const char* label;
        // A std::string can carry the NUL of the last case. Its length, 29, is passed there
        // because construction from a plain literal would stop at the NUL and keep 7 bytes.
        std::string bytes;
        const char* in1;
        const char* in2;
        FormatCode rw, ver;
        std::size_t messages; // the refusals of the checks
    } cases[] = {
        {"CR LF", "a b .rw\r\nv.rwl\r\no.ver\r\nX\r\nT\r\n", "a b .rw", "v.rwl", FormatCode::decadal_thou,
         FormatCode::trims, 0},
        {"LF", "a b .rw\nv.rwl\no.ver\nT\nX\n", "a b .rw", "v.rwl", FormatCode::trims, FormatCode::decadal_thou, 0},
        {"lone CR", "a b .rw\rv.rwl\ro.ver\rX\rX", "a b .rw", "v.rwl", FormatCode::decadal_thou,
         FormatCode::decadal_thou, 0},
        {"codes by first character", "a b .rw\nv.rwl\no.ver\nTRIMS\nXD\n", "a b .rw", "v.rwl", FormatCode::trims,
         FormatCode::decadal_thou, 0},
        {"lower case and unknown codes", "a b .rw\nv.rwl\no.ver\nt\nQ\n", "a b .rw", "v.rwl", FormatCode::decadal,
         FormatCode::decadal, 0},
        {"three lines", "a b .rw\r\nv.rwl\r\no.ver\r\n", "a b .rw", "v.rwl", FormatCode::decadal, FormatCode::decadal,
         0},
        {"empty code lines", "a b .rw\r\nv.rwl\r\no.ver\r\n\r\n\r\n", "a b .rw", "v.rwl", FormatCode::decadal,
         FormatCode::decadal, 0},
        {"one line", "a b .rw", "a b .rw", " ", FormatCode::decadal, FormatCode::decadal, 0},
        {"empty file", "", " ", " ", FormatCode::decadal, FormatCode::decadal, 0},
        {"trailing blank kept", "a b .rw \nv.rwl\no.ver\nT\nT\n", " ", "v.rwl", FormatCode::trims, FormatCode::trims,
         1},
        {"a byte-order mark before the first name",
         "\xEF\xBB\xBF"
         "a b .rw\nv.rwl\no.ver\nT\nT\n",
         "a b .rw", "v.rwl", FormatCode::trims, FormatCode::trims, 0},
        // The system would open "a b .rw", and the report name the bytes after the NUL too.
        {"a NUL in a name", std::string("a b .rw\0junk\nv.rwl\no.ver\nT\nT\n", 29), " ", "v.rwl", FormatCode::trims,
         FormatCode::trims, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // Reset clears the names left by the case before, so a blank expected here is not confused
        // with a stale name. The original's list is then moved to TRIMS, so that a case expecting
        // D passes only if Get moves the list back to 1.
        form->ResetSettings1Click();
        form->ComboRWDataFormat->setCurrentIndex(0);
        remeter::test::write_bytes(here() / "remeterwin.ini", c.bytes);
        form->GetSettings1Click();
        // Taking the messages also empties the list, which keeps one case's refusals out of the
        // next count. A refused first name leaves its slot blank, while the second name and both
        // codes are still read.
        EXPECT_EQ(desktop.takeMessages().size(), c.messages);
        EXPECT_EQ(state().IN1FILE, c.in1);
        EXPECT_EQ(state().IN2FILE, c.in2);
        EXPECT_EQ(state().RWFORMAT, c.rw);
        EXPECT_EQ(state().VERFORMAT, c.ver);
        EXPECT_EQ(form->ComboRWDataFormat->currentIndex(), c.rw == FormatCode::trims     ? 0
                                                           : c.rw == FormatCode::decadal ? 1
                                                                                         : 2);
        EXPECT_EQ(form->ComboVerDataFormat->currentIndex(), c.ver == FormatCode::trims     ? 0
                                                            : c.ver == FormatCode::decadal ? 1
                                                                                           : 2);
    }
}

TEST_F(Settings, GetWithoutASettingsFileChecksTheSlotsAsTheyAre)
{
    copyFixture("pair-original.rw");
    typeAndLeave(form->RWFileEdit, "pair-original.rw");
    pickFormat(form->ComboRWDataFormat, 2);
    EXPECT_EQ(desktop.takeMessages().size(), 1u) << "the wrong format is refused at once";
    // A line is consumed so that the file is not at its start when Get runs; the last check then
    // reads its first six characters.
    state().RWFILE.skip_line();

    form->GetSettings1Click();
    // The missing file is the one thing reported: the unsuitable format picked above stays in
    // place and is not refused a second time.
    EXPECT_EQ(desktop.takeMessages(), (Messages{kNoSettings}));
    EXPECT_EQ(state().IN1FILE, "pair-original.rw");
    EXPECT_EQ(state().RWFORMAT, FormatCode::decadal_thou);
    EXPECT_EQ(form->ComboRWDataFormat->currentIndex(), 2);
    EXPECT_EQ(state().RWFILE.read_text(6), "TEST01") << "the original file is open again at its start";
}

TEST_F(Settings, AFailedSaveIsOneMessageWithTheReason)
{
    // A folder in the way of the settings file: it can be neither moved nor created.
    fs::create_directories(here() / "remeterwin.ini" / "inside");
    // Both folders have something inside because an empty directory can be replaced by a rename,
    // which would clear the way. Although both the backup and the write are blocked, the user must
    // see one message.
    fs::create_directories(here() / "remeterwin.bak" / "inside");
    form->SaveSettings1Click();
    const Messages messages = desktop.takeMessages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].find("remeterwin.ini"), std::string::npos) << messages[0];
    EXPECT_NE(messages[0].find("Is a directory"), std::string::npos) << messages[0];
}

// The disk fills up while the settings are written: the user is told why, and the
// settings saved before are still there, moved to the backup.
TEST_F(Settings, ADiskFullDuringSaveKeepsTheFormerSettingsInTheBackup)
{
    // These are 32 bytes, well over the limit set below. A backup made by copying would be cut
    // short, while a rename writes no file data and keeps them whole.
    const std::string former = "old.rw\r\nold.rwl\r\nold.ver\r\nT\r\nX\r\n";
    remeter::test::write_bytes(here() / "remeterwin.ini", former);
    copyFixture("pair-original.rw");
    typeAndLeave(form->RWFileEdit, "pair-original.rw");
    desktop.takeMessages();

    // A file-size limit of a few bytes stands for a full disk; it holds for root too.
    struct rlimit saved { };
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    // Going over the limit raises SIGXFSZ, which ends the process by default. With the signal
    // ignored the write fails with an error instead, and its text is the "File too large" expected
    // below.
    const auto previous_handler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit tiny = saved;
    // The soft limit alone is lowered, since a process without privileges may raise it again up to
    // the hard limit but cannot raise the hard limit itself.
    tiny.rlim_cur = 4;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &tiny), 0);
    form->SaveSettings1Click();
    // The limit holds for the whole process, so it is lifted straight after the save, before the
    // checks or the test's own output write to a file.
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previous_handler);

    const Messages messages = desktop.takeMessages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], "Cannot write file \"remeterwin.ini\": File too large.");
    EXPECT_EQ(readFile(here() / "remeterwin.bak"), former);
}

// A settings file that cannot be read is reported with the system's reason, and
// changes nothing; a folder in its place is no settings file at all.
TEST_F(Settings, ASettingsFileThatCannotBeReadChangesNothing)
{
    copyFixture("pair-original.rw");
    typeAndLeave(form->RWFileEdit, "pair-original.rw");
    fs::create_directory(here() / "remeterwin.ini");
    form->GetSettings1Click();
    // The folder gives the same message as no settings file, and the name chosen before stays.
    // Being empty, the folder can then be removed to make room for a real file.
    EXPECT_EQ(desktop.takeMessages(), (Messages{kNoSettings}));
    EXPECT_EQ(state().IN1FILE, "pair-original.rw");
    fs::remove(here() / "remeterwin.ini");

    // Permission bits do not stop root from reading, so the second half would fail there. The
    // folder case above has already been checked by this point.
    if (geteuid() == 0)
        GTEST_SKIP() << "root reads every file: the unreadable case needs another user";
    // The name and both codes differ from what the window holds, so a value taken over in spite of
    // the failed open would show in the last two checks.
    remeter::test::write_bytes(here() / "remeterwin.ini", "other.rw\r\n \r\n \r\nT\r\nT\r\n");
    fs::permissions(here() / "remeterwin.ini", fs::perms::none);
    form->GetSettings1Click();
    EXPECT_EQ(desktop.takeMessages(), Messages{"Cannot open file \"remeterwin.ini\": Permission denied."});
    EXPECT_EQ(state().IN1FILE, "pair-original.rw");
    EXPECT_EQ(state().RWFORMAT, FormatCode::decadal);
}

} // namespace
} // namespace remeter::ui::test
