// Reading measurement files in the formats told apart from content, DECADAL (0.01 mm and
// 0.001 mm, any number of series, header lines before the data) and TRIMS (one series),
// whose readers are core/formats/decadal.cpp and trims.cpp; choosing a file's series.
#pragma once

#include "core/format_code.h"
#include "core/series.h"
#include "core/text_file.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace remeter {

namespace formats {
class DecadalLook;
}

// Which of the two input files a file is; messages name it.
enum class Input { original, verification };
const char* role_name(Input input); // "original" or "verification"
// The file as notes name it: original file "a.rw".
std::string role_file(Input input, const std::string& name);

// "TRIMS", "DECADAL 0.01 mm" or "DECADAL 0.001 mm".
const char* format_name(FormatCode format);

// A series of a file that could not be read, and why.
struct RefusedSeries {
    std::string id;
    int first_line = 0; // the file's line where it begins
    std::string reason; // names the file, the line and the reason
    std::size_t before = 0; // how many readable series of the file come before it
};

// Everything one measurement file holds.
struct MeasurementFile {
    std::string name; // the file's name as given
    FormatCode format = FormatCode::decadal; // the format it was read in
    std::vector<Series> series; // the readable series, in the file's order; never empty
    int header_lines = 0; // lines before the first line of widths, skipped
    std::vector<RefusedSeries> refused; // series refused, in the file's order
    std::vector<std::string> notes; // what the reading did beyond the plain layout, for a run to say
};

// The largest file a reader takes: far more than any measurement file.
inline constexpr std::size_t kMaxMeasurementFile = 64u * 1024 * 1024;

// Reads a whole measurement file in `format` (TRIMS, DECADAL 0.01 mm or DECADAL 0.001 mm).
//
// DECADAL: each line is an identifier (columns 1-8, trailing blanks dropped; columns
// 1-7 when column 8 holds the minus sign of a year), the year of its first value, and
// the values up to that decade's end, in 0.01 mm (D) or 0.001 mm (X). A series
// ends with its end marker (999 or -9999) in the slot after its last year; the next
// line with widths begins the next series. Lines before the first line of widths that
// cannot be widths (a data bank's header) are skipped and counted. Every later line's
// year must be the year due. Beyond that, as files of labs and data banks have it:
// - -999 or NaN is a missing width (kMissing);
// - an identifier that comes again after its end marker, with later years, continues
//   its series (the years between are missing);
// - when the series of a file end with both markers, each is read in its own
//   marker's unit, and one whose widths lie ten times from the others' is refused;
// - when every line of widths holds its year in columns 8-11 with column 12 blank,
//   identifiers are columns 1-7;
// - text from column 73 on is a note, a number there a sequence number when every
//   line of widths has one; 999s after the end marker within its decade pad it;
// - a data bank's three header lines and '#' comment lines between series are skipped.
// A defect refuses the series it lies in (MeasurementFile::refused); only a file
// without any readable series is refused whole, with the first such reason.
//
// TRIMS: operator name (first 10 characters of line 1), date (of line 2), first year
// (the first number of the next line that is not empty), then one width in 0.01 mm a
// line (the first number of the line), ending with 999.
//
// Throws Refusal, naming the file, the line and the reason, for anything that would
// make the widths or their years doubtful: text where a number must stand, a line
// whose year is not the one due, a value where only the end marker may stand, a
// negative width, a series without end marker, a year a series cannot hold, a file
// that plainly is in another format, or a file without any series.
// `guess`, when given, is guess_text() of the same text: what it looked at is not looked
// at again.
struct TextGuess;
MeasurementFile read_measurements(std::string_view text, const std::string& name, FormatCode format, Input input,
                                  const TextGuess* guess = nullptr);
// The same, for an open file, read from where it stands to its end.
MeasurementFile read_measurements(TextFile& file, FormatCode format, Input input);

// What a run says of the header lines it skipped, e.g. "Skipped 3 header lines at the
// start of the original file "a.rwl"."
std::string header_note(const MeasurementFile& file, Input input);

// Everything a run says of how a file was read: header_note() when header lines were
// skipped, then the file's notes.
std::vector<std::string> reading_notes(const MeasurementFile& file, Input input);

// What a run says of the series of a file that were refused, one line each, e.g.
// "Refused the series AB2 of the original file "a.rwl": a.rwl, line 7: …".
std::vector<std::string> refusal_notes(const MeasurementFile& file, Input input);

// The format a text is plainly in (TRIMS or a DECADAL), or nothing when its content
// does not say: a DECADAL file whose series all end with -9999 is DECADAL 0.001 mm,
// with 999 DECADAL 0.01 mm; a file of one number a line after two lines of text is TRIMS.
std::optional<FormatCode> guess_format(std::string_view text);

// guess_format() with the look at the text's lines that told it, kept for reading the
// same text (read_measurements()) without looking again.
struct TextGuess {
    std::optional<FormatCode> format;
    std::shared_ptr<const formats::DecadalLook> look; // unless the text is TRIMS
};
TextGuess guess_text(std::string_view text);

// An identifier as series of two files are paired by: without the blanks around it
// (a DECADAL identifier keeps those before it, which no other format does), and in
// UTF-8 (a DECADAL identifier keeps its file's bytes, Windows-1252 as often as not,
// which the other formats read as UTF-8), without a byte-order mark before it (no part
// of a name in any format).
std::string pairing_key(std::string_view id);

// The first two of `ids` (by position) that are the same by their pairing keys, or
// nothing; empty identifiers are passed over.
std::optional<std::pair<std::size_t, std::size_t>> alike_identifiers(const std::vector<std::string_view>& ids);

// The series `id` of the file; an empty id takes the file's only series.
// Throws Refusal when the file holds several series and none was chosen (listing them),
// when `id` was refused (with its reason), or does not hold `id` (listing those it holds).
const Series& choose_series(const MeasurementFile& file, const std::string& id, Input input);

// "ID (first-last)" of the first few series, then "… and N more", for messages.
std::string series_list(const MeasurementFile& file);

// How one input of a comparison was given: the file, its format and the series taken.
struct InputFile {
    std::string name; // the file's name as given
    FormatCode format = FormatCode::decadal;
    std::string series; // the identifier of the series taken ("" for TRIMS)
    std::size_t series_in_file = 1;

    // How the report names it: the file's name, followed by " (series ID)" when the
    // file holds several series.
    std::string shown() const;
};
InputFile input_file(const MeasurementFile& file, const Series& series);

} // namespace remeter
