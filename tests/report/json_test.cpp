// Tests of remeter-cli --json and --summary: the JSON of a pair whole against the
// expected files, the same JSON parsed back figure for figure against the comparison,
// a pair with a missed ring made from a real series, the plain-words summary, and the
// exit statuses and messages, which are those of the report.
//
// The expected files are regenerated with the reports (see report_test.cpp):
//     REMETER_UPDATE_EXPECTED=1 ctest --test-dir build -R Reports
#include "app/cli.h"
#include "core/comparison.h"
#include "core/findings.h"
#include "core/statistics.h"
#include "report/report.h"
#include "report/summary.h"
#include "tests/report/cli_support.h"
#include "tests/support/test_support.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdlib>
#include <filesystem>

namespace remeter {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using test::cli;

const fs::path kFixtures = REMETER_REPORT_FIXTURES;
const fs::path kExpected = REMETER_REPORT_EXPECTED;

void copy_fixtures()
{
    for (const char* name : {"pair-original.rw", "pair-verification.rwl", "keller.txt", "one-year-original.rw",
                             "one-year-verification.rwl", "co021-641114-original.rw", "co021-641114-missed-1700.rw"})
        fs::copy_file(kFixtures / name, name);
}

// ---------------------------------------------------------------------------------
// The whole text.

struct JsonCase {
    const char* expected;
    const char* original;
    FormatCode original_format;
    const char* verification;
    FormatCode verification_format;
};

void PrintTo(const JsonCase& c, std::ostream* os) { *os << c.expected; }

class JsonReports : public ::testing::TestWithParam<JsonCase> { };

TEST_P(JsonReports, MatchExpectedFileWhole)
{
    const JsonCase& c = GetParam();
    test::ScratchDirectory dir;
    copy_fixtures();
    const auto r =
        cli({"--json", "--original-format", std::string(1, format_letter(c.original_format)), "--verification-format",
             std::string(1, format_letter(c.verification_format)), c.original, c.verification});
    ASSERT_EQ(r.status, kExitReport) << r.err;
    EXPECT_EQ(r.err, "");
    const fs::path expected = kExpected / c.expected;
    if (std::getenv("REMETER_UPDATE_EXPECTED"))
        test::write_bytes(expected, r.out);
    EXPECT_EQ(r.out, test::read_bytes(expected));
}

// A one-series DECADAL pair; a TRIMS file (no identifier: "series" is null; its
// operator and date); one common year (most figures undefined: null); a real series
// against its remeasurement with a ring missed, where the dating check finds the slip.
// That pair: co021.rwl's series 641114 cut to 1600-1779 (its lines unchanged), and a
// remeasurement of it (each width -2 % to +2 % by year) with the ring of 1700 left
// out and the rings before it one year later, as a technician who missed that ring
// measures it. Expected: one slip near 1700, offsets 1 then 0, and the alignment
// 1600-1698 at offset 1 and 1701-1779 at 0 (rings 1699 and 1700 lie in no segment).
INSTANTIATE_TEST_SUITE_P(Json, JsonReports,
                         ::testing::Values(JsonCase{"decadal-pair.json", "pair-original.rw", FormatCode::decadal,
                                                    "pair-verification.rwl", FormatCode::decadal_thou},
                                           JsonCase{"trims-decadal.json", "keller.txt", FormatCode::trims,
                                                    "pair-verification.rwl", FormatCode::decadal_thou},
                                           JsonCase{"one-year.json", "one-year-original.rw", FormatCode::decadal,
                                                    "one-year-verification.rwl", FormatCode::decadal_thou},
                                           JsonCase{"co021-missed-1700.json", "co021-641114-original.rw",
                                                    FormatCode::decadal, "co021-641114-missed-1700.rw",
                                                    FormatCode::decadal}),
                         [](const auto& info) {
                             std::string name = info.param.expected;
                             name = name.substr(0, name.find('.'));
                             std::erase(name, '-');
                             return name;
                         });

// ---------------------------------------------------------------------------------
// Parsed back: every figure is the comparison's.

// What the command line compares: the two chosen series and their findings.
struct Expected {
    InputFile original;
    InputFile verification;
    Comparison c;
    Findings findings;
};

Expected expected_pair(const fs::path& original, FormatCode original_format, const std::string& original_series,
                       const fs::path& verification, FormatCode verification_format,
                       const std::string& verification_series)
{
    const MeasurementFile a = test::read_file(original, original_format, Input::original);
    const MeasurementFile b = test::read_file(verification, verification_format, Input::verification);
    const Series& sa = choose_series(a, original_series, Input::original);
    const Series& sb = choose_series(b, verification_series, Input::verification);
    Expected e{input_file(a, sa), input_file(b, sb), compare(sa, sb), {}};
    e.findings = examine(e.c);
    return e;
}

// A figure: the same double, or null where it is not a finite number.
void expect_figure(const json& value, double expected, const std::string& what)
{
    if (!std::isfinite(expected)) {
        EXPECT_TRUE(value.is_null()) << what << " is " << value << ", expected null";
    } else {
        ASSERT_TRUE(value.is_number()) << what << " is " << value << ", expected " << expected;
        EXPECT_EQ(value.get<double>(), expected) << what;
    }
}

void expect_input(const json& j, const InputFile& in, const Series& s, const std::string& what)
{
    EXPECT_EQ(j.at("name"), in.name) << what;
    if (in.series.empty() && in.series_in_file < 2)
        EXPECT_TRUE(j.at("series").is_null()) << what;
    else
        EXPECT_EQ(j.at("series"), in.series) << what;
    EXPECT_EQ(j.at("format"), std::string(1, format_letter(in.format))) << what;
    EXPECT_EQ(j.at("first_year"), s.first_year) << what;
    EXPECT_EQ(j.at("last_year"), s.last_year) << what;
    EXPECT_EQ(j.at("operator"), s.operator_name) << what;
    EXPECT_EQ(j.at("date"), s.date) << what;
}

void expect_agreement(const json& j, const Agreement& a, const std::string& what)
{
    EXPECT_EQ(j.at("years"), a.years) << what;
    EXPECT_EQ(j.at("changes"), a.changes) << what;
    const std::pair<const char*, double Agreement::*> figures[] = {
        {"mean_width", &Agreement::mean_width},
        {"bias", &Agreement::bias},
        {"sd_difference", &Agreement::sd_difference},
        {"lower_limit", &Agreement::lower_limit},
        {"upper_limit", &Agreement::upper_limit},
        {"relative_bias", &Agreement::relative_bias},
        {"relative_lower_limit", &Agreement::relative_lower_limit},
        {"relative_upper_limit", &Agreement::relative_upper_limit},
        {"within_tolerance", &Agreement::within_tolerance},
        {"gleichlaeufigkeit", &Agreement::gleichlaeufigkeit},
        {"change_correlation", &Agreement::change_correlation},
        {"change_t", &Agreement::change_t},
    };
    EXPECT_EQ(j.size(), std::size(figures) + 2) << what;
    for (const auto& [key, member] : figures)
        expect_figure(j.at(key), a.*member, what + "." + key);
}

// Every key of one pair's object against the comparison it was made from.
void expect_matches(const json& j, const Expected& e)
{
    const Comparison& c = e.c;
    expect_input(j.at("original"), e.original, c.original, "original");
    expect_input(j.at("verification"), e.verification, c.verification, "verification");
    EXPECT_EQ(j.at("span"), json({{"first", c.span.FIRSTYR}, {"last", c.span.LASTYR}, {"years", c.span.DATAOBS()}}));

    struct Stats {
        const char* role;
        double mean, median, variance, skew, gamma, kurt, sense, r;
    };
    for (const Stats& s :
         {Stats{"original", c.MEAN1, c.MED1, c.VAR1, c.SKEW1, c.GAMMA1, c.KURT1, c.SENSE1, c.R1},
          Stats{"verification", c.MEAN2, c.MED2, c.VAR2, c.SKEW2, c.GAMMA2, c.KURT2, c.SENSE2, c.R2}}) {
        const json& st = j.at("statistics").at(s.role);
        const std::string what = std::string("statistics.") + s.role + ".";
        EXPECT_EQ(st.size(), 10u);
        expect_figure(st.at("mean"), s.mean, what + "mean");
        expect_figure(st.at("median"), s.median, what + "median");
        expect_figure(st.at("variance"), s.variance, what + "variance");
        expect_figure(st.at("standard_deviation"), standard_deviation(s.variance), what + "standard_deviation");
        expect_figure(st.at("coefficient_of_variation"), coefficient_of_variation(s.variance, s.mean),
                      what + "coefficient_of_variation");
        expect_figure(st.at("skewness"), s.skew, what + "skewness");
        expect_figure(st.at("pearsons_gamma"), s.gamma, what + "pearsons_gamma");
        expect_figure(st.at("kurtosis"), s.kurt, what + "kurtosis");
        expect_figure(st.at("mean_sensitivity"), s.sense, what + "mean_sensitivity");
        expect_figure(st.at("autocorrelation"), s.r, what + "autocorrelation");
    }

    const json& reg = j.at("regression");
    expect_figure(reg.at("slope"), c.SLOPE, "regression.slope");
    expect_figure(reg.at("intercept"), c.INT, "regression.intercept");
    expect_figure(reg.at("root_mean_square_error"), c.ROOTMSE, "regression.root_mean_square_error");
    expect_figure(reg.at("coefficient_of_variation"), regression_coefficient_of_variation(c.ROOTMSE, c.MEAN1),
                  "regression.coefficient_of_variation");
    expect_figure(reg.at("r"), c.R, "regression.r");
    expect_figure(reg.at("r_squared"), coefficient_of_determination(c.R), "regression.r_squared");

    const json& diff = j.at("differences");
    expect_figure(diff.at("sum"), c.DIFFSUM, "differences.sum");
    expect_figure(diff.at("sum_of_squares"), c.DIFFSQ, "differences.sum_of_squares");
    expect_figure(diff.at("average"), c.DIFFAV, "differences.average");
    expect_figure(diff.at("average_squared"), c.AVDIFSQ, "differences.average_squared");

    const Verdict v = c.verdict();
    EXPECT_EQ(j.at("verdict"), json({{"0.05", v.hardwoods_accept ? "ACCEPT" : "REJECT"},
                                     {"0.01", v.conifers_accept ? "ACCEPT" : "REJECT"}}));

    EXPECT_EQ(j.at("year_columns"), json({"year", "original", "verification", "difference", "predicted", "residual",
                                          "standardized_residual", "marked"}));
    const json& years = j.at("years");
    ASSERT_EQ(years.size(), static_cast<std::size_t>(c.span.DATAOBS()));
    for (int year = c.span.FIRSTYR; year <= c.span.LASTYR; ++year) {
        const json& row = years.at(static_cast<std::size_t>(year - c.span.FIRSTYR));
        const OutlierRow expected = OUTLIER_TEST(c, year);
        const std::string what = "years row " + std::to_string(year);
        ASSERT_EQ(row.size(), 8u) << what;
        EXPECT_EQ(row[0], year);
        expect_figure(row[1], c.original[year], what + " original");
        expect_figure(row[2], c.verification[year], what + " verification");
        expect_figure(row[3], c.original[year] - c.verification[year], what + " difference");
        expect_figure(row[4], expected.PREDICTY, what + " predicted");
        expect_figure(row[5], expected.RESID, what + " residual");
        expect_figure(row[6], expected.STUDENT_RESID, what + " standardized_residual");
        EXPECT_EQ(row[7], expected.mark == '*') << what;
    }

    expect_agreement(j.at("agreement"), e.findings.agreement, "agreement");

    const DatingCheck& d = e.findings.dating;
    const json& dating = j.at("dating");
    const char* evidence[] = {"decided", "too_short", "flat", "no_match"};
    EXPECT_EQ(dating.at("evidence"), evidence[static_cast<int>(d.evidence)]);
    ASSERT_EQ(dating.at("slips").size(), d.slips.size());
    for (std::size_t k = 0; k < d.slips.size(); ++k) {
        const Slip& s = d.slips[k];
        const char* side[] = {"before", "after", "neither"};
        EXPECT_EQ(dating.at("slips")[k],
                  json({{"year", s.year},
                        {"earliest", s.earliest},
                        {"latest", s.latest},
                        {"offset_before", s.offset_before},
                        {"offset_after", s.offset_after},
                        {"kind", s.kind == SlipKind::missing_in_verification ? "missing_in_verification"
                                                                             : "extra_in_verification"},
                        {"in_line_with_calendar", side[static_cast<int>(s.in_line)]}}));
    }
    if (d.decided())
        expect_agreement(dating.at("realigned"), d.realigned, "dating.realigned");
    else
        EXPECT_TRUE(dating.at("realigned").is_null());

    json segments = json::array();
    for (const AlignmentSegment& s : d.segments)
        segments.push_back({{"first", s.first}, {"last", s.last}, {"offset", s.offset}});
    EXPECT_EQ(j.at("alignment"), segments);
}

TEST(JsonParsedBack, EveryFigureIsTheComparisonsAndUndefinedOnesAreNull)
{
    test::ScratchDirectory dir;
    copy_fixtures();
    const struct {
        const char* original;
        FormatCode original_format;
        const char* verification;
        FormatCode verification_format;
    } cases[] = {
        {"pair-original.rw", FormatCode::decadal, "pair-verification.rwl", FormatCode::decadal_thou},
        {"keller.txt", FormatCode::trims, "pair-verification.rwl", FormatCode::decadal_thou},
        {"one-year-original.rw", FormatCode::decadal, "one-year-verification.rwl", FormatCode::decadal_thou},
        {"co021-641114-original.rw", FormatCode::decadal, "co021-641114-missed-1700.rw", FormatCode::decadal},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.original);
        const auto r = cli({"--json", "--original-format", std::string(1, format_letter(c.original_format)),
                            "--verification-format", std::string(1, format_letter(c.verification_format)), c.original,
                            c.verification});
        ASSERT_EQ(r.status, kExitReport) << r.err;
        const json j = json::parse(r.out);
        expect_matches(j, expected_pair(c.original, c.original_format, "", c.verification, c.verification_format, ""));
    }
    // One common year: the regression and most statistics are undefined, and say so.
    const json one = json::parse(
        cli({"--json", "--verification-format", "X", "one-year-original.rw", "one-year-verification.rwl"}).out);
    EXPECT_TRUE(one.at("regression").at("slope").is_null());
    EXPECT_TRUE(one.at("agreement").at("sd_difference").is_null());
    EXPECT_EQ(one.at("dating").at("evidence"), "too_short");
    EXPECT_EQ(one.at("alignment"), json::array());
}

