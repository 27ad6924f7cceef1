// The DECADAL and TRIMS readers: lines, identifiers, years, widths and their refusals.
#include "core/readers.h"

#include "core/errors.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>
#include <limits>
#include <optional>

namespace remeter {

namespace {

constexpr double kDecadalDivisor = 100.0;
constexpr double kDecadalThouDivisor = 1000.0;
constexpr double kDecadalMarker = 999.0;
constexpr double kDecadalThouMarker = -9999.0;
constexpr double kTrimsDivisor = 100.0;
constexpr double kTrimsMarker = 999.0;
constexpr std::size_t kIdentifierWidth = 8;
constexpr std::size_t kHeadTextWidth = 10;
// A token longer than this is no number anyone writes.
constexpr std::size_t kMaxToken = 512;
// How many series a refusal lists before "…".
constexpr std::size_t kListedSeries = 8;

bool is_blank_char(char c) { return static_cast<unsigned char>(c) <= ' '; }
bool is_digit(char c) { return c >= '0' && c <= '9'; }

// One line of the file, without its line end, and its number counted from 1.
struct Line {
    std::string_view text;
    int number = 0;
};

// The lines of a text, one after another. A line ends with CR LF, LF or a lone CR; a
// last line without a line end counts too.
class Lines {
public:
    explicit Lines(std::string_view text) : text_(text)
    {
        lf_ = find('\n');
        cr_ = find('\r');
    }

    // The next line, or false after the last.
    bool next(Line& line)
    {
        if (start_ >= text_.size())
            return false;
        if (lf_ < start_)
            lf_ = find('\n');
        if (cr_ < start_)
            cr_ = find('\r');
        const std::size_t end = std::min(lf_, cr_);
        line = {text_.substr(start_, end - start_), ++number_};
        start_ = end + (end == cr_ && end + 1 == lf_ ? 2 : 1);
        return true;
    }

private:
    // Where the next c at or after the start stands, or the text's size. Each
    // character is searched once for each kind of line end, whatever the file uses.
    std::size_t find(char c) const
    {
        const void* at = std::memchr(text_.data() + start_, c, text_.size() - start_);
        return at ? static_cast<std::size_t>(static_cast<const char*>(at) - text_.data()) : text_.size();
    }

