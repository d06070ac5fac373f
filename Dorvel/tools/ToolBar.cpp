/*
 * Paints a normalised console value as a capsule with a text label, and turns drags, double clicks
 * and wheel turns into writes through the ValueControl base. Two trackers split the reading:
 * watch_ reruns refresh for the enabled state, while the base's tracker covers what painting
 * reads. The first dragChanged opens a gesture, which dragEnded closes.
 */
#include "tools/ToolBar.h"

#include "controls/EditRefusalTip.h"
#include "console/MixerGrid.h"
#include "l10n/L10n.h"
#include "look/Theme.h"
#include "look/ThemeFonts.h"
#include "model/MixerModel.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

ToolBar::ToolBar(MixerModel& model, QString address, double resetTo, qreal width, std::function<QString(double)> text,
                 QWidget* parent)
    : ValueControl(model, parent)
    , address_(std::move(address))
    , resetTo_(resetTo)
    , width_(width)
    , text_(std::move(text))
    , watch_(this, [this] { refresh(); })
{
    catchWheel();
    setToolTip(L10n::text(QStringLiteral("{0} — 끌기 · Alt/Shift 미세 · 스크롤 · 두 번 = 기본값"), address_));
    setFixedSize(sizeHint());
    // Disabled while the console cannot take the value: a press says why.
    EditRefusalTip::tellOnRefusedPress(this, model);
    refresh();
}

QSize ToolBar::sizeHint() const
{
    return QSize(int(std::ceil(width_ + gap + labelWidth)), 20);
}

QRectF ToolBar::barRect() const
{
    // Centred vertically: at the fixed height of 20 the 16-point bar starts at y = 2.
    return QRectF(0, (height() - barHeight) / 2, width_, barHeight);
}

// With 4 steps, 0.3 becomes round(1.2) / 4 = 0.25. Without a positive step count the value passes
// through unchanged, not even clamped.
double ToolBar::onGrid(double value, std::optional<int> steps)
{
    if (!steps || *steps <= 0)
        return value;
    const double limited = std::clamp(value, 0.0, 1.0);
    // The division runs in single precision and is widened afterwards, so one step of three comes
    // back as the float nearest 1/3, not the double.
    const float whole = float(std::round(limited * *steps));
    return double(whole / float(*steps));
}

// Enabled only with the value in and the console ready; dimmed until the
// value arrives.
void ToolBar::refresh()
{
    ObservationScope scope(watch_);
    MixerModel* m = model();
    const bool received = m && m->known(address_);
    setEnabled(received && m->status() == MixerModel::Status::connected && !m->sceneLoading());
    update();
}

QString ToolBar::label()
{
    MixerModel* m = model();
    if (!m || !m->known(address_))
        return L10n::text(QStringLiteral("대기"));
    const double v = valueOf(address_);
    // Rounding to the grid is for the text alone; the painted fill and the drag's start use the
    // raw value.
    const double q = onGrid(v, MixerGrid::steps(address_, m->profile()));
    return text_ ? text_(q) : QString::number(q, 'f', 2);
}

QString ToolBar::labelText() const
{
    return shown_;
}

void ToolBar::paintEvent(QPaintEvent*)
{
    ObservationScope scope(tracker());
    MixerModel* m = model();
    const bool received = m && m->known(address_);
    const double v = valueOf(address_);
    // Kept so labelText returns what was last painted; reading the label inside the scope makes
    // its changes count for painting too.
    shown_ = label();

    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setOpacity(received ? 1.0 : 0.45);
    const QRectF area = barRect();
    const qreal w = area.width();
    const QRectF track(area.left(), area.center().y() - 4, w, 8);
    QPainterPath capsule;
    capsule.addRoundedRect(track, 4, 4);
    p.fillPath(capsule, Theme::well);
    // One point stays free at each end, so a bar 100 wide at 0.5 gets a fill of 49.
    const qreal fill = std::max(0.0, (w - 2) * std::clamp(v, 0.0, 1.0));
    if (fill > 0) {
        QPainterPath lit;
        const QRectF inner(track.left() + 1, track.top() + 1, fill, track.height() - 2);
        lit.addRoundedRect(inner, inner.height() / 2, inner.height() / 2);
        QColor accent = Theme::accent;
        accent.setAlphaF(0.9f);
        p.fillPath(lit, accent);
    }
    p.setPen(QPen(Theme::detail::white(0.1), 1));
    p.drawPath(capsule);

    QFont font = Theme::digitsFont(this->font());
    font.setPointSizeF(12);
    font.setWeight(QFont::DemiBold);
    p.setFont(font);
    p.setPen(Theme::text);
    const QRectF labelArea(area.right() + gap, 0, labelWidth, height());
    p.drawText(labelArea, Qt::AlignRight | Qt::AlignVCenter, shown_);
}

bool ToolBar::acceptsPress(const QPointF& pos) const
{
    return barRect().contains(pos);
}

void ToolBar::dragChanged(const QPointF& translation, Qt::KeyboardModifiers modifiers)
{
    // Taken once per drag. Later moves are computed from this value rather than the current one,
    // so rounding or incoming changes do not add up along the way.
    if (!start_) {
        beginGesture(address_);
        start_ = valueOf(address_);
    }
    const double rate = fine(modifiers) ? 0.1 : 1.0;
    const double w = std::max<qreal>(1, barRect().width());
    // On a bar 200 wide, 50 points to the right of 0.4 gives 0.65, or 0.425 in the fine mode.
    writeDrag(address_, std::clamp(*start_ + rate * translation.x() / w, 0.0, 1.0));
}

void ToolBar::dragEnded()
{
    endGesture();
    // If the start value stayed set, the next drag would skip beginGesture and continue from the
    // old value.
    start_.reset();
}

void ToolBar::tapped(int clickCount)
{
    if (clickCount >= 2)
        writeNow(address_, std::clamp(resetTo_, 0.0, 1.0));
}

bool ToolBar::wheelTurned(const ScrollCatcher::Event& event, Qt::KeyboardModifiers modifiers)
{
    // Both the conversion to notches and the model's next value may come back empty; nothing is
    // written then, yet the method still returns true.
    const std::optional<double> notches = wheel_.convert(event);
    MixerModel* m = model();
    if (notches && m) {
        if (const std::optional<double> next = m->wheelValue(address_, *notches, fine(modifiers)))
            writeNow(address_, std::clamp(*next, 0.0, 1.0));
    }
    return true;
}
