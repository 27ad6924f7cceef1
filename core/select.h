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

} // namespace remeter
