// Tests of the results report: whole reports byte for byte, the layout's fields, the
// print copy and its backup, and a whole run from the open files to the report.
//
// The expected reports in expected/ were checked by hand against the layout. After an
// intended change of the report, regenerate them with
//     REMETER_UPDATE_EXPECTED=1 ctest --test-dir build -R Reports
// and read the diff before committing it.
#include "report/report.h"

#include "core/comparison.h"
#include "core/errors.h"
#include "core/statistics.h"
#include "tests/report/cli_support.h"
#include "tests/support/test_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <optional>
#include <sstream>

namespace remeter {
namespace {

namespace fs = std::filesystem;

const fs::path kFixtures = REMETER_REPORT_FIXTURES;
const fs::path kExpected = REMETER_REPORT_EXPECTED;

std::int64_t plenty_of_room() { return std::int64_t{1} << 40; }

using test::lines_of;

// The report stage of the window: the output file and the print copy in the working directory.
void write_report(RunFiles& f, const RunResult& r, Frontend& ui) { write_file(f, r, ui, "."); }

// Copies the fixtures into the working directory, opens them as a user would have
// chosen them (bare names), creates the output file and runs one comparison.
struct ComparisonRun {
    std::unique_ptr<RunFiles> s = test::started_files();
    test::RecordingFrontend ui;
    std::optional<RunResult> result;
    bool written = false;

