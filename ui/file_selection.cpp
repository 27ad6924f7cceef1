// Steps 1 to 3: the three files chosen by dialog, typed or taken back, checked and
// opened; the numbered backups of the output file; Close All and Reopen All.
#include "ui/main_form.h"

#include "core/errors.h"
#include "core/paths.h"
#include "core/readers.h"
#include "ui/file_filters.h"
#include "ui/texts.h"

#include <QComboBox>
#include <QLineEdit>

#include <algorithm>
#include <filesystem>

namespace remeter::ui {

using present::Slot;

namespace fs = std::filesystem;

namespace {

const char* const kOutputFilter = "Verification Output Files (*.ver)|*.ver|All files (*)|*";

// "Exists" means a file, not a folder.
bool file_exists(const std::string& name)
{
    std::error_code ec;
    return !name.empty() && fs::is_regular_file(name, ec);
}

// An empty name, or one of blanks only, names no file.
bool names_nothing(const std::string& name)
{
    return std::all_of(name.begin(), name.end(), [](char c) { return c == ' '; });
}

std::string quoted(const std::string& name) { return "\"" + name + "\""; }

// A text "NAME (series ID)", as the input boxes show a series of several: NAME and ID.
std::optional<std::pair<std::string, std::string>> split_series(const std::string& text)
{
    static const std::string open = " (series ";
    const std::size_t at = text.rfind(open);
    if (at == std::string::npos || !text.ends_with(")") || at + open.size() + 1 >= text.size())
        return std::nullopt;
    return std::make_pair(text.substr(0, at), text.substr(at + open.size(), text.size() - at - open.size() - 1));
}

// A text without a single digit holds no number, so no ring width in any format.
bool plainly_no_series(const std::string& text)
{
    return std::none_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

std::string output_is_input(const std::string& name, Slot input)
{
    return "The output file " + quoted(name) + " is the " +
           role_name(input == Slot::original ? Input::original : Input::verification) +
           " file, which the report would be written into.  Please select another file name.";
}

std::string print_copy_refused(const std::string& name)
{
    return "The output file " + quoted(name) +
           " is remeterprint.txt, which this program requires for its print copy.  Please select another file name.";
}

} // namespace

TextFile& TRemeterMainForm::input_file(Slot slot)
{
    return slot == Slot::original ? session_.files().RWFILE : session_.files().VERFILE;
}

std::string TRemeterMainForm::shown_name(Slot slot)
{
    const std::string& series = session_.series(slot);
    return series.empty() ? session_.name(slot) : session_.name(slot) + " (series " + series + ")";
}

void TRemeterMainForm::new_action() { session_.new_action(); }

void TRemeterMainForm::close_slot(Slot slot)
{
    session_.close(slot);
    showFileState(present::step_of(slot), QString::fromLatin1(file_closed_text(slot)));
}

// The window shows the refusal's effect before the message: nothing the user does
// while the box is open can find the refused name still in use.
void TRemeterMainForm::refuse(Slot slot, const std::string& why)
{
    close_slot(slot);
    controls(slot).edit->clear();
    CheckFileStatus();
    message(why);
}

std::string TRemeterMainForm::invalid_name_text(Slot slot, const std::string& name) const
{
    const char* prefix = slot == Slot::original ? "Invalid path/filename specified for original measurement file: "
                         : slot == Slot::verification
                             ? "Invalid path/filename specified for verification measurement file: "
                             : "Invalid path/filename specified for output file: ";
    std::error_code ec;
    if (name.empty())
        return prefix + std::string("no name is given.");
    if (names_nothing(name))
        return prefix + std::string("the name holds only blanks.");
    if (fs::is_directory(name, ec))
        return prefix + quoted(name) + " is a folder, not a file.";
    return prefix + quoted(name) + " does not exist.";
}

// ---- Choosing by dialog ----

void TRemeterMainForm::chooseFile(Slot slot)
{
    if (slot == Slot::output)
        choose_output();
    else
        choose_input(slot);
}

void TRemeterMainForm::choose_input(Slot slot)
{
    new_action();
    FileDialogRequest request;
    request.objectName = QStringLiteral("OpenFileDialog");
    request.caption =
        slot == Slot::original ? QStringLiteral("Select Original File") : QStringLiteral("Select Verification File");
    request.filter = QString::fromStdString(measurement_filter());
    request.existingOnly = true;
    const std::optional<QString> chosen = interaction_.chooseFile(this, request);
    if (!chosen)
        return;
    const std::string name = chosen->toStdString();
    if (!file_exists(name)) {
        std::error_code ec;
        const std::string why = fs::is_directory(name, ec) ? "is a folder, not a file" : "does not exist";
        message("The file you have named, " + quoted(name) + ", " + why + ".  Please select another name.");
        return;
    }
    session_.name(slot) = name;
    session_.series(slot).clear(); // a file chosen anew: its series too
    check_input(slot, true);
}

void TRemeterMainForm::choose_output()
{
    new_action();
    FileDialogRequest request;
    request.objectName = QStringLiteral("OpenOutFileDialog");
    request.caption = QStringLiteral("Select Output File (an existing file is kept as remeteroutput.bak)");
    request.filter = QString::fromLatin1(kOutputFilter);
    request.existingOnly = false;
    request.askBeforeReplacing = false; // nothing is replaced: the file goes to the backup
    // The caption says where an existing file goes: "File name:" keeps its place.
    const std::optional<QString> chosen = interaction_.chooseFile(this, request);
    if (!chosen)
        return;
    const std::string name = chosen->toStdString();
    // A name refused in the dialog leaves the slot as it was.
    try {
        if (const std::optional<std::string> refused = create_output(name)) {
            if (!is_blank(session_.files().IN3FILE) && !session_.files().OUTFILE.is_open())
                close_slot(Slot::output);
            message(*refused);
            return;
        }
    } catch (const IoError& e) {
        close_slot(Slot::output);
        CheckFileStatus();
        message(std::string(e.what()));
        return;
    }
    session_.files().IN3FILE = name;
    session_.forget_used(present::Slot::output);
    controls(Slot::output).edit->setText(*chosen);
    showFileState(present::step_of(Slot::output), QString::fromLatin1(file_open_text(Slot::output)));
    CheckFileStatus();
}

// ---- Checking a slot ----

void TRemeterMainForm::checkSlot(Slot slot)
{
    new_action();
    if (slot == Slot::output)
        check_output();
    else
        check_input(slot);
}

void TRemeterMainForm::check_input(Slot slot, bool guess)
{
    const std::string given = session_.name(slot);
    std::string name = given;
    std::string wanted = session_.series(slot);
    if (!file_exists(given))
        if (const auto split = split_series(given)) {
            name = split->first;
            wanted = split->second;
        }
    // A NUL ends a name for the system (a damaged settings file may hold one): such a
    // name would open a file other than the one shown and reported.
    if (names_nothing(name) || name.find('\0') != std::string::npos || !file_exists(name)) {
        refuse(slot, invalid_name_text(slot, given));
    } else {
        try {
            input_file(slot).open(name);
            session_.name(slot) = name;
            session_.forget_used(slot);
            // Read on its own: the slot's file stays at its start for the run.
            TextFile probe;
            probe.open(name);
            const std::string text = probe.read_rest(kMaxMeasurementFile, false); // a binary format's bytes too
            const std::optional<FormatCode> guessed = guess ? list_format(text, session_.format(slot)) : std::nullopt;
            if (guessed && *guessed != session_.format(slot)) {
                session_.format(slot) = *guessed;
                show_code(controls(slot).format, *guessed);
                session_.format_set_from_content(slot, *guessed);
            }
            if (take_series(slot, text, wanted)) {
                controls(slot).edit->setText(QString::fromStdString(shown_name(slot)));
                showFileState(present::step_of(slot), QString::fromLatin1(file_open_text(slot)));
            }
        } catch (const IoError& e) {
            refuse(slot, e.what());
        }
    }
    CheckFileStatus();
}

bool TRemeterMainForm::take_series(Slot slot, const std::string& text, const std::string& wanted,
                                   std::string* refusal_out)
{
    const Input input = slot == Slot::original ? Input::original : Input::verification;
    const std::string name = session_.name(slot);
    session_.series(slot) = wanted;
    MeasurementFile file;
    try {
        file = read_file_as(text, name, session_.format(slot), input);
    } catch (const Refusal& refusal) {
        // The run refuses it with the reader's message, unless there is nothing to read.
        if (plainly_no_series(text)) {
            refuse(slot, refusal.what());
            return false;
        }
        if (refusal_out)
            *refusal_out = refusal.what();
        return true;
    }
    // A series refused while reading is refused when asked for, with its reason.
    for (const RefusedSeries& r : file.refused)
        if (!wanted.empty() && r.id == wanted) {
            refuse(slot, r.reason);
            return false;
        }
    if (file.series.empty() || (file.series.size() == 1 && file.refused.empty())) {
        // A file of one series: it must be the one asked for by name, if any (a file
        // replaced since, or a name typed with another series, is no other specimen's).
        if (!wanted.empty() && file.series.size() == 1) {
            try {
                choose_series(file, wanted, input);
            } catch (const Refusal& refusal) {
                refuse(slot, refusal.what());
                return false;
            }
        }
        session_.series(slot).clear();
        sole_series_[static_cast<std::size_t>(slot)] = file.series.size() == 1 ? file.series[0].id : std::string();
        return true;
    }
    sole_series_[static_cast<std::size_t>(slot)].clear();
    for (const Series& s : file.series)
        if (!wanted.empty() && s.id == wanted)
            return true;

    SeriesRequest request;
    request.title = slot == Slot::original ? QStringLiteral("Choose the Series of the Original File")
                                           : QStringLiteral("Choose the Series of the Verification File");
    std::string prompt =
        "\"" + name + "\" holds " + std::to_string(file.series.size() + file.refused.size()) + " series";
    if (!wanted.empty())
        prompt += ", none of them \"" + wanted + "\"";
    if (!file.refused.empty())
        prompt += "; " + std::to_string(file.refused.size()) +
                  " could not be read: " + present::refused_series_list(file.refused); // which, and why the first
    // The series of the other file's identifier first (the one chosen there, or the one
    // its file holds), so that the pair is one specimen's; where this file does not hold
    // it, the text says so, as any row chosen then is another specimen's.
    const Slot other_slot = slot == Slot::original ? Slot::verification : Slot::original;
    const std::string& other = session_.series(other_slot).empty() ? sole_series_[static_cast<std::size_t>(other_slot)]
                                                                   : session_.series(other_slot);
    if (!other.empty() &&
        std::none_of(file.series.begin(), file.series.end(), [&](const Series& s) { return s.id == other; }))
        prompt += ".  It does not hold " + other + ", the series of the " +
                  role_name(input == Input::original ? Input::verification : Input::original) + " file";
    prompt += ".  Choose the one to compare as the " + std::string(role_name(input)) + " series.";
    request.text = QString::fromStdString(prompt);
    for (const Series& s : file.series) {
        if (!other.empty() && s.id == other)
            request.current = static_cast<int>(request.rows.size());
        request.rows.push_back({QString::fromStdString(s.id), s.first_year, s.last_year, s.years()});
    }
    const std::optional<int> picked = interaction_.chooseSeries(this, request);
    if (!picked || *picked < 0 || static_cast<std::size_t>(*picked) >= file.series.size()) {
        // Refused like any refused name, without a box: the user has just said no.
        close_slot(slot);
        controls(slot).edit->clear();
        session_.set_note(series_not_chosen_text(present::step_of(slot)));
        return false;
    }
    session_.series(slot) = file.series[static_cast<std::size_t>(*picked)].id;
    return true;
}

void TRemeterMainForm::reread_series(Slot slot)
{
    if (!session_.is_open(slot))
        return;
    new_action();
    std::string refusal;
    try {
        const std::string name = session_.name(slot);
        // The run reads the slot's file from where it stands: from its start again,
        // whatever a run before read of it.
        input_file(slot).open(name);
        TextFile probe;
        probe.open(name);
        if (take_series(slot, probe.read_rest(kMaxMeasurementFile, false), session_.series(slot), &refusal)) {
            controls(slot).edit->setText(QString::fromStdString(shown_name(slot)));
            session_.set_note(refusal.empty() ? read_again_text(slot, present::format_title(session_.format(slot)))
                                              : refusal);
        }
    } catch (const IoError& e) {
        refuse(slot, e.what());
        return;
    }
    CheckFileStatus();
    if (!refusal.empty())
        message(refusal); // at once, not only when the run refuses it
}

void TRemeterMainForm::rewind_inputs()
{
    for (const Slot slot : {Slot::original, Slot::verification})
        if (session_.is_open(slot))
            input_file(slot).open(session_.name(slot));
}

void TRemeterMainForm::check_output()
{
    const std::string name = session_.files().IN3FILE;
    try {
        if (names_nothing(name)) {
            refuse(Slot::output, invalid_name_text(Slot::output, name));
        } else if (const std::optional<std::string> refused = create_output(name)) {
            refuse(Slot::output, *refused);
        } else {
            session_.files().IN3FILE = name;
            session_.forget_used(present::Slot::output);
            controls(Slot::output).edit->setText(QString::fromStdString(name));
            showFileState(present::step_of(Slot::output), QString::fromLatin1(file_open_text(Slot::output)));
        }
    } catch (const IoError& e) {
        refuse(Slot::output, e.what());
    }
    CheckFileStatus();
}

bool TRemeterMainForm::names_print_copy(const std::string& name) const
{
    return same_file(name, (fs::path(session_.files().REMETERPATH) / PRINTFILE).string());
}

// The output file is created empty under `name`; what an existing file of that
// name holds goes to the backup first. When it cannot be moved, the name is
// refused and the file stays as it was.
std::optional<std::string> TRemeterMainForm::create_output(const std::string& name)
{
    RunFiles& s = session_.files();
    if (names_print_copy(name))
        return print_copy_refused(name);
    for (const Slot input : {Slot::original, Slot::verification})
        if (session_.is_open(input) && same_file(name, session_.name(input)))
            return output_is_input(name, input);
    // The open output file is let go before its file is moved or made anew.
    if (s.OUTFILE.is_open() && same_file(s.OUTFILE.name(), name))
        s.OUTFILE.release();
    if (std::optional<std::string> refused = back_up_output(name, session_.files().REMETERPATH))
        return refused;
    s.OUTFILE.create(name);
    return std::nullopt;
}

// ---- The edit boxes ----

void TRemeterMainForm::boxEntered(Slot slot) { set_edit_focus_colour(controls(slot).edit, true); }

void TRemeterMainForm::take_box(Slot slot)
{
    new_action();
    QLineEdit* edit = controls(slot).edit;
    const std::string text = edit->text().toStdString();
    // A box left as it shows its open file is no new choice: its format, name and series
    // stay (compared as shown: a name or identifier that is no UTF-8 is shown as it can).
    const bool unchanged =
        slot != Slot::output && session_.is_open(slot) && edit->text() == QString::fromStdString(shown_name(slot));
    if (unchanged) {
        check_input(slot, false);
        return;
    }
    session_.name(slot) = text;
    if (slot != Slot::output)
        session_.series(slot).clear(); // the series is the one the text names, if any
    if (slot == Slot::output)
        check_output();
    else
        check_input(slot, true);
}

void TRemeterMainForm::boxLeft(Slot slot)
{
    set_edit_focus_colour(controls(slot).edit, false);
    take_box(slot);
}

// ---- Close All and Reopen All ----

void TRemeterMainForm::CloseAll1Click()
{
    new_action();
    guarded([this] {
        for (const Slot slot : present::kSlots) {
            if (slot == Slot::output && session_.files().OUTFILE.is_open())
                session_.files().OUTFILE.close(); // what reached the file is checked
            close_slot(slot);
            controls(slot).edit->clear();
        }
        showGuidance(QString::fromLatin1(kGuidanceAfterCloseAll));
    });
}

// Takes each blank slot back from its box, as a run left it or as the user typed
// it; an empty box is skipped without a message.
void TRemeterMainForm::ReopenAll1Click()
{
    new_action();
    // A name typed into a box that still has the focus is a new choice, taken as Enter
    // takes it (its format set from its content), not a name to reopen.
    take_focused_box();
    for (const Slot slot : present::kSlots) {
        if (!is_blank(session_.name(slot)))
            continue;
        const std::string name = controls(slot).edit->text().toStdString();
        if (names_nothing(name))
            continue;
        session_.name(slot) = name;
        if (slot != Slot::output)
            session_.series(slot).clear(); // the series is the one the box names, if any
        if (slot == Slot::output)
            check_output();
        else
            check_input(slot);
    }
    CheckFileStatus();
}

} // namespace remeter::ui
