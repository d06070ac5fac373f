/*
 * Implements the select panel's keys as thin views of the mixer model. A click only writes to the
 * model: a toggle, a send target, the mono-sends flag or a DCA selection. The keys store no on/off
 * state; they read it back inside an ObservationScope, in refresh() for the talk key and in
 * paintEvent() for the others, so the tracker learns what each face depends on. The model is held
 * through a guarded pointer and checked before use, because it may go away before the key.
 */
#include "strips/X32SelectKeys.h"

#include "controls/EditRefusalTip.h"
#include "controls/shared/FaceText.h"
#include "controls/shared/PlainTip.h"
#include "l10n/L10n.h"
#include "model/MixerModel.h"
#include "look/Theme.h"
#include "strips/SelectKeys.h"
#include "strips/StripLists.h"
#include "look/TestMark.h"

#include <QFontInfo>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

const QColor litInk = QColor::fromRgbF(0, 0, 0, 0.85f);

void body(QPainter& p, const QRectF& r, qreal radius, const QColor& fill)
{
    // Antialiasing stays on after the call, so what the caller paints next is smoothed too.
    p.setRenderHint(QPainter::Antialiasing);
    p.fillPath(FaceText::rounded(r, radius), fill);
}

// Lit while the console reports the switch on.
std::function<bool()> switchedOn(MixerModel& model, const QString& address)
{
    // The predicate holds a guarded pointer, so it answers false once the model is gone. An
    // address the console has not reported also counts as off.
    QPointer<MixerModel> m = &model;
    return [m, address] { return m && m->known(address) && m->i(address) != 0; };
}

} // namespace

// ---- X32TalkKey -----------------------------------------------------------------

X32TalkKey::X32TalkKey(MixerModel& model, const QString& channel, QWidget* parent)
    : LitKey(channel, switchedOn(model, QStringLiteral("/-stat/talk/") + channel), LitKey::red, keySize, 13, 1, 0, parent)
    , model_(&model)
    , address_(QStringLiteral("/-stat/talk/") + channel)
    , tracker_(this, [this] { refresh(); })
{
    setFixedWidth(int(keySize));
    setToolTip(help(channel));
    TestMark::set(this, { QStringLiteral("x32-talk:") + channel });
    // toggle() returning false means the write was refused, and the user is told why at the key.
    connect(this, &QAbstractButton::clicked, this, [this] {
        if (model_ && !model_->toggle(address_))
            EditRefusalTip::tell(this, *model_);
    });
    // A disabled button emits no clicked signal, so the handler above cannot answer a press on it;
    // this hookup is separate for that reason.
    EditRefusalTip::tellOnRefusedPress(this, model);
    // The first run also makes the first observed reads; without it the tracker would have nothing
    // to follow.
    refresh();
}

QString X32TalkKey::help(const QString& channel)
{
    return L10n::text(QStringLiteral("토크백 {0} 말하기 ({1}) — 보낼 곳 · 레벨은 Setup → Monitor"), channel,
                      QStringLiteral("/-stat/talk/") + channel);
}

void X32TalkKey::refresh()
{
    if (!model_)
        return;
    // Both reads below have to happen inside this scope. The tracker's callback is refresh()
    // itself, so each run observes afresh.
    ObservationScope scope(tracker_);
    const bool known = model_->known(address_);
    // The two conditions differ on purpose: a known address that cannot be written disables the
    // key but leaves it at full opacity, and only an unknown one dims it.
    setEnabled(known && model_->canWrite());
    setFaceOpacity(known ? 1 : dimmed);
}

// ---- X32MainKey -----------------------------------------------------------------

X32MainKey::X32MainKey(MixerModel& model, bool mono, QWidget* parent)
    : SelectKey(model, parent), mono_(mono)
{
    setText(mono ? QStringLiteral("M/C") : QStringLiteral("Main LR"));
    setAccessibleName(text());
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    setToolTip(mono ? L10n::text(QStringLiteral("M/C — 페이더 뱅크 = 메인 모노(M/C)로 보내는 양"))
                    : L10n::text(QStringLiteral("Main LR — 페이더 뱅크 = 각 스트립 페이더")));
    TestMark::set(this, { mono ? QStringLiteral("x32-sends:mc") : QStringLiteral("x32-sends:main") });
    connect(this, &QAbstractButton::clicked, this, [this] {
        if (!model_)
            return;
        // The order matters: setting the target turns mono sends off, so the flag has to be set
        // afterwards or the M/C key would have no effect. For Main LR, mono_ is false and both
        // calls lead to the plain fader state.
        model_->setTarget(SendTarget::main());
        model_->setMonoSends(mono_);
    });
}

