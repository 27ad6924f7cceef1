// The About box: icon, title, version, credits and the start-up folder on teal,
// closed with OK.
#pragma once

#include <QDialog>
#include <QIcon>
#include <QPixmap>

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

    QLabel* Icon = nullptr;
    QLabel* Title = nullptr;
    QLabel* Version = nullptr;
    // The folder current when the window was made, where the fixed files lie
    // (remeterwin.ini, remeterprint.txt, the backups); the whole path is its tooltip.
    QLabel* Folder = nullptr;
    QPushButton* OKBtn = nullptr;

public slots:
    void OKBtnClick();

protected:
    // The box opens in the middle of the screen, wherever the main window stands.
    void showEvent(QShowEvent* event) override;
};

// The program's icon in the sizes the desktop asks for, drawn from the SVG built into
// the program (no image plugin needed).
QIcon programIcon();

// The same drawing at one size of `size` device-independent pixels, for a screen
// with `ratio` device pixels to each.
QPixmap programPixmap(int size, qreal ratio = 1.0);

} // namespace remeter::ui
