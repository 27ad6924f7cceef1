// What every reader of core/formats/ shares: the lines of a text, the number rules, the
// refusal sentences and the checks on years and widths, so that each format's file holds
// only what is its own.
#pragma once

#include "core/readers.h"
#include "core/series.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace remeter::formats {

// One line of a text, without its line end, and its number counted from 1.
struct Line {
    std::string_view text;
    int number = 0;
};

// The lines of a text one after another, as the text-reading rules have them: a line
// ends with CR LF, LF or a lone CR; a last line without a line end counts too. A UTF-8
// byte-order mark at a line's start is no part of it: files saved by Windows editors
// and joined into one carry one at the start of each.
class LineCursor {
public:
    explicit LineCursor(std::string_view text) : text_(text) { }
    // The next line, or false after the last.
    bool next(Line& line);
    // The next line that is not blank, or false.
    bool next_filled(Line& line);
    int number() const { return number_; } // of the line read last

private:
    // Where the next c at or after `from` stands, or the text's size.
    std::size_t find(char c, std::size_t from) const;

    std::string_view text_;
    std::size_t start_ = 0;
    // The next LF and CR at or after start_ (or the size), found once each, so that a
    // file of one kind of line end is not searched to its end for the other line after line.
    std::size_t lf_ = 0;
    std::size_t cr_ = 0;
    bool found_ = false;
    int number_ = 0;
};

// Every line of a text, as the cursor gives them.
std::vector<Line> split_lines(std::string_view text);

// Inline: the readers ask it of every byte.
inline bool is_blank_char(char c) { return static_cast<unsigned char>(c) <= ' '; }
// A line break, a tab or another control character.
inline bool is_control(char c) { return static_cast<unsigned char>(c) < ' '; }
bool is_blank_line(std::string_view text);
// Whether a text holds a line break, a tab or another control character.
inline bool has_control(std::string_view text) { return std::any_of(text.begin(), text.end(), is_control); }

