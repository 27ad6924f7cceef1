// Tests of remeter-cli: output, options and every exit status.
#include "app/cli.h"

#include "core/run_state.h"
#include "tests/support/test_support.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

namespace remeter {
namespace {

namespace fs = std::filesystem;

const fs::path kFixtures = REMETER_REPORT_FIXTURES;
const fs::path kExpected = REMETER_REPORT_EXPECTED;

struct Result {
    int status;
    std::string out;
    std::string err;
};

Result cli(std::vector<std::string> args)
{
    std::ostringstream out, err;
    const int status = run_cli(args, out, err);
    return {status, out.str(), err.str()};
}

class CommandLine : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (const char* name : {"pair-original.rw", "pair-verification.rwl", "keller.txt"})
            fs::copy_file(kFixtures / name, name);
    }
    test::ScratchDirectory dir;
};

TEST_F(CommandLine, PrintsTheSameReportAsTheWindowRun)
{
    const Result r = cli({"--verification-format", "X", "pair-original.rw", "pair-verification.rwl"});
    EXPECT_EQ(r.status, kExitReport);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.out, test::read_bytes(kExpected / "decadal-pair.ver"));
    EXPECT_FALSE(fs::exists(PRINTFILE));
}

TEST_F(CommandLine, FormatCodesChooseTheReaders)
{
    const Result r = cli({"--original-format=T", "--verification-format=x", "keller.txt", "pair-verification.rwl"});
    EXPECT_EQ(r.status, kExitReport);
    EXPECT_EQ(r.out, test::read_bytes(kExpected / "trims-decadal.ver"));
}

TEST_F(CommandLine, OutputFileIsAppendedToAndPrintCopyWritten)
{
    test::write_bytes("out.ver", "earlier\r\n");
    const std::vector<std::string> args = {"--verification-format", "X", "-o", "out.ver", "--print-copy",
                                           "pair-original.rw", "pair-verification.rwl"};
    ASSERT_EQ(cli(args).status, kExitReport);
    const Result second = cli(args);
    EXPECT_EQ(second.status, kExitReport);
    EXPECT_EQ(second.out, "");
    const std::string report = test::read_bytes(kExpected / "decadal-pair.ver");
    EXPECT_EQ(test::read_bytes("out.ver"), "earlier\r\n" + report + report);
    EXPECT_EQ(test::read_bytes(PRINTFILE), report);
    EXPECT_EQ(test::read_bytes(PRINTFILEBAK), report);
}

TEST_F(CommandLine, RunWithoutCommonYearEndsWithStatusOne)
{
    test::write_bytes("late.rw", "LATE    2100   100   110   999\r\n");
    const Result r = cli({"pair-original.rw", "late.rw"});
    EXPECT_EQ(r.status, kExitNoReport);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "remeter-cli: No overlap between the two files.\n");
}

TEST_F(CommandLine, RefusedFileEndsWithStatusOne)
{
    test::write_bytes("nomarker.rw", "NOEND   2000   100   110\r\n");
    const Result r = cli({"nomarker.rw", "pair-original.rw"});
    EXPECT_EQ(r.status, kExitNoReport);
    EXPECT_NE(r.err.find("nomarker.rw"), std::string::npos) << r.err;
    EXPECT_EQ(r.out, "");
}

TEST_F(CommandLine, UsageAndFileErrorsEndWithStatusTwo)
{
    const std::vector<std::vector<std::string>> cases = {
        {},
        {"pair-original.rw"},
        {"a", "b", "c"},
        {"--original-format", "Q", "pair-original.rw", "pair-original.rw"},
        {"--verification-format"},
        {"--frobnicate", "pair-original.rw", "pair-original.rw"},
        {"missing.rw", "pair-original.rw"},
        {"pair-original.rw", "pair-original.rw", "-o", "no-such-folder/out.ver"},
        {"/dev/zero", "pair-original.rw"}, // never ends: refused, not read forever
        {".", "pair-original.rw"},
        {"-o", "./remeterprint.txt", "--print-copy", "pair-original.rw", "pair-original.rw"},
    };
    for (const auto& args : cases) {
        const Result r = cli(args);
        EXPECT_EQ(r.status, kExitFailure) << testing::PrintToString(args);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
        EXPECT_EQ(r.err.rfind("remeter-cli: ", 0), 0u) << r.err;
    }
    EXPECT_NE(cli({"missing.rw", "pair-original.rw"}).err.find("missing.rw"), std::string::npos);
}

TEST_F(CommandLine, HelpAndVersion)
{
    const Result help = cli({"--help"});
    EXPECT_EQ(help.status, kExitReport);
    EXPECT_NE(help.out.find("Usage: remeter-cli"), std::string::npos);
    const Result version = cli({"--version"});
    EXPECT_EQ(version.status, kExitReport);
    EXPECT_EQ(version.out, "remeter-cli 2.0\n");
}

TEST_F(CommandLine, RoomWarningDoesNotStopTheRun)
{
    // The warning depends on the disk; it must never turn a run into a failure.
    const Result r = cli({"--verification-format", "X", "pair-original.rw", "pair-verification.rwl"});
    EXPECT_EQ(r.status, kExitReport);
}

} // namespace
} // namespace remeter
