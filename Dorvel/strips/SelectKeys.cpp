/*
 * Draws a panel's keys and turns a click on one into a change of the model's state. The keys store
 * no "on" state of their own: each paint reads it from the model inside an ObservationScope, and
 * the tracker calls update() when something read there changes. The target and layer keys get
 * their look from SelectFace::paint, while the list key frames itself. The model is held by a
 * QPointer that turns null when the model is destroyed, so handlers and paints test it before use.
 */
#include "strips/SelectKeys.h"

#include "controls/shared/FaceText.h"
#include "l10n/L10n.h"
#include "model/MixerModel.h"
#include "look/Theme.h"
#include "model/BankScroll.h"
#include "strips/StripLists.h"

#include <QHelpEvent>
#include <QPainter>
#include <QToolTip>

#include <cmath>

namespace {

constexpr qreal keyRadius = 6;
constexpr qreal barWidth = 3;
constexpr qreal barInset = 5;
constexpr qreal titleSize = 10;
constexpr qreal subtitleSize = 8.5;
// Plain-button feedback: the key dims while pressed.
constexpr qreal pressedOpacity = 0.75;

const QColor selectedInk = QColor::fromRgbF(0, 0, 0, 0.85f);

} // namespace

void SelectFace::paint(QPainter& p, const QRectF& r, bool on, const QColor& colour, bool bar, const QString& title,
                       const QString& subtitle, qreal titlePoints, qreal titleMinScale)
{
    p.setRenderHint(QPainter::Antialiasing);
    const QPainterPath shape = FaceText::rounded(r, keyRadius);
    p.fillPath(shape, on ? colour : Theme::raised);
    if (bar) {
        // The clip trims the bar to the rounded corners, since its inset of 5 starts within the
        // radius of 6. Save and restore keep that clip away from the text drawn later.
        p.save();
        p.setClipPath(shape);
        // The floor of 0 keeps a key lower than 10 from giving the bar a negative height.
        p.fillRect(QRectF(r.left(), r.top() + barInset, barWidth, std::max<qreal>(r.height() - 2 * barInset, 0)), colour);
        p.restore();
    }
    const QColor ink = on ? selectedInk : Theme::text;
    const QFont titleFont = FaceText::font(titlePoints, QFont::Bold);
    // The left inset is 6 whether or not a bar is drawn, so titles sit alike on keys with and
    // without one.
    const QRectF textArea = r.adjusted(barWidth + 3, 0, -4, 0);
    if (subtitle.isEmpty()) {
        FaceText::drawFitted(p, textArea, title, titleFont, ink, Qt::AlignHCenter, titleMinScale);
        return;
    }
    const QFont subFont = FaceText::font(subtitleSize, QFont::Medium);
    qreal h1 = FaceText::height(titleFont);
    qreal h2 = FaceText::height(subFont);
    // A key lower than the two line boxes draws its lines closer, each
    // still centred in its share.
    const qreal room = r.height() - 2;
    // Both heights shrink by the same factor: with a room of 24 and heights 16 and 14, they become
    // 12.8 and 11.2. h2 takes what the already reduced h1 leaves, so the sum is exactly the room.
    // A key without positive room skips this, as the factor would be zero or negative.
    if (room > 0 && h1 + h2 > room) {
        h1 *= room / (h1 + h2);
        h2 = room - h1;
    }
    const qreal top = r.center().y() - (h1 + h2) / 2;
    FaceText::drawFitted(p, QRectF(textArea.left(), top, textArea.width(), h1), title, titleFont, ink, Qt::AlignHCenter,
                         titleMinScale);
    QColor faded = ink;
    // Scales the ink's own alpha rather than replacing it, so the 0.85 of the selected ink becomes
    // about 0.64.
    faded.setAlphaF(ink.alphaF() * 0.75f);
    FaceText::drawFitted(p, QRectF(textArea.left(), top + h1, textArea.width(), h2), subtitle, subFont, faded,
                         Qt::AlignHCenter, 0.8);
}

// ---- SelectKey ----------------------------------------------------------------

