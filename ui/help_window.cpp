// The help window.
#include "ui/help_window.h"

#include "ui/texts.h"

namespace remeter::ui {

HelpWindow::HelpWindow(QWidget* parent) : QTextBrowser(parent)
{
    setObjectName(QStringLiteral("HelpWindow"));
    setWindowFlag(Qt::Window);
    setWindowTitle(QLatin1String(kProgramName) + QStringLiteral(" Help"));
    setOpenExternalLinks(true);
    setSource(manualUrl());
    resize(720, 640);
}

QUrl HelpWindow::manualUrl() { return QUrl(QStringLiteral("qrc:/remeter/manual.html")); }

} // namespace remeter::ui
