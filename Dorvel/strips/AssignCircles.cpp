/*
 * Draws up to two circles for a strip and turns clicks on them into popovers. dcaCircle and
 * automixCircle build what a circle shows from the model and rectOf places it; painting, hit
 * testing and tooltips share these, so what is seen and what is clicked agree. Model values read
 * while painting are tracked, and a change in one asks for a repaint. A press remembers its
 * circle, and the release opens the popover only when it lands on the same one.
 */
#include "strips/AssignCircles.h"

#include "controls/ControlFonts.h"
#include "l10n/L10n.h"
#include "model/MixerModel.h"
#include "strips/AutomixPopover.h"
#include "strips/ChannelDragProtection.h"
#include "strips/DCAAssignPopover.h"
#include "strips/GroupMask.h"

#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>

#include <algorithm>
#include <cmath>

AssignCircles::AssignCircles(MixerModel& model, Strip strip, QWidget* parent)
    : QWidget(parent), model_(&model), strip_(strip), tracker_(this, [this] { update(); })
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    channelDragProtected(this);
}

AssignCircles::~AssignCircles()
{
    // The pointer is null once a popover has been deleted, so only one that still exists is
    // closed.
    if (dcaOpen_)
        dcaOpen_->close();
    if (amixOpen_)
        amixOpen_->close();
}

qreal AssignCircles::spacing(qreal width)
{
    // Two circles take 34 pixels: a width of 38 leaves a gap of 4, 60 is held to 6, and 30 gives 0
    // rather than a negative gap.
    return std::clamp<qreal>(width - 2 * diameter, 0, 6);
}

bool AssignCircles::hasDca() const
{
    using K = Strip::Kind;
    return !(strip_.is(K::dca) || strip_.is(K::mtx) || strip_.is(K::lr) || strip_.is(K::mono));
}

bool AssignCircles::hasAutomix()
{
    return model_ && model_->profile().hasAutomix(strip_);
}

std::optional<AssignCircles::Circle> AssignCircles::dcaCircle()
{
    if (!model_ || !hasDca())
        return std::nullopt;
    Circle c;
    c.address = strip_.base() + QStringLiteral("/grp/dca");
    const std::vector<int> members = GroupMask::members(GroupMask::read(*model_, c.address), model_->profile().dcas);
    // The DCA select wins; a selected DCA strip supplies the focus only when there is none.
    std::optional<int> focus = model_->dcaSelect();
    if (!focus && model_->selected().is(Strip::Kind::dca))
        focus = int(model_->selected().number());
    if (!members.empty()) {
        const bool focused = focus && std::find(members.begin(), members.end(), *focus) != members.end();
        // With members 2 and 5, a focus of 5 shows 5, while a focus of 3, or none, shows 2.
        c.text = QString::number(focused ? *focus : members.front());
        c.lit = true;
        QStringList numbers;
        for (const int n : members)
            numbers << QString::number(n);
        c.help = QStringLiteral("DCA ") + numbers.join(QStringLiteral(", "));
    } else {
        c.help = L10n::text("DCA 없음");
    }
    c.help += L10n::text(" — 누르면 DCA Groups");
    c.opacity = model_->known(c.address) ? 1.0 : unknownOpacity;
    return c;
}

std::optional<AssignCircles::Circle> AssignCircles::automixCircle()
{
    if (!hasAutomix())
        return std::nullopt;
    Circle c;
    c.address = strip_.base() + QStringLiteral("/automix/group");
    // 1 shows X and 2 shows Y; 0 leaves the circle unlit and without a letter, and its help reads
    // OFF.
    const int v = model_->i(c.address);
    const QString name = v == 1 ? QStringLiteral("X") : v == 2 ? QStringLiteral("Y") : QString();
    c.text = name;
    c.lit = v != 0;
    c.help = L10n::text("오토믹스 ") + (name.isEmpty() ? QStringLiteral("OFF") : name)
        + L10n::text(" — 누르면 오토믹스 설정");
    c.opacity = model_->known(c.address) ? 1.0 : unknownOpacity;
    return c;
}

// Centres the row of circles the strip really has; a missing circle gets an empty rectangle, which
// circleAt skips. At width 60 both circles need 40 pixels, so DCA starts at 10 and automix at 33.
// A single circle starts at 21.5.
QRectF AssignCircles::rectOf(Which which)
{
    const bool dca = hasDca();
    const bool amix = hasAutomix();
    const int n = int(dca) + int(amix);
    if (n == 0 || (which == Which::dca && !dca) || (which == Which::automix && !amix))
        return {};
    const qreal gap = spacing(width());
    const qreal rowWidth = n * diameter + (n - 1) * gap;
    const qreal left = (width() - rowWidth) / 2;
    const qreal top = (height() - diameter) / 2;
    // Automix moves up to the first slot when the strip has no DCA circle.
    const int slot = which == Which::automix && dca ? 1 : 0;
    return QRectF(left + slot * (diameter + gap), top, diameter, diameter);
}

