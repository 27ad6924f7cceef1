// The words of a reconciliation plan that the window and the page both show: each
// edit's row, and the live line of the decisions so far.
#include "present/plan_rows.h"

#include "core/errors.h"
#include "core/readers.h"
#include "core/run.h"
#include "core/text_file.h"
#include "tests/support/test_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace remeter::present {
namespace {

Edit edit(int year, int verification_year, double original, double verification, unsigned why, Decision proposed,
          Decision decision)
{
    Edit e;
    e.year = year;
    e.verification_year = verification_year;
    e.original = original;
    e.verification = verification;
    e.why = why;
    e.proposed = proposed;
    e.decision = decision;
    return e;
}

struct RowCase {
    const char* title;
    Edit edit;
    std::vector<std::string> row; // year, original, verification, mm, %, why, decision
};

TEST(PlanRows, EachColumnOfAnEditReadsAsTheTableShowsIt)
{
    const Decision undecided{};
    const double none = kNotAvailable;
    Edit slip = edit(1600, 1601, 1.2, 1.0, kListedForSlip | kListedForMark, {Choice::keep_original, none}, undecided);
    Edit extra = edit(1700, 1699, 0.5, 0.55, kListedForSlip | kListedForTolerance, {Choice::mean, none},
                      {Choice::insert_ring, 0.05});
    extra.slip = SlipKind::extra_in_verification;
    const RowCase cases[] = {
        {"a slip, marked, undecided: the proposal in brackets",
         slip,
         {"1600 (1601)", "1.200", "1.000", "0.200", "18.2", "slip (missing in verification), marked *",
          "undecided (proposed: original)"}},
        {"a ring inserted at a false ring's slip, the difference negative",
         extra,
         {"1700 (1699)", "0.500", "0.550", "-0.050", "-9.5", "slip (extra in verification), outside tolerance",
          "insert 0.05 mm"}},
        {"no verification width: dashes, a typed width to six digits",
         edit(1800, 1800, 2.25, none, kListedForTolerance, {Choice::keep_original, none}, {Choice::typed, 1.2345678}),
         {"1800", "2.250", "\u2013", "\u2013", "\u2013", "outside tolerance", "typed 1.23457 mm"}},
        {"two widths of nought: no percent",
         edit(1801, 1801, 0, 0, kListedForMark, {Choice::mean, none}, {Choice::take_verification, none}),
         {"1801", "0.000", "0.000", "0.000", "\u2013", "marked *", "verification"}},
    };
    for (const RowCase& c : cases) {
        const PlanRow r = plan_row(c.edit);
        EXPECT_EQ((std::vector<std::string>{r.year, r.original, r.verification, r.difference_mm, r.difference_percent,
                                            r.why, r.decision}),
                  c.row)
            << c.title;
    }
    for (const auto& [choice, text] : std::vector<std::pair<Choice, std::string>>{{Choice::keep_original, "original"},
                                                                                  {Choice::mean, "mean"},
                                                                                  {Choice::delete_ring, "delete"},
                                                                                  {Choice::undecided, "undecided"}})
        EXPECT_EQ(decision_text({choice, kNotAvailable}), text);
}

// The fixture's series against a remeasurement that misses the ring of 1600.
class LiveLine : public ::testing::Test {
protected:
    void SetUp() override
    {
        TextFile file;
        file.open(test::fixture("co021-641121.rwl").string());
        original = read_measurements(file, FormatCode::decadal, Input::original).series.front();
        verification = original;
        for (int year = original.first_year; year <= original.last_year; ++year) {
            double& w = verification.widths[static_cast<std::size_t>(year - original.first_year)];
            w = std::round(w * (1.0 + 0.01 * (((year * 7) % 5 + 5) % 5 - 2)) * 100) / 100;
        }
        verification.widths.erase(verification.widths.begin() + (1600 - original.first_year));
        ++verification.first_year;
        const RunResult run{{"o.rwl", FormatCode::decadal, original.id, 1},
                            {"v.rwl", FormatCode::decadal, verification.id, 1},
                            compare(original, verification)};
        plan = propose(run, examine(run));
    }
    std::string live() const { return live_line(plan, {original, "o.rwl", ""}, {verification, "v.rwl", ""}, 0.01); }
    int slip() const
    {
        for (std::size_t k = 0; k < plan.edits.size(); ++k)
            if (plan.edits[k].why & kListedForSlip)
                return static_cast<int>(k);
        return -1;
    }

    Series original;
    Series verification;
    Plan plan;
};

TEST_F(LiveLine, SaysTheSpanTheUndecidedAndTheAgreementAgainstEachInput)
{
    ASSERT_GT(plan.edits.size(), 2u);
    ASSERT_GE(slip(), 0);
    const std::string against_original =
        ".  Against the original: hardwoods ACCEPT, conifers ACCEPT, 100.0 % within tolerance, no slip.  Against the "
        "verification: ";
    const std::string all_undecided = "Reconciled 1250\u20131963, with the proposals for " +
                                      std::to_string(plan.edits.size()) + " undecided edits" + against_original;
    EXPECT_EQ(live().rfind(all_undecided, 0), 0u) << live();
    EXPECT_NE(live().find(", 1 slip."), std::string::npos) << live();

    for (Edit& e : plan.edits)
        e.decision = e.proposed;
    plan.edits.front().decision = {};
    EXPECT_EQ(live().rfind("Reconciled 1250\u20131963, with the proposals for 1 undecided edit" + against_original, 0),
              0u)
        << live();

    plan.edits.front().decision = {Choice::keep_original, kNotAvailable};
    plan.edits[static_cast<std::size_t>(slip())].decision = {Choice::delete_ring, kNotAvailable};
    EXPECT_EQ(live().rfind("Reconciled 1250\u20131962.  Against the original: ", 0), 0u) << live();

    plan.edits.front().decision = {Choice::typed, -1};
    std::string refusal;
    try {
        apply(plan, {original, "o.rwl", ""}, {verification, "v.rwl", ""}, true);
    } catch (const Refusal& r) {
        refusal = r.what();
    }
    ASSERT_FALSE(refusal.empty());
    EXPECT_EQ(live(), "The decisions cannot be applied: " + refusal);
}

TEST(AgreementAgainst, SaysSoWhenTheTwoShareNoYear)
{
    Series a;
    a.first_year = 1000;
    a.last_year = 1001;
    a.widths = {1, 2};
    Series b = a;
    b.first_year = 1500;
    b.last_year = 1501;
    EXPECT_EQ(agreement_against(a, b, 0.01), "no common year");
}

} // namespace
} // namespace remeter::present
