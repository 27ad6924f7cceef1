// Reading a measurement file in the formats told apart from content (DECADAL and TRIMS,
// whose readers are core/formats/decadal.cpp and trims.cpp), and choosing its series.
#include "core/readers.h"

#include "core/errors.h"
#include "core/formats/common.h"
#include "core/formats/formats.h"

#include <optional>
#include <unordered_map>

namespace remeter {
namespace {

// How many series a refusal lists before "…".
constexpr std::size_t kListedSeries = 8;

using formats::file_role;

// The reason the guessed format gives in a refusal.
const char* format_evidence(FormatCode format)
{
    switch (format) {
    case FormatCode::trims: return "one width to a line after an operator line and a date line";
    case FormatCode::decadal_thou: return "its series end with -9999";
    default: return "its series end with 999";
    }
}

std::optional<FormatCode> decadal_format(int ends)
{
    switch (ends) {
    case 1: return FormatCode::decadal;
    case -1: return FormatCode::decadal_thou;
    default: return std::nullopt;
    }
}

} // namespace

const char* role_name(Input input) { return input == Input::original ? "original" : "verification"; }

std::string role_file(Input input, const std::string& name)
{
    return std::string(role_name(input)) + " file \"" + name + "\"";
}

const char* format_name(FormatCode format)
{
    switch (format) {
    case FormatCode::trims: return "TRIMS";
    case FormatCode::decadal_thou: return "DECADAL 0.001 mm";
    default: return "DECADAL 0.01 mm";
    }
}

namespace {

TextGuess guess(std::string_view text)
{
    if (formats::looks_like_trims(text))
        return {FormatCode::trims, nullptr};
    auto look = std::make_shared<const formats::DecadalLook>(text);
    return {decadal_format(look->ends()), std::move(look)};
}

} // namespace

std::optional<FormatCode> guess_format(std::string_view text) { return guess_text(text).format; }

TextGuess guess_text(std::string_view text) { return guess(formats::without_byte_order_mark(text)); }

MeasurementFile read_measurements(std::string_view text, const std::string& name, FormatCode format, Input input,
                                  const TextGuess* guessed_before)
{
    text = formats::without_byte_order_mark(text);
    // A file plainly in another format is refused as such, before anything its reading
    // in this one finds.
    auto refuse_other = [&](std::optional<FormatCode> guessed) {
        if (guessed && *guessed != format)
            throw Refusal(file_role(input, name) + " looks like " + format_name(*guessed) + " (" +
                          format_evidence(*guessed) + "), not " + format_name(format) + ": choose " +
                          format_letter(*guessed) + ".");
    };
    if (format == FormatCode::trims) {
        refuse_other(guess(text).format);
        return formats::read_trims_text(text, name, input);
    }
    if (formats::looks_like_trims(text))
        refuse_other(FormatCode::trims);
    // One look at the lines tells how the series end, and so whether the text is plainly
    // in the other DECADAL format, and then serves the reading: the guess's look when it
    // was taken of this text, else one taken here.
    std::optional<formats::DecadalLook> own;
    const formats::DecadalLook& look = guessed_before && guessed_before->look && guessed_before->look->of(text)
                                           ? *guessed_before->look
                                           : own.emplace(text);
    refuse_other(decadal_format(look.ends()));
    return formats::read_decadal_text(look, name, format, input);
}

MeasurementFile read_measurements(TextFile& file, FormatCode format, Input input)
{
    const std::string text = file.read_rest(kMaxMeasurementFile);
    return read_measurements(text, file.name(), format, input);
}

std::string header_note(const MeasurementFile& file, Input input)
{
    return "Skipped " + std::to_string(file.header_lines) + " header line" + (file.header_lines == 1 ? "" : "s") +
           " at the start of the " + role_file(input, file.name) + ".";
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

std::vector<std::string> reading_notes(const MeasurementFile& file, Input input)
{
    std::vector<std::string> notes;
    if (file.header_lines > 0)
        notes.push_back(header_note(file, input));
    notes.insert(notes.end(), file.notes.begin(), file.notes.end());
    return notes;
}

std::vector<std::string> refusal_notes(const MeasurementFile& file, Input input)
{
    std::vector<std::string> notes;
    for (const RefusedSeries& r : file.refused)
        notes.push_back("Refused the series " + r.id + " of the " + role_file(input, file.name) + ": " + r.reason);
    return notes;
}

std::string pairing_key(std::string_view id)
{
    // In UTF-8 first: in a name of Windows-1252 the mark's bytes are three letters.
    return std::string(formats::name_without_marks(formats::utf8_text(std::string(formats::trim(id)))));
}

std::optional<std::pair<std::size_t, std::size_t>> alike_identifiers(const std::vector<std::string_view>& ids)
{
    std::unordered_map<std::string, std::size_t> seen;
    for (std::size_t k = 0; k < ids.size(); ++k) {
        std::string key = pairing_key(ids[k]);
        if (key.empty())
            continue;
        if (const auto [at, fresh] = seen.emplace(std::move(key), k); !fresh)
            return std::pair{at->second, k};
    }
    return std::nullopt;
}

const Series& choose_series(const MeasurementFile& file, const std::string& id, Input input)
{
    for (const RefusedSeries& r : file.refused)
        if (!id.empty() && r.id == id)
            throw Refusal(r.reason);
    if (id.empty()) {
        if (file.series.size() == 1 && file.refused.empty())
            return file.series.front();
        std::string refused;
        for (std::size_t k = 0; k < file.refused.size() && k < kListedSeries; ++k)
            refused += (k ? ", " : "; refused: ") + file.refused[k].id;
        if (file.refused.size() > kListedSeries)
            refused += ", … and " + std::to_string(file.refused.size() - kListedSeries) + " more";
        throw Refusal(file_role(input, file.name) + " holds " +
                      std::to_string(file.series.size() + file.refused.size()) +
                      " series; choose one: " + series_list(file) + refused + ".");
    }
    for (const Series& s : file.series)
        if (s.id == id)
            return s;
    // A DECADAL identifier keeps the blanks before it and its file's bytes: "QA17" names
    // "   QA17", and "Müll1" typed in UTF-8 names it in Windows-1252, when no other
    // series of the file has the same pairing key.
    const Series* alike = nullptr;
    int found = 0;
    const std::string key = pairing_key(id);
    for (const Series& s : file.series)
        if (pairing_key(s.id) == key) {
            alike = &s;
            ++found;
        }
    if (found == 1)
        return *alike;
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
