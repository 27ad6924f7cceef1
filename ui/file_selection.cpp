// Steps 1 to 3: the three files chosen by dialog, typed or taken back, checked and
// opened; the numbered backups of the output file; Close All and Reopen All.
#include "ui/main_form.h"

#include "core/errors.h"
#include "core/paths.h"
#include "core/readers.h"
#include "ui/texts.h"

#include <QComboBox>
#include <QLineEdit>

#include <algorithm>
#include <filesystem>

namespace remeter::ui {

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

std::string print_copy_refused(const std::string& name)
{
    return "The output file " + quoted(name) +
           " is remeterprint.txt, which this program requires for its print copy.  Please select another file name.";
}

} // namespace

std::string& TRemeterMainForm::slot_name(int panel) { return session_.name(present::slot_of_step(panel)); }

std::string& TRemeterMainForm::slot_series(int panel) { return session_.series(present::slot_of_step(panel)); }

FormatCode& TRemeterMainForm::slot_format(int panel) { return session_.format(present::slot_of_step(panel)); }

QComboBox* TRemeterMainForm::slot_list(int panel) const { return panel == 1 ? ComboRWDataFormat : ComboVerDataFormat; }

std::string TRemeterMainForm::shown_name(int panel)
{
    const std::string& series = slot_series(panel);
    return series.empty() ? slot_name(panel) : slot_name(panel) + " (series " + series + ")";
}

void TRemeterMainForm::new_action() { session_.new_action(); }

QLineEdit* TRemeterMainForm::slot_edit(int panel) const
{
    return panel == 1 ? RWFileEdit : panel == 2 ? VerFileEdit : OutFileEdit;
}

bool TRemeterMainForm::slot_open(int panel) const { return session_.is_open(present::slot_of_step(panel)); }

void TRemeterMainForm::close_slot(int panel)
{
    session_.close(present::slot_of_step(panel));
    showFileState(panel, QString::fromLatin1(file_closed_text(panel)));
}

// The window shows the refusal's effect before the message: nothing the user does
// while the box is open can find the refused name still in use.
void TRemeterMainForm::refuse(int panel, const std::string& why)
{
    close_slot(panel);
    slot_edit(panel)->clear();
    CheckFileStatus();
    message(why);
}

std::string TRemeterMainForm::invalid_name_text(int panel, const std::string& name) const
{
    const char* prefix = panel == 1   ? "Invalid path/filename specified for original measurement file: "
                         : panel == 2 ? "Invalid path/filename specified for verification measurement file: "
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

void TRemeterMainForm::OpenRWFile() { choose_input(1); }

void TRemeterMainForm::OpenVerFile() { choose_input(2); }

void TRemeterMainForm::choose_input(int panel)
{
    new_action();
    FileDialogRequest request;
    request.objectName = QStringLiteral("OpenFileDialog");
    request.caption = panel == 1 ? QStringLiteral("Select Original File") : QStringLiteral("Select Verification File");
    request.filter = QString::fromLatin1(kMeasurementFilter);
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
    slot_name(panel) = name;
    slot_series(panel).clear(); // a file chosen anew: its series too
    check_input(panel, true);
}

void TRemeterMainForm::OpenOutFile()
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
                close_slot(3);
            message(*refused);
            return;
        }
    } catch (const IoError& e) {
        close_slot(3);
        CheckFileStatus();
        message(std::string(e.what()));
        return;
    }
    session_.files().IN3FILE = name;
    session_.forget_used(present::Slot::output);
    OutFileEdit->setText(*chosen);
    showFileState(3, QString::fromLatin1(file_open_text(3)));
    CheckFileStatus();
}

// ---- Checking a slot ----

void TRemeterMainForm::check_rwfile()
{
    new_action();
    check_input(1);
}

void TRemeterMainForm::check_verfile()
{
    new_action();
    check_input(2);
}

void TRemeterMainForm::check_outfile()
{
    new_action();
    check_output();
}

