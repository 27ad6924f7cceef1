// The file dialogs' filters for measurement files.
#include "ui/file_filters.h"

#include "core/formats/registry.h"

#include <algorithm>
#include <sstream>
#include <vector>

namespace remeter::ui {

namespace {

// "*.fh" for each blank-separated extension ".fh" of `extensions` not in `patterns` yet.
void add_patterns(std::vector<std::string>& patterns, const char* extensions)
{
    std::istringstream words(extensions);
    for (std::string ext; words >> ext;)
        if (const std::string p = "*" + ext; std::find(patterns.begin(), patterns.end(), p) == patterns.end())
            patterns.push_back(p);
}

// "Description (*.a *.b)|*.a;*.b|All files (*)|*": the bar-separated form the dialogs take.
std::string filter(const std::string& description, const std::vector<std::string>& patterns)
{
    std::string shown, matched;
    for (const std::string& p : patterns) {
        shown += (shown.empty() ? "" : " ") + p;
        matched += (matched.empty() ? "" : ";") + p;
    }
    return description + " (" + shown + ")|" + matched + "|All files (*)|*";
}

} // namespace

std::string measurement_filter()
{
    // The extensions the decadal files and TRIMS files have always been offered with come
    // first, in their order.
    std::vector<std::string> patterns{"*.rwl", "*.rw", "*.raw", "*.txt", "*.dat"};
    for (const Format& f : all_formats())
        add_patterns(patterns, f.extensions);
    return filter("Measurement Files", patterns);
}

std::string series_filter(FormatCode format)
{
    std::vector<std::string> patterns;
    if (const Format* f = find_format(format))
        add_patterns(patterns, f->extensions);
    if (patterns.empty())
        return "All files (*)|*";
    return filter(format_label(format) + " Files", patterns);
}

std::string series_extension(FormatCode format)
{
    const Format* f = find_format(format);
    const std::string_view extensions = f ? std::string_view(f->extensions) : std::string_view(".rwl");
    return std::string(extensions.substr(0, extensions.find(' ')));
}

} // namespace remeter::ui
