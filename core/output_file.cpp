// Checked output files: the report, the print copy and the settings file are written through them.
#include "core/output_file.h"

#include "core/errors.h"
#include "core/paths.h"
#include "core/run_files.h"

#include <algorithm>
#include <cerrno>
#include <filesystem>

namespace remeter {

OutputFile::~OutputFile() { release(); }

void OutputFile::open(const std::string& path, const char* mode, const char* what)
{
    release();
    name_ = path;
    errno = 0;
    file_ = std::fopen(path.c_str(), mode);
    if (!file_)
        throw io_failure(what, path, errno);
}

void OutputFile::create(const std::string& path) { open(path, "wb", "create"); }

void OutputFile::append(const std::string& path, bool create_missing)
{
    open(path, create_missing ? "ab" : "r+b", "open");
    if (std::fseek(file_, 0, SEEK_END) != 0) {
        const int error = errno;
        release();
        throw io_failure("open", path, error);
    }
}

void OutputFile::write(std::string_view bytes)
{
    if (!file_)
        throw IoError("Cannot write file \"" + name_ + "\": it is not open.");
    errno = 0;
    if (std::fwrite(bytes.data(), 1, bytes.size(), file_) != bytes.size() || std::fflush(file_) != 0)
        throw io_failure("write", name_, errno);
}

void OutputFile::close()
{
    if (!file_)
        return;
    std::FILE* f = file_;
    file_ = nullptr;
    errno = 0;
    if (std::fclose(f) != 0)
        throw io_failure("close", name_, errno);
}

void OutputFile::release()
{
    if (file_)
        std::fclose(file_);
    file_ = nullptr;
}

std::optional<std::string> back_up_output(const std::string& name, const std::string& folder_name)
{
    namespace fs = std::filesystem;
    std::error_code ec;
    if (name.empty() || !fs::is_regular_file(name, ec) || fs::file_size(name, ec) == 0 || ec)
        return std::nullopt;
    const fs::path folder = folder_name;
    const fs::path backup = folder / OUTFILEBAK;
    const std::string stem = fs::path(OUTFILEBAK).stem().string() + "."; // "remeteroutput."
    const std::string extension = fs::path(OUTFILEBAK).extension().string(); // ".bak"

    const bool outputIsBackup = same_file(name, backup.string());
    const bool backupIsFile = fs::exists(fs::symlink_status(backup, ec)) && !fs::is_directory(backup, ec);
    if (backupIsFile) {
        unsigned long highest = 0;
        for (const fs::directory_entry& entry : fs::directory_iterator(folder, ec)) {
            const std::string file = entry.path().filename().string();
            if (file.size() <= stem.size() + extension.size() || file.rfind(stem, 0) != 0 || !file.ends_with(extension))
                continue;
            const std::string number = file.substr(stem.size(), file.size() - stem.size() - extension.size());
            if (number.size() < 10 &&
                std::all_of(number.begin(), number.end(), [](char c) { return c >= '0' && c <= '9'; }))
                highest = std::max(highest, std::stoul(number));
        }
        const fs::path older = folder / (stem + std::to_string(highest + 1) + extension);
        fs::rename(backup, older, ec);
        if (ec)
            return "The backup \"" + backup.string() + "\" cannot be moved to \"" + older.string() +
                   "\": " + ec.message() + ".  Please select another file name.";
        if (outputIsBackup)
            return std::nullopt; // the output file was the backup itself: its report is kept
    }
    fs::rename(name, backup, ec);
    if (ec)
        return "The output file \"" + name + "\" cannot be moved to " + OUTFILEBAK + ": " + ec.message() +
               ".  Please select another file name.";
    return std::nullopt;
}

} // namespace remeter
