// Converting a measurement file to another format.
#include "core/convert.h"

#include "core/errors.h"
#include "core/formats/common.h"
#include "core/formats/registry.h"

#include <cmath>
#include <filesystem>
#include <string_view>
#include <vector>

namespace remeter {

namespace {

bool same_width(double a, double b)
{
    if (std::isnan(a) || std::isnan(b))
        return std::isnan(a) && std::isnan(b);
    return std::fabs(a - b) <= 1e-9 * std::max(1.0, std::fabs(a));
}

// Why `back` is not `written` read again, or "" when it is. Identifiers are compared
// as every format but DECADAL and TRIMS gives them: by their pairing keys.
std::string difference(const Series& written, const Series& back, const std::string& label)
{
    if (pairing_key(back.id) != pairing_key(written.id))
        return "the series " + formats::quoted(pairing_key(written.id)) + " would read back as " +
               formats::quoted(pairing_key(back.id));
    if (back.first_year != written.first_year || back.widths.size() != written.widths.size())
        return "the series " + written.id + " would read back with other years";
    for (std::size_t k = 0; k < written.widths.size(); ++k)
        if (!same_width(written.widths[k], back.widths[k]))
            return "the width of " + std::to_string(written.first_year + static_cast<long long>(k)) +
                   " of the series " + written.id + ", " + formats::width_words(written.widths[k]) +
                   ", would read back as " + formats::width_words(back.widths[k]) + " in " + label;
    return "";
}

} // namespace

Conversion convert_file(MeasurementFile file, FormatCode format, const std::string& out_name)
{
    const std::string label = format_label(format);
    if (!file.refused.empty()) {
        const RefusedSeries& r = file.refused.front();
        const std::size_t more = file.refused.size() - 1;
        throw Refusal("Nothing was written: the series " + r.id + " of \"" + file.name + "\" could not be read (" +
                      r.reason + ")" + (more == 0 ? std::string() : ", nor " + std::to_string(more) + " more series") +
                      ", and a converted file must hold every series of the file.");
    }
    Conversion c;
    for (Series& s : file.series)
        if (formats::trim(s.id).empty()) {
            const std::string stem = std::filesystem::path(file.name).stem().string();
            for (const Series& other : file.series)
                if (pairing_key(other.id) == pairing_key(stem))
                    throw Refusal("Nothing was written: a series of \"" + file.name +
                                  "\" has no identifier, and the file's name " + stem +
                                  ", which would name it, is another series' identifier.");
            s.id = stem;
            c.notes.push_back("The series of \"" + file.name + "\" has no identifier: it is written as " + s.id +
                              ", the file's name.");
        }
    for (const Series& s : file.series)
        if (s.widths.empty())
            throw Refusal("Nothing was written: the series " + s.id + " of \"" + file.name +
                          "\" holds no width, and a converted file must hold every series of the file.");
    // Identifiers that differ only in blanks around them are one in every format but
    // DECADAL, whose columns keep the blanks.
    std::vector<std::string_view> ids;
    for (const Series& s : file.series)
        ids.push_back(s.id);
    if (const auto alike = alike_identifiers(ids);
        alike && format != FormatCode::decadal && format != FormatCode::decadal_thou)
        throw Refusal("Nothing was written: the identifiers " + formats::quoted(ids[alike->first]) + " and " +
                      formats::quoted(ids[alike->second]) + " differ only in blanks around them, which " + label +
                      " does not keep.");
    c.text = write_file_as(file.series, format);
    MeasurementFile back;
    try {
        back = read_file_as(c.text, out_name, format, Input::original);
    } catch (const Refusal& r) {
        throw Refusal("Nothing was written: written in " + label + ", the series would not read back (" + r.what() +
                      ").");
    }
    std::string why;
    for (std::size_t k = 0; why.empty() && k < file.series.size(); ++k)
        why = k < back.series.size()
                  ? difference(file.series[k], back.series[k], label)
                  : "the series " + formats::quoted(pairing_key(file.series[k].id)) + " would not read back";
    if (why.empty() && (back.series.size() != file.series.size() || !back.refused.empty()))
        why = "it would not read back as " + std::to_string(file.series.size()) + " series";
    if (!why.empty())
        throw Refusal("Nothing was written: " + why + "; choose a format that holds the series as they are.");
    return c;
}

} // namespace remeter
