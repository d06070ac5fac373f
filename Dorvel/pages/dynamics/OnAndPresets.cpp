/*
 * Builds and lays out a column with a title, a toggle and a stack of preset keys. The constructor
 * creates the child widgets once; resizeEvent() then places them by hand, using the row height and
 * gap from sizes(), and stores the rectangle in which paintEvent() draws the caption. A click on a
 * preset first gives EditRefusalTip the chance to refuse it, and runs the preset's action only if
 * it does not.
 */
#include "pages/dynamics/OnAndPresets.h"

#include "controls/EditRefusalTip.h"
#include "controls/StripTitle.h"
#include "controls/canvas/RowBands.h"
#include "controls/shared/PlainTip.h"
#include "l10n/L10n.h"
#include "look/Theme.h"
#include "model/MixerModel.h"
#include "pages/dynamics/DynText.h"
#include "pages/dynamics/DynToggle.h"

#include <QAbstractButton>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>

#include <algorithm>
#include <cmath>

namespace {

// One starting-preset button: the name on a raised rounded key.
class PresetKey : public QAbstractButton {
public:
    PresetKey(const QString& name, QWidget* parent) : QAbstractButton(parent)
    {
        setText(name);
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::NoFocus);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // Half a pixel in on each side puts the 1 wide outline on pixel centres and keeps it whole
        // inside the widget.
        const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        QPainterPath shape;
        shape.addRoundedRect(r, 6, 6);
        RowBands::fillPath(p, shape, isDown() ? Theme::raised.lighter(125) : Theme::raised);
        p.setPen(QPen(QColor::fromRgbF(1, 1, 1, 0.1f), 1));
        RowBands::drawPath(p, shape);
        QFont font = p.font();
        font.setPixelSize(13);
        font.setWeight(QFont::DemiBold);
        p.setFont(font);
        QColor c = Theme::text;
        c.setAlphaF(0.88f);
        p.setPen(c);
        p.drawText(rect(), Qt::AlignCenter | Qt::TextSingleLine, text());
    }
};

// This comes to 57, the toggle's lower edge, and must agree with the title height of 18, the
// toggle's y of 25 and its height of 32 used below.
constexpr double presetsTop = 18 + 7 + 32; // title, space, on key

} // namespace

OnAndPresets::Sizes OnAndPresets::sizes(double H, int count)
{
    Sizes s;
    // At least one row is assumed, which keeps the division by s.n valid for an empty list.
    s.n = std::max(count, 1);
    const double free = H - 89 - 28.0 * s.n;
    const double gap = s.n > 2 ? free / (s.n - 1) : free;
    // The gap is settled first, from rows at their full 28, and the rows then share what remains.
    // For H = 200 and five keys, free is -29, so the gap is held at 3 and the row becomes (111 -
    // 12) / 5 = 19.8. For H = 300 the gap stops at 8 and the row at 28.
    s.gap = std::clamp(gap, 3.0, 8.0);
    s.row = std::clamp((H - 89 - (s.n - 1) * s.gap) / s.n, 18.0, 28.0);
    return s;
}

QString OnAndPresets::tip(const QString& help)
{
    return help + L10n::text(QStringLiteral("\nDorvel 현장 시작값 — 원본 R-IRI-Vora 프리셋 값과 다름"));
}

OnAndPresets::OnAndPresets(MixerModel& model, const Strip& strip, const QString& title, const QString& address,
                           const QColor& tint, std::vector<Preset> presets, QWidget* parent)
    : QWidget(parent), presets_(std::move(presets))
{
    setFixedWidth(int(width));
    title_ = new StripTitle(model, strip, this);
    title_->setScale(0.85);
    toggle_ = new DynToggle(model, title, address, tint, width, 32, this);
    for (const Preset& preset : presets_) {
        auto* key = new PresetKey(preset.name, this);
        key->setToolTip(PlainTip::of(tip(preset.help)));
        const std::function<void()> action = preset.action;
        // A preset is many writes: while the console can take none of
        // them, the key says why instead.
        connect(key, &QAbstractButton::clicked, this, [action, key, m = QPointer<MixerModel>(&model)] {
            if (m && EditRefusalTip::tell(key, *m))
                return;
            if (action)
                action();
        });
        buttons_.push_back(key);
    }
}

void OnAndPresets::resizeEvent(QResizeEvent*)
{
    const double H = height();
    title_->setGeometry(0, 0, int(width), 18);
    toggle_->move(0, 25);
    const Sizes s = sizes(H, int(buttons_.size()));
    const QFontMetricsF fm(DynText::label());
    const double captionH = std::ceil(fm.height());
    // The empty list needs its own case: size() is unsigned, so size() - 1 would wrap round to a
    // huge number.
    const double stack = buttons_.empty() ? 0 : buttons_.size() * s.row + (buttons_.size() - 1) * s.gap;
    // The list sits at the bottom; a row too low for it lets it run past the
    // bottom rather than over the on key.
    const double top = std::max(H - stack, presetsTop + 6 + captionH + 6);
    caption_ = QRectF(0, top - 6 - captionH, width, captionH);
    // Each position is rounded from the exact sum, so rounding errors do not add up down the
    // stack: with a row of 19.8 and a gap of 3 the offsets are 0, 22.8, 45.6 and so on.
    for (size_t i = 0; i < buttons_.size(); ++i)
        buttons_[i]->setGeometry(0, int(std::round(top + i * (s.row + s.gap))), int(width), int(std::round(s.row)));
    update();
}

void OnAndPresets::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setFont(DynText::label());
    p.setPen(DynText::labelColor());
    p.drawText(caption_, Qt::AlignCenter | Qt::TextSingleLine, QStringLiteral("Presets"));
}
