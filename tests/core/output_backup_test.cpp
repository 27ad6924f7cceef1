// The backups an output file leaves when it is created anew: the newest in
// remeteroutput.bak, the ones before it numbered upwards, nothing for an empty file.
#include "core/output_file.h"

#include "core/run_files.h"
#include "tests/support/test_support.h"

#include <gtest/gtest.h>

namespace remeter {
namespace {

namespace fs = std::filesystem;

TEST(OutputBackup, KeepsEveryEarlierReportUnderTheNextNumber)
{
    test::ScratchDirectory scratch;
    const fs::path dir = scratch.path();
    const std::string out = (dir / "out.ver").string();
    auto contents = [&](const char* name) { return test::read_bytes(dir / name); };

    test::write_bytes(dir / "out.ver", "");
    EXPECT_EQ(back_up_output(out, dir.string()), std::nullopt);
    EXPECT_FALSE(fs::exists(dir / OUTFILEBAK)) << "an empty file has nothing to keep";
    EXPECT_EQ(back_up_output((dir / "missing.ver").string(), dir.string()), std::nullopt);

    test::write_bytes(dir / "out.ver", "first");
    EXPECT_EQ(back_up_output(out, dir.string()), std::nullopt);
    EXPECT_EQ(contents(OUTFILEBAK), "first");
    EXPECT_FALSE(fs::exists(out));

    // Numbers go on from the highest there is, gaps and other names left alone.
    test::write_bytes(dir / "remeteroutput.7.bak", "seventh");
    test::write_bytes(dir / "remeteroutput.x.bak", "not numbered");
    test::write_bytes(dir / "out.ver", "second");
    EXPECT_EQ(back_up_output(out, dir.string()), std::nullopt);
    EXPECT_EQ(contents(OUTFILEBAK), "second");
    EXPECT_EQ(contents("remeteroutput.8.bak"), "first");
    EXPECT_EQ(contents("remeteroutput.7.bak"), "seventh");

    // The output file is the backup itself: it moves to the next number and stays there.
    EXPECT_EQ(back_up_output((dir / OUTFILEBAK).string(), dir.string()), std::nullopt);
    EXPECT_EQ(contents("remeteroutput.9.bak"), "second");
    EXPECT_FALSE(fs::exists(dir / OUTFILEBAK));
}

TEST(OutputBackup, ABackupThatCannotBeMovedRefusesTheName)
{
    test::ScratchDirectory scratch;
    const fs::path dir = scratch.path();
    fs::create_directories(dir / OUTFILEBAK / "inside");
    test::write_bytes(dir / "out.ver", "report");
    const std::optional<std::string> refused = back_up_output((dir / "out.ver").string(), dir.string());
    ASSERT_TRUE(refused);
    EXPECT_NE(refused->find("cannot be moved to remeteroutput.bak"), std::string::npos) << *refused;
    EXPECT_EQ(test::read_bytes(dir / "out.ver"), "report");
}

} // namespace
} // namespace remeter
