// Heidelberg (.fh): blocks of a HEADER: with Key=Value lines, then DATA: with the values.
#include "core/formats/common.h"
#include "core/formats/formats.h"

#include "core/errors.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>

namespace remeter::formats {

namespace {

struct Header {
    std::map<std::string, std::string, std::less<>> keys; // by the key in lower case
    std::map<std::string, int, std::less<>> lines; // the line of each key
    int line = 0; // the HEADER: line

    const std::string* find(std::string_view key) const
    {
        const auto at = keys.find(key);
        return at == keys.end() ? nullptr : &at->second;
    }
    // The line a refusal of the key names: the key's own, else the HEADER: line.
    int line_of(std::string_view key) const
    {
        const auto at = lines.find(key);
        return at == lines.end() ? line : at->second;
    }
};

// Whether a block's DataType names something other than ring widths: densities
// ("Min density", "Latewood density"), or earlywood or latewood widths alone
// ("Earlywood", "LatewoodWidth"). Any other DataType ("Ringwidth", "EarlyLateWood", ...)
// is taken as ring widths.
bool not_ring_widths(const std::string& type)
{
    const std::string t = lower_case(type);
    const bool early = t.find("early") != std::string::npos;
    const bool late = t.find("late") != std::string::npos;
    return t.find("density") != std::string::npos || early != late;
}

// How many numbers a ring takes in a DATA: block: Tree and Single one, HalfChrono and
// Double two (the width, the sample count), Chrono and Quad (also written Quadro) four
// (the width, the count, those increasing, those decreasing). Only the first is the width.
int values_per_ring(std::string_view kind)
{
    if (equals_nocase(kind, "Double") || equals_nocase(kind, "HalfChrono"))
        return 2;
    if (equals_nocase(kind, "Quad") || equals_nocase(kind, "Quadro") || equals_nocase(kind, "Chrono"))
        return 4;
    if (kind.empty() || equals_nocase(kind, "Tree") || equals_nocase(kind, "Single"))
        return 1;
    return 0;
}

// The widths' unit from the Unit key: "1/100 mm" (or "1/100mm"), "1/1000 mm", "mm",
// "µm" (the micro sign in UTF-8, or in the one byte of Windows' Western code page that
// programs on Windows write); 1/100 mm when the key is missing. Zero for a unit it does
// not know.
double units_per_mm(const std::string* unit)
{
    if (!unit || trim(*unit).empty())
        return 100.0;
    std::string_view u = trim(*unit);
    if (equals_nocase(u, "mm"))
        return 1.0;
    if (equals_nocase(u, "\xC2\xB5m") || equals_nocase(u, "\xB5m") || equals_nocase(u, "um") ||
        equals_nocase(u, "micrometres") || equals_nocase(u, "micrometer"))
        return 1000.0;
    if (u.size() > 4 && u.substr(0, 2) == "1/" && equals_nocase(u.substr(u.size() - 2), "mm"))
        if (const std::optional<int> n = integer(trim(u.substr(2, u.size() - 4))); n && *n > 0)
            return *n;
    return 0.0;
}

std::optional<int> key_integer(const Header& h, std::string_view key, const std::string& name)
{
    const std::string* text = h.find(key);
    if (!text || trim(*text).empty())
        return std::nullopt;
    const std::optional<int> n = integer(trim(*text));
    if (!n)
        refuse_at(name, h.line_of(key),
                  "the key " + std::string(key) + " of the header holds " + quoted(*text) + ", not a whole number.");
    return n;
}

class HeidelbergReader {
public:
    HeidelbergReader(const std::string& name, Input input) : name_(name), input_(input) { }

