// Tests of compare_files with progress: what it reports after each row, and that a
// stop leaves no batch; the batch itself is the same as without progress.
#include "core/batch.h"

#include "tests/support/test_support.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace remeter {
namespace {

// One DECADAL 0.001 mm series of widths in thousandths, with LF line ends.
std::string decadal_thou(const std::string& id, int first_year, const std::vector<int>& widths)
{
    std::vector<double> mm;
    for (int w : widths)
        mm.push_back(w / 1000.0);
    return test::decadal_text({test::series(first_year, mm, id)}, FormatCode::decadal_thou, "\n");
}

const std::vector<int> kWidths = {812, 655, 903, 410, 388, 720, 515, 640, 290, 475, 530, 610, 705, 360};

// The original holds A, B and C; the verification C, A and D, so the batch has four
// rows: A, B (only in the original), C and D (only in the verification).
MeasurementFile original_file()
{
    return read_measurements(decadal_thou("A", 1901, kWidths) + decadal_thou("B", 1950, kWidths) +
                                 decadal_thou("C", 1903, kWidths),
                             "orig.rwl", FormatCode::decadal_thou, Input::original);
}

MeasurementFile verification_file()
{
    std::vector<int> changed = kWidths;
    changed[3] += 40;
    return read_measurements(decadal_thou("C", 1903, changed) + decadal_thou("A", 1901, kWidths) +
                                 decadal_thou("D", 1800, kWidths),
                             "ver.rwl", FormatCode::decadal_thou, Input::verification);
}

TEST(BatchProgress, ReportsEveryRowOfTheBatchInOrderAndGivesTheSameBatch)
{
    std::vector<std::pair<std::size_t, std::size_t>> calls;
    const std::optional<Batch> batch =
        compare_files(original_file(), verification_file(), [&](std::size_t done, std::size_t total) {
            calls.emplace_back(done, total);
            return true;
        });
    ASSERT_TRUE(batch);
    const std::vector<std::pair<std::size_t, std::size_t>> expected = {{0, 4}, {1, 4}, {2, 4}, {3, 4}, {4, 4}};
    EXPECT_EQ(calls, expected);

    const Batch plain = compare_files(original_file(), verification_file());
    ASSERT_EQ(batch->pairs.size(), plain.pairs.size());
    for (std::size_t k = 0; k < plain.pairs.size(); ++k) {
        SCOPED_TRACE(plain.pairs[k].id);
        EXPECT_EQ(batch->pairs[k].id, plain.pairs[k].id);
        EXPECT_EQ(batch->pairs[k].kind, plain.pairs[k].kind);
        EXPECT_EQ(batch->pairs[k].comparison.AVDIFSQ, plain.pairs[k].comparison.AVDIFSQ);
    }
    EXPECT_EQ(batch->counts.compared, 2);
    EXPECT_EQ(batch->counts.only_one_file, 2);
    EXPECT_EQ(plain.counts.compared, 2);
    EXPECT_EQ(plain.counts.only_one_file, 2);
}

TEST(BatchProgress, AStopLeavesNoBatchAndNoFurtherCall)
{
    // Before the first row, in the middle, among the rows only one file holds, after the last.
    for (const std::size_t stop_at : {0u, 1u, 3u, 4u}) {
        SCOPED_TRACE(stop_at);
        std::vector<std::size_t> seen;
        const std::optional<Batch> batch =
            compare_files(original_file(), verification_file(), [&](std::size_t done, std::size_t) {
                seen.push_back(done);
                return done < stop_at;
            });
        EXPECT_FALSE(batch);
        EXPECT_EQ(seen.back(), stop_at);
        EXPECT_EQ(seen.size(), stop_at + 1);
    }
}

TEST(BatchProgress, TwoFilesOfOneSeriesAreOneRow)
{
    const MeasurementFile a =
        read_measurements(decadal_thou("A", 1901, kWidths), "a.rwl", FormatCode::decadal_thou, Input::original);
    const MeasurementFile b =
        read_measurements(decadal_thou("OTHER", 1901, kWidths), "b.rwl", FormatCode::decadal_thou, Input::verification);
    std::vector<std::pair<std::size_t, std::size_t>> calls;
    const auto batch = compare_files(a, b, [&](std::size_t done, std::size_t total) {
        calls.emplace_back(done, total);
        return true;
    });
    ASSERT_TRUE(batch);
    ASSERT_EQ(batch->pairs.size(), 1u);
    EXPECT_EQ(batch->pairs[0].kind, PairOutcome::Kind::compared);
    const std::vector<std::pair<std::size_t, std::size_t>> expected = {{0, 1}, {1, 1}};
    EXPECT_EQ(calls, expected);
}

} // namespace
} // namespace remeter