void TRemeterMainForm::check_input(int panel, bool guess)
{
    const std::string given = slot_name(panel);
    std::string name = given;
    std::string wanted = slot_series(panel);
    if (!file_exists(given))
        if (const auto split = split_series(given)) {
            name = split->first;
            wanted = split->second;
        }
    if (names_nothing(name) || !file_exists(name)) {
        refuse(panel, invalid_name_text(panel, given));
    } else {
        try {
            (panel == 1 ? session_.files().RWFILE : session_.files().VERFILE).open(name);
            slot_name(panel) = name;
            session_.forget_used(present::slot_of_step(panel));
            // Read on its own: the slot's file stays at its start for the run.
            TextFile probe;
            probe.open(name);
            const std::string text = probe.read_rest(kMaxMeasurementFile, false); // a binary format's bytes too
            const std::optional<FormatCode> guessed = guess ? sniff_format(text) : std::nullopt;
            if (guessed && *guessed != slot_format(panel)) {
                slot_format(panel) = *guessed;
                show_code(slot_list(panel), *guessed);
                session_.format_set_from_content(present::slot_of_step(panel), *guessed);
            }
            if (take_series(panel, text, wanted)) {
                slot_edit(panel)->setText(QString::fromStdString(shown_name(panel)));
                showFileState(panel, QString::fromLatin1(file_open_text(panel)));
            }
        } catch (const IoError& e) {
            refuse(panel, e.what());
        }
    }
    CheckFileStatus();
}

bool TRemeterMainForm::take_series(int panel, const std::string& text, const std::string& wanted,
                                   std::string* refusal_out)
{
    const Input input = panel == 1 ? Input::original : Input::verification;
    const std::string name = slot_name(panel);
    slot_series(panel) = wanted;
    MeasurementFile file;
    try {
        file = read_file_as(text, name, slot_format(panel), input);
    } catch (const Refusal& refusal) {
        // The run refuses it with the reader's message, unless there is nothing to read.
        if (plainly_no_series(text)) {
            refuse(panel, refusal.what());
            return false;
        }
        if (refusal_out)
            *refusal_out = refusal.what();
        return true;
    }
    if (file.series.size() < 2) {
        slot_series(panel).clear();
        return true;
    }
    for (const Series& s : file.series)
        if (!wanted.empty() && s.id == wanted)
            return true;

    SeriesRequest request;
    request.title = panel == 1 ? QStringLiteral("Choose the Series of the Original File")
                               : QStringLiteral("Choose the Series of the Verification File");
    std::string prompt = "\"" + name + "\" holds " + std::to_string(file.series.size()) + " series";
    if (!wanted.empty())
        prompt += ", none of them \"" + wanted + "\"";
    prompt += ".  Choose the one to compare as the " + std::string(role_name(input)) + " series.";
    request.text = QString::fromStdString(prompt);
    for (const Series& s : file.series)
        request.rows.push_back({QString::fromStdString(s.id), s.first_year, s.last_year, s.years()});
    const std::optional<int> picked = interaction_.chooseSeries(this, request);
    if (!picked || *picked < 0 || static_cast<std::size_t>(*picked) >= file.series.size()) {
        // Refused like any refused name, without a box: the user has just said no.
        close_slot(panel);
        slot_edit(panel)->clear();
        session_.set_note(series_not_chosen_text(panel));
        return false;
    }
    slot_series(panel) = file.series[static_cast<std::size_t>(*picked)].id;
    return true;
}

void TRemeterMainForm::reread_series(int panel)
{
    if (!slot_open(panel))
        return;
    new_action();
    std::string refusal;
    try {
        const std::string name = slot_name(panel);
        // The run reads the slot's file from where it stands: from its start again,
        // whatever a run before read of it.
        (panel == 1 ? session_.files().RWFILE : session_.files().VERFILE).open(name);
        TextFile probe;
        probe.open(name);
        if (take_series(panel, probe.read_rest(kMaxMeasurementFile, false), slot_series(panel), &refusal)) {
            slot_edit(panel)->setText(QString::fromStdString(shown_name(panel)));
            session_.set_note(refusal.empty() ? read_again_text(panel, present::format_title(slot_format(panel)))
                                              : refusal);
        }
    } catch (const IoError& e) {
        refuse(panel, e.what());
        return;
    }
    CheckFileStatus();
    if (!refusal.empty())
        message(refusal); // at once, not only when the run refuses it
}