// ---------------------------------------------------------------------------------
// A series of co021.rwl against its remeasurement with the ring of 1700 missed.

class RealPair : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!fs::exists(test::real_data("co021.rwl")))
            GTEST_SKIP() << "no real data in tests/data/real: " << test::real_data("");
        fs::copy_file(test::real_data("co021.rwl"), "co021.rwl");
        const MeasurementFile file = test::read_file("co021.rwl", FormatCode::decadal);
        for (const Series& s : file.series)
            if (s.first_year <= 1550 && s.last_year >= 1850) {
                series = s;
                break;
            }
        ASSERT_FALSE(series.id.empty());
        test::write_bytes("missed.rw", test::decadal_text({test::missed_ring(test::remeasured(series, 1), 1700)},
                                                          FormatCode::decadal));
        test::write_bytes("clean.rw", test::decadal_text({test::remeasured(series, 1)}, FormatCode::decadal));
    }

    test::CliResult run(const std::string& mode, const std::string& verification)
    {
        return cli({mode, "--original-series", series.id, "co021.rwl", verification});
    }

    test::ScratchDirectory dir;
    Series series;
};

TEST_F(RealPair, JsonShowsTheSlipInDatingAndAlignment)
{
    const auto r = run("--json", "missed.rw");
    ASSERT_EQ(r.status, kExitReport) << r.err;
    const json j = json::parse(r.out);
    expect_matches(j, expected_pair("co021.rwl", FormatCode::decadal, series.id, "missed.rw", FormatCode::decadal, ""));
    EXPECT_EQ(j.at("original").at("series"), series.id);

    const json& dating = j.at("dating");
    ASSERT_EQ(dating.at("evidence"), "decided");
    ASSERT_EQ(dating.at("slips").size(), 1u);
    const json& slip = dating.at("slips")[0];
    EXPECT_NEAR(slip.at("year").get<int>(), 1700, 3);
    EXPECT_LE(slip.at("earliest").get<int>(), slip.at("year").get<int>());
    EXPECT_GE(slip.at("latest").get<int>(), slip.at("year").get<int>());
    EXPECT_EQ(slip.at("offset_before"), 1);
    EXPECT_EQ(slip.at("offset_after"), 0);
    EXPECT_EQ(slip.at("kind"), "missing_in_verification");
    EXPECT_EQ(slip.at("in_line_with_calendar"), "after");
    // Realigned, only the small remeasurement error is left.
    EXPECT_LT(std::abs(dating.at("realigned").at("relative_bias").get<double>()), 1.0);

    const json& alignment = j.at("alignment");
    ASSERT_EQ(alignment.size(), 2u);
    EXPECT_EQ(alignment[0].at("offset"), 1);
    EXPECT_EQ(alignment[0].at("first"), series.first_year);
    EXPECT_LT(alignment[0].at("last").get<int>(), slip.at("year").get<int>());
    EXPECT_EQ(alignment[1].at("offset"), 0);
    // The year of the change lies in no segment: the slipped ring stands there.
    EXPECT_GT(alignment[1].at("first").get<int>(), slip.at("year").get<int>());
    EXPECT_LE(alignment[1].at("first").get<int>(), slip.at("year").get<int>() + 3);
    EXPECT_EQ(alignment[1].at("last"), j.at("span").at("last"));
}

