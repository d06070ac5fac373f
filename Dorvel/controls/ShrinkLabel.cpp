/*
 * Keeps the full text apart from the text on the label and works out the shown font and text anew
 * in fit(). A new text, a change of the whole-or-nothing setting and a resize all lead there. Each
 * pass starts from the natural size, so the text grows back when room returns.
 */
#include "controls/ShrinkLabel.h"

#include "controls/ControlFonts.h"
#include "controls/shared/PlainTip.h"
#include "look/LayoutMarks.h"

#include <QFontMetricsF>

#include <algorithm>

ShrinkLabel::ShrinkLabel(double size, QFont::Weight weight, double minimumScale, QWidget* parent)
    : QLabel(parent), size_(size), weight_(weight), minimumScale_(minimumScale)
{
    setTextFormat(Qt::PlainText);
    setFont(ControlFonts::font(size_, weight_));
    // Past its smallest size the text is cut on purpose.
    LayoutMarks::markElides(this);
}

void ShrinkLabel::setFullText(const QString& text)
{
    // An empty label is fitted again even for the same text.
    if (text == full_ && !QLabel::text().isEmpty())
        return;
    full_ = text;
    fit();
}

void ShrinkLabel::setWholeOrNothing(bool on)
{
    wholeOrNothing_ = on;
    fit();
}

// With no minimum width, a layout may squeeze the label below its text, which is what makes fit()
// shrink it.
QSize ShrinkLabel::minimumSizeHint() const
{
    return QSize(0, QLabel::minimumSizeHint().height());
}

void ShrinkLabel::resizeEvent(QResizeEvent* event)
{
    QLabel::resizeEvent(event);
    fit();
}

void ShrinkLabel::fit()
{
    const double room = std::max(0, contentsRect().width());
    const QFont natural = ControlFonts::font(size_, weight_);
    const double need = QFontMetricsF(natural).horizontalAdvance(full_);
    // With a need of 100 and a minimum scale of 0.7, a room of 80 gives 0.8; a room of 50 stops at
    // 0.7 and the text is then elided.
    double scale = 1.0;
    if (need > room && need > 0)
        scale = std::max(minimumScale_, room / need);
    const QFont shown = scale < 1.0 ? ControlFonts::font(size_ * scale, weight_) : natural;
    if (font() != shown)
        setFont(shown);
    // The extra half pixel keeps a text scaled to fill the room exactly from being elided over a
    // rounding difference.
    QString text = QFontMetricsF(shown).elidedText(full_, Qt::ElideRight, room + 0.5);
    if (wholeOrNothing_) {
        if (text != full_)
            text.clear();
        const QString tip = text.isEmpty() ? PlainTip::of(full_) : QString();
        if (toolTip() != tip)
            setToolTip(tip);
    }
    if (QLabel::text() != text)
        QLabel::setText(text);
}
