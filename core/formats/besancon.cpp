// Besançon (.txt): each series a line ". NAME", keywords (LONgueur, POSition, ORIgine,
// TERme, ...; three letters count), then VAL and its widths in 1/100 mm, ended by ";".
#include "core/formats/common.h"
#include "core/formats/formats.h"

#include <algorithm>

namespace remeter::formats {

namespace {

constexpr double kPerMm = 100.0;

bool is_series_line(std::string_view t) { return t.size() > 1 && t[0] == '.' && is_blank_char(t[1]); }
bool is_values_line(std::string_view t) { return starts_with_nocase(t, "VAL"); }

// The keyword a token stands for: its first three letters, in lower case.
std::string keyword(std::string_view token)
{
    std::string k;
    for (std::size_t i = 0; i < token.size() && k.size() < 3; ++i) {
        const char c = token[i];
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')))
            return {};
        k.push_back(static_cast<char>(c | 0x20));
    }
    return k.size() == 3 ? k : std::string();
}

// The values of a data line: numbers, "," (a ring of zero width), ";" (the end), and
// "{year" for the year label "{ 1592}" that a chronology sets before each decade. The
// signature marks "*" and "/" that a chronology sets after a value are passed over.
std::vector<std::string_view> value_tokens(std::string_view text)
{
    const auto is_mark = [](char c) { return c == '*' || c == '/'; };
    std::vector<std::string_view> out;
    std::size_t i = 0;
    while (i < text.size()) {
        const char c = text[i];
        if (is_blank_char(c) || is_mark(c)) {
            ++i;
        } else if (c == ',' || c == ';') {
            out.push_back(text.substr(i, 1));
            ++i;
        } else if (c == '{') {
            const std::size_t close = text.find('}', i);
            out.push_back(text.substr(i, close == std::string_view::npos ? close : close - i));
            i = close == std::string_view::npos ? text.size() : close + 1;
        } else {
            std::size_t end = i;
            while (end < text.size() && !is_blank_char(text[end]) && text[end] != ',' && text[end] != ';')
                ++end;
            // Marks after the value; one inside it ("12/5") leaves it no number.
            std::size_t value_end = end;
            while (is_mark(text[value_end - 1]))
                --value_end;
            out.push_back(text.substr(i, value_end - i));
            i = end;
        }
    }
    return out;
}

Sniff sniff_besancon(std::string_view text, std::optional<FormatCode>)
{
    LineCursor lines(text);
    bool series = false;
    for (Line line; lines.next(line);) {
        const std::string_view t = trim(line.text);
        if (is_series_line(t))
            series = true;
        else if (series && is_values_line(t))
            return text.find(';') != std::string_view::npos ? Sniff::sure : Sniff::maybe;
    }
    return Sniff::no;
}

MeasurementFile read_besancon(std::string_view text, const std::string& name, Input input)
{
    LineCursor lines(text);
    std::vector<Series> series;
    enum class State { between, keys, values } state = State::between;
    Series s;
    // The keywords' numbers; kNone until given.
    constexpr long long kNone = -(1LL << 40);
    long long length = kNone, position = kNone, origin = kNone, term = kNone;
    int header_line = 0;
    std::string pending; // a keyword whose number is due
    std::vector<std::string> undated; // series without ORI, TER and POS
    for (Line line; lines.next(line);) {
        const std::string_view t = trim(line.text);
        if (state != State::values && is_series_line(t)) {
            if (state == State::keys)
                refuse_at(name, line.number,
                          "a new series begins before the series " + s.id + " (line " + std::to_string(header_line) +
                              ") had its VAL line.");
            const std::vector<std::string_view> words = tokens(t.substr(1));
            s = new_series(words.empty() ? std::string() : std::string(words[0]), 0, line.number);
            length = position = origin = term = kNone;
            pending.clear();
            header_line = line.number;
            state = State::keys;
            continue;
        }
        if (state == State::between)
            continue;
        if (state == State::keys) {
            if (is_values_line(t)) {
                // The first year: ORI, else the last year (TER) less the length, else POS,
                // else 1. A series dated by TER without LON is placed when its widths
                // are counted.
                const long long first = origin != kNone                    ? origin
                                        : term != kNone && length != kNone ? term - length + 1
                                        : position != kNone                ? position
                                                                           : 1;
                check_year_at(name, header_line, first);
                if (origin == kNone && term == kNone && position == kNone)
                    undated.push_back(s.id);
                s.first_year = static_cast<int>(first);
                s.first_line = line.number + 1;
                state = State::values;
                continue;
            }
            // A ":" may stand between a keyword and its number, with or without blanks.
            std::string keys(t);
            std::replace(keys.begin(), keys.end(), ':', ' ');
            for (const std::string_view token : tokens(keys)) {
                if (!pending.empty()) {
                    if (const std::optional<int> n = integer(token)) {
                        (pending == "lon"   ? length
                         : pending == "pos" ? position
                         : pending == "ori" ? origin
                                            : term) = *n;
                        pending.clear();
                        continue;
                    }
                    // A number that is no whole number would leave the series misdated;
                    // a word is no number at all (the keyword began some other word).
                    if (number(token))
                        refuse_at(name, line.number,
                                  quoted(token) + " stands where the whole number of the keyword " + quoted(pending) +
                                      " must stand.");
                    pending.clear();
                }
                const std::string k = keyword(token);
                if (k == "lon" || k == "pos" || k == "ori" || k == "ter")
                    pending = k;
            }
            continue;
        }
        // The widths, up to ";".
        for (const std::string_view token : value_tokens(line.text)) {
            if (state != State::values)
                refuse_at(name, line.number, quoted(token) + " follows the \";\" that ends the series " + s.id + ".");
            const long long year = static_cast<long long>(s.first_year) + static_cast<long long>(s.widths.size());
            if (token == ";") {
                const auto rings = static_cast<long long>(s.widths.size());
                if (length != kNone && length != rings)
                    refuse_at(name, line.number,
                              "the series " + s.id + " has " + std::to_string(rings) +
                                  " widths, but its length (LON) is " + std::to_string(length) + ".");
                if (term != kNone && origin == kNone) {
                    check_year_at(name, header_line, term - rings + 1);
                    s.first_year = static_cast<int>(term - rings + 1);
                } else if (term != kNone && term != s.first_year + rings - 1) {
                    refuse_at(name, line.number,
                              "the series " + s.id + " ends in " + std::to_string(s.first_year + rings - 1) +
                                  " by its first year and its " + std::to_string(rings) +
                                  " widths, but its last year (TER) is " + std::to_string(term) + ".");
                }
                s.unit_mm = unit_for(kPerMm);
                close_series(s, input, name);
                series.push_back(std::move(s));
                state = State::between;
                continue;
            }
            if (token == ",") {
                check_year_at(name, line.number, year);
                s.widths.push_back(0.0);
                continue;
            }
            if (token.front() == '{') {
                const std::optional<int> label = integer(trim(token.substr(1)));
                if (!label || *label != year)
                    refuse_at(name, line.number,
                              "the year label " + quoted(std::string(token) + "}") + " stands where the width of " +
                                  std::to_string(year) + " is due.");
                continue;
            }
            const std::optional<double> v = number(token);
            if (!v)
                refuse_at(name, line.number,
                          quoted(token) + " stands where the width of " + std::to_string(year) + " must stand.");
            check_width(name, line.number, year, *v, token);
            check_year_at(name, line.number, year);
            s.widths.push_back(*v / kPerMm);
        }
    }
    if (state == State::keys)
        refuse_at(name, header_line, "the series " + s.id + " has no VAL line.");
    if (state == State::values)
        refuse_at(name, s.first_line, "the series " + s.id + " does not end with \";\".");
    MeasurementFile file = finish(name, FormatCode::besancon, std::move(series), input);
    note_undated(file, undated, input, "ORI, TER or POS");
    return file;
}

} // namespace

Format besancon_format()
{
    return {FormatCode::besancon, "besancon", "Besançon", ".txt", false, sniff_besancon, read_besancon, nullptr};
}

} // namespace remeter::formats