    ComparisonRun(const std::string& original, FormatCode original_format, const std::string& verification,
                  FormatCode verification_format, const std::string& output = "result.ver",
                  const std::string& original_series = "")
    {
        for (const auto& name : {original, verification})
            if (!fs::exists(name))
                fs::copy_file(fs::exists(kFixtures / name) ? kFixtures / name : test::fixture(name), name);
        s->IN1FILE = original;
        s->RWFILE.open(original);
        s->IN2FILE = verification;
        s->VERFILE.open(verification);
        s->IN3FILE = output;
        s->OUTFILE.create(output);
        s->RWFORMAT = original_format;
        s->VERFORMAT = verification_format;
        s->RWSERIES = original_series;
        result = run_comparison(
            *s, ui, [this](const RunResult& r, Frontend& f) { write_report(*s, r, f); }, plenty_of_room);
        written = result.has_value();
    }
};

struct ReportCase {
    const char* expected;
    const char* original;
    FormatCode original_format;
    const char* verification;
    FormatCode verification_format;
};

void PrintTo(const ReportCase& c, std::ostream* os) { *os << c.expected; }

class Reports : public ::testing::TestWithParam<ReportCase> { };

TEST_P(Reports, MatchExpectedFileByteForByteAndPrintCopyIsIdentical)
{
    const ReportCase& c = GetParam();
    test::ScratchDirectory dir;
    ComparisonRun run(c.original, c.original_format, c.verification, c.verification_format);
    ASSERT_TRUE(run.written) << (run.ui.messages.empty() ? "" : run.ui.messages.front());

    const std::string report = test::read_bytes("result.ver");
    EXPECT_EQ(test::read_bytes(PRINTFILE), report);
    const fs::path expected = kExpected / c.expected;
    if (std::getenv("REMETER_UPDATE_EXPECTED"))
        test::write_bytes(expected, report);
    EXPECT_EQ(report, test::read_bytes(expected));
    // One more line in the base information when a series misses years.
    const bool missing_line = report.find("     Missing years: ") != std::string::npos;
    EXPECT_EQ(lines_of(report).size(),
              65u + missing_line + static_cast<unsigned>(run.result->comparison.span.DATAOBS()));
}

INSTANTIATE_TEST_SUITE_P(Layout, Reports,
                         ::testing::Values(ReportCase{"decadal-pair.ver", "pair-original.rw", FormatCode::decadal,
                                                      "pair-verification.rwl", FormatCode::decadal_thou},
                                           ReportCase{"trims-decadal.ver", "keller.txt", FormatCode::trims,
                                                      "pair-verification.rwl", FormatCode::decadal_thou},
                                           ReportCase{"one-year.ver", "one-year-original.rw", FormatCode::decadal,
                                                      "one-year-verification.rwl", FormatCode::decadal_thou},
                                           ReportCase{"identical.ver", "pair-original.rw", FormatCode::decadal,
                                                      "pair-original.rw", FormatCode::decadal},
                                           ReportCase{"missing-years.ver", "missing-original.rw", FormatCode::decadal,
                                                      "missing-verification.rwl", FormatCode::decadal_thou}),
                         [](const auto& info) {
                             std::string name = info.param.expected;
                             name = name.substr(0, name.find('.'));
                             std::erase(name, '-');
                             return name;
                         });

// Values wider than their fields, a negative one among them: a reader refuses such a
// file now, so the two series are built in memory with the widths a reader gave them.
TEST(ReportsInMemory, WideValuesAreWrittenWhole)
{
    auto series = [](std::vector<int> hundredths) {
        std::vector<double> widths;
        for (const int h : hundredths)
            widths.push_back(h / 100.0);
        return test::series(2001, widths, "WIDE01");
    };
    const Comparison c = compare(series({12345, 110, -5000, 125, 133, 140, 101, 1234567, 98, 115}),
                                 series({100, 108, 120, 124, 130, 145, 99, 101, 97, 116}));
    const std::string report = results_report(c, "wide-original.rw", "wide-verification.rw");
    EXPECT_TRUE(report == test::read_bytes(kExpected / "wide-values.ver")) << report;
}

// The width of every line of the layout when each value fits its field.
TEST(ReportLayout, LinesHaveTheirFixedWidths)
{
    test::ScratchDirectory dir;
    ComparisonRun run("pair-original.rw", FormatCode::decadal, "pair-verification.rwl", FormatCode::decadal_thou);
    ASSERT_TRUE(run.written);
    const auto lines = lines_of(test::read_bytes("result.ver"));
    const std::size_t name1 = std::string("pair-original.rw").size();
    const std::size_t name2 = std::string("pair-verification.rwl").size();
    const std::size_t span = std::string("1996-2009").size() - 1; // both years, without the hyphen
    const std::vector<std::size_t> widths = {54, 0,  24 + name1, 24 + name2, 0,         45, 0,  58, 67, 67, 67, 67, 67,
                                             0,  73, 52 + span,  73,         0,         67, 67, 67, 67, 67, 67, 67, 67,
                                             67, 67, 0,          73,         52 + span, 73, 0,  57, 61, 56, 56, 56, 56,
                                             56, 56, 0,          73,         48 + span, 73, 0,  56, 56, 56, 56, 0,  56,
                                             67, 0,  73,         54,         73,        0,  58, 0,  72, 72, 71};
    ASSERT_EQ(lines.size(), 65u + 14u);
    for (std::size_t k = 0; k < widths.size(); ++k)
        EXPECT_EQ(lines[k].size(), widths[k]) << "line " << k + 1 << ": \"" << lines[k] << '"';
    for (std::size_t k = 63; k < 63 + 14; ++k)
        EXPECT_EQ(lines[k].size(), 70u) << "row " << lines[k];
    EXPECT_EQ(lines[63 + 14].size(), 71u);
    EXPECT_EQ(lines[64 + 14], "                     =< End of verification file >=");
}

TEST(ReportFields, VerdictLines)
{
    EXPECT_STREQ(verdict_line({false, false}), "      Confidence level: 0.05 REJECT   Confidence level: 0.01 REJECT");
    EXPECT_STREQ(verdict_line({true, false}), "      Confidence level: 0.05 ACCEPT   Confidence level: 0.01 REJECT");
    EXPECT_STREQ(verdict_line({true, true}), "      Confidence level: 0.05 ACCEPT   Confidence level: 0.01 ACCEPT");
}

TEST(ReportFields, RealsAreRoundedAndRightAligned)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        double value;
        int width, decimals;
        const char* text;
    } cases[] = {
        {1.2346, 6, 3, " 1.235"}, // one blank, then the rounded value
        {0.125, 5, 2, " 0.13"}, // an exact half goes away from zero
        {-0.125, 5, 2, "-0.13"},
        {2.675, 5, 2, " 2.67"}, // 2.675 is stored just below the half
        {0.05, 6, 2, "  0.05"},
        {-0.25, 6, 2, " -0.25"},
        {123.45, 5, 2, "123.45"}, // wider than its field: written whole
        {-12345.678, 12, 3, "  -12345.678"},
        {0.0, 5, 2, " 0.00"},
        {-0.0, 5, 2, " 0.00"}, // no minus sign on a zero
        {nan, 6, 3, "   n/a"},
        {inf, 12, 3, "         n/a"},
        {-inf, 5, 2, "  n/a"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(fixed(c.value, c.width, c.decimals), c.text) << c.value;
    EXPECT_EQ(right_aligned("N/A", 12), "         N/A");
    EXPECT_EQ(right_aligned("0123456789AB", 12), "0123456789AB");
    EXPECT_EQ(right_aligned("0123456789ABC", 12), "0123456789ABC");
}

// Two years of the outlier table with a known regression: each value lands in its
// positions, and the mark looks at the difference, not at the residual.
TEST(ReportRows, OutlierRowsPutEveryValueInItsPositions)
{
    Comparison s;
    s.original = test::series(1950, {1.52, 0.87});
    s.verification = test::series(1950, {1.47, 1.12});
    s.span = {1950, 1951};
    s.SLOPE = 0.97;
    s.INT = 0.03;
    s.ROOTMSE = 0.1;
    s.DIFFAV = 0.08;
    const auto lines = lines_of(results_report(s, "a", "b"));
    ASSERT_EQ(lines.size(), 67u);
    //              1 2-5 6-9   10-14 15-20  21-25 26-32   33-38  39-44  45-49 50-55  56-60 61-65 66-70
    EXPECT_EQ(lines[63], std::string(" ") + "1950" + "    " + " 1.52" + "      " + " 1.47" + "       " + "  0.05" +
                             "      " + " 1.46" + "      " + " 0.06" + "     " + " 0.64");
    EXPECT_EQ(lines[64], std::string("*") + "1951" + "    " + " 0.87" + "      " + " 1.12" + "       " + " -0.25" +
                             "      " + " 1.12" + "      " + "-0.25" + "     " + "-2.46");
}

TEST(ReportRows, NegativeYearsJoinTheSpanWithOneHyphen)
{
    std::vector<double> a, b;
    for (int year = -50; year <= 1950; ++year) {
        a.push_back(1.0 + (year % 7) * 0.1);
        b.push_back(1.0 + (year % 5) * 0.1);
    }
    const Comparison s = compare(test::series(-50, a), test::series(-50, b));
    const auto lines = lines_of(results_report(s, "a", "b"));
    ASSERT_EQ(lines.size(), 65u + 2001u);
    EXPECT_EQ(lines[15], "           FIRST ANALYSIS: COMPARATIVE STATISTICS, -50-1950");
    EXPECT_EQ(lines[30], "               SECOND ANALYSIS: LINEAR REGRESSION, -50-1950");
    EXPECT_EQ(lines[43], "                 THIRD ANALYSIS: VERIFICATION, -50-1950");
    EXPECT_EQ(lines[12], "     Total years  :         2001        Total years  :         2001");
    EXPECT_EQ(lines[63].substr(0, 5), "  -50");
    EXPECT_EQ(lines[63 + 50].substr(1, 4), "   0");
    EXPECT_EQ(lines[63 + 2000].substr(1, 4), "1950");
}

// After the report the files stay open under their names: what follows a run is the
// front end's business.
TEST(WholeRun, WritesTheReportAndKeepsTheFilesOpen)
{
    test::ScratchDirectory dir;
    ComparisonRun run("pair-original.rw", FormatCode::decadal, "pair-verification.rwl", FormatCode::decadal_thou);
    ASSERT_TRUE(run.written);
    EXPECT_EQ(run.ui.progress,
              (std::vector<std::string>{"Reading data from files. . . .", "End reading original file. . . .",
                                        "End reading verification file. . . .", "Computing statistics. . . .",
                                        "Remetering file. . . .", "Creating output file. . . .",
                                        "Verification process completed."}));
    EXPECT_TRUE(run.ui.messages.empty());
    EXPECT_TRUE(run.s->RWFILE.is_open());
    EXPECT_TRUE(run.s->VERFILE.is_open());
    EXPECT_TRUE(run.s->OUTFILE.is_open());
    EXPECT_EQ(run.s->IN1FILE, "pair-original.rw");
    EXPECT_EQ(run.s->IN3FILE, "result.ver");
    EXPECT_EQ(test::read_bytes("result.ver"), results_report(*run.result));
}

// A series chosen from a file of several gives, byte for byte, the report of the same
// series cut into a file of its own, apart from the line that names the file.
TEST(WholeRun, AChosenSeriesReportsAsTheSameSeriesInAFileOfItsOwn)
{
    test::ScratchDirectory dir;
    std::string cut;
    for (const std::string& line : lines_of(test::read_bytes(test::fixture("site-three.rwl"))))
        if (line.rfind("LMO01A ", 0) == 0)
            cut += line + "\r\n";
    test::write_bytes("LMO01A.rwl", cut);
    fs::copy_file(test::fixture("site-three.rwl"), "site-three.rwl");

    ComparisonRun alone("LMO01A.rwl", FormatCode::decadal_thou, "pair-original.rw", FormatCode::decadal, "alone.ver");
    ComparisonRun chosen("site-three.rwl", FormatCode::decadal_thou, "pair-original.rw", FormatCode::decadal,
                         "chosen.ver", "LMO01A");
    ASSERT_TRUE(alone.written);
    ASSERT_TRUE(chosen.written) << (chosen.ui.messages.empty() ? "" : chosen.ui.messages[0]);
    EXPECT_EQ(chosen.ui.notes,
              std::vector<std::string>{"Skipped 2 header lines at the start of the original file \"site-three.rwl\"."});
    auto a = lines_of(test::read_bytes("alone.ver"));
    auto b = lines_of(test::read_bytes("chosen.ver"));
    ASSERT_EQ(a.size(), 65u + 14u);
    ASSERT_EQ(b.size(), a.size());
    EXPECT_EQ(a[2], "     ORIGINAL FILE    : LMO01A.rwl");
    EXPECT_EQ(b[2], "     ORIGINAL FILE    : site-three.rwl (series LMO01A)");
    a[2] = b[2];
    EXPECT_EQ(a, b);
}

TEST(WholeRun, NoOverlapWritesNothing)
{
    test::ScratchDirectory dir;
    test::write_bytes("early.rw", "EARLY   1790   100   110   120   130   140   150   160   170   180   190\r\n"
                                  "EARLY   1800   999\r\n");
    test::write_bytes("late.rw", "LATE    1800   100   110   999\r\n");
    ComparisonRun run("early.rw", FormatCode::decadal, "late.rw", FormatCode::decadal);
    EXPECT_FALSE(run.written);
    EXPECT_EQ(run.ui.messages, std::vector<std::string>{"No overlap between the two files."});
    EXPECT_EQ(run.ui.progress.back(), "Verification process completed.");
    EXPECT_EQ(test::read_bytes("result.ver"), "");
    EXPECT_FALSE(fs::exists(PRINTFILE));
    EXPECT_TRUE(run.s->OUTFILE.is_open());
}

TEST(PrintCopy, KeepsOneGenerationOfBackup)
{
    test::ScratchDirectory dir;
    create_print_file(".", "first\r\n");
    EXPECT_EQ(test::read_bytes(PRINTFILE), "first\r\n");
    EXPECT_FALSE(fs::exists(PRINTFILEBAK));
    create_print_file(".", "second\r\n");
    EXPECT_EQ(test::read_bytes(PRINTFILE), "second\r\n");
    EXPECT_EQ(test::read_bytes(PRINTFILEBAK), "first\r\n");
    create_print_file(".", "third\r\n");
    EXPECT_EQ(test::read_bytes(PRINTFILE), "third\r\n");
    EXPECT_EQ(test::read_bytes(PRINTFILEBAK), "second\r\n");
}

// The print copy cannot be written: the report is already in the output file, the
// user is told why, and the three files stay open with their names.
TEST(PrintCopy, FailureKeepsTheReportAndTheOpenFiles)
{
    test::ScratchDirectory dir;
    fs::create_directory(PRINTFILE); // a folder where the print copy should go
    auto s = test::started_files();
    test::RecordingFrontend ui;
    fs::copy_file(kFixtures / "pair-original.rw", "o.rw");
    fs::copy_file(kFixtures / "pair-verification.rwl", "v.rwl");
    s->IN1FILE = "o.rw";
    s->RWFILE.open("o.rw");
    s->IN2FILE = "v.rwl";
    s->VERFILE.open("v.rwl");
    s->VERFORMAT = FormatCode::decadal_thou;
    s->IN3FILE = "out.ver";
    s->OUTFILE.create("out.ver");
    try {
        run_comparison(
            *s, ui, [&](const RunResult& r, Frontend& f) { write_report(*s, r, f); }, plenty_of_room);
        FAIL() << "the print copy cannot be written";
    } catch (const IoError& e) {
        EXPECT_NE(std::string(e.what()).find("remeterprint.txt"), std::string::npos) << e.what();
    }
    const auto written = lines_of(test::read_bytes("out.ver"));
    ASSERT_EQ(written.size(), 65u + 14u);
    EXPECT_EQ(written[2], "     ORIGINAL FILE    : o.rw");
    EXPECT_TRUE(s->RWFILE.is_open());
    EXPECT_TRUE(s->VERFILE.is_open());
    EXPECT_TRUE(s->OUTFILE.is_open());
    EXPECT_EQ(s->IN1FILE, "o.rw");
    EXPECT_EQ(s->IN3FILE, "out.ver");
    EXPECT_NE(ui.progress.back(), "Verification process completed.");
}

} // namespace
} // namespace remeter

