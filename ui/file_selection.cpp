// Steps 1 to 3: the three files chosen by dialog, typed or taken back, checked and
// opened; Close All and Reopen All.
#include "ui/main_form.h"

#include "core/errors.h"
#include "ui/texts.h"
#include "core/paths.h"

#include <QLineEdit>

#include <filesystem>

namespace remeter::ui {

namespace fs = std::filesystem;

namespace {

const char* const kMeasurementFilter =
    "Measurement Files (*.rw)|*.rw|Measurement Files (*.rwl)|*.rwl|All FIles (*.*)|*.*";
const char* const kOutputFilter = "Verification Output Files (*.ver)|*.ver|All FIles (*.*)|*.*";
const char* const kPrintCopyRefused =
    "This file, remeterprint.txt, is required by this program.  Please select another file name";

// "Exists" means a file, not a folder.
bool file_exists(const std::string& name)
{
    std::error_code ec;
    return !name.empty() && fs::is_regular_file(name, ec);
}

} // namespace

TRemeterMainForm::InputSlot TRemeterMainForm::input_slot(int panel)
{
    if (panel == 1)
        return {&RunFiles::IN1FILE, &RunFiles::RWFILE, RWFileEdit, 1,
                "Invalid path/filename specified for original measurement file."};
    return {&RunFiles::IN2FILE, &RunFiles::VERFILE, VerFileEdit, 2,
            "Invalid path/filename specified for verification measurement file."};
}

// ---- Choosing by dialog ----

void TRemeterMainForm::OpenRWFile() { choose_input(input_slot(1)); }

void TRemeterMainForm::OpenVerFile() { choose_input(input_slot(2)); }

void TRemeterMainForm::choose_input(const InputSlot& slot)
{
    const FileDialogRequest request{QStringLiteral("OpenFileDialog"),
                                    slot.panel == 1 ? QStringLiteral("Select Original File")
                                                    : QStringLiteral("Select Verification File"),
                                    QString::fromLatin1(kMeasurementFilter), true};
    const std::optional<QString> chosen = interaction_.chooseFile(this, request);
    if (!chosen)
        return;
    const std::string name = chosen->toStdString();
    if (!file_exists(name)) {
        message(QStringLiteral("The file you have named does not exist.  Please select another name."));
        return;
    }
    RunFiles& s = *state_;
    s.*slot.name = name;
    slot.edit->setText(*chosen);
    guarded([&] {
        (s.*slot.file).open(name);
        set_file_state(slot.panel, file_open_text(slot.panel));
        CheckFileStatus();
    });
}

void TRemeterMainForm::OpenOutFile()
{
    const FileDialogRequest request{QStringLiteral("OpenOutFileDialog"), QStringLiteral("Select Output File"),
                                    QString::fromLatin1(kOutputFilter), false};
    const std::optional<QString> chosen = interaction_.chooseFile(this, request);
    if (!chosen)
        return;
    const std::string name = chosen->toStdString();
    // A refused name leaves everything as it was, the slot included.
    guarded([&] {
        if (!create_output(name))
            return;
        OutFileEdit->setText(*chosen);
        set_file_state(3, file_open_text(3));
        CheckFileStatus();
    });
}

// ---- Checking a slot ----

void TRemeterMainForm::check_rwfile()
{
    guarded([this] { check_input(input_slot(1)); });
}

void TRemeterMainForm::check_verfile()
{
    guarded([this] { check_input(input_slot(2)); });
}

void TRemeterMainForm::check_outfile()
{
    guarded([this] { check_output(); });
}

void TRemeterMainForm::check_input(const InputSlot& slot)
{
    RunFiles& s = *state_;
    const std::string name = s.*slot.name;
    if (file_exists(name)) {
        (s.*slot.file).open(name);
        slot.edit->setText(QString::fromStdString(name));
        set_file_state(slot.panel, file_open_text(slot.panel));
    } else {
        message(QString::fromLatin1(slot.invalid_text));
        s.*slot.name = NO_FILE;
        slot.edit->setText(QString::fromLatin1(NO_FILE));
    }
    CheckFileStatus();
}

void TRemeterMainForm::check_output()
{
    RunFiles& s = *state_;
    const std::string name = s.IN3FILE;
    bool created = false;
    if (name.empty() || is_blank(name)) {
        // An empty or blank name names no file: refused like a missing input file.
        message(QStringLiteral("Invalid path/filename specified for output file."));
        s.IN3FILE = NO_FILE;
    } else if (!create_output(name)) {
        s.IN3FILE = NO_FILE;
    } else {
        created = true;
    }
    OutFileEdit->setText(QString::fromStdString(s.IN3FILE));
    if (created)
        set_file_state(3, file_open_text(3));
    CheckFileStatus();
}

bool TRemeterMainForm::names_print_copy(const std::string& name) const
{
    return same_file(name, (fs::path(state_->REMETERPATH) / PRINTFILE).string());
}

// The output file is created empty under `name`. What an existing file of that
// name holds goes to the backup first, unless it is the empty file this window
// created itself (moving it would replace the backup's content with nothing).
// When the file cannot be moved, the name is refused and the file stays as it was.
bool TRemeterMainForm::create_output(const std::string& name)
{
    RunFiles& s = *state_;
    if (names_print_copy(name)) {
        message(QString::fromLatin1(kPrintCopyRefused));
        return false;
    }
    std::error_code ec;
    if (fs::exists(name, ec) || fs::is_symlink(name, ec)) {
        // The open output file is let go before its file is moved or made anew.
        if (s.OUTFILE.is_open() && same_file(s.OUTFILE.name(), name))
            s.OUTFILE.release();
        const bool ownEmptyFile = created_output_ && file_exists(name) && same_file(*created_output_, name) &&
                                  fs::file_size(name, ec) == 0 && !ec;
        if (!ownEmptyFile && file_exists(name)) {
            fs::remove(OUTFILEBAK, ec); // one generation; a failure shows in the rename
            ec.clear();
            fs::rename(name, OUTFILEBAK, ec);
            if (ec) {
                message(QString::fromStdString("The output file \"" + name + "\" cannot be moved to " + OUTFILEBAK +
                                               ": " + ec.message() + ".  Please select another file name."));
                return false;
            }
        }
    }
    s.IN3FILE = name;
    s.OUTFILE.create(name);
    created_output_ = resolved(name).string();
    return true;
}

// ---- The edit boxes ----

void TRemeterMainForm::RWFileEditEnter() { set_edit_focus_colour(RWFileEdit, true); }
void TRemeterMainForm::VerFileEditEnter() { set_edit_focus_colour(VerFileEdit, true); }
void TRemeterMainForm::OutFileEditEnter() { set_edit_focus_colour(OutFileEdit, true); }

void TRemeterMainForm::RWFileEditExit()
{
    set_edit_focus_colour(RWFileEdit, false);
    state_->IN1FILE = RWFileEdit->text().toStdString();
    check_rwfile();
}

void TRemeterMainForm::VerFileEditExit()
{
    set_edit_focus_colour(VerFileEdit, false);
    state_->IN2FILE = VerFileEdit->text().toStdString();
    check_verfile();
}

void TRemeterMainForm::OutFileEditExit()
{
    set_edit_focus_colour(OutFileEdit, false);
    state_->IN3FILE = OutFileEdit->text().toStdString();
    check_outfile();
}

// ---- Close All and Reopen All ----

void TRemeterMainForm::CloseAll1Click()
{
    guarded([this] {
        RunFiles& s = *state_;
        if (!is_blank(s.IN1FILE)) {
            s.RWFILE.close();
            s.IN1FILE = NO_FILE;
        }
        if (!is_blank(s.IN2FILE)) {
            s.VERFILE.close();
            s.IN2FILE = NO_FILE;
        }
        if (!is_blank(s.IN3FILE)) {
            s.OUTFILE.close();
            s.IN3FILE = NO_FILE;
        }
        RWFileEdit->setText(QString::fromStdString(s.IN1FILE));
        set_file_state(1, file_closed_text(1));
        VerFileEdit->setText(QString::fromStdString(s.IN2FILE));
        set_file_state(2, file_closed_text(2));
        OutFileEdit->setText(QString::fromStdString(s.IN3FILE));
        set_file_state(3, file_closed_text(3));
        set_guidance(kGuidanceAfterCloseAll);
    });
}

void TRemeterMainForm::ReopenAll1Click()
{
    guarded([this] {
        RunFiles& s = *state_;
        if (is_blank(s.IN1FILE)) {
            s.IN1FILE = RWFileEdit->text().toStdString();
            check_input(input_slot(1));
        }
        if (is_blank(s.IN2FILE)) {
            s.IN2FILE = VerFileEdit->text().toStdString();
            check_input(input_slot(2));
        }
        if (is_blank(s.IN3FILE)) {
            s.IN3FILE = OutFileEdit->text().toStdString();
            check_output();
        }
        set_guidance(NO_FILE);
    });
}

} // namespace remeter::ui
