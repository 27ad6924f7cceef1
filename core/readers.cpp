// The DECADAL and TRIMS reading algorithms and their six entries.
#include "core/readers.h"

#include <string>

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

// The fields of the run state that one reader fills.
struct Target {
    TextFile& file;
    DATALIST& data;
    std::int32_t& first;
    std::int32_t& last;
    std::string& opname;
    std::string& date;
    const char* role;     // "original" or "verification"
    const char* progress; // the reader's progress line
};

Target target(RunState& s, Input input)
{
    if (input == Input::original)
        return {s.RWFILE, s.DATA1, s.YEAR1, s.LAST1, s.OPNAME1, s.DATE1, "original",
                "End reading original file. . . ."};
    return {s.VERFILE, s.DATA2, s.YEAR2, s.LAST2, s.OPNAME2, s.DATE2, "verification",
            "End reading verification file. . . ."};
}

// Stores one value at year s.I, or ends the run when the series cannot hold that year.
bool store(RunState& s, Frontend& ui, const Target& t, double divisor)
{
    if (!DATALIST::holds(s.I)) {
        ui.show_message("The " + std::string(t.role) + " file \"" + t.file.name() +
                        "\" has a value for the year " + std::to_string(s.I) +
                        ", outside the years " + std::to_string(kFirstYear) + " to " +
                        std::to_string(kLastYear) + " that a series can hold.");
        s.DATA_OK = false;
        return false;
    }
    t.data[s.I] = s.VALUE / divisor;
    return true;
}

void finish(RunState& s, Frontend& ui, const Target& t, bool stopped, bool marker_read, double marker)
{
    if (!stopped && !marker_read) {
        ui.show_message("The " + std::string(t.role) + " file \"" + t.file.name() +
                        "\" has no end marker: " + std::to_string(static_cast<long long>(marker)) +
                        " must follow its last value.");
        s.DATA_OK = false;
    }
    ui.add_progress(t.progress);
}

// Floor modulo: the year's place in its decade, 0 to 9, for negative years too.
int place_in_decade(std::int32_t year) { return ((year % 10) + 10) % 10; }

} // namespace

void read_decadal(RunState& s, Frontend& ui, Input input, double divisor, double end_marker)
{
    const Target t = target(s, input);
    s.FIRST_TIME = true;
    t.opname = "N/A";
    t.date = "N/A";
    bool marker_read = false;
    bool stopped = false;
    while (!stopped && !t.file.eof()) {
        s.JUNK5 = t.file.read_text(kIdentifierWidth);
        s.X = t.file.read_integer().value;
        if (s.FIRST_TIME) {
            t.first = s.X;
            s.I = s.X;
            s.FIRST_TIME = false;
        }
        s.MAX = 10 - place_in_decade(s.I);
        for (s.J = 1; s.J <= s.MAX; ++s.J) {
            s.VALUE = t.file.read_value().value;
            if (!store(s, ui, t, divisor)) {
                stopped = true;
                break;
            }
            if (s.VALUE == end_marker) {
                t.last = s.I - 1;
                marker_read = true;
            }
            ++s.I;
        }
        t.file.skip_line();
    }
    finish(s, ui, t, stopped, marker_read, end_marker);
}

void read_trims(RunState& s, Frontend& ui, Input input)
{
    const Target t = target(s, input);
    t.opname = t.file.read_text(kHeadTextWidth);
    t.file.skip_line();
    t.date = t.file.read_text(kHeadTextWidth);
    t.file.skip_line();
    const NumberRead<int> year = t.file.read_integer();
    t.first = year.value;
    if (year.ok)
        t.file.skip_line();
    s.I = t.first;
    bool marker_read = false;
    bool stopped = false;
    while (!t.file.eof()) {
        const NumberRead<double> value = t.file.read_value();
        s.VALUE = value.value;
        if (value.ok)
            t.file.skip_line();
        if (!store(s, ui, t, kTrimsDivisor)) {
            stopped = true;
            break;
        }
        if (s.VALUE == kTrimsMarker) {
            t.last = s.I - 1;
            marker_read = true;
        }
        ++s.I;
    }
    finish(s, ui, t, stopped, marker_read, kTrimsMarker);
}

Reader reader_for(Input input, char format)
{
    const bool original = input == Input::original;
    switch (format) {
    case TRIMS: return original ? get_trims1 : get_trims2;
    case DECADAL_THOU: return original ? get_decadeX1 : get_decadeX2;
    default: return original ? get_decade1 : get_decade2;
    }
}

void get_decade1(RunState& s, Frontend& ui) { read_decadal(s, ui, Input::original, kDecadalDivisor, kDecadalMarker); }
void get_decadeX1(RunState& s, Frontend& ui) { read_decadal(s, ui, Input::original, kDecadalThouDivisor, kDecadalThouMarker); }
void get_decade2(RunState& s, Frontend& ui) { read_decadal(s, ui, Input::verification, kDecadalDivisor, kDecadalMarker); }
void get_decadeX2(RunState& s, Frontend& ui) { read_decadal(s, ui, Input::verification, kDecadalThouDivisor, kDecadalThouMarker); }
void get_trims1(RunState& s, Frontend& ui) { read_trims(s, ui, Input::original); }
void get_trims2(RunState& s, Frontend& ui) { read_trims(s, ui, Input::verification); }

} // namespace remeter
