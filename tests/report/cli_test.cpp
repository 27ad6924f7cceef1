// Tests of remeter-cli: output, options and every exit status.
#include "app/cli.h"

#include "core/run_files.h"
#include "report/report.h"
#include "tests/report/cli_support.h"
#include "tests/support/test_support.h"

#include <gtest/gtest.h>

#include <filesystem>

#include <sys/stat.h>

namespace remeter {
namespace {

namespace fs = std::filesystem;

const fs::path kFixtures = REMETER_REPORT_FIXTURES;
const fs::path kExpected = REMETER_REPORT_EXPECTED;

using test::cli;

class CommandLine : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (const char* name : {"pair-original.rw", "pair-verification.rwl", "keller.txt"})
            fs::copy_file(kFixtures / name, name);
        fs::copy_file(test::fixture("site-three.rwl"), "site-three.rwl");
    }
    test::ScratchDirectory dir;
};

TEST_F(CommandLine, PrintsTheSameReportAsTheWindowRun)
{
    const test::CliResult r = cli({"--verification-format", "X", "pair-original.rw", "pair-verification.rwl"});
    EXPECT_EQ(r.status, kExitReport);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.out, test::read_bytes(kExpected / "decadal-pair.ver"));
    EXPECT_FALSE(fs::exists(PRINTFILE));
}

TEST_F(CommandLine, FormatCodesChooseTheReaders)
{
    const test::CliResult r =
        cli({"--original-format=T", "--verification-format=x", "keller.txt", "pair-verification.rwl"});
    EXPECT_EQ(r.status, kExitReport);
    EXPECT_EQ(r.out, test::read_bytes(kExpected / "trims-decadal.ver"));
}

TEST_F(CommandLine, OutputFileIsAppendedToAndPrintCopyWritten)
{
    test::write_bytes("out.ver", "earlier\r\n");
    const std::vector<std::string> args = {
        "--verification-format", "X", "-o", "out.ver", "--print-copy", "pair-original.rw", "pair-verification.rwl"};
    ASSERT_EQ(cli(args).status, kExitReport);
    const test::CliResult second = cli(args);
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
    const test::CliResult r = cli({"pair-original.rw", "late.rw"});
    EXPECT_EQ(r.status, kExitNoReport);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "remeter-cli: No overlap between the two files.\n");
}

// A refused file: no report, nothing on standard output, the reader's sentence on
// standard error, status 1.
TEST_F(CommandLine, RefusedFileEndsWithStatusOneAndItsMessage)
{
    test::write_bytes("nomarker.rw", "NOEND   2000   100   110\r\n");
    test::write_bytes("short.rw", "SHORT   1995   120   135\r\nSHORT   2000   125   999\r\n");
    test::write_bytes("between.rw",
                      "AB1     1995   120   999\r\nK00    1 Kildonan Park\r\nAB2     1995   130   999\r\n");
    const struct {
        std::vector<std::string> args;
        std::string err;
    } cases[] = {
        {{"nomarker.rw", "pair-original.rw"},
         "remeter-cli: The original file \"nomarker.rw\" has no end marker: 999 must follow its last value.\n"},
        {{"pair-original.rw", "short.rw"},
         "remeter-cli: short.rw, line 2: the line says 2000 but 1997 is due (a value missing on line 1?)\n"},
        // The line refuses the series after it; the file's other series is not
        // taken unasked.
        {{"pair-original.rw", "between.rw"},
         "remeter-cli: note: Refused the series AB2 of the verification file \"between.rw\": between.rw, line 2: a "
         "header line (\"K00    1 Kildonan Pa…\") stands after the first line of widths; header lines may only come "
         "before it.\n"
         "remeter-cli: The verification file \"between.rw\" holds 2 series; choose one: AB1 (1995-1995); refused: "
         "AB2.\n"},
        {{"--original-format", "D", "pair-verification.rwl", "pair-original.rw"},
         "remeter-cli: The original file \"pair-verification.rwl\" looks like DECADAL 0.001 mm (its series end with "
         "-9999), not DECADAL 0.01 mm: choose X.\n"},
        {{"--original-format", "X", "site-three.rwl", "pair-original.rw"},
         "remeter-cli: note: Skipped 2 header lines at the start of the original file \"site-three.rwl\".\n"
         "remeter-cli: The original file \"site-three.rwl\" holds 3 series; choose one: LMO02B (1990-2001), LMO01A "
         "(1996-2009), LMO03C (-1003--1001).\n"},
        {{"--original-format", "X", "--original-series", "LMO09Z", "site-three.rwl", "pair-original.rw"},
         "remeter-cli: note: Skipped 2 header lines at the start of the original file \"site-three.rwl\".\n"
         "remeter-cli: The original file \"site-three.rwl\" holds no series \"LMO09Z\"; it holds LMO02B (1990-2001), "
         "LMO01A (1996-2009), LMO03C (-1003--1001).\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.args));
        const test::CliResult r = cli(c.args);
        EXPECT_EQ(r.status, kExitNoReport);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err, c.err);
    }
}

