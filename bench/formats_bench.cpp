// Benchmarks of reading one file of 2,000 series of 300 years in every text format the
// program writes or whose layout is simple to make here, against copying the same bytes
// (the floor any reader stands on), and of the whole-file batch of two such files read
// as automatic.
#include "bench/format_inputs.h"

#include "core/batch.h"
#include "core/formats/registry.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace {

using namespace remeter;

constexpr int kSeries = 2000;
constexpr int kYears = 300;

// remeasured: with 0.03 mm more on every width, as a verification made with another
// zero on the measuring stage.
std::vector<Series> many_series(bool remeasured = false)
{
    std::vector<Series> out;
    for (int s = 0; s < kSeries; ++s) {
        Series x;
        x.id = "S" + std::to_string(100000 + s);
        x.first_year = 1600 + s % 50;
        for (int k = 0; k < kYears; ++k)
            x.widths.push_back((20 + (k * 37 + s * 11) % 300 + (remeasured ? 3 : 0)) / 100.0);
        x.last_year = x.first_year + kYears - 1;
        out.push_back(std::move(x));
    }
    return out;
}

std::string decadal_text(const std::vector<Series>& series)
{
    std::string text;
    for (const Series& s : series) {
        int year = s.first_year;
        std::size_t k = 0;
        while (k <= s.widths.size()) {
            const int count = 10 - ((year % 10) + 10) % 10;
            std::string line = s.id;
            line.resize(8, ' ');
            line += std::to_string(year);
            for (int j = 0; j < count && k <= s.widths.size(); ++j, ++k) {
                const std::string v = k == s.widths.size() ? "999" : std::to_string(std::lround(s.widths[k] * 100));
                line += std::string(6 - v.size(), ' ') + v;
            }
            text += line + "\r\n";
            year += count;
        }
    }
    return text;
}

std::string compact_text(const std::vector<Series>& series)
{
    std::string out;
    for (const Series& s : series) {
        out += std::to_string(s.widths.size()) + "=N " + std::to_string(s.first_year) + "=I " + s.id + " -2(26F3.0)~\n";
        for (std::size_t k = 0; k < s.widths.size(); ++k) {
            const std::string v = std::to_string(std::lround(s.widths[k] * 100));
            out += std::string(3 - v.size(), ' ') + v + (k % 26 == 25 || k + 1 == s.widths.size() ? "\n" : "");
        }
    }
    return out;
}

const std::string& text_of(FormatCode format)
{
    static const std::vector<Series> series = many_series();
    static const std::string decadal = decadal_text(series);
    static const std::string compact = compact_text(series);
    static const std::string heidelberg = write_file_as(series, FormatCode::heidelberg);
    static const std::string tridas = write_file_as(series, FormatCode::tridas);
    static const std::string csv = write_file_as(series, FormatCode::csv);
    switch (format) {
    case FormatCode::compact: return compact;
    case FormatCode::heidelberg: return heidelberg;
    case FormatCode::tridas: return tridas;
    case FormatCode::csv: return csv;
    default: return decadal;
    }
}

// Copying the bytes and finding their line ends: what `cat` does at the least.
void BM_CopyBytes(benchmark::State& state)
{
    const std::string& text = text_of(*format_code_of_letter(static_cast<char>(state.range(0))));
    std::string copy;
    for (auto _ : state) {
        copy.assign(text);
        std::size_t lines = 0;
        for (const char* p = copy.data();
             (p = static_cast<const char*>(std::memchr(p, '\n', copy.data() + copy.size() - p))); ++p)
            ++lines;
        benchmark::DoNotOptimize(lines);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

// Reading the file as automatic: detection, then its reader.
void BM_ReadAutomatic(benchmark::State& state)
{
    const std::string& text = text_of(*format_code_of_letter(static_cast<char>(state.range(0))));
    for (auto _ : state) {
        MeasurementFile m = read_file_as(text, "bench", FormatCode::automatic, Input::original);
        benchmark::DoNotOptimize(m.series.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

// --all on two such files: both read as automatic, 2,000 comparisons, their findings.
void BM_AllAcrossFormats(benchmark::State& state)
{
    const std::string& original = text_of(FormatCode::decadal);
    const std::string& verification = text_of(*format_code_of_letter(static_cast<char>(state.range(0))));
    for (auto _ : state) {
        const Batch b = compare_files(read_file_as(original, "o", FormatCode::automatic, Input::original),
                                      read_file_as(verification, "v", FormatCode::automatic, Input::verification));
        benchmark::DoNotOptimize(b.pairs.data());
    }
}

void formats(benchmark::internal::Benchmark* b)
{
    // By letter: the cases are named "BM_ReadAutomatic/68" and so on, as they always were.
    for (const FormatCode f :
         {FormatCode::decadal, FormatCode::heidelberg, FormatCode::tridas, FormatCode::compact, FormatCode::csv})
        b->Arg(format_letter(f));
}

BENCHMARK(BM_CopyBytes)->Apply(formats)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadAutomatic)->Apply(formats)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AllAcrossFormats)->Apply(formats)->Unit(benchmark::kMillisecond);

} // namespace

namespace remeter::bench {

bool write_format_inputs(const std::filesystem::path& dir)
{
    const std::vector<Series> verification = many_series(true);
    const std::pair<const char*, std::string> files[] = {
        {"many-original.rwl", text_of(FormatCode::decadal)},
        {"many-verification.rwl", decadal_text(verification)},
        {"many-verification.fh", write_file_as(verification, FormatCode::heidelberg)},
        {"many-verification.xml", write_file_as(verification, FormatCode::tridas)},
        {"many-verification.csv", write_file_as(verification, FormatCode::csv)},
        {"many-verification-compact.rwl", compact_text(verification)},
    };
    for (const auto& [name, text] : files)
        if (!(std::ofstream(dir / name, std::ios::binary) << text))
            return false;
    return true;
}

} // namespace remeter::bench
