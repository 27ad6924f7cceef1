// Tests of Exit, Help and the About box.
#include "tests/ui/window_fixture.h"

#include "ui/about_dialog.h"
#include "ui/help_window.h"

#include "remeter_version.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>

#include <filesystem>

namespace remeter::ui::test {
namespace {

namespace fs = std::filesystem;
using StartUpHelpAbout = WindowTest;

TEST_F(StartUpHelpAbout, ExitClosesAtOnceWithoutAQuestionOrASave)
{
    copyFixture("pair-original.rw");
    typeAndLeave(form->RWFileEdit, "pair-original.rw");
    form->Exit1->trigger();
    EXPECT_FALSE(form->isVisible());
    EXPECT_TRUE(desktop.messages.empty());
    EXPECT_FALSE(fs::exists(here() / "remeterwin.ini"));
}

TEST_F(StartUpHelpAbout, HelpOpensTheCompiledHelpFileWhenItIsThere)
{
    remeter::test::write_bytes(here() / "remeter.chm", "help");
    form->RemeterforWindowsHelp1->trigger();
    ASSERT_EQ(desktop.opened.size(), 1u);
    EXPECT_EQ(desktop.opened[0].toLocalFile().toStdString(), (here() / "remeter.chm").string());
    EXPECT_EQ(form->helpWindow(), nullptr);

    // A desktop that cannot open it: the bundled manual is shown instead.
    desktop.desktopOpens = false;
    form->RemeterforWindowsHelp1->trigger();
    ASSERT_NE(form->helpWindow(), nullptr);
    EXPECT_TRUE(form->helpWindow()->isVisible());
    form->helpWindow()->close();
}

TEST_F(StartUpHelpAbout, WithoutAHelpFileTheBundledManualIsShown)
{
    form->RemeterforWindowsHelp1->trigger();
    EXPECT_TRUE(desktop.opened.empty());
    HelpWindow* help = form->helpWindow();
    ASSERT_NE(help, nullptr);
    EXPECT_TRUE(help->isVisible());
    EXPECT_TRUE(help->isWindow());
    const QString manual = help->toPlainText();
    for (const char* part :
         {"Step 1", "Step 6", "TRIMS", "DECADAL 0.01 mm", "DECADAL 0.001 mm", "ACCEPT", "REJECT", "remeteroutput.1.bak",
          "Formats: D / X", "remeterwin.ini", "remeterprint.txt", "remeteroutput.bak"})
        EXPECT_TRUE(manual.contains(QLatin1String(part))) << part;
    // Every picture the manual shows is bundled with it.
    QFile html(QStringLiteral(":/remeter/manual.html"));
    ASSERT_TRUE(html.open(QIODevice::ReadOnly));
    const QString source = QString::fromUtf8(html.readAll());
    int pictures = 0;
    for (const QRegularExpressionMatch& m :
         QRegularExpression(QStringLiteral("<img src=\"([^\"]+)\"")).globalMatch(source)) {
        ++pictures;
        EXPECT_FALSE(QImage(QStringLiteral(":/remeter/") + m.captured(1)).isNull()) << m.captured(1).toStdString();
    }
    EXPECT_GT(pictures, 0);

    // A second request shows the same window again.
    help->close();
    form->RemeterforWindowsHelp1->trigger();
    EXPECT_EQ(form->helpWindow(), help);
    EXPECT_TRUE(help->isVisible());

    // Exit ends the program: the manual's window goes with the main window.
    form->Exit1->trigger();
    EXPECT_FALSE(help->isVisible());
}

TEST_F(StartUpHelpAbout, TheAboutBoxShowsTitleVersionAndClosesWithOkOrEnter)
{
    TAboutDialog* about = form->aboutDialog();
    ASSERT_NE(about, nullptr);
    EXPECT_FALSE(about->isVisible()) << "created hidden";
    EXPECT_EQ(about->objectName(), "AboutDialog");
    EXPECT_EQ(about->windowTitle(), "About Remeter for Linux");
    EXPECT_EQ(about->height(), 404);
    EXPECT_GE(about->width(), 282);
    EXPECT_EQ(about->minimumSize(), about->maximumSize()) << "not resizable";
    // The title bar holds the whole title in a bold face, beside the icon and three
    // buttons of about 30 pixels each.
    QFont bold = about->font();
    bold.setBold(true);
    EXPECT_GE(about->width(), QFontMetrics(bold).horizontalAdvance(about->windowTitle()) + 4 * 30);

    EXPECT_EQ(about->palette().color(QPalette::Window), QColor(0, 128, 128));
    EXPECT_EQ(about->palette().color(QPalette::WindowText), QColor(255, 255, 0));
    EXPECT_EQ(about->Title->text(), "Remeter for Linux");
    EXPECT_EQ(about->Title->objectName(), "Title");
    EXPECT_TRUE(about->Title->font().bold());
    EXPECT_GT(about->Title->font().pointSizeF(), about->Version->font().pointSizeF());
    EXPECT_EQ(about->Version->text(), "Version 2.0");
    EXPECT_EQ(about->Version->objectName(), "Version");
    EXPECT_EQ(about->OKBtn->text(), "OK");
    EXPECT_TRUE(about->OKBtn->isDefault());

    // Shown modally by the menu; the scripted desktop closes it once by Enter, once by OK.
    std::vector<int> results;
    int round = 0;
    desktop.modalHandler = [&](QDialog& dialog) {
        EXPECT_EQ(&dialog, about);
        dialog.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&dialog));
        for (QLabel* label : {about->Title, about->Version})
            EXPECT_GE(label->width(), label->fontMetrics().horizontalAdvance(label->text())) << "the title is whole";
        if (round++ == 0)
            QTest::keyClick(&dialog, Qt::Key_Return);
        else
            QTest::mouseClick(about->OKBtn, Qt::LeftButton);
        EXPECT_FALSE(dialog.isVisible());
        results.push_back(dialog.result());
        return dialog.result();
    };
    form->About1->trigger();
    form->About1->trigger();
    EXPECT_EQ(results, (std::vector<int>{QDialog::Accepted, QDialog::Accepted}));
}

