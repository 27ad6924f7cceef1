// Tests of core/run: the order of the stages of a run, its progress lines and notes,
// the readers chosen by format code, the series chosen by identifier, and runs one
// after another.
#include "core/run.h"

#include "core/errors.h"
#include "core/readers.h"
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
        return [this](const RunResult& r, Frontend& ui) {
            ++calls;
            diffsum = r.comparison.DIFFSUM;
            ui.add_progress("Creating output file. . . .");
        };
    }
};

// One series, 1755 to 1762, written in each of the three formats.
const char* const kDecadal = "QA17A   1755   123   145   167   189   201\r\n"
                             "QA17A   1760   100   110   120   999\r\n";
const char* const kDecadalThou = "QA17A   1755  1230  1450  1670  1890  2010\r\n"
                                 "QA17A   1760  1000  1100  1200 -9999\r\n";
const char* const kTrims =
    "J. Doe\r\n2024-05-01\r\n1755\r\n123\r\n145\r\n167\r\n189\r\n201\r\n100\r\n110\r\n120\r\n999\r\n";

const char* text_in(FormatCode code)
{
    return code == FormatCode::trims ? kTrims : code == FormatCode::decadal ? kDecadal : kDecadalThou;
}

void load(RunFiles& s, FormatCode original_code, const std::string& original, FormatCode verification_code,
          const std::string& verification)
{
    s.RWFORMAT = original_code;
    s.VERFORMAT = verification_code;
    s.IN1FILE = "original.rw";
    s.RWFILE.open_text(original, s.IN1FILE);
    s.IN2FILE = "verification.rw";
    s.VERFILE.open_text(verification, s.IN2FILE);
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
        std::snprintf(head, sizeof head, "TEST  %6d", year);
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
    auto s = test::started_files();
    load(*s, FormatCode::decadal, kDecadal, FormatCode::decadal,
         decadal(1755, {120, 140, 170, 190, 200, 100, 110, 130}));
    test::RecordingFrontend ui;
    ui.progress = {"a line of an earlier run"};
    ReportProbe report;
    const std::optional<RunResult> r = run_comparison(*s, ui, report.stage(), plenty);
    ASSERT_TRUE(r.has_value());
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
    EXPECT_EQ(ui.notes, std::vector<std::string>{});
    EXPECT_EQ(report.calls, 1);
    EXPECT_NEAR(report.diffsum, 0.23, 1e-12); // the sums come before the report
    EXPECT_EQ(r->comparison.span.FIRSTYR, 1755);
    EXPECT_EQ(r->comparison.span.LASTYR, 1762);
    EXPECT_EQ(r->comparison.span.DATAOBS(), 8);
    EXPECT_EQ(r->original.name, "original.rw");
    EXPECT_EQ(r->original.series, "QA17A");
    EXPECT_EQ(r->verification.series, "TEST");
    EXPECT_EQ(r->verification.shown(), "verification.rw");
}

TEST(ComparisonRun, NoOverlapEndsAfterTheSpanStage)
{
    auto s = test::started_files();
    load(*s, FormatCode::decadal, decadal(1790, {100, 110, 120, 130, 140, 150, 160, 170, 180, 190}),
         FormatCode::decadal, decadal(1800, {100, 110, 120}));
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
}

// After a run the input files stand at their end; a new run without reopening them
// finds the original empty.
TEST(ComparisonRun, RunAgainWithoutReopeningFindsAnEmptyFile)
{
    auto s = test::started_files();
    load(*s, FormatCode::decadal, decadal(1790, {100, 110}), FormatCode::decadal, decadal(1800, {100, 110}));
    test::RecordingFrontend ui;
    ReportProbe report;
    ASSERT_FALSE(run_comparison(*s, ui, report.stage(), plenty));
    ASSERT_TRUE(s->RWFILE.is_open());
    ui.messages.clear();
    EXPECT_FALSE(run_comparison(*s, ui, report.stage(), plenty));
    EXPECT_EQ(ui.messages, std::vector<std::string>{
                               "The original file \"original.rw\" holds no series: no line of ring widths was found."});
    EXPECT_EQ(report.calls, 0);
}

