// Tests of core/comparison.
#include "core/comparison.h"

#include "tests/support/test_support.h"

#include <gtest/gtest.h>
