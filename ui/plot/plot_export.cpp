// Saving the plot window's charts as PNG or SVG, as the window shows them.
#include "ui/plot/plot_window.h"

#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPainter>
#include <QSvgGenerator>

namespace remeter::plot {

QImage PlotWindow::renderImage()
{
    alignPlotAreas();
    return centralWidget()->grab().toImage();
}

bool PlotWindow::writePng(const QString& path, QString& error)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        error = QStringLiteral("The plot cannot be saved to %1: %2.").arg(path, file.errorString());
        return false;
    }
    if (!renderImage().save(&file, "PNG")) {
        error = QStringLiteral("The plot cannot be saved to %1: %2.").arg(path, file.errorString());
        return false;
    }
    return true;
}

bool PlotWindow::writeSvg(const QString& path, QString& error)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        error = QStringLiteral("The plot cannot be saved to %1: %2.").arg(path, file.errorString());
        return false;
    }
    alignPlotAreas();
    QWidget* area = centralWidget();
    QSvgGenerator svg;
    svg.setOutputDevice(&file);
    svg.setSize(area->size());
    svg.setViewBox(QRect(QPoint(0, 0), area->size()));
    svg.setResolution(area->logicalDpiX()); // the drawing's printed size is the window's
    svg.setTitle(windowTitle());
    svg.setDescription(title_->text());
    {
        QPainter painter(&svg);
        area->render(&painter);
    }
    if (file.error() != QFileDevice::NoError) {
        error = QStringLiteral("The plot cannot be saved to %1: %2.").arg(path, file.errorString());
        return false;
    }
    return true;
}

void PlotWindow::save(const QString& caption, const QString& filter, const QString& suffix,
                      bool (PlotWindow::*write)(const QString&, QString&))
{
    ui::FileDialogRequest request;
    request.objectName = QStringLiteral("SavePlotDialog");
    request.caption = caption;
    request.filter = filter;
    request.existingOnly = false;
    const std::optional<QString> chosen = interaction_.chooseFile(this, request);
    if (!chosen || chosen->isEmpty())
        return;
    QString path = *chosen;
    if (QFileInfo(path).suffix().isEmpty())
        path += QLatin1Char('.') + suffix;
    QString error;
    if (!(this->*write)(path, error))
        interaction_.showMessage(this, error);
}

void PlotWindow::savePng()
{
    save(QStringLiteral("Save Plot as PNG"), QStringLiteral("PNG Images (*.png)|*.png"), QStringLiteral("png"),
         &PlotWindow::writePng);
}

void PlotWindow::saveSvg()
{
    save(QStringLiteral("Save Plot as SVG"), QStringLiteral("SVG Images (*.svg)|*.svg"), QStringLiteral("svg"),
         &PlotWindow::writeSvg);
}

} // namespace remeter::plot
