// Comparing file names by the file they lead to.
#include "core/paths.h"

namespace remeter {

namespace fs = std::filesystem;

fs::path resolved(const std::string& name)
{
    std::error_code ec;
    fs::path p = fs::absolute(name, ec);
    for (int hops = 0; hops < 40 && fs::is_symlink(p, ec); ++hops) {
        const fs::path target = fs::read_symlink(p, ec);
        if (ec)
            break;
        p = target.is_absolute() ? target : p.parent_path() / target;
    }
    const fs::path canonical = fs::weakly_canonical(p, ec);
    return (ec ? p : canonical).lexically_normal();
}

bool same_file(const std::string& a, const std::string& b)
{
    std::error_code ec;
    if (fs::exists(a, ec) && fs::exists(b, ec)) {
        const bool same = fs::equivalent(a, b, ec);
        if (!ec)
            return same;
    }
    return resolved(a) == resolved(b);
}

} // namespace remeter
