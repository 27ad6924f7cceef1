// What the window tests share: a scripted desktop in place of boxes, dialogs and
// the opener, and a fixture that starts the window in a scratch working directory.
#pragma once

#include "ui/interaction.h"
#include "ui/main_form.h"

#include "tests/support/test_support.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <ostream>

#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// Readable failure messages for Qt's texts.
inline void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }

namespace remeter::ui::test {

// Answers the window's requests from a script and records them. A file dialog
// with no answer scripted, or a modal dialog with no handler, fails the test.
class ScriptedDesktop : public Interaction {
public:
    void showMessage(QWidget* parent, const QString& text) override;
    std::optional<QString> chooseFile(QWidget* parent, const FileDialogRequest& request) override;
    bool openWithDesktop(const QUrl& url) override
    {
        opened.push_back(url);
        return desktopOpens;
    }
    bool desktopOpenerIsCertain() const override { return openerCertain; }
    int runModal(QDialog& dialog) override;
    // Picks the row of the identifier scripted next; fails the test when none is
    // scripted or the dialog does not list it.
    std::optional<int> chooseSeries(QWidget* parent, const SeriesRequest& request) override;

    // The next file dialog returns `path`; nullopt stands for Cancel.
    void answerFile(std::optional<std::filesystem::path> path);
    // The next series dialog picks `id`; nullopt stands for Cancel.
    void answerSeries(std::optional<std::string> id) { seriesAnswers.push_back(std::move(id)); }
    // Returns the messages shown so far and forgets them.
    std::vector<std::string> takeMessages();

    std::vector<std::string> messages;
    std::vector<FileDialogRequest> requests;
    std::vector<QUrl> opened;
    bool desktopOpens = true; // false: no viewer is set up on this desktop
    bool openerCertain = true; // false: the opener may fail after it has started
    struct FileAnswer {
        bool cancel;
        QString path;
    };
    std::deque<FileAnswer> fileAnswers;
    std::function<int(QDialog&)> modalHandler;
    std::deque<std::optional<std::string>> seriesAnswers;
    std::vector<SeriesRequest> seriesRequests;
};

class WindowTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    RunFiles& state() { return form->state(); }
    std::filesystem::path here() const { return scratch.path(); }

    // Copies a file of tests/report/fixtures (or examples/) into the working directory.
    void copyFixture(const std::string& name, const std::string& as = "");
    // Types `text` into an edit box and leaves it, as a user would.
    void typeAndLeave(QLineEdit* edit, const QString& text);
    // Picks an item of a list by keyboard, as a user would.
    void pickFormat(QComboBox* list, int position);
    // Chooses the three files by dialog: each name is taken in the working directory.
    void chooseAll(const std::string& original, const std::string& verification, const std::string& output);
    // Lines of the progress panel.
    QStringList progress() const;

    remeter::test::ScratchDirectory scratch;
    ScriptedDesktop desktop;
    std::unique_ptr<TRemeterMainForm> form;
};

std::string readFile(const std::filesystem::path& path);
std::filesystem::path reportFixture(const std::string& relative);

} // namespace remeter::ui::test