    std::string_view text_;
    std::size_t start_ = 0;
    std::size_t lf_ = 0; // the next LF and CR at or after start_, or the size
    std::size_t cr_ = 0;
    int number_ = 0;
};

std::vector<Line> split_lines(std::string_view text)
{
    std::vector<Line> lines;
    Lines cursor(text);
    for (Line line; cursor.next(line);)
        lines.push_back(line);
    return lines;
}

// The first token of a text, and whether it is the only one.
std::string_view first_token(std::string_view text, bool* only = nullptr)
{
    const auto blank = [](char c) { return is_blank_char(c); };
    const auto start = std::find_if_not(text.begin(), text.end(), blank);
    const auto end = std::find_if(start, text.end(), blank);
    if (only)
        *only = start != end && std::find_if_not(end, text.end(), blank) == text.end();
    return text.substr(static_cast<std::size_t>(start - text.begin()), static_cast<std::size_t>(end - start));
}

bool is_blank_line(std::string_view text) { return std::all_of(text.begin(), text.end(), is_blank_char); }

std::optional<int> integer(std::string_view token)
{
    if (token.size() > kMaxToken)
        return std::nullopt;
    const NumberRead<int> n = parse_integer(token);
    return n.ok ? std::optional<int>(n.value) : std::nullopt;
}

std::optional<double> value(std::string_view token)
{
    if (token.size() > kMaxToken)
        return std::nullopt;
    const NumberRead<double> n = parse_value(token);
    return n.ok ? std::optional<double>(n.value) : std::nullopt;
}

// A token for a message: quoted, and cut when it is long.
std::string quoted(std::string_view token)
{
    constexpr std::size_t kShown = 20;
    auto inside = [&](std::size_t k) { return (static_cast<unsigned char>(token[k]) & 0xC0) == 0x80; };
    std::size_t shown = std::min(token.size(), kShown);
    // Never cut a UTF-8 character in two: step back to its first byte, at most three
    // bytes back (bytes that are no UTF-8 are cut where they stand).
    for (std::size_t k = shown; k < token.size() && k > 0 && k + 3 >= shown; --k)
        if (!inside(k)) {
            shown = k;
            break;
        }
    return "\"" + std::string(token.substr(0, shown)) + (token.size() > shown ? "…" : "") + "\"";
}

std::string file_role(Input input, const std::string& name)
{
    return "The " + std::string(role_name(input)) + " file \"" + name + "\"";
}

[[noreturn]] void refuse_at(const std::string& name, int line, const std::string& reason)
{
    throw Refusal(name + ", line " + std::to_string(line) + ": " + reason);
}

[[noreturn]] void refuse_year(Input input, const std::string& name, long long year)
{
    throw Refusal(file_role(input, name) + " has a value for the year " + std::to_string(year) +
                  ", outside the years " + std::to_string(kFirstYear) + " to " + std::to_string(kLastYear) +
                  " that a series can hold.");
}

// Floor modulo: the year's place in its decade, 0 to 9, for negative years too.
int place_in_decade(long long year) { return static_cast<int>(((year % 10) + 10) % 10); }

// ---- DECADAL ----

// A line split into its fields. Columns 1-8 are the identifier, unless column 8 holds
// the minus sign of a year before -999: then columns 1-7 are.
//
// A field is a token (a run of characters above code 32) with what one look at its
// characters tells: whether it is a whole number of up to 15 digits, which reads
// exactly as a double (then its value), and whether it is made only of what numbers
// are made of.
struct Field {
    std::string_view text;
    double whole = 0.0; // the value, when is_whole
    bool is_whole = false; // an optional sign and 1 to 15 digits
    bool numeric = false; // only digits, signs, points and exponent letters
};

struct DecadalLine {
    std::string_view id;
    std::vector<Field> fields; // the year, then the values
};

bool is_numeric_char(char c) { return is_digit(c) || c == '-' || c == '+' || c == '.' || c == 'e' || c == 'E'; }

// The fields of a text into out (emptied first): one pass over its characters.
void split_fields(std::string_view text, std::vector<Field>& out)
{
    constexpr std::ptrdiff_t kExactDigits = 15;
    out.clear();
    const char* p = text.data();
    const char* const end = p + text.size();
    for (;;) {
        while (p < end && is_blank_char(*p))
            ++p;
        if (p == end)
            return;
        Field& f = out.emplace_back();
        const char* const start = p;
        if (*p == '-' || *p == '+')
            ++p;
        const char* const digits = p;
        unsigned long long whole = 0; // exact up to kExactDigits digits; only then used
        for (unsigned digit = 0; p < end && (digit = static_cast<unsigned char>(*p) - unsigned{'0'}) < 10; ++p)
            whole = whole * 10 + digit;
        f.numeric = true;
        if (p == end || is_blank_char(*p)) {
            f.is_whole = p > digits && p - digits <= kExactDigits;
        } else {
            for (; p < end && !is_blank_char(*p); ++p)
                f.numeric = f.numeric && is_numeric_char(*p);
        }
        f.text = std::string_view(start, static_cast<std::size_t>(p - start));
        if (f.is_whole)
            f.whole = *start == '-' ? -static_cast<double>(whole) : static_cast<double>(whole);
    }
}

std::optional<int> integer(const Field& f)
{
    if (!f.is_whole) // not a whole number, or one with more digits (zeros in front?)
        return integer(f.text);
    if (f.whole < std::numeric_limits<int>::min() || f.whole > std::numeric_limits<int>::max())
        return std::nullopt;
    return static_cast<int>(f.whole);
}

std::optional<double> value(const Field& f) { return f.is_whole ? std::optional<double>(f.whole) : value(f.text); }

// Splits a line into `out`, whose room is used again line after line.
void split_decadal(std::string_view text, DecadalLine& out, std::string_view open_id = {})
{
    // A year that runs into the identifier's columns (five digits after a short
    // identifier) is read whole on a line of the series in progress.
    if (!open_id.empty() && text.substr(0, open_id.size()) == open_id) {
        std::size_t k = open_id.size();
        while (k < kIdentifierWidth && k < text.size() && text[k] == ' ')
            ++k;
        if (k > open_id.size() && k < kIdentifierWidth && k < text.size() && (is_digit(text[k]) || text[k] == '-')) {
            out.id = open_id;
            split_fields(text.substr(k), out.fields);
            return;
        }
    }
    std::size_t width = kIdentifierWidth;
    if (text.size() > kIdentifierWidth && text[kIdentifierWidth - 1] == '-' && is_digit(text[kIdentifierWidth]))
        width = kIdentifierWidth - 1;
    std::string_view id = text.substr(0, std::min(width, text.size()));
    while (!id.empty() && is_blank_char(id.back()))
        id.remove_suffix(1);
    out.id = id;
    split_fields(text.size() > width ? text.substr(width) : std::string_view(), out.fields);
}

// A line that may hold widths: an integer year and values that mostly look like
// numbers (one mistyped value must not turn a line of widths into a skipped header
// line).
bool could_be_widths(const DecadalLine& line)
{
    if (line.fields.size() < 2 || !integer(line.fields[0]))
        return false;
    const auto numbers =
        std::count_if(line.fields.begin() + 1, line.fields.end(), [](const Field& f) { return f.numeric; });
    return 2 * static_cast<std::size_t>(numbers) >= line.fields.size() - 1;
}

// A line that is plainly text, such as a header line: a word stands where the year
// must stand (it begins with neither a digit, a sign nor a point), and no run of
// numbers follows it as widths would. A line of widths whose year has a typo
// ("17x8 1 2 3") is not one. Such a line never reads: its year is no number.
bool is_text_line(const DecadalLine& line)
{
    if (line.fields.empty())
        return false;
    const char c = line.fields[0].text.front();
    if (is_digit(c) || c == '-' || c == '+' || c == '.')
        return false;
    return line.fields.size() == 1 ||
           !std::all_of(line.fields.begin() + 1, line.fields.end(), [](const Field& f) { return f.numeric; });
}

// The start of a line for a message: without blanks around it, control characters as blanks.
std::string line_start(std::string_view text)
{
    const auto blank = [](char c) { return is_blank_char(c); };
    const auto start = std::find_if_not(text.begin(), text.end(), blank);
    const auto end = std::find_if_not(text.rbegin(), std::make_reverse_iterator(start), blank).base();
    std::string shown(start, end);
    std::replace_if(shown.begin(), shown.end(), blank, ' ');
    return shown;
}

struct DecadalVariant {
    double divisor;
    double marker;
};

DecadalVariant decadal_variant(char format)
{
    return format == DECADAL_THOU ? DecadalVariant{kDecadalThouDivisor, kDecadalThouMarker}
                                  : DecadalVariant{kDecadalDivisor, kDecadalMarker};
}

std::string marker_text(double marker) { return std::to_string(static_cast<long long>(marker)); }

// How the series of a DECADAL file end, told line by line: the last value of each run
// of lines of one identifier.
class EndTally {
public:
    // A line that is not blank, as first split, and whether it could be widths.
    void add(const DecadalLine& line, bool widths)
    {
        if (mixed_)
            return;
        if (!widths) {
            mixed_ = in_data_; // a line that cannot be widths among the data: no verdict
            return;
        }
        if (in_data_ && line.id != id_)
            close();
        in_data_ = true;
        id_ = line.id;
        last_ = line.fields.back().text;
    }

