// Tests of core/paths: names that lead to one file, however they are written.
#include "core/paths.h"

#include "tests/support/test_support.h"

#include <gtest/gtest.h>

namespace remeter {
namespace {

namespace fs = std::filesystem;

TEST(SameFile, EveryWayOfNamingOneFile)
{
    test::ScratchDirectory dir;
    fs::create_directory("sub");
    test::write_bytes("made.txt", "x");
    fs::create_hard_link("made.txt", "hard.txt");
    fs::create_symlink("made.txt", "soft.txt");
    fs::create_symlink("later.txt", "dangling.txt"); // its target does not exist yet
    const struct {
        std::string a, b;
        bool same;
    } cases[] = {
        {"made.txt", "made.txt", true},        {"made.txt", "./made.txt", true},
        {"made.txt", "sub/../made.txt", true}, {"made.txt", (dir.path() / "made.txt").string(), true},
        {"made.txt", "hard.txt", true},        {"made.txt", "soft.txt", true},
        {"later.txt", "dangling.txt", true},   {"later.txt", "./sub/../later.txt", true},
        {"made.txt", "other.txt", false},      {"made.txt", "sub/made.txt", false},
        {"later.txt", "sub/later.txt", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(same_file(c.a, c.b), c.same) << c.a << " / " << c.b;
}

} // namespace
} // namespace remeter