    MeasurementFile read(std::string_view text)
    {
        LineCursor lines(text);
        enum class State { before, header, data } state = State::before;
        for (Line line; lines.next(line);) {
            const std::string_view t = trim(line.text);
            if (starts_with_nocase(t, "HEADER:")) {
                if (state == State::data)
                    end_series();
                header_ = Header{};
                header_.line = line.number;
                state = State::header;
                continue;
            }
            if (starts_with_nocase(t, "DATA:")) {
                if (state != State::header)
                    refuse_at(name_, line.number, "a DATA: line stands without a HEADER: before it.");
                begin_data(trim(t.substr(5)), line.number);
                state = State::data;
                continue;
            }
            switch (state) {
            case State::before:
                if (!t.empty())
                    refuse_at(name_, line.number,
                              quoted(t) + " stands before the first HEADER: line of a Heidelberg file.");
                break;
            case State::header: take_key(t, line.number); break;
            case State::data: take_values(t, line.number); break;
            }
        }
        if (state == State::header)
            refuse_at(name_, header_.line, "the header that begins here has no DATA: line.");
        if (state == State::data)
            end_series();
        // A file of blocks passed over alone holds no ring widths: the refusal says why.
        if (series_.empty() && passed_over_blocks_ > 0)
            refuse_file(input_, name_,
                        "holds no ring widths: each of its " + std::to_string(passed_over_blocks_) +
                            " blocks is of another kind (" + passed_over_types_ + "), and is passed over.");
        MeasurementFile file = finish(name_, FormatCode::heidelberg, std::move(series_), input_);
        file.notes.insert(file.notes.end(), notes_.begin(), notes_.end());
        note_undated(file, undated_, input_, "DateBegin or DateEnd");
        return file;
    }

private:
    void take_key(std::string_view t, int number)
    {
        // Lines without "=" are comments among the keys.
        const std::size_t eq = t.find('=');
        if (eq == std::string_view::npos || eq == 0)
            return;
        std::string key = lower_case(trim(t.substr(0, eq)));
        header_.keys[key] = std::string(trim(t.substr(eq + 1)));
        header_.lines[std::move(key)] = number;
    }

    void begin_data(std::string_view kind, int number)
    {
        // A block of densities or of earlywood or latewood widths (DataType "Min density",
        // "Latewood", ...) holds no ring widths: it is passed over, whatever its unit, and
        // a note says so.
        const std::string* type = header_.find("datatype");
        passed_over_ = type && not_ring_widths(*type);
        if (passed_over_) {
            const std::string* key = header_.find("keycode");
            if (!key || key->empty())
                key = header_.find("keyno");
            const std::string shown_type = utf8_text(*type);
            if (passed_over_types_.find(shown_type) == std::string::npos)
                passed_over_types_ += (passed_over_types_.empty() ? "DataType " : ", ") + shown_type;
            ++passed_over_blocks_;
            notes_.push_back("Passed over the series " + utf8_text(key ? *key : std::string()) + " (line " +
                             std::to_string(header_.line) + ") of the " + role_file(input_, name_) +
                             ": its DataType is " + utf8_text(*type) + ", not ring widths.");
            return;
        }
        const std::string* format = header_.find("dataformat");
        per_ring_ = values_per_ring(kind.empty() && format ? std::string_view(*format) : kind);
        if (per_ring_ == 0)
            refuse_at(name_, number,
                      "the data layout " + quoted(kind) +
                          " is none of Tree, Single, HalfChrono, Double, Chrono and Quad.");
        per_mm_ = units_per_mm(header_.find("unit"));
        if (per_mm_ == 0)
            refuse_at(name_, header_.line_of("unit"),
                      "the unit " + quoted(*header_.find("unit")) +
                          " of this series is none that the program knows (1/100 mm, 1/1000 mm, mm, µm).");
        const std::optional<int> begin = key_integer(header_, "datebegin", name_);
        const std::optional<int> end = key_integer(header_, "dateend", name_);
        const std::optional<int> length = key_integer(header_, "length", name_);
        // In long long: dates far apart must not wrap around.
        length_ = length ? *length : begin && end ? static_cast<long long>(*end) - *begin + 1 : kNoLength;
        if (length_ != kNoLength && length_ < 1)
            refuse_at(name_, length ? header_.line_of("length") : header_.line,
                      "the series has " + std::to_string(length_) + " rings by its Length or its dates.");
        if (begin && end && length && static_cast<long long>(*end) - *begin + 1 != *length)
            refuse_at(name_, header_.line,
                      "the header says DateBegin=" + std::to_string(*begin) + ", DateEnd=" + std::to_string(*end) +
                          " and Length=" + std::to_string(*length) + ", which disagree.");
        long long first = 1; // an undated series counts its years from 1
        if (begin)
            first = *begin;
        else if (end && length_ != kNoLength)
            first = static_cast<long long>(*end) - length_ + 1;
        // Dated by its last year alone: the first is known once the values are counted.
        end_only_ = end && !begin && length_ == kNoLength ? std::optional<long long>(*end) : std::nullopt;
        const int dated_at = header_.line_of(begin ? "datebegin" : "dateend");
        check_year_at(name_, dated_at, first);
        if (length_ != kNoLength)
            check_year_at(name_, dated_at, first + length_ - 1);
        const std::string* key = header_.find("keycode");
        if (!key || key->empty())
            key = header_.find("keyno");
        current_ = new_series(key ? *key : std::string(), static_cast<int>(first), number + 1);
        if (!begin && !end)
            undated_.push_back(current_.id);
        if (const std::string* person = header_.find("persid"); person && !person->empty())
            current_.operator_name = *person;
        if (const std::string* date = header_.find("creationdate"); date && !date->empty())
            current_.date = *date;
        if (const std::string* comment = header_.find("comment"))
            current_.comment = *comment;
        ring_field_ = 0;
        if (length_ != kNoLength)
            current_.widths.reserve(static_cast<std::size_t>(length_));
        last_line_from_ = 0;
        last_line_ = number + 1;
    }

