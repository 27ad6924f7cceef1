// Tests of core/span.
#include "core/span.h"

#include "tests/support/test_support.h"

#include <gtest/gtest.h>