// The summary says the verdicts, the figures of the report and of the agreement, and
// the slip in plain words: which way, near which year, within which years.
TEST_F(RealPair, SummarySaysTheSlipInPlainWords)
{
    const auto r = run("--summary", "missed.rw");
    ASSERT_EQ(r.status, kExitReport) << r.err;
    const Expected e = expected_pair("co021.rwl", FormatCode::decadal, series.id, "missed.rw", FormatCode::decadal, "");
    const Comparison& c = e.c;
    const Verdict v = c.verdict();
    ASSERT_EQ(e.findings.dating.slips.size(), 1u);
    const Slip& slip = e.findings.dating.slips[0];
    const std::string span = std::to_string(c.span.FIRSTYR) + "-" + std::to_string(c.span.LASTYR);
    for (const std::string& part : std::vector<std::string>{
             "Original:     co021.rwl (series " + series.id + "), ",
             "Common span " + span + " (" + std::to_string(c.span.DATAOBS()) + " years).\n",
             std::string("Verdict: hardwoods (0.05) ") + (v.hardwoods_accept ? "ACCEPT" : "REJECT") +
                 ", conifers (0.01) " + (v.conifers_accept ? "ACCEPT" : "REJECT") + "; average squared difference " +
                 fixed(c.AVDIFSQ, 0, 4) + " sq mm, r " + fixed(c.R, 0, 3) + ", slope " + fixed(c.SLOPE, 0, 3) + ".\n",
             "Agreement: bias " + std::string(e.findings.agreement.bias > 0 ? "+" : "") +
                 fixed(e.findings.agreement.bias, 0, 3) + " mm",
             "the year-to-year changes agree in " + fixed(e.findings.agreement.gleichlaeufigkeit, 0, 1) +
                 " % of the years",
             "From " + std::to_string(e.findings.dating.segments[0].last) +
                 " back the verification lines up one year late: a ring looks missed in the verification",
             " near " + std::to_string(slip.year) +
                 (slip.earliest == slip.latest
                      ? std::string()
                      : " (" + std::to_string(slip.earliest) + "-" + std::to_string(slip.latest) + ")") +
                 ".\n",
             "Realigned, the two agree: bias ",
         })
        EXPECT_NE(r.out.find(part), std::string::npos) << "missing: " << part << "\nin:\n" << r.out;
    EXPECT_EQ(r.out.find("line up year by year"), std::string::npos);
}

