/*
 * Draws a stack of side keys and reports which one was clicked. keyRect() is the single source of
 * the layout: painting, clicks and tooltips all use it, the latter two through keyAt(). A click
 * ends in press(), which updates the lit key itself before telling the owner through the callback.
 */
#include "rack/RackArtSidePicker.h"

#include "controls/ControlFonts.h"
#include "controls/shared/LitKey.h"
#include "l10n/L10n.h"
#include "rack/RackPaint.h"

#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QToolTip>

#include <algorithm>
#include <cmath>

RackArtSidePicker::RackArtSidePicker(QStringList names, int page, double k, bool enabled,
                                     std::function<void(int)> setPage, QWidget* parent)
    : QWidget(parent), names_(std::move(names)), page_(page), k_(k), setPage_(std::move(setPage))
{
    setAttribute(Qt::WA_TranslucentBackground);
    setEnabled(enabled);
    resize(sizeHint());
}

QSize RackArtSidePicker::sizeHint() const
{
    return QSize(int(std::ceil(56 * k_)), int(std::ceil(34 * k_)));
}

QRectF RackArtSidePicker::keyRect(int i) const
{
    const int n = std::max(int(names_.size()), 1);
    const double gap = 4 * k_;
    // The keys share what the gaps leave of 34k. With two names and k = 1 each is 15 high and the
    // second starts at y 19. Counting at least one key avoids a division by zero, and the lower
    // limit keeps many names from giving a negative height.
    const double h = std::max((34 * k_ - gap * (n - 1)) / n, 0.0);
    return QRectF(0, i * (h + gap), 56 * k_, h);
}

QString RackArtSidePicker::help(int i) const
{
    if (i < 0 || i >= names_.size())
        return {};
    return L10n::text(QStringLiteral("{0} 쪽 노브"), names_[i]);
}

void RackArtSidePicker::press(int i)
{
    // The enabled check is needed here because press() is public and can be called without a mouse
    // event. It also turns away the -1 that keyAt() gives for a gap.
    if (!isEnabled() || i < 0 || i >= names_.size() || i == page_)
        return;
    // Set before the callback runs, so code called from there already sees the new page().
    page_ = i;
    update();
    if (setPage_)
        setPage_(i);
}

int RackArtSidePicker::keyAt(const QPointF& pos) const
{
    for (int i = 0; i < names_.size(); ++i)
        if (keyRect(i).contains(pos))
            return i;
    return -1;
}

void RackArtSidePicker::key(QPainter& p, const QRectF& frame, const QString& name, bool on, double k)
{
    const LitKey::Glow& amber = LitKey::amber;
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    const double radius = 2 * k;
    const double border = on ? std::max(1.4 * k, 0.5) : std::max(0.8 * k, 0.5);
    if (on) {
        // The lit key glows around its outline.
        RackPaint::paintGlow(p, frame.topLeft(),
                             QStringLiteral("side|") + QString::number(frame.width(), 'f', 2) + u'|'
                                 + QString::number(frame.height(), 'f', 2),
                             frame.size(), RackPaint::Glow { QColor::fromRgbF(amber.mid.redF(), amber.mid.greenF(), amber.mid.blueF(), 0.8f), 2.5 * k },
                             [&](QPainter& g) {
                                 g.setRenderHint(QPainter::Antialiasing);
                                 g.setPen(Qt::NoPen);
                                 g.setBrush(Qt::black);
                                 g.drawRoundedRect(QRectF(QPointF(0, 0), frame.size()), radius, radius);
                             });
    }
    p.setPen(Qt::NoPen);
    p.setBrush(QColor::fromRgbF(0, 0, 0, on ? 0.55f : 0.42f));
    p.drawRoundedRect(frame, radius, radius);
    QColor edge = on ? amber.light : QColor(Qt::white);
    edge.setAlphaF(on ? 0.95f : 0.22f);
    p.setPen(QPen(edge, border));
    p.setBrush(Qt::NoBrush);
    // A pen is centred on its path, so moving the path in by half the border keeps the stroke
    // inside the frame. For a lit key at k = 1 the border is 1.4, the inset 0.7 and the corner
    // radius 1.3.
    const double in = border / 2;
    p.drawRoundedRect(frame.adjusted(in, in, -in, -in), std::max(radius - in, 0.0), std::max(radius - in, 0.0));
    const QFont font = ControlFonts::font(7.4 * k, QFont::Bold);
    RackPaint::text(p, frame, name, font, 0.5, Qt::AlignHCenter, on ? amber.light : QColor::fromRgbF(0.78f, 0.78f, 0.78f), {});
    p.restore();
}

void RackArtSidePicker::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    for (int i = 0; i < names_.size(); ++i)
        key(p, keyRect(i), names_[i], page_ == i, k_);
}

void RackArtSidePicker::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return QWidget::mousePressEvent(event);
    press(keyAt(event->position()));
    event->accept();
}

bool RackArtSidePicker::event(QEvent* event)
{
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        const int i = keyAt(help->pos());
        // Moving into a gap hides the tip of the key just left. The class name is needed on help()
        // because the local event pointer hides it.
        if (i >= 0)
            QToolTip::showText(help->globalPos(), RackArtSidePicker::help(i), this);
        else
            QToolTip::hideText();
        return true;
    }
    return QWidget::event(event);
}
