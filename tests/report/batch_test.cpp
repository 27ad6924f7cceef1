// Tests of remeter-cli --all: a real site file against a remeasured copy written by the
// test, as a table, as CSV, as JSON and as a folder of reports; every row against the
// one-pair run on its series; identifiers that are not safe file names; and each exit
// status.
#include "app/cli.h"
#include "core/comparison.h"
#include "core/findings.h"
#include "report/batch_report.h"
#include "report/report.h"
#include "tests/report/cli_support.h"
#include "tests/support/test_support.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <filesystem>
#include <map>
#include <optional>
#include <set>

namespace remeter {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using test::cli;
using test::lines_of;

const fs::path kFixtures = REMETER_REPORT_FIXTURES;

// RFC 4180: records end with CR LF; a field is bare (no comma, quote, CR or LF) or
// quoted, with a quote inside written twice. Fails the test on anything else.
std::vector<std::vector<std::string>> parse_csv(const std::string& text)
{
    std::vector<std::vector<std::string>> records;
    std::vector<std::string> record;
    std::string field;
    std::size_t k = 0;
    while (k < text.size()) {
        if (text[k] == '"') {
            for (++k;; ++k) {
                if (k >= text.size()) {
                    ADD_FAILURE() << "unterminated quoted field";
                    return records;
                }
                if (text[k] == '"') {
                    if (k + 1 < text.size() && text[k + 1] == '"')
                        ++k;
                    else
                        break;
                }
                field += text[k];
            }
            ++k;
        } else {
            while (k < text.size() && text[k] != ',' && text[k] != '\r' && text[k] != '\n' && text[k] != '"')
                field += text[k++];
        }
        if (k < text.size() && text[k] == ',') {
            record.push_back(std::move(field));
            field.clear();
            ++k;
        } else if (text.compare(k, 2, "\r\n") == 0) {
            record.push_back(std::move(field));
            field.clear();
            records.push_back(std::move(record));
            record.clear();
            k += 2;
        } else {
            ADD_FAILURE() << "bad CSV at byte " << k << ": " << text.substr(k, 20);
            return records;
        }
    }
    EXPECT_TRUE(record.empty() && field.empty()) << "the last record must end with CR LF";
    return records;
}

const std::vector<std::string> kCsvHeader = {"id",
                                             "status",
                                             "first_year",
                                             "last_year",
                                             "years",
                                             "r",
                                             "slope",
                                             "avdifsq",
                                             "verdict_0.05",
                                             "verdict_0.01",
                                             "relative_bias",
                                             "dating",
                                             "original_file",
                                             "verification_file"};

std::string csv_figure(double value) { return std::isfinite(value) ? fixed(value, 0, 6) : ""; }

// What the one-pair run gives for one identifier: the series of both files by that
// identifier, compared and examined on their own.
struct OnePair {
    Comparison c;
    Findings findings;
};

std::optional<OnePair> one_pair(const MeasurementFile& a, const MeasurementFile& b, const std::string& id)
{
    const auto in = [&](const MeasurementFile& f) -> const Series* {
        for (const Series& s : f.series)
            if (s.id == id)
                return &s;
        return nullptr;
    };
    const Series* sa = in(a);
    const Series* sb = in(b);
    if (!sa || !sb || !common_span(*sa, *sb))
        return std::nullopt;
    OnePair p{compare(*sa, *sb), {}};
    p.findings = examine(p.c);
    return p;
}

// The CSV rows of a batch against the one-pair figures of each identifier; every row
// ends with the base names of the two files.
void expect_rows_are_the_one_pair_figures(const std::vector<std::vector<std::string>>& rows, const MeasurementFile& a,
                                          const MeasurementFile& b, const std::string& a_name,
                                          const std::string& b_name)
{
    for (std::size_t k = 1; k < rows.size(); ++k) {
        const auto& row = rows[k];
        SCOPED_TRACE("row of " + row[0]);
        ASSERT_EQ(row.size(), kCsvHeader.size());
        EXPECT_EQ(row[row.size() - 2], a_name);
        EXPECT_EQ(row.back(), b_name);
        const auto p = one_pair(a, b, row[0]);
        if (!p) {
            EXPECT_NE(row[1], "compared");
            EXPECT_EQ(std::count(row.begin() + 2, row.end(), ""), 10);
            continue;
        }
        const Comparison& c = p->c;
        const Verdict v = c.verdict();
        EXPECT_EQ(row, (std::vector<std::string>{
                           row[0], "compared", std::to_string(c.span.FIRSTYR), std::to_string(c.span.LASTYR),
                           std::to_string(c.span.DATAOBS()), csv_figure(c.R), csv_figure(c.SLOPE),
                           csv_figure(c.AVDIFSQ), v.hardwoods_accept ? "ACCEPT" : "REJECT",
                           v.conifers_accept ? "ACCEPT" : "REJECT", csv_figure(p->findings.agreement.relative_bias),
                           dating_finding(p->findings.dating), a_name, b_name}));
    }
}

// A single run's output for one identifier of both files.
test::CliResult single_run(const std::string& mode, FormatCode format_a, FormatCode format_b, const std::string& a,
                           const std::string& b, const std::string& id)
{
    std::vector<std::string> args = {"--original-format",
                                     std::string(1, format_letter(format_a)),
                                     "--verification-format",
                                     std::string(1, format_letter(format_b)),
                                     "--original-series",
                                     id,
                                     "--verification-series",
                                     id,
                                     a,
                                     b};
    if (!mode.empty())
        args.insert(args.begin(), mode);
    return cli(args);
}

std::set<std::string> files_under(const fs::path& dir)
{
    std::set<std::string> names;
    for (const auto& entry : fs::recursive_directory_iterator(dir))
        names.insert(fs::relative(entry.path(), dir).generic_string());
    return names;
}

// ---------------------------------------------------------------------------------
// cana181.rwl (three header lines, 0.001 mm, 44 series) against a remeasured copy:
// every width off by up to 2 %, three series dropped, one with a ring missed in its
// middle, one moved past its original's last year, and one series only the copy holds.

class SiteFiles : public ::testing::Test {
protected:
    static constexpr std::size_t kDropped[] = {2, 9, 17};
    static constexpr std::size_t kMoved = 5;

