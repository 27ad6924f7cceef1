// The About box.
#include "ui/about_dialog.h"

#include <algorithm>

#include <QFontMetrics>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace remeter::ui {

namespace {

const QColor kTeal(0, 128, 128);
const QColor kYellow(255, 255, 0);
// What a title bar needs beside its title: the icon, three buttons and the margins.
constexpr int kTitleBarControls = 170;

QLabel* centredLabel(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    return label;
}

} // namespace

TAboutDialog::TAboutDialog(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("AboutDialog"));
    setWindowTitle(QStringLiteral("About Remeter for Windows"));
    setModal(true);

    QPalette colours = palette();
    colours.setColor(QPalette::Window, kTeal);
    colours.setColor(QPalette::WindowText, kYellow);
    setPalette(colours);
    setAutoFillBackground(true);

    auto* frame = new QFrame(this);
    frame->setObjectName(QStringLiteral("Panel1"));
    frame->setFrameShape(QFrame::Box);
    frame->setFrameShadow(QFrame::Sunken);

    Title = centredLabel(QStringLiteral("Remeter for Windows"), frame);
    Title->setObjectName(QStringLiteral("Title"));
    QFont titleFont = Title->font();
    titleFont.setBold(true);
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.6);
    Title->setFont(titleFont);

    Version = centredLabel(QStringLiteral("Version 2.0"), frame);
    Version->setObjectName(QStringLiteral("Version"));

    auto* credits = centredLabel(
        QStringLiteral("Compares the original and the verification measurements of a tree-ring "
                       "specimen, year by year, and says whether they agree.\n\n"
                       "Written for tree-ring laboratories by the Remeter developers.\n\n"
                       "The measurement formats are TRIMS, DECADAL 0.01 mm and DECADAL 0.001 mm.\n\n"
                       "Questions and reports of faults go to the laboratory that gave you "
                       "this program."),
        frame);
    credits->setObjectName(QStringLiteral("Credits"));

    auto* frameLayout = new QVBoxLayout(frame);
    frameLayout->addWidget(Title);
    frameLayout->addWidget(Version);
    frameLayout->addSpacing(12);
    frameLayout->addWidget(credits);
    frameLayout->addStretch();

    OKBtn = new QPushButton(QStringLiteral("OK"), this);
    OKBtn->setObjectName(QStringLiteral("OKBtn"));
    OKBtn->setDefault(true);
    OKBtn->setAutoDefault(true);
    // The button keeps the system's colours on the teal box.
    OKBtn->setPalette(QPalette());
    connect(OKBtn, &QPushButton::clicked, this, &TAboutDialog::OKBtnClick);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(frame, 1);
    layout->addWidget(OKBtn, 0, Qt::AlignHCenter);

    // A title bar shows the title in a bold face beside the window's icon and its
    // buttons: the box is made wide enough for all of them, so the title is whole.
    QFont barFont = font();
    barFont.setBold(true);
    const int titleWidth = QFontMetrics(barFont).horizontalAdvance(windowTitle()) + kTitleBarControls;
    setFixedSize(std::max(282, titleWidth), 404);
}

void TAboutDialog::OKBtnClick() { done(QDialog::Accepted); }

void TAboutDialog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (const QScreen* where = screen()) {
        QRect frame = frameGeometry();
        frame.moveCenter(where->availableGeometry().center());
        move(frame.topLeft());
    }
}

} // namespace remeter::ui