namespace remeter {
namespace {

// The pair of missing-years.ver: the original misses 1955 and 1967, the verification
// 1962 (-999 in both files). Its figures against an independent computation in plain
// Python (the statistics module: mean, median, variance, correlation,
// linear_regression), written from the definitions: each series over its years
// present in the common span 1951-1969, the lag-one figures over consecutive years
// both present, the regression and the differences over the 16 years both series hold.
TEST(MissingYears, FiguresAgreeWithAnIndependentComputation)
{
    const MeasurementFile o = test::read_file(kFixtures / "missing-original.rw", FormatCode::decadal);
    const MeasurementFile v = test::read_file(kFixtures / "missing-verification.rwl", FormatCode::decadal_thou);
    const Comparison c = compare(o.series.at(0), v.series.at(0));
    EXPECT_EQ(c.span.FIRSTYR, 1951);
    EXPECT_EQ(c.span.LASTYR, 1969);
    EXPECT_EQ(c.span.DATAOBS(), 19);
    EXPECT_EQ(c.MISSING1, 2);
    EXPECT_EQ(c.MISSING2, 1);
    EXPECT_EQ(c.compared_years, 16);
    const struct {
        const char* name;
        double value;
        double expected;
    } figures[] = {
        {"MEAN1", c.MEAN1, 1.1576470588235295},
        {"MED1", c.MED1, 1.18},
        {"VAR1", c.VAR1, 0.044969117647058826},
        {"SKEW1", c.SKEW1, 0.004673590810812787},
        {"KURT1", c.KURT1, 1.4918299422960863},
        {"GAMMA1", c.GAMMA1, -0.3162268535445448},
        {"SENSE1", c.SENSE1, 0.1541300920961907},
        {"R1", c.R1, 0.386128954198309},
        {"MEAN2", c.MEAN2, 1.153888888888889},
        {"MED2", c.MED2, 1.145},
        {"VAR2", c.VAR2, 0.040919281045751627},
        {"SKEW2", c.SKEW2, 0.04338042616418048},
        {"KURT2", c.KURT2, 1.4815189937736315},
        {"GAMMA2", c.GAMMA2, 0.131827111127277},
        {"SENSE2", c.SENSE2, 0.1531829719654513},
        {"R2", c.R2, 0.39351190052495894},
        {"SLOPE", c.SLOPE, 1.019730193315099},
        {"INT", c.INT, -0.022702053683185897},
        {"R", c.R, 0.9963553225418452},
        {"ROOTMSE", c.ROOTMSE, 0.019156476765442566},
        {"DIFFSUM", c.DIFFSUM, 0.28},
        {"DIFFSQ", c.DIFFSQ, 0.0054},
        {"DIFFAV", c.DIFFAV, 0.0175},
        {"AVDIFSQ", c.AVDIFSQ, 0.0003375},
    };
    for (const auto& f : figures)
        EXPECT_NEAR(f.value, f.expected, 1e-9) << f.name;
    // A year either series lacks has no figures and no mark.
    const OutlierRow row = OUTLIER_TEST(c, 1962);
    EXPECT_TRUE(std::isnan(row.RESID));
    EXPECT_EQ(row.mark, ' ');
}

} // namespace
} // namespace remeter