QRectF AssignCircles::dcaRect()
{
    return rectOf(Which::dca);
}

QRectF AssignCircles::automixRect()
{
    return rectOf(Which::automix);
}

std::optional<AssignCircles::Which> AssignCircles::circleAt(const QPointF& pos)
{
    for (const Which w : { Which::dca, Which::automix }) {
        const QRectF r = rectOf(w);
        if (r.isEmpty())
            continue;
        const QPointF d = pos - r.center();
        // The hit area is round: a point in a corner of the rectangle, more than 8.5 from the
        // centre, misses.
        if (std::hypot(d.x(), d.y()) <= diameter / 2)
            return w;
    }
    return std::nullopt;
}

DCAAssignPopover* AssignCircles::openDca()
{
    // Serves both as the test that the strip has this circle and as the source of the address to
    // edit.
    const std::optional<Circle> c = dcaCircle();
    if (!c)
        return nullptr;
    // An earlier popover is closed before its pointer is overwritten; afterwards nothing here
    // could reach it.
    if (dcaOpen_)
        dcaOpen_->close();
    dcaOpen_ = new DCAAssignPopover(*model_, strip_, c->address);
    dcaOpen_->present(this, dcaRect().toAlignedRect());
    return dcaOpen_;
}

AutomixPopover* AssignCircles::openAutomix()
{
    if (!hasAutomix())
        return nullptr;
    if (amixOpen_)
        amixOpen_->close();
    amixOpen_ = new AutomixPopover(*model_, strip_);
    amixOpen_->present(this, automixRect().toAlignedRect());
    return amixOpen_;
}

QSize AssignCircles::sizeHint() const
{
    return QSize(int(2 * diameter + 6), int(rowHeight));
}

QSize AssignCircles::minimumSizeHint() const
{
    // A minimum width of 0 lets a narrow column squeeze the widget below its hint.
    return QSize(0, int(rowHeight));
}

void AssignCircles::paintCircle(QPainter& p, const QRectF& r, const Circle& c)
{
    p.save();
    p.setOpacity(c.opacity);
    const qreal border = 1.2;
    // A pen is centred on its path, so the ring is inset by half its width, 0.6, to stay inside r.
    const QRectF inner = r.adjusted(border / 2, border / 2, -border / 2, -border / 2);
    p.setPen(Qt::NoPen);
    if (c.lit) {
        p.setBrush(QColor::fromRgbF(0.62f, 0.62f, 0.62f));
        p.drawEllipse(r);
    }
    const float edge = c.lit ? 0.75f : 0.4f;
    p.setPen(QPen(QColor::fromRgbF(edge, edge, edge), border));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(inner);
    if (!c.text.isEmpty()) {
        p.setPen(QColor::fromRgbF(0, 0, 0, 0.85f));
        p.setFont(ControlFonts::font(10, QFont::Black));
        p.drawText(r, Qt::AlignCenter, c.text);
    }
    p.restore();
}

void AssignCircles::paintEvent(QPaintEvent*)
{
    // Opened before the model is read, so that the reads for both circles fall inside it.
    ObservationScope scope(tracker_);
    if (!model_)
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    if (const std::optional<Circle> c = dcaCircle())
        paintCircle(p, dcaRect(), *c);
    if (const std::optional<Circle> c = automixCircle())
        paintCircle(p, automixRect(), *c);
}

void AssignCircles::mousePressEvent(QMouseEvent* event)
{
    // A press with another button, or beside the circles, leaves nothing for the release to act
    // on.
    pressed_.reset();
    if (event->button() == Qt::LeftButton)
        pressed_ = circleAt(event->position());
    event->accept();
}

void AssignCircles::mouseReleaseEvent(QMouseEvent* event)
{
    // Copied and cleared first, so a release ends the press whichever way it goes. Letting go off
    // the circles yields nullopt, which differs from was and cancels the click.
    const std::optional<Which> was = pressed_;
    pressed_.reset();
    if (event->button() != Qt::LeftButton || !was || circleAt(event->position()) != was)
        return;
    if (*was == Which::dca)
        openDca();
    else
        openAutomix();
}

bool AssignCircles::event(QEvent* event)
{
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        const std::optional<Which> w = circleAt(help->pos());
        std::optional<Circle> c;
        if (w == Which::dca)
            c = dcaCircle();
        else if (w == Which::automix)
            c = automixCircle();
        // c is empty when the pointer is on no circle, and a tip still showing is then hidden.
        if (c)
            QToolTip::showText(help->globalPos(), c->help, this, rectOf(*w).toAlignedRect());
        else
            QToolTip::hideText();
        return true;
    }
    return QWidget::event(event);
}