    // +1 when every series ends with 999, -1 when every one ends with -9999, 0 otherwise.
    int verdict() const
    {
        if (mixed_)
            return 0;
        EndTally all = *this;
        all.close();
        if (all.others_ == 0 && all.ends999_ > 0 && all.ends9999_ == 0)
            return 1;
        if (all.others_ == 0 && all.ends9999_ > 0 && all.ends999_ == 0)
            return -1;
        return 0;
    }

private:
    void close()
    {
        const std::optional<double> v = value(last_);
        if (v == kDecadalMarker)
            ++ends999_;
        else if (v == kDecadalThouMarker)
            ++ends9999_;
        else if (!last_.empty())
            ++others_;
        last_ = {};
    }

    int ends999_ = 0;
    int ends9999_ = 0;
    int others_ = 0;
    std::string_view id_;
    std::string_view last_;
    bool in_data_ = false;
    bool mixed_ = false;
};

class DecadalReader {
public:
    DecadalReader(const std::string& name, char format, Input input)
        : name_(name),
          variant_(decadal_variant(format)),
          input_(input)
    {
        file_.name = name;
        file_.format = format;
    }

    MeasurementFile read(std::string_view text)
    {
        bool in_data = false;
        Lines lines(text);
        DecadalLine fields;
        for (Line line; lines.next(line);) {
            if (is_blank_line(line.text))
                continue;
            split_decadal(line.text, fields);
            const bool widths = could_be_widths(fields);
            ends_.add(fields, widths);
            if (!in_data && !widths) {
                ++file_.header_lines;
                continue;
            }
            in_data = true;
            if (open_ && fields.id != current().id) // a year that runs into the identifier's columns?
                split_decadal(line.text, fields, current().id);
            if (is_text_line(fields))
                refuse_at(name_, line.number,
                          "a header line (" + quoted(line_start(line.text)) +
                              ") stands after the first line of widths; header lines may only come before it.");
            take(fields, line.number);
        }
        if (open_)
            refuse_no_marker();
        if (file_.series.empty())
            throw Refusal(file_role(input_, name_) + " holds no series: no line of ring widths was found.");
        return std::move(file_);
    }

