// A read-only window of our own for a text file the desktop may not open: the file's
// full path above its text in a fixed-width font (so a report's columns line up), and
// Save As to keep a copy elsewhere.
#pragma once

#include <QMainWindow>

#include <string>

class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace remeter::ui {

class Interaction;

// objectNames: TextFileWindow, TextFilePath, TextFileView, TextFileSaveAsButton.
class TextFileWindow : public QMainWindow {
    Q_OBJECT
public:
    // `interaction` asks for the Save As name and shows its errors; it must outlive
    // the window.
    TextFileWindow(Interaction& interaction, QWidget* parent = nullptr);

    // Reads `path` and shows it; false (the window unchanged) when it cannot be read.
    bool showFile(const QString& path, QString& error);

    QLabel* pathLabel = nullptr;
    QPlainTextEdit* view = nullptr;
    QPushButton* saveAsButton = nullptr;

public slots:
    // Writes the file's bytes, as they were read, where the save dialog says.
    void saveAs();

private:
    Interaction& interaction_;
    QString path_;
    std::string bytes_;
};

// Shows `path` in the text window of `parent` (one, made on first use, reused after),
// raised; a file that cannot be read is a message instead.
TextFileWindow* showTextFile(Interaction& interaction, const QString& path, QWidget* parent);

} // namespace remeter::ui
