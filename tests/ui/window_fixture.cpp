// The window tests' scripted desktop and fixture.
#include "tests/ui/window_fixture.h"

#include <QAbstractItemView>

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

namespace remeter::ui::test {

void ScriptedDesktop::showMessage(QWidget*, const QString& text) { messages.push_back(text.toStdString()); }

std::optional<QString> ScriptedDesktop::chooseFile(QWidget*, const FileDialogRequest& request)
{
    requests.push_back(request);
    if (fileAnswers.empty()) {
        ADD_FAILURE() << "file dialog " << request.objectName.toStdString() << " shown with no answer scripted";
        return std::nullopt;
    }
    const FileAnswer answer = fileAnswers.front();
    fileAnswers.pop_front();
    if (answer.cancel)
        return std::nullopt;
    return answer.path;
}

int ScriptedDesktop::runModal(QDialog& dialog)
{
    if (!modalHandler) {
        ADD_FAILURE() << "modal dialog " << dialog.objectName().toStdString() << " shown with no handler";
        return 0;
    }
    return modalHandler(dialog);
}

std::optional<int> ScriptedDesktop::chooseSeries(QWidget*, const SeriesRequest& request)
{
    seriesRequests.push_back(request);
    if (seriesAnswers.empty()) {
        ADD_FAILURE() << "series dialog shown with no answer scripted: " << request.text.toStdString();
        return std::nullopt;
    }
    const std::optional<std::string> id = seriesAnswers.front();
    seriesAnswers.pop_front();
    if (!id)
        return std::nullopt;
    for (std::size_t k = 0; k < request.rows.size(); ++k)
        if (request.rows[k].id == QString::fromStdString(*id)) // as the dialog shows it
            return static_cast<int>(k);
    ADD_FAILURE() << "the series dialog does not list " << *id;
    return std::nullopt;
}

void ScriptedDesktop::answerFile(std::optional<std::filesystem::path> path)
{
    fileAnswers.push_back(path ? FileAnswer{false, QString::fromStdString(path->string())} : FileAnswer{true, {}});
}

std::vector<std::string> ScriptedDesktop::takeMessages()
{
    std::vector<std::string> taken;
    taken.swap(messages);
    return taken;
}

void WindowTest::SetUp()
{
    form = std::make_unique<TRemeterMainForm>(desktop);
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    // Focus moves only inside the active window: the edit boxes' checks depend on it.
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
}

void WindowTest::TearDown()
{
    EXPECT_TRUE(desktop.messages.empty()) << "unexpected message: " << desktop.messages.front();
    EXPECT_TRUE(desktop.fileAnswers.empty()) << "a scripted file answer was not asked for";
    EXPECT_TRUE(desktop.seriesAnswers.empty()) << "a scripted series answer was not asked for";
    form.reset();
    for (QWidget* widget : QApplication::topLevelWidgets())
        EXPECT_FALSE(widget->isVisible()) << "window left open: " << widget->objectName().toStdString();
}

std::filesystem::path reportFixture(const std::string& relative)
{
    return std::filesystem::path(REMETER_REPORT_FIXTURE_DIR) / relative;
}

std::string readFile(const std::filesystem::path& path) { return remeter::test::read_bytes(path); }

void WindowTest::copyFixture(const std::string& name, const std::string& as)
{
    std::filesystem::path source = reportFixture("fixtures/" + name);
    if (!std::filesystem::exists(source))
        source = remeter::test::source_file("examples/" + name);
    std::filesystem::copy_file(source, here() / (as.empty() ? name : as));
}

void WindowTest::typeAndLeave(QLineEdit* edit, const QString& text)
{
    QTest::mouseClick(edit, Qt::LeftButton);
    EXPECT_TRUE(edit->hasFocus()) << edit->objectName().toStdString();
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Delete);
    QTest::keyClicks(edit, text);
    // Leaving the box: the focus moves to a button, as a click there would move it.
    form->RWFileButton->setFocus(Qt::MouseFocusReason);
}

// From the list's drop-down: the items passed on the way are not chosen.
void WindowTest::pickFormat(QComboBox* list, int position)
{
    list->setFocus(Qt::TabFocusReason);
    QTest::keyClick(list, Qt::Key_F4); // opens the drop-down
    QAbstractItemView* view = list->view();
    ASSERT_TRUE(view->isVisible());
    QTest::keyClick(view, Qt::Key_Home);
    for (int k = 0; k < position; ++k)
        QTest::keyClick(view, Qt::Key_Down);
    QTest::keyClick(view, Qt::Key_Return);
    EXPECT_FALSE(view->isVisible());
}

void WindowTest::chooseAll(const std::string& original, const std::string& verification, const std::string& output)
{
    desktop.answerFile(here() / original);
    QTest::mouseClick(form->RWFileButton, Qt::LeftButton);
    desktop.answerFile(here() / verification);
    QTest::mouseClick(form->VerFileButton, Qt::LeftButton);
    desktop.answerFile(here() / output);
    QTest::mouseClick(form->StatFileButton, Qt::LeftButton);
}

QStringList WindowTest::progress() const
{
    return form->ProgressUpdateMemo->toPlainText().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

} // namespace remeter::ui::test
