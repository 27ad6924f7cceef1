// Every seed of the fuzz targets and every input that once made one fail, run once through
// the target's body: a fault that comes back fails this test in every build.
#include "fuzz/fuzz_inputs.h"
#include "tests/support/test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

namespace remeter::test {
namespace {

namespace fs = std::filesystem;

// Replays stored input files through the fuzz bodies as an ordinary test. A table pairs each
// target's name with the function to call, and the name doubles as the directory in which its
// inputs are looked up, so an entry whose name matches no directory is reported as having no seed.
// The test walks the table, gathers the files of one target at a time and hands their bytes to its
// function.
struct Target {
    const char* name;
    void (*run)(std::string_view bytes);
};

// The lambdas capture nothing, which lets them convert to the plain function pointer in Target.
const Target kTargets[] = {
    {"fuzz_decadal", [](std::string_view b) { fuzz::read_one(FormatCode::decadal, b); }},
    {"fuzz_decadal_thou", [](std::string_view b) { fuzz::read_one(FormatCode::decadal_thou, b); }},
    {"fuzz_trims", [](std::string_view b) { fuzz::read_one(FormatCode::trims, b); }},
    {"fuzz_comparison", fuzz::compare},
    {"fuzz_plan", fuzz::read_plan_text},
    {"fuzz_heidelberg", [](std::string_view b) { fuzz::read_one(FormatCode::heidelberg, b); }},
    {"fuzz_tridas", [](std::string_view b) { fuzz::read_one(FormatCode::tridas, b); }},
    {"fuzz_compact", [](std::string_view b) { fuzz::read_one(FormatCode::compact, b); }},
    {"fuzz_catras", [](std::string_view b) { fuzz::read_one(FormatCode::catras, b); }},
    {"fuzz_besancon", [](std::string_view b) { fuzz::read_one(FormatCode::besancon, b); }},
    {"fuzz_sheffield", [](std::string_view b) { fuzz::read_one(FormatCode::sheffield, b); }},
    {"fuzz_csv", [](std::string_view b) { fuzz::read_one(FormatCode::csv, b); }},
    {"fuzz_automatic", [](std::string_view b) { fuzz::read_one(FormatCode::automatic, b); }},
};

std::vector<fs::path> inputs_of(const std::string& target)
{
    std::vector<fs::path> files;
    for (const char* kind : {"corpus", "regressions"}) {
        const fs::path dir = fs::path(REMETER_FUZZ_DIR) / kind / target;
        // directory_iterator throws on a missing directory, so a target without one of the two
        // kinds is passed over.
        if (fs::is_directory(dir))
            for (const auto& entry : fs::directory_iterator(dir))
                if (entry.is_regular_file())
                    files.push_back(entry.path());
    }
    // The iteration order of a directory is unspecified; sorting makes every run take the inputs
    // in the same order.
    std::sort(files.begin(), files.end());
    return files;
}

TEST(FuzzInputs, EverySeedAndRegressionInputRunsCleanly)
{
    for (const Target& target : kTargets) {
        const std::vector<fs::path> files = inputs_of(target.name);
        EXPECT_FALSE(files.empty()) << target.name << " has no seed";
        for (const fs::path& file : files) {
            SCOPED_TRACE(file.string());
            target.run(read_bytes(file)); // a failed check aborts with its reason
        }
    }
}

} // namespace
} // namespace remeter::test
