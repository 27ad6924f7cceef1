// The About box: title, version and credits on teal, closed with OK.
#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

namespace remeter::ui {

// Fixed at 282 x 404 pixels, created hidden at start-up and shown modally by
// the Help menu's About command.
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
