// The desktop side of the window's requests: real boxes, dialogs and the desktop's opener.
#include "ui/interaction.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFileDialog>
#include <QMessageBox>

namespace remeter::ui {

QStringList qtNameFilters(const QString& barFilter)
{
    const QStringList parts = barFilter.split(QLatin1Char('|'));
    QStringList filters;
    for (qsizetype k = 0; k + 1 < parts.size(); k += 2) {
        const QString& description = parts[k];
        if (description.endsWith(QLatin1Char(')')))
            filters << description;
        else
            filters << description + QStringLiteral(" (") + QString(parts[k + 1]).replace(QLatin1Char(';'), QLatin1Char(' ')) +
                           QLatin1Char(')');
    }
    return filters;
}

void QtInteraction::showMessage(QWidget* parent, const QString& text)
{
    QMessageBox box(QMessageBox::NoIcon, QApplication::applicationDisplayName(), text, QMessageBox::Ok, parent);
    box.exec();
}

std::optional<QString> QtInteraction::chooseFile(QWidget* parent, const FileDialogRequest& request)
{
    QFileDialog dialog(parent, request.caption, QDir::currentPath());
    configureFileDialog(dialog, request);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return QDir::toNativeSeparators(QFileInfo(dialog.selectedFiles().constFirst()).absoluteFilePath());
}

void configureFileDialog(QFileDialog& dialog, const FileDialogRequest& request)
{
    dialog.setObjectName(request.objectName);
    dialog.setAcceptMode(request.existingOnly ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
    dialog.setFileMode(request.existingOnly ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    dialog.setOption(QFileDialog::DontConfirmOverwrite, !request.existingOnly && !request.askBeforeReplacing);
    dialog.setNameFilters(qtNameFilters(request.filter));
    if (!request.fileNameLabel.isEmpty()) {
        dialog.setLabelText(QFileDialog::FileName, request.fileNameLabel);
        // The longer label takes its room from the fields beside it: the dialog grows by it.
        const QSize size = dialog.sizeHint();
        dialog.resize(size.width() + dialog.fontMetrics().horizontalAdvance(request.fileNameLabel), size.height());
    }
    dialog.selectFile(QString());
}

bool QtInteraction::openWithDesktop(const QUrl& url) { return QDesktopServices::openUrl(url); }

int QtInteraction::runModal(QDialog& dialog) { return dialog.exec(); }

} // namespace remeter::ui
