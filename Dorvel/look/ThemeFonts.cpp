/*
 * Chooses fonts by measuring digit widths. Family lists are rebuilt with the Hangul family
 * included, at the end unless already listed, so it can serve glyphs that earlier families lack.
 * The replacement digit family is searched for once, starting from the application font, so the
 * application object must exist first.
 */
#include "look/ThemeFonts.h"

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QGuiApplication>

#include <algorithm>

namespace {

QStringList withHangul(QStringList families)
{
    families.removeAll(QString());
    if (!families.contains(Theme::hangulFamily))
        families.append(Theme::hangulFamily);
    return families;
}

QStringList familiesOf(const QFont& font)
{
    QStringList families = font.families();
    if (families.isEmpty())
        families.append(font.family());
    return families;
}

bool evenDigits(const QFont& font)
{
    const QFontMetricsF metrics(font);
    qreal narrowest = 1e9;
    qreal widest = 0;
    for (char c = '0'; c <= '9'; ++c) {
        const qreal advance = metrics.horizontalAdvance(QLatin1Char(c));
        narrowest = std::min(narrowest, advance);
        widest = std::max(widest, advance);
    }
    // A font that reports no digit widths fails here, because `widest` stays 0.
    return widest > 0 && widest - narrowest < 0.01;
}

// The first family among the candidates whose digits are even, measured once.
QString digitFamily(const QFont& base)
{
    QStringList candidates { base.family(), QStringLiteral("DejaVu Sans"), QStringLiteral("Noto Sans Mono CJK KR"),
                             QStringLiteral("DejaVu Sans Mono"),
                             QFontDatabase::systemFont(QFontDatabase::FixedFont).family() };
    candidates.removeDuplicates();
    for (const QString& family : candidates) {
        // Qt substitutes another font for an unknown family, so measuring one would judge the
        // wrong font.
        if (!QFontDatabase::hasFamily(family))
            continue;
        QFont probe(family);
        probe.setPixelSize(20);
        if (evenDigits(probe))
            return family;
    }
    return QFontDatabase::systemFont(QFontDatabase::FixedFont).family();
}

} // namespace

void Theme::installFonts()
{
    QFont font = QGuiApplication::font();
    font.setFamilies(withHangul(familiesOf(font)));
    QGuiApplication::setFont(font);
}

QFont Theme::digitsFont(const QFont& base)
{
    // Filled on the first call from the application font, not from `base`; a later change of
    // application font does not alter it.
    static const QString family = digitFamily(QGuiApplication::font());
    QFont font = base;
    if (evenDigits(base))
        return font;
    font.setFamilies(withHangul({ family }));
    return font;
}