    void SetUp() override
    {
        if (!fs::exists(test::real_data("cana181.rwl")))
            GTEST_SKIP() << "no real data in tests/data/real: " << test::real_data("");
        fs::copy_file(test::real_data("cana181.rwl"), "cana181.rwl");
        original = test::read_file("cana181.rwl", FormatCode::decadal_thou);
        ASSERT_GT(original.series.size(), 20u);
        ASSERT_GT(original.header_lines, 0);

        missed = 0;
        for (std::size_t k = 0; k < original.series.size(); ++k)
            if (original.series[k].years() > original.series[missed].years())
                missed = k;
        ASSERT_NE(missed, kMoved);
        ASSERT_EQ(std::count(std::begin(kDropped), std::end(kDropped), missed), 0);
        const Series& m = original.series[missed];
        missed_year = m.first_year + m.years() / 2;

        std::vector<Series> copy, dated;
        for (std::size_t k = 0; k < original.series.size(); ++k) {
            if (std::count(std::begin(kDropped), std::end(kDropped), k))
                continue;
            Series s = test::remeasured(original.series[k], static_cast<int>(k));
            if (k == missed)
                s = test::missed_ring(s, missed_year);
            if (k == kMoved) {
                dated.push_back(s);
                const int shift = s.years() + 10;
                s.first_year += shift;
                s.last_year += shift;
            } else {
                dated.push_back(s);
            }
            copy.push_back(s);
        }
        Series extra = test::remeasured(original.series[0], 99);
        extra.id = "extra01";
        copy.push_back(extra);
        test::write_bytes("remeasured.rwl", test::decadal_text(copy, FormatCode::decadal_thou));
        test::write_bytes("dated.rwl", test::decadal_text(dated, FormatCode::decadal_thou));
        remeasured = test::read_file("remeasured.rwl", FormatCode::decadal_thou, Input::verification);
    }

    test::CliResult all(std::vector<std::string> options, const std::string& verification = "remeasured.rwl")
    {
        std::vector<std::string> args = {"--all", "--original-format", "X", "--verification-format", "X"};
        args.insert(args.end(), options.begin(), options.end());
        args.insert(args.end(), {"cana181.rwl", verification});
        return cli(args);
    }

    const std::string& id(std::size_t k) const { return original.series[k].id; }