// Every pair of format codes reads the same series through the readers the codes
// choose; a wrong reader would misread the text or refuse it.
TEST(ComparisonRun, ReadersChosenByFormatCode)
{
    const FormatCode codes[] = {FormatCode::trims, FormatCode::decadal, FormatCode::decadal_thou};
    for (const FormatCode original : codes) {
        for (const FormatCode verification : codes) {
            SCOPED_TRACE(testing::Message() << original << " + " << verification);
            auto s = test::started_files();
            load(*s, original, text_in(original), verification, text_in(verification));
            test::RecordingFrontend ui;
            ReportProbe report;
            const std::optional<RunResult> r = run_comparison(*s, ui, report.stage(), plenty);
            ASSERT_TRUE(r.has_value());
            EXPECT_EQ(ui.messages, std::vector<std::string>{});
            const Comparison& c = r->comparison;
            EXPECT_EQ(c.span.FIRSTYR, 1755);
            EXPECT_EQ(c.span.LASTYR, 1762);
            EXPECT_NEAR(c.original[1755], 1.23, 1e-12);
            EXPECT_NEAR(c.verification[1762], 1.20, 1e-12);
            EXPECT_NEAR(c.DIFFSUM, 0.0, 1e-12);
            EXPECT_EQ(c.original.operator_name, original == FormatCode::trims ? "J. Doe" : "N/A");
            EXPECT_EQ(c.verification.date, verification == FormatCode::trims ? "2024-05-01" : "N/A");
            EXPECT_EQ(r->original.format, original);
            EXPECT_EQ(r->verification.format, verification);
            EXPECT_TRUE(s->RWFILE.eof());
            EXPECT_TRUE(s->VERFILE.eof());
        }
    }
}

// TRIMS original and DECADAL 0.001 mm verification: the original is read first.
TEST(ComparisonRun, TrimsOriginalThenThousandthsVerification)
{
    auto s = test::started_files();
    load(*s, FormatCode::trims, kTrims, FormatCode::decadal_thou,
         "QA17A   1758  1890  2010\r\nQA17A   1760  1000  1100 -9999\r\n");
    test::RecordingFrontend ui;
    ReportProbe report;
    const std::optional<RunResult> r = run_comparison(*s, ui, report.stage(), plenty);
    ASSERT_TRUE(r.has_value());
    EXPECT_EQ(ui.progress[1], "End reading original file. . . .");
    EXPECT_EQ(ui.progress[2], "End reading verification file. . . .");
    const Comparison& c = r->comparison;
    EXPECT_EQ(c.original.operator_name, "J. Doe");
    EXPECT_EQ(c.verification.operator_name, "N/A");
    EXPECT_EQ(c.original.first_year, 1755);
    EXPECT_EQ(c.verification.first_year, 1758);
    EXPECT_EQ(c.span.FIRSTYR, 1758);
    EXPECT_EQ(c.span.LASTYR, 1761);
    EXPECT_NEAR(c.verification[1758], 1.89, 1e-12);
    EXPECT_NEAR(c.DIFFSUM, 0.0, 1e-12);
}

TEST(ComparisonRun, RoomMessageDoesNotStopTheRun)
{
    auto s = test::started_files();
    load(*s, FormatCode::decadal, kDecadal, FormatCode::decadal, kDecadal);
    test::RecordingFrontend ui;
    ReportProbe report;
    EXPECT_TRUE(run_comparison(*s, ui, report.stage(), unknown_space));
    EXPECT_EQ(ui.messages, std::vector<std::string>{"Not enough room for output file."});
    EXPECT_EQ(report.calls, 1);
}

