// The fuzz targets' bodies, kept apart from libFuzzer so that the test suite runs the same code
// over the seed and regression inputs in every build.
#include "fuzz/fuzz_inputs.h"

#include "core/comparison.h"
#include "core/errors.h"
#include "core/readers.h"
#include "report/report.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace remeter::fuzz {

namespace {

// Throws nothing, shows nothing: a message is only recorded as seen.
class QuietFrontend : public Frontend {
public:
    void clear_progress() override {}
    void add_progress(const std::string&) override {}
    void show_message(const std::string& text) override
    {
        if (text.empty())
            fail("an empty message");
    }
    void set_file_state(int, const std::string&) override {}
    void set_guidance(const std::string&) override {}

    [[noreturn]] static void fail(const char* what)
    {
        std::fprintf(stderr, "fuzz check failed: %s\n", what);
        std::abort();
    }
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

void clear_series(DATALIST& series)
{
    std::fill(&series[kFirstYear], &series[kLastYear] + 1, 0.0);
}

// One run state for the whole process, set back to the start values for every input.
// Its two series are too big to allocate once per input: that alone made the fuzzer
// some twenty times slower.
RunState& fresh_state()
{
    static RunState* const state = new RunState();
    RunState& s = *state;
    s.RWFILE.close();
    s.VERFILE.close();
    clear_series(s.DATA1);
    clear_series(s.DATA2);
    s.YEAR1 = s.LAST1 = s.YEAR2 = s.LAST2 = 0;
    s.FIRSTYR = s.LASTYR = s.DATAOBS = 0;
    set_start_values(s, ".");
    return s;
}

} // namespace

void read_one(char format, std::string_view text)
{
    RunState* const s = &fresh_state();
    s->RWFORMAT = format;
    s->RWFILE.open_text(std::string(text), "original");
    QuietFrontend ui;
    s->DATA_OK = true;
    reader_for(Input::original, format)(*s, ui);
    if (s->DATA_OK) {
        for (int year = s->YEAR1; year <= s->LAST1; ++year)
            if (DATALIST::holds(year) && !std::isfinite(s->DATA1[year]))
                QuietFrontend::fail("a width that is not a finite number");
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

    RunState* const s = &fresh_state();
    s->RWFORMAT = original_format;
    s->VERFORMAT = verification_format;
    s->RWFILE.open_text(std::string(original), "original");
    s->VERFILE.open_text(std::string(verification), "verification");
    QuietFrontend ui;
    try {
        run_comparison(*s, ui, [](RunState& state, Frontend&) {
            const std::string report = results_report(state);
            std::size_t lines = 0;
            for (std::size_t k = 0; k < report.size(); ++k) {
                if (report[k] == '\n') {
                    if (k == 0 || report[k - 1] != '\r')
                        QuietFrontend::fail("a report line that does not end with CR LF");
                    ++lines;
                }
            }
            if (report.empty() || report.back() != '\n')
                QuietFrontend::fail("a report whose last line has no line end");
            if (lines != 65 + static_cast<std::size_t>(state.DATAOBS))
                QuietFrontend::fail("a report without 65 + DATAOBS lines");
        }, plenty_of_room);
    } catch (const IoError&) {
        QuietFrontend::fail("an input/output failure on an in-memory file");
    }
}

std::string comparison_input(char original_format, char verification_format, std::string_view original,
                             std::string_view verification)
{
    std::string bytes{original_format, verification_format};
    bytes.append(original).append(kSplit).append(verification);
    return bytes;
}

} // namespace remeter::fuzz
