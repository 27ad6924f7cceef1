// Tucson compact (.rwm, .rwl, .rw): each series a header line "…=N …=I ID … exp(nFw.d)~",
// then its values packed in fixed-width fields.
#include "core/formats/common.h"
#include "core/formats/formats.h"

#include <cmath>

namespace remeter::formats {

namespace {

// Recognises and reads a layout-driven text format in which a header line states how many values
// follow, their first year and how they are packed. The sniffer judges a text by its first filled
// line, while the reader repeats one cycle for each series: parse the header, turn its layout into
// column positions and scales, then take fields until the promised count is reached. Header checks
// come before any value is read, because the layout and count steer all the slicing that follows.
// Input that does not fit is refused with its line or series named, and finished series go to
// finish() together.
constexpr int kMaxFieldWidth = 80;

// "176=N" or "1277=I": the number and the letter.
struct Field {
    long long value = 0;
    char letter = 0;
};

// Accepts a token only when exactly one character follows the first equals sign, so "176=N" passes
// and "176=NX" does not.
std::optional<Field> count_field(std::string_view token)
{
    const std::size_t eq = token.find('=');
    if (eq == std::string_view::npos || eq + 2 != token.size())
        return std::nullopt;
    const std::optional<int> n = integer(token.substr(0, eq));
    // Clearing bit 0x20 turns an ASCII lower-case letter into its capital, so "176=n" reads like
    // "176=N".
    const char letter = static_cast<char>(token[eq + 1] & ~0x20);
    if (!n || (letter != 'N' && letter != 'I'))
        return std::nullopt;
    return Field{*n, letter};
}

// The values' layout "-2(26F3.0)": the unit's power of ten, the fields a line, their width
// and their implied decimals.
struct Layout {
    int exponent = 0;
    int per_line = 0;
    int width = 0;
    int decimals = 0;
};

// Each search starts where the previous one stopped, and a search from npos gives npos again, so
// one check after all four is enough. In "-2(26F3.0)" the marks stand at 2, 5, 7 and 9, giving
// exponent -2, 26 fields, width 3 and 0 decimals. Nothing may follow the closing parenthesis.
std::optional<Layout> layout_of(std::string_view text)
{
    const std::size_t open = text.find('(');
    const std::size_t f = text.find_first_of("Ff", open);
    const std::size_t dot = text.find('.', f);
    const std::size_t close = text.find(')', dot);
    if (open == std::string_view::npos || f == std::string_view::npos || dot == std::string_view::npos ||
        close == std::string_view::npos || close + 1 != text.size())
        return std::nullopt;
    const std::optional<int> exponent = integer(text.substr(0, open));
    const std::optional<int> per_line = integer(text.substr(open + 1, f - open - 1));
    const std::optional<int> width = integer(text.substr(f + 1, dot - f - 1));
    const std::optional<int> decimals = integer(text.substr(dot + 1, close - dot - 1));
    // Dividing the limit by the width bounds the whole line to 80 columns without a product that
    // could overflow: for width 3, 80 / 3 allows 26 fields, and 27 are refused. The width is
    // tested for being at least 1 before it divides.
    if (!exponent || !per_line || !width || !decimals || *exponent < -6 || *exponent > 6 || *per_line < 1 ||
        *width < 1 || *width > kMaxFieldWidth || *per_line > kMaxFieldWidth / *width || *decimals < 0 || *decimals > 6)
        return std::nullopt;
    return Layout{*exponent, *per_line, *width, *decimals};
}

// Multiplying by 10^power, as a division by 10^-power when the power is negative (which
// gives the same number as the DECADAL reader's); 10^|power| is worked out once.
struct PowerOfTen {
    int power = 0;
    double magnitude = 1.0; // 10^|power|

