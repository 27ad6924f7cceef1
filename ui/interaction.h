// What the window asks of the desktop and of the user outside its own controls:
// message boxes, file dialogs, the desktop's opener and modal dialogs. The window
// reaches them only through this interface, so that tests can answer in its place.
#pragma once

#include <QString>
#include <QUrl>

#include <optional>

class QDialog;
class QWidget;

namespace remeter::ui {

// A file dialog as the window asks for it.
struct FileDialogRequest {
    QString objectName; // "OpenFileDialog" or "OpenOutFileDialog"
    QString caption;
    // Pairs of a description and a file pattern, all joined by vertical bars;
    // the first pair is offered first: "Measurement Files (*.rw)|*.rw|...".
    QString filter;
    // True when only an existing file may be chosen; false when a new name may be typed.
    bool existingOnly = true;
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
    // returns at once; the answer is not examined.
    virtual void openWithDesktop(const QUrl& url) = 0;

    // Shows a dialog modally and returns its result once it is closed.
    virtual int runModal(QDialog& dialog) = 0;
};

// The real thing: QMessageBox, QFileDialog, QDesktopServices, QDialog::exec.
class QtInteraction : public Interaction {
public:
    void showMessage(QWidget* parent, const QString& text) override;
    std::optional<QString> chooseFile(QWidget* parent, const FileDialogRequest& request) override;
    void openWithDesktop(const QUrl& url) override;
    int runModal(QDialog& dialog) override;
};

// Turns "Description|pattern|Description|pattern" into the name filters of a Qt
// file dialog; a description that already shows its pattern in brackets is kept as it is.
QStringList qtNameFilters(const QString& barFilter);

} // namespace remeter::ui
