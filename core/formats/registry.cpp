// The list of formats, detection from content, and reading in any format.
#include "core/formats/registry.h"

#include "core/errors.h"
#include "core/formats/common.h"
#include "core/formats/formats.h"

#include <cstring>

namespace remeter {

const std::vector<Format>& all_formats()
{
    static const std::vector<Format> formats = {
        formats::trims_format(),      formats::decadal_format(),  formats::decadal_thou_format(),
        formats::heidelberg_format(), formats::tridas_format(),   formats::compact_format(),
        formats::catras_format(),     formats::besancon_format(), formats::sheffield_format(),
        formats::csv_format(),
    };
    return formats;
}

const Format* find_format(FormatCode code)
{
    for (const Format& f : all_formats())
        if (f.code == code)
            return &f;
    return nullptr;
}

std::optional<FormatCode> format_code_of(std::string_view given)
{
    using formats::equals_nocase;
    if (equals_nocase(given, "auto") || equals_nocase(given, "automatic") || equals_nocase(given, "A"))
        return FormatCode::automatic;
    for (const Format& f : all_formats())
        if (const char letter = format_letter(f.code);
            equals_nocase(given, f.key) || equals_nocase(given, {&letter, 1}))
            return f.code;
    return std::nullopt;
}

std::optional<FormatCode> format_code_of_letter(char letter)
{
    if (letter == format_letter(FormatCode::automatic))
        return FormatCode::automatic;
    for (const Format& f : all_formats())
        if (format_letter(f.code) == letter)
            return f.code;
    return std::nullopt;
}

std::string format_label(FormatCode code)
{
    if (code == FormatCode::automatic)
        return "automatic";
    const Format* f = find_format(code);
    return f ? f->name : std::string(1, format_letter(code));
}

std::string format_choices()
{
    std::string text = "A auto";
    for (const Format& f : all_formats())
        text += std::string(", ") + format_letter(f.code) + " " + f.key;
    return text;
}

std::string writer_choices()
{
    std::vector<const Format*> written;
    for (const Format& f : all_formats())
        if (f.write)
            written.push_back(&f);
    std::string text;
    for (std::size_t k = 0; k < written.size(); ++k)
        text += std::string(k == 0 ? "" : k + 1 == written.size() ? " or " : ", ") + written[k]->key;
    return text;
}

namespace {

// A text format reads up to a Ctrl-Z, and without a UTF-8 byte-order mark, which is no
// part of its first line (a series' name, a keyword) in any format.
std::string_view text_part(std::string_view content)
{
    const std::size_t stop = content.find('\x1A');
    std::string_view text = stop == std::string_view::npos ? content : content.substr(0, stop);
    return formats::without_byte_order_mark(text);
}

// A text saved as UTF-16 (what Windows calls Unicode), told by its byte-order mark and
// the NUL bytes that the other half of a digit or letter is, in UTF-8, so that every text
// format reads it with its lines where they were; what is no character (a lone
// surrogate, an odd last byte) becomes U+FFFD. Empty for any other content, such as a
// Windows-1252 text whose first name begins with "ÿþ".
std::string utf8_of_utf16(std::string_view bytes)
{
    using formats::append_utf8;
    constexpr std::size_t kLook = 256;
    const bool little = bytes.substr(0, 2) == "\xFF\xFE";
    if ((!little && bytes.substr(0, 2) != "\xFE\xFF") || bytes.substr(2, kLook).find('\0') == std::string_view::npos)
        return {};
    constexpr char32_t kReplacement = 0xFFFD;
    const auto unit = [&](std::size_t at) {
        const auto a = static_cast<unsigned char>(bytes[at]);
        const auto b = static_cast<unsigned char>(bytes[at + 1]);
        return static_cast<char32_t>(little ? a | (b << 8) : (a << 8) | b);
    };
    std::string out;
    out.reserve(bytes.size() / 2);
    std::size_t at = 2;
    for (; at + 1 < bytes.size(); at += 2) {
        const char32_t u = unit(at);
        if (u >= 0xD800 && u < 0xDC00 && at + 3 < bytes.size() && unit(at + 2) >= 0xDC00 && unit(at + 2) < 0xE000) {
            append_utf8(out, 0x10000 + ((u - 0xD800) << 10) + (unit(at + 2) - 0xDC00));
            at += 2;
        } else {
            append_utf8(out, u >= 0xD800 && u < 0xE000 ? kReplacement : u);
        }
    }
    if (at < bytes.size())
        append_utf8(out, kReplacement);
    return out;
}

// A content as a format reads it: whole when binary, else its text part. A UTF-16 text
// is read as its UTF-8.
class Content {
public:
    explicit Content(std::string_view content)
        : utf8_(utf8_of_utf16(content)),
          bytes_(utf8_.empty() ? content : std::string_view(utf8_)),
          text_(text_part(bytes_))
    {
    }
    Content(const Content&) = delete;
    Content& operator=(const Content&) = delete;

