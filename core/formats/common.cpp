// The shared reading rules of core/formats/.
#include "core/formats/common.h"

#include "core/errors.h"
#include "core/text_file.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unordered_map>
#include <unordered_set>

namespace remeter::formats {

namespace {

// Only the ASCII letters A to Z change. Bytes from 0x80 up pass through as they are, so
// comparisons built on this neither depend on the locale nor break a UTF-8 character.
char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

} // namespace

// An absent character gives the size of the text instead of npos, so next() can take the smaller
// of two positions with std::min and needs no special case for a last line without a line end.
std::size_t LineCursor::find(char c, std::size_t from) const
{
    const void* at = std::memchr(text_.data() + from, c, text_.size() - from);
    return at ? static_cast<std::size_t>(static_cast<const char*>(at) - text_.data()) : text_.size();
}

// Takes LF, CR and CR LF as line ends, also mixed in one text. The next LF and the next CR are
// remembered and searched again only once passed: in a text without any CR the search for one runs
// to the end a single time, not once a line. The line is a view into the text, which must outlive
// it.
bool LineCursor::next(Line& line)
{
    // After a last line without a line end start_ is one past the size, hence ">=". A line end at
    // the very end of the text does not yield one more, empty line.
    if (start_ >= text_.size())
        return false;
    if (!found_ || lf_ < start_)
        lf_ = find('\n', start_);
    if (!found_ || cr_ < start_)
        cr_ = find('\r', start_);
    found_ = true;
    const std::size_t end = std::min(lf_, cr_);
    line = {text_.substr(start_, end - start_), ++number_};
    // Done on each line, not only the first, since joined files can carry a mark in the middle.
    line.text = without_byte_order_mark(line.text);
    // A CR with an LF right behind it is one line end: in "a\r\nb" cr_ is 1 and lf_ is 2, so the
    // next line starts at 3. Taken singly, the LF would add an empty line and shift the line
    // numbers that the refusals name.
    start_ = end + (end == cr_ && end + 1 == lf_ ? 2 : 1);
    return true;
}

// Blank lines are skipped but still counted, so the line's number remains its place in the file.
bool LineCursor::next_filled(Line& line)
{
    while (next(line))
        if (!is_blank_line(line.text))
            return true;
    return false;
}

// The lines are views into the text and hold only as long as it does.
std::vector<Line> split_lines(std::string_view text)
{
    std::vector<Line> lines;
    LineCursor cursor(text);
    for (Line line; cursor.next(line);)
        lines.push_back(line);
    return lines;
}

// An empty line counts as blank, as all_of is true for an empty range.
bool is_blank_line(std::string_view text) { return std::all_of(text.begin(), text.end(), is_blank_char); }

// Cuts the token off the front of the caller's view: " 12 34" gives "12" and leaves " 34". An
// empty token comes back only when nothing but blanks was left, which is what ends the loop in
// tokens().
std::string_view next_token(std::string_view& rest)
{
    std::size_t start = 0;
    while (start < rest.size() && is_blank_char(rest[start]))
        ++start;
    std::size_t end = start;
    while (end < rest.size() && !is_blank_char(rest[end]))
        ++end;
    const std::string_view token = rest.substr(start, end - start);
    rest.remove_prefix(end);
    return token;
}

std::vector<std::string_view> tokens(std::string_view text)
{
    std::vector<std::string_view> out;
    for (std::string_view token = next_token(text); !token.empty(); token = next_token(text))
        out.push_back(token);
    return out;
}

// Unlike tokens(), this keeps empty cells, so that columns stay in place: "a;;b" gives "a", "" and
// "b", and "a;" gives "a" and "". An empty text gives one empty cell. Quotation marks have no
// meaning here; a separator between them splits too.
std::vector<std::string_view> cells(std::string_view text, char separator)
{
    std::vector<std::string_view> out;
    for (;;) {
        const std::size_t at = text.find(separator);
        out.push_back(trim(text.substr(0, at)));
        if (at == std::string_view::npos)
            return out;
        text.remove_prefix(at + 1);
    }
}

// The pointer may be null. Otherwise it tells whether the token is alone on the line, blanks
// aside; a text without a token sets it to false.
std::string_view first_token(std::string_view text, bool* only)
{
    const auto start = std::find_if_not(text.begin(), text.end(), is_blank_char);
    const auto end = std::find_if(start, text.end(), is_blank_char);
    if (only)
        *only = start != end && std::find_if_not(end, text.end(), is_blank_char) == text.end();
    return text.substr(static_cast<std::size_t>(start - text.begin()), static_cast<std::size_t>(end - start));
}

bool starts_with_nocase(std::string_view text, std::string_view prefix)
{
    return text.size() >= prefix.size() && equals_nocase(text.substr(0, prefix.size()), prefix);
}

bool equals_nocase(std::string_view a, std::string_view b)
{
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return lower(x) == lower(y); });
}