    // How the series of what was read end (see EndTally::verdict()).
    int ends() const { return ends_.verdict(); }

private:
    void take(const DecadalLine& line, int number)
    {
        const std::optional<int> year = line.fields.empty() ? std::nullopt : integer(line.fields[0]);
        if (!year)
            refuse_at(name_, number,
                      (line.fields.empty()
                           ? std::string("no year follows the identifier")
                           : quoted(line.fields[0].text) + " stands where the year of the line must stand") +
                          ".");
        if (open_ && line.id != current().id)
            refuse_no_marker(number, line.id);
        if (open_) {
            if (*year != next_)
                refuse_at(name_, number,
                          "the line says " + std::to_string(*year) + " but " + std::to_string(next_) + " is due" +
                              (*year > next_ && last_line_short_
                                   ? " (a value missing on line " + std::to_string(last_line_) + "?)"
                                   : "."));
        } else {
            begin(line.id, *year, number);
        }
        last_line_ = number;
        const int slots = 10 - place_in_decade(next_);
        last_line_short_ = static_cast<int>(line.fields.size()) - 1 < slots;
        for (std::size_t k = 1; k < line.fields.size(); ++k) {
            const std::string_view token = line.fields[k].text;
            const std::optional<double> v = value(line.fields[k]);
            if (!v)
                refuse_at(name_, number,
                          quoted(token) + " stands where the width of " + std::to_string(next_) + " must stand.");
            if (!open_)
                refuse_at(name_, number, quoted(token) + " follows the end marker of the series " + current().id + ".");
            if (*v == variant_.marker) {
                if (current().widths.empty())
                    refuse_at(name_, number, "the series " + current().id + " ends before its first width.");
                current().last_year = static_cast<int>(next_ - 1);
                open_ = false;
                continue;
            }
            if (static_cast<int>(k) > slots)
                refuse_at(name_, number,
                          "the line holds more values than the years " + std::to_string(*year) + " to " +
                              std::to_string(*year + slots - 1) + "; only the end marker " +
                              marker_text(variant_.marker) + " may follow them.");
            if (*v < 0)
                refuse_at(name_, number,
                          "the width of " + std::to_string(next_) + " is " + std::string(token) +
                              "; a negative width (some files mark a missing ring so) cannot be compared.");
            if (!year_in_range(next_))
                refuse_year(input_, name_, next_);
            current().widths.push_back(*v / variant_.divisor);
            ++next_;
        }
    }

    void begin(std::string_view id, int year, int number)
    {
        for (const Series& s : file_.series)
            if (s.id == id)
                refuse_at(name_, number,
                          "a second series " + std::string(id) + " begins; the first one began on line " +
                              std::to_string(s.first_line) + ".");
        if (!year_in_range(year))
            refuse_year(input_, name_, year);
        Series s;
        s.id = std::string(id);
        s.operator_name = "N/A";
        s.date = "N/A";
        s.first_year = year;
        s.first_line = number;
        file_.series.push_back(std::move(s));
        next_ = year;
        open_ = true;
    }

    [[noreturn]] void refuse_no_marker(int number = 0, std::string_view next_id = {})
    {
        const std::string marker = marker_text(variant_.marker);
        if (number == 0 && file_.series.size() == 1)
            throw Refusal(file_role(input_, name_) + " has no end marker: " + marker + " must follow its last value.");
        const std::string which = "the series " + current().id + " (from line " + std::to_string(current().first_line) +
                                  ") has no end marker: " + marker + " must follow its last value";
        if (number == 0)
            throw Refusal(name_ + ": " + which + ".");
        refuse_at(name_, number, which + " before the series " + std::string(next_id) + " begins.");
    }

    Series& current() { return file_.series.back(); }

