// The read-only text window: a file shown as it is, its path, and Save As.
#include "ui/text_file_window.h"

#include "core/errors.h"
#include "core/output_file.h"
#include "ui/fixed_font.h"
#include "ui/interaction.h"

#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStringDecoder>
#include <QVBoxLayout>

namespace remeter::ui {

TextFileWindow::TextFileWindow(Interaction& interaction, QWidget* parent)
    : QMainWindow(parent),
      interaction_(interaction)
{
    setObjectName(QStringLiteral("TextFileWindow"));
    setWindowFlag(Qt::Window);
    setAttribute(Qt::WA_QuitOnClose, false);
    auto* client = new QWidget(this);
    pathLabel = new QLabel(client);
    pathLabel->setObjectName(QStringLiteral("TextFilePath"));
    pathLabel->setTextFormat(Qt::PlainText); // a path is never markup
    pathLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    pathLabel->setWordWrap(true);
    saveAsButton = new QPushButton(QStringLiteral("Save As..."), client);
    saveAsButton->setObjectName(QStringLiteral("TextFileSaveAsButton"));
    view = new QPlainTextEdit(client);
    view->setObjectName(QStringLiteral("TextFileView"));
    view->setReadOnly(true);
    view->setLineWrapMode(QPlainTextEdit::NoWrap); // the report's layout, line for line
    view->setFont(fixed_width_font());

    auto* top = new QHBoxLayout;
    top->addWidget(pathLabel, 1);
    top->addWidget(saveAsButton);
    auto* layout = new QVBoxLayout(client);
    layout->addLayout(top);
    layout->addWidget(view, 1);
    setCentralWidget(client);
    connect(saveAsButton, &QPushButton::clicked, this, &TextFileWindow::saveAs);

    // Wide enough for a report's 80 columns.
    const int columns = view->fontMetrics().horizontalAdvance(QString(84, QLatin1Char('0')));
    resize(columns + 60, 640);
}

bool TextFileWindow::showFile(const QString& path, QString& error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        error = QStringLiteral("Cannot read \"%1\": %2").arg(path, file.errorString());
        return false;
    }
    const QByteArray bytes = file.readAll();
    // UTF-8 when the bytes are UTF-8, otherwise each byte a Latin-1 character.
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString text = utf8.decode(bytes);
    if (utf8.hasError())
        text = QString::fromLatin1(bytes);
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")); // a line end is a line end
    path_ = path;
    bytes_.assign(bytes.constData(), static_cast<std::size_t>(bytes.size()));
    pathLabel->setText(path);
    view->setPlainText(text);
    setWindowTitle(QStringLiteral("Remeter - %1").arg(path));
    return true;
}

void TextFileWindow::saveAs()
{
    const FileDialogRequest request{QStringLiteral("SaveTextFileDialog"),
                                    QStringLiteral("Save As"),
                                    QStringLiteral("Text Files (*.txt)|*.txt|All Files (*.*)|*.*"),
                                    false,
                                    true,
                                    {}};
    const std::optional<QString> chosen = interaction_.chooseFile(this, request);
    if (!chosen)
        return;
    try {
        OutputFile out;
        out.create(chosen->toStdString());
        out.write(bytes_);
        out.close();
    } catch (const IoError& e) {
        interaction_.showMessage(this, QString::fromStdString(e.what()));
    }
}

TextFileWindow* showTextFile(Interaction& interaction, const QString& path, QWidget* parent)
{
    auto* window = parent ? parent->findChild<TextFileWindow*>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
    if (!window)
        window = new TextFileWindow(interaction, parent);
    QString error;
    if (!window->showFile(path, error)) {
        interaction.showMessage(parent, error);
        return nullptr;
    }
    window->show();
    window->raise();
    window->activateWindow();
    return window;
}

} // namespace remeter::ui
