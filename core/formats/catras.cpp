// CATRAS (.cat, binary): a 128-byte header, then the widths as 16-bit little-endian
// integers in 1/100 mm.
#include "core/formats/common.h"
#include "core/formats/formats.h"

namespace remeter::formats {

namespace {

constexpr std::size_t kHeaderSize = 128;
constexpr std::size_t kNameAt = 0; // 32 characters: the series' name
constexpr std::size_t kNameSize = 32;
constexpr std::size_t kCodeAt = 32; // 8 characters: the series' code, its identifier
constexpr std::size_t kCodeSize = 8;
constexpr std::size_t kLengthAt = 44; // the number of rings
constexpr std::size_t kFirstYearAt = 54; // the first ring's year, without a year 0
constexpr double kPerMm = 100.0;
constexpr int kEndMarker = 999; // may follow the last width

int word(std::string_view bytes, std::size_t at)
{
    const unsigned lo = static_cast<unsigned char>(bytes[at]);
    const unsigned hi = static_cast<unsigned char>(bytes[at + 1]);
    const unsigned u = lo | (hi << 8);
    return u >= 0x8000 ? static_cast<int>(u) - 0x10000 : static_cast<int>(u);
}

std::string text_field(std::string_view bytes, std::size_t at, std::size_t size)
{
    std::string_view t = bytes.substr(at, size);
    t = t.substr(0, t.find('\0'));
    return std::string(trim(t));
}

// Years before AD 1 are stored as CATRAS counts them, without a year 0: -1 is 1 BC,
// which is the year 0 here.
int astronomical(int stored) { return stored < 0 ? stored + 1 : stored; }

// A text field of the header: printable characters, padded at the end with blanks or
// NULs. (Text saved as UTF-16 has a NUL after each letter and is no such field.)
bool padded_text(std::string_view t)
{
    bool padding = false;
    for (const char c : t) {
        const unsigned char u = static_cast<unsigned char>(c);
        if (u == 0)
            padding = true;
        else if (u < ' ' || u == 0x7F || (padding && u != ' '))
            return false;
    }
    return true;
}

Sniff sniff_catras(std::string_view bytes, std::optional<FormatCode>)
{
    constexpr std::size_t kMarkAt = 40; // "CAT", where the program that wrote it puts it
    if (bytes.size() < kMarkAt + 3)
        return Sniff::no;
    if (!padded_text(bytes.substr(kNameAt, kNameSize)) || !padded_text(bytes.substr(kCodeAt, kCodeSize)))
        return Sniff::no;
    // A text file would hold no bytes below 9 (tabs and line ends aside) after its text
    // fields.
    bool binary = false;
    for (const char c : bytes.substr(kNameSize + kCodeSize, kHeaderSize - kNameSize - kCodeSize))
        binary = binary || static_cast<unsigned char>(c) < 9;
    if (!binary)
        return Sniff::no;
    const bool marked = equals_nocase(bytes.substr(kMarkAt, 3), "CAT");
    // A marked file cut short is still one: the reader says where it ends.
    if (bytes.size() < kHeaderSize)
        return marked ? Sniff::sure : Sniff::no;
    const int length = word(bytes, kLengthAt);
    if (length < 1 || kHeaderSize + 2 * static_cast<std::size_t>(length) > bytes.size())
        return marked ? Sniff::sure : Sniff::no;
    return marked ? Sniff::sure : Sniff::maybe;
}

// Older versions of the program padded the data with values of -1 before the first
// ring. They are passed over only when the end marker after the header's number of
// rings confirms them; otherwise the first -1 is refused as a width.
std::size_t padding_words(std::string_view bytes, std::size_t length)
{
    std::size_t pad = 0;
    while (kHeaderSize + 2 * (pad + 1) <= bytes.size() && word(bytes, kHeaderSize + 2 * pad) == -1)
        ++pad;
    const std::size_t marker_at = kHeaderSize + 2 * (pad + length);
    return pad > 0 && marker_at + 2 <= bytes.size() && word(bytes, marker_at) == kEndMarker ? pad : 0;
}

MeasurementFile read_catras(std::string_view bytes, const std::string& name, Input input)
{
    if (bytes.size() < kHeaderSize)
        refuse_at_byte(name, bytes.size(),
                       "the file ends inside the 128-byte header of a CATRAS file (it has " +
                           std::to_string(bytes.size()) + " bytes).");
    const int length = word(bytes, kLengthAt);
    if (length < 1)
        refuse_at_byte(name, kLengthAt, "the header gives the series " + std::to_string(length) + " rings.");
    const std::size_t start = kHeaderSize + 2 * padding_words(bytes, static_cast<std::size_t>(length));
    const std::size_t end = start + 2 * static_cast<std::size_t>(length);
    if (end > bytes.size())
        refuse_at_byte(name, bytes.size(),
                       "the header gives the series " + std::to_string(length) + " rings, which need " +
                           std::to_string(end) + " bytes, but the file ends after " + std::to_string(bytes.size()) +
                           ".");
    std::string id = text_field(bytes, kCodeAt, kCodeSize);
    if (id.empty())
        id = text_field(bytes, kNameAt, kNameSize);
    const int first = astronomical(word(bytes, kFirstYearAt));
    // The first year is a 16-bit word, the last within 32767 rings of it.
    for (const long long year : {static_cast<long long>(first), static_cast<long long>(first) + length - 1})
        if (!year_in_range(year))
            refuse_year_at_byte(name, kFirstYearAt, year);
    Series s = new_series(id, first, 1);
    s.widths.reserve(static_cast<std::size_t>(length));
    for (std::size_t at = start; at < end; at += 2) {
        const int v = word(bytes, at);
        const long long year = static_cast<long long>(first) + static_cast<long long>(s.widths.size());
        if (v < 0)
            refuse_at_byte(name, at,
                           "the width of " + std::to_string(year) + " is " + std::to_string(v) +
                               "; a negative width cannot be compared.");
        if (v == kEndMarker)
            refuse_at_byte(name, at,
                           "the end marker 999 stands at ring " + std::to_string(s.widths.size() + 1) + " of the " +
                               std::to_string(length) + " the header gives: they disagree.");
        s.widths.push_back(v / kPerMm);
    }
    close_series(s, input, name);
    std::vector<Series> series;
    s.unit_mm = unit_for(kPerMm);
    series.push_back(std::move(s));
    return finish(name, FormatCode::catras, std::move(series), input);
}

} // namespace

Format catras_format()
{
    return {FormatCode::catras, "catras", "CATRAS", ".cat", true, sniff_catras, read_catras, nullptr};
}

} // namespace remeter::formats