TEST_F(RealPair, SummaryOfACleanRemeasurementSaysTheyLineUp)
{
    const auto r = run("--summary", "clean.rw");
    ASSERT_EQ(r.status, kExitReport) << r.err;
    const Expected e = expected_pair("co021.rwl", FormatCode::decadal, series.id, "clean.rw", FormatCode::decadal, "");
    EXPECT_NE(r.out.find("Dating check: the two series line up year by year from " + std::to_string(e.c.span.FIRSTYR) +
                         " to " + std::to_string(e.c.span.LASTYR) + ".\n"),
              std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find("Verdict: hardwoods (0.05) ACCEPT, conifers (0.01) ACCEPT"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("Realigned"), std::string::npos);
}

TEST(Summary, AShortPairIsNotDecided)
{
    test::ScratchDirectory dir;
    copy_fixtures();
    const auto r = cli({"--summary", "--verification-format", "X", "pair-original.rw", "pair-verification.rwl"});
    ASSERT_EQ(r.status, kExitReport) << r.err;
    EXPECT_NE(r.out.find("Common span 1996-2009 (14 years).\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("\nDating check: not decided; the two series share too few years"), std::string::npos)
        << r.out;
    EXPECT_EQ(r.out.back(), '\n');
}

// The sentences of a decided check, one per slip: which way, near which year, and the
// years it may lie in; a slip placed to one year has no range to give.
TEST(Summary, DatingTextSaysEachSlipAndWhereItMayLie)
{
    auto decided = [](std::vector<AlignmentSegment> segments, std::vector<Slip> slips) {
        DatingCheck d;
        d.evidence = DatingEvidence::decided;
        d.segments = std::move(segments);
        d.slips = std::move(slips);
        return d;
    };
    const Slip missed{1700, 1698, 1703, 1, 0, SlipKind::missing_in_verification, CalendarSide::after, 20.0};
    const Slip missed_one_year{1700, 1700, 1700, 1, 0, SlipKind::missing_in_verification, CalendarSide::after, 20.0};
    const Slip extra_one_year{1812, 1812, 1812, 0, 1, SlipKind::extra_in_verification, CalendarSide::before, 20.0};
    const Slip extra_between{1812, 1811, 1813, -1, 0, SlipKind::extra_in_verification, CalendarSide::after, 20.0};
    const struct {
        DatingCheck check;
        std::string first_line;
    } cases[] = {
        {decided({{1600, 1698, 1}, {1701, 1800, 0}}, {missed}),
         "Dating check: From 1698 back the verification lines up one year late: a ring looks missed in the "
         "verification (or a false ring measured in the original) near 1700 (1698-1703)."},
        {decided({{1600, 1698, 1}, {1701, 1800, 0}}, {missed_one_year}),
         "Dating check: From 1698 back the verification lines up one year late: a ring looks missed in the "
         "verification (or a false ring measured in the original) near 1700."},
        {decided({{1700, 1811, 0}, {1813, 1900, 1}}, {extra_one_year}),
         "Dating check: From 1813 on the verification lines up one year late: a false ring looks measured in the "
         "verification (or a ring missed in the original) near 1812."},
        {decided({{1600, 1698, 1}, {1701, 1811, 0}, {1813, 1900, 1}}, {missed, extra_one_year}),
         "Dating check: From 1698 back the verification lines up one year late: a ring looks missed in the "
         "verification (or a false ring measured in the original) near 1700 (1698-1703). From 1813 on the "
         "verification lines up one year late: a false ring looks measured in the verification (or a ring missed "
         "in the original) near 1812."},
        {decided({{1700, 1811, -1}, {1813, 1900, 0}}, {extra_between}),
         "Dating check: From 1811 back the verification lines up one year early: a false ring looks measured in "
         "the verification (or a ring missed in the original) near 1812 (1811-1813)."},
    };
    for (const auto& c : cases) {
        const std::string text = dating_text(c.check);
        EXPECT_EQ(text.substr(0, text.find('\n')), c.first_line);
        EXPECT_TRUE(text.substr(text.find('\n') + 1).starts_with("Realigned, the two agree: ")) << text;
    }
}

// ---------------------------------------------------------------------------------
// Exit statuses and messages: those of the report, with nothing on standard output.

TEST(JsonAndSummary, EndAsTheReportDoesWhenThereIsNoReport)
{
    test::ScratchDirectory dir;
    copy_fixtures();
    test::write_bytes("late.rw", "LATE    2100   100   110   999\r\n");
    test::write_bytes("nomarker.rw", "NOEND   2000   100   110\r\n");
    const std::vector<std::vector<std::string>> cases = {
        {"pair-original.rw", "late.rw"}, // no common year: 1
        {"nomarker.rw", "pair-original.rw"}, // refused: 1
        {"--original-series", "NOSUCH", "pair-original.rw", "pair-original.rw"}, // no such series: 1
        {"missing.rw", "pair-original.rw"}, // cannot be read: 2
        {"--original-format", "Q", "pair-original.rw", "pair-original.rw"}, // usage: 2
    };
    for (const auto& args : cases) {
        const auto report = cli(args);
        ASSERT_NE(report.status, kExitReport);
        for (const char* mode : {"--json", "--summary"}) {
            auto with_mode = args;
            with_mode.insert(with_mode.begin(), mode);
            SCOPED_TRACE(testing::PrintToString(with_mode));
            const auto r = cli(with_mode);
            EXPECT_EQ(r.status, report.status);
            EXPECT_EQ(r.out, "");
            EXPECT_EQ(r.err, report.err);
        }
    }
    for (const std::vector<std::string>& args : {std::vector<std::string>{"--json", "--summary", "a", "b"},
                                                 std::vector<std::string>{"--json", "--csv", "a", "b"}}) {
        const auto r = cli(args);
        EXPECT_EQ(r.status, kExitFailure);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err, "remeter-cli: choose one of --json, --summary and --csv. Try remeter-cli --help.\n");
    }
}

} // namespace
} // namespace remeter
