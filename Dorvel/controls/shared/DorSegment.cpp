/*
 * A row of equal segments of which one can be chosen, with a highlight that slides to the new
 * choice. The selection is not stored here: it is read through one callback and changed through
 * another. Clicks and keys meet in pick, which calls the second callback and then starts the
 * slide. While the slide runs, painting takes the highlight from the animation; otherwise from the
 * selection.
 */
#include "controls/shared/DorSegment.h"

#include "controls/shared/FaceText.h"
#include "look/Theme.h"
#include "controls/KeyboardFocus.h"

#include <QEasingCurve>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QVariantAnimation>

#include <algorithm>
#include <cmath>

namespace {

constexpr qreal trackRadius = 8;
constexpr qreal highlightRadius = 6;
constexpr qreal labelSize = 12;
constexpr qreal labelMargin = 10;
constexpr qreal disabledOpacity = 0.45;
// The highlight's travel: a spring with a 0.25 s response and 0.85 damping,
// which has settled to well under a pixel after 0.3 s.
constexpr int slideMs = 300;

// Position of a damped spring released at 0 and pulled to 1. Halfway through the time it has
// covered about 96% of the way, and it then overshoots by roughly half a percent. Returning
// exactly 1 at the end removes the small remainder.
qreal spring(qreal progress)
{
    if (progress >= 1)
        return 1;
    const qreal omega = 2 * M_PI / 0.25;
    const qreal zeta = 0.85;
    const qreal damped = omega * std::sqrt(1 - zeta * zeta);
    const qreal t = progress * slideMs / 1000.0;
    return 1 - std::exp(-zeta * omega * t) * (std::cos(damped * t) + zeta * omega / damped * std::sin(damped * t));
}

} // namespace

