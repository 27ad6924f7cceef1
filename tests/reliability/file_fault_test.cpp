// Failing files: an output file or its directory gone, a full disk, a print copy that
// cannot be replaced, an input file removed or unreadable. Each ends with a clear
// message and loses nothing that was written before.
#include "tests/reliability/reliability_support.h"

#include "app/cli.h"
#include "core/errors.h"
#include "report/report.h"

#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <unistd.h>

namespace remeter::test {
namespace {

namespace fs = std::filesystem;

const std::string kEarlierPrintCopy = "the print copy of the run before\r\n";

// The window's road: files chosen, then something happens to the output file before
// the run. write_file reopens the output file by its name, so the run must stop there
// with the system's reason, before a byte of the report or of the print copy is written.
struct OutputFault {
    const char* name;
    const char* output;
    std::function<void()> break_it;
    const char* message;
};

class OutputFileFault : public ::testing::TestWithParam<OutputFault> { };

TEST_P(OutputFileFault, StopsWithTheSystemsReasonAndKeepsTheRunsFiles)
{
    const OutputFault& fault = GetParam();
    ScratchDirectory dir;
    fs::create_directory("results");
    write_bytes(PRINTFILE, kEarlierPrintCopy);
    auto s = chosen_files(example_original(), example_verification(), fault.output);
    fault.break_it();

    RecordingFrontend ui;
    EXPECT_EQ(run_with_write_file(*s, ui), fault.message);

    // Nothing lost, nothing half done: the earlier print copy is untouched, no backup
    // was made, and the three files stay open under their names for "Close All".
    EXPECT_EQ(read_bytes(PRINTFILE), kEarlierPrintCopy);
    EXPECT_FALSE(fs::exists(PRINTFILEBAK));
    EXPECT_TRUE(s->RWFILE.is_open());
    EXPECT_TRUE(s->VERFILE.is_open());
    EXPECT_EQ(s->IN1FILE, example_original().string());
    EXPECT_EQ(s->IN3FILE, fault.output);
    EXPECT_EQ(ui.progress.back(), "Creating output file. . . .");
}

INSTANTIATE_TEST_SUITE_P(
    Faults, OutputFileFault,
    ::testing::Values(OutputFault{"DirectoryRemoved", "results/run.ver", [] { fs::remove_all("results"); },
                                  "Cannot open file \"results/run.ver\": No such file or directory."},
                      OutputFault{"FileRemoved", "results/run.ver", [] { fs::remove("results/run.ver"); },
                                  "Cannot open file \"results/run.ver\": No such file or directory."},
                      OutputFault{"DirectoryPutInItsPlace", "run.ver",
                                  [] {
                                      fs::remove("run.ver");
                                      fs::create_directory("run.ver");
                                  },
                                  "Cannot open file \"run.ver\": Is a directory."}),
    [](const auto& info) { return std::string(info.param.name); });

// remeter-cli opens the -o file at once: a file that cannot be opened ends the run
// with status 2 before anything is read or written.
TEST(CliOutputFault, AnOutputThatCannotBeOpenedEndsWithStatusTwoAndWritesNothing)
{
    ScratchDirectory dir;
    fs::create_directory("a directory");
    write_bytes("plain", "x");
    const struct {
        std::string output;
        std::string reason;
    } cases[] = {
        {"gone/run.ver", "No such file or directory"},
        {"a directory", "Is a directory"},
        {"plain/run.ver", "Not a directory"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.output);
        const CliRun run = run_remeter_cli({"--verification-format", "X", "--print-copy", example_original().string(),
                                            example_verification().string(), "-o", c.output});
        EXPECT_EQ(run.status, 2);
        EXPECT_EQ(run.err, "remeter-cli: Cannot open file \"" + c.output + "\": " + c.reason + ".\n");
        EXPECT_EQ(run.out, "");
        EXPECT_FALSE(fs::exists(PRINTFILE));
    }
    EXPECT_EQ(read_bytes("plain"), "x");
}

// A read-only directory only stops an unprivileged user; as root the case is shown by
// the missing directory above.
TEST(CliOutputFault, AReadOnlyDirectoryIsReportedAsSuch)
{
    if (geteuid() == 0)
        GTEST_SKIP() << "root writes into a read-only directory";
    ScratchDirectory dir;
    fs::create_directory("locked");
    fs::permissions("locked", fs::perms::owner_read | fs::perms::owner_exec);
    const CliRun run = run_remeter_cli({"--verification-format", "X", example_original().string(),
                                        example_verification().string(), "-o", "locked/run.ver"});
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.err, "remeter-cli: Cannot open file \"locked/run.ver\": Permission denied.\n");
}

// The disk fills up while the report is written: the output file's earlier reports stay
// as they were, the message gives the system's reason, and the status is 2.
TEST(FullDisk, TheOutputFileKeepsItsEarlierReports)
{
    ScratchDirectory dir;
    const std::string earlier(3000, 'e');
    write_bytes("run.ver", earlier);
    const ChildResult child = run_with_file_size_limit(earlier.size() + 500, [](std::string& text) {
        const CliRun run = run_remeter_cli({"--verification-format", "X", example_original().string(),
                                            example_verification().string(), "-o", "run.ver"});
        text = run.err;
        return run.status;
    });
    ASSERT_TRUE(child.exited);
    EXPECT_EQ(child.status, 2);
    EXPECT_EQ(child.text, "remeter-cli: Cannot write file \"run.ver\": File too large.\n");
    const std::string after = read_bytes("run.ver");
    EXPECT_EQ(after.substr(0, earlier.size()), earlier);
    EXPECT_LE(after.size(), earlier.size() + 500);
}

TEST(FullDisk, ThePrintCopyBeforeIsKeptAsTheBackup)
{
    ScratchDirectory dir;
    write_bytes(PRINTFILE, kEarlierPrintCopy);
    const ChildResult child = run_with_file_size_limit(1000, [](std::string& text) {
        const CliRun run = run_remeter_cli({"--verification-format", "X", "--print-copy", example_original().string(),
                                            example_verification().string()});
        text = run.err + "|" + std::to_string(line_count(run.out));
        return run.status;
    });
    ASSERT_TRUE(child.exited);
    EXPECT_EQ(child.status, 2);
    // The report on standard output is whole (65 + 308 lines), only the copy failed.
    EXPECT_EQ(child.text, "remeter-cli: Cannot write file \"remeterprint.txt\": File too large.\n|373");
    EXPECT_EQ(read_bytes(PRINTFILEBAK), kEarlierPrintCopy);
}

TEST(FullDisk, DevFullGivesNoSpaceLeftOnDevice)
{
    if (!fs::exists("/dev/full"))
        GTEST_SKIP() << "no /dev/full";
    ScratchDirectory dir;
    const CliRun run = run_remeter_cli({"--verification-format", "X", example_original().string(),
                                        example_verification().string(), "-o", "/dev/full"});
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.err, "remeter-cli: Cannot write file \"/dev/full\": No space left on device.\n");
}

