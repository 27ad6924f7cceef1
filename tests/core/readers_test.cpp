// Tests of core/readers: the DECADAL (0.01 mm, 0.001 mm) and TRIMS readers, on small
// fixture files where the bytes of the file matter and on in-memory texts elsewhere.
#include "core/readers.h"

#include "tests/support/test_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

namespace remeter {
namespace {

constexpr double kUntouched = 7.77; // what the series held before the reader ran
constexpr std::int32_t kOldFirst = 4444;
constexpr std::int32_t kOldLast = 5555;

struct YearValue {
    int year;
    double mm;
};

// A run state whose series already hold kUntouched over a wide band of years, and
// whose first and last years hold old values, so a test sees what a reader wrote.
std::unique_ptr<RunState> used_state()
{
    auto s = test::started_state();
    for (int year = -600; year <= 2100; ++year)
        s->DATA1[year] = s->DATA2[year] = kUntouched;
    s->YEAR1 = s->YEAR2 = kOldFirst;
    s->LAST1 = s->LAST2 = kOldLast;
    return s;
}

TextFile& file_of(RunState& s, Input input) { return input == Input::original ? s.RWFILE : s.VERFILE; }
DATALIST& data_of(RunState& s, Input input) { return input == Input::original ? s.DATA1 : s.DATA2; }
std::int32_t first_of(const RunState& s, Input input) { return input == Input::original ? s.YEAR1 : s.YEAR2; }
std::int32_t last_of(const RunState& s, Input input) { return input == Input::original ? s.LAST1 : s.LAST2; }
const std::string& opname_of(const RunState& s, Input input) { return input == Input::original ? s.OPNAME1 : s.OPNAME2; }
const std::string& date_of(const RunState& s, Input input) { return input == Input::original ? s.DATE1 : s.DATE2; }

// Runs the reader that a format code chooses for one of the two files.
void read(RunState& s, Frontend& ui, Input input, char code)
{
    using Reader = void (*)(RunState&, Frontend&);
    const Reader original[] = {get_trims1, get_decade1, get_decadeX1};
    const Reader verification[] = {get_trims2, get_decade2, get_decadeX2};
    const int k = code == TRIMS ? 0 : code == DECADAL ? 1 : 2;
    (input == Input::original ? original : verification)[k](s, ui);
}

const char* progress_line(Input input)
{
    return input == Input::original ? "End reading original file. . . ." : "End reading verification file. . . .";
}

const Input kInputs[] = {Input::original, Input::verification};

// One reading case: a fixture file, or an in-memory text when `fixture` is null.
struct ReadCase {
    const char* what;
    const char* fixture;
    std::string text;
    char code;
    int first;
    int last;
    std::vector<YearValue> values;
    std::vector<int> untouched;
};

void check_read(const ReadCase& c)
{
    for (const Input input : kInputs) {
        SCOPED_TRACE(std::string(c.what) + (input == Input::original ? " (original)" : " (verification)"));
        auto s = used_state();
        test::RecordingFrontend ui;
        if (c.fixture)
            file_of(*s, input).open(test::fixture(c.fixture).string());
        else
            file_of(*s, input).open_text(c.text, "case.rw");
        read(*s, ui, input, c.code);
        EXPECT_TRUE(s->DATA_OK);
        EXPECT_EQ(ui.messages, std::vector<std::string>{});
        EXPECT_EQ(ui.progress, std::vector<std::string>{progress_line(input)});
        EXPECT_EQ(first_of(*s, input), c.first);
        EXPECT_EQ(last_of(*s, input), c.last);
        for (const YearValue& v : c.values)
            EXPECT_NEAR(data_of(*s, input)[v.year], v.mm, 1e-12) << "year " << v.year;
        for (int year : c.untouched)
            EXPECT_EQ(data_of(*s, input)[year], kUntouched) << "year " << year;
        EXPECT_TRUE(file_of(*s, input).eof()); // the reader leaves its file at the end
        if (c.code != TRIMS) {
            EXPECT_EQ(opname_of(*s, input), "N/A");
            EXPECT_EQ(date_of(*s, input), "N/A");
        }
        // The other series is never touched.
        EXPECT_EQ(data_of(*s, input == Input::original ? Input::verification : Input::original)[c.first], kUntouched);
    }
}

TEST(DecadalReader, FixtureFiles)
{
    const ReadCase cases[] = {
        {"lone CR line ends", "decadal-cr.rw", "", DECADAL, 1755, 1771,
         {{1755, 1.23}, {1759, 2.01}, {1760, 1.00}, {1769, 1.90}, {1770, 1.00}, {1771, 2.00}, {1772, 9.99},
          {1773, 0.0}, {1779, 0.0}},
         {1754, 1780}},
        {"Ctrl-Z ends the file", "decadal-ctrlz.rw", "", DECADAL, 1760, 1771,
         {{1770, 1.00}, {1771, 2.00}, {1772, 9.99}, {1779, 0.0}},
         {1780, 1781}},
        {"fractions, exponents, zero padding, tokens that are no number", "decadal-values.rw", "", DECADAL, 1760,
         1770,
         {{1760, 1.235}, {1761, 1.5}, {1762, 1.5}, {1763, 0.56}, {1764, 0.0}, {1765, 0.0}, {1766, 0.07},
          {1767, -99.99}, {1768, 0.002}, {1769, 0.1}, {1770, 1.00}, {1771, 9.99}},
         {1759, 1780}},
        // "SHORT1 1" is the identifier, so the year reads as 755.
        {"short identifier", "decadal-short-id.rw", "", DECADAL, 755, 760,
         {{755, 1.23}, {759, 2.01}, {760, 1.00}, {761, 9.99}, {762, 0.0}, {769, 0.0}},
         {754, 770, 1755}},
        // The empty line's "year" is the next line's identifier; that line's year
        // 1770 becomes the value of 1770 and every later value moves up one year.
        {"empty line among the data", "decadal-empty-line.rw", "", DECADAL, 1760, 1772,
         {{1769, 1.90}, {1770, 17.70}, {1771, 2.00}, {1772, 2.10}, {1773, 9.99}, {1774, 0.0}, {1779, 0.0}},
         {1780}},
        {"second end marker moves the last year", "decadal-two-markers.rw", "", DECADAL, 1760, 1770,
         {{1761, 1.10}, {1762, 9.99}, {1763, 1.30}, {1770, 2.00}, {1771, 9.99}},
         {1780}},
        {"negative years and year 0", "decadal-year-zero.rw", "", DECADAL, -15, 0,
         {{-15, 1.01}, {-11, 1.05}, {-10, 1.10}, {-1, 1.19}, {0, 1.20}, {1, 9.99}, {2, 0.0}, {9, 0.0}},
         {-16, 10}},
        // -407 is not a multiple of ten: its line runs to -401, and the next decade
        // line to -391; 999 is an ordinary value in thousandths.
        {"first year -407 in thousandths", "decadal-minus407.rwl", "", DECADAL_THOU, -407, -390,
         {{-407, 1.001}, {-401, 1.007}, {-400, 2.000}, {-392, 0.999}, {-391, 2.009}, {-390, 3.000},
          {-389, -9.999}, {-388, 0.0}, {-381, 0.0}},
         {-408, -380}},
        {"end marker alone after a full decade", "decadal-marker-alone.rw", "", DECADAL, 1760, 1769,
         {{1769, 1.90}, {1770, 9.99}, {1771, 0.0}, {1779, 0.0}},
         {1759, 1780}},
        {"8-character identifier touching its year", "decadal-id-touches.rw", "", DECADAL, 1755, 1760,
         {{1755, 1.23}, {1759, 2.01}, {1760, 3.00}, {1761, 9.99}},
         {1754, 1770}},
        {"zero-padded values", "decadal-zero-padded.rw", "", DECADAL, 1278, 1280,
         {{1278, 0.52}, {1279, 0.57}, {1280, 0.40}, {1281, 9.99}},
         {1277, 1290}},
        {"last line without a line end", "decadal-no-final-end.rw", "", DECADAL, 1768, 1771,
         {{1768, 1.50}, {1769, 1.60}, {1770, 1.00}, {1771, 2.00}, {1772, 9.99}, {1779, 0.0}},
         {1767, 1780}},
    };
    for (const ReadCase& c : cases)
        check_read(c);
}

TEST(DecadalReader, LayoutRules)
{
    const ReadCase cases[] = {
        {"the example series", nullptr,
         "QA17A   1755   123   145   167   189   201\r\n"
         "QA17A   1760   100   110   120   130   140   150   160   170   180   190\r\n"
         "QA17A   1770   100   200   999\r\n",
         DECADAL, 1755, 1771,
         {{1755, 1.23}, {1770, 1.00}, {1771, 2.00}, {1772, 9.99}, {1773, 0.0}, {1779, 0.0}},
         {1754, 1780}},
        {"first year ending in 0: ten values on every line", nullptr,
         "ID      1750 1 2 3 4 5 6 7 8 9 10\nID      1760 11 999\n", DECADAL, 1750, 1760,
         {{1750, 0.01}, {1759, 0.10}, {1760, 0.11}, {1761, 9.99}},
         {1749}},
        {"first year ending in 9: one value on the first line", nullptr,
         "ID      1759 5\nID      1760 6 999\n", DECADAL, 1759, 1760,
         {{1759, 0.05}, {1760, 0.06}, {1761, 9.99}},
         {1758}},
        {"a wrong year on a later line is not used", nullptr,
         "ID      1755 1 2 3 4 5\nID      1800 6 7 8 9 10 11 12 13 14 15\nID      1900 999\n", DECADAL, 1755,
         1769,
         {{1760, 0.06}, {1769, 0.15}, {1770, 9.99}},
         {1800, 1801}},
        {"extra values on a line are ignored", nullptr,
         "ID      1758 1 2 3 4 5\nID      1760 999\n", DECADAL, 1758, 1759,
         {{1758, 0.01}, {1759, 0.02}, {1760, 9.99}},
         {1757}},
        // The next line's identifier reads as 0, its year as a value.
        // The rest of the line whose identifier and year were taken as values is
        // skipped; the next line goes on from the year after.
        {"a short line takes values from the next line", nullptr,
         "ID      1755 1 2\nID      1760 3 4\nID      1770 5 999\n", DECADAL, 1755, 1760,
         {{1756, 0.02}, {1757, 0.0}, {1758, 17.60}, {1759, 0.03}, {1760, 0.05}, {1761, 9.99}},
         {1754, 1770}},
        {"an empty line after the last line fills the next decade with 0", nullptr,
         "ID      1758 1 999\r\n\r\n", DECADAL, 1758, 1758,
         {{1759, 9.99}, {1760, 0.0}, {1769, 0.0}},
         {1770}},
        {"-9999 is an ordinary value in hundredths", nullptr, "ID      1759 -9999\nID      1760 999\n", DECADAL,
         1759, 1759, {{1759, -99.99}, {1760, 9.99}}, {}},
        {"999 is an ordinary value in thousandths", nullptr, "ID      1758 999 -9999\n", DECADAL_THOU, 1758,
         1758, {{1758, 0.999}, {1759, -9.999}}, {}},
        // The header line's first token after column 8 is no integer: year 0.
        {"a header line is read as data", nullptr, "Site: Mesa Verde 1176\nID      1760 999\n", DECADAL, 0, 3,
         {{0, 0.0}, {1, 11.76}, {2, 0.0}, {3, 17.60}, {4, 9.99}, {9, 0.0}},
         {10}},
        {"tabs separate values", nullptr, "ID      1758\t1\t\t2\nID      1760\t999\n", DECADAL, 1758, 1759,
         {{1758, 0.01}, {1759, 0.02}},
         {}},
        {"negative multiple of ten gives ten values", nullptr,
         "ID       -20 1 2 3 4 5 6 7 8 9 10\nID       -10 999\n", DECADAL, -20, -11,
         {{-20, 0.01}, {-11, 0.10}, {-10, 9.99}},
         {-21}},
        {"a first line at -10 holds -10 to -1, the next 0 to 9", nullptr,
         "ID       -10 1 2 3 4 5 6 7 8 9 10\nID         0 11 12 999\n", DECADAL, -10, 1,
         {{-10, 0.01}, {-1, 0.10}, {0, 0.11}, {1, 0.12}, {2, 9.99}},
         {-11}},
    };
    for (const ReadCase& c : cases)
        check_read(c);
}

TEST(DecadalReader, SetsNoOperatorNorDate)
{
    auto s = used_state();
    test::RecordingFrontend ui;
    s->OPNAME1 = s->DATE1 = "old";
    s->RWFILE.open_text("ID      1759 5 999\n", "n.rw");
    get_decade1(*s, ui);
    EXPECT_EQ(s->OPNAME1, "N/A");
    EXPECT_EQ(s->DATE1, "N/A");
}

TEST(TrimsReader, FixtureFiles)
{
    const ReadCase cases[] = {
        {"12a 34: the failed read leaves the rest of the line", "trims-12a.txt", "", TRIMS, 1816, 1818,
         {{1816, 0.0}, {1817, 0.34}, {1818, 1.69}, {1819, 9.99}},
         {1815, 1820}},
        {"the example file", "trims-example.txt", "", TRIMS, 1755, 1756,
         {{1755, 1.23}, {1756, 1.45}, {1757, 9.99}},
         {1754, 1758}},
    };
    for (const ReadCase& c : cases)
        check_read(c);
}

TEST(TrimsReader, LayoutRules)
{
    const ReadCase cases[] = {
        {"text after the year and empty lines before it", nullptr, "op\ndate\n\n\n  1755 first year\n5\n999\n",
         TRIMS, 1755, 1755, {{1755, 0.05}, {1756, 9.99}}, {1754, 1757}},
        // After the failed read the rest of the year's line is the first value.
        {"a first year that is no integer gives year 0", nullptr, "op\ndate\n1755.0 5\n999\n", TRIMS, 0, 0,
         {{0, 0.05}, {1, 9.99}}, {2, 1755}},
        {"only the first number of a value line", nullptr, "op\ndate\n1755\n123 456\n999\n", TRIMS, 1755, 1755,
         {{1755, 1.23}, {1756, 9.99}}, {1757}},
        {"empty lines between values take no year", nullptr, "op\ndate\n1755\n1\n\n\r\n2\n\n999\n", TRIMS, 1755,
         1756, {{1755, 0.01}, {1756, 0.02}, {1757, 9.99}}, {1758}},
        {"fractions and exponents", nullptr, "op\ndate\n1755\n123.5\n1.5e2\n999\n", TRIMS, 1755, 1756,
         {{1755, 1.235}, {1756, 1.5}, {1757, 9.99}}, {}},
        {"a later 999 moves the last year", nullptr, "op\ndate\n1755\n1\n999\n2\n999\n", TRIMS, 1755, 1757,
         {{1756, 9.99}, {1757, 0.02}, {1758, 9.99}}, {1759}},
        {"blank lines after the last value give one more 0", nullptr, "op\ndate\n1755\n1\n999\n\n\n", TRIMS,
         1755, 1755, {{1757, 0.0}}, {1758}},
        {"Ctrl-Z ends the file", nullptr, "op\ndate\n1755\n1\n999\n\x1A" "5\n6\n", TRIMS, 1755, 1755,
         {{1756, 9.99}}, {1757, 1758}},
        {"negative first year", nullptr, "op\ndate\n-2\n1\n2\n3\n999\n", TRIMS, -2, 0,
         {{-2, 0.01}, {0, 0.03}, {1, 9.99}}, {-3, 2}},
        {"no head lines: the first lines become name and date", nullptr, "1755\n123\n145\n999\n", TRIMS, 145, 144,
         {{145, 9.99}}, {146}},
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
        auto s = used_state();
        test::RecordingFrontend ui;
        s->VERFILE.open_text(c.text, "t.txt");
        get_trims2(*s, ui);
        EXPECT_EQ(s->OPNAME2, c.opname);
        EXPECT_EQ(s->DATE2, c.date);
        EXPECT_EQ(s->YEAR2, 1755);
        EXPECT_TRUE(s->DATA_OK);
    }
}

// Files that end a run: no end marker, years a series cannot hold, and files that
// are no measurement file at all. None may crash, hang or write out of bounds; each
// gives one message that names the file, and the reader still adds its progress line.
TEST(ReaderRefusals, EndTheRunWithAMessageThatNamesTheFile)
{
    struct Case {
        const char* what;
        const char* fixture;
        std::string text;
        char code;
        std::vector<std::string> in_message;
    };
    const Case cases[] = {
        {"decadal file without end marker", "decadal-no-marker.rw", "", DECADAL, {"end marker", "999"}},
        {"empty decadal file", "empty.rw", "", DECADAL, {"end marker", "999"}},
        {"empty thousandths file", "empty.rw", "", DECADAL_THOU, {"end marker", "-9999"}},
        {"empty TRIMS file", "empty.rw", "", TRIMS, {"end marker", "999"}},
        {"TRIMS file without end marker", nullptr, "op\ndate\n1755\n1\n2\n", TRIMS, {"end marker", "999"}},
        {"malformed decadal file", "malformed.rw", "", DECADAL, {"end marker"}},
        {"malformed file read as TRIMS", "malformed.rw", "", TRIMS, {"end marker"}},
        {"binary file", "binary.bin", "", DECADAL, {}},
        {"binary file as TRIMS", "binary.bin", "", TRIMS, {}},
        {"binary file in thousandths", "binary.bin", "", DECADAL_THOU, {}},
        {"decadal years beyond 9999", "decadal-year-10000.rw", "", DECADAL, {"10000"}},
        {"decadal first year before -9999", nullptr, "ID      -10005 1 2 3 4 5 999\n", DECADAL, {"-10005"}},
        {"decadal year at the limit of an integer", nullptr, "ID      2147483647 999\n", DECADAL, {"2147483647"}},
        {"decadal lowest integer year", nullptr, "ID      -2147483648 999\n", DECADAL_THOU, {"-2147483648"}},
        {"TRIMS values beyond 9999", nullptr, "op\ndate\n9998\n1\n2\n999\n", TRIMS, {"10000"}},
        {"TRIMS first year at the limit of an integer", nullptr, "op\ndate\n2147483647\n1\n999\n", TRIMS,
         {"2147483647"}},
    };
    for (const Case& c : cases) {
        for (const Input input : kInputs) {
            SCOPED_TRACE(std::string(c.what) + (input == Input::original ? " (original)" : " (verification)"));
            auto s = used_state();
            test::RecordingFrontend ui;
            const std::string name = c.fixture ? test::fixture(c.fixture).string() : std::string("refused.rw");
            if (c.fixture)
                file_of(*s, input).open(name);
            else
                file_of(*s, input).open_text(c.text, name);
            read(*s, ui, input, c.code);
            EXPECT_FALSE(s->DATA_OK);
            ASSERT_EQ(ui.messages.size(), 1u);
            EXPECT_NE(ui.messages[0].find(name), std::string::npos) << ui.messages[0];
            for (const std::string& part : c.in_message)
                EXPECT_NE(ui.messages[0].find(part), std::string::npos) << ui.messages[0];
            EXPECT_EQ(ui.progress, std::vector<std::string>{progress_line(input)});
        }
    }
}

// Texts of random digits, signs, points, letters, blanks, line ends and Ctrl-Z:
// every reader returns with its progress line added and at most one message, which
// comes exactly when the run ends; a file it accepts is read to its end.
TEST(ReaderRefusals, RandomTextsAreReadToTheirEnd)
{
    const std::string alphabet = "0123456789999-+.eE a\t\r\n\r\n      \x1A";
    std::mt19937 random(2024);
    std::uniform_int_distribution<std::size_t> pick(0, alphabet.size() - 1);
    std::uniform_int_distribution<int> length(0, 400);
    for (int round = 0; round < 300; ++round) {
        std::string text;
        for (int k = length(random); k > 0; --k)
            text += alphabet[pick(random)];
        for (const char code : {TRIMS, DECADAL, DECADAL_THOU}) {
            auto s = used_state();
            test::RecordingFrontend ui;
            s->RWFILE.open_text(text, "random.rw");
            read(*s, ui, Input::original, code);
            if (s->DATA_OK) { // a refused year stops the reading where it stands
                ASSERT_TRUE(s->RWFILE.eof()) << testing::PrintToString(text);
            }
            ASSERT_EQ(ui.progress, std::vector<std::string>{progress_line(Input::original)});
            ASSERT_EQ(ui.messages.size(), s->DATA_OK ? 0u : 1u) << testing::PrintToString(text);
        }
    }
}

TEST(ReaderRefusals, EmptyFileKeepsYearsAndSeries)
{
    for (const char code : {DECADAL, TRIMS}) {
        auto s = used_state();
        test::RecordingFrontend ui;
        s->RWFILE.open(test::fixture("empty.rw").string());
        read(*s, ui, Input::original, code);
        EXPECT_EQ(s->LAST1, kOldLast) << code;
        if (code == DECADAL) {
            EXPECT_EQ(s->YEAR1, kOldFirst);
            EXPECT_EQ(s->OPNAME1, "N/A");
        } else {
            EXPECT_EQ(s->YEAR1, 0); // the failed read of the first year
            EXPECT_EQ(s->OPNAME1, "");
            EXPECT_EQ(s->DATE1, "");
        }
        EXPECT_EQ(s->DATA1[0], kUntouched);
        EXPECT_EQ(s->DATA1[1755], kUntouched);
    }
}

TEST(ReaderRefusals, StopsAtTheLastYearASeriesHolds)
{
    auto s = used_state();
    test::RecordingFrontend ui;
    s->RWFILE.open(test::fixture("decadal-year-10000.rw").string());
    get_decade1(*s, ui);
    EXPECT_NEAR(s->DATA1[9990], 1.00, 1e-12);
    EXPECT_NEAR(s->DATA1[kLastYear], 1.09, 1e-12);

    // The lowest year: a first line at -9999 is stored, one year earlier is refused.
    auto t = used_state();
    t->RWFILE.open_text("ID      -9999 5 6 7 8 9 10 11 12 13\nID      -9990 999\n", "low.rw");
    get_decade1(*t, ui);
    EXPECT_TRUE(t->DATA_OK);
    EXPECT_EQ(t->YEAR1, kFirstYear);
    EXPECT_NEAR(t->DATA1[kFirstYear], 0.05, 1e-12);
    EXPECT_EQ(t->LAST1, -9991);
}

// A real series: one identifier's lines of a laboratory file, and a real TRIMS file.
std::filesystem::path real_data(const std::string& name)
{
    return std::filesystem::path(REMETER_SOURCE_DIR) / ".." / "shared" / "data" / "real" / name;
}

// The lines of a lab file that begin with `identifier`, line ends as they stand.
std::string lines_starting(const std::string& all, const std::string& identifier)
{
    std::string series;
    for (std::size_t at = 0; at < all.size();) {
        const std::size_t end = all.find('\n', at);
        const std::string line = all.substr(at, end == std::string::npos ? std::string::npos : end - at + 1);
        if (line.rfind(identifier, 0) == 0)
            series += line;
        at = end == std::string::npos ? all.size() : end + 1;
    }
    return series;
}

TEST(RealFiles, OneSeriesOfADecadalLabFile)
{
    const auto path = real_data("co021.rwl");
    if (!std::filesystem::exists(path))
        GTEST_SKIP() << "no real data beside the repository: " << path;
    // The first identifier, 641114 (1270 to 1963), CR LF line ends, zero-padded values.
    const std::string series = lines_starting(test::read_bytes(path), "641114 ");
    auto s = used_state();
    test::RecordingFrontend ui;
    s->RWFILE.open_text(series, "641114");
    get_decade1(*s, ui);
    EXPECT_TRUE(s->DATA_OK);
    EXPECT_EQ(ui.messages, std::vector<std::string>{});
    EXPECT_EQ(s->YEAR1, 1270);
    EXPECT_EQ(s->LAST1, 1963);
    EXPECT_NEAR(s->DATA1[1270], 1.48, 1e-12);
    EXPECT_NEAR(s->DATA1[1279], 0.65, 1e-12);
    EXPECT_NEAR(s->DATA1[1280], 0.33, 1e-12);
    EXPECT_NEAR(s->DATA1[1963], 0.24, 1e-12);
    EXPECT_NEAR(s->DATA1[1964], 9.99, 1e-12);
}

TEST(RealFiles, OneSeriesInThousandthsWithLfLineEnds)
{
    const auto path = real_data("cana181.rwl");
    if (!std::filesystem::exists(path))
        GTEST_SKIP() << "no real data beside the repository: " << path;
    // The first identifier, k001ba: its first line starts in 1721 and holds nine values.
    const std::string series = lines_starting(test::read_bytes(path), "k001ba ");
    auto s = used_state();
    test::RecordingFrontend ui;
    s->VERFILE.open_text(series, "k001ba");
    get_decadeX2(*s, ui);
    EXPECT_TRUE(s->DATA_OK);
    EXPECT_EQ(ui.messages, std::vector<std::string>{});
    EXPECT_EQ(s->YEAR2, 1721);
    EXPECT_EQ(s->LAST2, 1998);
    EXPECT_NEAR(s->DATA2[1721], 0.929, 1e-12);
    EXPECT_NEAR(s->DATA2[1729], 0.319, 1e-12);
    EXPECT_NEAR(s->DATA2[1730], 0.267, 1e-12);
    EXPECT_NEAR(s->DATA2[1998], 0.471, 1e-12);
    EXPECT_NEAR(s->DATA2[1999], -9.999, 1e-12);
    EXPECT_EQ(s->DATA2[1720], kUntouched);
}

TEST(RealFiles, TrimsFileWithoutFinalLineEnd)
{
    const auto path = real_data("GRC04B.txt");
    if (!std::filesystem::exists(path))
        GTEST_SKIP() << "no real data beside the repository: " << path;
    auto s = used_state();
    test::RecordingFrontend ui;
    s->VERFILE.open(path.string());
    get_trims2(*s, ui);
    EXPECT_TRUE(s->DATA_OK);
    EXPECT_EQ(s->OPNAME2, "ds");
    EXPECT_EQ(s->DATE2, "09/10/91");
    EXPECT_EQ(s->YEAR2, 1816);
    EXPECT_EQ(s->LAST2, 1875); // 60 widths
    EXPECT_NEAR(s->DATA2[1816], 1.69, 1e-12);
    EXPECT_NEAR(s->DATA2[1817], 0.96, 1e-12);
    EXPECT_NEAR(s->DATA2[1876], 9.99, 1e-12);
    EXPECT_EQ(s->DATA2[1877], kUntouched);
}

} // namespace
} // namespace remeter
