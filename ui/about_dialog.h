// The About box: title, version and credits on teal, closed with OK.
#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

namespace remeter::ui {

// Fixed at 404 pixels high and 282 wide, or wider when its window title needs it
// beside the title bar's icon and buttons; created hidden at start-up and shown
// modally by the Help menu's About command.
class TAboutDialog : public QDialog {
    Q_OBJECT
public:
    explicit TAboutDialog(QWidget* parent = nullptr);

    QLabel* Title = nullptr;
    QLabel* Version = nullptr;
    QPushButton* OKBtn = nullptr;

public slots:
    void OKBtnClick();

protected:
    // The box opens in the middle of the screen, wherever the main window stands.
    void showEvent(QShowEvent* event) override;
};

} // namespace remeter::ui