    explicit PowerOfTen(int p) : power(p), magnitude(std::pow(10.0, p < 0 ? -p : p)) { }
    // Powers such as 100 are exact in a double while 0.01 is not, so 123 / 100 gives the double
    // nearest to 1.23.
    double times(double v) const { return power < 0 ? v / magnitude : v * magnitude; }
};

// Looser than the reader, which also demands that the two letters differ.
bool is_header(std::string_view line)
{
    const std::vector<std::string_view> t = tokens(line);
    return t.size() >= 2 && count_field(t[0]) && count_field(t[1]);
}

Sniff sniff_compact(std::string_view text, std::optional<FormatCode>)
{
    const std::string_view first = trim(first_filled_line(text));
    if (!is_header(first))
        return Sniff::no;
    // The header test has already passed, so the line is not empty and back() is valid.
    return first.back() == '~' ? Sniff::sure : Sniff::maybe;
}

MeasurementFile read_compact(std::string_view text, const std::string& name, Input input)
{
    LineCursor lines(text);
    std::vector<Series> series;
    for (Line line; lines.next_filled(line);) {
        const std::string_view head = trim(line.text);
        const std::vector<std::string_view> t = tokens(head);
        const std::optional<Field> a = t.size() >= 2 ? count_field(t[0]) : std::nullopt;
        const std::optional<Field> b = t.size() >= 2 ? count_field(t[1]) : std::nullopt;
        // The two counts may come in either order, but one must be N and the other I.
        if (!a || !b || a->letter == b->letter)
            refuse_at(name, line.number,
                      quoted(head) + " stands where a series' header line (\"…=N …=I ID … -2(26F3.0)~\") must stand.");
        const long long count = a->letter == 'N' ? a->value : b->value;
        const long long first = a->letter == 'I' ? a->value : b->value;
        // Needed before the last year is worked out and the count is cast to an unsigned size.
        if (count < 1)
            refuse_at(name, line.number, "the series has " + std::to_string(count) + " values (N=).");
        if (t.size() < 4 || head.back() != '~')
            refuse_at(name, line.number, "the header line lacks the identifier or the value layout ending with ~.");
        const std::string_view layout_text = t.back().substr(0, t.back().size() - 1);
        const std::optional<Layout> layout = layout_of(layout_text);
        if (!layout)
            refuse_at(name, line.number,
                      quoted(t.back()) + " is no value layout such as -2(26F3.0)~ (a power of ten, then the " +
                          "fields a line, F, their width and decimals).");
        // The years are consecutive, so checking both ends covers the series: 176 values from 1277
        // end in 1452. This also bounds the count before memory is reserved for it, and makes the
        // cast of the first year to int fit.
        check_year_at(name, line.number, first);
        check_year_at(name, line.number, first + count - 1);
        // Implied decimals count only where the field has no point of its own.
        const PowerOfTen implied(layout->exponent - layout->decimals);
        // Under "-2(10F6.1)", the field "123" is scaled by 10^-3 and "12.3" by 10^-2, and both
        // give 0.123 mm.
        const PowerOfTen with_point(layout->exponent);
        // The identifier: what stands between the two counts and the layout, blanks inside
        // it kept ("OAK 12").
        const std::size_t id_from = static_cast<std::size_t>(t[1].data() + t[1].size() - head.data());
        const std::size_t id_to = static_cast<std::size_t>(t.back().data() - head.data());
        Series s = new_series(std::string(trim(head.substr(id_from, id_to - id_from))), static_cast<int>(first),
                              line.number + 1);
        s.widths.reserve(static_cast<std::size_t>(count));
        while (static_cast<long long>(s.widths.size()) < count) {
            // Takes blank lines too, unlike the search for a header: inside a series a blank line
            // is refused as an empty field, not skipped.
            if (!lines.next(line))
                refuse_file(input, name,
                            "ends inside the series " + s.id + ": " + std::to_string(s.widths.size()) + " of its " +
                                std::to_string(count) + " values were found.");
            std::size_t used = 0; // the columns of the fields read on this line
            // The last line may be part full: 176 values at 26 a line fill six lines and leave 20
            // for the seventh.
            for (int k = 0; k < layout->per_line && static_cast<long long>(s.widths.size()) < count; ++k) {
                const std::size_t at = static_cast<std::size_t>(k) * static_cast<std::size_t>(layout->width);
                // substr throws when it starts past the end, hence the test; a field cut short by
                // the line's end is still read.
                const std::string_view field = at < line.text.size()
                                                   ? trim(line.text.substr(at, static_cast<std::size_t>(layout->width)))
                                                   : std::string_view();
                const long long year = first + static_cast<long long>(s.widths.size());
                if (field.empty())
                    refuse_at(name, line.number,
                              "the field for " + std::to_string(year) + " (columns " + std::to_string(at + 1) + "-" +
                                  std::to_string(at + static_cast<std::size_t>(layout->width)) + ") is empty.");
                const std::optional<double> v = number(field);
                if (!v)
                    refuse_at(name, line.number,
                              quoted(field) + " stands where the width of " + std::to_string(year) + " must stand.");
                // Checked before scaling, so the message shows the field as the file has it; a
                // positive scale leaves the sign alone.
                check_width(name, line.number, year, *v, field);
                s.widths.push_back((field.find('.') == std::string_view::npos ? implied : with_point).times(*v));
                used = at + static_cast<std::size_t>(layout->width);
            }
            // A value past the series' count (N=) or past the line's fields is refused,
            // not dropped.
            if (used < line.text.size() && !trim(line.text.substr(used)).empty())
                refuse_at(name, line.number,
                          quoted(trim(line.text.substr(used))) + " stands after " +
                              (static_cast<long long>(s.widths.size()) == count
                                   ? "the last of the " + std::to_string(count) + " values of the series " + s.id +
                                         " (N=" + std::to_string(count) + ")."
                                   : "the " + std::to_string(layout->per_line) + " fields of " +
                                         std::to_string(layout->width) + " columns a line that its layout gives."));
        }
        // Whole numbers of 10^exponent mm, or with decimals of their own.
        s.unit_mm = unit_for(std::pow(10.0, layout->decimals - layout->exponent));
        close_series(s, input, name);
        series.push_back(std::move(s));
    }
    // A text without a filled line skips the loop and arrives here with no series, which finish()
    // refuses.
    return finish(name, FormatCode::compact, std::move(series), input);
}

} // namespace

Format compact_format()
{
    // The null last entry stands where the CSV format gives its writer: this format is read but
    // not written.
    return {FormatCode::compact, "compact",    "Tucson compact", ".rwm .rwl .rw", false,
            sniff_compact,       read_compact, nullptr};
}

} // namespace remeter::formats
