/*
 * Draws one fader level as a bar with its text, and turns drags, wheel turns and double clicks
 * into fader writes. The row keeps no level of its own: painting, text and gestures read it
 * through known() and valueOf(), and each gesture ends in put(), which clamps the position and
 * sends it to the address and then to the mirror. barRect() gives the one box that the drawing,
 * the press test and the drag scale share, so a full bar's width of drag is the full fader range.
 */
#include "pages/fx/FXSendRow.h"

#include "console/Law.h"
#include "controls/ControlFonts.h"
#include "controls/shared/PlainTip.h"
#include "l10n/L10n.h"
#include "look/Theme.h"
#include "model/MixerModel.h"

#include <QPainter>
#include <QPainterPath>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace {

constexpr double sendRowSpacing = 6;
constexpr double sendRowTextWidth = 36;
constexpr double sendRowBarHeight = 14;

QFont sendRowTitleFont()
{
    return ControlFonts::font(11.5, QFont::DemiBold);
}

QFont sendRowLevelFont()
{
    return ControlFonts::font(12, QFont::DemiBold, true);
}

} // namespace

FXSendRow::FXSendRow(MixerModel& model, std::optional<QString> title, const SendTarget& target, QString address,
                     std::optional<QString> mirror, QWidget* parent)
    : ValueControl(model, parent)
    , title_(std::move(title))
    , target_(target)
    , address_(std::move(address))
    , mirror_(std::move(mirror))
{
    catchWheel();
    L10n::follow(this, [this] { setToolTip(PlainTip::of(helpText())); });
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void FXSendRow::put(double x)
{
    MixerModel* m = model();
    // NaN would pass both comparisons below and be written as it is, so it is dropped first.
    if (!m || std::isnan(x))
        return;
    // 1.3 becomes 1 and -0.2 becomes 0. Equality with 0 is included, so a negative zero goes out
    // as plain 0.
    const double clamped = x > 1 ? 1.0 : (x <= 0 ? 0.0 : x);
    const OSC::Arg value = OSC::Arg::f(float(clamped));
    // Only this first write reports a refusal, so a mirrored pair does not tell it twice.
    if (!m->manualWrite(address_, value))
        tellRefusal();
    if (mirror_)
        m->manualWrite(*mirror_, value);
}

QString FXSendRow::levelText()
{
    if (!known(address_))
        return L10n::text(QStringLiteral("대기"));
    // The program's one level text, as the fader's level box reads it.
    return Law::faderText(Law::faderDB(valueOf(address_)));
}

QColor FXSendRow::rowColour() const
{
    return returnRow() ? Theme::accent : Theme::band[0];
}

QString FXSendRow::helpText() const
{
    const QString gestures = L10n::text(QStringLiteral(" — 끌기 · 스크롤 · 두 번 = 0 dB"));
    if (!returnRow())
        return L10n::text(QStringLiteral("FX 센드 버스 레벨 — 끌기 · 스크롤 · 두 번 = 0 dB"));
    QString text = L10n::text(QStringLiteral("FX 리턴 레벨 (Main LR 로)"));
    if (mirror_)
        text += L10n::text(QStringLiteral(" — 리턴 링크가 꺼져 있어 L · R 둘 다 같이 바꿈"));
    return text + gestures;
}

double FXSendRow::titleWidth() const
{
    if (!title_)
        return 0;
    // Rounded up, so the bar that follows the title starts on a whole pixel.
    return std::ceil(QFontMetricsF(sendRowTitleFont()).horizontalAdvance(*title_));
}

// A row 200 wide without a title has its bar from 0 to 158 (200 - 36 - 6); a title 40 wide moves
// the start to 46. A row too narrow for the bar gives width 0, not a negative one, and
// dragChanged() relies on that.
QRectF FXSendRow::barRect() const
{
    const double left = title_ ? titleWidth() + sendRowSpacing : 0;
    const double right = width() - sendRowTextWidth - sendRowSpacing;
    return QRectF(left, (height() - sendRowBarHeight) / 2, std::max(0.0, right - left), sendRowBarHeight);
}

QSize FXSendRow::sizeHint() const
{
    // The bar asks for 120 points, so a row without a title wants 162.
    const double w = (title_ ? titleWidth() + sendRowSpacing : 0) + 120 + sendRowSpacing + sendRowTextWidth;
    return QSize(int(std::ceil(w)), 18);
}

QSize FXSendRow::minimumSizeHint() const
{
    // The bar may shrink to 40 points, 82 in all without a title. The slot card's test for the
    // titled rows builds on this minimum.
    const double w = (title_ ? titleWidth() + sendRowSpacing : 0) + 40 + sendRowSpacing + sendRowTextWidth;
    return QSize(int(std::ceil(w)), 18);
}

void FXSendRow::paintEvent(QPaintEvent*)
{
    // The reads of the address below, levelText() included, are made under the tracker, so the
    // scope has to open before the first of them.
    ObservationScope scope(tracker());
    const bool has = known(address_);
    const double v = valueOf(address_);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setOpacity(has ? 1.0 : 0.45);

    if (title_) {
        QColor c = Theme::text;
        c.setAlphaF(float(c.alphaF() * 0.7));
        p.setPen(c);
        p.setFont(sendRowTitleFont());
        p.drawText(QRectF(0, 0, titleWidth() + 1, height()), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                   *title_);
    }

    const QRectF bar = barRect();
    const double w = bar.width();
    const QRectF track(bar.left(), bar.center().y() - 4, w, 8);
    QPainterPath capsule;
    capsule.addRoundedRect(track, 4, 4);
    p.fillPath(capsule, Theme::well);
    // The fill lies one point inside the track at both ends: a bar 158 wide at 0.5 fills 78
    // points. The clamp keeps a value outside 0…1 from painting past the track.
    const double fill = std::max(0.0, (w - 2) * std::clamp(v, 0.0, 1.0));
    if (fill > 0) {
        QPainterPath inner;
        inner.addRoundedRect(QRectF(track.left() + 1, track.top() + 1, fill, 6), 3, 3);
        QColor c = rowColour();
        c.setAlphaF(0.9f);
        p.fillPath(inner, c);
    }
    // A tick one point wide, centred on three quarters of the bar and drawn after the fill so that
    // it stays visible over it.
    p.fillRect(QRectF(bar.left() + w * 0.75 - 0.5, bar.center().y() - 3, 1, 6), QColor::fromRgbF(1, 1, 1, 0.45f));
    QPainterPath edge;
    edge.addRoundedRect(track.adjusted(0.5, 0.5, -0.5, -0.5), 3.5, 3.5);
    p.strokePath(edge, QPen(QColor::fromRgbF(1, 1, 1, 0.1f), 1));

    p.setPen(Theme::text);
    p.setFont(sendRowLevelFont());
    const QRectF textBox(width() - sendRowTextWidth, 0, sendRowTextWidth, height());
    const QString text = levelText();
    p.drawText(textBox, Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine,
               QFontMetricsF(p.font()).elidedText(text, Qt::ElideRight, sendRowTextWidth));
}

bool FXSendRow::acceptsPress(const QPointF& pos) const
{
    // The box is 14 high and the painted track 8, so a press up to 3 points above or below the
    // track still starts a drag. The title and the level text take none.
    return barRect().contains(pos);
}

void FXSendRow::dragChanged(const QPointF& translation, Qt::KeyboardModifiers)
{
    const double w = barRect().width();
    // A bar squeezed to nothing has no scale, and the division below would fail.
    if (w <= 0)
        return;
    beginGesture(address_);
    // The level is taken once, at the first move. Each later move adds the whole translation to
    // it, so rounding does not pile up: from 0.5 on a bar 158 wide, 79 points to the right gives
    // 1.0.
    if (!start_)
        start_ = valueOf(address_);
    put(*start_ + translation.x() / w);
}

void FXSendRow::dragEnded()
{
    // Without this the next drag would begin from the level of the last one and make the fader
    // jump.
    start_.reset();
    endGesture();
}

void FXSendRow::tapped(int clickCount)
{
    if (clickCount >= 2)
        put(Law::faderValue(0));
}

bool FXSendRow::wheelTurned(const ScrollCatcher::Event& event, Qt::KeyboardModifiers)
{
    // An event that yields no movement is still answered with true, the same as one that moved the
    // level.
    const std::optional<double> delta = wheel_.convert(event, false);
    if (!delta || *delta == 0)
        return true;
    // Each turn builds on the level of the moment, unlike a drag: 60 points add 0.1.
    put(valueOf(address_) + *delta / 600);
    return true;
}
