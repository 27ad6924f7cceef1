// The fuzz targets' bodies, kept apart from libFuzzer so that the test suite runs the same code
// over the seed and regression inputs in every build.
#include "fuzz/fuzz_inputs.h"

#include "core/comparison.h"
#include "core/errors.h"
#include "core/formats/registry.h"
#include "core/readers.h"
#include "core/run.h"
#include "report/report.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <optional>

namespace remeter::fuzz {

namespace {

[[noreturn]] void fail(const char* what)
{
    std::fprintf(stderr, "fuzz check failed: %s\n", what);
    std::abort();
}

// Records the messages of a run; an empty one is a finding.
class QuietFrontend : public Frontend {
public:
    void clear_progress() override { }
    void add_progress(const std::string&) override { }
    void note(const std::string& text) override
    {
        if (text.empty())
            fail("an empty note");
    }
    void show_message(const std::string& text) override
    {
        if (text.empty())
            fail("an empty message");
        ++messages;
    }
    int messages = 0;
};

char format_at(std::string_view bytes, std::size_t k)
{
    if (k >= bytes.size())
        return DECADAL;
    const char c = bytes[k];
    return is_format_code(c) ? c : DECADAL;
}

// No free-space query reaches the file system from a fuzz run.
std::int64_t plenty_of_room() { return INT64_MAX; }

// A refusal is an expected outcome: it must be a sentence that names the file.
void check_refusal(const Refusal& refusal, const std::string& name)
{
    const std::string_view what = refusal.what();
    if (what.empty() || what.find(name) == std::string_view::npos)
        fail("a refusal that does not name the file");
}

// What a reader gives must be whole: at least one series, one finite non-negative
// width for each year, every year one a series can hold.
void check_file(const MeasurementFile& m)
{
    if (m.series.empty())
        fail("a file taken without any series");
    if (m.header_lines < 0)
        fail("a negative count of header lines");
    for (const Series& s : m.series) {
        if (s.years() < 0 || s.widths.size() != static_cast<std::size_t>(s.years()))
            fail("a series whose widths do not match its years");
        if (!year_in_range(s.first_year) || (!s.widths.empty() && !year_in_range(s.last_year)))
            fail("a series with a year it cannot hold");
        for (const double w : s.widths)
            if (!std::isfinite(w) || w < 0)
                fail("a width that is not a finite non-negative number");
    }
}

// Reads one text as a run reads an open file (a Ctrl-Z ends a text format's file); nothing
// when it is refused.
std::optional<MeasurementFile> read_text(std::string_view text, const std::string& name, char format, Input input)
{
    TextFile file;
    file.open_text(std::string(text), name);
    try {
        MeasurementFile m = read_file_as(file, format, input);
        check_file(m);
        return m;
    } catch (const Refusal& refusal) {
        check_refusal(refusal, name);
        return std::nullopt;
    }
}

void check_report(const std::string& report, int dataobs)
{
    std::size_t lines = 0;
    for (std::size_t k = 0; k < report.size(); ++k) {
        if (report[k] == '\n') {
            if (k == 0 || report[k - 1] != '\r')
                fail("a report line that does not end with CR LF");
            ++lines;
        }
    }
    if (report.empty() || report.back() != '\n')
        fail("a report whose last line has no line end");
    if (lines != 65 + static_cast<std::size_t>(dataobs))
        fail("a report without 65 + DATAOBS lines");
}

// The last series that a run can be told to take: among several, one without an
// identifier cannot be named (a file holds at most one such series).
const Series* last_choosable(const MeasurementFile& m)
{
    if (m.series.size() == 1)
        return &m.series.front();
    for (auto s = m.series.rbegin(); s != m.series.rend(); ++s)
        if (!s->id.empty())
            return &*s;
    return nullptr;
}

} // namespace

void read_one(char format, std::string_view text)
{
    const std::optional<MeasurementFile> m = read_text(text, "original", format, Input::original);
    if (m && format != TRIMS) {
        // Every series is found again by its identifier. (A series without one, among
        // several, cannot be chosen at all: a known gap, not searched for here.)
        for (const Series& s : m->series) {
            if (s.id.empty() && m->series.size() > 1)
                continue;
            try {
                if (choose_series(*m, s.id, Input::original).id != s.id)
                    fail("a series chosen by its identifier that has another");
            } catch (const Refusal&) {
                fail("a series of the file refused by its own identifier");
            }
        }
    }
}

void compare(std::string_view bytes)
{
    const char original_format = format_at(bytes, 0);
    const char verification_format = format_at(bytes, 1);
    const std::string_view texts = bytes.size() > 2 ? bytes.substr(2) : std::string_view{};
    const std::size_t split = texts.find(kSplit);
    const std::string_view original = texts.substr(0, split);
    const std::string_view verification =
        split == std::string_view::npos ? std::string_view{} : texts.substr(split + kSplit.size());

    // The comparison in memory, of the last series of each file that a run can choose.
    const std::optional<MeasurementFile> a = read_text(original, "original", original_format, Input::original);
    const std::optional<MeasurementFile> b =
        a ? read_text(verification, "verification", verification_format, Input::verification) : std::nullopt;
    const Series* first = a ? last_choosable(*a) : nullptr;
    const Series* second = b ? last_choosable(*b) : nullptr;
    std::string direct;
    if (first && second && common_span(*first, *second)) {
        const Comparison c = compare(*first, *second);
        if (c.DATAOBS != c.LASTYR - c.FIRSTYR + 1 || c.DATAOBS < 1)
            fail("a span whose count of years does not match it");
        direct = results_report(RunResult{input_file(*a, *first), input_file(*b, *second), c});
        check_report(direct, c.DATAOBS);
    }

    // The same through a run, which must give the same report byte for byte.
    RunFiles f;
    set_start_values(f, ".");
    f.RWFORMAT = original_format;
    f.VERFORMAT = verification_format;
    f.RWSERIES = first ? first->id : "";
    f.VERSERIES = second ? second->id : "";
    f.IN1FILE = "original";
    f.RWFILE.open_text(std::string(original), f.IN1FILE);
    f.IN2FILE = "verification";
    f.VERFILE.open_text(std::string(verification), f.IN2FILE);
    QuietFrontend ui;
    std::string through_run;
    try {
        run_comparison(
            f, ui, [&](const RunResult& r, Frontend&) { through_run = results_report(r); }, plenty_of_room);
    } catch (const IoError&) {
        fail("an input/output failure on an in-memory file");
    }
    if (through_run != direct)
        fail("a run whose report differs from the comparison in memory");
    if (through_run.empty() && ui.messages == 0)
        fail("a run without report and without a message");
}

std::string comparison_input(char original_format, char verification_format, std::string_view original,
                             std::string_view verification)
{
    std::string bytes{original_format, verification_format};
    bytes.append(original).append(kSplit).append(verification);
    return bytes;
}

} // namespace remeter::fuzz
