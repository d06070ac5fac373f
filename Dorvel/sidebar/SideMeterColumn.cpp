/*
 * Shows the selected strip's level as two bars between a name chip and a name line. rebuild()
 * reads the selection, colour, fader and on state under the tracker, so a change to them runs it
 * again. It then gives the canvas two functions: one turns meter readings into a pair of levels
 * through levels(), the other draws that pair. The well, marks and numbers are painted by the area
 * widget beneath the canvas, and both must use the same 3-point inset to line up.
 */
#include "sidebar/SideMeterColumn.h"

#include "controls/ControlFonts.h"
#include "controls/canvas/LiveCanvasView.h"
#include "controls/meters/MeterHub.h"
#include "controls/meters/SideScale.h"
#include "l10n/L10n.h"
#include "look/Theme.h"
#include "model/Meters.h"
#include "model/MixerModel.h"
#include "runtime/Clock.h"

#include "console/Law.h"

#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include <cmath>
#include <limits>

// The meter area: the well, the scale marks and the live bars over them.
// Padded by 3 above and below, so the bars are 6 points shorter than it.
class SideMeterArea : public QWidget {
public:
    SideMeterArea(QWidget* parent, MeterHub* hub, const Clock* clock)
        : QWidget(parent), canvas_(new LiveCanvasView(this, hub, clock))
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    LiveCanvasView* canvas() const { return canvas_; }

protected:
    void resizeEvent(QResizeEvent*) override
    {
        const double h = std::max(height() - 6, 0);
        // The canvas spans width - 25 to width - 9, which leaves 3 points on either side inside
        // the 22-point well painted below.
        canvas_->setGeometry(QRect(width() - 25, 3, 16, int(h)));
    }
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const double w = width();
        const double h = std::max(height() - 6, 0);
        const QRectF well(w - 17 - 11, 0, 22, h + 6);
        QPainterPath path;
        path.addRoundedRect(well, 3, 3);
        p.fillPath(path, Theme::well);
        QPainterPath edge;
        edge.addRoundedRect(well.adjusted(0.5, 0.5, -0.5, -0.5), 2.5, 2.5);
        p.setPen(QPen(Theme::edge, 1));
        p.drawPath(edge);
        p.setFont(ControlFonts::font(11, QFont::DemiBold, true));
        // The first and last marks are left out. Writing the test as k + 1 < size() avoids the
        // unsigned wrap that size() - 1 would give on an empty list.
        for (size_t k = 1; k + 1 < SideScale::marks.size(); ++k) {
            const float mark = SideScale::marks[k];
            // Position 1 lands at the top of the bars and 0 at the bottom: with h = 200, a
            // position of 0.75 gives y = 3 + 200 * 0.25 = 53.
            const double y = 3 + h * (1 - SideScale::pos(mark));
            p.setPen(QColor::fromRgbF(1, 1, 1, 0.68f));
            p.drawText(QRectF(w - 46 - 14, y - 8, 28, 16), Qt::AlignRight | Qt::AlignVCenter,
                       QString::number(int64_t(mark)));
            p.fillRect(QRectF(w - 30.5 - 2.5, y - 0.5, 5, 1), QColor::fromRgbF(1, 1, 1, 0.45f));
        }
    }

private:
    LiveCanvasView* canvas_;
};

SideMeterColumn::SideMeterColumn(MixerModel& model, bool post, QWidget* parent, MeterHub* hub, const Clock* clock)
    : QWidget(parent), model_(&model), post_(post)
{
    // A caller's clock wins over the hub's. The same clock later judges how old a reading is, so
    // it has to outlive this widget.
    MeterHub* meters = hub ? hub : &MeterHub::shared();
    clock_ = clock ? clock : &meters->clock();
    setObjectName(post ? QStringLiteral("SideMeterColumn post") : QStringLiteral("SideMeterColumn pre"));
    setFixedWidth(70);
    L10n::follow(this, [this, post] { setToolTip(L10n::text(post ? QStringLiteral("페이더 후") : QStringLiteral("페이더 전"))); });
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(8, 8, 8, 8);
    column->setSpacing(6);

    chip_ = new QLabel(this);
    chip_->setTextFormat(Qt::PlainText);
    chip_->setAlignment(Qt::AlignCenter);
    chip_->setFixedHeight(28);
    column->addWidget(chip_);

    area_ = new SideMeterArea(this, meters, clock_);
    column->addWidget(area_, 1);

    name_ = new QLabel(this);
    name_->setTextFormat(Qt::PlainText);
    name_->setAlignment(Qt::AlignCenter);
    name_->setFixedHeight(18);
    name_->setFont(ControlFonts::font(13, QFont::DemiBold, true));
    name_->setStyleSheet(QStringLiteral("color: %1;").arg(Theme::accent.name(QColor::HexArgb)));
    column->addWidget(name_);

    // Comes last because rebuild() writes to the chip, the area and the name label.
    rebuild();
}

