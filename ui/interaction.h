// What the window asks of the desktop and of the user outside its own controls:
// message boxes, file dialogs, the desktop's opener and modal dialogs. The window
// reaches them only through this interface, so that tests can answer in its place.
#pragma once

#include <QString>
#include <QUrl>

#include <optional>
#include <vector>

class QDialog;
class QFileDialog;
class QWidget;

namespace remeter::ui {

// A file dialog as the window asks for it.
struct FileDialogRequest {
    QString objectName; // "OpenFileDialog" or "OpenOutFileDialog"
    QString caption;
    // Pairs of a description and a file pattern, all joined by vertical bars;
    // the first pair is offered first: "Measurement Files (*.rwl *.rw)|*.rwl;*.rw|...".
    QString filter;
    // True: an open dialog, for an existing file only. False: a save dialog, in
    // which a new name may be typed.
    bool existingOnly = true;
    // A save dialog asks before an existing file is chosen, unless this is false.
    bool askBeforeReplacing = true;
    // When not empty, stands before the file-name field in place of "File name:".
    QString fileNameLabel;
};

// One series of a measurement file, as the series dialog lists it.
struct SeriesRow {
    QString id;
    int firstYear = 0;
    int lastYear = 0;
    int rings = 0;
};

// The series dialog as the window asks for it.
struct SeriesRequest {
    QString title; // the dialog's caption
    QString text; // above the list: which file, how many series, what to do
    std::vector<SeriesRow> rows;
    int current = 0; // the row chosen when the dialog opens
};

class Interaction {
public:
    virtual ~Interaction() = default;

    // A modal box that shows `text` with one OK button; returns once it is closed.
    virtual void showMessage(QWidget* parent, const QString& text) = 0;

    // A modal file dialog whose file-name field starts empty. Returns the chosen
    // file's full path, or nothing when the user cancels. Leaves the working
    // directory as it was.
    virtual std::optional<QString> chooseFile(QWidget* parent, const FileDialogRequest& request) = 0;

    // Hands a file to the desktop's opener (the viewer registered for its type) and
    // returns at once: false when the desktop could not start a viewer for it.
    virtual bool openWithDesktop(const QUrl& url) = 0;

    // True where a true answer of openWithDesktop means a viewer does open; false
    // where the opener is started and may still fail on its own (as on Linux, where
    // a desktop without a viewer for the type shows nothing).
    virtual bool desktopOpenerIsCertain() const { return true; }

    // Shows a dialog modally and returns its result once it is closed.
    virtual int runModal(QDialog& dialog) = 0;

    // The series dialog: lists `request.rows` and returns the position of the row
    // the user picked, or nothing when the user cancels.
    virtual std::optional<int> chooseSeries(QWidget* parent, const SeriesRequest& request) = 0;
};

// The real thing: QMessageBox, QFileDialog, QDesktopServices, QDialog::exec.
class QtInteraction : public Interaction {
public:
    void showMessage(QWidget* parent, const QString& text) override;
    std::optional<QString> chooseFile(QWidget* parent, const FileDialogRequest& request) override;
    bool openWithDesktop(const QUrl& url) override;
    bool desktopOpenerIsCertain() const override;
    int runModal(QDialog& dialog) override;
    std::optional<int> chooseSeries(QWidget* parent, const SeriesRequest& request) override;
};

// The series dialog (objectName SeriesDialog): `request.text` above a table
// (SeriesList) of identifier, first year, last year and rings, one row selected,
// and OK / Cancel (SeriesButtons). A double-click on a row picks it.
QDialog* makeSeriesDialog(QWidget* parent, const SeriesRequest& request);

// Sets up a Qt file dialog as `request` asks: open or save, the overwrite question,
// the name filters, and an empty file-name field.
void configureFileDialog(QFileDialog& dialog, const FileDialogRequest& request);

// A name chosen in a save dialog, `extension` (".json") added when it has none, so that
// the file shows in the dialogs that open it. When the name so made names a file, asks
// (a box of objectName `boxName`) whether to replace it: the dialog asked only about the
// name as typed. Nothing when the user keeps that file.
std::optional<QString> savedName(Interaction& interaction, QWidget* parent, QString chosen, const QString& extension,
                                 const QString& caption, const QString& boxName);

// Turns "Description|pattern|Description|pattern" into the name filters of a Qt
// file dialog; a description that already shows its pattern in brackets is kept as
// it is, otherwise its patterns (separated by semicolons) are added in brackets.
QStringList qtNameFilters(const QString& barFilter);

} // namespace remeter::ui
