/*
 * Shows the surface's current context as a badge with a popover of details. XTouchBadge computes
 * the context under observation and creates, updates or removes the badge; the badge hands a copy
 * of it to a popup when pressed. Data flows one way, from model and surface through the context
 * value to the painted text, so no painting code reads the model. Sizes in the constructors and
 * size hints must agree with the offsets used in painting.
 */
#include "surface/XTouchContextBadge.h"

#include "controls/ControlFonts.h"
#include "controls/PopoverFrame.h"
#include "controls/devices/DeviceStatusGlyph.h"
#include "l10n/L10n.h"
#include "look/Theme.h"
#include "model/MixerModel.h"
#include "surface/MixerSurfaceHost.h"
#include "surface/XTouchSurface.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace {

constexpr int badgeHeight = 46;
constexpr int glyphWidth = 28;

// Text that fits comes back unchanged; longer text is cut at its end to stay within the width, in
// the same font it is drawn with.
QString elideBadgeLine(const QFont& font, const QString& text, double width)
{
    return QFontMetricsF(font).elidedText(text, Qt::ElideRight, width);
}

// The window around the details, dismissed by a click outside.
class XTouchDetailsPopup : public QWidget {
public:
    XTouchDetailsPopup(const XTouchContext& context, QWidget* parent)
        : QWidget(parent, Qt::Popup)
    {
        PopoverFrame::prepare(this);
        auto* column = new QVBoxLayout(this);
        // The margins equal the room that paintEvent() leaves around the rounded frame, so the
        // details sit exactly inside it.
        column->setContentsMargins(PopoverFrame::room());
        column->addWidget(new XTouchContextDetails(context, this));
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        QPainterPath path;
        path.addRoundedRect(QRectF(rect()).marginsRemoved(PopoverFrame::room()), 10, 10);
        PopoverFrame::paint(p, path, Theme::bg);
    }
};

} // namespace

// ---- details --------------------------------------------------------------------------

XTouchContextDetails::XTouchContextDetails(const XTouchContext& context, QWidget* parent)
    : QWidget(parent)
    , context_(context)
{
    // Title, operation, divider, 8 rows, divider, master, note.
    setFixedSize(panelWidth, 16 + 20 + 12 + 16 + 12 + 1 + 12 + 8 * 16 + 7 * 12 + 12 + 1 + 12 + 16 + 12 + 14 + 16);
}

// Walks y down the same column of heights that the constructor adds up: the first divider is at
// 76, the rows start at 89 and end at 301, the master is at 326 and the note at 354. With its 14
// and the bottom 16 that makes 384, the fixed height. A changed row or gap must be changed in both
// places.
void XTouchContextDetails::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.fillRect(rect(), Theme::bg);
    const double left = 16;
    const double width = panelWidth - 32;
    double y = 16;
    // Draws at the current y without advancing it, so a label and its value can share a row. A
    // negative w means up to the right edge: a value at x = 80 gets 272 - 64 = 208.
    const auto cell = [&](const QString& text, const QFont& font, const QColor& colour, double h, double x,
                          double w) {
        p.setFont(font);
        p.setPen(colour);
        const double wide = w < 0 ? width - (x - left) : w;
        p.drawText(QRectF(x, y, wide, h), Qt::AlignLeft | Qt::AlignVCenter, elideBadgeLine(font, text, wide));
    };
    const auto line = [&](const QString& text, const QFont& font, const QColor& colour, double h) {
        cell(text, font, colour, h, left, -1);
    };
    // Unlike the text helpers this moves y itself, past the one pixel line and the gap of 12.
    const auto divider = [&] {
        p.fillRect(QRectF(left, y, width, 1), Theme::line);
        y += 1 + 12;
    };
    line(L10n::text(QStringLiteral("X-Touch가 조절하는 채널")), ControlFonts::font(15, QFont::DemiBold), Theme::text, 20);
    y += 20 + 12;
    line(context_.operation, ControlFonts::font(12), Theme::accent, 16);
    y += 16 + 12;
    divider();
    const QFont normal = ControlFonts::font(12);
    for (int i = 0; i < 8; ++i) {
        cell(L10n::text(QStringLiteral("페이더 {0}"), i + 1), normal, Theme::dim, 16, left, 64);
        // A context with fewer than eight channels leaves the remaining values blank instead of
        // reading past the list.
        cell(i < context_.channels.size() ? context_.channels.at(i) : QString(), normal, Theme::text, 16, left + 64, -1);
        // The last row adds no gap, matching the seven gaps in the fixed height; the gap before
        // the divider is added after the loop.
        y += 16 + (i < 7 ? 12 : 0);
    }
    y += 12;
    divider();
    cell(L10n::text(QStringLiteral("마스터")), normal, Theme::dim, 16, left, 64);
    cell(context_.master, normal, Theme::text, 16, left + 64, -1);
    y += 16 + 12;
    line(L10n::text(QStringLiteral("배치 변경: Setup → X-Touch")), ControlFonts::font(11), Theme::dim, 14);
}

