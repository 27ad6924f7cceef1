// Tests of core/text_file.
#include "core/text_file.h"

#include "tests/support/test_support.h"

#include <gtest/gtest.h>