// The tracker's callback is a repaint; paintEvent reads the selection under that tracker.
DorSegment::DorSegment(QString title, QWidget* parent)
    : QWidget(parent), title_(std::move(title)), tracker_(this, [this] { update(); })
{
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

DorSegment::~DorSegment() = default;

std::optional<int> DorSegment::selected() const
{
    return selectedIndex_ ? selectedIndex_() : std::nullopt;
}

QString DorSegment::accessibleLabel(int index) const
{
    if (index < 0 || index >= labels_.size())
        return {};
    if (title_.isEmpty())
        return labels_[index];
    return title_ + QStringLiteral(" · ") + labels_[index];
}

QRectF DorSegment::segmentRect(int index) const
{
    const int n = int(labels_.size());
    if (n == 0 || index < 0 || index >= n)
        return {};
    const qreal inner = width() - 2 * margin;
    // n segments have n - 1 gaps between them: an inner width of 204 with gaps of 2 and three
    // segments gives 200 / 3, about 66.7 each. The lower bound of 0 avoids negative widths in a
    // very narrow control.
    const qreal each = std::max<qreal>(0, (inner - spacing * (n - 1)) / n);
    return QRectF(margin + index * (each + spacing), (height() - segmentHeight) / 2, each, segmentHeight);
}

bool DorSegment::sliding() const
{
    return slide_ && slide_->state() == QAbstractAnimation::Running;
}

std::optional<QRectF> DorSegment::highlightRect() const
{
    // During a slide this is the place the highlight has reached, so a new pick continues from
    // there instead of jumping.
    if (sliding())
        return slide_->currentValue().toRectF();
    const std::optional<int> k = selected();
    if (!k)
        return std::nullopt;
    return segmentRect(*k);
}

int DorSegment::segmentAt(const QPointF& point) const
{
    for (int k = 0; k < labels_.size(); ++k) {
        // The gaps belong to the segment on their left, so no click falls between.
        if (segmentRect(k).adjusted(0, 0, spacing, 0).contains(point))
            return k;
    }
    return -1;
}

void DorSegment::click(int index)
{
    pick(index);
}

void DorSegment::pick(int index)
{
    if (!isEnabled() || index < 0 || index >= labels_.size() || !choose_)
        return;
    // Must be read before choose_, which may change what selected() returns and so lose the
    // starting point.
    const std::optional<QRectF> from = highlightRect();
    choose_(index);
    // Without a start or a distance there is nothing to slide. A slide still running is stopped,
    // or it would keep covering the real selection.
    if (reduceMotion_ || !from || *from == segmentRect(index)) {
        if (slide_)
            slide_->stop();
        update();
        return;
    }
    // Made at the first slide and reused; this widget owns it as parent. The repaint on finish
    // draws the highlight from the selection again.
    if (!slide_) {
        slide_ = new QVariantAnimation(this);
        QEasingCurve curve;
        curve.setCustomType(spring);
        slide_->setEasingCurve(curve);
        slide_->setDuration(slideMs);
        connect(slide_, &QVariantAnimation::valueChanged, this, [this] { update(); });
        connect(slide_, &QVariantAnimation::finished, this, [this] { update(); });
    }
    // start() does nothing on a running animation, so a slide under way has to be stopped before
    // it is redirected.
    slide_->stop();
    slide_->setStartValue(*from);
    slide_->setEndValue(segmentRect(index));
    slide_->start();
}

QSize DorSegment::sizeHint() const
{
    // The segments share the width equally: each needs the room of the
    // widest label in the chosen (heavier) face.
    const QFont font = FaceText::font(labelSize, QFont::DemiBold);
    // Labels 30, 41.2 and 20 wide give a widest of 42, so each segment asks for 42 + 20 = 62.
    qreal widest = 0;
    for (const QString& label : labels_)
        widest = std::max(widest, std::ceil(FaceText::width(font, label)));
    const qreal w = 2 * margin + spacing * std::max<qsizetype>(0, labels_.size() - 1)
        + labels_.size() * (widest + 2 * labelMargin);
    return QSize(int(std::ceil(w)), int(segmentHeight + 2 * margin));
}

QSize DorSegment::minimumSizeHint() const
{
    // Counts 8 units of text for each label, whatever its length, so the control can shrink well
    // below its hint.
    return QSize(int(2 * margin + labels_.size() * (2 * labelMargin + 8)), int(segmentHeight + 2 * margin));
}

void DorSegment::paintEvent(QPaintEvent*)
{
    std::optional<int> current;
    {
        // Only the selection is read inside the scope; it closes before the drawing starts.
        ObservationScope scope(tracker_);
        current = selected();
    }
    const QString name = current ? accessibleLabel(*current) : title_;
    // Compared first, because painting repeats through a whole slide while the name rarely
    // changes.
    if (accessibleName() != name)
        setAccessibleName(name);

    QPainter p(this);
    p.setOpacity(isEnabled() ? 1.0 : disabledOpacity);
    FaceText::frame(p, QRectF(rect()), trackRadius, Theme::well, Qt::transparent);
    // Uses the value read above instead of highlightRect, which would ask for the selection again
    // outside the scope.
    const std::optional<QRectF> highlight = sliding() ? std::optional<QRectF>(slide_->currentValue().toRectF())
                                                      : (current ? std::optional<QRectF>(segmentRect(*current))
                                                                 : std::nullopt);
    if (highlight) {
        p.setRenderHint(QPainter::Antialiasing);
        p.fillPath(FaceText::rounded(*highlight, highlightRadius), Theme::raised);
    }
    for (int k = 0; k < labels_.size(); ++k) {
        // The label follows the selection at once, even while the highlight is still on its way.
        const bool on = current && *current == k;
        const QRectF r = segmentRect(k).adjusted(labelMargin, 0, -labelMargin, 0);
        FaceText::drawFitted(p, r, labels_[k], FaceText::font(labelSize, on ? QFont::DemiBold : QFont::Medium),
                             on ? Theme::text : Theme::dim, Qt::AlignHCenter, 1.0);
    }
    if (KeyboardFocus::reached(this))
        FaceText::focusRing(p, QRectF(rect()), trackRadius);
}

void DorSegment::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        // Only remembers the segment; the choice is made on release, so dragging off it cancels
        // the click.
        pressed_ = segmentAt(event->position());
        event->accept();
        return;
    }
    QWidget::mousePressEvent(event);
}

void DorSegment::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        const int at = segmentAt(event->position());
        // The test for at >= 0 matters: a press and a release that both miss the segments give -1
        // twice and would otherwise match.
        if (at >= 0 && at == pressed_)
            pick(at);
        pressed_ = -1;
        event->accept();
        return;
    }
    QWidget::mouseReleaseEvent(event);
}

void DorSegment::keyPressEvent(QKeyEvent* event)
{
    const int n = int(labels_.size());
    const std::optional<int> current = selected();
    int target = -1;
    switch (event->key()) {
    case Qt::Key_Left:
        // With nothing selected, either arrow goes to the first segment; otherwise they stop at
        // the ends and do not wrap.
        target = current ? std::max(0, *current - 1) : 0;
        break;
    case Qt::Key_Right:
        target = current ? std::min(n - 1, *current + 1) : 0;
        break;
    case Qt::Key_Home:
        target = 0;
        break;
    case Qt::Key_End:
        target = n - 1;
        break;
    default:
        QWidget::keyPressEvent(event);
        return;
    }
    // With no labels, End yields -1 and Home 0, so n is checked first. Right on the last of three
    // segments gives target 2 again, and choose_ is not called.
    if (n > 0 && (!current || target != *current))
        pick(target);
    // Accepted even when nothing moved, so the key does not travel on to the parent at either end
    // of the row.
    event->accept();
}

void DorSegment::changeEvent(QEvent* event)
{
    // paintEvent dims a disabled control, so the change has to be redrawn.
    if (event->type() == QEvent::EnabledChange)
        update();
    QWidget::changeEvent(event);
}