    test::ScratchDirectory dir;
    MeasurementFile original;
    MeasurementFile remeasured;
    std::size_t missed = 0;
    int missed_year = 0;
};

TEST_F(SiteFiles, TableHasARowPerIdentifierInTheOriginalsOrderAndTheCounts)
{
    const auto r = all({});
    EXPECT_EQ(r.status, kExitNoReport); // the moved series shares no year with its original
    EXPECT_EQ(r.err, "remeter-cli: note: Skipped 3 header lines at the start of the original file \"cana181.rwl\".\n");
    const auto lines = lines_of(r.out, "\n");
    ASSERT_EQ(lines.size(), original.series.size() + 3); // heading, a row each, extra01, counts
    EXPECT_EQ(lines.front().rfind("Identifier", 0), 0u) << lines.front();

    BatchCounts expected;
    for (std::size_t k = 0; k < original.series.size(); ++k) {
        const std::string& line = lines[k + 1];
        SCOPED_TRACE(line);
        ASSERT_EQ(line.rfind(id(k) + " ", 0), 0u);
        const auto p = one_pair(original, remeasured, id(k));
        if (std::count(std::begin(kDropped), std::end(kDropped), k)) {
            EXPECT_TRUE(line.ends_with("  only in the original file"));
            ++expected.only_one_file;
        } else if (k == kMoved) {
            EXPECT_TRUE(line.ends_with("  no common year"));
            ++expected.no_common_year;
        } else {
            ASSERT_TRUE(p);
            const Verdict v = p->c.verdict();
            EXPECT_NE(line.find(std::to_string(p->c.span.FIRSTYR) + "-" + std::to_string(p->c.span.LASTYR)),
                      std::string::npos);
            EXPECT_NE(line.find(fixed(p->c.R, 8, 3) + fixed(p->c.SLOPE, 8, 3) + fixed(p->c.AVDIFSQ, 9, 3)),
                      std::string::npos);
            ++expected.compared;
            expected.accepted_hardwoods += v.hardwoods_accept;
            expected.accepted_conifers += v.conifers_accept;
            if (k == missed) {
                ++expected.with_slip;
                const std::size_t at = line.find("ring missing in verification near ");
                ASSERT_NE(at, std::string::npos);
                EXPECT_NEAR(std::stoi(line.substr(at + 34)), missed_year, 3);
                EXPECT_NE(line.find("REJECT"), std::string::npos);
            } else {
                // A clean remeasurement: in line where the series are long enough to tell.
                EXPECT_TRUE(line.ends_with("  in line") || line.ends_with("  not decided"));
            }
        }
    }
    EXPECT_TRUE(lines[lines.size() - 2].starts_with("extra01 "));
    EXPECT_TRUE(lines[lines.size() - 2].ends_with("  only in the verification file"));
    ++expected.only_one_file;
    EXPECT_EQ(lines.back(), "Compared: " + std::to_string(expected.compared) +
                                "   Accepted at 0.05: " + std::to_string(expected.accepted_hardwoods) +
                                "   Accepted at 0.01: " + std::to_string(expected.accepted_conifers) +
                                "   With a slip: 1   No common year: 1" + "   Only in one file: 4");
    EXPECT_EQ(expected.compared, static_cast<int>(original.series.size()) - 4);
}

TEST_F(SiteFiles, CsvHasOneHeaderRowAndTheOnePairFiguresOfEveryRow)
{
    const auto r = all({"--csv"});
    EXPECT_EQ(r.status, kExitNoReport);
    // CR LF ends every record and stands nowhere else.
    EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), std::count(r.out.begin(), r.out.end(), '\r'));
    EXPECT_EQ(lines_of(r.out, "\r\n").size(), original.series.size() + 2);
    const auto rows = parse_csv(r.out);
    ASSERT_EQ(rows.size(), original.series.size() + 2);
    EXPECT_EQ(rows[0], kCsvHeader);
    for (std::size_t k = 0; k < original.series.size(); ++k)
        EXPECT_EQ(rows[k + 1][0], id(k));
    EXPECT_EQ(rows.back()[0], "extra01");
    EXPECT_EQ(rows.back()[1], "only in the verification file");
    EXPECT_EQ(rows[kMoved + 1][1], "no common year");
    EXPECT_EQ(rows[kDropped[0] + 1][1], "only in the original file");
    expect_rows_are_the_one_pair_figures(rows, original, remeasured, "cana181.rwl", "remeasured.rwl");
}

// Each compared pair's object is the single run's --json of that identifier, with
// its "id" and "status"; the counts are those of the table.
TEST_F(SiteFiles, JsonIsTheArrayOfTheSingleRunsObjectsAndTheCounts)
{
    const auto r = all({"--json"});
    EXPECT_EQ(r.status, kExitNoReport);
    const json batch = json::parse(r.out);
    ASSERT_EQ(batch.size(), 2u);
    const json& pairs = batch.at("pairs");
    ASSERT_EQ(pairs.size(), original.series.size() + 1);
    for (std::size_t k = 0; k < pairs.size(); ++k) {
        json pair = pairs[k];
        const std::string pair_id = pair.at("id");
        SCOPED_TRACE(pair_id);
        EXPECT_EQ(pair_id, k < original.series.size() ? id(k) : "extra01");
        const std::string status = pair.at("status");
        if (status == "compared") {
            const auto single = single_run("--json", FormatCode::decadal_thou, FormatCode::decadal_thou, "cana181.rwl",
                                           "remeasured.rwl", pair_id);
            ASSERT_EQ(single.status, kExitReport) << single.err;
            pair.erase("id");
            pair.erase("status");
            EXPECT_EQ(pair, json::parse(single.out));
        } else if (status == "only in the original file") {
            EXPECT_EQ(pair, json({{"original", {{"name", "cana181.rwl"}, {"series", pair_id}}},
                                  {"id", pair_id},
                                  {"status", status}}));
        } else if (status == "only in the verification file") {
            EXPECT_EQ(pair, json({{"verification", {{"name", "remeasured.rwl"}, {"series", pair_id}}},
                                  {"id", pair_id},
                                  {"status", status}}));
        } else {
            EXPECT_EQ(status, "no common year");
            EXPECT_EQ(pair_id, id(kMoved));
            EXPECT_TRUE(pair.contains("original") && pair.contains("verification"));
        }
    }
    const auto table = lines_of(all({}).out, "\n").back();
    const json& counts = batch.at("counts");
    EXPECT_EQ(table, "Compared: " + std::to_string(counts.at("compared").get<int>()) +
                         "   Accepted at 0.05: " + std::to_string(counts.at("accepted_0.05").get<int>()) +
                         "   Accepted at 0.01: " + std::to_string(counts.at("accepted_0.01").get<int>()) +
                         "   With a slip: " + std::to_string(counts.at("with_slip").get<int>()) +
                         "   No common year: " + std::to_string(counts.at("no_common_year").get<int>()) +
                         "   Only in one file: " + std::to_string(counts.at("only_in_one_file").get<int>()));
    EXPECT_EQ(counts.size(), 6u);
}