SelectKey::SelectKey(MixerModel& model, QWidget* parent)
    : QAbstractButton(parent), model_(&model), tracker_(this, [this] { update(); })
{
    setFocusPolicy(Qt::NoFocus);
}

// The opacity applies only to what is painted afterwards, so call this before drawing the face.
void SelectKey::dimWhileHeld(QPainter& p) const
{
    if (isDown())
        p.setOpacity(pressedOpacity);
}

// ---- TargetKey ----------------------------------------------------------------

TargetKey::TargetKey(MixerModel& model, SendTarget target, bool compact, std::optional<qreal> height, QWidget* parent)
    : SelectKey(model, parent), target_(target)
{
    const bool isMain = target_.kind() == SendTarget::Kind::main;
    height_ = height ? *height : isMain ? (compact ? 22 : 26) : (compact ? 26 : 32);
    // paintEvent draws label(), not this text; the button's text still serves Qt itself, for
    // instance as the accessible name.
    setText(target_.label());
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // Rounds a fractional height up, so 26.5 gives a widget of 27 while height_ keeps 26.5.
    setFixedHeight(int(std::ceil(height_)));
    connect(this, &QAbstractButton::clicked, this, [this] {
        // The model turns mono sends off for any target but the main mix.
        if (model_)
            model_->setTarget(target_);
    });
}

bool TargetKey::selected()
{
    return model_ && model_->target() == target_;
}

QString TargetKey::subtitle()
{
    if (!model_ || target_.kind() == SendTarget::Kind::main)
        return {};
    const QString name = model_->displayName(target_.strip());
    return name.isEmpty() || name == label() ? QString() : name;
}

QSize TargetKey::sizeHint() const
{
    // Only the label is measured, plus 18 for the sides: a label 40 wide asks for 58. A longer
    // subtitle doesn't widen the key and has to shrink to fit.
    const qreal w = FaceText::width(FaceText::font(titleSize, QFont::Bold), target_.label()) + 2 * (barWidth + 6);
    return QSize(int(std::ceil(w)), int(std::ceil(height_)));
}

QSize TargetKey::minimumSizeHint() const
{
    return QSize(24, int(std::ceil(height_)));
}

void TargetKey::paintEvent(QPaintEvent*)
{
    // The scope must be open before selected(), tint() and subtitle() run, or their reads would
    // not bring a repaint.
    ObservationScope scope(tracker_);
    if (!model_)
        return;
    QPainter p(this);
    dimWhileHeld(p);
    const bool isMain = target_.kind() == SendTarget::Kind::main;
    SelectFace::paint(p, QRectF(rect()), selected(), StripLists::tint(*model_, target_), !isMain, label(), subtitle(),
                      titleSize, 0.8);
}

// ---- LayerKey -----------------------------------------------------------------

LayerKey::LayerKey(MixerModel& model, FaderLayer layer, bool compact, QWidget* parent)
    : SelectKey(model, parent), layer_(layer), height_(compact ? 26 : 32)
{
    setText(name());
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFixedHeight(int(height_));
    connect(this, &QAbstractButton::clicked, this, [this] {
        if (!model_)
            return;
        // Leave the workspace list first, so the layer is what shows.
        model_->setWorkspaceBank(false);
        model_->viewChoices().setFaderLayer(layer_);
    });
}

// Looks at the chosen layer alone, not at whether the workspace list is showing.
bool LayerKey::active()
{
    return model_ && model_->viewChoices().faderLayer() == layer_;
}

QColor LayerKey::colour() const
{
    return layer_ == FaderLayer::fxReturns ? QColor::fromRgbF(0.35f, 0.82f, 0.42f) : Theme::accent;
}

QString LayerKey::name() const
{
    return layer_ == FaderLayer::fxReturns ? QStringLiteral("FX Return") : QStringLiteral("DCA");
}

int LayerKey::count()
{
    if (!model_)
        return 0;
    const MixerProfile& profile = model_->profile();
    return layer_ == FaderLayer::fxReturns ? profile.fxReturns : profile.dcas;
}