    MeasurementFile file_;
    EndTally ends_;
    const std::string& name_;
    DecadalVariant variant_;
    Input input_;
    bool open_ = false; // a series has begun and its end marker is not read yet
    long long next_ = 0; // the year of the next value
    int last_line_ = 0; // the line read before, for hints
    bool last_line_short_ = false; // it held fewer values than its decade has years
};

// ---- TRIMS ----

MeasurementFile read_trims(std::string_view text, const std::string& name, Input input)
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
    file.format = TRIMS;
    file.series.push_back(std::move(s));
    return file;
}

// ---- Telling the formats apart ----

// The reason the guessed format gives in a refusal.
const char* format_evidence(char format)
{
    switch (format) {
    case TRIMS: return "one width to a line after an operator line and a date line";
    case DECADAL_THOU: return "its series end with -9999";
    default: return "its series end with 999";
    }
}

bool looks_like_trims(std::string_view text)
{
    Lines lines(text);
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

// The last value of every series of a DECADAL file: +1 when all are 999, -1 when all
// are -9999, 0 otherwise.
int decadal_ends(std::string_view text)
{
    EndTally tally;
    Lines lines(text);
    DecadalLine d;
    for (Line line; lines.next(line);) {
        if (!is_blank_line(line.text)) {
            split_decadal(line.text, d);
            tally.add(d, could_be_widths(d));
        }
    }
    return tally.verdict();
}

char decadal_format(int ends)
{
    switch (ends) {
    case 1: return DECADAL;
    case -1: return DECADAL_THOU;
    default: return 0;
    }
}

} // namespace

const char* role_name(Input input) { return input == Input::original ? "original" : "verification"; }

const char* format_name(char format)
{
    switch (format) {
    case TRIMS: return "TRIMS";
    case DECADAL_THOU: return "DECADAL 0.001 mm";
    default: return "DECADAL 0.01 mm";
    }
}

namespace {

char guess(std::string_view text) { return looks_like_trims(text) ? TRIMS : decadal_format(decadal_ends(text)); }

// A UTF-8 byte-order mark is no part of line 1.
std::string_view without_byte_order_mark(std::string_view text)
{
    if (text.substr(0, 3) == "\xEF\xBB\xBF")
        text.remove_prefix(3);
    return text;
}

} // namespace

char guess_format(std::string_view text) { return guess(without_byte_order_mark(text)); }

MeasurementFile read_measurements(std::string_view text, const std::string& name, char format, Input input)
{
    text = without_byte_order_mark(text);
    // A file plainly in another format is refused as such, before anything its reading
    // in this one finds.
    auto refuse_other = [&](char guessed) {
        if (guessed != 0 && guessed != format)
            throw Refusal(file_role(input, name) + " looks like " + format_name(guessed) + " (" +
                          format_evidence(guessed) + "), not " + format_name(format) + ": choose " +
                          std::string(1, guessed) + ".");
    };
    if (format == TRIMS) {
        refuse_other(guess(text));
        return read_trims(text, name, input);
    }
    if (looks_like_trims(text))
        refuse_other(TRIMS);
    // The DECADAL reader tells how the series end as it reads: one pass over the file.
    DecadalReader reader(name, format, input);
    std::optional<MeasurementFile> file;
    try {
        file = reader.read(text);
    } catch (const Refusal&) {
        refuse_other(decadal_format(decadal_ends(text)));
        throw;
    }
    refuse_other(decadal_format(reader.ends()));
    return std::move(*file);
}

MeasurementFile read_measurements(TextFile& file, char format, Input input)
{
    const std::string text = file.read_rest(kMaxMeasurementFile);
    return read_measurements(text, file.name(), format, input);
}

std::string header_note(const MeasurementFile& file, Input input)
{
    return "Skipped " + std::to_string(file.header_lines) + " header line" + (file.header_lines == 1 ? "" : "s") +
           " at the start of the " + role_name(input) + " file \"" + file.name + "\".";
}

std::string series_list(const MeasurementFile& file)
{
    std::string list;
    for (std::size_t k = 0; k < file.series.size() && k < kListedSeries; ++k) {
        const Series& s = file.series[k];
        list += (k ? ", " : "") + s.id + " (" + std::to_string(s.first_year) + "-" + std::to_string(s.last_year) + ")";
    }
    if (file.series.size() > kListedSeries)
        list += ", … and " + std::to_string(file.series.size() - kListedSeries) + " more";
    return list;
}

const Series& choose_series(const MeasurementFile& file, const std::string& id, Input input)
{
    if (id.empty()) {
        if (file.series.size() == 1)
            return file.series.front();
        throw Refusal(file_role(input, file.name) + " holds " + std::to_string(file.series.size()) +
                      " series; choose one: " + series_list(file) + ".");
    }
    for (const Series& s : file.series)
        if (s.id == id)
            return s;
    throw Refusal(file_role(input, file.name) + " holds no series \"" + id + "\"; it holds " +
                  (file.series.size() == 1 && file.series[0].id.empty()
                       ? std::string("one series without an identifier")
                       : series_list(file)) +
                  ".");
}

std::string InputFile::shown() const
{
    if (series_in_file < 2)
        return name;
    return name + " (series " + series + ")";
}

InputFile input_file(const MeasurementFile& file, const Series& series)
{
    return {file.name, file.format, series.id, file.series.size()};
}

} // namespace remeter