TEST(FullDisk, AFailingStandardOutputIsReported)
{
    std::ostream broken(nullptr); // every write fails, as on a closed pipe or a full disk
    std::ostringstream err;
    const int status = run_cli(
        {"--verification-format", "X", example_original().string(), example_verification().string()}, broken, err);
    EXPECT_EQ(status, 2);
    EXPECT_EQ(err.str(), "remeter-cli: Cannot write the report to standard output.\n");
}

// The print copy cannot be replaced when a directory stands under its name. The report
// in the output file is by then complete; the run stops with the reason and the files
// stay open.
TEST(PrintCopyFault, ADirectoryNamedLikeThePrintCopyStopsTheRunAfterTheReport)
{
    ScratchDirectory dir;
    fs::create_directory(PRINTFILE);
    write_bytes(fs::path(PRINTFILE) / "keep.txt", "kept");
    auto s = chosen_files(example_original(), example_verification(), "run.ver");

    RecordingFrontend ui;
    EXPECT_EQ(run_with_write_file(*s, ui),
              "Cannot create file \"" + (dir.path() / PRINTFILE).string() + "\": Is a directory.");

    const std::string report = read_bytes("run.ver");
    EXPECT_TRUE(all_lines_end_crlf(report));
    EXPECT_EQ(line_count(report), 65u + 308u);
    EXPECT_EQ(read_bytes(fs::path(PRINTFILE) / "keep.txt"), "kept");
    EXPECT_TRUE(s->RWFILE.is_open());
    EXPECT_TRUE(s->OUTFILE.is_open());
    EXPECT_EQ(s->IN3FILE, "run.ver");
}