TEST_F(SiteFiles, ReportsFolderHoldsEachComparedPairsSingleRunReport)
{
    fs::create_directory("reports");
    const auto r = all({"--reports", "reports"});
    EXPECT_EQ(r.status, kExitNoReport);
    std::set<std::string> expected_files;
    for (std::size_t k = 0; k < original.series.size(); ++k) {
        if (!one_pair(original, remeasured, id(k)))
            continue;
        SCOPED_TRACE(id(k));
        const std::string name = report_file_name(id(k));
        expected_files.insert(name);
        const auto single =
            single_run("", FormatCode::decadal_thou, FormatCode::decadal_thou, "cana181.rwl", "remeasured.rwl", id(k));
        ASSERT_EQ(single.status, kExitReport) << single.err;
        EXPECT_TRUE(test::read_bytes(fs::path("reports") / name) == single.out);
    }
    EXPECT_EQ(files_under("reports"), expected_files);
    EXPECT_EQ(expected_files.size(), original.series.size() - 4);
}

TEST_F(SiteFiles, ExitStatusSaysWhetherEveryPairWasComparedAndStrictRejects)
{
    // The dated copy holds the moved series at its own years: every pair shared is compared.
    const MeasurementFile dated = test::read_file("dated.rwl", FormatCode::decadal_thou);
    bool rejected_05 = false, rejected_01 = false;
    for (const Series& s : original.series)
        if (const auto p = one_pair(original, dated, s.id)) {
            rejected_05 |= !p->c.verdict().hardwoods_accept;
            rejected_01 |= !p->c.verdict().conifers_accept;
        }
    ASSERT_TRUE(rejected_01); // the pair with the missed ring at least
    // A file that shares no identifier: nothing compared, which no strict check passes.
    test::write_bytes("strangers.rwl",
                      test::decadal_text({test::series(1900, {1.0, 1.1, 1.2}, "ZZZ01")}, FormatCode::decadal_thou));
    const struct {
        std::vector<std::string> options;
        std::string verification;
        int status;
    } cases[] = {
        {{}, "cana181.rwl", kExitReport},
        {{"--strict", "0.01"}, "cana181.rwl", kExitReport},
        {{}, "dated.rwl", kExitReport}, // series only in the original file do not count
        {{"--strict", "0.01"}, "dated.rwl", kExitNoReport},
        {{"--strict=0.05"}, "dated.rwl", rejected_05 ? kExitNoReport : kExitReport},
        {{"--csv", "--strict", "0.01"}, "dated.rwl", kExitNoReport},
        {{}, "remeasured.rwl", kExitNoReport},
        {{"--json"}, "remeasured.rwl", kExitNoReport},
        {{}, "strangers.rwl", kExitReport},
        {{"--strict", "0.05"}, "strangers.rwl", kExitNoReport},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.options) + " " + c.verification);
        const auto r = all(c.options, c.verification);
        EXPECT_EQ(r.status, c.status);
        EXPECT_FALSE(r.out.empty()); // the table is there whatever the status
    }
}

// A refused file: no table, the reader's sentence, status 1.
TEST_F(SiteFiles, RefusedFileEndsWithStatusOneAndNoTable)
{
    const auto r =
        cli({"--all", "--original-format", "X", "--verification-format", "D", "cana181.rwl", "remeasured.rwl"});
    EXPECT_EQ(r.status, kExitNoReport);
    EXPECT_EQ(r.out, "");
    EXPECT_NE(r.err.find("remeter-cli: The verification file \"remeasured.rwl\""), std::string::npos) << r.err;
}

