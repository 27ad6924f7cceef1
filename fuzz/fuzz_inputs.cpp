// The fuzz targets' bodies, kept apart from libFuzzer so that the test suite runs the same code
// over the seed and regression inputs in every build.
#include "fuzz/fuzz_inputs.h"

#include "core/comparison.h"
#include "core/convert.h"
#include "core/errors.h"
#include "core/formats/common.h"
#include "core/formats/registry.h"
#include "core/readers.h"
#include "core/run.h"
#include "report/plan_json.h"
#include "report/report.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <vector>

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

FormatCode format_at(std::string_view bytes, std::size_t k)
{
    if (k >= bytes.size())
        return FormatCode::decadal;
    return format_code_of_letter(bytes[k]).value_or(FormatCode::decadal);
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
// width or a missing one for each year and at least one width, every year one a
// series can hold; every refused series with a reason that names the file.
void check_file(const MeasurementFile& m)
{
    for (const RefusedSeries& r : m.refused)
        if (r.reason.find(m.name) == std::string::npos || r.before > m.series.size())
            fail("a refused series without a reason naming the file, or out of place");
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
            if (!is_missing(w) && (!std::isfinite(w) || w < 0))
                fail("a width that is not a finite non-negative number");
        if (!s.widths.empty() && std::all_of(s.widths.begin(), s.widths.end(), is_missing))
            fail("a series of missing widths only");
    }
}

// Reads one text as a run reads an open file (a Ctrl-Z ends a text format's file); nothing
// when it is refused.
std::optional<MeasurementFile> read_text(std::string_view text, const std::string& name, FormatCode format, Input input)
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

// The base information has one more line when a series misses years.
void check_report(const std::string& report, int dataobs, bool missing)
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
    if (lines != 65 + static_cast<std::size_t>(dataobs) + (missing ? 1 : 0))
        fail("a report without 65 + DATAOBS lines (and one for missing years)");
}

// The last series that a run can be told to take: among several, one without an
// identifier cannot be named (a file holds at most one such series).
const Series* last_choosable(const MeasurementFile& m)
{
    if (m.series.size() == 1 && m.refused.empty())
        return &m.series.front();
    for (auto s = m.series.rbegin(); s != m.series.rend(); ++s)
        if (!s->id.empty())
            return &*s;
    return nullptr;
}

} // namespace

// A file read whole converts to every format that can be written, or the writer refuses
// it for a reason of its own. What a writer writes reads back: a conversion refused
// only when reading it back found it unreadable, renamed or with other years is a
// finding. (A width the format's unit cannot hold is found by reading back too, and
// said: no finding.)
void check_conversions(const MeasurementFile& m)
{
    if (!m.refused.empty())
        return;
    std::vector<std::string> not_read_back;
    for (const Series& s : m.series) {
        not_read_back.push_back("Nothing was written: the series " + formats::quoted(pairing_key(s.id)) +
                                " would read back as ");
        not_read_back.push_back("Nothing was written: the series " + formats::quoted(pairing_key(s.id)) +
                                " would not read back");
        not_read_back.push_back("Nothing was written: the series " + s.id + " would read back with other years");
    }
    for (const FormatCode to :
         {FormatCode::decadal, FormatCode::decadal_thou, FormatCode::heidelberg, FormatCode::tridas, FormatCode::csv}) {
        try {
            convert_file(m, to, "converted");
        } catch (const Refusal& refusal) {
            const std::string_view what = refusal.what();
            const auto begins = [&](std::string_view start) { return what.substr(0, start.size()) == start; };
            if (begins("Nothing was written: written in ") || begins("Nothing was written: it would not read back") ||
                std::any_of(not_read_back.begin(), not_read_back.end(), begins))
                fail("a conversion written as text that does not read back");
        }
    }
}

void read_one(FormatCode format, std::string_view text)
{
    const std::optional<MeasurementFile> m = read_text(text, "original", format, Input::original);
    if (m)
        check_conversions(*m);
    if (m && format != FormatCode::trims) {
        // Every series is found again by its identifier. (A series without one, among
        // several, refused ones too, cannot be chosen at all: a known gap, not searched
        // for here.)
        for (const Series& s : m->series) {
            if (s.id.empty() && (m->series.size() > 1 || !m->refused.empty()))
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
    const FormatCode original_format = format_at(bytes, 0);
    const FormatCode verification_format = format_at(bytes, 1);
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
        if (c.span.DATAOBS() != c.span.LASTYR - c.span.FIRSTYR + 1 || c.span.DATAOBS() < 1)
            fail("a span whose count of years does not match it");
        direct = results_report(RunResult{input_file(*a, *first), input_file(*b, *second), c});
        const bool missing = c.original.missing_years(c.original.first_year, c.original.last_year) > 0 ||
                             c.verification.missing_years(c.verification.first_year, c.verification.last_year) > 0;
        check_report(direct, c.span.DATAOBS(), missing);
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

std::string comparison_input(FormatCode original_format, FormatCode verification_format, std::string_view original,
                             std::string_view verification)
{
    std::string bytes{format_letter(original_format), format_letter(verification_format)};
    bytes.append(original).append(kSplit).append(verification);
    return bytes;
}

void read_plan_text(std::string_view text)
{
    const std::string name = "fuzz-plan.json";
    Plan plan;
    try {
        plan = read_plan(text, name);
    } catch (const Refusal& refusal) {
        check_refusal(refusal, name);
        return;
    }
    const std::string written = plan_json_text(plan);
    Plan again;
    try {
        again = read_plan(written, name);
    } catch (const Refusal&) {
        fail("a plan taken, written, and refused");
    }
    if (!(again == plan))
        fail("a plan that does not read back as written");
    if (plan_json_text(again) != written)
        fail("a plan whose text changes when written again");

    // Applied to two short series that it names (years 1990 to 2009 in each), taking
    // the proposals: a refusal names the plan; a series taken holds one finite,
    // non-negative width a year, a ring more for each insert and one less for each delete.
    Series original, verification;
    original.id = plan.original.series;
    verification.id = plan.verification.series;
    for (Series* s : {&original, &verification}) {
        s->first_year = 1990;
        s->last_year = 2009;
        for (int k = 0; k < 20; ++k)
            s->widths.push_back(0.01 * ((k * 37 + (s == &original ? 5 : 9)) % 100));
    }
    Series reconciled;
    try {
        reconciled =
            apply(plan, {original, "o", plan.original.sha256}, {verification, "v", plan.verification.sha256}, true);
    } catch (const Refusal& refusal) {
        check_refusal(refusal, name);
        return;
    }
    long long expected = static_cast<long long>(original.widths.size());
    for (const Edit& e : plan.edits) {
        const Choice c = e.decision.choice == Choice::undecided ? e.proposed.choice : e.decision.choice;
        expected += c == Choice::insert_ring ? 1 : c == Choice::delete_ring ? -1 : 0;
    }
    if (static_cast<long long>(reconciled.widths.size()) != expected ||
        reconciled.years() != static_cast<int>(reconciled.widths.size()) || reconciled.first_year != 1990 ||
        !year_in_range(reconciled.last_year))
        fail("a reconciled series whose rings do not match the plan's inserts and deletes");
    for (const double w : reconciled.widths)
        if (!std::isfinite(w) || w < 0)
            fail("a reconciled width that is not a finite non-negative number");
}

} // namespace remeter::fuzz
