// The start-up values and the settings file "remeterwin.ini": the three file names,
// the two format codes, then the series of the original and of the verification file
// (lines an older settings file does not have: its files take no series).
#include "ui/main_form.h"

#include "core/errors.h"
#include "core/formats/registry.h"
#include "ui/texts.h"

#include <QComboBox>
#include <QLineEdit>

#include <filesystem>
#include <limits>

namespace remeter::ui {

using present::Slot;

namespace fs = std::filesystem;

namespace {

// A name line is taken whole, blanks at either end included; a missing line is empty.
std::string read_name_line(TextFile& file)
{
    if (file.eof())
        return "";
    std::string line = file.read_text(std::numeric_limits<std::size_t>::max());
    file.skip_line();
    return line;
}

// A code line counts by its first character, a format's letter or 'A'; a missing or
// empty line, or any other character, stands for DECADAL 0.01 mm.
FormatCode read_code_line(TextFile& file)
{
    if (file.eof())
        return FormatCode::decadal;
    const std::string first = file.read_text(1);
    file.skip_line();
    return (first.empty() ? std::nullopt : format_code_of_letter(first[0])).value_or(FormatCode::decadal);
}

} // namespace

void TRemeterMainForm::FormCreate()
{
    std::error_code ec;
    const fs::path here = fs::current_path(ec);
    set_start_values(session_.files(), here.string());
    show_codes();
    for (const Slot slot : present::kSlots)
        showFileState(present::step_of(slot), QString::fromLatin1(file_closed_text(slot)));
    CheckFileStatus(); // where to begin
}

void TRemeterMainForm::GetSettings1Click()
{
    new_action();
    guarded([this] {
        RunFiles& s = session_.files();
        std::error_code ec;
        if (!fs::is_regular_file(SETFILE, ec)) {
            message(QStringLiteral("The remeterwin.ini file does not exist."));
        } else {
            TextFile settings;
            settings.open(SETFILE);
            s.IN1FILE = read_name_line(settings);
            // An editor may have saved the file with a UTF-8 byte-order mark.
            if (s.IN1FILE.rfind("\xEF\xBB\xBF", 0) == 0)
                s.IN1FILE.erase(0, 3);
            s.IN2FILE = read_name_line(settings);
            s.IN3FILE = read_name_line(settings);
            s.RWFORMAT = read_code_line(settings);
            s.VERFORMAT = read_code_line(settings);
            s.RWSERIES = read_name_line(settings);
            s.VERSERIES = read_name_line(settings);
        }
        show_codes();
        // A blank name line stands for a file not chosen: nothing to refuse.
        for (const Slot slot : present::kSlots) {
            const std::string& name = session_.name(slot);
            if (name.find_first_not_of(' ') == std::string::npos) {
                close_slot(slot);
                controls(slot).edit->clear();
            } else if (slot == Slot::output) {
                check_output();
            } else {
                check_input(slot);
            }
        }
        CheckFileStatus();
    });
}

void TRemeterMainForm::SaveSettings1Click()
{
    // A name typed into a box that still has the focus (the menu leaves it there) is
    // taken first, as Enter takes it: the file saved holds the name the box shows.
    take_focused_box();
    guarded([this] {
        const RunFiles& s = session_.files();
        // What the window shows: a slot the last run used saves the name its box
        // shows, the name Reopen All would take.
        std::array<std::string, 3> names = {s.IN1FILE, s.IN2FILE, s.IN3FILE};
        std::array<std::string, 2> series = {s.RWSERIES, s.VERSERIES};
        for (std::size_t k = 0; k < 3; ++k)
            if (const present::Slot slot = present::kSlots[k]; is_blank(names[k]) && !session_.used(slot).empty()) {
                names[k] = session_.used(slot);
                if (k < 2)
                    series[k] = session_.used_series(slot);
            }
        std::error_code ec;
        fs::remove(SETFILEBAK, ec); // one generation; failures are not reported
        fs::rename(SETFILE, SETFILEBAK, ec);
        OutputFile settings;
        settings.create(SETFILE);
        std::string text;
        for (const std::string& name : names) {
            text += name;
            text += "\r\n";
        }
        for (FormatCode code : {s.RWFORMAT, s.VERFORMAT}) {
            text += format_letter(code);
            text += "\r\n";
        }
        // The series lines only when a series is chosen: without one the file is
        // the same as an older one.
        if (!series[0].empty() || !series[1].empty())
            for (const std::string& id : series) {
                text += id;
                text += "\r\n";
            }
        settings.write(text);
        settings.close();
        message(QStringLiteral("Input data saved to initialization file."));
    });
}

// Back to the start: no file chosen, and none open, so that no run can read a file
// whose name the window no longer shows, with formats it was not chosen for.
void TRemeterMainForm::ResetSettings1Click()
{
    new_action();
    RunFiles& s = session_.files();
    for (const Slot slot : present::kSlots) {
        close_slot(slot);
        controls(slot).edit->clear();
    }
    s.RWFORMAT = s.VERFORMAT = FormatCode::decadal;
    show_codes();
    CheckFileStatus();
}

} // namespace remeter::ui
