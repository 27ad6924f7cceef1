// The window tests' main: one QApplication for the whole run, offscreen unless
// the environment names another platform.
#include "ui/texts.h"

#include <QApplication>

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QApplication::setApplicationDisplayName(QLatin1String(remeter::ui::kProgramName));
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