// A refused file ends the run with its one message; no report, the reader's line
// still follows, and the last line still closes the panel. A refused original is not
// followed by the reading of the verification file.
TEST(ComparisonRun, RefusedFileEndsTheRun)
{
    struct Case {
        const char* what;
        std::string original, verification;
        std::string original_series, verification_series;
        std::vector<std::string> progress;
        std::string message;
    };
    const std::vector<std::string> after_original = {
        "Reading data from files. . . .", "End reading original file. . . .", "Verification process completed."};
    const std::vector<std::string> after_both = {"Reading data from files. . . .", "End reading original file. . . .",
                                                 "End reading verification file. . . .",
                                                 "Verification process completed."};
    const std::string two_series = "AB1     1755 123 145 999\r\nAB2     1755 120 140 150 999\r\n";
    const Case cases[] = {
        {"original without end marker", "QA17A   1755   123   145\r\n", kDecadal, "", "", after_original,
         "The original file \"original.rw\" has no end marker: 999 must follow its last value."},
        {"verification beyond 9999", kDecadal, "FUTURE  9998   123   145\r\nFUTURE  10000   167   999\r\n", "", "",
         after_both,
         "The verification file \"verification.rw\" has a value for the year 10000, outside the years -9999 to "
         "9999 that a series can hold."},
        {"empty verification", kDecadal, "", "", "", after_both,
         "The verification file \"verification.rw\" holds no series: no line of ring widths was found."},
        {"a short line in the verification", kDecadal, "QA17A   1755   123   145\r\nQA17A   1760   100   999\r\n", "",
         "", after_both, "verification.rw, line 2: the line says 1760 but 1757 is due (a value missing on line 1?)"},
        {"several series, none chosen", two_series, kDecadal, "", "", after_original,
         "The original file \"original.rw\" holds 2 series; choose one: AB1 (1755-1756), AB2 (1755-1757)."},
        {"a series the verification does not hold", kDecadal, two_series, "", "AB3", after_both,
         "The verification file \"verification.rw\" holds no series \"AB3\"; it holds AB1 (1755-1756), AB2 "
         "(1755-1757)."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto s = test::started_files();
        load(*s, FormatCode::decadal, c.original, FormatCode::decadal, c.verification);
        s->RWSERIES = c.original_series;
        s->VERSERIES = c.verification_series;
        test::RecordingFrontend ui;
        ReportProbe report;
        EXPECT_FALSE(run_comparison(*s, ui, report.stage(), plenty));
        EXPECT_EQ(ui.progress, c.progress);
        EXPECT_EQ(ui.messages, std::vector<std::string>{c.message});
        EXPECT_EQ(report.calls, 0);
    }
}

// The series of each file chosen by identifier; the report names each file with the
// series when the file holds several.
TEST(ComparisonRun, SeriesChosenByIdentifier)
{
    auto s = test::started_files();
    load(*s, FormatCode::decadal, "Site header\r\nAB1     1755 123 145 999\r\nAB2     1755 120 140 150 999\r\n",
         FormatCode::decadal, kDecadal);
    s->RWSERIES = "AB2";
    s->VERSERIES = "QA17A";
    test::RecordingFrontend ui;
    ReportProbe report;
    const std::optional<RunResult> r = run_comparison(*s, ui, report.stage(), plenty);
    ASSERT_TRUE(r.has_value());
    EXPECT_EQ(r->comparison.original.id, "AB2");
    EXPECT_EQ(r->comparison.span.LASTYR, 1757);
    EXPECT_NEAR(r->comparison.original[1757], 1.50, 1e-12);
    EXPECT_EQ(r->original.shown(), "original.rw (series AB2)");
    EXPECT_EQ(r->verification.shown(), "verification.rw");
    EXPECT_EQ(ui.messages, std::vector<std::string>{});
}

// Header lines are skipped with a note to the front end, not a message: the run goes on.
TEST(ComparisonRun, SkippedHeaderLinesGiveANote)
{
    auto s = test::started_files();
    load(*s, FormatCode::decadal, "Site: Mesa Verde\r\n" + std::string(kDecadal), FormatCode::decadal_thou,
         "K00    1 Kildonan Park\nK00    2 Canada\nK00    3 Scott\n" + std::string(kDecadalThou));
    test::RecordingFrontend ui;
    ReportProbe report;
    ASSERT_TRUE(run_comparison(*s, ui, report.stage(), plenty));
    EXPECT_EQ(ui.notes, (std::vector<std::string>{
                            "Skipped 1 header line at the start of the original file \"original.rw\".",
                            "Skipped 3 header lines at the start of the verification file \"verification.rw\".",
                        }));
    EXPECT_EQ(ui.messages, std::vector<std::string>{});
    EXPECT_EQ(ui.progress.size(), 7u);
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
        auto s = test::started_files();
        load(*s, FormatCode::decadal, c.original, FormatCode::decadal, c.verification);
        test::RecordingFrontend ui;
        ReportProbe report;
        const std::optional<RunResult> r = run_comparison(*s, ui, report.stage(), plenty);
        ASSERT_TRUE(r.has_value());
        EXPECT_EQ(report.calls, 1);
        EXPECT_EQ(ui.messages, std::vector<std::string>{});
        EXPECT_FALSE(std::isfinite(r->comparison.ROOTMSE)); // each case leaves the fit's error undefined
    }
}

