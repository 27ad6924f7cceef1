// Reading whole files, and replacing a file through a new one beside it.
#include "core/file_bytes.h"

#include "core/errors.h"

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <random>

#include <fcntl.h>
#include <unistd.h>

namespace remeter {

std::string read_file_bytes(const std::string& path, std::size_t limit)
{
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file)
        throw io_failure("open", path, errno);
    std::string bytes;
    char buffer[65536];
    for (;;) {
        const std::size_t n = std::fread(buffer, 1, sizeof buffer, file);
        bytes.append(buffer, n);
        if (bytes.size() > limit) {
            std::fclose(file);
            throw IoError("Cannot read file \"" + path + "\": it is larger than " + std::to_string(limit) + " bytes.");
        }
        if (n < sizeof buffer) {
            const bool failed = std::ferror(file) != 0;
            const int error = errno;
            std::fclose(file);
            if (failed)
                throw io_failure("read", path, error);
            return bytes;
        }
    }
}

void replace_file(const std::string& path, std::string_view bytes)
{
    namespace fs = std::filesystem;
    // A link is written through: the file it names is replaced, and the link stays. What
    // is not a regular file (a device, a pipe, a folder) would be replaced by one, and
    // what was written would go nowhere the user looks: it is refused.
    std::error_code ec;
    fs::path target(path);
    if (fs::is_symlink(fs::symlink_status(target, ec))) {
        target = fs::canonical(target, ec);
        if (ec)
            throw IoError("Cannot write file \"" + path + "\": it is a link to a file that cannot be found.");
    }
    if (const fs::file_status status = fs::status(target, ec); fs::exists(status) && !fs::is_regular_file(status))
        throw IoError("Cannot write file \"" + path + "\": it is not a regular file (a device, a pipe or a folder).");
    const std::string written = target.string();
    const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
    std::random_device random;
    std::string temporary;
    int fd = -1;
    // A name of its own beside the target: created only when no file has it.
    for (int attempt = 0; fd < 0; ++attempt) {
        temporary = (folder / ("." + target.filename().string() + ".new-" + std::to_string(random()))).string();
        fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && (errno != EEXIST || attempt == 100))
            throw io_failure("write", path, errno); // the user's name: the temporary one is ours
    }
    auto fail = [&](const char* what) {
        const int error = errno;
        if (fd >= 0)
            ::close(fd);
        ::unlink(temporary.c_str());
        throw io_failure(what, path, error);
    };
    for (std::size_t done = 0; done < bytes.size();) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            fail("write");
        }
        done += static_cast<std::size_t>(n);
    }
    if (::fsync(fd) != 0 && errno != EINVAL)
        fail("write");
    const int closed = ::close(fd);
    fd = -1;
    if (closed != 0)
        fail("close");
    if (std::rename(temporary.c_str(), written.c_str()) != 0)
        fail("write");
}

} // namespace remeter
