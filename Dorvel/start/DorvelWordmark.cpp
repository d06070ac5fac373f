/*
 * Draws the product name in its own typeface and sizes the widget to fit it. sizeHint() and
 * paintEvent() both take their font from font(), so the measured and the drawn text agree.
 */
#include "start/DorvelWordmark.h"

#include "start/StartupText.h"

#include <QFile>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace {
const QString bundledFont = QStringLiteral(":/dorvel/fonts/DorvelWordmark.ttf");
const QString wordmark = QStringLiteral("Dorvel");
} // namespace

DorvelWordmark::DorvelWordmark(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("DorvelWordmark"));
    setAccessibleName(wordmark);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QString DorvelWordmark::fontNameFor(const QString& path)
{
    if (!QFile::exists(path))
        return QFontDatabase::systemFont(QFontDatabase::GeneralFont).family();
    // Registration gives a negative id on failure, which becomes an empty family list here.
    const int id = QFontDatabase::addApplicationFont(path);
    const QStringList families = id < 0 ? QStringList() : QFontDatabase::applicationFontFamilies(id);
    // A file that does not register still names the wordmark face; the
    // text then falls back to the default font.
    return families.isEmpty() ? QStringLiteral("DorvelWordmark") : families.front();
}

QString DorvelWordmark::fontName()
{
    // The static runs the lookup once, so the file is not registered again on each paint. Qt's
    // font database needs the application object to exist before this first call.
    static const QString name = fontNameFor(bundledFont);
    return name;
}

QFont DorvelWordmark::font(const QFont& base)
{
    QFont f = StartupText::sized(base, pixels, QFont::Bold);
    f.setFamilies({ fontName() });
    f.setLetterSpacing(QFont::AbsoluteSpacing, letterSpacing);
    return f;
}

QSize DorvelWordmark::sizeHint() const
{
    // The qualified name is needed because the static font(const QFont&) hides QWidget's own
    // font().
    const QFontMetricsF m(font(QWidget::font()));
    // Rounding up plus 2 spare pixels keeps the last letter from being cut off.
    return QSize(int(std::ceil(m.horizontalAdvance(wordmark) + 2)), int(std::ceil(m.height())));
}

void DorvelWordmark::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.setFont(font(QWidget::font()));
    p.setPen(Qt::white);
    p.drawText(QRectF(rect()), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, wordmark);
}