    std::string_view text() const { return text_; }
    std::string_view as_read(const Format& f) const { return f.binary ? bytes_ : text_; }

private:
    std::string utf8_; // a UTF-16 content in UTF-8, else empty
    std::string_view bytes_;
    std::string_view text_; // text_part(bytes_)
};

// What the lines of a content tell of TRIMS and DECADAL (guess_text()). An XML document
// of TRiDaS is neither, so the look at every one of its many lines is spared.
TextGuess guess_of(const Content& content)
{
    if (find_format(FormatCode::tridas)->sniff(content.text(), std::nullopt) == Sniff::sure)
        return {};
    return guess_text(content.text());
}

std::string candidates(const std::vector<const Format*>& list)
{
    std::string text;
    for (std::size_t k = 0; k < list.size(); ++k)
        text += (k == 0                 ? ""
                 : k + 1 == list.size() ? " or "
                                        : ", ") +
                std::string(list[k]->name) + " (" + format_letter(list[k]->code) + ")";
    return text;
}

// The formats sure of a content, or, when none is, those that might be.
std::vector<const Format*> candidates_for(const Content& content, std::optional<FormatCode> guess)
{
    std::vector<const Format*> sure;
    std::vector<const Format*> maybe;
    for (const Format& f : all_formats()) {
        const Sniff s = f.sniff(content.as_read(f), guess);
        if (s == Sniff::sure)
            sure.push_back(&f);
        else if (s == Sniff::maybe)
            maybe.push_back(&f);
    }
    return sure.empty() ? maybe : sure;
}

bool is_decadal_or_trims(FormatCode code)
{
    return code == FormatCode::trims || code == FormatCode::decadal || code == FormatCode::decadal_thou;
}

// The format a content is read in as automatic, from the guess of its lines.
FormatCode detect(const Content& content, const std::string& name, Input input, std::optional<FormatCode> guess)
{
    const std::vector<const Format*> found = candidates_for(content, guess);
    if (found.size() == 1)
        return found.front()->code;
    if (found.empty())
        return FormatCode::decadal;
    throw Refusal(formats::file_role(input, name) + " could be read as " + candidates(found) +
                  ": its content does not tell which; choose its format.");
}

} // namespace

std::optional<FormatCode> sniff_format(std::string_view content)
{
    // No list shows a format but DECADAL: the content alone decides.
    return list_format(content, FormatCode::decadal);
}

std::optional<FormatCode> list_format(std::string_view content, FormatCode shown)
{
    const Content c(content);
    const std::vector<const Format*> found = candidates_for(c, guess_of(c).format);
    if (found.size() == 1)
        return found.front()->code;
    if (found.empty() && !is_decadal_or_trims(shown))
        return FormatCode::decadal;
    return std::nullopt;
}

FormatCode detect_format(std::string_view content, const std::string& name, Input input)
{
    const Content c(content);
    return detect(c, name, input, guess_of(c).format);
}

MeasurementFile read_file_as(std::string_view bytes, const std::string& name, FormatCode format, Input input)
{
    const Content content(bytes);
    if (format == FormatCode::automatic) {
        // A DECADAL file is read with the look at its lines that told its format.
        const TextGuess guess = guess_of(content);
        format = detect(content, name, input, guess.format);
        if (format == FormatCode::decadal || format == FormatCode::decadal_thou)
            return read_measurements(content.text(), name, format, input, &guess);
    }
    const Format* f = find_format(format);
    if (!f)
        throw Refusal(formats::file_role(input, name) + " was to be read in the format \"" +
                      std::string(1, format_letter(format)) + "\", which the program does not know.");
    try {
        return f->read(content.as_read(*f), name, input);
    } catch (const Refusal&) {
        // A file plainly in another format is refused as such: the format to choose
        // helps more than what this format's reader stumbled on. (Between TRIMS and the
        // DECADAL formats their readers say so themselves.)
        const std::vector<const Format*> found = candidates_for(content, guess_of(content).format);
        if (found.size() == 1 && found.front()->code != format &&
            !(is_decadal_or_trims(format) && is_decadal_or_trims(found.front()->code)))
            throw Refusal(formats::file_role(input, name) + " looks like " + found.front()->name + ", not " +
                          format_label(format) + ": choose " + format_letter(found.front()->code) + ".");
        throw;
    }
}

MeasurementFile read_file_as(TextFile& file, FormatCode format, Input input)
{
    const std::string content = file.read_rest(kMaxMeasurementFile, false);
    return read_file_as(content, file.name(), format, input);
}

std::string write_file_as(const std::vector<Series>& series, FormatCode format)
{
    const Format* f = find_format(format);
    if (!f || !f->write)
        throw Refusal("The program does not write files in the format " + format_label(format) + ".");
    return f->write(series);
}

} // namespace remeter
