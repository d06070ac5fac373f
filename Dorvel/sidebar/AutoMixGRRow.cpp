/*
 * Shows one strip's automix gain reduction as a label, a number and a bar, and supplies
 * reduction(), the meter reading that the bank of bars uses as well. rebuild() takes the strip's
 * profile and group from the model, sets the texts, dimming and tooltip, and gives both canvases a
 * new reader and painter. These capture the channel number, clock and opacity by value, so a new
 * strip or a model change reaches the canvases only through another rebuild(). setStrip() calls it
 * directly, and the tracker calls it for observed changes.
 */
#include "sidebar/AutoMixGRRow.h"

#include "controls/ControlFonts.h"
#include "controls/canvas/LiveCanvasView.h"
#include "controls/meters/MeterHub.h"
#include "l10n/L10n.h"
#include "look/Theme.h"
#include "model/Meters.h"
#include "model/MixerModel.h"
#include "runtime/Clock.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

QFont grNumberFont()
{
    return ControlFonts::font(14, QFont::DemiBold, true);
}

QLabel* grPlainLabel(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setFont(ControlFonts::font(12, QFont::DemiBold));
    return label;
}

void grTint(QLabel* label, QColor colour, double opacity)
{
    // Scales the colour's own alpha instead of replacing it: 0.75 at an opacity of 0.55 becomes
    // about 0.41.
    colour.setAlphaF(float(colour.alphaF() * opacity));
    label->setStyleSheet(QStringLiteral("color: %1;").arg(colour.name(QColor::HexArgb)));
}

QColor grFaded(QColor colour, double opacity)
{
    colour.setAlphaF(float(colour.alphaF() * opacity));
    return colour;
}

} // namespace

AutoMixGRRow::AutoMixGRRow(MixerModel& model, const Strip& strip, QWidget* parent, MeterHub* hub, const Clock* clock)
    : QWidget(parent), model_(&model), strip_(strip)
{
    MeterHub* meters = hub ? hub : &MeterHub::shared();
    clock_ = clock ? clock : &meters->clock();
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    auto* line = new QHBoxLayout;
    line->setSpacing(4);
    caption_ = grPlainLabel(QStringLiteral("GR"), this);
    line->addWidget(caption_, 0, Qt::AlignBaseline);
    label_ = grPlainLabel(QString(), this);
    line->addWidget(label_, 0, Qt::AlignBaseline);
    line->addStretch(1);
    line->addSpacing(2);
    // The cell keeps the room of "00.0" whatever the number reads.
    cell_ = new QWidget(this);
    const QFontMetricsF metrics(grNumberFont());
    // Takes the wider of the widest expected number and the waiting word, rounded up so that
    // neither loses a fraction of a point.
    cell_->setFixedSize(int(std::ceil(std::max(metrics.horizontalAdvance(QStringLiteral("00.0")),
                                               metrics.horizontalAdvance(L10n::text(QStringLiteral("대기")))))),
                        int(std::ceil(metrics.height())));
    number_ = new LiveCanvasView(cell_, meters, clock_);
    // The cell has no layout, so the canvas is placed by hand; the fixed cell size keeps this
    // geometry valid.
    number_->setGeometry(cell_->rect());
    line->addWidget(cell_);
    column->addLayout(line);
    bar_ = new LiveCanvasView(this, meters, clock_);
    bar_->setFixedHeight(8);
    column->addWidget(bar_);
    rebuild();
}

void AutoMixGRRow::setStrip(const Strip& strip)
{
    // Avoids replacing both canvases' readers and painters when the strip is the same.
    if (strip == strip_)
        return;
    strip_ = strip;
    rebuild();
}