bool X32MainKey::lit()
{
    if (!model_)
        return false;
    // The M/C key also sets the target to main, so the target alone cannot tell the two keys
    // apart. Main LR therefore requires mono sends to be off as well, and the two are never lit
    // together.
    if (mono_)
        return model_->monoSends();
    return model_->target() == SendTarget::main() && !model_->monoSends();
}

QColor X32MainKey::litColour() const
{
    return mono_ ? Theme::band[2] : Theme::accent;
}

QSize X32MainKey::sizeHint() const
{
    // The width is rounded up so that the text is not squeezed by a fraction of a pixel; the 16
    // extra leave room beyond the 4 that painting insets on each side.
    return QSize(int(std::ceil(FaceText::width(FaceText::font(11.5, QFont::Bold), text()))) + 16, 26);
}

QSize X32MainKey::minimumSizeHint() const
{
    return QSize(30, 18);
}

void X32MainKey::paintEvent(QPaintEvent*)
{
    // Opened before lit() so that the target and the mono flag it reads are observed.
    ObservationScope scope(tracker_);
    const bool on = lit();
    QPainter p(this);
    dimWhileHeld(p);
    const QRectF r(rect());
    body(p, r, 6, on ? litColour() : Theme::raised);
    FaceText::drawFitted(p, r.adjusted(4, 0, -4, 0), text(), FaceText::font(11.5, QFont::Bold),
                         on ? litInk : Theme::text, Qt::AlignHCenter, 0.8);
    if (hasFocus())
        FaceText::focusRing(p, r, 6);
}

// ---- X32BusKey ------------------------------------------------------------------

X32BusKey::X32BusKey(MixerModel& model, int bus, bool compact, QWidget* parent)
    : SelectKey(model, parent), bus_(bus), compact_(compact)
{
    // The title has to be set first: the accessible name and help() both read it back through
    // text().
    setText(title(bus_, model.profile().buses));
    setAccessibleName(text());
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    // These bounds also serve sizeHint(), which clamps its height to them.
    setMinimumHeight(compact ? 15 : 18);
    setMaximumHeight(32);
    setToolTip(PlainTip::of(help()));
    TestMark::set(this, { QStringLiteral("x32-sends:bus") + QString::number(bus) });
    connect(this, &QAbstractButton::clicked, this, [this] {
        // The model's target setter turns mono sends off.
        if (model_)
            model_->setTarget(SendTarget::bus(bus_));
    });
}

QString X32BusKey::title(int bus, int busCount)
{
    // On a 16-bus console bus 14 becomes "Fx 2"; with any other bus count it stays "MixBus 14".
    if (busCount == 16 && bus >= 13)
        return QStringLiteral("Fx ") + QString::number(bus - 12);
    return QStringLiteral("MixBus ") + QString::number(bus);
}

bool X32BusKey::lit()
{
    return model_ && model_->target() == SendTarget::bus(bus_);
}

QString X32BusKey::name()
{
    return model_ ? model_->displayName(Strip::bus(bus_)) : QString();
}

QString X32BusKey::help()
{
    // For bus 14 of 16 named "Verb" this gives "Fx 2 = Bus 14 · Verb" and then the translated
    // explanation. An unnamed bus leaves out the dot and the name.
    QString out = text() + QStringLiteral(" = Bus ") + QString::number(bus_);
    const QString n = name();
    if (!n.isEmpty())
        out += QStringLiteral(" · ") + n;
    return out + L10n::text(QStringLiteral(" — 페이더 뱅크 = 이 버스로 보내는 양"));
}

