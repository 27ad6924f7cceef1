// What the plot window asks of the user outside its own controls: where to save,
// and a message when saving fails. Tests answer in its place.
#pragma once

#include <QString>

#include <optional>

class QWidget;

namespace remeter::plot {

class PlotInteraction {
public:
    virtual ~PlotInteraction() = default;

    // A modal save dialog. `filter` is one description and its pattern joined by a
    // vertical bar, e.g. "PNG Images (*.png)|*.png". Returns the chosen path, or
    // nothing when the user cancels. Leaves the working directory as it was.
    virtual std::optional<QString> chooseSaveFile(QWidget* parent, const QString& caption, const QString& filter) = 0;

    // A modal box that shows `text` with one OK button; returns once it is closed.
    virtual void showMessage(QWidget* parent, const QString& text) = 0;
};

// The real thing: QFileDialog and QMessageBox.
class QtPlotInteraction : public PlotInteraction {
public:
    std::optional<QString> chooseSaveFile(QWidget* parent, const QString& caption, const QString& filter) override;
    void showMessage(QWidget* parent, const QString& text) override;
};

} // namespace remeter::plot