TEST(Batch, UsageAndFolderErrorsEndWithStatusTwoAndNoTable)
{
    test::ScratchDirectory dir;
    for (const char* name : {"pair-original.rw", "pair-verification.rwl"})
        fs::copy_file(kFixtures / name, name);
    fs::create_directories("reports/TEST01.txt"); // a folder where the report file must go
    const std::string a = "pair-original.rw", b = "pair-verification.rwl";
    const std::vector<std::vector<std::string>> usage = {
        {"--csv", a, b},
        {"--reports", ".", a, b},
        {"--strict", "0.05", a, b},
        {"--all", "--strict", "0.2", a, b},
        {"--all", "--strict", a, b},
        {"--all", "--csv", "--json", a, b},
        {"--all", "--summary", a, b},
        {"--all", "-o", "out.txt", a, b},
        {"--all", "--print-copy", a, b},
        {"--all", "--original-series", "TEST01", a, b},
        {"--all", a},
    };
    for (const auto& args : usage) {
        SCOPED_TRACE(testing::PrintToString(args));
        const auto r = cli(args);
        EXPECT_EQ(r.status, kExitFailure);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
        EXPECT_TRUE(r.err.ends_with(". Try remeter-cli --help.\n")) << r.err;
    }
    const std::vector<std::vector<std::string>> io = {
        {"--all", "--reports", "no-such-folder", a, b},
        {"--all", "--reports", "pair-original.rw", a, b},
        {"--all", "--verification-format", "X", "--reports", "reports", a, b},
        {"--all", "missing.rw", b},
    };
    for (const auto& args : io) {
        SCOPED_TRACE(testing::PrintToString(args));
        const auto r = cli(args);
        EXPECT_EQ(r.status, kExitFailure);
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
        EXPECT_EQ(r.err.rfind("remeter-cli: ", 0), 0u) << r.err;
    }
    // A folder that is no folder is found before any table is written.
    for (const char* folder : {"no-such-folder", "pair-original.rw"}) {
        const auto r = cli({"--all", "--verification-format", "X", "--reports", folder, a, b});
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err, std::string("remeter-cli: Cannot write the reports: \"") + folder + "\" is not a folder.\n");
    }
}

// Two files of one series each are one pair, whatever their identifiers: a TRIMS file
// has none.
TEST(Batch, OneSeriesTrimsFileAgainstOneSeriesDecadalFileIsAOneRowTable)
{
    test::ScratchDirectory dir;
    for (const char* name : {"keller.txt", "pair-verification.rwl"})
        fs::copy_file(kFixtures / name, name);
    const auto r =
        cli({"--all", "--original-format", "T", "--verification-format", "X", "keller.txt", "pair-verification.rwl"});
    EXPECT_EQ(r.status, kExitReport) << r.err;
    const auto lines = lines_of(r.out, "\n");
    ASSERT_EQ(lines.size(), 3u) << r.out;
    const Comparison c = compare(test::read_file("keller.txt", FormatCode::trims).series[0],
                                 test::read_file("pair-verification.rwl", FormatCode::decadal_thou).series[0]);
    EXPECT_TRUE(lines[1].starts_with("TEST01 ")) << lines[1];
    EXPECT_NE(lines[1].find(std::to_string(c.span.FIRSTYR) + "-" + std::to_string(c.span.LASTYR)), std::string::npos);
    EXPECT_NE(lines[1].find(fixed(c.R, 8, 3) + fixed(c.SLOPE, 8, 3) + fixed(c.AVDIFSQ, 9, 3)), std::string::npos);
    EXPECT_EQ(lines[2], "Compared: 1   Accepted at 0.05: 1   Accepted at 0.01: 1   With a slip: 0   No common year: 0"
                        "   Only in one file: 0");
}