QSize X32BusKey::sizeHint() const
{
    // As tall as its lines, within its bounds.
    const QFont font = FaceText::font(titleSize, QFont::Bold);
    const QFont nameFont = FaceText::font(8.5, QFont::Medium);
    const bool named = model_ && !model_->displayName(Strip::bus(bus_)).isEmpty();
    // In the compact form, a title of 11 pixels and a name of 9 would give 11 + 9 + 6 = 26, and
    // the title alone 11 + 7 = 18.
    qreal h = 0;
    if (compact_) {
        // The low form packs the lines at their glyphs' size, not the
        // font's (tall) line box; the face draws them that close.
        h = QFontInfo(font).pixelSize() + (named ? QFontInfo(nameFont).pixelSize() + 6 : 7);
    } else {
        h = FaceText::height(font) + (named ? FaceText::height(nameFont) : 0) + 4;
    }
    // Clamped to the constructor's bounds, 15 or 18 up to 32, so that large fonts cannot stretch
    // the key.
    const int tall = std::clamp(int(std::ceil(h)), minimumHeight(), maximumHeight());
    return QSize(int(std::ceil(FaceText::width(font, text()))) + 16, tall);
}

QSize X32BusKey::minimumSizeHint() const
{
    // Never so low that the name line is cut.
    return QSize(30, sizeHint().height());
}

void X32BusKey::paintEvent(QPaintEvent*)
{
    ObservationScope scope(tracker_);
    if (!model_)
        return;
    // The help names the bus as it is called now.
    const QString tip = PlainTip::of(help());
    // Setting a tool tip sends the widget a change event, so it is set only when the text differs,
    // not on every paint.
    if (tip != toolTip())
        setToolTip(tip);
    QPainter p(this);
    dimWhileHeld(p);
    SelectFace::paint(p, QRectF(rect()), lit(), StripLists::tint(*model_, SendTarget::bus(bus_)), true, text(), name(),
                      titleSize, 0.8);
    if (hasFocus())
        FaceText::focusRing(p, QRectF(rect()), 6);
}

// ---- X32DcaKey ------------------------------------------------------------------

X32DcaKey::X32DcaKey(MixerModel& model, int dca, qreal height, QWidget* parent)
    : SelectKey(model, parent), dca_(dca), height_(height)
{
    setText(QString::number(dca));
    setAccessibleName(QStringLiteral("DCA ") + text());
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // The size hints round height_ in the same way, so they agree with the fixed height: 25.5
    // becomes 26 in each.
    setFixedHeight(int(std::lround(height)));
    setToolTip(L10n::text(QStringLiteral("DCA {0} 고르기 — 마스터 칸 = DCA {1} 페이더 (채널 어사인 = 스트립 동그라미)"), dca, dca));
    TestMark::set(this, { QStringLiteral("x32-dca-select:") + text() });
    connect(this, &QAbstractButton::clicked, this, [this] {
        if (!model_)
            return;
        // The selection is a single optional, so choosing a DCA replaces the previous one. With
        // DCA 3 selected, pressing 5 selects 5; pressing 5 again clears it, and
        // X32Layout::masters() returns to the target's strip.
        if (model_->dcaSelect() == dca_)
            model_->setDcaSelect(std::nullopt);
        else
            model_->setDcaSelect(dca_);
    });
}

bool X32DcaKey::lit()
{
    // An empty optional never equals a number, so no key is lit while nothing is selected.
    return model_ && model_->dcaSelect() == dca_;
}

QSize X32DcaKey::sizeHint() const
{
    return QSize(int(std::ceil(FaceText::width(FaceText::font(13, QFont::Bold), text()))) + 12, int(std::lround(height_)));
}

QSize X32DcaKey::minimumSizeHint() const
{
    // The width may shrink to 14, narrower than the hint, so that a row of these keys fits a tight
    // panel; the height stays fixed.
    return QSize(14, int(std::lround(height_)));
}

void X32DcaKey::paintEvent(QPaintEvent*)
{
    ObservationScope scope(tracker_);
    const bool on = lit();
    QPainter p(this);
    dimWhileHeld(p);
    const QRectF r(rect());
    body(p, r, 4, on ? Theme::accent : Theme::raised);
    FaceText::drawFitted(p, r.adjusted(1, 0, -1, 0), text(), FaceText::font(13, QFont::Bold), on ? litInk : Theme::text,
                         Qt::AlignHCenter, 0.7);
    if (hasFocus())
        FaceText::focusRing(p, r, 4);
}