// A count of 4 gives "1-4". Without a model the count is 0, but paintEvent returns before asking
// for the range.
QString LayerKey::range()
{
    return L10n::text(QStringLiteral("1-{0}"), count());
}

QString LayerKey::help()
{
    const int n = count();
    if (layer_ == FaderLayer::fxReturns)
        return L10n::text(QStringLiteral("페이더 줄 Aux 다음 칸 = FX 리턴 1~{0}"), n);
    return L10n::text(QStringLiteral("페이더 줄 Aux 다음 칸 = DCA 1~{0} 페이더 (채널 어사인 = 스트립 동그라미)"), n);
}

QSize LayerKey::sizeHint() const
{
    const qreal w = FaceText::width(FaceText::font(titleSize, QFont::Bold), name()) + 2 * (barWidth + 6);
    return QSize(int(std::ceil(w)), int(height_));
}

QSize LayerKey::minimumSizeHint() const
{
    return QSize(24, int(height_));
}

void LayerKey::paintEvent(QPaintEvent*)
{
    ObservationScope scope(tracker_);
    if (!model_)
        return;
    QPainter p(this);
    dimWhileHeld(p);
    SelectFace::paint(p, QRectF(rect()), active(), colour(), true, name(), range(), titleSize, 0.8);
}

// The tip is built when it is asked for, so it follows the current language and profile without a
// stored copy. Passing rect() makes Qt hide it once the cursor leaves the key, and returning true
// keeps the base class from handling the event as well.
bool LayerKey::event(QEvent* event)
{
    if (event->type() == QEvent::ToolTip) {
        QToolTip::showText(static_cast<QHelpEvent*>(event)->globalPos(), help(), this, rect());
        return true;
    }
    return QAbstractButton::event(event);
}

// ---- ChannelListKey -----------------------------------------------------------

ChannelListKey::ChannelListKey(MixerModel& model, QWidget* parent)
    : SelectKey(model, parent)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFixedHeight(int(keyHeight));
    // Makes Qt repaint the key when the cursor enters or leaves, which the underMouse() test in
    // paintEvent depends on.
    setAttribute(Qt::WA_Hover);
    connect(this, &QAbstractButton::clicked, this, [this] {
        if (!model_)
            return;
        model_->setWorkspaceBank(!model_->workspaceBank());
        BankScroll::shared().reset();
    });
}

QString ChannelListKey::title()
{
    if (!model_)
        return {};
    return model_->workspaceBank() ? L10n::text("전체 채널 보기") : L10n::text("내 채널 보기");
}

// Takes the wider of the two captions, so the hint stays the same when a click swaps them. The
// extra 22 covers the text insets of 8 on either side and leaves 6 to spare.
QSize ChannelListKey::sizeHint() const
{
    const QFont font = FaceText::font(fontSize);
    const qreal w = std::max(FaceText::width(font, L10n::text("전체 채널 보기")), FaceText::width(font, L10n::text("내 채널 보기")));
    return QSize(int(std::ceil(w + 22)), int(keyHeight));
}

QSize ChannelListKey::minimumSizeHint() const
{
    return QSize(40, int(keyHeight));
}

// A held key shows an accent tint instead of dimming. The tint has an alpha of 0.16, so the panel
// colour is laid down first for it to blend with, and the edge comes with the second frame. Hover
// raises the fill only while the key is not down.
void ChannelListKey::paintEvent(QPaintEvent*)
{
    ObservationScope scope(tracker_);
    QPainter p(this);
    const QRectF r(rect());
    QColor fill = underMouse() && !isDown() ? Theme::raised : Theme::panel;
    if (isDown()) {
        fill = Theme::accent;
        fill.setAlphaF(0.16f);
        FaceText::frame(p, r, 7, Theme::panel, Qt::transparent);
    }
    FaceText::frame(p, r, 7, fill, Theme::edge);
    FaceText::drawFitted(p, r.adjusted(8, 0, -8, 0), title(), FaceText::font(fontSize), Theme::text, Qt::AlignHCenter, 0.8);
}
