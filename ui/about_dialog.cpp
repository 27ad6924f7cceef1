// The About box.
#include "ui/about_dialog.h"

#include "present/words.h"
#include "remeter_version.h"
#include "ui/texts.h"

#include <QDir>
#include <QFontMetrics>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QSvgRenderer>
#include <QVBoxLayout>

#include <algorithm>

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

// The program's icon drawn as a square of `side` pixels.
QPixmap rendered(QSvgRenderer& svg, int side)
{
    QPixmap pixmap(side, side);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    svg.render(&painter);
    painter.end();
    return pixmap;
}

// The icon's drawing, built into the program.
QString iconFile() { return QStringLiteral(":/remeter/org.remeter.Remeter.svg"); }

} // namespace

QIcon programIcon()
{
    QSvgRenderer svg(iconFile());
    QIcon icon;
    for (const int size : {16, 22, 24, 32, 48, 64, 128, 256})
        icon.addPixmap(rendered(svg, size));
    return icon;
}

QPixmap programPixmap(int size, qreal ratio)
{
    QSvgRenderer svg(iconFile());
    QPixmap pixmap = rendered(svg, qRound(size * ratio));
    pixmap.setDevicePixelRatio(ratio);
    return pixmap;
}

TAboutDialog::TAboutDialog(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("AboutDialog"));
    setWindowTitle(QStringLiteral("About ") + QLatin1String(kProgramName));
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

    Title = centredLabel(QLatin1String(kProgramName), frame);
    Title->setObjectName(QStringLiteral("Title"));
    QFont titleFont = Title->font();
    titleFont.setBold(true);
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.6);
    Title->setFont(titleFont);

    Version = centredLabel(QStringLiteral("Version " REMETER_VERSION), frame);
    Version->setObjectName(QStringLiteral("Version"));

    auto* credits =
        centredLabel(QStringLiteral("Compares the original and the verification measurements of a tree-ring "
                                    "specimen, year by year, and says whether they agree.\n\n"
                                    "Written for tree-ring laboratories by the Remeter developers.\n\n"
                                    "The measurement formats are ") +
                         QString::fromStdString(present::formats_list(false)) +
                         QStringLiteral(".\n\n"
                                        "Questions and reports of faults go to the laboratory that gave you "
                                        "this program."),
                     frame);
    credits->setObjectName(QStringLiteral("Credits"));

    // Started from the desktop's menu, this is the home folder.
    const QString folder = QDir::toNativeSeparators(QDir::currentPath());
    Folder = centredLabel(QString(), frame);
    Folder->setObjectName(QStringLiteral("Folder"));
    Folder->setWordWrap(false);
    Folder->setText(QStringLiteral("Files: ") + Folder->fontMetrics().elidedText(folder, Qt::ElideMiddle, 200));
    Folder->setToolTip(folder);
    Folder->setTextInteractionFlags(Qt::TextSelectableByMouse);
    QFont folderFont = Folder->font();
    folderFont.setPointSizeF(folderFont.pointSizeF() * 0.9);
    Folder->setFont(folderFont);

    // Close spacing: the credits need the whole height the fixed size leaves them.
    auto* frameLayout = new QVBoxLayout(frame);
    frameLayout->setContentsMargins(8, 8, 8, 6);
    frameLayout->setSpacing(4);
    frameLayout->addWidget(Title);
    frameLayout->addWidget(Version);
    frameLayout->addSpacing(6);
    frameLayout->addWidget(credits);
    frameLayout->addStretch();
    frameLayout->addWidget(Folder);

    OKBtn = new QPushButton(QStringLiteral("OK"), this);
    OKBtn->setObjectName(QStringLiteral("OKBtn"));
    OKBtn->setDefault(true);
    OKBtn->setAutoDefault(true);
    // The button keeps the system's colours on the teal box.
    OKBtn->setPalette(QPalette());
    connect(OKBtn, &QPushButton::clicked, this, &TAboutDialog::OKBtnClick);

    // The icon on the left of the button's row; a spacer as wide keeps OK in the middle.
    Icon = new QLabel(this);
    Icon->setObjectName(QStringLiteral("Icon"));
    // One pixmap of the size shown: the icon's other sizes are drawn once, at start-up.
    Icon->setPixmap(programPixmap(32, devicePixelRatioF()));
    Icon->setFixedSize(32, 32);
    auto* buttonRow = new QHBoxLayout;
    buttonRow->addWidget(Icon);
    buttonRow->addStretch();
    buttonRow->addWidget(OKBtn);
    buttonRow->addStretch();
    buttonRow->addSpacing(32);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(frame, 1);
    layout->addLayout(buttonRow);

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