// ---- badge ----------------------------------------------------------------------------

XTouchContextBadge::XTouchContextBadge(const XTouchContext& context, bool compact, bool minimal, QWidget* parent)
    : QAbstractButton(parent)
    , context_(context)
    , compact_(compact)
    , minimal_(minimal)
{
    setCursor(Qt::PointingHandCursor);
    connect(this, &QAbstractButton::clicked, this, &XTouchContextBadge::toggle);
    refreshTexts();
}

XTouchContextBadge::~XTouchContextBadge() = default;

void XTouchContextBadge::setContext(const XTouchContext& context)
{
    // The owner recomputes the context on each observed change, often with an equal result, which
    // needs no repaint. The geometry is left alone because the size hint depends on the look, not
    // on the texts.
    if (context_ == context)
        return;
    context_ = context;
    refreshTexts();
    update();
}

void XTouchContextBadge::setLook(bool compact, bool minimal)
{
    if (compact_ == compact && minimal_ == minimal)
        return;
    compact_ = compact;
    minimal_ = minimal;
    // The flags decide the width in sizeHint(), so the layout has to ask for it again.
    updateGeometry();
    update();
}

// The tooltip and accessible name carry the bank and operation in full, even where the painted
// text is elided or, in the minimal look, left out.
void XTouchContextBadge::refreshTexts()
{
    setAccessibleName(QStringLiteral("X-Touch · ") + context_.bank);
    setToolTip(context_.operation + L10n::text(QStringLiteral(" · 눌러서 8개 채널과 마스터 확인")));
}

// Gives 34 for the minimal look, 28 + 16 + 6 + 96 = 146 for the compact one and 202 for the full
// one. paintEvent() repeats the insets, the gap of 6 and the text widths.
QSize XTouchContextBadge::sizeHint() const
{
    const int inset = minimal_ ? 3 : 8;
    int width = glyphWidth + 2 * inset;
    if (!minimal_)
        width += 6 + (compact_ ? 96 : 152);
    return {width, badgeHeight};
}

