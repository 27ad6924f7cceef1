// The main window's session without a window: the guidance rule and the rules that
// refuse a run, from the slots' names, open files and what the last run used.
#include "present/run_session.h"

#include "tests/support/test_support.h"

#include <gtest/gtest.h>

namespace remeter::present {
namespace {

class Session : public ::testing::Test {
protected:
    Session() { set_start_values(s.files(), scratch.path().string()); }

    // Chooses and opens the slot's file, as the window does once a name is accepted.
    void open(Slot slot, const std::string& name)
    {
        s.name(slot) = name;
        if (slot == Slot::output)
            s.files().OUTFILE.create((scratch.path() / name).string());
        else
            (slot == Slot::original ? s.files().RWFILE : s.files().VERFILE).open_text("", name);
    }

    remeter::test::ScratchDirectory scratch;
    RunSession s;
};

TEST_F(Session, GuidanceSaysWhichFilesAreStillToBeChosen)
{
    const struct {
        std::vector<Slot> chosen;
        const char* says;
    } cases[] = {
        {{},
         "Choose the original, verification and output files in steps 1 to 3, then check the data formats in "
         "step 4."},
        {{Slot::original},
         "Choose the verification and output files in steps 2 and 3, then check the data formats "
         "in step 4."},
        {{Slot::verification},
         "Choose the original and output files in steps 1 and 3, then check the data formats "
         "in step 4."},
        {{Slot::original, Slot::output},
         "Choose the verification file in step 2, then check the data formats in "
         "step 4."},
        {{Slot::original, Slot::verification, Slot::output}, kGuidanceAllChosen},
    };
    for (const auto& c : cases) {
        for (Slot slot : kSlots)
            s.name(slot) = NO_FILE;
        for (Slot slot : c.chosen)
            s.name(slot) = "a.rw";
        EXPECT_EQ(s.guidance(), c.says);
    }
}

// A note of the last action (a series not chosen, formats set from the content) is
// said instead, until the next action.
TEST_F(Session, NotesOfTheLastActionStandUntilTheNext)
{
    s.format_set_from_content(Slot::verification, FormatCode::decadal_thou);
    EXPECT_EQ(s.guidance(), "The verification file looks like DECADAL 0.001 mm: its format is set to X.  Change it in "
                            "step 4 if that is wrong.");
    s.format_set_from_content(Slot::original, FormatCode::trims);
    EXPECT_EQ(s.guidance(), "By their content the formats of the original and verification files are set to T / X.  "
                            "Change them in step 4 if that is wrong.");
    s.set_note(series_not_chosen_text(1));
    EXPECT_EQ(s.guidance(), "No series was chosen: choose the original file again in step 1 and pick one of its "
                            "series.");
    s.new_action();
    EXPECT_FALSE(s.formats_were_set());
    EXPECT_EQ(s.guidance(), guidance_to_choose({1, 2, 3}));
}

TEST_F(Session, ARunNeedsItsThreeFilesOpenAndSaysHowToOpenTheOthers)
{
    EXPECT_EQ(s.run_refusal(), "The original, verification and output files are not chosen yet.  Choose them in "
                               "steps 1 to 3 before pressing \"Remeter Measurements\".");
    open(Slot::original, "o.rw");
    open(Slot::verification, "v.rw");
    open(Slot::output, "out.txt");
    EXPECT_EQ(s.run_refusal(), "");

    // After a run: its slots are closed, and Reopen All can open what it used.
    for (Slot slot : kSlots)
        s.close(slot);
    s.remember_run({"o.rw", "v.rw", "out.txt"}, {"A1", ""});
    EXPECT_EQ(s.used(Slot::original), "o.rw");
    EXPECT_EQ(s.used_series(Slot::original), "A1");
    EXPECT_EQ(s.run_refusal(), "The last run closed the original, verification and output files (\"o.rw\", "
                               "\"v.rw\", \"out.txt\").  Choose \"File | Reopen All\" to open them again, or choose "
                               "other files in steps 1 to 3.");

    // A slot chosen anew forgets what the run left there; one closed forgets it too.
    open(Slot::original, "other.rw");
    s.forget_used(Slot::original);
    s.close(Slot::output);
    EXPECT_EQ(s.used_series(Slot::original), "");
    EXPECT_EQ(s.run_refusal(), "The last run closed the verification file (\"v.rw\").  Choose \"File | Reopen All\" "
                               "to open it again, or choose other files in step 2.  The output file is not chosen "
                               "yet.  Choose it in step 3 before pressing \"Remeter Measurements\".");
    EXPECT_TRUE(is_blank(s.name(Slot::output)));
}

} // namespace
} // namespace remeter::present
