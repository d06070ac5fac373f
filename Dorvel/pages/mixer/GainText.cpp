/*
 * Paints a strip's input gain as a single centred line. Each paint asks face() for the texts,
 * colour and tooltip inside an observation scope, and the tracker calls update() when something
 * read there changes. No text is kept between paints, so face() alone decides what the cell says.
 */
#include "pages/mixer/GainText.h"

#include "controls/ControlFonts.h"
#include "l10n/L10n.h"
#include "look/Theme.h"
#include "model/MixerModel.h"
#include "pages/mixer/OverviewRows.h"

#include <QPainter>
#include <QPainterPath>

GainText::GainText(MixerModel& model, const Strip& strip, QWidget* parent)
    : QWidget(parent), model_(&model), strip_(strip), tracker_(this, [this] { update(); })
{
}

// No control gives a faint word, an unreported value the waiting word, and a reported one the
// control's own description. The trim colour is applied after these cases, so a trim has it even
// while waiting.
GainText::Face GainText::face(MixerModel& m, const Strip& strip)
{
    Face f;
    const std::optional<InputGainControl> control = m.inputGainControl(strip);
    f.colour = QColor::fromRgbF(0.95f, 0.95f, 0.95f);
    if (!control) {
        f.full = L10n::text(m.profile().isX32() ? QStringLiteral("대기") : QStringLiteral("없음"));
        f.colour = Theme::faint;
    } else if (!m.known(control->address)) {
        f.full = L10n::text(QStringLiteral("대기"));
    } else {
        // A value that has no float form is described as 0.
        const ParamBox::Value& v = m.box(control->address).v();
        const std::optional<float> x = v ? v->asFloat() : std::nullopt;
        f.full = control->describe(x ? double(*x) : 0.0);
    }
    if (control && control->isTrim)
        f.colour = Theme::trim;
    f.shown = f.full;
    if (control && control->isTrim)
        f.shown.replace(QStringLiteral("Trim "), QStringLiteral("T"));
    f.tip = control && control->isTrim
                ? L10n::text(QStringLiteral("디지털 Trim — HA Gain Split 또는 내부 입력. 실제 프리앰프 게인과 별개입니다."))
                : L10n::text(QStringLiteral("아날로그 프리앰프 게인"));
    return f;
}

void GainText::paintEvent(QPaintEvent*)
{
    if (!model_)
        return;
    Face f;
    {
        ObservationScope scope(tracker_);
        f = face(*model_, strip_);
    }
    // Set only on a difference, because setToolTip sends a change event with each call.
    if (toolTip() != f.tip)
        setToolTip(f.tip);
    if (accessibleName() != f.full)
        setAccessibleName(f.full);

    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath back;
    back.addRoundedRect(QRectF(rect()), 3, 3);
    p.fillPath(back, OverviewColors::cellFill);

    // One line, shrinking to 70 % before it would overflow the cell.
    QFont font = ControlFonts::font(14, QFont::DemiBold, true);
    // Leaves 2 points on either side. With room for 40, a text 50 wide scales the font by 0.8; one
    // 80 wide would need 0.5 but stops at 0.7. The floor of 1 keeps the ratio positive in a tiny
    // cell.
    const double room = std::max(width() - 4.0, 1.0);
    const double wide = QFontMetricsF(font).horizontalAdvance(f.shown);
    if (wide > room)
        font.setPointSizeF(font.pointSizeF() * std::max(room / wide, 0.7));
    p.setFont(font);
    p.setPen(f.colour);
    p.drawText(QRectF(rect()), Qt::AlignCenter | Qt::TextSingleLine, f.shown);
}