std::string lower_case(std::string_view text)
{
    std::string out(text);
    for (char& c : out)
        c = lower(c);
    return out;
}

// A missing width is held as NaN. Ten significant digits hide the noise of binary fractions: 0.1 +
// 0.2 shows as "0.3 mm".
std::string width_words(double width_mm)
{
    if (std::isnan(width_mm))
        return "missing";
    char text[40];
    std::snprintf(text, sizeof text, "%.10g mm", width_mm);
    return text;
}

// The lead byte tells the length and each further byte carries six bits: U+20AC becomes E2 82 AC.
// The code point is not checked, so the caller must pass no surrogate and nothing past U+10FFFF.
void append_utf8(std::string& out, char32_t c)
{
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

bool is_utf8(std::string_view text)
{
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    for (std::size_t k = 0; k < text.size();) {
        const unsigned char b = byte(k);
        if (b < 0x80) {
            ++k;
            continue;
        }
        // The length of the sequence and the range its second byte must lie in, which
        // rules out overlong forms, surrogates and code points past U+10FFFF.
        std::size_t length = 0;
        unsigned char low = 0x80, high = 0xBF;
        // C0 and C1 could only begin overlong forms, so the range starts at C2. A continuation
        // byte in the lead's place, or a lead above F4, falls through to the refusal.
        if (b >= 0xC2 && b <= 0xDF)
            length = 2;
        else if (b >= 0xE0 && b <= 0xEF)
            length = 3, low = b == 0xE0 ? 0xA0 : 0x80, high = b == 0xED ? 0x9F : 0xBF;
        else if (b >= 0xF0 && b <= 0xF4)
            length = 4, low = b == 0xF0 ? 0x90 : 0x80, high = b == 0xF4 ? 0x8F : 0xBF;
        else
            return false;
        // The length test must come first: it keeps this read and those of the loop below inside
        // the text.
        if (k + length > text.size() || byte(k + 1) < low || byte(k + 1) > high)
            return false;
        for (std::size_t j = 2; j < length; ++j)
            if (byte(k + j) < 0x80 || byte(k + j) > 0xBF)
                return false;
        k += length;
    }
    return true;
}

// The text is converted as a whole or not at all: one invalid sequence makes every byte from 0x80
// up count as a single-byte character. The result is valid UTF-8, so a second call changes
// nothing.
std::string utf8_text(std::string text)
{
    if (is_utf8(text))
        return text;
    // Windows-1252 at 0x80-0x9F; 0 where it has no character. From 0xA0 on, Latin-1.
    static constexpr char16_t kHigh[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                           0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                                           0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                           0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};
    std::string out;
    out.reserve(text.size() + text.size() / 2);
    for (const char c : text) {
        const auto b = static_cast<unsigned char>(c);
        const char32_t code = b < 0x80 || b >= 0xA0 ? char32_t{b} : char32_t{kHigh[b - 0x80]};
        // Five bytes, such as 0x81, have no character in the table; the replacement character
        // U+FFFD stands for them.
        append_utf8(out, code == 0 ? char32_t{0xFFFD} : code);
    }
    return out;
}

std::string_view first_filled_line(std::string_view text)
{
    LineCursor lines(text);
    Line line;
    return lines.next_filled(line) ? line.text : std::string_view();
}

// A token that is too long is treated like one that is no integer. Callers that must tell "1.5"
// from a word ask number() afterwards, as the Besançon reader does.
std::optional<int> integer(std::string_view token)
{
    if (token.size() > kMaxNumberToken)
        return std::nullopt;
    const NumberRead<int> n = parse_integer(token);
    return n.ok ? std::optional<int>(n.value) : std::nullopt;
}

std::string quoted(std::string_view token)
{
    constexpr std::size_t kShown = 20;
    auto inside = [&](std::size_t k) { return (static_cast<unsigned char>(token[k]) & 0xC0) == 0x80; };
    // The limit counts bytes, not characters. If byte 20 lies inside a character that began at
    // byte 19, the cut moves back to 19. It moves back three bytes at most, as no UTF-8 character
    // is longer than four; in text that is not UTF-8 it may stay at 20.
    std::size_t shown = std::min(token.size(), kShown);
    // Never cut a UTF-8 character in two.
    for (std::size_t k = shown; k < token.size() && k > 0 && k + 3 >= shown; --k)
        if (!inside(k)) {
            shown = k;
            break;
        }
    std::string text(token.substr(0, shown));
    // Line ends, tabs and other control characters become blanks, so a message stays on one line.
    std::replace_if(
        text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < ' '; }, ' ');
    return "\"" + text + (token.size() > shown ? "…" : "") + "\"";
}