TEST(ComparisonRun, TwoThousandYearFiles)
{
    std::vector<int> widths;
    for (int k = 0; k < 2000; ++k)
        widths.push_back(100 + (k * 37) % 91);
    auto s = test::started_files();
    load(*s, FormatCode::decadal, decadal(1, widths), FormatCode::decadal, decadal(1, widths));
    test::RecordingFrontend ui;
    ReportProbe report;
    const std::optional<RunResult> r = run_comparison(*s, ui, report.stage(), plenty);
    ASSERT_TRUE(r.has_value());
    EXPECT_EQ(r->comparison.span.DATAOBS(), 2000);
    EXPECT_EQ(r->comparison.span.LASTYR, 2000);
    EXPECT_EQ(r->comparison.SLOPE, 1.0);
    EXPECT_EQ(r->comparison.ROOTMSE, 0.0);
    EXPECT_EQ(report.calls, 1);
}

// A run on a file that is not open ends at its first read with the reason.
TEST(ComparisonRun, ClosedInputFileFailsAtItsFirstRead)
{
    auto s = test::started_files();
    s->IN2FILE = "verification.rw";
    s->VERFILE.open_text(kDecadal, s->IN2FILE);
    test::RecordingFrontend ui;
    ReportProbe report;
    EXPECT_THROW(run_comparison(*s, ui, report.stage(), plenty), IoError);
    EXPECT_EQ(report.calls, 0);
    EXPECT_EQ(ui.progress, std::vector<std::string>{"Reading data from files. . . ."});
}

TEST(StartValues, NoFileChosenAndBothFormatsDecadal)
{
    RunFiles s;
    set_start_values(s, "/lab");
    EXPECT_EQ(s.IN1FILE, " ");
    EXPECT_EQ(s.IN2FILE, " ");
    EXPECT_EQ(s.IN3FILE, " ");
    EXPECT_TRUE(is_blank(s.IN1FILE));
    EXPECT_EQ(s.RWFORMAT, FormatCode::decadal);
    EXPECT_EQ(s.VERFORMAT, FormatCode::decadal);
    EXPECT_EQ(s.RWSERIES, "");
    EXPECT_EQ(s.VERSERIES, "");
    EXPECT_EQ(s.REMETERPATH, "/lab");
    // A series can hold every year from -9999 to 9999, year 0 included.
    EXPECT_TRUE(year_in_range(-9999));
    EXPECT_TRUE(year_in_range(0));
    EXPECT_TRUE(year_in_range(9999));
    EXPECT_FALSE(year_in_range(-10000));
    EXPECT_FALSE(year_in_range(10000));
}

