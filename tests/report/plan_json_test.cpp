// Reconciliation plans as JSON: a plan reads back as written, with every kind of
// decision and what an operator records; a text that is no sound plan is refused,
// naming the plan's file and the edit at fault.
#include "report/plan_json.h"

#include "core/errors.h"
#include "core/readers.h"
#include "core/text_file.h"
#include "tests/support/test_support.h"

#include <gtest/gtest.h>

#include <string>

namespace remeter {
namespace {

// A proposal for the real series of the fixture against a copy that misses the ring
// of 1600 (rings 1599 and 1600 measured as one, dated from the outer end).
Plan real_proposal()
{
    TextFile file;
    file.open(test::fixture("co021-641121.rwl").string());
    const Series original = read_measurements(file, FormatCode::decadal, Input::original).series.front();
    Series verification = original;
    const auto at = static_cast<std::size_t>(1600 - original.first_year);
    verification.widths[at - 1] += verification.widths[at];
    verification.widths.erase(verification.widths.begin() + static_cast<long>(at));
    ++verification.first_year;
    for (std::size_t k = 0; k < verification.widths.size(); k += 7)
        verification.widths[k] += 0.05; // a few years to decide
    const Comparison c = compare(original, verification);
    Plan plan = propose(c, examine(c, 0.01), 0.01);
    plan.original = {"co021-641121.rwl", FormatCode::decadal, "641121", std::string(64, 'a')};
    plan.verification = {"remeasured.rwl", FormatCode::decadal_thou, "641121", std::string(64, 'b')};
    return plan;
}

TEST(PlanJson, APlanReadsBackAsWrittenWithEveryDecisionAndRecord)
{
    Plan plan = real_proposal();
    ASSERT_GE(plan.edits.size(), 8u);
    const Decision decisions[] = {{Choice::keep_original, kNotAvailable}, {Choice::take_verification, kNotAvailable},
                                  {Choice::mean, kNotAvailable},          {Choice::typed, 1.234},
                                  {Choice::delete_ring, kNotAvailable},   {Choice::typed, 0.0}};
    for (std::size_t k = 0; k < std::size(decisions); ++k) {
        Edit& e = plan.edits[k];
        e.decision = decisions[k];
        e.operator_name = "M. Ödegaard";
        e.date = "2026-12-16T18:55:00Z";
        e.note = "remeasured under the \"good\" lens\ttwice";
    }
    // An insert before the ring of the last edit, and a ring the verification lacks.
    Edit insert = plan.edits.back();
    insert.decision = {Choice::insert_ring, 0.07};
    insert.proposed = {Choice::typed, 0.5};
    insert.verification = kNotAvailable;
    plan.edits.insert(plan.edits.end() - 1, insert);

    const std::string text = plan_json_text(plan);
    const Plan read = read_plan(text, "p.json");
    EXPECT_EQ(read, plan);
    EXPECT_EQ(read.name, "p.json");
    EXPECT_EQ(plan_json_text(read), text);
    // What a fresh proposal says of every edit.
    EXPECT_NE(text.find("\"decision\": \"undecided\""), std::string::npos);
    EXPECT_NE(text.find("\"slip\": \"missing in verification\""), std::string::npos);
}

// A plan of one edit of year 2002 whose fields are `edit`, and its inputs.
std::string plan_text(const std::string& edits, const std::string& version = "1")
{
    const std::string hash(64, 'c');
    return "{\"remeter_plan\": " + version +
           ", \"original\": {\"file\": \"o.rwl\", \"format\": \"D\", \"series\": \"S1\", \"sha256\": \"" + hash +
           "\"}, \"verification\": {\"file\": \"v.rwl\", \"format\": \"X\", \"series\": \"S1\", \"sha256\": \"" + hash +
           "\"}, \"edits\": " + edits + "}";
}

std::string edit_text(const std::string& fields)
{
    return "{\"year\": 2002, \"original\": 1.2, \"verification\": 1.3, \"why\": [\"tolerance\"], \"proposed\": "
           "\"mean\", " +
           fields + "}";
}

TEST(PlanJson, RefusesWhatIsNoSoundPlanNamingTheFileAndTheEdit)
{
    const std::string decided = edit_text("\"decision\": \"mean\"");
    struct Case {
        const char* what;
        std::string text;
        const char* expected; // after "The plan "p.json""
    };
    const Case cases[] = {
        {"not JSON", "{\"remeter_plan\": 1,", ": it is not valid JSON (parse error at line 1, column 20"},
        {"not JSON at all", "\x89PNG\r\n", ": it is not valid JSON"},
        {"a number no double holds", "{\"remeter_plan\": 1e99999}",
         ": it is not valid JSON (number overflow parsing '1e99999')"},
        {"another JSON document", "{\"pairs\": []}", ": it is not a reconciliation plan"},
        {"a later version", plan_text("[]", "2"), ": it is a plan of version 2"},
        {"an input without a hash",
         "{\"remeter_plan\": 1, \"original\": {\"file\": \"o\", \"format\": \"D\", \"series\": \"\"}}",
         ": \"sha256\" is missing"},
        {"a format that is none", plan_text("[]").replace(plan_text("[]").find("\"X\""), 3, "\"Q\""),
         ": the verification's \"format\" is \"Q\", not the letter of a format (T, D, X, H, R, C, K, B, S, V)"},
        {"edits that are no list", plan_text("{}"), ": \"edits\" is not a list"},
        {"an edit that is no object", plan_text("[" + decided + ", 7]"), ", edit 2: it is not an object"},
        {"a year with a fraction", plan_text("[{\"year\": 1712.5}]"), ", edit 1: \"year\" is not a whole number"},
        {"a year no series holds", plan_text("[{\"year\": 12000}]"), ", edit 1: \"year\" 12000 is a year no series"},
        {"a huge year", plan_text("[{\"year\": 18446744073709551615}]"), ", edit 1: \"year\" 18446744073709551615"},
        {"a negative width", plan_text("[" + edit_text("\"decision\": \"typed\", \"width\": -0.5") + "]"),
         ", edit 1 (year 2002): \"width\" is a negative width"},
        {"a width in quotes", plan_text("[" + edit_text("\"decision\": \"insert\", \"width\": \"0.5\"") + "]"),
         ", edit 1 (year 2002): \"width\" is not a number"},
        {"a typed decision without width", plan_text("[" + edit_text("\"decision\": \"typed\"") + "]"),
         ", edit 1 (year 2002): \"width\" is missing"},
        {"a negative width of a series",
         plan_text("[{\"year\": 2002, \"original\": -1, \"proposed\": \"mean\", \"decision\": \"mean\"}]"),
         ", edit 1 (year 2002): \"original\" is a negative width"},
        {"a decision that is none", plan_text("[" + edit_text("\"decision\": \"maybe\"") + "]"),
         ", edit 1 (year 2002): \"decision\" is \"maybe\", not one of"},
        {"no decision", plan_text("[" + edit_text("\"note\": \"\"") + "]"),
         ", edit 1 (year 2002): \"decision\" is missing"},
        {"a reason that is none", plan_text("[" + edit_text("\"why\": [\"hunch\"], \"decision\": \"mean\"") + "]"),
         ", edit 1 (year 2002): \"why\" holds \"hunch\""},
        {"two rings inserted at one year",
         plan_text("[" + edit_text("\"decision\": \"insert\", \"width\": 0.5") + ", " +
                   edit_text("\"decision\": \"insert\", \"width\": 0.6") + "]"),
         ", edit 2 (year 2002): a second ring inserted at this year would collide with the first"},
        {"nesting deeper than a plan", plan_text("[" + std::string(100, '[') + std::string(100, ']') + "]"),
         ": it is not a plan (its JSON nests deeper"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        try {
            read_plan(c.text, "p.json");
            ADD_FAILURE() << "read";
        } catch (const Refusal& r) {
            EXPECT_EQ(std::string(r.what()).rfind(std::string("The plan \"p.json\"") + c.expected, 0), 0u) << r.what();
        }
    }
}

} // namespace
} // namespace remeter
