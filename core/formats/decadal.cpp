// DECADAL 0.01 mm and 0.001 mm: lines of an identifier, the year of the first value and
// the values up to the decade's end; any number of series, header lines before the data.
#include "core/formats/common.h"
#include "core/formats/formats.h"

#include "core/decadal_writer.h"
#include "core/errors.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>
#include <limits>
#include <optional>
#include <unordered_map>

namespace remeter::formats {

// Where notes and sequence numbers begin: column 73, one column earlier when shifted.
constexpr std::size_t kNoteColumn = 72;

// What one look at every line of a DECADAL file tells: which lines are data bank
// header lines or comments, the layout, sequence numbers, and how each run of lines
// of one identifier ends.
struct DecadalPlan {
    std::vector<Line> lines;
    std::vector<char> header; // per line: 1 a line of a data bank's header, 2 a comment line
    bool shifted = false; // every line of widths has the shifted layout
    bool some_shifted = false; // some have it, some do not
    bool sequence_numbers = false; // every line of widths ends with a number in columns 73-80
    int ends999 = 0, ends9999 = 0, ends_other = 0; // how the runs of lines of one identifier end
    std::vector<char> run_marker; // per line that starts a run: '9' 999, 'T' -9999, 0 other

    std::size_t note_column() const { return shifted ? kNoteColumn - 1 : kNoteColumn; }
    // +1 when every series ends with 999, -1 when every one ends with -9999, 0 otherwise.
    int verdict() const
    {
        if (ends_other == 0 && ends999 > 0 && ends9999 == 0)
            return 1;
        if (ends_other == 0 && ends9999 > 0 && ends999 == 0)
            return -1;
        return 0;
    }
    // Both markers end runs: each run is read in its own marker's unit (a run without
    // either, refused for it, does not change how the others read).
    bool mixed() const { return ends999 > 0 && ends9999 > 0; }
};

namespace {

constexpr double kDecadalDivisor = 100.0;
constexpr double kDecadalThouDivisor = 1000.0;
constexpr double kDecadalMarker = 999.0;
constexpr double kDecadalThouMarker = -9999.0;
constexpr std::size_t kIdentifierWidth = 8;

bool is_digit(char c) { return c >= '0' && c <= '9'; }
using formats::integer; // a token's; a field's below
std::optional<double> value(std::string_view token) { return any_number(token); }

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

// Columns of a line in the data bank's shifted layout: identifier in 1-7, year in
// 8-11, column 12 blank.
constexpr std::size_t kShiftedIdWidth = 7;
constexpr std::size_t kShiftedYearEnd = 11;
// The data bank's code for a missing value.
constexpr double kMissingCode = -999.0;
// How far one series' widths may lie from the others' before its unit is doubted.
constexpr double kUnitFactor = 10.0;

// Splits a line into `out`, whose room is used again line after line. `shifted`: the
// identifier is columns 1-7 and the year 8-11.
void split_decadal(std::string_view text, DecadalLine& out, std::string_view open_id = {}, bool shifted = false)
{
    if (shifted) {
        // As in the usual layout, a minus sign just before the year's digits is the year's.
        std::size_t width = kShiftedIdWidth;
        if (text.size() > kShiftedIdWidth && text[kShiftedIdWidth - 1] == '-' && is_digit(text[kShiftedIdWidth]))
            width = kShiftedIdWidth - 1;
        std::string_view id = text.substr(0, std::min(width, text.size()));
        while (!id.empty() && is_blank_char(id.back()))
            id.remove_suffix(1);
        out.id = id;
        split_fields(text.size() > width ? text.substr(width) : std::string_view(), out.fields);
        return;
    }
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
    // A first value written against the year ("HNA0417A185225": 1852, then 25): the
    // year fills columns 9-12, and no year has more than four digits. Only a width of
    // two to four digits is taken so; a longer run of digits stays one (refused) year.
    constexpr std::size_t kYearDigits = 4;
    constexpr std::size_t kLongestJoined = kYearDigits + 4;
    if (width == kIdentifierWidth && !out.fields.empty() && out.fields[0].text.data() == text.data() + width &&
        out.fields[0].is_whole && out.fields[0].text.size() > kYearDigits + 1 &&
        out.fields[0].text.size() <= kLongestJoined && is_digit(out.fields[0].text[0])) {
        const std::string_view both = out.fields[0].text;
        std::vector<Field> two;
        split_fields(both.substr(0, kYearDigits), two);
        Field year = two[0];
        split_fields(both.substr(kYearDigits), two);
        Field first = two[0];
        out.fields[0] = first;
        out.fields.insert(out.fields.begin(), year);
    }
}

// Whether a line has the shifted layout's shape: a year ending in column 11 and a
// blank column 12, then more.
bool shifted_shape(std::string_view text)
{
    if (text.size() <= kShiftedYearEnd + 1 || !is_blank_char(text[kShiftedYearEnd]) ||
        !is_digit(text[kShiftedYearEnd - 1]))
        return false;
    std::size_t k = kShiftedYearEnd - 1;
    while (k > kShiftedIdWidth && is_digit(text[k - 1]))
        --k;
    if (k > kShiftedIdWidth && text[k - 1] == '-')
        --k;
    for (std::size_t j = kShiftedIdWidth; j < k; ++j)
        if (text[j] != ' ')
            return false;
    return true;
}

bool is_nan_token(const Field& f)
{
    const std::string_view t = f.text;
    return t.size() == 3 && (t[0] == 'N' || t[0] == 'n') && (t[1] == 'a' || t[1] == 'A') &&
           (t[2] == 'N' || t[2] == 'n');
}

// A line that may hold widths: an integer year and values that mostly look like
// numbers or NaN, a missing width (one mistyped value must not turn a line of widths
// into a skipped header line).
bool could_be_widths(const DecadalLine& line)
{
    if (line.fields.size() < 2 || !integer(line.fields[0]))
        return false;
    const auto numbers = std::count_if(line.fields.begin() + 1, line.fields.end(),
                                       [](const Field& f) { return f.numeric || is_nan_token(f); });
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

DecadalVariant decadal_variant(FormatCode format)
{
    return format == FormatCode::decadal_thou ? DecadalVariant{kDecadalThouDivisor, kDecadalThouMarker}
                                              : DecadalVariant{kDecadalDivisor, kDecadalMarker};
}

std::string marker_text(double marker) { return std::to_string(static_cast<long long>(marker)); }

// A comment line: its first character that is not blank is '#'.
bool is_comment_line(std::string_view text)
{
    const auto at = std::find_if_not(text.begin(), text.end(), [](char c) { return is_blank_char(c); });
    return at != text.end() && *at == '#';
}

// Line k of a data bank's header (k = 1, 2, 3): a site code from column 1, then the
// number k standing alone within the identifier's columns (ending by column 10),
// then text.
bool bank_header_line(std::string_view text, int k, std::string_view& site)
{
    constexpr std::size_t kNumberEnd = 10;
    bool only = false;
    site = first_token(text, &only);
    if (site.empty() || only || site.data() != text.data())
        return false;
    const std::string_view number = first_token(text.substr(site.size()));
    const std::size_t end = static_cast<std::size_t>(number.data() - text.data()) + number.size();
    return number.size() == 1 && number[0] == static_cast<char>('0' + k) && end <= kNumberEnd;
}

// Whether a field starts at column `from` (counted from 0) or later.
bool from_column(const Field& f, std::string_view line, std::size_t from)
{
    return static_cast<std::size_t>(f.text.data() - line.data()) >= from;
}

// Drops notes and sequence numbers at the end of a line: fields from `column` on that
// are no numbers (and, with `sequence_numbers`, the number there). Returns 1 when a
// note was dropped.
int drop_notes(DecadalLine& d, std::string_view text, std::size_t column, bool sequence_numbers)
{
    int notes = 0;
    if (sequence_numbers && d.fields.size() > 1 && from_column(d.fields.back(), text, column))
        d.fields.pop_back();
    while (d.fields.size() > 1 && from_column(d.fields.back(), text, column) && !d.fields.back().numeric &&
           !is_nan_token(d.fields.back())) {
        d.fields.pop_back();
        notes = 1;
    }
    return notes;
}

int drop_notes(DecadalLine& d, std::string_view text, const DecadalPlan& plan)
{
    return drop_notes(d, text, plan.note_column(), plan.sequence_numbers);
}

// How the runs of lines of one identifier end, told line by line.
struct RunTally {
    int ends999 = 0, ends9999 = 0, ends_other = 0;
    std::vector<char> marker; // per line that starts a run: '9' 999, 'T' -9999, 0 other
    std::string_view id, last;
    std::size_t run_start = 0;
    bool in_run = false;

    explicit RunTally(std::size_t lines) : marker(lines, 0) { }

    // Line k of widths, split, with its notes dropped.
    void add(std::size_t k, const DecadalLine& d)
    {
        if (!could_be_widths(d))
            return;
        if (in_run && d.id != id)
            close();
        if (!in_run)
            run_start = k;
        in_run = true;
        id = d.id;
        // 999s that pad the decade after a -9999 do not hide it.
        std::size_t e = d.fields.size() - 1;
        while (e > 1 && value(d.fields[e]) == kDecadalMarker && value(d.fields[e - 1]) == kDecadalMarker)
            --e;
        if (e > 1 && value(d.fields[e]) == kDecadalMarker && value(d.fields[e - 1]) == kDecadalThouMarker)
            --e;
        last = d.fields[e].text;
    }

    void close()
    {
        if (!in_run)
            return;
        const std::optional<double> v = value(last);
        char kind = 0;
        if (v == kDecadalMarker)
            kind = '9', ++ends999;
        else if (v == kDecadalThouMarker)
            kind = 'T', ++ends9999;
        else
            ++ends_other;
        marker[run_start] = kind;
        in_run = false;
    }

    void into(DecadalPlan& plan)
    {
        close();
        plan.ends999 = ends999;
        plan.ends9999 = ends9999;
        plan.ends_other = ends_other;
        plan.run_marker = std::move(marker);
    }
};

DecadalPlan plan_decadal(std::string_view text)
{
    DecadalPlan plan;
    plan.lines = split_lines(text);
    const std::size_t n = plan.lines.size();
    plan.header.assign(n, 0);
    // The data bank's three header lines, blank lines between them passed over (as a
    // file whose line ends were converted twice has them).
    const auto next_filled = [&](std::size_t k) {
        do
            ++k;
        while (k < n && is_blank_line(plan.lines[k].text));
        return k;
    };
    for (std::size_t k = 0; k + 2 < n; ++k) {
        std::string_view s1, s2, s3;
        if (!bank_header_line(plan.lines[k].text, 1, s1))
            continue;
        const std::size_t k2 = next_filled(k);
        const std::size_t k3 = k2 < n ? next_filled(k2) : n;
        if (k3 < n && bank_header_line(plan.lines[k2].text, 2, s2) && bank_header_line(plan.lines[k3].text, 3, s3) &&
            s1 == s2 && s2 == s3)
            plan.header[k] = plan.header[k2] = plan.header[k3] = 1;
    }
    DecadalLine d;
    int shaped = 0, plain = 0;
    bool seq[2] = {true, true}; // every line of widths has a number from column 73 (72 when shifted)
    // How the runs end in the plain layout, with and without sequence numbers: one
    // split of each line serves the common case.
    RunTally plain_runs(n), numbered_runs(n);
    for (std::size_t k = 0; k < n; ++k) {
        const std::string_view t = plan.lines[k].text;
        if (plan.header[k] || is_blank_line(t))
            continue;
        if (is_comment_line(t)) {
            plan.header[k] = 2;
            continue;
        }
        split_decadal(t, d);
        const bool shape = shifted_shape(t);
        if (could_be_widths(d) || shape) {
            (shape ? shaped : plain) += 1;
            for (std::size_t s = 0; s < 2; ++s)
                seq[s] = seq[s] && d.fields.size() > 2 && d.fields.back().is_whole &&
                         from_column(d.fields.back(), t, kNoteColumn - s) &&
                         !from_column(d.fields[d.fields.size() - 2], t, kNoteColumn - s);
        }
        drop_notes(d, t, kNoteColumn, false);
        plain_runs.add(k, d);
        if (seq[0]) { // else no use
            drop_notes(d, t, kNoteColumn, true);
            numbered_runs.add(k, d);
        }
    }
    plan.shifted = shaped > 0 && plain == 0;
    plan.some_shifted = shaped > 0 && plain > 0;
    plan.sequence_numbers = shaped + plain > 0 && seq[plan.shifted ? 1 : 0];
    if (!plan.shifted) {
        (plan.sequence_numbers ? numbered_runs : plain_runs).into(plan);
        return plan;
    }
    RunTally shifted_runs(n);
    for (std::size_t k = 0; k < n; ++k) {
        const std::string_view t = plan.lines[k].text;
        if (plan.header[k] || is_blank_line(t))
            continue;
        split_decadal(t, d, {}, true);
        drop_notes(d, t, plan);
        shifted_runs.add(k, d);
    }
    shifted_runs.into(plan);
    return plan;
}

// One series as it is read, or the reason it is refused.
struct ReadSeries {
    Series series;
    std::string refusal; // empty while the series reads
    DecadalVariant variant{};
};

class DecadalReader {
public:
    DecadalReader(const std::string& name, FormatCode format, Input input)
        : name_(name),
          format_variant_(decadal_variant(format)),
          input_(input)
    {
        file_.name = name;
        file_.format = format;
    }

    MeasurementFile read(const DecadalPlan& plan)
    {
        plan_ = &plan;
        bool in_data = false;
        DecadalLine fields;
        int notes = 0, between = 0;
        for (std::size_t k = 0; k < plan_->lines.size(); ++k) {
            const Line& line = plan_->lines[k];
            if (is_blank_line(line.text))
                continue;
            if (plan_->header[k]) {
                if (!in_data)
                    ++file_.header_lines;
                else if (open_)
                    refuse_open(line.number, std::string(plan_->header[k] == 2 ? "a comment line" : "a header line") +
                                                 " (" + quoted(line_start(line.text)) + ") stands inside the series " +
                                                 current().series.id + ", before its end marker.");
                else
                    ++between;
                continue;
            }
            split_decadal(line.text, fields, {}, plan_->shifted);
            // Notes are counted on lines of widths only: a long header line has none.
            int dropped = drop_notes(fields, line.text, *plan_);
            const bool widths = could_be_widths(fields);
            if (!in_data && !widths) {
                ++file_.header_lines;
                continue;
            }
            in_data = true;
            if (open_ && fields.id != current().series.id && !plan_->shifted) {
                // A year that runs into the identifier's columns?
                split_decadal(line.text, fields, current().series.id);
                dropped = drop_notes(fields, line.text, *plan_);
            }
            if (is_text_line(fields)) {
                const std::string reason = "a header line (" + quoted(line_start(line.text)) +
                                           ") stands after the first line of widths; header lines may only come "
                                           "before it.";
                if (open_)
                    refuse_open(line.number, reason);
                else if (stray_line_ == 0)
                    stray_line_ = line.number, stray_reason_ = reason;
                continue;
            }
            notes += dropped;
            if (!open_ || plan_->run_marker[k] != 0)
                run_marker_ = plan_->run_marker[k];
            if (refused_id(fields.id))
                continue;
            if (plan_->some_shifted && shifted_shape(line.text) && is_blank_char(line.text[kShiftedIdWidth - 1]) &&
                is_digit(line.text[kShiftedIdWidth])) {
                // Refused under both readings: the series of the identifier in columns 1-7
                // would otherwise go on from the next line without this one's decade.
                const std::string message =
                    at(line.number, "the year may stand in columns 8-11 (as on this line) or in columns 9-12 "
                                    "(as on other lines of the file); the line can be read either way.");
                DecadalLine shifted;
                split_decadal(line.text, shifted, {}, true);
                const std::string shifted_id(shifted.id);
                refuse_line(fields.id, line.number, message);
                if (shifted_id != fields.id)
                    refuse_line(shifted_id, line.number, message);
                continue;
            }
            try {
                take(fields, line.number);
            } catch (const Refusal& refusal) {
                refuse_line(fields.id, line.number, refusal.what());
            }
        }
        if (open_)
            refuse_open(0, "");
        if (stray_line_ != 0 && !all_.empty()) // after the last series: the series before it
            refuse(all_[open_index_], at(stray_line_, stray_reason_));
        if (plan_->mixed())
            check_units();
        return finish(notes, between);
    }

private:
    std::string at(int line, const std::string& reason) const
    {
        return name_ + ", line " + std::to_string(line) + ": " + reason;
    }

    // The series of an identifier, or null.
    ReadSeries* find(std::string_view id)
    {
        const auto at = index_.find(std::string(id));
        return at == index_.end() ? nullptr : &all_[at->second];
    }

    bool refused_id(std::string_view id)
    {
        if (refused_ == 0)
            return false;
        const ReadSeries* r = find(id);
        return r && !r->refusal.empty();
    }

    void refuse(ReadSeries& r, const std::string& message)
    {
        if (r.refusal.empty()) {
            r.refusal = message;
            ++refused_;
        }
    }

    void add(ReadSeries r)
    {
        index_.emplace(r.series.id, all_.size());
        all_.push_back(std::move(r));
    }

    // Refuses the series in progress for `reason` on `line` (0: at the end of the file,
    // for want of its end marker).
    void refuse_open(int line, const std::string& reason)
    {
        ReadSeries& r = current();
        open_ = false;
        if (line != 0) {
            refuse(r, at(line, reason));
            return;
        }
        const std::string marker = marker_text(r.variant.marker);
        if (all_.size() == 1)
            refuse(r, file_role(input_, name_) + " has no end marker: " + marker + " must follow its last value.");
        else
            refuse(r, name_ + ": the series " + r.series.id + " (from line " + std::to_string(r.series.first_line) +
                          ") has no end marker: " + marker + " must follow its last value.");
    }

    // A refusal met while reading a line of the series `id`: refuses that series, or
    // the series the line begins.
    void refuse_line(std::string_view id, int line, const std::string& message)
    {
        if (open_ && current().series.id == id) {
            open_ = false;
            refuse(current(), message);
            return;
        }
        if (ReadSeries* r = find(id)) {
            refuse(*r, message);
            return;
        }
        ReadSeries r;
        r.series.id = std::string(id);
        r.series.first_line = line;
        r.variant = format_variant_;
        add(std::move(r));
        refuse(all_.back(), message);
    }

    void take(const DecadalLine& line, int number)
    {
        // A tab in the identifier's columns leaves no column where it should be: the
        // identifier would take the year's digits, and the year a width.
        if (const auto c = std::find_if(line.id.begin(), line.id.end(),
                                        [](char ch) { return static_cast<unsigned char>(ch) < ' '; });
            c != line.id.end())
            refuse_at(name_, number,
                      std::string(*c == '\t' ? "a tab" : "a control character") +
                          " stands in columns 1-8, the identifier's: a DECADAL line is laid out in columns, and "
                          "blanks must stand for blanks there.");
        const std::optional<int> year = line.fields.empty() ? std::nullopt : integer(line.fields[0]);
        if (!year)
            refuse_at(name_, number,
                      (line.fields.empty()
                           ? std::string("no year follows the identifier")
                           : quoted(line.fields[0].text) + " stands where the year of the line must stand") +
                          ".");
        if (open_ && line.id != current().series.id)
            refuse_open(number, "the series " + current().series.id + " (from line " +
                                    std::to_string(current().series.first_line) +
                                    ") has no end marker: " + marker_text(current().variant.marker) +
                                    " must follow its last value before the series " + std::string(line.id) +
                                    " begins.");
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
        const DecadalVariant variant = current().variant;
        Series& s = current().series;
        last_line_ = number;
        const int slots = 10 - place_in_decade(next_);
        last_line_short_ = static_cast<int>(line.fields.size()) - 1 < slots;
        for (std::size_t k = 1; k < line.fields.size(); ++k) {
            const std::string_view token = line.fields[k].text;
            const bool nan = is_nan_token(line.fields[k]);
            const std::optional<double> v = nan ? std::optional<double>(kMissingCode) : value(line.fields[k]);
            if (!v)
                refuse_at(name_, number,
                          quoted(token) + " stands where the width of " + std::to_string(next_) + " must stand.");
            if (!open_) {
                // 999s within the decade after the end marker pad it.
                if (*v == kDecadalMarker && line.fields.size() - 1 <= static_cast<std::size_t>(slots))
                    continue;
                refuse_at(name_, number, quoted(token) + " follows the end marker of the series " + s.id + ".");
            }
            if (*v == variant.marker) {
                if (s.widths.empty())
                    refuse_at(name_, number, "the series " + s.id + " ends before its first width.");
                s.last_year = static_cast<int>(next_ - 1);
                open_ = false;
                continue;
            }
            if (static_cast<int>(k) > slots)
                refuse_at(name_, number,
                          "the line holds more values than the years " + std::to_string(*year) + " to " +
                              std::to_string(*year + slots - 1) + "; only the end marker " +
                              marker_text(variant.marker) + " may follow them.");
            if (*v < 0 && *v != kMissingCode)
                refuse_at(name_, number,
                          "the width of " + std::to_string(next_) + " is " + std::string(token) +
                              "; a negative width (some files mark a missing ring so) cannot be compared.");
            if (!year_in_range(next_))
                refuse_year(input_, name_, next_);
            s.widths.push_back(*v == kMissingCode ? kMissing : *v / variant.divisor);
            ++next_;
        }
        if (!open_ && std::all_of(s.widths.begin(), s.widths.end(), is_missing))
            refuse_at(name_, number, "the series " + s.id + " holds no width: every value of it is missing.");
    }

    void begin(std::string_view id, int year, int number)
    {
        if (ReadSeries* found = find(id)) {
            ReadSeries& r = *found;
            const auto k = static_cast<std::size_t>(found - all_.data());
            // The same identifier after its end marker: a further segment of the series
            // when its years come after the series' last.
            Series& s = r.series;
            if (year <= s.last_year) {
                // Within the years held, or before them: a segment must follow the last.
                const std::string reason =
                    "a second series " + s.id + " begins with the year " + std::to_string(year) +
                    (year >= s.first_year
                         ? ", which the series " + s.id + " from line " + std::to_string(s.first_line) +
                               " already holds"
                         : ", before the end (" + std::to_string(s.last_year) + ") of the series " + s.id +
                               " from line " + std::to_string(s.first_line) + ", which a further segment must follow") +
                    "; both are refused.";
                refuse(r, at(number, reason));
                refuse_at(name_, number, reason);
            }
            if (!year_in_range(year))
                refuse_year(input_, name_, year);
            if (r.variant.marker != variant_for_run().marker)
                refuse_at(name_, number,
                          "the series " + s.id +
                              " continues here with another end marker than on its lines from line " +
                              std::to_string(s.first_line) + ".");
            s.widths.resize(static_cast<std::size_t>(year - s.first_year), kMissing);
            open_index_ = k;
            next_ = year;
            open_ = true;
            refuse_after_stray_line();
            return;
        }
        if (!year_in_range(year))
            refuse_year(input_, name_, year);
        ReadSeries r;
        r.series.id = std::string(id);
        r.series.operator_name = "N/A";
        r.series.date = "N/A";
        r.series.first_year = year;
        r.series.first_line = number;
        r.variant = variant_for_run();
        add(std::move(r));
        open_index_ = all_.size() - 1;
        next_ = year;
        open_ = true;
        refuse_after_stray_line();
    }

    // A line of text that stood between the last end marker and this series refuses it.
    void refuse_after_stray_line()
    {
        if (stray_line_ == 0)
            return;
        const int line = stray_line_;
        stray_line_ = 0;
        refuse_at(name_, line, stray_reason_);
    }

    // The unit of the run of lines being read: its own end marker's in a file that
    // mixes them, else the chosen format's.
    DecadalVariant variant_for_run() const
    {
        if (plan_->mixed() && run_marker_ == '9')
            return decadal_variant(FormatCode::decadal);
        if (plan_->mixed() && run_marker_ == 'T')
            return decadal_variant(FormatCode::decadal_thou);
        return format_variant_;
    }

    // In a file of mixed end markers: a series whose widths lie a factor of ten or
    // more from the others' is refused rather than guessed at.
    void check_units()
    {
        auto median = [](const Series& s) {
            std::vector<double> w;
            for (double x : s.widths)
                if (!is_missing(x))
                    w.push_back(x);
            std::sort(w.begin(), w.end());
            return w.empty() ? 0.0 : w[w.size() / 2];
        };
        std::vector<double> medians;
        for (const ReadSeries& r : all_)
            medians.push_back(r.refusal.empty() ? median(r.series) : 0.0);
        for (std::size_t k = 0; k < all_.size(); ++k) {
            if (!(medians[k] > 0))
                continue;
            std::vector<double> others;
            for (std::size_t j = 0; j < all_.size(); ++j)
                if (j != k && medians[j] > 0)
                    others.push_back(medians[j]);
            if (others.empty())
                continue;
            std::sort(others.begin(), others.end());
            const double ratio = medians[k] / others[others.size() / 2];
            if (ratio < kUnitFactor && ratio > 1.0 / kUnitFactor)
                continue;
            const bool hundredths = all_[k].variant.marker == kDecadalMarker;
            const char* looks = ratio >= kUnitFactor
                                    ? (hundredths ? "look like 0.001 mm" : "are ten times the others'")
                                    : (hundredths ? "are a tenth of the others'" : "look like 0.01 mm");
            refuse(all_[k], at(all_[k].series.first_line, "the series " + all_[k].series.id + " ends with " +
                                                              marker_text(all_[k].variant.marker) + " but its widths " +
                                                              looks + "."));
        }
    }

    MeasurementFile finish(int notes, int between)
    {
        const std::string role = file_role(input_, name_);
        int hundredths = 0, thousandths = 0;
        for (ReadSeries& r : all_) {
            if (!r.refusal.empty()) {
                file_.refused.push_back({r.series.id, r.series.first_line, r.refusal, file_.series.size()});
                continue;
            }
            (r.variant.marker == kDecadalThouMarker ? thousandths : hundredths) += 1;
            r.series.unit_mm = unit_for(r.variant.divisor);
            file_.series.push_back(std::move(r.series));
        }
        if (file_.series.empty()) {
            if (!file_.refused.empty())
                throw Refusal(file_.refused.front().reason);
            throw Refusal(role + " holds no series: no line of ring widths was found.");
        }
        const std::string in_file = role_file(input_, name_);
        if (plan_->shifted)
            file_.notes.push_back("Read the " + in_file +
                                  " with its years in columns 8-11 and its identifiers in columns 1-7, as every "
                                  "line has them.");
        if (plan_->mixed())
            file_.notes.push_back("The series of the " + in_file +
                                  " end with different markers; each is read in the unit its own marker says: " +
                                  std::to_string(hundredths) + " in 0.01 mm (999), " + std::to_string(thousandths) +
                                  " in 0.001 mm (-9999).");
        if (notes > 0)
            file_.notes.push_back("Passed over notes after the tenth value on " + std::to_string(notes) + " line" +
                                  (notes == 1 ? "" : "s") + " of the " + in_file + ".");
        if (plan_->sequence_numbers)
            file_.notes.push_back("Passed over the sequence numbers in columns 73-80 of the " + in_file + ".");
        if (between > 0)
            file_.notes.push_back("Skipped " + std::to_string(between) + " header and comment line" +
                                  (between == 1 ? "" : "s") + " between the series of the " + in_file + ".");
        return std::move(file_);
    }

    ReadSeries& current() { return all_[open_index_]; }

    MeasurementFile file_;
    const DecadalPlan* plan_ = nullptr; // the look at the text being read
    std::vector<ReadSeries> all_; // every series in the file's order, refused ones too
    std::unordered_map<std::string, std::size_t> index_; // position in all_ by identifier
    int refused_ = 0; // how many of all_ are refused
    const std::string& name_;
    DecadalVariant format_variant_;
    Input input_;
    std::size_t open_index_ = 0; // the series in progress, when open_
    char run_marker_ = 0; // how the run of lines being read ends (DecadalPlan::run_marker)
    bool open_ = false; // a series has begun and its end marker is not read yet
    long long next_ = 0; // the year of the next value
    int last_line_ = 0; // the line read before, for hints
    bool last_line_short_ = false; // it held fewer values than its decade has years
    int stray_line_ = 0; // a line of text after an end marker, waiting for the series after it
    std::string stray_reason_;
};

// Whether a text is laid out as a chronology of this family (a .crn file): an
// identifier in columns 1-6, the year in 7-10, then pairs of a four-column index and a
// three-column sample count. Such a file holds indices, not ring widths. Told from its
// first lines with a year in columns 7-10; header lines are passed over.
bool looks_like_chronology(std::string_view text)
{
    constexpr std::size_t kYearAt = 6, kYearWidth = 4, kValueWidth = 4, kCountWidth = 3, kLinesSeen = 3;
    constexpr std::size_t kPair = kValueWidth + kCountWidth;
    // Blanks, an optional minus sign, then at least one digit up to the field's end.
    const auto right_aligned_number = [](std::string_view f) {
        std::size_t k = f.find_first_not_of(' ');
        if (k != std::string_view::npos && f[k] == '-')
            ++k;
        return k < f.size() && std::all_of(f.begin() + static_cast<std::ptrdiff_t>(k), f.end(), is_digit);
    };
    std::size_t seen = 0;
    LineCursor lines(text);
    for (Line line; seen < kLinesSeen && lines.next(line);) {
        std::string_view t = line.text;
        while (!t.empty() && is_blank_char(t.back()))
            t.remove_suffix(1);
        if (t.size() < kYearAt + kYearWidth + 2 * kPair || !right_aligned_number(t.substr(kYearAt, kYearWidth)))
            continue;
        for (std::size_t at = kYearAt + kYearWidth; at < t.size(); at += kPair)
            if (at + kPair > t.size() || !right_aligned_number(t.substr(at, kValueWidth)) ||
                !right_aligned_number(t.substr(at + kValueWidth, kCountWidth)))
                return false;
        ++seen;
    }
    return seen == kLinesSeen;
}

} // namespace

MeasurementFile read_decadal_text(const DecadalLook& look, const std::string& name, FormatCode format, Input input)
{
    try {
        return DecadalReader(name, format, input).read(*look.plan_);
    } catch (const Refusal& refusal) {
        if (!looks_like_chronology(look.text_))
            throw;
        throw Refusal(std::string(refusal.what()) +
                      " The file looks like a chronology (an index and a sample count for each year), which holds "
                      "no ring widths.");
    }
}

DecadalLook::DecadalLook(std::string_view text) : text_(text), plan_(std::make_unique<DecadalPlan>(plan_decadal(text)))
{
}

DecadalLook::~DecadalLook() = default;

int DecadalLook::ends() const { return plan_->verdict(); }

namespace {

Sniff sniff_decadal(std::string_view, std::optional<FormatCode> guess)
{
    return guess == FormatCode::decadal ? Sniff::sure : Sniff::no;
}
Sniff sniff_decadal_thou(std::string_view, std::optional<FormatCode> guess)
{
    return guess == FormatCode::decadal_thou ? Sniff::sure : Sniff::no;
}

// Through read_measurements(), which refuses a file plainly in another of the formats
// it tells apart.
MeasurementFile read_decadal(std::string_view text, const std::string& name, Input input)
{
    return read_measurements(text, name, FormatCode::decadal, input);
}
MeasurementFile read_decadal_thou(std::string_view text, const std::string& name, Input input)
{
    return read_measurements(text, name, FormatCode::decadal_thou, input);
}

std::string write_decadal_hundredths(const std::vector<Series>& series)
{
    return write_decadal(series, FormatCode::decadal);
}
std::string write_decadal_thousandths(const std::vector<Series>& series)
{
    return write_decadal(series, FormatCode::decadal_thou);
}

} // namespace

Format decadal_format()
{
    return {FormatCode::decadal, "decadal",    "DECADAL 0.01 mm",       ".rwl .rw .raw", false,
            sniff_decadal,       read_decadal, write_decadal_hundredths};
}

Format decadal_thou_format()
{
    return {FormatCode::decadal_thou, "decadal-thou",    "DECADAL 0.001 mm",       ".rwl .rw .raw", false,
            sniff_decadal_thou,       read_decadal_thou, write_decadal_thousandths};
}

} // namespace remeter::formats
