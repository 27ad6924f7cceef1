// Tests of core/statistics.
#include "core/statistics.h"

#include "tests/support/test_support.h"

#include <gtest/gtest.h>

namespace remeter {
namespace {

TEST(Crunch, FiveYearSeries)
{
    auto s = test::started_state();
    const double widths[] = {1.0, 1.5, 0.8, 2.0, 1.2};
    for (int k = 0; k < 5; ++k)
        s->DATA1[1900 + k] = s->DATA2[1900 + k] = widths[k];
    s->FIRSTYR = 1900;
    s->LASTYR = 1904;
    s->DATAOBS = 5;
    CRUNCH(*s);
    EXPECT_NEAR(s->MEAN1, 1.3, 1e-12);
    EXPECT_NEAR(s->MED1, 1.2, 1e-12);
    EXPECT_NEAR(s->VAR1, 0.22, 1e-12);
    EXPECT_NEAR(s->SKEW1, 0.4797, 5e-5);
    EXPECT_NEAR(s->KURT1, 1.6136, 5e-5);
    EXPECT_NEAR(s->GAMMA1, 0.6396, 5e-5);
    EXPECT_NEAR(s->SENSE1, 0.5915, 5e-5);
    EXPECT_NEAR(s->R1, -0.7200, 5e-5);
}

} // namespace
} // namespace remeter