std::string file_role(Input input, const std::string& name) { return "The " + role_file(input, name); }

// This and the other refuse functions end by throwing, and readers count on it: they use a value
// right after the check without a return between.
void refuse_at(const std::string& name, int line, const std::string& reason)
{
    throw Refusal(name + ", line " + std::to_string(line) + ": " + reason);
}

void refuse_at_byte(const std::string& name, std::size_t offset, const std::string& reason)
{
    throw Refusal(name + ", byte " + std::to_string(offset) + ": " + reason);
}

// The reason continues a sentence that starts with the file's role, so it must begin with a verb
// ("holds no series"), while refuse_at() takes a clause of its own.
void refuse_file(Input input, const std::string& name, const std::string& reason)
{
    throw Refusal(file_role(input, name) + " " + reason);
}

void refuse_year(Input input, const std::string& name, long long year)
{
    refuse_file(input, name,
                "has a value for the year " + std::to_string(year) + ", outside the years " +
                    std::to_string(kFirstYear) + " to " + std::to_string(kLastYear) + " that a series can hold.");
}

namespace {

std::string year_outside(long long year)
{
    return "the year " + std::to_string(year) + " lies outside the years " + std::to_string(kFirstYear) + " to " +
           std::to_string(kLastYear) + " that a series can hold.";
}

} // namespace

void refuse_year_at(const std::string& name, int line, long long year) { refuse_at(name, line, year_outside(year)); }

void refuse_year_at_byte(const std::string& name, std::size_t offset, long long year)
{
    refuse_at_byte(name, offset, year_outside(year));
}

// The width is passed as text, so a reader can show it as the file writes it.
void refuse_width(const std::string& name, int line, long long year, std::string_view shown)
{
    refuse_at(name, line,
              "the width of " + std::to_string(year) + " is " + std::string(shown) +
                  "; a negative width (some files mark a missing ring so) cannot be compared.");
}

// The identifier is kept in the file's own bytes until finish() converts it, and last_year is not
// set until close_series().
Series new_series(std::string id, int first_year, int first_line)
{
    Series s;
    s.id = std::move(id);
    s.operator_name = "N/A";
    s.date = "N/A";
    s.first_year = first_year;
    s.first_line = first_line;
    return s;
}

// To be called once the widths are complete and first_year is final, as the last year follows from
// both: 1592 with three widths ends in 1594. The sum is made in long long and checked before it is
// narrowed. Without widths the last year is the one before the first and goes unchecked; finish()
// then drops the series.
void close_series(Series& s, Input input, const std::string& name)
{
    check_year(input, name, s.first_year);
    const long long last = static_cast<long long>(s.first_year) + static_cast<long long>(s.widths.size()) - 1;
    if (!s.widths.empty())
        check_year(input, name, last);
    s.last_year = static_cast<int>(last);
}

