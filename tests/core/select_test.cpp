// The in-place selection behind every median: against a full sort, on the orders of
// values that trouble a quickselect.
#include "core/select.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <functional>
#include <random>
#include <string>
#include <vector>

namespace remeter {
namespace {

struct Shape {
    std::string name;
    std::function<double(std::size_t i, std::size_t n, std::mt19937&)> value;
};

const std::vector<Shape>& shapes()
{
    static const std::vector<Shape> all{
        {"random", [](std::size_t, std::size_t, std::mt19937& g) { return std::uniform_real_distribution<>(0, 5)(g); }},
        {"few distinct values", [](std::size_t, std::size_t, std::mt19937& g) { return double(g() % 3); }},
        {"all equal", [](std::size_t, std::size_t, std::mt19937&) { return 1.25; }},
        {"ascending", [](std::size_t i, std::size_t, std::mt19937&) { return double(i); }},
        {"descending", [](std::size_t i, std::size_t n, std::mt19937&) { return double(n - i); }},
        {"organ pipe", [](std::size_t i, std::size_t n, std::mt19937&) { return double(std::min(i, n - i)); }},
        {"sawtooth", [](std::size_t i, std::size_t, std::mt19937&) { return double(i % 7); }},
        {"signed zeros and infinities",
         [](std::size_t i, std::size_t, std::mt19937&) {
             const double v[] = {0.0, -0.0, 1e300, -1e300, 1.0 / 0.0, -1.0 / 0.0, 2.5};
             return v[i % 7];
         }},
    };
    return all;
}

TEST(SelectNth, PutsTheValueOfAFullSortInPlaceWithTheSmallerBeforeAndTheLargerAfter)
{
    std::mt19937 g(7);
    for (const Shape& shape : shapes()) {
        for (std::size_t n : {1u, 2u, 3u, 23u, 24u, 25u, 26u, 64u, 499u, 500u, 2001u}) {
            std::vector<double> values(n);
            for (std::size_t i = 0; i < n; ++i)
                values[i] = shape.value(i, n, g);
            std::vector<double> sorted = values;
            std::sort(sorted.begin(), sorted.end());
            const std::size_t step = n > 100 ? n / 37 : 1;
            for (std::size_t k = 0; k < n; k += step) {
                std::vector<double> v = values;
                select_nth(v, k);
                SCOPED_TRACE(shape.name + ", n = " + std::to_string(n) + ", k = " + std::to_string(k));
                ASSERT_EQ(v[k], sorted[k]);
                EXPECT_TRUE(std::all_of(v.begin(), v.begin() + std::ptrdiff_t(k), [&](double x) { return x <= v[k]; }));
                EXPECT_TRUE(std::all_of(v.begin() + std::ptrdiff_t(k), v.end(), [&](double x) { return x >= v[k]; }));
                std::sort(v.begin(), v.end());
                EXPECT_EQ(v, sorted); // the same values, only reordered
            }
        }
    }
}

TEST(SelectNth, LeavesAnEmptyRangeAndAPositionBeyondItAlone)
{
    std::vector<double> none;
    select_nth(none, 0);
    std::vector<double> three{3, 1, 2};
    select_nth(three, 3);
    EXPECT_EQ(three, (std::vector<double>{3, 1, 2}));
}

} // namespace
} // namespace remeter
