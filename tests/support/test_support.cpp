// Helpers shared by the tests.
#include "tests/support/test_support.h"

#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>

namespace remeter::test {

std::unique_ptr<RunFiles> started_state()
{
    auto s = std::make_unique<RunFiles>();
    set_start_values(*s, std::filesystem::current_path().string());
    return s;
}

std::filesystem::path fixture(const std::string& name) { return std::filesystem::path(REMETER_FIXTURE_DIR) / name; }

std::filesystem::path source_file(const std::string& relative)
{
    return std::filesystem::path(REMETER_SOURCE_DIR) / relative;
}

std::string read_bytes(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot read " + path.string());
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

void write_bytes(const std::filesystem::path& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
    if (!out)
        throw std::runtime_error("cannot write " + path.string());
}

ScratchDirectory::ScratchDirectory() : previous_(std::filesystem::current_path())
{
    std::random_device random;
    path_ = std::filesystem::temp_directory_path() / ("remeter-test-" + std::to_string(random()));
    std::filesystem::create_directories(path_);
    std::filesystem::current_path(path_);
}

ScratchDirectory::~ScratchDirectory()
{
    std::error_code ec;
    std::filesystem::current_path(previous_, ec);
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all, std::filesystem::perm_options::add, ec);
    std::filesystem::remove_all(path_, ec);
}

} // namespace remeter::test