void TRemeterMainForm::rewind_inputs()
{
    for (int panel = 1; panel <= 2; ++panel)
        if (slot_open(panel))
            (panel == 1 ? session_.files().RWFILE : session_.files().VERFILE).open(slot_name(panel));
}

void TRemeterMainForm::check_output()
{
    const std::string name = session_.files().IN3FILE;
    try {
        if (names_nothing(name)) {
            refuse(3, invalid_name_text(3, name));
        } else if (const std::optional<std::string> refused = create_output(name)) {
            refuse(3, *refused);
        } else {
            session_.files().IN3FILE = name;
            session_.forget_used(present::Slot::output);
            OutFileEdit->setText(QString::fromStdString(name));
            showFileState(3, QString::fromLatin1(file_open_text(3)));
        }
    } catch (const IoError& e) {
        refuse(3, e.what());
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
    // The open output file is let go before its file is moved or made anew.
    if (s.OUTFILE.is_open() && same_file(s.OUTFILE.name(), name))
        s.OUTFILE.release();
    if (std::optional<std::string> refused = back_up_output(name, session_.files().REMETERPATH))
        return refused;
    s.OUTFILE.create(name);
    return std::nullopt;
}

// ---- The edit boxes ----

void TRemeterMainForm::RWFileEditEnter() { set_edit_focus_colour(RWFileEdit, true); }
void TRemeterMainForm::VerFileEditEnter() { set_edit_focus_colour(VerFileEdit, true); }
void TRemeterMainForm::OutFileEditEnter() { set_edit_focus_colour(OutFileEdit, true); }

void TRemeterMainForm::take_box(int panel)
{
    new_action();
    QLineEdit* edit = slot_edit(panel);
    const std::string text = edit->text().toStdString();
    // A box left as it shows its open file is no new choice: its format stays.
    const bool unchanged = panel < 3 && slot_open(panel) && text == shown_name(panel);
    slot_name(panel) = text;
    if (panel < 3)
        slot_series(panel).clear(); // the series is the one the text names, if any
    if (panel == 3)
        check_output();
    else
        check_input(panel, !unchanged);
}

void TRemeterMainForm::RWFileEditExit()
{
    set_edit_focus_colour(RWFileEdit, false);
    take_box(1);
}

void TRemeterMainForm::VerFileEditExit()
{
    set_edit_focus_colour(VerFileEdit, false);
    take_box(2);
}

void TRemeterMainForm::OutFileEditExit()
{
    set_edit_focus_colour(OutFileEdit, false);
    take_box(3);
}

// ---- Close All and Reopen All ----

void TRemeterMainForm::CloseAll1Click()
{
    new_action();
    guarded([this] {
        for (int panel = 1; panel <= 3; ++panel) {
            if (panel == 3 && session_.files().OUTFILE.is_open())
                session_.files().OUTFILE.close(); // what reached the file is checked
            close_slot(panel);
            slot_edit(panel)->clear();
        }
        showGuidance(QString::fromLatin1(kGuidanceAfterCloseAll));
    });
}

// Takes each blank slot back from its box, as a run left it or as the user typed
// it; an empty box is skipped without a message.
void TRemeterMainForm::ReopenAll1Click()
{
    new_action();
    for (int panel = 1; panel <= 3; ++panel) {
        if (!is_blank(slot_name(panel)))
            continue;
        const std::string name = slot_edit(panel)->text().toStdString();
        if (names_nothing(name))
            continue;
        slot_name(panel) = name;
        if (panel < 3)
            slot_series(panel).clear(); // the series is the one the box names, if any
        if (panel == 3)
            check_output();
        else
            check_input(panel);
    }
    CheckFileStatus();
}

} // namespace remeter::ui
