/*
 * Draws a labelled round key from a lit state that its owner sets. A click only runs the owner's
 * action and leaves `lit_` alone, so the key changes when the owner answers with setLit; refresh
 * then brings lamp and label into line with `lit_`.
 */
#include "controls/channel/ChCircle.h"

#include "controls/ControlFonts.h"
#include "controls/channel/ChLamp.h"
#include "look/OKLab.h"
#include "look/Theme.h"

#include <QPainter>

#include <cmath>

ChCircle::ChCircle(QString title, bool lit, const QColor& color, double d, std::function<void()> action, QWidget* parent)
    : ChLampKey(nullptr, color, 6, true, QSize(int(std::ceil(d)), int(std::ceil(d))), parent)
    , title_(std::move(title))
    , lit_(lit)
    , color_(color)
    , d_(d)
{
    setFixedSize(int(std::ceil(d)), int(std::ceil(d)));
    connect(this, &QAbstractButton::clicked, this, [action = std::move(action)] {
        if (action)
            action();
    });
    lamp()->setLit(lit_);
    scheduleRefresh();
}

void ChCircle::setLit(bool lit)
{
    if (lit == lit_)
        return;
    lit_ = lit;
    scheduleRefresh();
}

void ChCircle::setOpacity(double opacity)
{
    lamp()->setOpacity(opacity);
}

void ChCircle::refresh()
{
    lamp()->setLit(lit_);
    QColor ink = Theme::text;
    ink.setAlphaF(0.85f);
    if (lit_)
        ink = OKLab::mix(color_, Qt::black, 0.82);
    // The ink holds copies, the colour among them, so a change of `lit_` shows in the label only
    // once refresh has set a new ink.
    setInk([title = title_, ink, size = fontSize(d_)](QPainter& p, const QRectF& r) {
        p.setPen(ink);
        p.setFont(ControlFonts::font(size, QFont::Bold));
        p.drawText(r, Qt::AlignCenter, title);
    });
}
