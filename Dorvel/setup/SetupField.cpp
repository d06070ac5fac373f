/*
 * Styles a frameless QLineEdit once at construction, then on each repaint draws a rounded plate
 * and lets the base class draw its text on top.
 */
#include "setup/SetupField.h"

#include "look/Theme.h"
#include "look/ThemeFonts.h"

#include <QPainter>
#include <QPainterPath>

SetupField::SetupField(const QString& placeholder, bool mono, bool secure, QWidget* parent)
    : QLineEdit(parent)
    , mono_(mono)
{
    setPlaceholderText(placeholder);
    setFrame(false);
    setEchoMode(secure ? QLineEdit::Password : QLineEdit::Normal);
    setTextMargins(9, 0, 9, 0);
    setFixedHeight(fieldHeight);
    QFont f = font();
    f.setPointSizeF(12.5);
    f.setWeight(QFont::Medium);
    setFont(mono ? Theme::digitsFont(f) : f);
    QPalette p = palette();
    // The base class would otherwise fill its background over the plate.
    p.setColor(QPalette::Base, Qt::transparent);
    p.setColor(QPalette::Text, Theme::text);
    p.setColor(QPalette::PlaceholderText, Theme::faint);
    setPalette(p);
}

void SetupField::paintEvent(QPaintEvent* event)
{
    {
        // The block ends this painter before QLineEdit opens its own, since a widget takes one
        // active painter at a time.
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath plate;
        plate.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
        p.fillPath(plate, Theme::raised);
        p.setPen(QPen(Theme::line, 1));
        p.drawPath(plate);
    }
    QLineEdit::paintEvent(event);
}
