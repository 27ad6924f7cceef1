// CSV and spreadsheet columns (.csv): a header row of identifiers, then a row a year: the
// year, then each series' width in mm. Comma, semicolon or tab between cells.
#include "core/formats/common.h"
#include "core/formats/formats.h"

#include "core/errors.h"

#include <algorithm>
#include <cmath>
#include <deque>

namespace remeter::formats {

namespace {

// More columns than this are no ring-width table: refused before any is kept.
constexpr std::size_t kMaxColumns = 10000;

// The separator of a table: whichever of tab, semicolon and comma its header row holds
// most outside quoted cells (a quoted identifier may hold any of them).
char separator_of(std::string_view header)
{
    std::ptrdiff_t tabs = 0, semicolons = 0, commas = 0;
    bool quoted = false;
    for (const char c : header) {
        if (c == '"')
            quoted = !quoted; // "" inside a quoted cell turns it twice
        else if (!quoted && c == '\t')
            ++tabs;
        else if (!quoted && c == ';')
            ++semicolons;
        else if (!quoted && c == ',')
            ++commas;
    }
    if (tabs == 0 && semicolons == 0 && commas == 0)
        return 0;
    if (tabs >= semicolons && tabs >= commas)
        return '\t';
    return semicolons >= commas ? ';' : ',';
}

// One cell: its text without the quotes around it ("" inside a quoted cell is one "),
// a part of the row or, for a quoted cell with "" inside, of the row's unquoted texts.
struct Cell {
    std::string_view text;
};

// The text inside a cell's quotes with each "" made one ".
std::string without_doubled_quotes(std::string_view inside)
{
    std::string out;
    for (std::size_t k = 0; k < inside.size(); ++k) {
        out.push_back(inside[k]);
        if (inside[k] == '"')
            ++k; // its twin
    }
    return out;
}

// Splits a row into out (emptied first); false when it holds more than `limit` cells.
// The texts of quoted cells with "" inside are kept in `unquoted` (emptied first too): a
// deque, whose elements stay where they are as it grows, so that the cells can view them.
bool split_row(std::string_view row, char separator, std::vector<Cell>& out, std::deque<std::string>& unquoted,
               std::size_t limit)
{
    out.clear();
    unquoted.clear();
    std::size_t k = 0;
    for (;;) {
        if (out.size() >= limit)
            return false;
        Cell& cell = out.emplace_back();
        while (k < row.size() && row[k] == ' ')
            ++k;
        if (k < row.size() && row[k] == '"') {
            const std::size_t start = ++k;
            bool doubled = false;
            // To the closing quote, or to the row's end when there is none.
            for (; k < row.size(); ++k) {
                if (row[k] != '"')
                    continue;
                if (k + 1 < row.size() && row[k + 1] == '"') {
                    doubled = true;
                    ++k;
                    continue;
                }
                break;
            }
            const std::string_view inside = row.substr(start, k - start);
            cell.text = doubled ? std::string_view(unquoted.emplace_back(without_doubled_quotes(inside))) : inside;
            // Past the closing quote and whatever follows it, to the separator.
            while (k < row.size() && row[k] != separator)
                ++k;
        } else {
            std::size_t end = k;
            while (end < row.size() && row[end] != separator)
                ++end;
            cell.text = trim(row.substr(k, end - k));
            k = end;
        }
        if (k >= row.size())
            return true;
        ++k; // the separator
    }
}

// The digits after a number's decimal point (up to an exponent), or 0 without a point.
std::size_t decimals_of(std::string_view value)
{
    const std::size_t point = value.find('.');
    if (point == std::string_view::npos)
        return 0;
    std::size_t end = point + 1;
    while (end < value.size() && value[end] >= '0' && value[end] <= '9')
        ++end;
    return end - point - 1;
}

bool is_missing(const Cell& c) { return trim(c.text).empty() || c.text == "NA" || c.text == "NaN"; }

// The separator a spreadsheet names on a first line of its own ("sep=;"), or 0.
char named_separator(std::string_view line)
{
    const std::string_view t = trim(line);
    return t.size() == 5 && starts_with_nocase(t, "sep=") && (t[4] == ',' || t[4] == ';' || t[4] == '\t') ? t[4] : '\0';
}

// The header row and the separator: a "sep=" line names it, else the header row shows it.
struct Head {
    Line header;
    char separator = 0;
};

bool read_head(LineCursor& lines, Head& head)
{
    if (!lines.next_filled(head.header))
        return false;
    head.separator = named_separator(head.header.text);
    if (head.separator != 0)
        return lines.next_filled(head.header);
    head.separator = separator_of(head.header.text);
    return true;
}

bool is_year_name(std::string_view id) { return equals_nocase(trim(id), "year") || equals_nocase(trim(id), "years"); }

Sniff sniff_csv(std::string_view text, std::optional<FormatCode>)
{
    LineCursor lines(text);
    Head head;
    Line row;
    if (!read_head(lines, head) || !lines.next_filled(row))
        return Sniff::no;
    const char separator = head.separator;
    if (separator == 0)
        return Sniff::no;
    // The first row's first cell (quoted or not) must be a year, and more cells follow.
    const std::size_t end = row.text.find(separator);
    if (end == std::string_view::npos)
        return Sniff::no;
    std::string_view year = trim(row.text.substr(0, end));
    if (year.size() >= 2 && year.front() == '"' && year.back() == '"')
        year = trim(year.substr(1, year.size() - 2));
    if (!integer(year))
        return Sniff::no;
    // Every row of a table holds the separator: a text whose next line has none (a
    // TRIMS file whose operator and date hold commas) is no table.
    Line next;
    return !lines.next_filled(next) || next.text.find(separator) != std::string_view::npos ? Sniff::sure : Sniff::no;
}

MeasurementFile read_csv(std::string_view text, const std::string& name, Input input)
{
    LineCursor lines(text);
    Head head;
    if (!read_head(lines, head))
        refuse_file(input, name, "holds no series: it is empty.");
    const Line& header = head.header;
    const char separator = head.separator;
    if (separator == 0)
        refuse_at(name, header.number,
                  "the header row holds no comma, semicolon or tab between a year column and the series' "
                  "identifiers.");
    std::vector<Cell> row;
    std::deque<std::string> unquoted;
    if (!split_row(header.text, separator, row, unquoted, kMaxColumns + 1))
        refuse_at(name, header.number,
                  "the header row has more than " + std::to_string(kMaxColumns) + " columns; no ring-width table has.");
    // R's write.csv of a table with a year column writes the row names before it
    // ("","year",...): that first column is passed over.
    const bool row_names = row.size() > 2 && trim(row[0].text).empty() && is_year_name(row[1].text);
    if (row_names)
        row.erase(row.begin());
    if (row.size() < 2)
        refuse_at(name, header.number, "the header row names no series after the year column.");
    const std::size_t columns = row.size();
    for (std::size_t c = 1; c < columns; ++c)
        if (is_year_name(row[c].text))
            refuse_at(name, header.number,
                      "column " + std::to_string(c + 1 + (row_names ? 1 : 0)) + " is named " + quoted(row[c].text) +
                          ", but a table's years stand in its first column and the series' widths in the others.");
    std::vector<Series> series;
    series.reserve(columns - 1);
    // A column without an identifier may only be empty, as spreadsheets leave one.
    std::vector<std::string_view> ids;
    for (std::size_t c = 1; c < columns; ++c) {
        series.push_back(new_series(std::string(trim(row[c].text)), 0, 0));
        ids.push_back(trim(row[c].text));
    }
    if (const auto twice = alike_identifiers(ids))
        refuse_at(name, header.number,
                  "the header row names the series " + quoted(ids[twice->first]) + " twice (columns " +
                      std::to_string(twice->first + 2) + " and " + std::to_string(twice->second + 2) +
                      "); identifiers must differ.");
    // Per series: the year after its last width (once it has begun). Empty cells before
    // a series' first width and after its last stand outside it; those between two
    // widths are missing widths.
    std::vector<long long> next_year(columns - 1, 0);
    // Per series: the most digits after a decimal point, which tell its unit.
    std::vector<std::size_t> decimals(columns - 1, 0);
    std::optional<long long> previous;
    for (Line line; lines.next_filled(line);) {
        // A row of empty cells alone (spreadsheets write them after the last row of data)
        // is passed over as a blank line is.
        if (std::all_of(line.text.begin(), line.text.end(),
                        [separator](char c) { return c == separator || is_blank_char(c); }))
            continue;
        const std::size_t cells = columns + (row_names ? 1 : 0);
        const bool split = split_row(line.text, separator, row, unquoted, cells + 1);
        if (row_names && split && row.size() == cells)
            row.erase(row.begin());
        if (!split || row.size() != columns) {
            const bool comma_decimals = separator == ',' && row.size() > cells;
            refuse_at(name, line.number,
                      "the row has " + std::string(row.size() > cells ? "more" : "fewer") + " cells than the " +
                          std::to_string(cells) + " of the header row" +
                          (comma_decimals ? " (widths with a decimal comma in a comma-separated file?)." : "."));
        }
        const std::optional<int> year = integer(trim(row[0].text));
        if (!year)
            refuse_at(name, line.number, quoted(row[0].text) + " stands where the year of the row must stand.");
        if (previous && *year != *previous + 1)
            refuse_at(name, line.number,
                      "the row is for " + std::to_string(*year) + " but " + std::to_string(*previous + 1) +
                          " is due: a table has one row a year, in order.");
        previous = *year;
        check_year_at(name, line.number, *year);
        for (std::size_t c = 1; c < columns; ++c) {
            Series& s = series[c - 1];
            const Cell& cell = row[c];
            if (is_missing(cell))
                continue;
            if (s.id.empty()) {
                const std::string column = "column " + std::to_string(c + 1);
                refuse_at(name, header.number,
                          column + " of the header row has no identifier, but the column holds widths (line " +
                              std::to_string(line.number) + ").");
            }
            std::string_view value = cell.text;
            std::string with_point; // a value with a decimal comma, the comma made a point
            if (value.find(',') != std::string_view::npos) {
                // A decimal comma is plain where the comma cannot be the separator.
                if (separator == ',' || value.find('.') != std::string_view::npos)
                    refuse_at(name, line.number,
                              quoted(value) + " in column " + std::to_string(c + 1) +
                                  " has a decimal comma in a comma-separated file: widths need a decimal point.");
                with_point = value;
                std::replace(with_point.begin(), with_point.end(), ',', '.');
                value = with_point;
            }
            const std::optional<double> v = number(value);
            if (!v)
                refuse_at(name, line.number,
                          quoted(cell.text) + " stands where the width of " + s.id + " in " + std::to_string(*year) +
                              " must stand.");
            check_width(name, line.number, *year, *v, cell.text);
            if (s.widths.empty()) {
                s.first_year = *year;
                s.first_line = line.number;
            }
            for (long long y = next_year[c - 1]; !s.widths.empty() && y < *year; ++y)
                s.widths.push_back(kMissing);
            s.widths.push_back(*v);
            next_year[c - 1] = *year + 1;
            decimals[c - 1] = std::max(decimals[c - 1], decimals_of(value));
        }
    }
    // Columns without a width are passed over: finish() names those with an identifier,
    // and the empty ones without are counted here.
    std::vector<Series> kept;
    int unnamed = 0;
    for (std::size_t c = 1; c < columns; ++c) {
        Series& s = series[c - 1];
        if (s.id.empty()) {
            ++unnamed;
            continue;
        }
        // Widths with three decimals or more are of 0.001 mm; fewer, of 0.01 mm.
        s.unit_mm = decimals[c - 1] >= 3 ? 0.001 : 0.01;
        close_series(s, input, name);
        kept.push_back(std::move(s));
    }
    MeasurementFile file = finish(name, FormatCode::csv, std::move(kept), input);
    if (unnamed > 0)
        file.notes.push_back("Passed over " + std::to_string(unnamed) + " empty column" + (unnamed == 1 ? "" : "s") +
                             " without an identifier in the " + role_file(input, name) + ".");
    return file;
}

std::string csv_cell(const std::string& text)
{
    // Quoted when it holds a separator of any kind, so that no other is taken for the file's.
    if (text.find_first_of(",;\t\"\r\n") == std::string::npos)
        return text;
    std::string out = "\"";
    for (const char c : text)
        out += c == '"' ? std::string("\"\"") : std::string(1, c);
    return out + "\"";
}

std::string write_csv(const std::vector<Series>& series)
{
    if (series.empty())
        throw Refusal("There is no series to write.");
    int first = series.front().first_year;
    int last = series.front().first_year + static_cast<int>(series.front().widths.size()) - 1;
    for (const Series& s : series) {
        first = std::min(first, s.first_year);
        last = std::max(last, s.first_year + static_cast<int>(s.widths.size()) - 1);
        // A missing width inside a series is an empty cell; at either end it would read
        // back as outside the series.
        if (!s.widths.empty() && (!std::isfinite(s.widths.front()) || !std::isfinite(s.widths.back())))
            throw Refusal("The series " + s.id +
                          " begins or ends with a missing width, which a CSV table cannot hold: its empty cell "
                          "would stand outside the series.");
    }
    for (const Series& s : series)
        if (std::any_of(s.id.begin(), s.id.end(), [](char c) { return is_control(c) && c != '\t'; }))
            throw Refusal("The series " + quoted(s.id) + " has a line break or another control character in its " +
                          "identifier, which a CSV file cannot hold.");
    std::string out = "Year";
    for (const Series& s : series)
        out += "," + csv_cell(s.id);
    out += "\r\n";
    for (int year = first; year <= last; ++year) {
        out += std::to_string(year);
        for (const Series& s : series) {
            out += ',';
            const long long k = static_cast<long long>(year) - s.first_year;
            if (k >= 0 && k < static_cast<long long>(s.widths.size()) &&
                std::isfinite(s.widths[static_cast<std::size_t>(k)]))
                out += mm_text(s.widths[static_cast<std::size_t>(k)]);
        }
        out += "\r\n";
    }
    return out;
}

} // namespace

Format csv_format() { return {FormatCode::csv, "csv", "CSV", ".csv .txt", false, sniff_csv, read_csv, write_csv}; }

} // namespace remeter::formats
