// Checked output files: the report, the print copy and the settings file are written through them.
#include "core/output_file.h"

#include "core/errors.h"

#include <cerrno>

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

} // namespace remeter