// The series options choose a series of a file of several; header lines skipped give
// a note on standard error, and the run goes on to the report.
TEST_F(CommandLine, SeriesOptionsChooseTheSeriesAndHeaderLinesGiveANote)
{
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"--original-format", "X", "--original-series", "LMO01A", "site-three.rwl",
                                   "pair-original.rw"},
          std::vector<std::string>{"--original-format=X", "--original-series=LMO01A", "--verification-series", "TEST01",
                                   "site-three.rwl", "pair-original.rw"}}) {
        SCOPED_TRACE(testing::PrintToString(args));
        const test::CliResult r = cli(args);
        EXPECT_EQ(r.status, kExitReport) << r.err;
        EXPECT_EQ(r.err,
                  "remeter-cli: note: Skipped 2 header lines at the start of the original file \"site-three.rwl\".\n");
        EXPECT_EQ(r.out.substr(0, r.out.find("\r\n", r.out.find("VERIFICATION FILE")) + 2),
                  "                      MEASUREMENT VERIFICATION RESULTS\r\n\r\n"
                  "     ORIGINAL FILE    : site-three.rwl (series LMO01A)\r\n"
                  "     VERIFICATION FILE: pair-original.rw\r\n");
    }
    // The verification slot takes its own option.
    const test::CliResult v =
        cli({"--verification-format", "X", "--verification-series", "LMO02B", "pair-original.rw", "site-three.rwl"});
    EXPECT_EQ(v.status, kExitReport) << v.err;
    EXPECT_NE(v.out.find("     VERIFICATION FILE: site-three.rwl (series LMO02B)\r\n"), std::string::npos);
    EXPECT_NE(v.out.find("FIRST ANALYSIS: COMPARATIVE STATISTICS, 1995-2001"), std::string::npos);
}

TEST_F(CommandLine, UsageAndFileErrorsEndWithStatusTwo)
{
    const std::vector<std::vector<std::string>> cases = {
        {},
        {"pair-original.rw"},
        {"a", "b", "c"},
        {"--original-format", "Q", "pair-original.rw", "pair-original.rw"},
        {"--verification-format"},
        {"--original-series"},
        {"--frobnicate", "pair-original.rw", "pair-original.rw"},
        {"missing.rw", "pair-original.rw"},
        {"pair-original.rw", "pair-original.rw", "-o", "no-such-folder/out.ver"},
        {"/dev/zero", "pair-original.rw"}, // never ends: refused, not read forever
        {".", "pair-original.rw"},
        {"-o", "./remeterprint.txt", "--print-copy", "pair-original.rw", "pair-original.rw"},
        {"--original-format", "xml", "pair-original.rw", "pair-original.rw"},
        {"--convert", "catras", "pair-original.rw", "out.cat"}, // no CATRAS writer
        {"--convert", "csv", "pair-original.rw", "./pair-original.rw"}, // never over what it reads
        {"--convert", "csv", "--all", "pair-original.rw", "out.csv"},
        {"--convert", "csv", "missing.rw", "out.csv"},
        {"-o", "./pair-verification.rwl", "pair-original.rw", "pair-verification.rwl"}, // never onto an input
    };
    for (const auto& args : cases) {
        const test::CliResult r = cli(args);
        EXPECT_EQ(r.status, kExitFailure) << testing::PrintToString(args);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
        EXPECT_EQ(r.err.rfind("remeter-cli: ", 0), 0u) << r.err;
    }
    EXPECT_NE(cli({"missing.rw", "pair-original.rw"}).err.find("missing.rw"), std::string::npos);
    EXPECT_EQ(test::read_bytes("pair-verification.rwl"), test::read_bytes(kFixtures / "pair-verification.rwl"));
    // The print copy before moves to its backup: never an input named as the print copy.
    fs::copy_file("pair-verification.rwl", "remeterprint.txt");
    EXPECT_EQ(cli({"--print-copy", "pair-original.rw", "remeterprint.txt"}).status, kExitFailure);
    EXPECT_FALSE(fs::exists("remeterprint.bak"));
}

