// Tests of core/readers.
#include "core/readers.h"

#include "tests/support/test_support.h"

#include <gtest/gtest.h>
