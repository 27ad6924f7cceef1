// The k-th smallest of a range of numbers, found in place.
#pragma once

#include <cstddef>
#include <span>

namespace remeter {

// Reorders v so that v[k] holds the value a full sort would put there, with no value
// before it greater and none after it smaller, as std::nth_element does; the values
// must not be NaN. Its partitions do not branch on the values, whose order in a
// series no branch predictor can guess.
void select_nth(std::span<double> v, std::size_t k);

// Places the middle values of v where a sort would put them: v[n / 2], and for an
// even n also v[n / 2 - 1], with no value before them greater and none after them
// smaller. The median is then v[n / 2], or the mean of the two.
void select_middle(std::span<double> v);

} // namespace remeter