TEST(PrintCopyFault, ABackupThatCannotBeReplacedIsPassedOverSilently)
{
    ScratchDirectory dir;
    write_bytes(PRINTFILE, kEarlierPrintCopy);
    fs::create_directory(PRINTFILEBAK);
    write_bytes(fs::path(PRINTFILEBAK) / "keep.txt", "kept");

    const CliRun run = run_remeter_cli(
        {"--verification-format", "X", "--print-copy", example_original().string(), example_verification().string()});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(read_bytes(PRINTFILE), run.out);
    EXPECT_EQ(read_bytes(fs::path(PRINTFILEBAK) / "keep.txt"), "kept");
}

// An input file is opened when it is chosen. On Linux an open file stays readable when
// its name is removed or given to another file, or its permissions are taken away: the
// run reads the file as it was chosen and writes the same report as with the file
// untouched. A file overwritten in place is another matter: the run reads what it holds
// now, and here that is no measurement file, so it ends with a message and no report.
TEST(InputFault, AnInputChangedAfterItWasChosen)
{
    ScratchDirectory dir;
    fs::copy_file(example_original(), "original.rw");
    std::string untouched;
    {
        auto s = chosen_files("original.rw", example_verification(), "untouched.ver");
        RecordingFrontend ui;
        ASSERT_EQ(run_with_write_file(*s, ui), "");
        untouched = read_bytes("untouched.ver");
    }
    const struct {
        const char* name;
        std::function<void()> change;
        bool same_report;
    } cases[] = {
        {"removed", [] { fs::remove("original.rw"); }, true},
        {"made unreadable", [] { fs::permissions("original.rw", fs::perms::none); }, true},
        {"replaced by another file",
         [] {
             write_bytes("other.rw", "not a measurement file");
             fs::rename("other.rw", "original.rw");
         },
         true},
        {"overwritten in place", [] { write_bytes("original.rw", "not a measurement file"); }, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove("original.rw");
        fs::copy_file(example_original(), "original.rw");
        auto s = chosen_files("original.rw", example_verification(), "run.ver");
        c.change();
        RecordingFrontend ui;
        ASSERT_EQ(run_with_write_file(*s, ui), "");
        if (c.same_report) {
            EXPECT_TRUE(read_bytes("run.ver") == untouched);
            EXPECT_EQ(ui.messages, std::vector<std::string>{});
        } else {
            EXPECT_EQ(read_bytes("run.ver"), "");
            EXPECT_EQ(ui.messages,
                      std::vector<std::string>{
                          "The original file \"original.rw\" holds no series: no line of ring widths was found."});
        }
    }
}

// An input that cannot be opened or read gives status 2 and the system's reason. A
// directory or a device is refused when it is opened: neither holds measurements.
TEST(InputFault, AnInputThatCannotBeReadEndsWithStatusTwo)
{
    ScratchDirectory dir;
    fs::create_directory("specimen.rw");
    write_bytes("plain", "x");
    const struct {
        std::string input;
        std::string sentence;
    } cases[] = {
        {"missing.rw", "Cannot open file \"missing.rw\": No such file or directory."},
        {"plain/specimen.rw", "Cannot open file \"plain/specimen.rw\": Not a directory."},
        {"specimen.rw", "Cannot open file \"specimen.rw\": Is a directory."},
        {"/dev/zero", "Cannot open file \"/dev/zero\": it is a device, not a file."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.input);
        const CliRun run = run_remeter_cli({"--verification-format", "X", c.input, example_verification().string()});
        EXPECT_EQ(run.status, 2);
        EXPECT_EQ(run.err, "remeter-cli: " + c.sentence + "\n");
        EXPECT_EQ(run.out, "");
    }
}

TEST(InputFault, AnUnreadableInputIsReportedAsSuch)
{
    if (geteuid() == 0)
        GTEST_SKIP() << "root reads files without read permission; see AnInputThatCannotBeReadEndsWithStatusTwo";
    ScratchDirectory dir;
    fs::copy_file(example_original(), "original.rw");
    fs::permissions("original.rw", fs::perms::none);
    const CliRun run = run_remeter_cli({"--verification-format", "X", "original.rw", example_verification().string()});
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.err, "remeter-cli: Cannot open file \"original.rw\": Permission denied.\n");
}

} // namespace
} // namespace remeter::test
