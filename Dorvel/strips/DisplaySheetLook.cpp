/*
 * Builds the labels and text fields of the channel display editor, turning theme colours into
 * style sheet text through one helper. Both builders return widgets without a parent, so the
 * caller has to place them in a layout or give them one.
 */
#include "strips/DisplaySheetLook.h"

#include "controls/shared/FaceText.h"
#include "look/Theme.h"

#include <QLabel>
#include <QLineEdit>
#include <QPalette>

namespace DisplaySheetLook {

namespace {
// Alpha is written as a fraction with three decimals: opaque black becomes "rgba(0, 0, 0, 1.000)".
QString css(const QColor& c)
{
    return QStringLiteral("rgba(%1, %2, %3, %4)")
        .arg(c.red())
        .arg(c.green())
        .arg(c.blue())
        .arg(QString::number(c.alphaF(), 'f', 3));
}
} // namespace

QLabel* label(const QString& text, double size, const QColor& colour, QFont::Weight weight)
{
    auto* l = new QLabel(text);
    l->setTextFormat(Qt::PlainText);
    l->setFont(FaceText::font(size, weight));
    l->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(css(colour)));
    return l;
}

QLineEdit* field(const QString& placeholder, const QString& objectName)
{
    auto* f = new QLineEdit;
    f->setObjectName(objectName);
    f->setPlaceholderText(placeholder);
    f->setFont(FaceText::font(13));
    f->setFixedHeight(26);
    QPalette palette = f->palette();
    // The placeholder colour travels in the palette because the style sheet below names none for
    // it.
    palette.setColor(QPalette::PlaceholderText, Theme::faint);
    f->setPalette(palette);
    // All five colours are filled in by a single arg() call; %4 serves both the selection and the
    // focused border.
    f->setStyleSheet(QStringLiteral("QLineEdit { background: %1; color: %2; border: 1px solid %3; border-radius: 5px; "
                                    "padding: 0px 6px; selection-background-color: %4; }"
                                    "QLineEdit:focus { border-color: %4; }"
                                    "QLineEdit:disabled { color: %5; }")
                         .arg(css(Theme::well), css(Theme::text), css(Theme::edge), css(Theme::accent),
                              css(Theme::faint)));
    return f;
}

} // namespace DisplaySheetLook
