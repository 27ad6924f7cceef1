// The program's own manual, shown when no compiled help file lies beside the program.
#pragma once

#include <QTextBrowser>

namespace remeter::ui {

// A top-level, non-modal window that shows the manual bundled with the program.
class HelpWindow : public QTextBrowser {
    Q_OBJECT
public:
    explicit HelpWindow(QWidget* parent = nullptr);

    // Where the manual lies among the program's resources.
    static QUrl manualUrl();

private:
    void fit_pictures();
};

} // namespace remeter::ui
