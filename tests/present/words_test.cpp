// The words the front ends share: the lag, the verdict, the format table.
#include "present/words.h"

#include "core/readers.h"

#include <gtest/gtest.h>

#include <set>

namespace remeter::present {
namespace {

TEST(Words, LagAndVerdict)
{
    const struct {
        int offset;
        const char* words;
    } cases[] = {
        {0, "in line"}, {1, "1 year late"}, {-1, "1 year early"}, {3, "3 years late"}, {-12, "12 years early"}};
    for (const auto& c : cases)
        EXPECT_EQ(lag_words(c.offset), c.words) << c.offset;
    EXPECT_STREQ(verdict_word(true), "ACCEPT");
    EXPECT_STREQ(verdict_word(false), "REJECT");
}

// Every code the core reads has one entry, named as the core names it in its messages,
// and the lists find each code at its place.
TEST(Words, FormatTableHoldsEachCodeOnceUnderTheCoresName)
{
    std::set<char> codes;
    for (std::size_t k = 0; k < std::size(kFormats); ++k) {
        const FormatEntry& f = kFormats[k];
        EXPECT_TRUE(is_format_code(f.code)) << f.code;
        EXPECT_TRUE(codes.insert(f.code).second) << f.code;
        EXPECT_EQ(format_position(f.code), static_cast<int>(k));
        EXPECT_STREQ(format_title(f.code), format_name(f.code));
        EXPECT_STRNE(f.extensions, "");
    }
    for (char code : {TRIMS, DECADAL, DECADAL_THOU})
        EXPECT_TRUE(codes.count(code)) << code;
    EXPECT_EQ(format_position('Q'), -1);
    EXPECT_EQ(format_position(0), -1);
    EXPECT_STREQ(format_title('Q'), "");
    EXPECT_EQ(formats_list(true), "T TRIMS, D DECADAL 0.01 mm, X DECADAL 0.001 mm");
    EXPECT_EQ(formats_list(false), "TRIMS, DECADAL 0.01 mm and DECADAL 0.001 mm");
}

} // namespace
} // namespace remeter::present