std::optional<float> AutoMixGRRow::reduction(const Meters& meters, int n, double now, double step)
{
    // The age test is negated so that a NaN time counts as stale. Channel n is 1-based and reads
    // automix[n - 1], so n below 1 is ruled out before the index is formed.
    if (!meters.profile.hasAutomix(Strip::ch(n)) || !(now - meters.automixAt < Meters::staleAfter) || n < 1
        || size_t(n - 1) >= meters.automix.size())
        return std::nullopt;
    const double v = meters.automix[size_t(n - 1)];
    if (!std::isfinite(v))
        return std::nullopt;
    // The meter gives reduction as a negative value, so the sign is flipped: -3.14 becomes 3.14,
    // which rounds to 3.1 with a step of 0.1 and to 3.25 with a step of 0.25.
    const double r = v > 0 ? 0 : -v;
    return float(std::round(r / step) * step);
}

QString AutoMixGRRow::numberText(const std::optional<float>& reduction)
{
    return reduction ? QString::number(double(*reduction), 'f', 1) : L10n::text(QStringLiteral("대기"));
}

void AutoMixGRRow::drawBar(LayerKit& kit, QSizeF size, const std::optional<float>& reduction, double opacity)
{
    const QRectF all(QPointF(0, 0), size);
    kit.fillRounded(all, 2, grFaded(Theme::well, opacity));
    kit.strokeRounded(all.adjusted(0.5, 0.5, -0.5, -0.5), 2, grFaded(Theme::edge, opacity), 1);
    // On a bar 100 points wide, 6 dB fills 50, and 12 dB or more fills it all. Without a reading
    // only the empty well and its edge show.
    if (reduction)
        kit.fillRounded(QRectF(0, 0, size.width() * std::min(*reduction, 12.0f) / 12, size.height()), 2,
                        grFaded(Theme::accent, opacity));
}

void AutoMixGRRow::rebuild()
{
    if (!model_)
        return;
    ObservationScope scope(tracker_);
    MixerModel& m = *model_;
    const MixerProfile& profile = m.profile();
    const bool has = profile.hasAutomix(strip_);
    // The group is read only for a strip with automix; any other strip is treated as group 0 and
    // dims the same way.
    const int group = has ? m.i(strip_.base() + QStringLiteral("/automix/group")) : 0;
    const bool inGroup = group > 0;
    const QString label = profile.label(strip_);
    label_->setText(label);
    opacity_ = has && group != 0 ? 1 : 0.55;
    // The whole row dims: its texts here, its canvases as they draw.
    grTint(caption_, QColor::fromRgbF(1, 1, 1, 0.75f), opacity_);
    grTint(label_, Theme::accent, opacity_);
    if (!has)
        setToolTip(L10n::text(QStringLiteral("오토믹스는 채널 1–{0} 지원"), profile.isX32() ? 8 : profile.channels));
    else if (group == 0)
        setToolTip(L10n::text(QStringLiteral("{0}은(는) 오토믹스 그룹에 없음"), label));
    else
        setToolTip(L10n::text(QStringLiteral("{0} 오토믹스 GR (/meters/7)"), label));

    // Zero stands for "nothing to read": the readers below then return none, the number shows the
    // waiting word and the bar stays empty.
    const int n = strip_.is(Strip::Kind::ch) && inGroup ? int(strip_.number()) : 0;
    const Clock* clock = clock_;
    // Builds a reader for a given rounding step, so both canvases share one rule while the number
    // follows tenths of a dB and the bar quarters.
    const auto read = [n, clock](double step) {
        return [n, clock, step](const Meters& meters) -> std::optional<float> {
            if (n < 1)
                return std::nullopt;
            return reduction(meters, n, clock->now(), step);
        };
    };
    // A local copy lets the painters do without a pointer to the row.
    const double o = opacity_;
    number_->setCanvas<std::optional<float>>(
        read(0.1), 0.1, [o](LayerKit& kit, QSizeF size, const std::optional<float>& v) {
            kit.text(numberText(v), QPointF(size.width(), size.height() / 2), grNumberFont(),
                     grFaded(v ? Theme::text : QColor::fromRgbF(1, 1, 1, 0.45f), o), 1);
        });
    bar_->setCanvas<std::optional<float>>(read(0.25), 0,
                                          [o](LayerKit& kit, QSizeF size, const std::optional<float>& v) {
                                              drawBar(kit, size, v, o);
                                          });
}