    void take_values(std::string_view t, int number)
    {
        if (passed_over_)
            return;
        // A line "value;flag;comment" holds one value.
        std::string_view rest = t.substr(0, t.find(';'));
        const std::size_t before = current_.widths.size();
        for (std::string_view token = next_token(rest); !token.empty(); token = next_token(rest)) {
            const std::optional<double> v = number_of(token);
            if (!v)
                refuse_at(name_, number, quoted(token) + " stands where a value of the series must stand.");
            const bool width = ring_field_ == 0;
            if (++ring_field_ == per_ring_)
                ring_field_ = 0;
            if (!width)
                continue;
            if (length_ != kNoLength && current_.widths.size() >= static_cast<std::size_t>(length_)) {
                // Lines are filled up with zeros after the last ring.
                if (*v != 0)
                    refuse_at(name_, number,
                              "the series " + current_.id + " has more values than its Length of " +
                                  std::to_string(length_) + ".");
                continue;
            }
            const long long year =
                static_cast<long long>(current_.first_year) + static_cast<long long>(current_.widths.size());
            if (end_only_ && (!std::isfinite(*v) || *v < 0))
                refuse_at(name_, number,
                          "the width of ring " + std::to_string(current_.widths.size() + 1) + " of the series " +
                              current_.id + " is " + std::string(token) +
                              "; a negative width (some files mark a missing ring so) cannot be compared.");
            check_width(name_, number, year, *v, token);
            check_year_at(name_, number, year);
            current_.widths.push_back(*v / per_mm_);
        }
        if (current_.widths.size() > before) {
            last_line_from_ = before;
            last_line_ = number;
        }
    }

    static std::optional<double> number_of(std::string_view token) { return number(token); }

