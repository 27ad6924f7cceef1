// The remeter window program: starts the main window and runs until it closes.
#include "ui/interaction.h"
#include "ui/main_form.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Remeter for Windows"));
    QApplication::setApplicationDisplayName(QStringLiteral("Remeter for Windows"));
    QApplication::setApplicationVersion(QStringLiteral("2.0.0.0"));

    remeter::ui::QtInteraction desktop;
    remeter::ui::TRemeterMainForm form(desktop);
    form.show();
    return QApplication::exec();
}
