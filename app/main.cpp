// The remeter window program: starts the main window and runs until it closes.
#include "remeter_version.h"
#include "ui/about_dialog.h"
#include "ui/interaction.h"
#include "ui/main_form.h"
#include "ui/texts.h"

#include <QApplication>

#include <cstdio>
#include <cstring>

namespace {

constexpr const char* kUsage = "Usage: remeter [Qt options]\n"
                               "\n"
                               "Opens the Remeter window, which compares the original ring-width measurements\n"
                               "of a specimen with its verification measurements and writes the results report.\n"
                               "The window leads through the steps: choose the two measurement files and the\n"
                               "output file, pick their formats, run the comparison and display the results.\n"
                               "\n"
                               "The settings file remeterwin.ini, the print copy remeterprint.txt and the\n"
                               "backups lie in the folder current at start-up: the home folder when Remeter\n"
                               "is started from the desktop's menu. Help | About shows it.\n"
                               "\n"
                               "  --help       show this text\n"
                               "  --version    show the version\n";

} // namespace

int main(int argc, char* argv[])
{
    // Answered before Qt starts, so that they need no display.
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0) {
            std::fputs(kUsage, stdout);
            return 0;
        }
        if (std::strcmp(argv[i], "--version") == 0) {
            std::fputs("remeter " REMETER_VERSION "\n", stdout);
            return 0;
        }
    }

    QApplication app(argc, argv);
    // The name stays the settings' key; the name shown is the system's.
    QApplication::setApplicationName(QStringLiteral("Remeter for Windows"));
    QApplication::setApplicationDisplayName(QLatin1String(remeter::ui::kProgramName));
    QApplication::setApplicationVersion(QStringLiteral(REMETER_VERSION));
    // The desktop entry's name, so that the desktop shows the window under its entry.
    QGuiApplication::setDesktopFileName(QStringLiteral("org.remeter.Remeter"));
    QApplication::setWindowIcon(remeter::ui::programIcon());

    remeter::ui::QtInteraction desktop;
    remeter::ui::TRemeterMainForm form(desktop);
    form.show();
    return QApplication::exec();
}
