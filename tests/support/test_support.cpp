// Helpers shared by the tests.
#include "tests/support/test_support.h"

#include <cmath>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>

namespace remeter::test {

namespace {

std::string padded(const std::string& text, std::size_t width, bool left)
{
    // Text already at or past the width comes back whole, never cut. The early return also keeps
    // the unsigned subtraction below from wrapping round.
    if (text.size() >= width)
        return text;
    const std::string blanks(width - text.size(), ' ');
    return left ? text + blanks : blanks + text;
}

// The second remainder keeps the offset in 0 to 9 for negative years too: 1721 gives 1729, and -5
// gives -1.
int decade_end(int year) { return year - (((year % 10) + 10) % 10) + 9; }

} // namespace

std::unique_ptr<RunFiles> started_files()
{
    auto f = std::make_unique<RunFiles>();
    // The working directory is read at the call, so a ScratchDirectory counts only if it is made
    // before.
    set_start_values(*f, std::filesystem::current_path().string());
    return f;
}

Series series(int first_year, const std::vector<double>& widths, const std::string& id)
{
    Series s;
    s.id = id;
    s.operator_name = "N/A";
    s.date = "N/A";
    s.first_year = first_year;
    // Empty widths put the last year one before the first.
    s.last_year = first_year + static_cast<int>(widths.size()) - 1;
    s.widths = widths;
    s.first_line = 1;
    return s;
}

std::filesystem::path real_data(const std::string& name)
{
    return std::filesystem::path(REMETER_SOURCE_DIR) / "tests" / "data" / "real" / name;
}

std::filesystem::path fixture(const std::string& name) { return std::filesystem::path(REMETER_FIXTURE_DIR) / name; }

std::filesystem::path source_file(const std::string& relative)
{
    return std::filesystem::path(REMETER_SOURCE_DIR) / relative;
}

std::string decadal_text(const std::vector<Series>& series, FormatCode format, const std::string& line_end)
{
    const double per_mm = format == FormatCode::decadal_thou ? 1000.0 : 100.0;
    const std::string marker = format == FormatCode::decadal_thou ? "-9999" : "999";
    std::string text;
    for (const Series& s : series) {
        // Runs one year past the series to place the end marker; the inner loop advances the year.
        // A series ending in 1729 gets its marker alone on a line for 1730.
        for (int year = s.first_year; year <= s.last_year + 1;) {
            const int last = decade_end(year);
            text += padded(s.id, 8, true) + padded(std::to_string(year), 4, false);
            // Rounding matters: 0.29 * 100 falls just below 29 in a double, and truncation would
            // write 28.
            for (; year <= last && year <= s.last_year + 1; ++year)
                text += padded(year > s.last_year ? marker : std::to_string(std::lround(s[year] * per_mm)), 6, false);
            text += line_end;
        }
    }
    return text;
}

std::string read_bytes(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot read " + path.string());
    std::ostringstream bytes;
    // An empty file sets the fail bit of this stream only, and the result is an empty string.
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
    // The error code overloads keep file system failures from throwing out of the destructor.
    std::error_code ec;
    // Leave the directory before removing it, since some systems refuse to delete a working
    // directory.
    std::filesystem::current_path(previous_, ec);
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all, std::filesystem::perm_options::add, ec);
    std::filesystem::remove_all(path_, ec);
}

} // namespace remeter::test
