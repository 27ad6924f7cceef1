// Quickselect with partitions that move every value whatever it compares to.
#include "core/select.h"

#include <algorithm>
#include <bit>

namespace remeter {

namespace {

// Below this many values an insertion sort finishes the stretch.
constexpr std::size_t kSmall = 24;

double median_of_three(double a, double b, double c) { return std::max(std::min(a, b), std::min(std::max(a, b), c)); }

} // namespace

void select_nth(std::span<double> v, std::size_t k)
{
    double* const a = v.data();
    std::size_t lo = 0;
    std::size_t hi = v.size();
    if (k >= hi)
        return;
    // A pivot that keeps choosing badly hands over to the library's selection, which
    // bounds the work on any order of values.
    int rounds = 2 * static_cast<int>(std::bit_width(hi));
    while (hi - lo > kSmall) {
        if (rounds-- == 0) {
            std::nth_element(a + lo, a + k, a + hi);
            return;
        }
        const double pivot = median_of_three(a[lo], a[lo + (hi - lo) / 2], a[hi - 1]);
        // [lo, less): below the pivot.
        std::size_t less = lo;
        for (std::size_t i = lo; i < hi; ++i) {
            const double x = a[i];
            a[i] = a[less];
            a[less] = x;
            less += x < pivot;
        }
        if (k < less) {
            hi = less;
            continue;
        }
        // [less, equal): equal to the pivot, which is one of the values, so each round
        // leaves out at least one value.
        std::size_t equal = less;
        for (std::size_t i = less; i < hi; ++i) {
            const double x = a[i];
            a[i] = a[equal];
            a[equal] = x;
            equal += !(pivot < x);
        }
        if (k < equal)
            return;
        lo = equal;
    }
    for (std::size_t i = lo + 1; i < hi; ++i) {
        const double x = a[i];
        std::size_t j = i;
        for (; j > lo && x < a[j - 1]; --j)
            a[j] = a[j - 1];
        a[j] = x;
    }
}

void select_middle(std::span<double> v)
{
    const std::size_t n = v.size();
    if (n == 0)
        return;
    select_nth(v, n / 2);
    if (n % 2 == 0)
        std::iter_swap(v.begin() + static_cast<std::ptrdiff_t>(n / 2 - 1),
                       std::max_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(n / 2)));
}

} // namespace remeter
