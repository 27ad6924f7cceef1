// Tests of core/comparison: the order of the stages of a run, its progress lines,
// the readers chosen by format code, and runs one after another.
#include "core/comparison.h"

#include "core/errors.h"
#include "core/statistics.h"

#include "tests/support/test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace remeter {
namespace {

std::int64_t plenty() { return std::int64_t{1} << 40; }
std::int64_t unknown_space() { return -1; }

// The report stage as the run sees it: records that it ran and what the run had
// computed by then, and adds the line the real report writer adds.
struct ReportProbe {
    int calls = 0;
    double diffsum = -1;
    ReportStage stage()
    {
        return [this](RunState& s, Frontend& ui) {
            ++calls;
            diffsum = s.DIFFSUM;
            ui.add_progress("Creating output file. . . .");
        };
    }
};

// One series, 1755 to 1762, written in each of the three formats.
const char* const kDecadal = "QA17A   1755   123   145   167   189   201\r\n"
                             "QA17A   1760   100   110   120   999\r\n";
const char* const kDecadalThou = "QA17A   1755  1230  1450  1670  1890  2010\r\n"
                                 "QA17A   1760  1000  1100  1200 -9999\r\n";
const char* const kTrims = "J. Doe\r\n2024-05-01\r\n1755\r\n123\r\n145\r\n167\r\n189\r\n201\r\n100\r\n110\r\n120\r\n999\r\n";

const char* text_in(char code) { return code == TRIMS ? kTrims : code == DECADAL ? kDecadal : kDecadalThou; }

void load(RunState& s, char original_code, const std::string& original, char verification_code,
          const std::string& verification)
{
    s.RWFORMAT = original_code;
    s.VERFORMAT = verification_code;
    s.RWFILE.open_text(original, "original.rw");
    s.VERFILE.open_text(verification, "verification.rw");
}

// A decadal text (0.01 mm) of the given widths in hundredths, from `first` on.
std::string decadal(int first, const std::vector<int>& hundredths)
{
    std::string text;
    int year = first;
    std::size_t k = 0;
    std::vector<int> values = hundredths;
    values.push_back(999);
    while (k < values.size()) {
        char head[32];
        std::snprintf(head, sizeof head, "TEST%04d%6d", year % 10000, year);
        text += head;
        const int count = 10 - ((year % 10) + 10) % 10;
        for (int j = 0; j < count && k < values.size(); ++j, ++k, ++year)
            text += " " + std::to_string(values[k]);
        text += "\r\n";
    }
    return text;
}

TEST(ComparisonRun, CompleteRunProgressLinesInOrder)
{
    auto s = test::started_state();
    load(*s, DECADAL, kDecadal, DECADAL, decadal(1755, {120, 140, 170, 190, 200, 100, 110, 130}));
    test::RecordingFrontend ui;
    ui.progress = {"a line of an earlier run"};
    ReportProbe report;
    EXPECT_TRUE(run_comparison(*s, ui, report.stage(), plenty));
    EXPECT_EQ(ui.progress, (std::vector<std::string>{
                               "Reading data from files. . . .",
                               "End reading original file. . . .",
                               "End reading verification file. . . .",
                               "Computing statistics. . . .",
                               "Remetering file. . . .",
                               "Creating output file. . . .",
                               "Verification process completed.",
                           }));
    EXPECT_EQ(ui.messages, std::vector<std::string>{});
    EXPECT_EQ(report.calls, 1);
    EXPECT_NEAR(report.diffsum, 0.23, 1e-12); // the sums come before the report
    EXPECT_TRUE(s->DATA_OK);
    EXPECT_EQ(s->FIRSTYR, 1755);
    EXPECT_EQ(s->LASTYR, 1762);
    EXPECT_EQ(s->DATAOBS, 8);
}

TEST(ComparisonRun, NoOverlapEndsAfterTheSpanStage)
{
    auto s = test::started_state();
    load(*s, DECADAL, decadal(1790, {100, 110, 120, 130, 140, 150, 160, 170, 180, 190}), DECADAL,
         decadal(1800, {100, 110, 120}));
    s->DIFFSUM = 42.0; // an earlier run's figure stays
    test::RecordingFrontend ui;
    ReportProbe report;
    EXPECT_FALSE(run_comparison(*s, ui, report.stage(), plenty));
    EXPECT_EQ(ui.progress, (std::vector<std::string>{
                               "Reading data from files. . . .",
                               "End reading original file. . . .",
                               "End reading verification file. . . .",
                               "Computing statistics. . . .",
                               "Verification process completed.",
                           }));
    EXPECT_EQ(ui.messages, std::vector<std::string>{"No overlap between the two files."});
    EXPECT_EQ(report.calls, 0);
    EXPECT_FALSE(s->DATA_OK);
    EXPECT_EQ(s->DIFFSUM, 42.0);
    EXPECT_EQ(s->LAST1, 1799);
    EXPECT_EQ(s->YEAR2, 1800);
}

// After a run that ended at the span stage the input files stand at their end; a
// new run without reopening them finds the original empty, without end marker.
TEST(ComparisonRun, RunAgainWithoutReopeningFindsNoEndMarker)
{
    auto s = test::started_state();
    load(*s, DECADAL, decadal(1790, {100, 110}), DECADAL, decadal(1800, {100, 110}));
    test::RecordingFrontend ui;
    ReportProbe report;
    ASSERT_FALSE(run_comparison(*s, ui, report.stage(), plenty));
    ASSERT_TRUE(s->RWFILE.is_open());
    ui.messages.clear();
    EXPECT_FALSE(run_comparison(*s, ui, report.stage(), plenty));
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_NE(ui.messages[0].find("original.rw"), std::string::npos) << ui.messages[0];
    EXPECT_NE(ui.messages[0].find("end marker"), std::string::npos) << ui.messages[0];
    EXPECT_EQ(s->YEAR1, 1790); // nothing was read, nothing changed
    EXPECT_EQ(s->LAST1, 1791);
    EXPECT_EQ(report.calls, 0);
}

// Every pair of format codes reads the same series through the readers the codes
// choose; a wrong reader would misread the text or refuse it.
TEST(ComparisonRun, ReadersChosenByFormatCode)
{
    const char codes[] = {TRIMS, DECADAL, DECADAL_THOU};
    for (const char original : codes) {
        for (const char verification : codes) {
            SCOPED_TRACE(testing::Message() << original << " + " << verification);
            auto s = test::started_state();
            load(*s, original, text_in(original), verification, text_in(verification));
            test::RecordingFrontend ui;
            ReportProbe report;
            EXPECT_TRUE(run_comparison(*s, ui, report.stage(), plenty));
            EXPECT_EQ(ui.messages, std::vector<std::string>{});
            EXPECT_EQ(s->FIRSTYR, 1755);
            EXPECT_EQ(s->LASTYR, 1762);
            EXPECT_NEAR(s->DATA1[1755], 1.23, 1e-12);
            EXPECT_NEAR(s->DATA2[1762], 1.20, 1e-12);
            EXPECT_NEAR(s->DIFFSUM, 0.0, 1e-12);
            EXPECT_EQ(s->OPNAME1, original == TRIMS ? "J. Doe" : "N/A");
            EXPECT_EQ(s->DATE2, verification == TRIMS ? "2024-05-01" : "N/A");
            EXPECT_TRUE(s->RWFILE.eof());
            EXPECT_TRUE(s->VERFILE.eof());
        }
    }
}

// TRIMS original and DECADAL 0.001 mm verification: the original is read first.
TEST(ComparisonRun, TrimsOriginalThenThousandthsVerification)
{
    auto s = test::started_state();
    load(*s, TRIMS, kTrims, DECADAL_THOU, "QA17A   1758  1890  2010\r\nQA17A   1760  1000  1100 -9999\r\n");
    test::RecordingFrontend ui;
    ReportProbe report;
    EXPECT_TRUE(run_comparison(*s, ui, report.stage(), plenty));
    EXPECT_EQ(ui.progress[1], "End reading original file. . . .");
    EXPECT_EQ(ui.progress[2], "End reading verification file. . . .");
    EXPECT_EQ(s->OPNAME1, "J. Doe");
    EXPECT_EQ(s->OPNAME2, "N/A");
    EXPECT_EQ(s->YEAR1, 1755);
    EXPECT_EQ(s->YEAR2, 1758);
    EXPECT_EQ(s->FIRSTYR, 1758);
    EXPECT_EQ(s->LASTYR, 1761);
    EXPECT_NEAR(s->DATA2[1758], 1.89, 1e-12);
    EXPECT_NEAR(s->DIFFSUM, 0.0, 1e-12);
}

TEST(ComparisonRun, RoomMessageDoesNotStopTheRun)
{
    auto s = test::started_state();
    load(*s, DECADAL, kDecadal, DECADAL, kDecadal);
    test::RecordingFrontend ui;
    ReportProbe report;
    EXPECT_TRUE(run_comparison(*s, ui, report.stage(), unknown_space));
    EXPECT_EQ(ui.messages, std::vector<std::string>{"Not enough room for output file."});
    EXPECT_EQ(report.calls, 1);
}

// A refused file (no end marker, a year a series cannot hold) ends the run with
// its one message; no report, and the last line still closes the panel.
TEST(ComparisonRun, RefusedFileEndsTheRun)
{
    struct Case {
        const char* what;
        std::string original, verification;
        std::vector<std::string> progress;
        const char* in_message;
    };
    const Case cases[] = {
        {"original without end marker", "QA17A   1755   123   145\r\n", kDecadal,
         {"Reading data from files. . . .", "End reading original file. . . .", "Verification process completed."},
         "original.rw"},
        {"verification beyond 9999", kDecadal, "FUTURE  9998   123   145\r\nFUTURE 10000   167   999\r\n",
         {"Reading data from files. . . .", "End reading original file. . . .",
          "End reading verification file. . . .", "Verification process completed."},
         "10000"},
        {"empty verification", kDecadal, "",
         {"Reading data from files. . . .", "End reading original file. . . .",
          "End reading verification file. . . .", "Verification process completed."},
         "verification.rw"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto s = test::started_state();
        load(*s, DECADAL, c.original, DECADAL, c.verification);
        test::RecordingFrontend ui;
        ReportProbe report;
        EXPECT_FALSE(run_comparison(*s, ui, report.stage(), plenty));
        EXPECT_EQ(ui.progress, c.progress);
        ASSERT_EQ(ui.messages.size(), 1u);
        EXPECT_NE(ui.messages[0].find(c.in_message), std::string::npos) << ui.messages[0];
        EXPECT_EQ(report.calls, 0);
    }
}

// Undefined figures are no reason to stop: a one-year span, constant and zero
// widths all run to the report.
TEST(ComparisonRun, DegenerateSeriesRunToTheReport)
{
    struct Case {
        const char* what;
        std::string original, verification;
    };
    const Case cases[] = {
        {"one common year", decadal(1750, {100, 120, 130, 140, 150}), decadal(1754, {150, 160})},
        {"two common years", decadal(1750, {100, 120, 130, 140, 150}), decadal(1753, {150, 160})},
        {"constant widths", decadal(1750, std::vector<int>(12, 100)), decadal(1750, std::vector<int>(12, 100))},
        {"zero widths", decadal(1750, std::vector<int>(12, 0)), decadal(1750, std::vector<int>(12, 0))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto s = test::started_state();
        load(*s, DECADAL, c.original, DECADAL, c.verification);
        test::RecordingFrontend ui;
        ReportProbe report;
        EXPECT_TRUE(run_comparison(*s, ui, report.stage(), plenty));
        EXPECT_EQ(report.calls, 1);
        EXPECT_EQ(ui.messages, std::vector<std::string>{});
        EXPECT_FALSE(std::isfinite(s->ROOTMSE)); // each case leaves the fit's error undefined
    }
}

TEST(ComparisonRun, TwoThousandYearFiles)
{
    std::vector<int> widths;
    for (int k = 0; k < 2000; ++k)
        widths.push_back(100 + (k * 37) % 91);
    auto s = test::started_state();
    load(*s, DECADAL, decadal(1, widths), DECADAL, decadal(1, widths));
    test::RecordingFrontend ui;
    ReportProbe report;
    EXPECT_TRUE(run_comparison(*s, ui, report.stage(), plenty));
    EXPECT_EQ(s->DATAOBS, 2000);
    EXPECT_EQ(s->LASTYR, 2000);
    EXPECT_EQ(s->SLOPE, 1.0);
    EXPECT_EQ(s->ROOTMSE, 0.0);
    EXPECT_EQ(report.calls, 1);
}

// The series are never cleared: after long files, shorter ones leave the years
// beyond them as they were, and no figure of the second run depends on them.
TEST(ComparisonRun, NothingIsClearedBetweenRuns)
{
    std::vector<int> long_original, long_verification;
    for (int k = 0; k < 60; ++k) {
        long_original.push_back(300 + k);
        long_verification.push_back(310 + 2 * k);
    }
    const std::string short_original = decadal(1760, {100, 120, 90, 150, 110, 130});
    const std::string short_verification = decadal(1758, {80, 105, 115, 95, 140, 110, 125, 99});

    auto s = test::started_state();
    test::RecordingFrontend ui;
    ReportProbe report;
    load(*s, DECADAL, decadal(1750, long_original), DECADAL, decadal(1750, long_verification));
    ASSERT_TRUE(run_comparison(*s, ui, report.stage(), plenty));
    const double kept1 = s->DATA1[1800];
    const double kept2 = s->DATA2[1800];
    load(*s, DECADAL, short_original, DECADAL, short_verification);
    ASSERT_TRUE(run_comparison(*s, ui, report.stage(), plenty));

    auto fresh = test::started_state();
    load(*fresh, DECADAL, short_original, DECADAL, short_verification);
    ASSERT_TRUE(run_comparison(*fresh, ui, report.stage(), plenty));

    EXPECT_EQ(s->DATA1[1800], kept1);
    EXPECT_EQ(s->DATA2[1800], kept2);
    EXPECT_NE(fresh->DATA1[1800], kept1);
    EXPECT_EQ(s->FIRSTYR, 1760);
    EXPECT_EQ(s->LASTYR, 1765);
    for (const auto& [a, b] :
         {std::pair{s->MEAN1, fresh->MEAN1}, {s->MED1, fresh->MED1}, {s->VAR1, fresh->VAR1}, {s->SKEW2, fresh->SKEW2},
          {s->KURT2, fresh->KURT2}, {s->GAMMA1, fresh->GAMMA1}, {s->SENSE2, fresh->SENSE2}, {s->R1, fresh->R1},
          {s->SLOPE, fresh->SLOPE}, {s->INT, fresh->INT}, {s->R, fresh->R}, {s->ROOTMSE, fresh->ROOTMSE},
          {s->DIFFSUM, fresh->DIFFSUM}, {s->AVDIFSQ, fresh->AVDIFSQ}})
        EXPECT_EQ(a, b);
}

// A run on a file that is not open ends at its first read with the reason.
TEST(ComparisonRun, ClosedInputFileFailsAtItsFirstRead)
{
    auto s = test::started_state();
    s->VERFILE.open_text(kDecadal, "verification.rw");
    test::RecordingFrontend ui;
    ReportProbe report;
    EXPECT_THROW(run_comparison(*s, ui, report.stage(), plenty), IoError);
    EXPECT_EQ(report.calls, 0);
    EXPECT_EQ(ui.progress, std::vector<std::string>{"Reading data from files. . . ."});
}

TEST(StartValues, NoFileChosenAndBothFormatsDecadal)
{
    RunState s;
    set_start_values(s, "/lab");
    EXPECT_EQ(s.IN1FILE, " ");
    EXPECT_EQ(s.IN2FILE, " ");
    EXPECT_EQ(s.IN3FILE, " ");
    EXPECT_EQ(s.RWFORMAT, 'D');
    EXPECT_EQ(s.VERFORMAT, 'D');
    EXPECT_EQ(s.REMETERPATH, "/lab");
    EXPECT_TRUE(s.DATA_OK);
    EXPECT_EQ(s.LAST1, 0);
    // Every year from -9999 to 9999 is an entry, year 0 included, all 0.0 at first.
    EXPECT_TRUE(DATALIST::holds(-9999));
    EXPECT_TRUE(DATALIST::holds(9999));
    EXPECT_FALSE(DATALIST::holds(-10000));
    EXPECT_FALSE(DATALIST::holds(10000));
    s.DATA1[0] = 1.5;
    s.DATA1[-9999] = 2.5;
    s.DATA1[9999] = 3.5;
    EXPECT_EQ(s.DATA1[0], 1.5);
    EXPECT_EQ(s.DATA1[-9999], 2.5);
    EXPECT_EQ(s.DATA1[9999], 3.5);
    EXPECT_EQ(s.DATA1[1], 0.0);
    EXPECT_EQ(s.DATA2[0], 0.0);
}

TEST(ClosedFilesMessage, NamesTheFilesThatAreNotOpen)
{
    test::ScratchDirectory dir;
    struct Case {
        bool original, verification, output;
        const char* message;
    };
    const Case cases[] = {
        {true, true, true, ""},
        {false, true, true, "The original file is not open. Choose it again, or choose \"File | Reopen All\"."},
        {true, true, false, "The output file is not open. Choose it again, or choose \"File | Reopen All\"."},
        {false, false, true,
         "The original and verification files are not open. Choose them again, or choose \"File | Reopen All\"."},
        {false, false, false,
         "The original, verification and output files are not open. Choose them again, or choose \"File | Reopen "
         "All\"."},
    };
    for (const Case& c : cases) {
        RunState s;
        if (c.original)
            s.RWFILE.open_text("", "a");
        if (c.verification)
            s.VERFILE.open_text("", "b");
        if (c.output)
            s.OUTFILE.create("out.ver");
        EXPECT_EQ(closed_files_message(s), c.message);
    }
}

// A real pair: one series of a laboratory's decadal file (identifier 641114 of
// co021.rwl, 1270 to 1963, with one absent ring written as 0 in 1816 to 1875) and
// a TRIMS file (1816 to 1875). Expected figures worked out independently over the
// 60 common years (two-pass sums in a second implementation), to six decimals.
TEST(ComparisonRun, RealDecadalSeriesAgainstRealTrimsFile)
{
    const auto real = std::filesystem::path(REMETER_SOURCE_DIR) / ".." / "shared" / "data" / "real";
    if (!std::filesystem::exists(real / "co021.rwl") || !std::filesystem::exists(real / "GRC04B.txt"))
        GTEST_SKIP() << "no real data beside the repository: " << real;
    const std::string all = test::read_bytes(real / "co021.rwl");
    std::string series;
    for (std::size_t at = 0; at < all.size();) {
        const std::size_t end = std::min(all.find('\n', at), all.size() - 1);
        if (all.compare(at, 7, "641114 ") == 0)
            series += all.substr(at, end - at + 1);
        at = end + 1;
    }
    auto s = test::started_state();
    s->RWFORMAT = DECADAL;
    s->VERFORMAT = TRIMS;
    s->RWFILE.open_text(series, "co021.rwl (641114)");
    s->VERFILE.open((real / "GRC04B.txt").string());
    test::RecordingFrontend ui;
    ReportProbe report;
    ASSERT_TRUE(run_comparison(*s, ui, report.stage(), plenty));
    EXPECT_EQ(s->FIRSTYR, 1816);
    EXPECT_EQ(s->LASTYR, 1875);
    EXPECT_EQ(s->DATAOBS, 60);
    constexpr double k6 = 5e-7;
    EXPECT_NEAR(s->MEAN1, 0.228168, k6); // the absent ring counts as 0.0001
    EXPECT_NEAR(s->MEAN2, 1.748000, k6);
    EXPECT_NEAR(s->MED1, 0.230000, k6);
    EXPECT_NEAR(s->VAR1, 0.012333, k6);
    EXPECT_NEAR(s->VAR2, 0.465681, k6);
    EXPECT_NEAR(s->SENSE1, 0.550097, k6);
    EXPECT_NEAR(s->R1, 0.239791, k6);
    EXPECT_NEAR(s->R2, 0.327425, k6);
    EXPECT_NEAR(s->SLOPE, 0.061786, k6);
    EXPECT_NEAR(s->INT, 0.120165, k6);
    EXPECT_NEAR(s->R, 0.379651, k6);
    EXPECT_NEAR(s->ROOTMSE, 0.103625, k6);
    EXPECT_NEAR(s->DIFFSUM, 91.19, 1e-9);
    EXPECT_NEAR(s->DIFFSQ, 163.4013, 1e-9);
    EXPECT_NEAR(s->AVDIFSQ, 2.723355, k6);
    const Verdict verdict = ACCEPT_TEST(s->AVDIFSQ);
    EXPECT_FALSE(verdict.hardwoods_accept);
    EXPECT_FALSE(verdict.conifers_accept);
}

} // namespace
} // namespace remeter