// Must run after finish(): the identifiers arrive as the reader found them and are converted here
// to match the finished ones. Series that finish() passed over for want of widths get no note.
void note_undated(MeasurementFile& file, const std::vector<std::string>& ids, Input input, std::string_view dated_by)
{
    // The names as the file was finished with them, of the series it kept.
    std::unordered_set<std::string_view> in_file;
    for (const Series& s : file.series)
        in_file.insert(s.id);
    std::vector<std::string> kept;
    for (const std::string& id : ids)
        if (std::string shown = utf8_text(id); in_file.count(shown) > 0)
            kept.push_back(std::move(shown));
    if (kept.empty())
        return;
    const std::string where = " of the " + role_file(input, file.name);
    const std::string why = " (no " + std::string(dated_by) + ")";
    if (kept.size() == 1) {
        file.notes.push_back("The series " + kept[0] + where + " is not dated" + why +
                             ": its years are counted from 1.");
        return;
    }
    constexpr std::size_t kNamed = 3;
    std::string named;
    for (std::size_t k = 0; k < kept.size() && k < kNamed; ++k)
        named += (k == 0 ? "" : ", ") + kept[k];
    if (kept.size() > kNamed)
        named += ", …";
    file.notes.push_back(std::to_string(kept.size()) + " series" + where + " are not dated" + why + ", " + named +
                         ": their years are counted from 1.");
}

// The order matters. Names are converted first, so that notes show them readable and two that
// become equal are caught; series without widths go next, so that an empty one cannot clash with a
// measured one of the same name.
MeasurementFile finish(const std::string& name, FormatCode format, std::vector<Series> series, Input input)
{
    // What the file says of its series reads as UTF-8 everywhere it is shown or written.
    for (Series& s : series) {
        for (std::string* text : {&s.id, &s.operator_name, &s.date, &s.comment})
            *text = utf8_text(std::move(*text));
        // A byte-order mark is no part of a name, wherever a damaged or joined file has it.
        if (const std::string_view id = name_without_marks(s.id); id.size() != s.id.size())
            s.id = std::string(id);
    }
    // A series without a single width (one registered but not measured yet) is passed
    // over, and a note names it.
    std::vector<std::string> notes;
    // The predicate also writes the notes, which works because erase_if calls it exactly once for
    // each series.
    std::erase_if(series, [&](const Series& s) {
        if (!s.widths.empty())
            return false;
        notes.push_back("Passed over the series " + s.id + " of the " + role_file(input, name) +
                        ": it holds no width.");
        return true;
    });
    if (series.empty())
        refuse_file(input, name, "holds no series: no ring widths were found.");
    // The keys are views of the identifiers and the values point into the vector, so neither may
    // change before the loop is over.
    std::unordered_map<std::string_view, const Series*> seen;
    for (const Series& s : series) {
        const auto [at, fresh] = seen.emplace(s.id, &s);
        if (!fresh)
            refuse_file(input, name,
                        "holds two series " + quoted(s.id) + " (from line " + std::to_string(at->second->first_line) +
                            " and line " + std::to_string(s.first_line) + "); identifiers must differ.");
    }
    MeasurementFile file;
    file.name = name;
    file.format = format;
    file.series = std::move(series);
    file.notes = std::move(notes);
    return file;
}

// Beyond this many units a width is no ring's, and no whole number of units holds it exactly.
constexpr double kLargestUnits = 1e15;

long long in_units(double width_mm, double per_mm)
{
    const double units = width_mm * per_mm;
    // The negated comparison also refuses NaN, which a plain ">=" would let through to llround().
    if (!(std::fabs(units) < kLargestUnits))
        throw Refusal("A width of " + width_words(width_mm) + " is too large to be written.");
    // Rounding, not cutting, is needed: 1.15 * 100 is slightly below 115 in binary. Widths between
    // two units are rounded silently too; exact_units() tells beforehand whether there are any.
    return std::llround(units);
}

