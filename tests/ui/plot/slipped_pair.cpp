// Pairs of a real series and its remeasurement, with or without a slipped ring.
#include "tests/ui/plot/slipped_pair.h"

#include "core/comparison.h"
#include "core/readers.h"
#include "tests/support/test_support.h"

#include <cmath>
#include <cstdint>
#include <random>

namespace remeter::plot::test {

namespace {

// Both ends are inclusive, so the original holds 201 rings, and kSlipYear (1700) falls well inside
// with undisturbed rings on either side.
constexpr int kFirst = 1600;
constexpr int kLast = 1800;

double to_hundredths(double mm) { return std::round(mm * 100.0) / 100.0; }

} // namespace

std::optional<SlippedPair> slipped_pair(Slipped kind)
{
    const std::filesystem::path path = remeter::test::real_data("co021.rwl");
    if (!std::filesystem::exists(path))
        return std::nullopt;
    const MeasurementFile file =
        read_measurements(remeter::test::read_bytes(path), path.string(), FormatCode::decadal, Input::original);
    const Series& whole = choose_series(file, "643211", Input::original);

    SlippedPair pair;
    pair.original.id = "643211";
    pair.original.operator_name = pair.original.date = "N/A";
    pair.original.first_year = kFirst;
    pair.original.last_year = kLast;
    for (int year = kFirst; year <= kLast; ++year)
        pair.original.widths.push_back(whole[year]);

    // A remeasurement: each width off by up to 3 %, in the file's hundredths.
    std::mt19937_64 engine(20260114);
    // The fixed seed and this hand-made scaling give the same widths on each run. The shift keeps
    // the top 53 bits, as many as a double holds exactly, so the factor runs from 0.97 to just
    // under 1.03.
    auto remeasured = [&engine](double mm) {
        const double u = static_cast<double>(engine() >> 11) * 0x1.0p-53; // [0, 1)
        return to_hundredths(mm * (1.0 + 0.06 * (u - 0.5)));
    };
    Series& v = pair.verification;
    v.id = "643211";
    v.operator_name = v.date = "N/A";
    for (int year = kFirst; year <= kLast; ++year) {
        // Skipping before the draw means no random number is used for the lost ring, so the errors
        // after 1700 differ from those of the other kinds.
        if (kind == Slipped::missed_outer && year == kSlipYear)
            continue;
        const double width = remeasured(pair.original[year]);
        // The false ring comes from splitting one remeasured width, so the total growth stays the
        // same but for rounding.
        if (kind == Slipped::extra_inner && year == kSlipYear) { // one ring measured as two
            v.widths.push_back(to_hundredths(width * 0.55));
            v.widths.push_back(to_hundredths(width * 0.45));
            continue;
        }
        v.widths.push_back(width);
    }
    // The years follow from the ring count and one fixed end. A missed ring leaves 200 widths
    // dated 1601-1800, so rings before 1700 sit one year late; an extra one gives 202 dated
    // 1600-1801, so rings after 1700 do.
    const int rings = static_cast<int>(v.widths.size());
    if (kind == Slipped::missed_outer) {
        v.last_year = kLast;
        v.first_year = kLast - rings + 1;
    } else {
        v.first_year = kFirst;
        v.last_year = kFirst + rings - 1;
    }
    return pair;
}

RunResult run_of(const SlippedPair& pair, const std::string& original_name, const std::string& verification_name)
{
    // The names only label the result: the comparison is made from the series in memory, and no
    // file is opened here.
    RunResult r;
    r.original = {original_name, FormatCode::decadal, pair.original.id, 1};
    r.verification = {verification_name, FormatCode::decadal, pair.verification.id, 1};
    r.comparison = compare(pair.original, pair.verification);
    return r;
}

} // namespace remeter::plot::test