// Four pairs, each chosen for a figure of the whole-file table that the site file's
// pairs cannot tell apart, with every expected text worked out by hand: PLUS20 is
// accepted at 0.05 and rejected at 0.01 (every width 0.20 mm wider: AvDifSq 0.040),
// so the two counts differ; its bias is -0.2 mm, -10.0 % of the mean width 2.00 mm;
// PLUS30 is rejected at both levels (AvDifSq 0.090; -0.3 mm is -14.6 % of 2.05 mm);
// SHORT has 19 year-to-year changes, too few for the dating check to decide.
TEST(Batch, CountsBiasAndUndecidedDatingOfPairsChosenForThem)
{
    test::ScratchDirectory dir;
    // 1.90 mm plus and minus the same twenty steps: the mean is 1.90 mm exactly.
    std::vector<double> widths(40);
    for (int k = 0; k < 20; ++k) {
        widths[static_cast<std::size_t>(2 * k)] = (190 + (k * 37) % 61 - 30) / 100.0;
        widths[static_cast<std::size_t>(2 * k + 1)] = (190 - ((7 * k + 3) % 20 * 37) % 61 + 30) / 100.0;
    }
    auto plus = [&](double mm) {
        std::vector<double> wider = widths;
        for (double& w : wider)
            w = std::round((w + mm) * 100.0) / 100.0;
        return wider;
    };
    const std::vector<double> first20(widths.begin(), widths.begin() + 20);
    test::write_bytes("a.rw",
                      test::decadal_text({test::series(1901, widths, "SAME"), test::series(1901, widths, "PLUS20"),
                                          test::series(1901, widths, "PLUS30"), test::series(1901, first20, "SHORT")},
                                         FormatCode::decadal));
    test::write_bytes(
        "b.rw", test::decadal_text({test::series(1901, widths, "SAME"), test::series(1901, plus(0.20), "PLUS20"),
                                    test::series(1901, plus(0.30), "PLUS30"), test::series(1901, first20, "SHORT")},
                                   FormatCode::decadal));
    const std::string counts = "Compared: 4   Accepted at 0.05: 3   Accepted at 0.01: 2   With a slip: 0"
                               "   No common year: 0   Only in one file: 0";

    const auto table = cli({"--all", "a.rw", "b.rw"});
    EXPECT_EQ(table.status, kExitReport) << table.err;
    EXPECT_EQ(table.out,
              "Identifier  Span        Years       r   Slope  AvDifSq  0.05    0.01     Bias %  Dating\n"
              "SAME        1901-1940      40   1.000   1.000    0.000  ACCEPT  ACCEPT      0.0  in line\n"
              "PLUS20      1901-1940      40   1.000   1.000    0.040  ACCEPT  REJECT    -10.0  in line\n"
              "PLUS30      1901-1940      40   1.000   1.000    0.090  REJECT  REJECT    -14.6  in line\n"
              "SHORT       1901-1920      20   1.000   1.000    0.000  ACCEPT  ACCEPT      0.0  not decided\n" +
                  counts + "\n");

    const auto csv = cli({"--all", "--csv", "a.rw", "b.rw"});
    EXPECT_EQ(csv.status, kExitReport) << csv.err;
    const auto rows = parse_csv(csv.out);
    ASSERT_EQ(rows.size(), 5u);
    const std::vector<std::vector<std::string>> verdicts = {{"SAME", "ACCEPT", "ACCEPT", "0.000000", "in line"},
                                                            {"PLUS20", "ACCEPT", "REJECT", "-10.000000", "in line"},
                                                            {"PLUS30", "REJECT", "REJECT", "-14.634146", "in line"},
                                                            {"SHORT", "ACCEPT", "ACCEPT", "0.000000", "not decided"}};
    for (std::size_t k = 0; k < verdicts.size(); ++k) {
        const auto& row = rows[k + 1];
        ASSERT_EQ(row.size(), kCsvHeader.size());
        EXPECT_EQ((std::vector<std::string>{row[0], row[8], row[9], row[10], row[11]}), verdicts[k]);
    }

    const auto j = cli({"--all", "--json", "a.rw", "b.rw"});
    EXPECT_EQ(j.status, kExitReport) << j.err;
    EXPECT_EQ(json::parse(j.out).at("counts"), json({{"compared", 4},
                                                     {"accepted_0.05", 3},
                                                     {"accepted_0.01", 2},
                                                     {"with_slip", 0},
                                                     {"no_common_year", 0},
                                                     {"only_in_one_file", 0}}));
}

// ---------------------------------------------------------------------------------
// Identifiers that are not safe file names.

TEST(ReportFileName, KeepsSafeNamesAndEscapesEverythingElse)
{
    const struct {
        std::string id;
        std::string name;
    } cases[] = {
        {"k001ba", "k001ba.txt"},
        {"Ab-9_z", "Ab-9_z.txt"},
        {"../x", "%2E%2E%2Fx.txt"},
        {"a/b", "a%2Fb.txt"},
        {"..", "%2E%2E.txt"},
        {".", "%2E.txt"},
        {"", "%.txt"},
        {"a\\b", "a%5Cb.txt"},
        {"a b", "a%20b.txt"},
        {"a,b", "a%2Cb.txt"},
        {"%41", "%2541.txt"}, // not "A": no two identifiers share a file
        {"A", "A.txt"},
        {"\xC3\xA9t\xC3\xA9", "%C3%A9t%C3%A9.txt"},
        {std::string("a\0b", 3), "a%00b.txt"},
    };
    std::set<std::string> names;
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.id));
        const std::string name = report_file_name(c.id);
        EXPECT_EQ(name, c.name);
        EXPECT_EQ(fs::path("reports") / name, (fs::path("reports") / name).lexically_normal());
        EXPECT_EQ((fs::path("reports") / name).parent_path(), fs::path("reports"));
        names.insert(name);
    }
    EXPECT_EQ(names.size(), std::size(cases));

    // A long identifier (each letter of "é" is two escaped bytes) is cut, and its
    // fingerprint keeps it apart from another of the same beginning.
    std::string long_id;
    for (int k = 0; k < 90; ++k)
        long_id += "\xC3\xA9";
    const std::string cut = report_file_name(long_id);
    EXPECT_LE(cut.size(), 180u + 17 + 4); // cut, "~" and the fingerprint, ".txt"
    EXPECT_EQ(cut.substr(cut.size() - 21, 1), "~") << cut;
    EXPECT_NE(report_file_name(long_id + "x"), cut);
    // Names one disk would take as one get a number of their own.
    EXPECT_EQ(report_file_names({"Ab", "AB", "x", "ab"}),
              (std::vector<std::string>{"Ab.txt", "AB~2.txt", "x.txt", "ab~3.txt"}));
}

