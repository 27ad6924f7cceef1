// TRIMS: operator and date lines, the first year, then one width in 0.01 mm a line,
// ending with 999; one series a file.
#include "core/formats/common.h"
#include "core/formats/formats.h"

#include "core/errors.h"

#include <optional>

namespace remeter::formats {

namespace {

constexpr double kTrimsDivisor = 100.0;
constexpr double kTrimsMarker = 999.0;
constexpr std::size_t kHeadTextWidth = 10;

std::optional<double> value(std::string_view token) { return any_number(token); }

} // namespace

MeasurementFile read_trims_text(std::string_view text, const std::string& name, Input input)
{
    const std::vector<Line> lines = split_lines(text);
    Series s;
    auto head_text = [&](std::size_t k) {
        return k < lines.size() ? std::string(lines[k].text.substr(0, kHeadTextWidth)) : std::string();
    };
    s.operator_name = head_text(0);
    s.date = head_text(1);
    std::size_t k = 2;
    while (k < lines.size() && is_blank_line(lines[k].text))
        ++k;
    if (k >= lines.size())
        throw Refusal(file_role(input, name) + " holds no series: no first year follows the operator and date lines.");
    const std::string_view year_token = first_token(lines[k].text);
    const std::optional<int> year = integer(year_token);
    if (!year)
        refuse_at(name, lines[k].number, quoted(year_token) + " stands where the first year must stand.");
    if (!year_in_range(*year))
        refuse_year(input, name, *year);
    s.first_year = *year;
    // The line of the first width: blank lines after the year hold none.
    std::size_t first = k + 1;
    while (first < lines.size() && is_blank_line(lines[first].text))
        ++first;
    s.first_line = first < lines.size() ? lines[first].number : lines[k].number;
    long long next = *year;
    int marker_line = 0;
    for (++k; k < lines.size(); ++k) {
        const Line& line = lines[k];
        if (is_blank_line(line.text))
            continue;
        const std::string_view token = first_token(line.text);
        if (marker_line != 0)
            refuse_at(name, line.number,
                      quoted(token) + " follows the end marker 999 of line " + std::to_string(marker_line) + ".");
        const std::optional<double> v = value(token);
        if (!v)
            refuse_at(name, line.number,
                      quoted(token) + " stands where the width of " + std::to_string(next) + " must stand.");
        if (*v == kTrimsMarker) {
            s.last_year = static_cast<int>(next - 1);
            marker_line = line.number;
            continue;
        }
        if (*v < 0)
            refuse_at(name, line.number,
                      "the width of " + std::to_string(next) + " is " + std::string(token) +
                          "; a negative width (some files mark a missing ring so) cannot be compared.");
        if (!year_in_range(next))
            refuse_year(input, name, next);
        s.widths.push_back(*v / kTrimsDivisor);
        ++next;
    }
    if (marker_line == 0)
        throw Refusal(file_role(input, name) + " has no end marker: 999 must follow its last value.");
    MeasurementFile file;
    file.name = name;
    file.format = FormatCode::trims;
    s.unit_mm = unit_for(kTrimsDivisor);
    file.series.push_back(std::move(s));
    return file;
}

bool looks_like_trims(std::string_view text)
{
    LineCursor lines(text);
    Line line;
    // The operator and date lines, then the first line that is not blank: the year.
    if (!lines.next(line) || !lines.next(line))
        return false;
    do {
        if (!lines.next(line))
            return false;
    } while (is_blank_line(line.text));
    if (!integer(first_token(line.text)))
        return false;
    std::size_t widths = 0;
    bool marker = false;
    while (lines.next(line)) {
        if (is_blank_line(line.text))
            continue;
        bool only = false;
        const std::optional<double> v = value(first_token(line.text, &only));
        if (!only || !v || marker)
            return false;
        marker = *v == kTrimsMarker;
        ++widths;
    }
    return marker && widths >= 2;
}

namespace {

Sniff sniff_trims(std::string_view, std::optional<FormatCode> guess)
{
    return guess == FormatCode::trims ? Sniff::sure : Sniff::no;
}

// Through read_measurements(), which refuses a file plainly in another of the formats
// it tells apart.
MeasurementFile read_trims(std::string_view text, const std::string& name, Input input)
{
    return read_measurements(text, name, FormatCode::trims, input);
}

} // namespace

Format trims_format() { return {FormatCode::trims, "trims", "TRIMS", ".txt", false, sniff_trims, read_trims, nullptr}; }

} // namespace remeter::formats
