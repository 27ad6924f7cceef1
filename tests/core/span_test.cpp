// Tests of core/span: the common span, the room check and the difference sums.
#include "core/span.h"

#include "tests/support/test_support.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace remeter {
namespace {

// The free-space answer the tests give; a query must be a plain function.
std::int64_t g_free_space = 0;
std::int64_t scripted_free_space() { return g_free_space; }
constexpr std::int64_t kPlenty = std::int64_t{1} << 40;

std::int64_t plenty() { return kPlenty; }

std::unique_ptr<RunState> years(int year1, int last1, int year2, int last2)
{
    auto s = test::started_state();
    s->YEAR1 = year1;
    s->LAST1 = last1;
    s->YEAR2 = year2;
    s->LAST2 = last2;
    return s;
}

TEST(CommonSpan, LaterFirstYearToEarlierLastYear)
{
    struct Case {
        int year1, last1, year2, last2;
        int first, last, count, needed;
    };
    const Case cases[] = {
        {1750, 1850, 1800, 1900, 1800, 1850, 51, 5000},
        {1800, 1900, 1750, 1850, 1800, 1850, 51, 5000},
        {1700, 1800, 1800, 1900, 1800, 1800, 1, 0},     // one common year
        {1700, 1900, 1750, 1758, 1750, 1758, 9, 0},     // 9 years need nothing
        {1700, 1900, 1750, 1759, 1750, 1759, 10, 1000}, // 10 years need 1000 bytes
        {1700, 1900, 1750, 1768, 1750, 1768, 19, 1000},
        {1700, 1900, 1750, 1769, 1750, 1769, 20, 2000},
        {-500, 10, -20, 300, -20, 10, 31, 3000},        // across year 0
        {-999, 1000, -999, 1000, -999, 1000, 2000, 200000},
        {kFirstYear, kLastYear, kFirstYear, kLastYear, kFirstYear, kLastYear, 19999, 1999000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.year1 << "-" << c.last1 << " / " << c.year2 << "-" << c.last2);
        auto s = years(c.year1, c.last1, c.year2, c.last2);
        test::RecordingFrontend ui;
        find_common_span(*s, ui, plenty);
        EXPECT_TRUE(s->DATA_OK);
        EXPECT_EQ(ui.messages, std::vector<std::string>{});
        EXPECT_EQ(s->FIRSTYR, c.first);
        EXPECT_EQ(s->LASTYR, c.last);
        EXPECT_EQ(s->DATAOBS, c.count);
        EXPECT_EQ(s->NEEDED_SPACE, c.needed);
        EXPECT_EQ(ui.progress, std::vector<std::string>{}); // the stage adds no line of its own
    }
}

// No common year, and spans whose first year is later than their last (a series
// whose end marker is its first value, or one that ends before it begins).
TEST(CommonSpan, RefusedWithoutACommonYear)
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
        {"original ends before it begins", 1850, 1820, 1800, 1900},
        {"both end before they begin", 1850, 1820, 1860, 1830},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto s = years(c.year1, c.last1, c.year2, c.last2);
        s->DATAOBS = 77; // an earlier run's figures stay, unread
        s->NEEDED_SPACE = 7000;
        test::RecordingFrontend ui;
        g_free_space = -1; // would warn, but the stage ends before it asks
        find_common_span(*s, ui, scripted_free_space);
        EXPECT_FALSE(s->DATA_OK);
        EXPECT_EQ(ui.messages, std::vector<std::string>{"No overlap between the two files."});
        EXPECT_EQ(s->DATAOBS, 77);
        EXPECT_EQ(s->NEEDED_SPACE, 7000);
    }
}

TEST(CommonSpan, RoomMessageWhenTheEstimateReachesTheFreeSpace)
{
    struct Case {
        int span_years;
        std::int64_t free;
        bool warned;
    };
    const Case cases[] = {
        {9, -1, true},        // cannot be found: always the message
        {9, 0, true},         // no free byte: even 0 bytes do not fit
        {9, 1, false},
        {51, 5000, true},     // equal is not enough
        {51, 5001, false},
        {51, kPlenty, false},
        {2000, -1, true},
        {2000, 200000, true},
        {2000, kPlenty, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.span_years << " years, free " << c.free);
        auto s = years(1800, 1800 + c.span_years - 1, 1800, 1800 + c.span_years - 1);
        test::RecordingFrontend ui;
        g_free_space = c.free;
        find_common_span(*s, ui, scripted_free_space);
        EXPECT_TRUE(s->DATA_OK); // the run goes on either way
        EXPECT_EQ(ui.messages, c.warned ? std::vector<std::string>{"Not enough room for output file."}
                                        : std::vector<std::string>{});
    }
}

TEST(CommonSpan, FreeSpaceOfTheWorkingDirectoryIsFound)
{
    test::ScratchDirectory dir;
    EXPECT_GT(working_directory_free_space(), 0);
}

struct SumsCase {
    const char* what;
    std::vector<double> original, verification;
    double diffsum, diffsq, diffav, avdifsq;
};

TEST(DifferenceSums, SumsAndAveragesOverTheSpan)
{
    const SumsCase cases[] = {
        {"identical series", {1.2, 0.8, 1.5}, {1.2, 0.8, 1.5}, 0.0, 0.0, 0.0, 0.0},
        {"differences of opposite sign do not cancel", {1.00, 2.00}, {1.50, 1.50}, 1.00, 0.50, 0.50, 0.25},
        {"a zero width counts as 0", {0.0, 1.0}, {0.5, 1.0}, 0.5, 0.25, 0.25, 0.125},
        {"one year", {1.0}, {3.0}, 2.0, 4.0, 2.0, 4.0},
        {"divides by the number of years", {1.0, 1.0, 1.0, 1.0}, {1.5, 1.0, 1.0, 1.0}, 0.5, 0.25, 0.125, 0.0625},
    };
    for (const SumsCase& c : cases) {
        SCOPED_TRACE(c.what);
        auto s = test::started_state();
        const int first = 1800;
        for (std::size_t k = 0; k < c.original.size(); ++k) {
            s->DATA1[first + static_cast<int>(k)] = c.original[k];
            s->DATA2[first + static_cast<int>(k)] = c.verification[k];
        }
        // Entries outside the span (an end marker, an earlier run) are not summed.
        s->DATA1[first - 1] = s->DATA1[first + static_cast<int>(c.original.size())] = 9.99;
        s->FIRSTYR = first;
        s->LASTYR = first + static_cast<int>(c.original.size()) - 1;
        s->DATAOBS = static_cast<int>(c.original.size());
        s->DIFFSUM = s->DIFFSQ = s->DIFFAV = s->AVDIFSQ = 100.0; // an earlier run
        test::RecordingFrontend ui;
        remeter_file(*s, ui);
        EXPECT_EQ(ui.progress, std::vector<std::string>{"Remetering file. . . ."});
        EXPECT_NEAR(s->DIFFSUM, c.diffsum, 1e-12);
        EXPECT_NEAR(s->DIFFSQ, c.diffsq, 1e-12);
        EXPECT_NEAR(s->DIFFAV, c.diffav, 1e-12);
        EXPECT_NEAR(s->AVDIFSQ, c.avdifsq, 1e-12);
        EXPECT_EQ(s->DATA1[first], c.original[0]); // the sums change no width
    }
}

} // namespace
} // namespace remeter
