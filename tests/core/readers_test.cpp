// Tests of core/readers: the DECADAL (0.01 mm, 0.001 mm) and TRIMS readers, their
// refusals, the format guess and the choice of a series, on small fixture files where
// the bytes of the file matter and on in-memory texts elsewhere.
#include "core/readers.h"

#include "core/errors.h"

#include "tests/support/test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

namespace remeter {
namespace {

struct YearValue {
    int year;
    double mm;
};

// Reads a fixture file (`fixture` set) or an in-memory text through a TextFile, as a run does.
MeasurementFile read(const char* fixture, const std::string& text, FormatCode code, Input input = Input::original,
                     const std::string& name = "case.rw")
{
    TextFile file;
    if (fixture)
        file.open(test::fixture(fixture).string());
    else
        file.open_text(text, name);
    return read_measurements(file, code, input);
}

// The name a message gives the file of a case.
std::string name_of(const char* fixture) { return fixture ? test::fixture(fixture).string() : "case.rw"; }

// A message with "{}" standing for the file's name.
std::string with_name(std::string message, const std::string& name)
{
    const std::size_t at = message.find("{}");
    return at == std::string::npos ? message : message.replace(at, 2, name);
}

// One file of one series that the reader takes.
struct ReadCase {
    const char* what;
    const char* fixture; // null: `text`
    std::string text;
    FormatCode code;
    int first;
    int last;
    std::vector<YearValue> values;
};

void check_read(const ReadCase& c)
{
    SCOPED_TRACE(c.what);
    MeasurementFile m;
    ASSERT_NO_THROW(m = read(c.fixture, c.text, c.code));
    EXPECT_EQ(m.name, name_of(c.fixture));
    EXPECT_EQ(m.format, c.code);
    EXPECT_EQ(m.header_lines, 0);
    ASSERT_EQ(m.series.size(), 1u);
    const Series& s = m.series[0];
    EXPECT_EQ(s.first_year, c.first);
    EXPECT_EQ(s.last_year, c.last);
    ASSERT_EQ(static_cast<int>(s.widths.size()), s.years());
    for (const YearValue& v : c.values)
        EXPECT_NEAR(s[v.year], v.mm, 1e-12) << "year " << v.year;
    if (c.code != FormatCode::trims) {
        EXPECT_EQ(s.operator_name, "N/A");
        EXPECT_EQ(s.date, "N/A");
    }
}

TEST(DecadalReader, FixtureFiles)
{
    const ReadCase cases[] = {
        {"lone CR line ends",
         "decadal-cr.rw",
         "",
         FormatCode::decadal,
         1755,
         1771,
         {{1755, 1.23}, {1759, 2.01}, {1760, 1.00}, {1769, 1.90}, {1770, 1.00}, {1771, 2.00}}},
        {"Ctrl-Z ends the file", "decadal-ctrlz.rw", "", FormatCode::decadal, 1760, 1771, {{1770, 1.00}, {1771, 2.00}}},
        // Every line holds its year in columns 8-11 with column 12 blank: the
        // identifier is SHORT1 and the year 1755, not "SHORT1 1" and 755.
        {"short identifier",
         "decadal-short-id.rw",
         "",
         FormatCode::decadal,
         1755,
         1760,
         {{1755, 1.23}, {1759, 2.01}, {1760, 1.00}}},
        // An empty line is no line of widths: it moves no year.
        {"empty line among the data",
         "decadal-empty-line.rw",
         "",
         FormatCode::decadal,
         1760,
         1771,
         {{1769, 1.90}, {1770, 2.00}, {1771, 2.10}}},
        {"negative years and year 0",
         "decadal-year-zero.rw",
         "",
         FormatCode::decadal,
         -15,
         0,
         {{-15, 1.01}, {-11, 1.05}, {-10, 1.10}, {-1, 1.19}, {0, 1.20}}},
        // -407 is not a multiple of ten: its line runs to -401, and the next decade
        // line to -391; 999 is an ordinary value in thousandths.
        {"first year -407 in thousandths",
         "decadal-minus407.rwl",
         "",
         FormatCode::decadal_thou,
         -407,
         -390,
         {{-407, 1.001}, {-401, 1.007}, {-400, 2.000}, {-392, 0.999}, {-391, 2.009}, {-390, 3.000}}},
        {"end marker alone after a full decade",
         "decadal-marker-alone.rw",
         "",
         FormatCode::decadal,
         1760,
         1769,
         {{1769, 1.90}}},
        {"8-character identifier touching its year",
         "decadal-id-touches.rw",
         "",
         FormatCode::decadal,
         1755,
         1760,
         {{1755, 1.23}, {1759, 2.01}, {1760, 3.00}}},
        {"zero-padded values",
         "decadal-zero-padded.rw",
         "",
         FormatCode::decadal,
         1278,
         1280,
         {{1278, 0.52}, {1279, 0.57}, {1280, 0.40}}},
        {"last line without a line end",
         "decadal-no-final-end.rw",
         "",
         FormatCode::decadal,
         1768,
         1771,
         {{1768, 1.50}, {1769, 1.60}, {1770, 1.00}, {1771, 2.00}}},
    };
    for (const ReadCase& c : cases)
        check_read(c);
}

TEST(DecadalReader, LayoutRules)
{
    const ReadCase cases[] = {
        {"the example series",
         nullptr,
         "QA17A   1755   123   145   167   189   201\r\n"
         "QA17A   1760   100   110   120   130   140   150   160   170   180   190\r\n"
         "QA17A   1770   100   200   999\r\n",
         FormatCode::decadal,
         1755,
         1771,
         {{1755, 1.23}, {1770, 1.00}, {1771, 2.00}}},
        {"first year ending in 0: ten values on every line",
         nullptr,
         "ID      1750 1 2 3 4 5 6 7 8 9 10\nID      1760 11 999\n",
         FormatCode::decadal,
         1750,
         1760,
         {{1750, 0.01}, {1759, 0.10}, {1760, 0.11}}},
        {"first year ending in 9: one value on the first line",
         nullptr,
         "ID      1759 5\nID      1760 6 999\n",
         FormatCode::decadal,
         1759,
         1760,
         {{1759, 0.05}, {1760, 0.06}}},
        {"fractions, exponents, signs and zero padding",
         nullptr,
         "QA17A   1760 123.5 1.5e2  15E1   056   007  2e-1   +10   0.0     0   100\r\nQA17A   1770   999\r\n",
         FormatCode::decadal,
         1760,
         1769,
         {{1760, 1.235},
          {1761, 1.5},
          {1762, 1.5},
          {1763, 0.56},
          {1764, 0.07},
          {1765, 0.002},
          {1766, 0.1},
          {1767, 0.0},
          {1768, 0.0},
          {1769, 1.0}}},
        {"the end marker right after the last value of a short line",
         nullptr,
         "ID      1758 1 2 999\n",
         FormatCode::decadal,
         1758,
         1759,
         {{1758, 0.01}, {1759, 0.02}}},
        {"trailing blank lines",
         nullptr,
         "ID      1758 1 999\r\n\r\n   \r\n",
         FormatCode::decadal,
         1758,
         1758,
         {{1758, 0.01}}},
        {"999 is an ordinary value in thousandths",
         nullptr,
         "ID      1758 999 -9999\n",
         FormatCode::decadal_thou,
         1758,
         1758,
         {{1758, 0.999}}},
        {"tabs separate values",
         nullptr,
         "ID      1758\t1\t\t2\nID      1760\t999\n",
         FormatCode::decadal,
         1758,
         1759,
         {{1758, 0.01}, {1759, 0.02}}},
        {"negative multiple of ten gives ten values",
         nullptr,
         "ID       -20 1 2 3 4 5 6 7 8 9 10\nID       -10 999\n",
         FormatCode::decadal,
         -20,
         -11,
         {{-20, 0.01}, {-11, 0.10}}},
        {"a first line at -10 holds -10 to -1, the next 0 to 9",
         nullptr,
         "ID       -10 1 2 3 4 5 6 7 8 9 10\nID         0 11 12 999\n",
         FormatCode::decadal,
         -10,
         1,
         {{-10, 0.01}, {-1, 0.10}, {0, 0.11}, {1, 0.12}}},
        // Years before -999 take column 8 for their minus sign: the identifier is
        // columns 1-7 then.
        {"the minus sign of the year in column 8",
         nullptr,
         "101062 -2073   158    90    37\n101062 -2070   120   999\n",
         FormatCode::decadal,
         -2073,
         -2070,
         {{-2073, 1.58}, {-2072, 0.90}, {-2071, 0.37}, {-2070, 1.20}}},
        // On a line of the series in progress, a year's minus sign may stand left of
        // column 8: the line's identifier is the series', the year is read whole.
        {"a continuing line's minus sign in column 7",
         nullptr,
         "AB     -2073   158    90    37\nAB    -2070   120   999\n",
         FormatCode::decadal,
         -2073,
         -2070,
         {{-2073, 1.58}, {-2071, 0.37}, {-2070, 1.20}}},
        {"the lowest year a series holds",
         nullptr,
         "ID      -9999 5 6 7 8 9 10 11 12 13\nID      -9990 999\n",
         FormatCode::decadal,
         kFirstYear,
         -9991,
         {{kFirstYear, 0.05}, {-9991, 0.13}}},
        {"the highest year a series holds, its end marker after it",
         nullptr,
         "ID      9990 1 2 3 4 5 6 7 8 9 10\nID      10000 999\n",
         FormatCode::decadal,
         9990,
         kLastYear,
         {{kLastYear, 0.10}}},
    };
    for (const ReadCase& c : cases)
        check_read(c);
}

TEST(DecadalReader, IdentifierIsColumnsOneToEightWithoutTrailingBlanks)
{
    const struct {
        std::string text;
        std::string id;
    } cases[] = {
        {"QA17A   1760 1 999\n", "QA17A"},  {"ABCDEFGH1760 1 999\n", "ABCDEFGH"}, {"  X 1   1760 1 999\n", "  X 1"},
        {"101062 -2071 1 999\n", "101062"}, {"ABCDEFG-2071 1 999\n", "ABCDEFG"},
    };
    for (const auto& c : cases) {
        const MeasurementFile m = read(nullptr, c.text, FormatCode::decadal);
        ASSERT_EQ(m.series.size(), 1u);
        EXPECT_EQ(m.series[0].id, c.id) << c.text;
    }
}

// A data bank's file: header lines before the first line of widths, then several
// series one after another, each ending with its own end marker.
TEST(DecadalReader, HeaderLinesAreSkippedAndCounted)
{
    const struct {
        const char* what;
        std::string text;
        int header_lines;
        int first_line;
    } cases[] = {
        {"no header", "AB1     1758 1 999\n", 0, 1},
        {"three header lines of a data bank",
         "K00    1 Kildonan Park                                       QUMA\n"
         "K00    2 Canada       Bur Oak            230M +4956-09706    _R    1720 1999\n"
         "K00    3 Scott St. George\n"
         "AB1     1758 1 999\n",
         3, 4},
        {"a line of words with a number in it", "Site: Mesa Verde 1176\r\nAB1     1758 1 999\r\n", 1, 2},
        // A year, then fewer values that are numbers than are not: text, not widths.
        {"a line of words after a year", "QUMA    1720 1999 Bur Oak Canada\nAB1     1758 1 999\n", 1, 2},
        {"blank lines are not counted", "\r\nSite\r\n\r\nAB1     1758 1 999\r\n", 1, 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const MeasurementFile m = read(nullptr, c.text, FormatCode::decadal);
        EXPECT_EQ(m.header_lines, c.header_lines);
        ASSERT_EQ(m.series.size(), 1u);
        EXPECT_EQ(m.series[0].id, "AB1");
        EXPECT_EQ(m.series[0].first_year, 1758);
        EXPECT_EQ(m.series[0].first_line, c.first_line);
    }
}

TEST(DecadalReader, SeveralSeriesInTheFilesOrder)
{
    const MeasurementFile m = read(nullptr,
                                   "Header of the site\n"
                                   "AB1     1758   100   200\n"
                                   "AB1     1760   999 -9999\n"
                                   "AB2     1755   101   102   103   104   105\n"
                                   "AB2     1760   106  -9999\n"
                                   "AB3     -2073   300   301  -9999\n",
                                   FormatCode::decadal_thou);
    EXPECT_EQ(m.header_lines, 1);
    ASSERT_EQ(m.series.size(), 3u);
    const struct {
        const char* id;
        int first, last, first_line;
        double first_width;
    } expected[] = {
        {"AB1", 1758, 1760, 2, 0.1},
        {"AB2", 1755, 1760, 4, 0.101},
        {"AB3", -2073, -2072, 6, 0.3},
    };
    for (std::size_t k = 0; k < 3; ++k) {
        SCOPED_TRACE(expected[k].id);
        const Series& s = m.series[k];
        EXPECT_EQ(s.id, expected[k].id);
        EXPECT_EQ(s.first_year, expected[k].first);
        EXPECT_EQ(s.last_year, expected[k].last);
        EXPECT_EQ(s.first_line, expected[k].first_line);
        EXPECT_EQ(static_cast<int>(s.widths.size()), s.years());
        EXPECT_NEAR(s.widths[0], expected[k].first_width, 1e-12);
    }
    EXPECT_NEAR(m.series[0][1760], 0.999, 1e-12); // 999 is a width in thousandths
    EXPECT_NEAR(m.series[1][1760], 0.106, 1e-12);
}

// A site file: two header lines, three series in 0.001 mm, the last one before -999
// with the minus sign of its year in column 8.
TEST(DecadalReader, SiteFileOfThreeSeries)
{
    const MeasurementFile m = read("site-three.rwl", "", FormatCode::decadal_thou);
    EXPECT_EQ(m.header_lines, 2);
    ASSERT_EQ(m.series.size(), 3u);
    EXPECT_EQ(series_list(m), "LMO02B (1990-2001), LMO01A (1996-2009), LMO03C (-1003--1001)");
    const Series& s = choose_series(m, "LMO01A", Input::original);
    EXPECT_EQ(s.first_line, 5);
    EXPECT_NEAR(s[1996], 1.342, 1e-12);
    EXPECT_NEAR(s[2009], 1.288, 1e-12);
    const Series& early = choose_series(m, "LMO03C", Input::original);
    EXPECT_NEAR(early[-1003], 0.400, 1e-12);
    EXPECT_NEAR(early[-1001], 0.420, 1e-12);
}

TEST(TrimsReader, FixtureAndLayoutRules)
{
    const ReadCase cases[] = {
        {"the example file", "trims-example.txt", "", FormatCode::trims, 1755, 1756, {{1755, 1.23}, {1756, 1.45}}},
        {"text after the year and empty lines before it",
         nullptr,
         "op\ndate\n\n\n  1755 first year\n5\n999\n",
         FormatCode::trims,
         1755,
         1755,
         {{1755, 0.05}}},
        {"only the first number of a value line",
         nullptr,
         "op\ndate\n1755\n123 456\n999\n",
         FormatCode::trims,
         1755,
         1755,
         {{1755, 1.23}}},
        {"empty lines between values take no year",
         nullptr,
         "op\ndate\n1755\n1\n\n\r\n2\n\n999\n",
         FormatCode::trims,
         1755,
         1756,
         {{1755, 0.01}, {1756, 0.02}}},
        {"fractions and exponents",
         nullptr,
         "op\ndate\n1755\n123.5\n1.5e2\n999\n",
         FormatCode::trims,
         1755,
         1756,
         {{1755, 1.235}, {1756, 1.5}}},
        {"blank lines after the end marker",
         nullptr,
         "op\ndate\n1755\n1\n999\n\n\n",
         FormatCode::trims,
         1755,
         1755,
         {{1755, 0.01}}},
        {"Ctrl-Z ends the file",
         nullptr,
         "op\ndate\n1755\n1\n2\n999\n\x1A"
         "5\n6\n",
         FormatCode::trims,
         1755,
         1756,
         {{1756, 0.02}}},
        {"negative first year",
         nullptr,
         "op\ndate\n-2\n1\n2\n3\n999\n",
         FormatCode::trims,
         -2,
         0,
         {{-2, 0.01}, {0, 0.03}}},
        // Without the two head lines, the first two lines become name and date.
        {"no head lines", nullptr, "1755\n123\n145\n999\n", FormatCode::trims, 145, 144, {}},
    };
    for (const ReadCase& c : cases)
        check_read(c);
}

TEST(TrimsReader, OperatorAndDateAreTheFirstTenCharactersOfTheirLines)
{
    struct Case {
        std::string text;
        std::string opname;
        std::string date;
    };
    const Case cases[] = {
        {"Henrietta Smith\r\n2024-05-01 extra\r\n1755\r\n999\r\n", "Henrietta ", "2024-05-01"},
        {"ds\r\n09/10/91\r\n1755\r\n999\r\n", "ds", "09/10/91"},
        {"\r\n\r\n1755\r\n999\r\n", "", ""},
        {"  lead\r\n\tdate\r\n1755\r\n999\r\n", "  lead", "\tdate"},
    };
    for (const Case& c : cases) {
        const MeasurementFile m = read(nullptr, c.text, FormatCode::trims, Input::verification);
        ASSERT_EQ(m.series.size(), 1u);
        EXPECT_EQ(m.series[0].operator_name, c.opname);
        EXPECT_EQ(m.series[0].date, c.date);
        EXPECT_EQ(m.series[0].first_year, 1755);
        EXPECT_EQ(m.series[0].id, "");
    }
}

// The line of a TRIMS series' first width, whatever stands between the head lines,
// the year and the widths.
TEST(TrimsReader, TheSeriesBeginsOnTheLineOfItsFirstWidth)
{
    const struct {
        const char* what;
        std::string text;
        int first_line;
    } cases[] = {
        {"the usual layout", "op\ndate\n1755\n5\n999\n", 4},
        {"blank lines before the year", "op\ndate\n\n\n1755\n5\n999\n", 6},
        {"a blank line between the year and the first width", "op\ndate\n1755\n\r\n5\n999\n", 5},
        {"CR line ends", "op\rdate\r1755\r\r5\r999\r", 5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const MeasurementFile m = read(nullptr, c.text, FormatCode::trims);
        ASSERT_EQ(m.series.size(), 1u);
        EXPECT_EQ(m.series[0].first_line, c.first_line);
        EXPECT_EQ(m.series[0].first_year, 1755);
        EXPECT_NEAR(m.series[0][1755], 0.05, 1e-12);
    }
}

// Files that cannot be compared as they stand. Each is refused with one sentence that
// names the file, the line where it matters and the reason; none is read on with a
// doubtful width or year. Several of these files were once read without a word: a
// short line shifted every later ring by a year, a wrong line year was ignored, text
// was read as 0, values after a decade's slots or after the end marker were dropped
// or moved the last year, and negative widths entered the statistics.
struct RefusalCase {
    const char* what;
    const char* fixture; // null: `text`
    std::string text;
    FormatCode code;
    std::string message; // "{}" stands for the file's name
};

// A refusal is the file's when no series of it reads, else the series' it lies in:
// either way its message names the file, the line and the reason.
void check_refusals(const std::vector<RefusalCase>& cases)
{
    for (const RefusalCase& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string expected = with_name(c.message, name_of(c.fixture));
        try {
            const MeasurementFile m = read(c.fixture, c.text, c.code);
            const auto found = std::find_if(m.refused.begin(), m.refused.end(),
                                            [&](const RefusedSeries& r) { return r.reason == expected; });
            EXPECT_NE(found, m.refused.end()) << "not refused; refused series: " << m.refused.size()
                                              << (m.refused.empty() ? "" : ", first: " + m.refused[0].reason);
        } catch (const Refusal& refusal) {
            EXPECT_EQ(refusal.what(), expected);
        }
    }
}

TEST(ReaderRefusals, ValuesAndYearsThatWouldBeDoubtful)
{
    check_refusals({
        {"a short line would shift every later ring", nullptr,
         "ID      1755 1 2\nID      1760 3 4\nID      1770 5 999\n", FormatCode::decadal,
         "{}, line 2: the line says 1760 but 1757 is due (a value missing on line 1?)"},
        {"a line year that is not the one due", nullptr,
         "ID      1755 1 2 3 4 5\nID      1770 6 7 8 9 10 11 12 13 14 15\nID      1780 999\n", FormatCode::decadal,
         "{}, line 2: the line says 1770 but 1760 is due."},
        {"an end marker as the first value", nullptr, "ID      1760 999\n", FormatCode::decadal,
         "{}, line 1: the series ID ends before its first width."},
        {"a line year before the one due", nullptr, "ID      1755 1 2 3 4 5\nID      1750 6 999\n", FormatCode::decadal,
         "{}, line 2: the line says 1750 but 1760 is due."},
        {"text where the year of a line must stand", nullptr,
         "ID      1755 1 2 3 4 5\nID      17x8 1 2 3 4 5 6 7 8 9 10\nID      1770 999\n", FormatCode::decadal,
         "{}, line 2: \"17x8\" stands where the year of the line must stand."},
        {"a ruler line between two series is no header line", nullptr,
         "AB1     1758 1 999\n------------------\nAB2     1760 3 999\n", FormatCode::decadal,
         "{}, line 2: \"----------\" stands where the year of the line must stand."},
        {"a line with only an identifier", nullptr, "ID      1755 1 2 3 4 5\nID\nID      1760 999\n",
         FormatCode::decadal, "{}, line 2: no year follows the identifier."},
        {"a tab in the identifier's columns would give the year to the identifier", nullptr,
         "ABC\t1801\t100\t200\t999\n", FormatCode::decadal,
         "{}, line 1: a tab stands in columns 1-8, the identifier's: a DECADAL line is laid out in columns, and "
         "blanks must stand for blanks there."},
        {"text where a width must stand", nullptr, "ID      1758 1 2a 999\n", FormatCode::decadal,
         "{}, line 1: \"2a\" stands where the width of 1759 must stand."},
        {"text among the widths of a fixture", "decadal-values.rw", "", FormatCode::decadal,
         "{}, line 1: \"12a\" stands where the width of 1764 must stand."},
        // Half the values mistyped is still a line of widths, not a header line to skip.
        {"a first line with exactly half its values mistyped", nullptr,
         "AB1     1756 12 1x 34 5y\nAB1     1760 6 999\n", FormatCode::decadal,
         "{}, line 1: \"1x\" stands where the width of 1757 must stand."},
        {"a value after the decade's slots", nullptr, "ID      1758 1 2 3 4 5\nID      1760 999\n", FormatCode::decadal,
         "{}, line 1: the line holds more values than the years 1758 to 1759; only the end marker 999 may follow "
         "them."},
        // -15 is the sixth year of the decade -20 to -11: five slots, to -11.
        {"a value after the slots of a negative year not on a decade", nullptr, "ID       -15 1 2 3 4 5 6 999\n",
         FormatCode::decadal,
         "{}, line 1: the line holds more values than the years -15 to -11; only the end marker 999 may follow "
         "them."},
        {"the same in thousandths before -999", nullptr, "ID     -1007 1 2 3 4 5 6 7 8 -9999\n",
         FormatCode::decadal_thou,
         "{}, line 1: the line holds more values than the years -1007 to -1001; only the end marker -9999 may "
         "follow them."},
        {"a value after the end marker on its line", nullptr, "ID      1758 1 999 7\n", FormatCode::decadal,
         "{}, line 1: \"7\" follows the end marker of the series ID."},
        {"a second end marker", "decadal-two-markers.rw", "", FormatCode::decadal,
         "{}, line 1: \"130\" follows the end marker of the series QA17A."},
        {"a second series of one identifier over the years of the first", nullptr,
         "ID      1758 1 2 999\nAB      1758 1 999\nID      1759 5 999\n", FormatCode::decadal,
         "{}, line 3: a second series ID begins with the year 1759, which the series ID from line 1 already holds; "
         "both are refused."},
        {"a second series of one identifier before the years of the first", nullptr,
         "ID      1758 1 2 999\nAB      1758 1 999\nID      1750 5 999\n", FormatCode::decadal,
         "{}, line 3: a second series ID begins with the year 1750, before the end (1759) of the series ID from line "
         "1, which a further segment must follow; both are refused."},
        {"a negative width in hundredths", nullptr, "ID      1758 1 -2 999\n", FormatCode::decadal,
         "{}, line 1: the width of 1759 is -2; a negative width (some files mark a missing ring so) cannot be "
         "compared."},
        {"-9999 in a file of hundredths", nullptr, "ID      1759 -9999\nID      1760 999\n", FormatCode::decadal,
         "{}, line 1: the width of 1759 is -9999; a negative width (some files mark a missing ring so) cannot be "
         "compared."},
        {"a negative TRIMS width", nullptr, "op\ndate\n1755\n1\n-2\n999\n", FormatCode::trims,
         "{}, line 5: the width of 1756 is -2; a negative width (some files mark a missing ring so) cannot be "
         "compared."},
        {"text where a TRIMS width must stand", "trims-12a.txt", "", FormatCode::trims,
         "{}, line 4: \"12a\" stands where the width of 1816 must stand."},
        {"a TRIMS first year that is no integer", nullptr, "op\ndate\n1755.0 5\n999\n", FormatCode::trims,
         "{}, line 3: \"1755.0\" stands where the first year must stand."},
        {"a TRIMS value after the end marker", nullptr, "op\ndate\n1755\n1\n999\n2\n999\n", FormatCode::trims,
         "{}, line 6: \"2\" follows the end marker 999 of line 5."},
    });
}

// Header lines are skipped before the first line of widths only. After it, a line of
// text is refused as a header line, with its line and its start; a line of widths
// with a mistyped year is not one (see above).
TEST(ReaderRefusals, AHeaderLineAfterTheFirstLineOfWidths)
{
    auto header = [](int line, const std::string& start) {
        return "{}, line " + std::to_string(line) + ": a header line (\"" + start +
               "\") stands after the first line of widths; header lines may only come before it.";
    };
    check_refusals({
        {"a line of words between two series", nullptr, "AB1     1758 1 999\nSite header\nAB2     1760 3 999\n",
         FormatCode::decadal, header(2, "Site header")},
        {"the header lines of a data bank between two series", nullptr,
         "K00    1 Kildonan Park                                       QUMA\r\n"
         "K00    2 Canada       Bur Oak            230M +4956-09706    _R    1720 1999\r\n"
         "K00    3 Scott St. George\r\n"
         "AB1     1758 1 -9999\r\n"
         "K00    1 Assiniboine Park                                    QUMA\r\n"
         "K00    2 Canada       Bur Oak            230M +4956-09706    _R    1720 1999\r\n"
         "AB2     1758 1 -9999\r\n",
         FormatCode::decadal_thou, header(5, "K00    1 Assiniboine…")},
        {"the second header line of a data bank alone", nullptr,
         "AB1     1758 1 999\nK00    2 Canada       Bur Oak            230M +4956-09706    _R    1720 1999\n",
         FormatCode::decadal, header(2, "K00    2 Canada     …")},
        {"a note inside a series, blanks around it and a tab in it", nullptr,
         "ID      1755 1 2 3 4 5\n   Notes:\tcracked   \r\nID      1760 999\n", FormatCode::decadal,
         header(2, "Notes: cracked")},
        {"a line of words after the last series", nullptr, "AB1     1758 1 999\nEnd of the file\n", FormatCode::decadal,
         header(2, "End of the file")},
        // "ü" spans bytes 20 and 21: the start ends before it, not in it.
        {"a long line cut before a character of two bytes", nullptr,
         "AB1     1758 1 999\nS\xC3\xA4gewerk J\xC3\xBCrgen M\xC3\xBCller\n", FormatCode::decadal,
         header(2, "S\xC3\xA4gewerk J\xC3\xBCrgen M…")},
        {"bytes that are no UTF-8 are cut where they stand", nullptr,
         "AB1     1758 1 999\nNotes " + std::string(30, '\xBF') + "\n", FormatCode::decadal,
         header(2, "Notes " + std::string(14, '\xBF') + "…")},
    });
}

TEST(ReaderRefusals, MissingEndMarkersAndEmptyFiles)
{
    check_refusals({
        {"decadal file without end marker", "decadal-no-marker.rw", "", FormatCode::decadal,
         "The original file \"{}\" has no end marker: 999 must follow its last value."},
        {"thousandths without end marker", nullptr, "ID      1758 1 2\n", FormatCode::decadal_thou,
         "The original file \"{}\" has no end marker: -9999 must follow its last value."},
        {"the next series begins before the end marker", nullptr, "AB1     1758 1 2\nAB2     1760 3 999\n",
         FormatCode::decadal,
         "{}, line 2: the series AB1 (from line 1) has no end marker: 999 must follow its last value before the "
         "series AB2 begins."},
        {"the last of several series without end marker", nullptr, "AB1     1759 5 999\nAB2     1759 5\n",
         FormatCode::decadal, "{}: the series AB2 (from line 2) has no end marker: 999 must follow its last value."},
        {"TRIMS file without end marker", nullptr, "op\ndate\n1755\n1\n2\n", FormatCode::trims,
         "The original file \"{}\" has no end marker: 999 must follow its last value."},
        // Without its end marker the file does not plainly say TRIMS (see GuessFormat):
        // read as DECADAL, none of its lines holds widths.
        {"TRIMS file without end marker, read as DECADAL", nullptr, "op\ndate\n1755\n1\n2\n", FormatCode::decadal,
         "The original file \"{}\" holds no series: no line of ring widths was found."},
        {"empty decadal file", "empty.rw", "", FormatCode::decadal,
         "The original file \"{}\" holds no series: no line of ring widths was found."},
        {"empty thousandths file", "empty.rw", "", FormatCode::decadal_thou,
         "The original file \"{}\" holds no series: no line of ring widths was found."},
        {"empty TRIMS file", "empty.rw", "", FormatCode::trims,
         "The original file \"{}\" holds no series: no first year follows the operator and date lines."},
        {"words only, as DECADAL", "malformed.rw", "", FormatCode::decadal,
         "The original file \"{}\" holds no series: no line of ring widths was found."},
        {"words only, as TRIMS", "malformed.rw", "", FormatCode::trims,
         "The original file \"{}\" holds no series: no first year follows the operator and date lines."},
        {"binary file", "binary.bin", "", FormatCode::decadal,
         "The original file \"{}\" holds no series: no line of ring widths was found."},
    });
}

TEST(ReaderRefusals, YearsASeriesCannotHold)
{
    auto beyond = [](const char* year) {
        return "The original file \"{}\" has a value for the year " + std::string(year) +
               ", outside the years -9999 to 9999 that a series can hold.";
    };
    check_refusals({
        {"a decadal value in 10000", nullptr, "ID      9998 1 2\nID      10000 3 999\n", FormatCode::decadal,
         beyond("10000")},
        // The year runs into column 8 of a 6-character identifier: read whole.
        {"a year of five digits after a short identifier", "decadal-year-10000.rw", "", FormatCode::decadal,
         beyond("10000")},
        {"a decadal first year before -9999", nullptr, "ID     -10005 1 2 3 4 5 999\n", FormatCode::decadal,
         beyond("-10005")},
        {"a decadal year at the limit of an integer", nullptr, "ID      2147483647 5 999\n", FormatCode::decadal,
         beyond("2147483647")},
        {"the lowest integer year", nullptr, "ID      -2147483648 5 -9999\n", FormatCode::decadal_thou,
         beyond("-2147483648")},
        {"TRIMS values beyond 9999", nullptr, "op\ndate\n9998\n1\n2\n3\n999\n", FormatCode::trims, beyond("10000")},
        {"TRIMS first year at the limit of an integer", nullptr, "op\ndate\n2147483647\n1\n999\n", FormatCode::trims,
         beyond("2147483647")},
    });
}

// A file plainly in another format than the one chosen is refused before it is
// misread: its content says which format it is in.
TEST(ReaderRefusals, AFileInAnotherFormatNamesTheFormatToChoose)
{
    check_refusals({
        {"0.001 mm read as 0.01 mm", nullptr, "AB1     1758 1 2 -9999\n", FormatCode::decadal,
         "The original file \"{}\" looks like DECADAL 0.001 mm (its series end with -9999), not DECADAL 0.01 mm: "
         "choose X."},
        {"0.01 mm read as 0.001 mm", nullptr, "AB1     1758 1 2 999\n", FormatCode::decadal_thou,
         "The original file \"{}\" looks like DECADAL 0.01 mm (its series end with 999), not DECADAL 0.001 mm: "
         "choose D."},
        {"DECADAL read as TRIMS", nullptr, "AB1     1758 1 2 999\n", FormatCode::trims,
         "The original file \"{}\" looks like DECADAL 0.01 mm (its series end with 999), not TRIMS: choose D."},
        {"TRIMS read as DECADAL", nullptr, "op\ndate\n1755\n12\n13\n999\n", FormatCode::decadal,
         "The original file \"{}\" looks like TRIMS (one width to a line after an operator line and a date line), "
         "not DECADAL 0.01 mm: choose T."},
        {"TRIMS read as DECADAL 0.001 mm", nullptr, "op\ndate\n1755\n12\n13\n999\n", FormatCode::decadal_thou,
         "The original file \"{}\" looks like TRIMS (one width to a line after an operator line and a date line), "
         "not DECADAL 0.001 mm: choose T."},
    });
}

TEST(ReaderRefusals, TheVerificationFileIsNamedAsSuch)
{
    try {
        read(nullptr, "", FormatCode::decadal, Input::verification, "v.rwl");
        FAIL() << "not refused";
    } catch (const Refusal& refusal) {
        EXPECT_STREQ(refusal.what(),
                     "The verification file \"v.rwl\" holds no series: no line of ring widths was found.");
    }
}

// Texts of random digits, signs, points, letters, blanks, line ends and Ctrl-Z, and
// sound files with one random character put in: every reader returns a file or
// refuses it, nothing else; a file it takes holds at least one series, and each
// series holds one finite, non-negative width or a missing one for each of its years,
// all years a series can hold, and at least one width.
TEST(ReaderRefusals, RandomTextsAreTakenWholeOrRefused)
{
    const std::string alphabet = "0123456789999-+.eE aID\t\r\n\r\n      \x1A";
    const std::string sound = "Site header\r\n"
                              "AB1     1755   123   145   167   189   201\r\n"
                              "AB1     1760   100   110   120   999\r\n"
                              "AB2    -1007    12    13    14    15    16    17    18\r\n"
                              "AB2    -1000    20   999\r\n";
    std::mt19937 random(2024);
    std::uniform_int_distribution<std::size_t> pick(0, alphabet.size() - 1);
    std::uniform_int_distribution<int> length(0, 400);
    int taken = 0;
    for (int round = 0; round < 600; ++round) {
        std::string text;
        if (round % 2 == 0) {
            for (int k = length(random); k > 0; --k)
                text += alphabet[pick(random)];
        } else {
            text = sound;
            text.insert(std::uniform_int_distribution<std::size_t>(0, text.size())(random), 1, alphabet[pick(random)]);
        }
        for (const FormatCode code : {FormatCode::trims, FormatCode::decadal, FormatCode::decadal_thou}) {
            MeasurementFile m;
            try {
                m = read(nullptr, text, code);
            } catch (const Refusal& refusal) {
                ASSERT_NE(std::string(refusal.what()).find("case.rw"), std::string::npos) << refusal.what();
                continue;
            }
            ++taken;
            ASSERT_FALSE(m.series.empty()) << testing::PrintToString(text);
            for (const Series& s : m.series) {
                ASSERT_EQ(static_cast<int>(s.widths.size()), s.years()) << testing::PrintToString(text);
                ASSERT_TRUE(year_in_range(s.first_year));
                ASSERT_TRUE(s.widths.empty() || year_in_range(s.last_year));
                for (const double w : s.widths)
                    ASSERT_TRUE(is_missing(w) || (std::isfinite(w) && w >= 0)) << testing::PrintToString(text);
                ASSERT_FALSE(std::all_of(s.widths.begin(), s.widths.end(), is_missing));
            }
        }
    }
    EXPECT_GT(taken, 50);
}

TEST(GuessFormat, WhatTheContentPlainlySays)
{
    const struct {
        const char* what;
        std::string text;
        std::optional<FormatCode> format;
    } cases[] = {
        {"series ending with 999", "AB1     1758 1 2 999\nAB2     1750 1 999\n", FormatCode::decadal},
        {"series ending with -9999", "AB1     1758 1 2 -9999\nAB2     1750 1 -9999\n", FormatCode::decadal_thou},
        {"after a byte-order mark",
         "\xEF\xBB\xBF"
         "AB1     1758 1 2 -9999\n",
         FormatCode::decadal_thou},
        {"header lines before the series", "Site Kildonan Park\nAB1     1758 1 2 -9999\n", FormatCode::decadal_thou},
        {"one width a line after two lines of text", "op\ndate\n1755\n123\n145\n999\n", FormatCode::trims},
        {"series ending with both markers", "AB1     1758 1 2 999\nAB2     1750 1 -9999\n", std::nullopt},
        {"a series without end marker", "AB1     1758 1 2 999\nAB2     1750 1 2\n", std::nullopt},
        {"a TRIMS file of one width", "op\ndate\n1755\n123\n999\n", FormatCode::trims},
        {"one width a line without the end marker", "op\ndate\n1755\n123\n145\n", std::nullopt},
        {"one width a line, text after the end marker", "op\ndate\n1755\n123\n999\nnotes\n", std::nullopt},
        {"two lines of text and a year", "op\ndate\n1755\n", std::nullopt},
        {"an empty text", "", std::nullopt},
        {"words", "This is no measurement file.\n", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(guess_format(c.text), c.format) << c.what;
}

MeasurementFile file_of_series(int count)
{
    std::string text;
    for (int k = 1; k <= count; ++k) {
        char line[64];
        std::snprintf(line, sizeof line, "S%02d     %d 1 2 999\n", k, 1700 + 10 * k);
        text += line;
    }
    return read(nullptr, text, FormatCode::decadal, Input::original, "many.rwl");
}

TEST(ChooseSeries, ByIdentifierOrTheOnlyOne)
{
    const MeasurementFile one = read(nullptr, "AB1     1758 1 2 999\n", FormatCode::decadal);
    EXPECT_EQ(&choose_series(one, "", Input::original), &one.series[0]);
    EXPECT_EQ(&choose_series(one, "AB1", Input::original), &one.series[0]);
    const MeasurementFile three = file_of_series(3);
    EXPECT_EQ(&choose_series(three, "S02", Input::original), &three.series[1]);
    EXPECT_EQ(&choose_series(three, "S03", Input::verification), &three.series[2]);
}

TEST(ChooseSeries, RefusalsListTheSeriesHeld)
{
    const MeasurementFile three = file_of_series(3);
    const MeasurementFile twelve = file_of_series(12);
    const MeasurementFile trims =
        read(nullptr, "op\ndate\n1755\n1\n999\n", FormatCode::trims, Input::original, "t.txt");
    const struct {
        const char* what;
        const MeasurementFile& file;
        std::string id;
        Input input;
        const char* message;
    } cases[] = {
        {"several series, none chosen", three, "", Input::original,
         "The original file \"many.rwl\" holds 3 series; choose one: S01 (1710-1711), S02 (1720-1721), S03 "
         "(1730-1731)."},
        {"many series, none chosen: the first eight and how many more", twelve, "", Input::verification,
         "The verification file \"many.rwl\" holds 12 series; choose one: S01 (1710-1711), S02 (1720-1721), S03 "
         "(1730-1731), S04 (1740-1741), S05 (1750-1751), S06 (1760-1761), S07 (1770-1771), S08 (1780-1781), … and 4 "
         "more."},
        {"an identifier the file does not hold", three, "S04", Input::original,
         "The original file \"many.rwl\" holds no series \"S04\"; it holds S01 (1710-1711), S02 (1720-1721), S03 "
         "(1730-1731)."},
        {"identifiers are compared exactly", three, "s01", Input::original,
         "The original file \"many.rwl\" holds no series \"s01\"; it holds S01 (1710-1711), S02 (1720-1721), S03 "
         "(1730-1731)."},
        {"an identifier for a TRIMS file", trims, "AB1", Input::verification,
         "The verification file \"t.txt\" holds no series \"AB1\"; it holds one series without an identifier."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        try {
            choose_series(c.file, c.id, c.input);
            ADD_FAILURE() << "not refused";
        } catch (const Refusal& refusal) {
            EXPECT_EQ(std::string(refusal.what()), c.message);
        }
    }
}

TEST(InputFileShown, TheNameAndTheSeriesWhenTheFileHoldsSeveral)
{
    const MeasurementFile one = read(nullptr, "AB1     1758 1 2 999\n", FormatCode::decadal, Input::original, "one.rw");
    EXPECT_EQ(input_file(one, one.series[0]).shown(), "one.rw");
    const MeasurementFile three = file_of_series(3);
    const InputFile chosen = input_file(three, three.series[1]);
    EXPECT_EQ(chosen.shown(), "many.rwl (series S02)");
    EXPECT_EQ(chosen.series, "S02");
    EXPECT_EQ(chosen.series_in_file, 3u);
    EXPECT_EQ(chosen.format, FormatCode::decadal);
}

// Real files of laboratories (tests/data/real).
TEST(RealFiles, ADecadalLabFileOfManySeriesWithCrLf)
{
    const auto path = test::real_data("co021.rwl");
    if (!std::filesystem::exists(path))
        GTEST_SKIP() << "no real data in tests/data/real: " << path;
    TextFile file;
    file.open(path.string());
    const MeasurementFile m = read_measurements(file, FormatCode::decadal, Input::original);
    EXPECT_EQ(m.header_lines, 0);
    ASSERT_GT(m.series.size(), 1u);
    // The first identifier, 641114 (1270 to 1963), with zero-padded values.
    const Series& s = choose_series(m, "641114", Input::original);
    EXPECT_EQ(&s, &m.series[0]);
    EXPECT_EQ(s.first_year, 1270);
    EXPECT_EQ(s.last_year, 1963);
    EXPECT_NEAR(s[1270], 1.48, 1e-12);
    EXPECT_NEAR(s[1279], 0.65, 1e-12);
    EXPECT_NEAR(s[1280], 0.33, 1e-12);
    EXPECT_NEAR(s[1963], 0.24, 1e-12);
}

TEST(RealFiles, ThousandthsWithADataBankHeader)
{
    const auto path = test::real_data("cana181.rwl");
    if (!std::filesystem::exists(path))
        GTEST_SKIP() << "no real data in tests/data/real: " << path;
    TextFile file;
    file.open(path.string());
    const MeasurementFile m = read_measurements(file, FormatCode::decadal_thou, Input::verification);
    EXPECT_EQ(m.header_lines, 3);
    ASSERT_GT(m.series.size(), 1u);
    // The first identifier, k001ba: its first line starts in 1721 and holds nine values.
    const Series& s = m.series[0];
    EXPECT_EQ(s.id, "k001ba");
    EXPECT_EQ(s.first_line, 4);
    EXPECT_EQ(s.first_year, 1721);
    EXPECT_EQ(s.last_year, 1998);
    EXPECT_NEAR(s[1721], 0.929, 1e-12);
    EXPECT_NEAR(s[1729], 0.319, 1e-12);
    EXPECT_NEAR(s[1730], 0.267, 1e-12);
    EXPECT_NEAR(s[1998], 0.471, 1e-12);
}

TEST(RealFiles, TrimsFileWithoutFinalLineEnd)
{
    const auto path = test::real_data("GRC04B.txt");
    if (!std::filesystem::exists(path))
        GTEST_SKIP() << "no real data in tests/data/real: " << path;
    TextFile file;
    file.open(path.string());
    const MeasurementFile m = read_measurements(file, FormatCode::trims, Input::verification);
    ASSERT_EQ(m.series.size(), 1u);
    const Series& s = m.series[0];
    EXPECT_EQ(s.operator_name, "ds");
    EXPECT_EQ(s.date, "09/10/91");
    EXPECT_EQ(s.first_year, 1816);
    EXPECT_EQ(s.last_year, 1875); // 60 widths
    EXPECT_NEAR(s[1816], 1.69, 1e-12);
    EXPECT_NEAR(s[1817], 0.96, 1e-12);
}

} // namespace
} // namespace remeter

namespace remeter {
namespace {

// What one series of a file read in a shape case must be.
struct SeriesExpect {
    std::string id;
    int first;
    int last;
    std::vector<YearValue> values; // widths of some years
    std::vector<int> missing; // years without a width
};

struct ShapeCase {
    const char* what;
    std::string text;
    FormatCode code;
    std::vector<SeriesExpect> series; // the readable series, in the file's order
    std::vector<std::string> refused; // identifiers of the refused series
    std::string note; // a note the reading must give ("" none)
    int header_lines = 0;
};

// A line padded with blanks to `column` characters, then `tail`: for text in column 73 on.
std::string at_column(const std::string& line, std::size_t column, const std::string& tail)
{
    return line + std::string(column > line.size() ? column - line.size() : 0, ' ') + tail;
}

// Decadal files as labs and the data bank write them, made from real lines of the
// bank's files: each shape is read right, or its series refused, never misread.
TEST(DecadalShapes, ReadAsLabsAndTheDataBankWriteThem)
{
    const std::string ten = "ID      1750     1     2     3     4     5     6     7     8     9    10";
    const ShapeCase cases[] = {
        {"every line one column to the left: years in 8-11, not 1,000 years early",
         "ATK101 1856   450  1000   340   430\r\nATK101 1860   380   570   630   390   540   930   860   680  1170   "
         "810\r\n"
         "ATK101 1870  1170 -9999\r\n",
         FormatCode::decadal_thou,
         {{"ATK101", 1856, 1870, {{1856, 0.450}, {1859, 0.430}, {1870, 1.170}}, {}}},
         {},
         "columns 8-11"},
        {"the shifted layout before year 0: the minus sign in column 7 belongs to the year",
         "AB    -2073   100   120   130   999\r\nAB    -2070   140   999\r\n",
         FormatCode::decadal,
         {{"AB", -2073, -2070, {{-2073, 1.00}, {-2071, 1.30}, {-2070, 1.40}}, {}}},
         {},
         "columns 8-11"},
        {"-999 inside one series, CR line ends",
         "862022  1940    28    23    38    25    17    34    23    10    12  -999\r862022  1950    30   999\r"
         "862011  1988    24    25   999\r",
         FormatCode::decadal,
         {{"862022", 1940, 1950, {{1940, 0.28}, {1948, 0.12}, {1950, 0.30}}, {1949}}, {"862011", 1988, 1989, {}, {}}},
         {},
         ""},
        {"NaN and nan are missing too",
         "ID      1750    12   NaN   nan    14   999\n",
         FormatCode::decadal,
         {{"ID", 1750, 1753, {{1750, 0.12}, {1753, 0.14}}, {1751, 1752}}},
         {},
         ""},
        {"a first line mostly NaN is a line of widths, not a header line; NaN does not hide an end marker",
         "QA17A   1851   NaN   NaN   NaN   NaN   NaN   123   124   125   126\n"
         "QA17A   1860   100   NaN   NaN -9999\n",
         FormatCode::decadal_thou,
         {{"QA17A", 1851, 1862, {{1856, 0.123}, {1860, 0.100}}, {1851, 1852, 1853, 1854, 1855, 1861, 1862}}},
         {},
         ""},
        {"a core in two segments under one identifier",
         "OT5S    1730  1406   789   500   760  1086   449 -9999\nOT5S    1743   676   749   962   542   504   554   "
         "436\n"
         "OT5S    1750   657 -9999\n",
         FormatCode::decadal_thou,
         {{"OT5S",
           1730,
           1750,
           {{1735, 0.449}, {1743, 0.676}, {1750, 0.657}},
           {1736, 1737, 1738, 1739, 1740, 1741, 1742}}},
         {},
         ""},
        {"mixed units: each series in its own marker's unit",
         "Te11_01b1877   944   685   288\nTe11_01b1880   241   241   999\n"
         "Te13_01a2000  1214  1399  1327  1735  3492  3271  3945 -9999\n",
         FormatCode::decadal,
         {{"Te11_01b", 1877, 1881, {{1877, 9.44}, {1881, 2.41}}, {}},
          {"Te13_01a", 2000, 2006, {{2000, 1.214}, {2006, 3.945}}, {}}},
         {},
         "1 in 0.01 mm (999), 1 in 0.001 mm (-9999)"},
        {"a note in columns 73 and on",
         "AJT011  1723   700   920   620   360   500   260   340\r\n"
         "AJT011  1730   510   180   270   160   220   320   250   610   420   340  GAP\r\nAJT011  1740   360 "
         "-9999\r\n",
         FormatCode::decadal_thou,
         {{"AJT011", 1723, 1740, {{1739, 0.340}, {1740, 0.360}}, {}}},
         {},
         "notes after the tenth value on 1 line"},
        {"a header line reaching past column 72 holds no notes",
         "Reconciled with Remeter 2.0 by the plan cana181-k001bb-plan.json (SHA-256 "
         "cde87bf54c50aa1b412cd004998308a2265ac16708edb1d1947e738b0989e750)\r\n"
         "k001bb  1720   745   796 -9999\r\n",
         FormatCode::decadal_thou,
         {{"k001bb", 1720, 1721, {{1721, 0.796}}, {}}},
         {},
         "",
         1},
        {"sequence numbers in columns 73-80 on every line",
         at_column(ten, 72, "     1") + "\n" + at_column("ID      1760    11   999", 72, "     2") + "\n",
         FormatCode::decadal,
         {{"ID", 1750, 1760, {{1759, 0.10}, {1760, 0.11}}, {}}},
         {},
         "sequence numbers"},
        {"a comment line between two series",
         "a9809b  1840   541   550   495   521   515   739 -9999\n# Brown House, Winnipeg\n"
         "bh02a   1740  1047   873 -9999\n",
         FormatCode::decadal_thou,
         {{"a9809b", 1840, 1845, {}, {}}, {"bh02a", 1740, 1741, {{1741, 0.873}}, {}}},
         {},
         "Skipped 1 header and comment line between"},
        {"a data bank's header between two series (sites joined in one file)",
         "AB1     1758     1 -9999\nK00    1 Assiniboine Park                                    QUMA\n"
         "K00    2 Canada       Bur Oak            230M +4956-09706    _R    1720 1999\nK00    3 Scott St. George\n"
         "AB2     1758     3 -9999\n",
         FormatCode::decadal_thou,
         {{"AB1", 1758, 1758, {}, {}}, {"AB2", 1758, 1758, {{1758, 0.003}}, {}}},
         {},
         "Skipped 3 header and comment lines between"},
        {"a header whose line 2 holds numbers",
         "ANFF    1 Apalachicola National Forest - Flatwoods           PIPA\r\n"
         "ANFF    2 Florida     longleaf pine     nanM   3002 -8452       1869 2020\r\n"
         "ANFF    3 Zampieri, Nicole; Pau, Stephanie\r\nANFF001A1904   416    46    63    30    18    21\r\n"
         "ANFF001A1910    73   999\r\n",
         FormatCode::decadal,
         {{"ANFF001A", 1904, 1910, {{1904, 4.16}, {1910, 0.73}}, {}}},
         {},
         "",
         3},
        {"999s pad the last decade after the end marker",
         "ID      1985    12    13   999   999   999\n",
         FormatCode::decadal,
         {{"ID", 1985, 1986, {{1986, 0.13}}, {}}},
         {},
         ""},
        {"a first value written against the year",
         "HNA0417A185225    23   999\n",
         FormatCode::decadal,
         {{"HNA0417A", 1852, 1853, {{1852, 0.25}, {1853, 0.23}}, {}}},
         {},
         ""},
        // Refusals of one series that leave the others readable.
        {"a lab code -8888 as a width refuses its series only",
         "AB1     1750    12    13   999\nAB2     1750    12 -8888   999\nAB3     1750    14   999\n",
         FormatCode::decadal,
         {{"AB1", 1750, 1751, {}, {}}, {"AB3", 1750, 1750, {}, {}}},
         {"AB2"},
         ""},
        {"two segments over the same years refuse that series",
         "ID      1758     1     2   999\nAB      1758     1   999\nID      1759     5   999\n",
         FormatCode::decadal,
         {{"AB", 1758, 1758, {}, {}}},
         {"ID"},
         ""},
        {"in a file of mixed units, widths ten times the others' refuse their series",
         "AB1     1750   150   160   999\nAB2     1750   140   150   999\nAB3     1750  1500  1600   999\n"
         "AB4     1750  1450  1550 -9999\n",
         FormatCode::decadal,
         {{"AB1", 1750, 1751, {}, {}}, {"AB2", 1750, 1751, {}, {}}, {"AB4", 1750, 1751, {{1750, 1.45}}, {}}},
         {"AB3"},
         "2 in 0.01 mm (999), 1 in 0.001 mm (-9999)"},
        {"the shifted layout on the first line of a series only: refused under both readings, its lines "
         "after it too",
         "AB1     1750    12   999\n641121 1750    10    11\n641121  1760    12   999\n",
         FormatCode::decadal,
         {{"AB1", 1750, 1750, {}, {}}},
         {"641121 1", "641121"},
         ""},
        {"mixed end markers and one series without its marker: the others keep their own units",
         "A1      1750   120   999\nB1      1750  1200 -9999\nC1      1750   130\nD1      1750  1300 -9999\n",
         FormatCode::decadal,
         {{"A1", 1750, 1750, {{1750, 1.2}}, {}},
          {"B1", 1750, 1750, {{1750, 1.2}}, {}},
          {"D1", 1750, 1750, {{1750, 1.3}}, {}}},
         {"C1"},
         "end with different markers"},
        {"the data bank's header with blank lines between its lines (line ends converted twice)",
         "ANFF    1 Florida\r\r\nANFF    2 Florida     longleaf pine     nanM   3002 -8452       1869 2020\r\r\n"
         "ANFF    3 Someone\r\r\nANFF001A1900   100   999\r\r\n",
         FormatCode::decadal,
         {{"ANFF001A", 1900, 1900, {{1900, 1.0}}, {}}},
         {},
         "",
         3},
        {"a comment inside a series refuses it",
         "AB1     1750    12   999\nAB2     1750    12\n# cracked\nAB2     1751    13   999\n",
         FormatCode::decadal,
         {{"AB1", 1750, 1750, {}, {}}},
         {"AB2"},
         ""},
    };
    for (const ShapeCase& c : cases) {
        SCOPED_TRACE(c.what);
        MeasurementFile m;
        ASSERT_NO_THROW(m = read(nullptr, c.text, c.code));
        EXPECT_EQ(m.header_lines, c.header_lines);
        ASSERT_EQ(m.series.size(), c.series.size());
        for (std::size_t k = 0; k < c.series.size(); ++k) {
            const Series& s = m.series[k];
            const SeriesExpect& e = c.series[k];
            EXPECT_EQ(s.id, e.id);
            EXPECT_EQ(s.first_year, e.first);
            EXPECT_EQ(s.last_year, e.last);
            ASSERT_EQ(static_cast<int>(s.widths.size()), s.years());
            for (const YearValue& v : e.values)
                EXPECT_NEAR(s[v.year], v.mm, 1e-12) << s.id << " " << v.year;
            std::vector<int> missing;
            for (int year = s.first_year; year <= s.last_year; ++year)
                if (s.missing(year))
                    missing.push_back(year);
            EXPECT_EQ(missing, e.missing) << s.id;
        }
        std::vector<std::string> refused;
        for (const RefusedSeries& r : m.refused) {
            refused.push_back(r.id);
            EXPECT_EQ(r.reason.rfind("case.rw, line ", 0), 0u) << r.reason;
        }
        EXPECT_EQ(refused, c.refused);
        std::string notes;
        for (const std::string& n : m.notes)
            notes += n + "\n";
        if (c.note.empty())
            EXPECT_EQ(notes, "");
        else
            EXPECT_NE(notes.find(c.note), std::string::npos) << notes;
    }
}

// What stays refused: where a line could be read two ways, or a value is not a width.
TEST(DecadalShapes, WhatStaysRefused)
{
    const std::string ten = "ID      1750     1     2     3     4     5     6     7     8     9    10";
    check_refusals({
        {"a lab code -7 as a width", nullptr, "ID      1750    12    -7   999\n", FormatCode::decadal,
         "{}, line 1: the width of 1751 is -7; a negative width (some files mark a missing ring so) cannot be "
         "compared."},
        {"a number after the tenth value on some lines only", nullptr,
         at_column(ten, 72, "     7") + "\nID      1760    11   999\n", FormatCode::decadal,
         "{}, line 1: the line holds more values than the years 1750 to 1759; only the end marker 999 may follow "
         "them."},
        {"a value after the end marker that is no padding", nullptr, "ID      1750    12   999    13\n",
         FormatCode::decadal, "{}, line 1: \"13\" follows the end marker of the series ID."},
        {"nine values in eight slots", nullptr, "ID      1752 1 2 3 4 5 6 7 8 9\nID      1760 999\n",
         FormatCode::decadal,
         "{}, line 1: the line holds more values than the years 1752 to 1759; only the end marker 999 may follow "
         "them."},
        {"an identifier that differs only by case", nullptr, "ab      1750    12\nAB      1751    13   999\n",
         FormatCode::decadal,
         "{}, line 2: the series ab (from line 1) has no end marker: 999 must follow its last value before the "
         "series AB begins."},
        {"the shifted layout on some lines only: two readings", nullptr,
         "ATK101 1856   450   999\nAB      1750     1   999\n", FormatCode::decadal,
         "{}, line 1: the year may stand in columns 8-11 (as on this line) or in columns 9-12 (as on other lines "
         "of the file); the line can be read either way."},
        {"a comment inside the only series", nullptr, "ID      1755 1 2 3 4 5\n# cracked\nID      1760 999\n",
         FormatCode::decadal,
         "{}, line 2: a comment line (\"# cracked\") stands inside the series ID, before its end marker."},
        {"a series of missing values only", nullptr, "ID      1755  -999  -999   999\n", FormatCode::decadal,
         "{}, line 1: the series ID holds no width: every value of it is missing."},
    });
}

// The data bank's files that show one shape each: every series reads, none is
// refused, and the shape is read as described.
TEST(RealFiles, DataBankFilesOfOneShapeEach)
{
    auto read_real = [](const char* name, FormatCode code) {
        TextFile file;
        file.open(test::real_data(name).string());
        return read_measurements(file, code, Input::original);
    };
    {
        const MeasurementFile m = read_real("russ022w.rwl", FormatCode::decadal);
        EXPECT_TRUE(m.refused.empty());
        const Series& s = choose_series(m, "862022", Input::original);
        EXPECT_TRUE(s.missing(1949));
        EXPECT_EQ(s.missing_years(s.first_year, s.last_year), 1);
    }
    {
        const MeasurementFile m = read_real("mong006.rwl", FormatCode::decadal_thou);
        EXPECT_TRUE(m.refused.empty());
        const Series& s = choose_series(m, "OT5S", Input::original);
        EXPECT_EQ(s.first_year, 1663);
        EXPECT_NEAR(s[1735], 0.449, 1e-12);
        EXPECT_EQ(s.missing_years(1736, 1742), 7);
        EXPECT_NEAR(s[1743], 0.676, 1e-12);
    }
    {
        const MeasurementFile m = read_real("chn086.rwl", FormatCode::decadal);
        EXPECT_TRUE(m.refused.empty());
        EXPECT_NEAR(choose_series(m, "Te13_01a", Input::original)[2000], 1.214, 1e-12);
        ASSERT_EQ(m.notes.size(), 1u);
        EXPECT_NE(m.notes[0].find("(-9999)"), std::string::npos);
    }
    {
        const MeasurementFile m = read_real("kyrg008.rwl", FormatCode::decadal_thou);
        EXPECT_TRUE(m.refused.empty());
        EXPECT_EQ(m.header_lines, 3);
        EXPECT_NEAR(choose_series(m, "AJT011", Input::original)[1739], 0.340, 1e-12);
    }
    {
        const MeasurementFile m = read_real("cana176.rwl", FormatCode::decadal_thou);
        EXPECT_TRUE(m.refused.empty());
        EXPECT_EQ(choose_series(m, "bh02a", Input::original).first_year, 1740);
    }
    {
        const MeasurementFile m = read_real("can694.rwl", FormatCode::decadal_thou);
        EXPECT_TRUE(m.refused.empty());
        const Series& s = choose_series(m, "ATK101", Input::original);
        EXPECT_EQ(s.first_year, 1856);
        EXPECT_NEAR(s[1856], 0.450, 1e-12);
        for (const Series& t : m.series) // the header says 1846-1990
            EXPECT_TRUE(t.first_year >= 1846 && t.last_year <= 1990) << t.id;
    }
    {
        const MeasurementFile m = read_real("fl014.rwl", FormatCode::decadal);
        EXPECT_TRUE(m.refused.empty());
        EXPECT_EQ(m.header_lines, 6);
        EXPECT_EQ(m.series.front().id, "ANFF001A");
        EXPECT_EQ(m.series.front().first_year, 1904);
    }
}

} // namespace
} // namespace remeter
