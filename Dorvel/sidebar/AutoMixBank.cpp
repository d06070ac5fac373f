/*
 * Paints one vertical gain-reduction bar per automix channel and turns a click on the bars into a
 * channel selection. rebuild() reads the model inside an ObservationScope, and the tracker's
 * callback is rebuild() itself, so a change in what it read sets everything up again. It hands the
 * canvas a reader that samples the meters and a painter that calls the static draw(). The painter
 * holds copies of the group numbers and the selection, so drawing a frame needs nothing from the
 * model. draw() and channelAt() both work from barWidth() and gap, which keeps the click areas on
 * the painted bars.
 */
#include "sidebar/AutoMixBank.h"

#include "controls/ControlFonts.h"
#include "controls/canvas/LiveCanvasView.h"
#include "controls/meters/MeterHub.h"
#include "controls/shared/LitKey.h"
#include "l10n/L10n.h"
#include "look/Theme.h"
#include "model/Meters.h"
#include "model/MixerModel.h"
#include "runtime/Clock.h"
#include "sidebar/AutoMixGRRow.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

QLabel* bankNumberLabel(QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setFont(ControlFonts::font(10, QFont::DemiBold, true));
    label->setStyleSheet(QStringLiteral("color: %1;").arg(QColor::fromRgbF(1, 1, 1, 0.6f).name(QColor::HexArgb)));
    return label;
}

} // namespace

AutoMixBank::AutoMixBank(MixerModel& model, QWidget* parent, MeterHub* hub, const Clock* clock)
    : QWidget(parent), model_(&model)
{
    MeterHub* meters = hub ? hub : &MeterHub::shared();
    // The clock is held as a plain pointer and captured by the canvas reader, so it must outlive
    // the bank.
    clock_ = clock ? clock : &meters->clock();
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    bars_ = new LiveCanvasView(this, meters, clock_);
    bars_->setMinimumHeight(12);
    column->addWidget(bars_, 1);
    auto* labels = new QHBoxLayout;
    labels->setContentsMargins(0, 0, 0, 0);
    first_ = bankNumberLabel(this);
    middle_ = bankNumberLabel(this);
    last_ = bankNumberLabel(this);
    labels->addWidget(first_);
    labels->addStretch(1);
    labels->addWidget(middle_);
    labels->addStretch(1);
    labels->addWidget(last_);
    column->addLayout(labels);
    // Comes last because it writes to the canvas and the three number labels.
    rebuild();
}

double AutoMixBank::barWidth(double width, int count)
{
    // Eight bars in 100 points have seven gaps: (100 - 10.5) / 8 = 11.1875 each. The result is
    // negative when the gaps alone are wider than the space.
    return (width - (count - 1) * gap) / std::max(count, 1);
}

std::optional<int> AutoMixBank::channelAt(double x, double width, int count)
{
    const double step = barWidth(width, count) + gap;
    // The negated comparisons also turn away NaN, and a step of zero never reaches the division.
    if (!(x >= 0) || !(step > 0))
        return std::nullopt;
    // At 100 points and 8 bars the step is 12.6875, so x = 12 gives 1 although bar 1 ends at
    // 11.1875. The range is checked on the double, before the cast, so a huge x cannot overflow
    // the int.
    const double k = std::floor(x / step) + 1;
    if (k < 1 || k > count)
        return std::nullopt;
    return int(k);
}

