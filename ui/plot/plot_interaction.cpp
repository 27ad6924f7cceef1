// The plot window's dialogs, shown for real.
#include "ui/plot/plot_interaction.h"

#include <QFileDialog>
#include <QMessageBox>

namespace remeter::plot {

std::optional<QString> QtPlotInteraction::chooseSaveFile(QWidget* parent, const QString& caption, const QString& filter)
{
    // "Description|pattern": Qt wants the description alone when it shows its pattern.
    const QString nameFilter = filter.section(QLatin1Char('|'), 0, 0);
    const QString path = QFileDialog::getSaveFileName(parent, caption, QString(), nameFilter);
    if (path.isEmpty())
        return std::nullopt;
    return path;
}

void QtPlotInteraction::showMessage(QWidget* parent, const QString& text)
{
    QMessageBox::information(parent, QStringLiteral("Remeter"), text);
}

} // namespace remeter::plot