// A UTF-8 byte-order mark, as Windows editors begin a file with: no part of a line or a
// name in any format.
inline constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
inline std::string_view without_byte_order_mark(std::string_view text)
{
    return text.substr(0, kByteOrderMark.size()) == kByteOrderMark ? text.substr(kByteOrderMark.size()) : text;
}
// The text without the blanks at either end. Inline, as the readers ask it of every value.
inline std::string_view trim(std::string_view text)
{
    while (!text.empty() && is_blank_char(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && is_blank_char(text.back()))
        text.remove_suffix(1);
    return text;
}

// A name without the byte-order marks and blanks before and after it (a damaged or
// joined file may put a mark there).
inline std::string_view name_without_marks(std::string_view name)
{
    name = trim(name);
    while (name.substr(0, kByteOrderMark.size()) == kByteOrderMark)
        name = trim(name.substr(kByteOrderMark.size()));
    return name;
}
// The text's tokens, split at blanks (characters of code 32 or less).
std::vector<std::string_view> tokens(std::string_view text);
// The first of the tokens of `rest`, which loses it and the blanks before it; "" when
// none is left. For a reader that takes a line's tokens one by one.
std::string_view next_token(std::string_view& rest);
// The same, split at `separator`, each cell trimmed.
std::vector<std::string_view> cells(std::string_view text, char separator);
// The first token of a text (split at blanks), and whether it is the only one.
std::string_view first_token(std::string_view text, bool* only = nullptr);
// Whether `text` begins with `prefix`, letters of either case alike.
bool starts_with_nocase(std::string_view text, std::string_view prefix);
bool equals_nocase(std::string_view a, std::string_view b);
// The text with its ASCII letters in lower case.
std::string lower_case(std::string_view text);
// The first non-blank line of a text, or "".
std::string_view first_filled_line(std::string_view text);

// A width for a message: "1.23 mm", or "missing" for NaN.
std::string width_words(double width_mm);

// Appends code point c to out in UTF-8.
void append_utf8(std::string& out, char32_t c);
// Whether a text is well-formed UTF-8 (ASCII is).
bool is_utf8(std::string_view text);
// A text of a file as UTF-8: as it stands when it is UTF-8, else read as Windows-1252
// (what lab programs on Windows write; Latin-1 is the same for letters), a byte no
// character stands for becoming U+FFFD.
std::string utf8_text(std::string text);

// A token longer than this is no number anyone writes.
inline constexpr std::size_t kMaxNumberToken = 512;

// The program's number grammar (core/text_file.h), with a cap on a token's length.
std::optional<int> integer(std::string_view token);
// Inline, as the readers ask it of every value: a std::optional<double> handed back from
// a call costs about as much as reading the number.
inline std::optional<double> number(std::string_view token)
{
    if (token.size() > kMaxNumberToken)
        return std::nullopt;
    const NumberRead<double> n = parse_value(token);
    return n.ok && std::isfinite(n.value) ? std::optional<double>(n.value) : std::nullopt;
}
// The same, infinite values too, for a reader that refuses them with its own reason.
inline std::optional<double> any_number(std::string_view token)
{
    if (token.size() > kMaxNumberToken)
        return std::nullopt;
    const NumberRead<double> n = parse_value(token);
    return n.ok ? std::optional<double>(n.value) : std::nullopt;
}

// A token for a message: quoted, and cut when it is long.
std::string quoted(std::string_view token);

// "The original file "a.fh"", for refusals about the whole file.
std::string file_role(Input input, const std::string& name);
// "a.fh, line 12: reason"
[[noreturn]] void refuse_at(const std::string& name, int line, const std::string& reason);
// "a.cat, byte 44: reason", for binary files.
[[noreturn]] void refuse_at_byte(const std::string& name, std::size_t offset, const std::string& reason);
// "The original file "a.fh" reason"
[[noreturn]] void refuse_file(Input input, const std::string& name, const std::string& reason);

// Refuses a year a series cannot hold: "The original file "a.fh" has a value for the year …".
[[noreturn]] void refuse_year(Input input, const std::string& name, long long year);
// The same, when `year` is one. Inline, as the readers ask it of every value.
inline void check_year(Input input, const std::string& name, long long year)
{
    if (!year_in_range(year))
        refuse_year(input, name, year);
}
// The same at a line, or a byte of a binary file: "a.fh, line 4: the year 12000 lies
// outside …". The readers of DECADAL and TRIMS name the file alone, as they always have.
[[noreturn]] void refuse_year_at(const std::string& name, int line, long long year);
[[noreturn]] void refuse_year_at_byte(const std::string& name, std::size_t offset, long long year);
inline void check_year_at(const std::string& name, int line, long long year)
{
    if (!year_in_range(year))
        refuse_year_at(name, line, year);
}
// Refuses the width of `year`, shown as `shown`, as negative or not finite, at a line.
[[noreturn]] void refuse_width(const std::string& name, int line, long long year, std::string_view shown);
// The same, when the width is either. Inline, as the readers ask it of every value.
inline void check_width(const std::string& name, int line, long long year, double width, std::string_view shown)
{
    if (!std::isfinite(width) || width < 0)
        refuse_width(name, line, year, shown);
}

// The unit of widths written as whole numbers of 1/per_mm mm (100: 0.01 mm); 0, as
// not said, for widths written in millimetres with decimals.
inline double unit_for(double per_mm) { return per_mm >= 2.0 ? 1.0 / per_mm : 0.0; }

// A series as a format without operator or date gives it ("N/A" for both, as DECADAL).
Series new_series(std::string id, int first_year, int first_line);
// Sets last_year from the widths and checks that every year fits.
void close_series(Series& s, Input input, const std::string& name);

// The file read: its series' texts in UTF-8, a name without a byte-order mark before it;
// refuses a file without series, or with two series of one identifier.
MeasurementFile finish(const std::string& name, FormatCode format, std::vector<Series> series, Input input);
// Adds the note that the series `ids` of a finished file carry no date (the keys that
// would date them: `dated_by`), so their years are counted from 1; nothing when none is.
// A pair of such series with a dated one has no common year, and the note says why.
void note_undated(MeasurementFile& file, const std::vector<std::string>& ids, Input input, std::string_view dated_by);

// ---- Writing ----

// The width in whole units of 1/per_mm mm, e.g. 1.23 mm at 100 per mm is 123.
long long in_units(double width_mm, double per_mm);
// A width (not negative) rounded to whole units of 1/per_mm mm, halves up, also where the
// product falls an ulp short of a half (the mean of 1.23 and 1.24 mm is 123.49999...
// hundredths): the units as a double.
inline double rounded_units(double width_mm, double per_mm)
{
    constexpr double kHalfSlack = 1e-6;
    return std::floor(width_mm * per_mm + 0.5 + kHalfSlack);
}
// The units a series' widths can all be written in exactly as whole numbers: 100
// (1/100 mm), else 1000 (1/1000 mm); 0 when neither holds every width, or one is missing.
int exact_units(const Series& s);
// Why exact_units(s) is 0: "the width of 1901 is missing", or "the width of 1901,
// 1.2345 mm, is no whole number of 1/1000 mm".
std::string inexact_width(const Series& s);
// A width in mm with as many decimals as it needs up to `max_decimals`.
std::string mm_text(double width_mm, int max_decimals = 6);

} // namespace remeter::formats