void XTouchContextBadge::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The highlight also stays while the popover is open, wherever the pointer is.
    if (underMouse() || expanded()) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(255, 255, 255, 13));
        p.drawRoundedRect(QRectF(rect()), 8, 8);
    }
    const double inset = minimal_ ? 3 : 8;
    // The surface is shown while it answers, so its light is always on.
    DeviceStatusGlyph::paint(p, QRectF(inset, 0, glyphWidth, badgeHeight), DeviceArtwork::Kind::xtouch,
                             QStringLiteral("XT"), DeviceConnectionState::connected,
                             DeviceStatusGlyph::stateColour(DeviceConnectionState::connected), true,
                             ControlFonts::font(10.5, QFont::DemiBold));
    if (minimal_)
        return;
    const double x = inset + glyphWidth + 6;
    const double w = compact_ ? 96 : 152;
    const QFont top = ControlFonts::font(11.5, QFont::DemiBold, true);
    const QFont bottom = ControlFonts::font(10);
    const QString first = (compact_ ? QStringLiteral("XT · ") : QStringLiteral("X-Touch · ")) + context_.bank;
    const double h1 = QFontMetricsF(top).height();
    const double h2 = QFontMetricsF(bottom).height();
    // Centres both lines and the 3 between them as one block: heights of 14 and 12 would give y =
    // 8.5.
    const double y = (badgeHeight - h1 - 3 - h2) / 2;
    p.setFont(top);
    p.setPen(Theme::text);
    p.drawText(QRectF(x, y, w, h1), Qt::AlignLeft | Qt::AlignVCenter, elideBadgeLine(top, first, w));
    p.setFont(bottom);
    p.setPen(Theme::dim);
    p.drawText(QRectF(x, y + h1 + 3, w, h2), Qt::AlignLeft | Qt::AlignVCenter,
               elideBadgeLine(bottom, context_.operation, w));
}

void XTouchContextBadge::toggle()
{
    // popup_ is not cleared here; the destroyed handler does that for every way of closing, a
    // click outside included.
    if (popup_) {
        popup_->close();
        return;
    }
    auto* popup = new XTouchDetailsPopup(context_, this);
    popup->setAttribute(Qt::WA_DeleteOnClose);
    popup_ = popup;
    // Deletion on close ends in this signal, which resets expanded() and repaints the badge
    // without its highlight.
    connect(popup, &QObject::destroyed, this, [this] {
        popup_ = nullptr;
        update();
    });
    // The size must be settled before the move, since centring under the badge uses the popup's
    // width.
    popup->adjustSize();
    const QPoint below = mapToGlobal(QPoint(width() / 2, height()));
    popup->move(below.x() - popup->width() / 2, below.y());
    popup->show();
    update();
}

// ---- entry ------------------------------------------------------------------------------

XTouchBadge::XTouchBadge(MixerModel& model, bool preview, Source source, QWidget* parent)
    : QWidget(parent)
    , model_(model)
    , preview_(preview)
    , source_(std::move(source))
    , tracker_(this, [this] { refresh(); })
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    refresh();
}

XTouchBadge::~XTouchBadge() = default;

void XTouchBadge::setLook(bool compact, bool minimal)
{
    // Kept even while no badge exists, so that refresh() creates the next one with the current
    // look.
    compact_ = compact;
    minimal_ = minimal;
    if (badge_)
        badge_->setLook(compact, minimal);
}

void XTouchBadge::refresh()
{
    // Opened before any read, so that what is read below is tracked and a change runs refresh()
    // again.
    ObservationScope scope(tracker_);
    std::optional<XTouchContext> context;
    // Both functions may be left empty, as in a default Source, and the surface may be null; each
    // is tested before use.
    if (source_.connected && source_.connected() && source_.surface && source_.surface()) {
        context = XTouchContext::current(model_, *source_.surface());
    } else if (preview_ || qEnvironmentVariableIsSet("DORVEL_WORKFLOW_AUDIT")) {
        // A surface in its first state, never fed any MIDI.
        auto* existing = model_.findChild<MixerSurfaceHost*>(QString(), Qt::FindDirectChildrenOnly);
        // A host already standing as the model's direct child is reused, by the same lookup as
        // XTouchController::attach().
        QObject* host = existing ? existing : new MixerSurfaceHost(model_);
        fresh_ = std::make_unique<XTouchSurface>(host);
        context = XTouchContext::current(model_, *fresh_);
    }
    if (!context) {
        delete badge_;
        // Cleared because setLook() and the next refresh() test this pointer to tell whether a
        // badge exists.
        badge_ = nullptr;
        hide();
        return;
    }
    if (!badge_) {
        badge_ = new XTouchContextBadge(*context, compact_, minimal_, this);
        layout()->addWidget(badge_);
    } else {
        badge_->setContext(*context);
    }
    show();
}
