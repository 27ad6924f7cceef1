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

// The lists offer every format of the registry once, the three older ones first in their
// old order (stored settings give a list position by code), and find each code at its place.
TEST(Words, FormatListsHoldEachCodeOnceUnderTheCoresName)
{
    std::set<FormatCode> codes;
    for (int k = 0; k < format_count(); ++k) {
        const FormatCode code = format_code_at(k);
        EXPECT_EQ(format_code_of_letter(format_letter(code)), code);
        EXPECT_TRUE(codes.insert(code).second) << format_letter(code);
        EXPECT_EQ(format_position(code), k);
        EXPECT_STRNE(format_title(code), "");
    }
    EXPECT_EQ(format_code_at(0), FormatCode::trims);
    EXPECT_EQ(format_code_at(1), FormatCode::decadal);
    EXPECT_EQ(format_code_at(2), FormatCode::decadal_thou);
    for (FormatCode code : {FormatCode::trims, FormatCode::decadal, FormatCode::decadal_thou})
        EXPECT_STREQ(format_title(code), format_name(code));
    EXPECT_EQ(format_position(FormatCode::automatic), -1);
    EXPECT_STREQ(format_title(FormatCode::automatic), "");
    EXPECT_EQ(formats_list(true), "T TRIMS, D DECADAL 0.01 mm, X DECADAL 0.001 mm, H Heidelberg, R TRiDaS, "
                                  "C Tucson compact, K CATRAS, B Besan\u00e7on, S Sheffield, V CSV");
    EXPECT_EQ(formats_list(false).substr(0, 40), "TRIMS, DECADAL 0.01 mm, DECADAL 0.001 mm");
    EXPECT_EQ(formats_list(false).substr(formats_list(false).size() - 17), "Sheffield and CSV");
}

} // namespace
} // namespace remeter::present