namespace {

// Whether a width is a whole number of 1/per_mm mm, and not too large to be written.
bool whole_units(double w, int per_mm)
{
    // The tolerance of a millionth of a unit absorbs binary noise but not a real digit: 1.234 mm
    // is 123.4 units of 1/100 mm and fails, yet 1234 units of 1/1000 mm and passes.
    return std::isfinite(w) && std::fabs(w * per_mm) < kLargestUnits &&
           std::fabs(w * per_mm - std::round(w * per_mm)) < 1e-6;
}

} // namespace

// The coarser unit is tried first, so 1000 is returned only if some width needs it. A missing
// width fits neither and gives 0; a series without widths gives 100.
int exact_units(const Series& s)
{
    for (const int per_mm : {100, 1000})
        if (std::all_of(s.widths.begin(), s.widths.end(), [per_mm](double w) { return whole_units(w, per_mm); }))
            return per_mm;
    return 0;
}

// Names the first width that does not fit 1/1000 mm. Missing and too large are tested first,
// because whole_units() is false for them as well and would give the wrong reason. An empty text
// means that no such width was found.
std::string inexact_width(const Series& s)
{
    for (std::size_t k = 0; k < s.widths.size(); ++k) {
        const double w = s.widths[k];
        const std::string year = std::to_string(s.first_year + static_cast<long long>(k));
        if (std::isnan(w))
            return "the width of " + year + " is missing";
        if (!(std::fabs(w * 1000) < kLargestUnits))
            return "the width of " + year + ", " + width_words(w) + ", is too large to be written";
        if (!whole_units(w, 1000))
            return "the width of " + year + ", " + width_words(w) + ", is no whole number of 1/1000 mm";
    }
    return "";
}

namespace {

// The shortest text of a number that reads back to it, and the number in fixed notation.
#if defined(__cpp_lib_to_chars)
std::string shortest_text(double value)
{
    char buffer[64];
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, ec == std::errc() ? end : buffer);
}

std::string fixed_text(double value, int decimals)
{
    // The largest double has 309 digits before the point, which leaves room for the sign, the
    // point and dozens of decimals.
    char buffer[400];
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
    return std::string(buffer, ec == std::errc() ? end : buffer);
}
#else
// A C++ library without floating-point std::to_chars (the browser build's) writes with
// snprintf, whose C library there knows only the "C" locale: the fewest digits that
// read back to the same number.
std::string shortest_text(double value)
{
    char buffer[64];
    // Seventeen significant digits always read back to the same double, so the loop ends with a
    // faithful text at the latest there. NaN equals nothing and simply runs to the last round.
    for (int digits = 1; digits <= 17; ++digits) {
        std::snprintf(buffer, sizeof buffer, "%.*g", digits, value);
        if (std::strtod(buffer, nullptr) == value)
            break;
    }
    return buffer;
}
std::string fixed_text(double value, int decimals)
{
    char buffer[400];
    std::snprintf(buffer, sizeof buffer, "%.*f", decimals, value);
    return buffer;
}
#endif

} // namespace

// Never pads: 1.5 stays "1.5" whatever the limit above it. The shortest text is used if it has no
// exponent and few enough decimals; otherwise the number is rounded to the limit, so
// 0.30000000000000004 with three decimals becomes "0.300" and then "0.3".
std::string mm_text(double width_mm, int max_decimals)
{
    const std::string shortest = shortest_text(width_mm);
    const std::size_t point = shortest.find('.');
    const bool exponent = shortest.find_first_of("eE") != std::string::npos;
    if (!exponent &&
        (point == std::string::npos || shortest.size() - point - 1 <= static_cast<std::size_t>(max_decimals)))
        return shortest;
    std::string text = fixed_text(width_mm, max_decimals);
    // Zeros are stripped only behind a point; without this test "100", written with no decimals,
    // would shrink to "1".
    if (text.find('.') != std::string::npos) {
        while (text.back() == '0')
            text.pop_back();
        if (text.back() == '.')
            text.pop_back();
    }
    return text;
}

} // namespace remeter::formats