TEST_F(CommandLine, FormatsByNameOrLetterInEitherCaseGiveTheSameReport)
{
    const std::string expected = cli({"--verification-format", "X", "pair-original.rw", "pair-verification.rwl"}).out;
    ASSERT_NE(expected, "");
    for (const auto& args : std::vector<std::vector<std::string>>{
             {"pair-original.rw", "pair-verification.rwl"}, // automatic
             {"--original-format", "decadal", "--verification-format=Decadal-Thou", "pair-original.rw",
              "pair-verification.rwl"},
             {"--original-format=AUTO", "--verification-format", "a", "pair-original.rw", "pair-verification.rwl"}}) {
        const test::CliResult r = cli(args);
        EXPECT_EQ(r.status, kExitReport) << r.err;
        EXPECT_EQ(r.out, expected) << testing::PrintToString(args);
    }
}

TEST_F(CommandLine, ConvertWritesEverySeriesThatReadsBackTheSame)
{
    const MeasurementFile original = test::read_file("site-three.rwl", FormatCode::decadal_thou);
    for (const char* format : {"heidelberg", "TRIDAS", "csv"}) {
        SCOPED_TRACE(format);
        const test::CliResult r = cli({"--convert", format, "site-three.rwl", "out.txt"});
        ASSERT_EQ(r.status, kExitReport) << r.err;
        EXPECT_EQ(r.out, "");
        const MeasurementFile back = test::read_file("out.txt", FormatCode::automatic);
        ASSERT_EQ(back.series.size(), original.series.size());
        for (std::size_t k = 0; k < back.series.size(); ++k) {
            EXPECT_EQ(back.series[k].id, original.series[k].id);
            EXPECT_EQ(back.series[k].first_year, original.series[k].first_year);
            EXPECT_EQ(back.series[k].widths, original.series[k].widths);
        }
        EXPECT_FALSE(fs::exists("out.txt.remeter-partial"));
    }
    // A refused file writes nothing, and an earlier OUT stays as it was.
    test::write_bytes("bad.rw", "X 1900 1 2\n");
    const std::string before = test::read_bytes("out.txt");
    const test::CliResult refused = cli({"--convert", "csv", "bad.rw", "out.txt"});
    EXPECT_EQ(refused.status, kExitNoReport);
    EXPECT_NE(refused.err.find("bad.rw"), std::string::npos) << refused.err;
    EXPECT_EQ(test::read_bytes("out.txt"), before);
}

// What a conversion cannot carry over as it is, it refuses whole: a refused series
// would be lost, a width rounded, or the file written would not read back.
TEST_F(CommandLine, ConvertRefusesWhatWouldNotReadBackTheSame)
{
    const struct {
        const char* input;
        const char* format;
        const char* refusal;
    } cases[] = {
        {"GOOD    1801   100   200   999\nBAD     1801   100   abc   999\n", "csv",
         "the series BAD of \"in.txt\" could not be read (in.txt, line 2:"},
        {"T1      1801  1234     4  1125 -9999\n", "decadal",
         "the width of 1801 of the series T1, 1.234 mm, would read back as 1.23 mm in DECADAL 0.01 mm"},
        {" AB     1801   100   200   999\nAB      1801   300   400   999\n", "heidelberg",
         "the identifiers \" AB\" and \"AB\" differ only in blanks around them"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.input);
        test::write_bytes("in.txt", c.input);
        fs::remove("out.txt");
        const test::CliResult r = cli({"--convert", c.format, "in.txt", "out.txt"});
        EXPECT_EQ(r.status, kExitNoReport);
        EXPECT_NE(r.err.find(std::string("Nothing was written: ") + c.refusal), std::string::npos) << r.err;
        EXPECT_FALSE(fs::exists("out.txt"));
    }

    // A TRIMS file may hold no width; there is nothing to convert.
    test::write_bytes("empty.txt", "Smith\n2024-01-05\n1801\n999\n");
    const test::CliResult empty = cli({"--convert", "tridas", "--original-format", "T", "empty.txt", "empty.xml"});
    EXPECT_EQ(empty.status, kExitNoReport);
    EXPECT_NE(empty.err.find("Nothing was written: the series empty of \"empty.txt\" holds no width"),
              std::string::npos)
        << empty.err;

    // A Windows-1252 identifier of a DECADAL file is written in UTF-8 by the formats that
    // hold UTF-8, and pairs with what they read back.
    test::write_bytes("latin.rwl", "M\xFCll1   1801   100   200   999\nOther   1801   300   400   999\n");
    for (const char* format : {"heidelberg", "tridas", "csv"}) {
        SCOPED_TRACE(format);
        fs::remove("latin.out");
        const test::CliResult r = cli({"--convert", format, "latin.rwl", "latin.out"});
        ASSERT_EQ(r.status, kExitReport) << r.err;
        EXPECT_EQ(test::read_file("latin.out", FormatCode::automatic).series.at(0).id, "M\xC3\xBCll1");
        const test::CliResult all = cli({"--all", "latin.rwl", "latin.out"});
        EXPECT_EQ(all.status, kExitReport) << all.err;
        EXPECT_NE(all.out.find("Compared: 2 "), std::string::npos) << all.out;
        EXPECT_EQ(all.out.find("only in"), std::string::npos) << all.out;
    }

    // A TRIMS series has no identifier: it is named after its file. Identifiers holding
    // a separator are quoted, so the table's own separator is still told.
    test::write_bytes("smith.txt", "Smith\n2024-01-05\n1801\n100\n0\n250\n999\n");
    const test::CliResult trims = cli({"--convert", "csv", "smith.txt", "smith.csv"});
    EXPECT_EQ(trims.status, kExitReport) << trims.err;
    EXPECT_NE(trims.err.find("it is written as smith, the file's name"), std::string::npos) << trims.err;
    EXPECT_EQ(test::read_file("smith.csv", FormatCode::automatic).series.at(0).id, "smith");
    test::write_bytes("odd.fh", "HEADER:\nKeyCode=A;B\nLength=2\nDATA:Tree\n1 2\nHEADER:\nKeyCode=C\tD\nLength=1\n"
                                "DATA:Tree\n3\n");
    ASSERT_EQ(cli({"--convert", "csv", "odd.fh", "odd.csv"}).status, kExitReport);
    const MeasurementFile odd = test::read_file("odd.csv", FormatCode::automatic);
    ASSERT_EQ(odd.series.size(), 2u);
    EXPECT_EQ(odd.series[0].id, "A;B");
    EXPECT_EQ(odd.series[1].id, "C\tD");

    // A series without an identifier beside one named as the file is: the file's name
    // would name two series, which would read back as one.
    test::write_bytes("oak.fh", "HEADER:\nKeyCode=oak\nLength=2\nDATA:Tree\n1 2\nHEADER:\nLength=1\nDATA:Tree\n3\n");
    const test::CliResult twice = cli({"--convert", "D", "oak.fh", "oak.rw"});
    EXPECT_EQ(twice.status, kExitNoReport) << twice.err;
    EXPECT_NE(twice.err.find("the file's name oak, which would name it, is another series' identifier"),
              std::string::npos)
        << twice.err;
    EXPECT_FALSE(fs::exists("oak.rw"));
}