void AutoMixBank::draw(LayerKit& kit, QSizeF size, const std::vector<std::optional<float>>& values,
                       const std::vector<int>& groups, std::optional<int> selected)
{
    const double w = size.width();
    const double h = size.height();
    const int n = int(groups.size());
    for (int j = 1; j <= 3; ++j) {
        // The full height stands for 12 dB, so the lines mark 3, 6 and 9 dB. Rounding and adding a
        // half centres each 1-point line within a whole point: height 50 puts the first at 13.5.
        const double y = std::round(h * j / 4) + 0.5;
        kit.line(QPointF(0, y), QPointF(w, y), QColor::fromRgbF(1, 1, 1, 0.06f), 1);
    }
    const double b = barWidth(w, n);
    for (int i = 0; i < n; ++i) {
        const double x = (b + gap) * i;
        kit.fillRounded(QRectF(x, 0, b, h), 1.5, Theme::well);
        const int g = groups[size_t(i)];
        if (g == 0)
            kit.fillRounded(QRectF(x + b / 2 - 0.5, h - 4, 1, 3), 0, QColor::fromRgbF(1, 1, 1, 0.2f));
        // The number of bars follows `groups`; a channel beyond the end of `values` counts as
        // having no reading.
        const std::optional<float> v = size_t(i) < values.size() ? values[size_t(i)] : std::nullopt;
        // At height 80, 6 dB fills 40 points and anything above 12 dB fills all 80. The 1.5-point
        // minimum keeps a reading of 0 dB distinct from no reading, which draws no bar.
        if (g >= 1 && v)
            kit.fillRounded(QRectF(x, 0, b, std::max(h * std::min(double(*v), 12.0) / 12, 1.5)), 1.5,
                            g == 1 ? LitKey::amber.mid : Theme::accent);
        if (selected && *selected - 1 == i)
            kit.strokeRounded(QRectF(x, 0, b, h).adjusted(-0.5, -0.5, 0.5, 0.5), 2, QColor::fromRgbF(1, 1, 1, 0.85f),
                              1);
    }
}

void AutoMixBank::rebuild()
{
    if (!model_)
        return;
    ObservationScope scope(tracker_);
    MixerModel& m = *model_;
    const MixerProfile& profile = m.profile();
    const int n = std::max(profile.isX32() ? 8 : profile.channels, 1);
    count_ = n;
    std::vector<int> groups(size_t(n), 0);
    for (int i = 1; i <= n; ++i)
        groups[size_t(i - 1)] = m.i(Strip::ch(i).base() + QStringLiteral("/automix/group"));
    const Strip sel = m.selected();
    // With another kind of strip selected, no bar is outlined.
    const std::optional<int> selected = sel.is(Strip::Kind::ch) ? std::optional<int>(int(sel.number())) : std::nullopt;
    first_->setText(QStringLiteral("1"));
    middle_->setText(QString::number(n / 2));
    last_->setText(QString::number(n));
    setToolTip(L10n::text(
        QStringLiteral("채널 1–{0} 오토믹스 GR (위에서 아래, 0~12 dB) · 호박색 = X 그룹, 하늘색 = Y 그룹 · 누르면 그 채널 고르기"), n));
    const Clock* clock = clock_;
    bars_->setCanvas<std::vector<std::optional<float>>>(
        [n, clock](const Meters& meters) {
            std::vector<std::optional<float>> out;
            out.resize(size_t(n));
            // Read once per frame, so all the channels are tested for staleness at the same
            // moment.
            const double now = clock->now();
            for (int i = 1; i <= n; ++i)
                out[size_t(i - 1)] = AutoMixGRRow::reduction(meters, i, now, 0.25);
            return out;
        },
        0,
        [groups, selected](LayerKit& kit, QSizeF size, const std::vector<std::optional<float>>& values) {
            draw(kit, size, values, groups, selected);
        });
}

void AutoMixBank::mousePressEvent(QMouseEvent* event)
{
    // The canvas takes no clicks; the bank hears them for it.
    const QPointF at = event->position() - QPointF(bars_->pos());
    // A click below the canvas, on the numbers, or with another button goes to the base class.
    if (event->button() != Qt::LeftButton || !model_ || at.y() < 0 || at.y() >= bars_->height())
        return QWidget::mousePressEvent(event);
    if (const std::optional<int> k = channelAt(at.x(), bars_->width(), count_))
        model_->setSelected(Strip::ch(*k));
    // A left click at canvas height is consumed even when it hits no channel.
    event->accept();
}
