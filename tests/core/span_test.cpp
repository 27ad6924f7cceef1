// Tests of the common span, the room check of a run and the difference sums.
#include "core/comparison.h"
#include "core/run.h"

#include "tests/support/test_support.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace remeter {
namespace {

// The free-space answer the tests give; a query must be a plain function.
std::int64_t g_free_space = 0;
int g_free_space_asked = 0;
std::int64_t scripted_free_space()
{
    ++g_free_space_asked;
    return g_free_space;
}
constexpr std::int64_t kPlenty = std::int64_t{1} << 40;

// A series of `first` to `last` (last < first: a series that holds no year).
Series years(int first, int last)
{
    Series s =
        test::series(first, std::vector<double>(last >= first ? static_cast<std::size_t>(last - first + 1) : 0, 1.0));
    s.last_year = last;
    return s;
}

TEST(CommonSpan, LaterFirstYearToEarlierLastYear)
{
    struct Case {
        int year1, last1, year2, last2;
        int first, last, count;
    };
    const Case cases[] = {
        {1750, 1850, 1800, 1900, 1800, 1850, 51},
        {1800, 1900, 1750, 1850, 1800, 1850, 51},
        {1700, 1800, 1800, 1900, 1800, 1800, 1}, // one common year
        {1700, 1900, 1750, 1758, 1750, 1758, 9},
        {-500, 10, -20, 300, -20, 10, 31}, // across year 0
        {kFirstYear, kLastYear, kFirstYear, kLastYear, kFirstYear, kLastYear, 19999},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.year1 << "-" << c.last1 << " / " << c.year2 << "-" << c.last2);
        const std::optional<Span> span = common_span(years(c.year1, c.last1), years(c.year2, c.last2));
        ASSERT_TRUE(span.has_value());
        EXPECT_EQ(span->FIRSTYR, c.first);
        EXPECT_EQ(span->LASTYR, c.last);
        EXPECT_EQ(span->DATAOBS(), c.count);
    }
}

// No common year, and series that hold no year (an end marker as the first value).
TEST(CommonSpan, NoneWithoutACommonYear)
{
    struct Case {
        const char* what;
        int year1, last1, year2, last2;
    };
    const Case cases[] = {
        {"original ends the year before verification starts", 1700, 1799, 1800, 1900},
        {"verification ends the year before original starts", 1800, 1900, 1700, 1799},
        {"far apart", -500, -400, 1900, 2000},
        {"end marker as the original's first value", 1800, 1799, 1700, 1900},
        {"end marker as the verification's first value", 1700, 1900, 1800, 1799},
        {"both hold no year", 1850, 1849, 1850, 1849},
    };
    for (const Case& c : cases)
        EXPECT_FALSE(common_span(years(c.year1, c.last1), years(c.year2, c.last2)).has_value()) << c.what;
}

// A decadal text (0.01 mm) of `count` widths of 1.00 mm from `first` on.
std::string decadal(int first, int count)
{
    std::string text;
    int year = first;
    int k = 0;
    while (k <= count) {
        char head[32];
        std::snprintf(head, sizeof head, "ROOM    %4d", year);
        text += head;
        for (int slot = ((year % 10) + 10) % 10; slot < 10 && k <= count; ++slot, ++k, ++year)
            text += k == count ? " 999" : " 100";
        text += "\n";
    }
    return text;
}