    void end_series()
    {
        if (passed_over_)
            return;
        if (length_ != kNoLength && current_.widths.size() < static_cast<std::size_t>(length_))
            refuse_at(name_, header_.line,
                      "the series " + current_.id + " has " + std::to_string(current_.widths.size()) +
                          " widths, but its Length is " + std::to_string(length_) + ".");
        if (length_ == kNoLength)
            drop_line_filling();
        if (end_only_)
            current_.first_year = static_cast<int>(
                std::clamp<long long>(*end_only_ - static_cast<long long>(current_.widths.size()) + 1,
                                      std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
        current_.unit_mm = unit_for(per_mm_);
        close_series(current_, input_, name_);
        series_.push_back(std::move(current_));
    }

    // Without a Length, zeros after the last width of the series' last line fill that
    // line: they are no rings. A line of zeros alone is left as read.
    void drop_line_filling()
    {
        std::vector<double>& w = current_.widths;
        std::size_t keep = w.size();
        while (keep > last_line_from_ && w[keep - 1] == 0)
            --keep;
        if (keep == w.size() || keep == last_line_from_)
            return;
        const std::size_t zeros = w.size() - keep;
        notes_.push_back("Passed over the " + std::to_string(zeros) + (zeros == 1 ? " zero" : " zeros") +
                         " after the last width of the series " + utf8_text(current_.id) + " (line " +
                         std::to_string(last_line_) + ") of the " + role_file(input_, name_) +
                         ": its header gives no Length, and zeros that fill a line are no rings.");
        w.resize(keep);
    }

    const std::string& name_;
    Input input_;
    Header header_;
    Series current_;
    static constexpr long long kNoLength = std::numeric_limits<long long>::min();
    long long length_ = kNoLength; // the rings the header gives, or kNoLength
    int per_ring_ = 1;
    double per_mm_ = 100.0;
    int ring_field_ = 0; // of the next value: 0, the width, to per_ring_ - 1
    bool passed_over_ = false; // the block holds no ring widths and is passed over
    int passed_over_blocks_ = 0; // how many were
    std::string passed_over_types_; // their DataTypes, as a note lists them
    std::optional<long long> end_only_; // DateEnd, when it alone dates the series
    std::size_t last_line_from_ = 0; // the index of the first width of the last line of widths
    int last_line_ = 0; // and that line's number
    std::vector<Series> series_;
    std::vector<std::string> notes_;
    std::vector<std::string> undated_; // series without DateBegin and DateEnd
};

Sniff sniff_heidelberg(std::string_view text, std::optional<FormatCode>)
{
    const std::string_view first = trim(first_filled_line(text));
    if (starts_with_nocase(first, "HEADER:"))
        return Sniff::sure;
    return Sniff::no;
}

MeasurementFile read_heidelberg(std::string_view text, const std::string& name, Input input)
{
    return HeidelbergReader(name, input).read(text);
}

// A remark as the value of one key: its line breaks and other control characters as
// blanks, so that nothing in it can begin a key of its own.
std::string one_line(std::string text)
{
    std::replace_if(text.begin(), text.end(), is_control, ' ');
    return text;
}

std::string write_heidelberg(const std::vector<Series>& series)
{
    std::string out;
    for (const Series& s : series) {
        const int per_mm = exact_units(s);
        if (per_mm == 0)
            throw Refusal("The series " + s.id + " cannot be written in Heidelberg: " + inexact_width(s) +
                          "; a Heidelberg file holds whole numbers of 1/100 or 1/1000 mm, and no missing width.");
        if (has_control(s.id))
            throw Refusal("The series " + quoted(s.id) + " has a control character (such as a line break) in its " +
                          "identifier, which a Heidelberg file cannot hold.");
        out += "HEADER:\r\n";
        out += "KeyCode=" + s.id + "\r\n";
        if (!s.comment.empty())
            out += "Comment=" + one_line(s.comment) + "\r\n";
        out += "DataFormat=Tree\r\n";
        out += per_mm == 100 ? "Unit=1/100 mm\r\n" : "Unit=1/1000 mm\r\n";
        out += "Length=" + std::to_string(s.widths.size()) + "\r\n";
        out += "DateBegin=" + std::to_string(s.first_year) + "\r\n";
        out += "DateEnd=" + std::to_string(s.first_year + static_cast<int>(s.widths.size()) - 1) + "\r\n";
        if (!s.operator_name.empty() && s.operator_name != "N/A")
            out += "PersId=" + one_line(std::string(trim(s.operator_name))) + "\r\n";
        if (!s.date.empty() && s.date != "N/A")
            out += "CreationDate=" + one_line(std::string(trim(s.date))) + "\r\n";
        out += "DATA:Tree\r\n";
        for (std::size_t k = 0; k < s.widths.size(); ++k) {
            const std::string v = std::to_string(in_units(s.widths[k], per_mm));
            out += std::string(v.size() < 6 ? 6 - v.size() : 1, ' ') + v; // a blank between wider values
            if (k % 10 == 9 || k + 1 == s.widths.size())
                out += "\r\n";
        }
    }
    return out;
}

} // namespace

Format heidelberg_format()
{
    return {FormatCode::heidelberg, "heidelberg",    "Heidelberg",    ".fh", false,
            sniff_heidelberg,       read_heidelberg, write_heidelberg};
}

} // namespace remeter::formats