LiveCanvasView* SideMeterColumn::meter() const
{
    return area_->canvas();
}

DB2 SideMeterColumn::levels(const Meters& meters, const Strip& strip, bool post, float fdb, bool on, double now)
{
    const auto fresh = [now](double at) { return now - at < Meters::staleAfter; };
    // The channel stream holds one channel at a time, so its number must match the strip. The size
    // test covers the indexes read below, up to 5. These values return as they are, without the
    // fader or on state applied.
    if (strip.is(Strip::Kind::ch) && meters.channel.size() >= 8 && meters.channelStrip == strip.number()
        && fresh(meters.channelAt))
        return post ? DB2 { meters.channel[4], meters.channel[5] } : DB2 { meters.channel[0], meters.channel[1] };
    const bool live = fresh(meters.at);
    DB2 out;
    out.a = live ? meters.raw(strip, false) : Meters::floor;
    // The second level stays empty for a strip that is not stereo; the drawing function then
    // repeats the first level in the right bar.
    if (Meters::stereo(meters.profile, strip))
        out.b = live ? meters.raw(strip, true) : Meters::floor;
    if (!post)
        return out;
    // A reading of -20 with the fader at -6 gives -26. Readings at or below -120 go to the floor
    // instead of being shifted, so a raised fader cannot lift silence into view; an off strip or a
    // non-finite fader level also gives the floor.
    const auto after = [&](float v) { return on && v > -120 && std::isfinite(fdb) ? v + fdb : Meters::floor; };
    out.a = after(out.a);
    if (out.b)
        out.b = after(*out.b);
    return out;
}

void SideMeterColumn::rebuild()
{
    if (!model_)
        return;
    // Model reads from here on are what the tracker follows, so they belong after this line.
    ObservationScope scope(tracker_);
    MixerModel& m = *model_;
    strip_ = m.selected();
    const QString base = strip_.base();
    const int colour = m.known(base + QStringLiteral("/config/color")) ? m.i(base + QStringLiteral("/config/color")) : 0;
    const bool dca = strip_.is(Strip::Kind::dca);
    // DCA strips keep fader and on directly under their base address, other strips under /mix.
    const QString faderAddress = base + (dca ? QStringLiteral("/fader") : QStringLiteral("/mix/fader"));
    const QString onAddress = base + (dca ? QStringLiteral("/on") : QStringLiteral("/mix/on"));
    const double fader = m.known(faderAddress) ? m.f(faderAddress) : 0;
    const float fdb = float(Law::faderDB(fader));
    const bool on = m.known(onAddress) && m.i(onAddress) != 0;
    const QString label = m.profile().label(strip_);

    // Colour 3 gives a coloured chip with dark ink. Colours 0, 8 and 11 give a black chip with
    // light text, as does the post column whatever the strip's colour.
    const bool dark = post_ || (colour & 7) == 0 || colour > 7;
    chip_->setText(post_ ? QStringLiteral("POST") : label);
    chip_->setFont(ControlFonts::font(post_ ? 13 : 15, QFont::Bold));
    QColor ink = dark ? Theme::text : QColor(0, 0, 0);
    if (!dark)
        ink.setAlphaF(0.85f);
    const QColor fill = dark ? QColor(Qt::black) : Theme::strip(colour);
    chip_->setStyleSheet(QStringLiteral("QLabel { color: %1; background: %2; border-radius: 5px; }")
                             .arg(ink.name(QColor::HexArgb), fill.name(QColor::HexArgb)));
    name_->setText(label);

    // Copies are captured so that the reading function does not depend on this widget's members.
    // Fader and on state are frozen in it too, which is why each rebuild installs a new one.
    const Strip strip = strip_;
    const bool post = post_;
    const Clock* clock = clock_;
    area_->canvas()->setCanvas<DB2>(
        [strip, post, fdb, on, clock](const Meters& meters) {
            // The time is read on each call, not captured, so levels can go stale between
            // rebuilds.
            return levels(meters, strip, post, fdb, on, clock->now());
        },
        0,
        [](LayerKit& kit, QSizeF size, const DB2& v) {
            // Two bars of 7 with a gap of 2 fill the 16-point canvas exactly.
            LevelBar::draw(kit, QRectF(0, 0, 7, size.height()), v.a);
            LevelBar::draw(kit, QRectF(9, 0, 7, size.height()), v.b.value_or(v.a));
        });
}

void SideMeterColumn::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r = QRectF(rect());
    QPainterPath path;
    path.addRoundedRect(r, 10, 10);
    p.fillPath(path, Theme::panel);
    QPainterPath edge;
    // The half-point inset keeps the 1-point edge line inside the widget, and the radius shrinks
    // by the same half to stay concentric with the fill.
    edge.addRoundedRect(r.adjusted(0.5, 0.5, -0.5, -0.5), 9.5, 9.5);
    p.setPen(QPen(Theme::edge, 1));
    p.drawPath(edge);
}