// The run estimates 1000 bytes for every whole ten years of the span, and warns when
// that is at least the free space or the free space cannot be found; it goes on either way.
TEST(RoomCheck, MessageWhenTheEstimateReachesTheFreeSpace)
{
    struct Case {
        int span_years;
        std::int64_t free;
        bool warned;
    };
    const Case cases[] = {
        {9, -1, true}, // cannot be found: always the message
        {9, 0, true}, // no free byte: even 0 bytes do not fit
        {9, 1, false}, // 9 years need nothing
        {10, 1000, true}, // 10 years need 1000 bytes; equal is not enough
        {10, 1001, false}, {19, 1001, false}, // still 1000 bytes
        {51, 5000, true},  {51, 5001, false},    {51, kPlenty, false},
        {2000, -1, true},  {2000, 200000, true}, {2000, kPlenty, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.span_years << " years, free " << c.free);
        auto f = test::started_files();
        f->RWFILE.open_text(decadal(1800, c.span_years), "a.rw");
        f->VERFILE.open_text(decadal(1800, c.span_years + 5), "b.rw");
        test::RecordingFrontend ui;
        g_free_space = c.free;
        const auto result = read_files(*f, ui, scripted_free_space);
        ASSERT_TRUE(result.has_value()); // the run goes on either way
        EXPECT_EQ(result->comparison.span.DATAOBS(), c.span_years);
        EXPECT_EQ(ui.messages,
                  c.warned ? std::vector<std::string>{"Not enough room for output file."} : std::vector<std::string>{});
    }
}

TEST(RoomCheck, NotAskedWhenThereIsNoCommonYear)
{
    auto f = test::started_files();
    f->RWFILE.open_text(decadal(1700, 20), "a.rw");
    f->VERFILE.open_text(decadal(1800, 20), "b.rw");
    test::RecordingFrontend ui;
    g_free_space = -1;
    g_free_space_asked = 0;
    EXPECT_FALSE(read_files(*f, ui, scripted_free_space).has_value());
    EXPECT_EQ(ui.messages, std::vector<std::string>{"No overlap between the two files."});
    EXPECT_EQ(g_free_space_asked, 0);
}

TEST(RoomCheck, FreeSpaceOfTheWorkingDirectoryIsFound)
{
    test::ScratchDirectory dir;
    EXPECT_GT(working_directory_free_space(), 0);
}

TEST(DifferenceSums, SumsAndAveragesOverTheSpan)
{
    struct SumsCase {
        const char* what;
        std::vector<double> original, verification;
        double diffsum, diffsq, diffav, avdifsq;
    };
    const SumsCase cases[] = {
        {"identical series", {1.2, 0.8, 1.5}, {1.2, 0.8, 1.5}, 0.0, 0.0, 0.0, 0.0},
        {"differences of opposite sign do not cancel", {1.00, 2.00}, {1.50, 1.50}, 1.00, 0.50, 0.50, 0.25},
        {"a zero width counts as 0", {0.0, 1.0}, {0.5, 1.0}, 0.5, 0.25, 0.25, 0.125},
        {"one year", {1.0}, {3.0}, 2.0, 4.0, 2.0, 4.0},
        {"divides by the number of years", {1.0, 1.0, 1.0, 1.0}, {1.5, 1.0, 1.0, 1.0}, 0.5, 0.25, 0.125, 0.0625},
    };
    for (const SumsCase& c : cases) {
        SCOPED_TRACE(c.what);
        // The original reaches a year beyond the span on each side: those years are not summed.
        std::vector<double> original = c.original;
        original.insert(original.begin(), 50.0);
        original.push_back(9.99);
        Comparison s = compare(test::series(1799, original), test::series(1800, c.verification));
        EXPECT_EQ(s.span.FIRSTYR, 1800);
        EXPECT_EQ(s.span.DATAOBS(), static_cast<int>(c.verification.size()));
        EXPECT_NEAR(s.DIFFSUM, c.diffsum, 1e-12);
        EXPECT_NEAR(s.DIFFSQ, c.diffsq, 1e-12);
        EXPECT_NEAR(s.DIFFAV, c.diffav, 1e-12);
        EXPECT_NEAR(s.AVDIFSQ, c.avdifsq, 1e-12);
        EXPECT_EQ(s.original[1800], c.original[0]); // the sums change no width

        // remeter_file alone starts its sums afresh.
        s.DIFFSUM = s.DIFFSQ = s.DIFFAV = s.AVDIFSQ = 100.0;
        remeter_file(s);
        EXPECT_NEAR(s.DIFFSUM, c.diffsum, 1e-12);
        EXPECT_NEAR(s.AVDIFSQ, c.avdifsq, 1e-12);
    }
}

} // namespace
} // namespace remeter
