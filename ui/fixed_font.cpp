// Picks the fixed-width font of the report views by what the font measures.
#include "ui/fixed_font.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <QString>
#include <QStringList>

namespace remeter::ui {

bool is_fixed_width(const QFont& font)
{
    const QFontInfo info(font);
    if (!info.fixedPitch() || !QFontDatabase::isFixedPitch(info.family(), info.styleName()))
        return false;
    const QFontMetrics metrics(font);
    const int advance = metrics.horizontalAdvance(QLatin1Char('M'));
    if (advance <= 0)
        return false;
    for (const QChar c : QStringLiteral("i 0123456789.-|W"))
        if (metrics.horizontalAdvance(c) != advance)
            return false;
    return true;
}

QFont fixed_width_font()
{
    const QFont system = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    if (is_fixed_width(system))
        return system;
    // The same size as the desktop's fixed font, in a family that is fixed.
    auto in = [&system](const QString& family) {
        QFont font(family);
        if (system.pointSizeF() > 0)
            font.setPointSizeF(system.pointSizeF());
        else if (system.pixelSize() > 0)
            font.setPixelSize(system.pixelSize());
        font.setStyleHint(QFont::Monospace);
        font.setFixedPitch(true);
        return font;
    };
    const QFont dejavu = in(QStringLiteral("DejaVu Sans Mono"));
    if (is_fixed_width(dejavu))
        return dejavu;
    const QStringList families = QFontDatabase::families();
    for (const QString& family : families) {
        if (!QFontDatabase::isFixedPitch(family) || QFontDatabase::isPrivateFamily(family))
            continue;
        const QFont font = in(family);
        if (is_fixed_width(font))
            return font;
    }
    return dejavu; // nothing installed measures fixed: the best guess left
}

} // namespace remeter::ui