// A file pair whose identifiers would lead out of the folder or into a subfolder, or
// need quoting in CSV: every report stays in the folder, under its escaped name, and is
// the single run's report; the CSV gives the identifiers back as they are.
TEST(Batch, UnsafeIdentifiersAreEscapedInsideTheFolderAndQuotedInCsv)
{
    test::ScratchDirectory dir;
    const std::vector<std::string> ids = {"../x", "a/b", "..", "a,b", "q\"1", "ok"};
    std::vector<Series> originals, verifications;
    for (std::size_t k = 0; k < ids.size(); ++k) {
        std::vector<double> widths;
        for (int year = 0; year < 40; ++year)
            widths.push_back(0.5 + 0.01 * ((year * 37 + static_cast<int>(k) * 11) % 61));
        originals.push_back(test::series(1901, widths, ids[k]));
        verifications.push_back(test::remeasured(originals.back(), static_cast<int>(k)));
    }
    test::write_bytes("a.rw", test::decadal_text(originals, FormatCode::decadal));
    test::write_bytes("b.rw", test::decadal_text(verifications, FormatCode::decadal));
    fs::create_directory("out");

    const auto r = cli({"--all", "--csv", "--reports", "out", "a.rw", "b.rw"});
    EXPECT_EQ(r.status, kExitReport) << r.err;
    EXPECT_NE(r.out.find("\r\n\"a,b\",compared,"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("\r\n\"q\"\"1\",compared,"), std::string::npos) << r.out;
    const auto rows = parse_csv(r.out);
    ASSERT_EQ(rows.size(), ids.size() + 1);
    for (std::size_t k = 0; k < ids.size(); ++k)
        EXPECT_EQ(rows[k + 1][0], ids[k]);
    expect_rows_are_the_one_pair_figures(rows, test::read_file("a.rw", FormatCode::decadal),
                                         test::read_file("b.rw", FormatCode::decadal, Input::verification), "a.rw",
                                         "b.rw");

    std::set<std::string> expected = {"a.rw", "b.rw", "out"};
    for (const std::string& id : ids) {
        SCOPED_TRACE(id);
        expected.insert("out/" + report_file_name(id));
        const auto single = single_run("", FormatCode::decadal, FormatCode::decadal, "a.rw", "b.rw", id);
        ASSERT_EQ(single.status, kExitReport) << single.err;
        EXPECT_TRUE(test::read_bytes(fs::path("out") / report_file_name(id)) == single.out);
    }
    EXPECT_EQ(files_under("."), expected);
}

} // namespace
} // namespace remeter

