/*
 * Shows how many unsent edits are on offer and opens their notice in a popover. refresh() drives
 * the key: it runs at construction, on a language change and when the tracker reports a change,
 * and reads the count inside an ObservationScope so that the next change calls it again. A count
 * of 0 closes the popover and hides the key. toggle() makes a new notice and popover for each
 * opening, and popover_ tells whether one is open.
 */
#include "shell/UnsentEditsKey.h"

#include "controls/ControlFonts.h"
#include "l10n/L10n.h"
#include "look/Icons.h"
#include "look/Theme.h"
#include "model/MixerModel.h"
#include "shell/UnsentEditsNotice.h"
#include "topbar/ConnectPopover.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace {

constexpr int keyHeight = 30;
constexpr int inset = 12;
constexpr int chevron = 10;
// The notice in the popover reads as wide as a notice under the bar would.
constexpr int noticeWidth = 560;

QFont keyFont()
{
    return ControlFonts::font(12.5, QFont::DemiBold);
}

} // namespace

UnsentEditsKey::UnsentEditsKey(MixerModel& model, QWidget* parent)
    : QAbstractButton(parent), model_(model), tracker_(this, [this] { refresh(); })
{
    setObjectName(QStringLiteral("unsent-edits-key"));
    // Tab reaches it; a click does not hand it the keyboard.
    setFocusPolicy(Qt::TabFocus);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    connect(this, &QAbstractButton::clicked, this, &UnsentEditsKey::toggle);
    // This first read inside the scope is what gives the tracker something to follow; without it
    // the key would not learn of later edits.
    refresh();
}

UnsentEditsKey::~UnsentEditsKey()
{
    // Deleted in the destructor's body, while the key's members still exist, so the popover cannot
    // outlive the key it was opened from.
    if (popover_)
        delete popover_.data();
}

UnsentEditsNotice* UnsentEditsKey::notice() const
{
    // popover_ decides, because `closed` nulls it whether or not the notice itself has been
    // deleted by then.
    return popover_ ? notice_.data() : nullptr;
}

void UnsentEditsKey::refresh()
{
    ObservationScope scope(tracker_);
    const int count = int(model_.unsentEdits().offered().size());
    if (count == 0) {
        // The notice hides itself as well when nothing is offered, which would leave an open
        // popover empty.
        close();
        setVisible(false);
        return;
    }
    setText(L10n::text(QStringLiteral("보내지 못한 변경 {0}개"), count));
    setToolTip(L10n::text(QStringLiteral("연결이 끊겨 믹서에 닿지 않은 변경 {0}개"), count));
    setAccessibleName(text());
    updateGeometry();
    update();
    setVisible(true);
}

void UnsentEditsKey::toggle()
{
    if (popover_) {
        close();
        return;
    }
    // Made inside the key, not as a window of its own for a moment: a
    // window shown while the popover opens would close it.
    auto* notice = new UnsentEditsNotice(model_, this);
    notice->setFixedWidth(noticeWidth);
    notice_ = notice;
    popover_ = new ConnectPopover(this, notice);
    // Without this reset the next click could take the closed popover for an open one and close it
    // again instead of opening a new one.
    connect(popover_, &ConnectPopover::closed, this, [this] { popover_ = nullptr; });
    notice->show();
    popover_->open();
}

void UnsentEditsKey::close()
{
    if (popover_)
        popover_->close();
}

QSize UnsentEditsKey::sizeHint() const
{
    const double wide = QFontMetricsF(keyFont()).horizontalAdvance(text());
    // Everything but the text takes 12 + 6 + 10 + 12 = 40, so a text 100.3 wide asks for 141.
    // paintEvent() subtracts the same 40 and has 101 for the text, which then fits unshortened;
    // change the two together.
    return QSize(int(std::ceil(inset + wide + 6 + chevron + inset)), keyHeight);
}

QSize UnsentEditsKey::minimumSizeHint() const
{
    // Squeezed, the count stays with a shortened text.
    return QSize(inset + 40 + 6 + chevron + inset, keyHeight);
}

void UnsentEditsKey::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    if (isDown())
        p.setOpacity(0.7);
    QPainterPath shape;
    // Half a pixel inwards, the 1-wide outline falls on whole pixels and is not cut off at the
    // widget's border.
    shape.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
    p.fillPath(shape, Theme::raised);
    QColor edge = Theme::solo;
    // The stronger edge is the sign of keyboard focus, which comes by Tab and not by a click.
    edge.setAlphaF(hasFocus() ? 1.0f : 0.45f);
    p.setPen(QPen(edge, 1));
    p.drawPath(shape);
    const QFont font = keyFont();
    p.setFont(font);
    p.setPen(Theme::solo);
    const QRectF room(inset, 0, width() - 2 * inset - 6 - chevron, height());
    p.drawText(room, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
               QFontMetricsF(font).elidedText(text(), Qt::ElideRight, room.width()));
    const QPixmap down = Icons::pixmap(QStringLiteral("chevron.down"), chevron, QColor::fromRgbF(1, 1, 1, 0.55f),
                                       devicePixelRatioF());
    p.drawPixmap(QPointF(width() - inset - chevron, (height() - chevron) / 2.0), down);
}

void UnsentEditsKey::changeEvent(QEvent* event)
{
    QAbstractButton::changeEvent(event);
    // The text, tooltip and accessible name are stored already translated, and a new language
    // leaves the count as it was, so they have to be built again here.
    if (event->type() == QEvent::LanguageChange)
        refresh();
}