// REMETER_VERSION is generated from the version declared in project(): a version written
// into the window or the About box by hand fails here as soon as project() moves on.
TEST_F(StartUpHelpAbout, TheWindowsLabelAndTheAboutBoxShowTheVersionDeclaredInTheBuild)
{
    EXPECT_EQ(form->VersionLabel->text(), QStringLiteral("VERSION " REMETER_VERSION));
    EXPECT_EQ(form->aboutDialog()->Version->text(), QStringLiteral("Version " REMETER_VERSION));
}

TEST_F(StartUpHelpAbout, TheAboutBoxShowsTheIconAndTheStartUpFolderWhereTheFilesLie)
{
    TAboutDialog* about = form->aboutDialog();
    // The folder the fixed files go to, even when the current folder changes later.
    EXPECT_EQ(about->Folder->toolTip().toStdString(), state().REMETERPATH);
    EXPECT_EQ(fs::path(about->Folder->toolTip().toStdString()), here());
    EXPECT_TRUE(about->Folder->text().startsWith(QStringLiteral("Files:"))) << about->Folder->text().toStdString();
    const fs::path elsewhere = here() / "elsewhere";
    fs::create_directory(elsewhere);
    fs::current_path(elsewhere);
    TAboutDialog later;
    fs::current_path(here());
    EXPECT_EQ(fs::path(later.Folder->toolTip().toStdString()), elsewhere);
    EXPECT_EQ(fs::path(about->Folder->toolTip().toStdString()), here());

    // The icon is drawn from the SVG built into the program: not an empty picture.
    for (const int size : {16, 48, 256}) {
        const QImage image = programIcon().pixmap(size, size).toImage();
        ASSERT_EQ(image.size(), QSize(size, size));
        EXPECT_GT(qAlpha(image.pixel(size / 2, size / 2)), 200) << size;
    }
    ASSERT_FALSE(about->Icon->pixmap().isNull());
    EXPECT_EQ(about->Icon->pixmap().size(), QSize(32, 32));
}

} // namespace
} // namespace remeter::ui::test