// A written file goes where its name leads: through a link, whose file is replaced and
// which stays a link; never over a pipe, a device or a folder, which a renamed file
// would replace.
TEST_F(CommandLine, ConvertWritesThroughALinkAndNeverOverWhatIsNoRegularFile)
{
    test::write_bytes("old.csv", "before\n");
    fs::create_symlink("old.csv", "link.csv");
    const test::CliResult through = cli({"--convert", "csv", "pair-original.rw", "link.csv"});
    ASSERT_EQ(through.status, kExitReport) << through.err;
    EXPECT_TRUE(fs::is_symlink("link.csv"));
    EXPECT_EQ(test::read_file("old.csv", FormatCode::csv).series.size(), 1u);

    fs::create_directory("folder.csv");
    ASSERT_EQ(mkfifo("pipe.csv", 0600), 0);
    for (const char* out : {"folder.csv", "pipe.csv"}) {
        SCOPED_TRACE(out);
        const test::CliResult refused = cli({"--convert", "csv", "pair-original.rw", out});
        EXPECT_EQ(refused.status, kExitFailure);
        EXPECT_NE(refused.err.find(std::string("Cannot write file \"") + out + "\": it is not a regular file"),
                  std::string::npos)
            << refused.err;
    }
    EXPECT_TRUE(fs::is_directory("folder.csv"));
    EXPECT_TRUE(fs::is_fifo("pipe.csv"));

    // A file that cannot be made is named as the user gave it, not by the name it is
    // first written under.
    const test::CliResult nowhere = cli({"--convert", "csv", "pair-original.rw", "no-such-folder/out.csv"});
    EXPECT_EQ(nowhere.status, kExitFailure);
    EXPECT_NE(nowhere.err.find("Cannot write file \"no-such-folder/out.csv\": "), std::string::npos) << nowhere.err;
}

TEST_F(CommandLine, HelpAndVersion)
{
    const test::CliResult help = cli({"--help"});
    EXPECT_EQ(help.status, kExitReport);
    EXPECT_NE(help.out.find("Usage: remeter-cli"), std::string::npos);
    const test::CliResult version = cli({"--version"});
    EXPECT_EQ(version.status, kExitReport);
    EXPECT_EQ(version.out, "remeter-cli 2.0\n");
}

TEST_F(CommandLine, RoomWarningDoesNotStopTheRun)
{
    // The warning depends on the disk; it must never turn a run into a failure.
    const test::CliResult r = cli({"--verification-format", "X", "pair-original.rw", "pair-verification.rwl"});
    EXPECT_EQ(r.status, kExitReport);
}

} // namespace
} // namespace remeter