// A real pair: one series of a laboratory's decadal file (identifier 641114 of
// co021.rwl, 1270 to 1963, with one absent ring written as 0 in 1816 to 1875) and
// a TRIMS file (1816 to 1875). Expected figures worked out independently over the
// 60 common years (two-pass sums in a second implementation), to six decimals.
TEST(ComparisonRun, RealDecadalSeriesAgainstRealTrimsFile)
{
    if (!std::filesystem::exists(test::real_data("co021.rwl")) ||
        !std::filesystem::exists(test::real_data("GRC04B.txt")))
        GTEST_SKIP() << "no real data in tests/data/real: " << test::real_data("");
    auto s = test::started_files();
    s->RWFORMAT = FormatCode::decadal;
    s->VERFORMAT = FormatCode::trims;
    s->RWSERIES = "641114";
    s->IN1FILE = "co021.rwl";
    s->RWFILE.open(test::real_data("co021.rwl").string());
    s->IN2FILE = "GRC04B.txt";
    s->VERFILE.open(test::real_data("GRC04B.txt").string());
    test::RecordingFrontend ui;
    ReportProbe report;
    const std::optional<RunResult> r = run_comparison(*s, ui, report.stage(), plenty);
    ASSERT_TRUE(r.has_value()) << (ui.messages.empty() ? "" : ui.messages[0]);
    EXPECT_EQ(r->original.shown(), "co021.rwl (series 641114)");
    const Comparison& c = r->comparison;
    EXPECT_EQ(c.span.FIRSTYR, 1816);
    EXPECT_EQ(c.span.LASTYR, 1875);
    EXPECT_EQ(c.span.DATAOBS(), 60);
    constexpr double k6 = 5e-7;
    EXPECT_NEAR(c.MEAN1, 0.228168, k6); // the absent ring counts as 0.0001
    EXPECT_NEAR(c.MEAN2, 1.748000, k6);
    EXPECT_NEAR(c.MED1, 0.230000, k6);
    EXPECT_NEAR(c.VAR1, 0.012333, k6);
    EXPECT_NEAR(c.VAR2, 0.465681, k6);
    EXPECT_NEAR(c.SENSE1, 0.550097, k6);
    EXPECT_NEAR(c.R1, 0.239791, k6);
    EXPECT_NEAR(c.R2, 0.327425, k6);
    EXPECT_NEAR(c.SLOPE, 0.061786, k6);
    EXPECT_NEAR(c.INT, 0.120165, k6);
    EXPECT_NEAR(c.R, 0.379651, k6);
    EXPECT_NEAR(c.ROOTMSE, 0.103625, k6);
    EXPECT_NEAR(c.DIFFSUM, 91.19, 1e-9);
    EXPECT_NEAR(c.DIFFSQ, 163.4013, 1e-9);
    EXPECT_NEAR(c.AVDIFSQ, 2.723355, k6);
    EXPECT_FALSE(c.verdict().hardwoods_accept);
    EXPECT_FALSE(c.verdict().conifers_accept);
}

// Every series of two real laboratory files compared with itself, chosen by its
// identifier in both slots: a perfect fit, accepted at both levels, no year marked.
TEST(ComparisonRun, EverySeriesOfRealFilesAgainstItself)
{
    const struct {
        const char* file;
        FormatCode format;
        int header_lines;
    } files[] = {{"co021.rwl", FormatCode::decadal, 0}, {"cana181.rwl", FormatCode::decadal_thou, 3}};
    for (const auto& real : files) {
        const auto path = test::real_data(real.file);
        if (!std::filesystem::exists(path))
            GTEST_SKIP() << "no real data in tests/data/real: " << path;
        TextFile whole;
        whole.open(path.string());
        const MeasurementFile m = read_measurements(whole, real.format, Input::original);
        ASSERT_EQ(m.header_lines, real.header_lines) << real.file;
        ASSERT_GT(m.series.size(), 1u) << real.file;
        for (const Series& series : m.series) {
            SCOPED_TRACE(std::string(real.file) + " " + series.id);
            auto s = test::started_files();
            s->RWFORMAT = s->VERFORMAT = real.format;
            s->RWSERIES = s->VERSERIES = series.id;
            s->IN1FILE = s->IN2FILE = real.file;
            s->RWFILE.open(path.string());
            s->VERFILE.open(path.string());
            test::RecordingFrontend ui;
            const std::optional<RunResult> r = read_files(*s, ui, plenty);
            ASSERT_TRUE(r.has_value()) << (ui.messages.empty() ? "" : ui.messages[0]);
            const Comparison& c = r->comparison;
            EXPECT_EQ(c.span.FIRSTYR, series.first_year);
            EXPECT_EQ(c.span.LASTYR, series.last_year);
            EXPECT_EQ(c.SLOPE, 1.0);
            EXPECT_EQ(c.AVDIFSQ, 0.0);
            EXPECT_TRUE(c.verdict().hardwoods_accept);
            EXPECT_TRUE(c.verdict().conifers_accept);
            for (int year = c.span.FIRSTYR; year <= c.span.LASTYR; ++year)
                ASSERT_EQ(OUTLIER_TEST(c, year).mark, ' ') << year;
            EXPECT_EQ(ui.notes.size(), real.header_lines > 0 ? 2u : 0u);
        }
    }
}

} // namespace
} // namespace remeter