namespace remeter {
namespace {

// One bad series never blocks a file: --all compares every readable pair and lists
// the refused series as a row with its reason, counted; the table, the CSV and the
// JSON say so, and the exit status is 1 (not every pair compared).
TEST(RefusedSeries, OneBadSeriesIsARowNotARefusedFile)
{
    test::ScratchDirectory dir;
    const std::string good = "AB1     1750   120   130   125   140   999\r\n"
                             "AB2     1750   110   115   120   125   999\r\n"
                             "AB3     1750   100   105   110   120   999\r\n";
    test::write_bytes("original.rw", good);
    // AB2 of the copy holds a lab code where a width must stand.
    test::write_bytes("copy.rw", "AB1     1750   120   130   125   140   999\r\n"
                                 "AB2     1750   110 -8888   120   125   999\r\n"
                                 "AB3     1750   100   105   110   120   999\r\n");
    const std::string reason = "copy.rw, line 2: the width of 1751 is -8888; a negative width (some files mark a "
                               "missing ring so) cannot be compared.";

    const test::CliResult table = cli({"--all", "original.rw", "copy.rw"});
    EXPECT_EQ(table.status, kExitNoReport);
    const std::vector<std::string> rows = lines_of(table.out, "\n");
    ASSERT_EQ(rows.size(), 5u);
    EXPECT_EQ(rows[1].rfind("AB1         1750-1753", 0), 0u);
    EXPECT_EQ(rows[2], "AB2         refused: " + reason);
    EXPECT_EQ(rows[3].rfind("AB3         1750-1753", 0), 0u);
    EXPECT_EQ(rows[4], "Compared: 2   Accepted at 0.05: 2   Accepted at 0.01: 2   With a slip: 0   No common year: 0"
                       "   Only in one file: 0   Refused: 1");

    const std::vector<std::vector<std::string>> csv = parse_csv(cli({"--all", "--csv", "original.rw", "copy.rw"}).out);
    ASSERT_EQ(csv.size(), 4u);
    EXPECT_EQ(csv[2][0], "AB2");
    EXPECT_EQ(csv[2][1], "refused");

    const json j = json::parse(cli({"--all", "--json", "original.rw", "copy.rw"}).out);
    EXPECT_EQ(j.at("pairs").at(1).at("status"), "refused");
    EXPECT_EQ(j.at("pairs").at(1).at("reason"), reason);
    EXPECT_EQ(j.at("pairs").at(1).at("verification"), json::parse(R"({"name": "copy.rw", "series": "AB2"})"));
    EXPECT_EQ(j.at("pairs").at(1).at("original"), json::parse(R"({"name": "original.rw", "series": "AB2"})"));
    EXPECT_EQ(j.at("counts").at("refused"), 1);
    EXPECT_EQ(j.at("counts").at("compared"), 2);

    // The refused series stands in one row whichever file refused it, and in its
    // file's order among the others.
    const test::CliResult reversed = cli({"--all", "copy.rw", "original.rw"});
    const std::vector<std::string> back = lines_of(reversed.out, "\n");
    ASSERT_EQ(back.size(), 5u);
    EXPECT_EQ(back[2], "AB2         refused: " + reason);

    // Refused in both files: both reasons. Only in the file that refused it: that file
    // alone, in the JSON too.
    test::write_bytes("both.rw",
                      "AB1     1750   120   130   125   140   999\r\nAB2     1750   110   1x0   120   125   999\r\n"
                      "AB3     1750   100   105   110   120   999\r\n");
    const test::CliResult bothRefused = cli({"--all", "copy.rw", "both.rw"});
    EXPECT_EQ(lines_of(bothRefused.out, "\n").at(2),
              "AB2         refused: " + reason +
                  "  both.rw, line 2: \"1x0\" stands where the width of 1751 must stand.")
        << bothRefused.out;
    test::write_bytes("lone.rw", good + "AB4     1750   1x0   999\r\n");
    const json lone = json::parse(cli({"--all", "--json", "lone.rw", "original.rw"}).out);
    EXPECT_EQ(lone.at("pairs").at(3).at("original"), json::parse(R"({"name": "lone.rw", "series": "AB4"})"));
    EXPECT_FALSE(lone.at("pairs").at(3).contains("verification"));

    // A single comparison of a good series of the file works, and names the refused one.
    const test::CliResult one =
        cli({"--original-series", "AB3", "--verification-series", "AB3", "original.rw", "copy.rw"});
    EXPECT_EQ(one.status, kExitReport);
    EXPECT_EQ(one.err,
              "remeter-cli: note: Refused the series AB2 of the verification file \"copy.rw\": " + reason + "\n");
    // Choosing the refused series gives its reason.
    const test::CliResult bad =
        cli({"--original-series", "AB2", "--verification-series", "AB2", "original.rw", "copy.rw"});
    EXPECT_EQ(bad.status, kExitNoReport);
    EXPECT_NE(bad.err.find("remeter-cli: " + reason + "\n"), std::string::npos) << bad.err;
}

// JSON of a pair with missing years: null for a missing width and every figure made
// from it, no mark, and the count of missing years with each input.
TEST(MissingYears, JsonGivesNullForAMissingWidth)
{
    const test::CliResult r = cli({"--json", "--verification-format", "X", (kFixtures / "missing-original.rw").string(),
                                   (kFixtures / "missing-verification.rwl").string()});
    ASSERT_EQ(r.status, kExitReport) << r.err;
    const json j = json::parse(r.out);
    EXPECT_EQ(j.at("original").at("missing_years"), 2);
    EXPECT_EQ(j.at("verification").at("missing_years"), 1);
    const json& years = j.at("years");
    ASSERT_EQ(years.size(), 19u);
    EXPECT_EQ(years.at(4), json::parse("[1955,null,1.28,null,null,null,null,false]"));
    EXPECT_EQ(years.at(11), json::parse("[1962,1.27,null,null,null,null,null,false]"));
    EXPECT_EQ(years.at(0).at(1), 1.35);
}

// The data bank's files of one shape each, every one against itself: every readable
// series is compared, with slope 1 and no year marked, and none is refused.
TEST(RealFiles, EachShapeAgainstItselfComparesEverySeries)
{
    const struct {
        const char* name;
        FormatCode code;
    } files[] = {{"russ022w.rwl", FormatCode::decadal},     {"mong006.rwl", FormatCode::decadal_thou},
                 {"chn086.rwl", FormatCode::decadal},       {"kyrg008.rwl", FormatCode::decadal_thou},
                 {"cana176.rwl", FormatCode::decadal_thou}, {"can694.rwl", FormatCode::decadal_thou},
                 {"fl014.rwl", FormatCode::decadal}};
    for (const auto& f : files) {
        SCOPED_TRACE(f.name);
        MeasurementFile m = test::read_file(test::real_data(f.name), f.code);
        const std::size_t series = m.series.size();
        EXPECT_TRUE(m.refused.empty());
        MeasurementFile copy = m;
        const Batch batch = compare_files(std::move(copy), std::move(m));
        EXPECT_EQ(batch.counts.compared, static_cast<int>(series));
        EXPECT_EQ(batch.counts.refused, 0);
        for (const PairOutcome& p : batch.pairs) {
            ASSERT_EQ(p.kind, PairOutcome::Kind::compared) << p.id;
            const Comparison& c = p.comparison;
            EXPECT_NEAR(c.SLOPE, 1.0, 1e-9) << p.id;
            EXPECT_EQ(c.DIFFSUM, 0.0) << p.id;
            for (int year = c.span.FIRSTYR; year <= c.span.LASTYR; ++year)
                ASSERT_EQ(OUTLIER_TEST(c, year).mark, ' ') << p.id << " " << year;
        }
    }
}

} // namespace
} // namespace remeter
