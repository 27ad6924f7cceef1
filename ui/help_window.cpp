// The help window.
#include "ui/help_window.h"

#include "ui/texts.h"

#include <QGuiApplication>
#include <QImage>
#include <QScreen>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFragment>
#include <QTextImageFormat>

#include <algorithm>

namespace remeter::ui {

HelpWindow::HelpWindow(QWidget* parent) : QTextBrowser(parent)
{
    setObjectName(QStringLiteral("HelpWindow"));
    setWindowFlag(Qt::Window);
    setWindowTitle(QLatin1String(kProgramName) + QStringLiteral(" Help"));
    setOpenExternalLinks(true);
    setSource(manualUrl());
    fit_pictures();
}

// Wide enough for the widest picture where the screen allows; a picture wider than the
// screen's room is drawn smaller, in its proportions.
void HelpWindow::fit_pictures()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    const int room = screen ? screen->availableGeometry().width() * 9 / 10 : 1024;
    const int margins = 2 * (frameWidth() + static_cast<int>(document()->documentMargin())) +
                        verticalScrollBar()->sizeHint().width() + 8;
    const int widest_allowed = std::max(320, room - margins);
    int widest = 0;
    QTextCursor cursor(document());
    for (QTextBlock block = document()->begin(); block.isValid(); block = block.next())
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (!fragment.charFormat().isImageFormat())
                continue;
            QTextImageFormat picture = fragment.charFormat().toImageFormat();
            const QVariant data = document()->resource(QTextDocument::ImageResource, QUrl(picture.name()));
            QImage image = data.value<QImage>();
            if (image.isNull())
                image = QImage::fromData(data.toByteArray());
            if (image.isNull())
                continue;
            const double width = picture.width() > 0 ? picture.width() : image.width();
            const double height = picture.height() > 0 ? picture.height() : image.height();
            if (width > widest_allowed) {
                picture.setWidth(widest_allowed);
                picture.setHeight(height * widest_allowed / width);
                cursor.setPosition(fragment.position());
                cursor.setPosition(fragment.position() + fragment.length(), QTextCursor::KeepAnchor);
                cursor.setCharFormat(picture);
            }
            widest = std::max(widest, static_cast<int>(std::min<double>(width, widest_allowed)));
        }
    // The text's own width (a wide table) where the room allows.
    document()->adjustSize();
    const int text = static_cast<int>(document()->size().width());
    document()->setTextWidth(-1);
    resize(std::clamp(std::max(widest, text) + margins, 720, std::max(720, room)), 640);
}

QUrl HelpWindow::manualUrl() { return QUrl(QStringLiteral("qrc:/remeter/manual.html")); }

} // namespace remeter::ui
