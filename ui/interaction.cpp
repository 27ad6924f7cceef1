// The desktop side of the window's requests: real boxes, dialogs and the desktop's opener.
#include "ui/interaction.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QMessageBox>
#include <QScrollBar>
#include <QTableWidget>
#include <QVBoxLayout>

#include <memory>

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
            filters << description + QStringLiteral(" (") +
                           QString(parts[k + 1]).replace(QLatin1Char(';'), QLatin1Char(' ')) + QLatin1Char(')');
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

bool QtInteraction::desktopOpenerIsCertain() const
{
#if defined(Q_OS_WIN) || defined(Q_OS_MACOS)
    return true; // the system says at once when no program opens the type
#else
    return false; // xdg-open is started and left to fail on its own
#endif
}

int QtInteraction::runModal(QDialog& dialog) { return dialog.exec(); }

QDialog* makeSeriesDialog(QWidget* parent, const SeriesRequest& request)
{
    auto* dialog = new QDialog(parent);
    dialog->setObjectName(QStringLiteral("SeriesDialog"));
    dialog->setWindowTitle(request.title);
    auto* layout = new QVBoxLayout(dialog);
    auto* text = new QLabel(request.text, dialog);
    text->setObjectName(QStringLiteral("SeriesText"));
    text->setWordWrap(true);
    layout->addWidget(text);

    auto* list = new QTableWidget(static_cast<int>(request.rows.size()), 4, dialog);
    list->setObjectName(QStringLiteral("SeriesList"));
    list->setHorizontalHeaderLabels({QStringLiteral("Identifier"), QStringLiteral("First year"),
                                     QStringLiteral("Last year"), QStringLiteral("Rings")});
    list->verticalHeader()->hide();
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    for (int r = 0; r < list->rowCount(); ++r) {
        const SeriesRow& row = request.rows[static_cast<std::size_t>(r)];
        const QString cells[4] = {row.id, QString::number(row.firstYear), QString::number(row.lastYear),
                                  QString::number(row.rings)};
        for (int c = 0; c < 4; ++c) {
            auto* item = new QTableWidgetItem(cells[c]);
            if (c > 0)
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            list->setItem(r, c, item);
        }
    }
    list->resizeColumnsToContents();
    if (list->rowCount() > 0)
        list->setCurrentCell(request.current >= 0 && request.current < list->rowCount() ? request.current : 0, 0);
    // Wide enough for every column, and a dozen rows high: no column is cut.
    int width = 2 * list->frameWidth() + list->verticalScrollBar()->sizeHint().width();
    for (int c = 0; c < list->columnCount(); ++c)
        width += list->columnWidth(c);
    list->setMinimumWidth(width);
    list->setMinimumHeight(list->horizontalHeader()->height() + 12 * list->verticalHeader()->defaultSectionSize());
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    layout->addWidget(list);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, dialog);
    buttons->setObjectName(QStringLiteral("SeriesButtons"));
    layout->addWidget(buttons);
    QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    QObject::connect(list, &QTableWidget::cellDoubleClicked, dialog, &QDialog::accept);
    return dialog;
}

std::optional<int> QtInteraction::chooseSeries(QWidget* parent, const SeriesRequest& request)
{
    std::unique_ptr<QDialog> dialog(makeSeriesDialog(parent, request));
    if (dialog->exec() != QDialog::Accepted)
        return std::nullopt;
    const auto* list = dialog->findChild<QTableWidget*>(QStringLiteral("SeriesList"));
    const int row = list->currentRow();
    if (row < 0 || row >= list->rowCount())
        return std::nullopt;
    return row;
}

std::optional<QString> savedName(Interaction& interaction, QWidget* parent, QString chosen, const QString& extension,
                                 const QString& caption, const QString& boxName)
{
    if (!QFileInfo(chosen).suffix().isEmpty())
        return chosen;
    chosen += extension;
    if (QFileInfo::exists(chosen)) {
        QMessageBox box(QMessageBox::Question, caption, QStringLiteral("\"%1\" exists.  Replace it?").arg(chosen),
                        QMessageBox::Yes | QMessageBox::No, parent);
        box.setObjectName(boxName);
        box.setDefaultButton(QMessageBox::No);
        if (interaction.runModal(box) != QMessageBox::Yes)
            return std::nullopt;
    }
    return chosen;
}

} // namespace remeter::ui
