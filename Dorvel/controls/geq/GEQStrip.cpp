/*
 * Draws a compact 31-band EQ from stacked child widgets that share one geometry. set() compares
 * the new value with the old and marks just the panel or the caps for redrawing, shows or hides
 * the band RTA, and installs the LED canvas when the source changes. The layers' callbacks read v_
 * when they paint, so v_ has to be updated before a redraw is asked for. The static drawing
 * functions depend on nothing but their arguments, apart from the background image, which is
 * loaded once and kept.
 */
#include "controls/geq/GEQStrip.h"

#include "controls/canvas/LiveCanvasView.h"
#include "controls/geq/GEQBandRTA.h"
#include "controls/geq/GEQFaceLayers.h"
#include "fx/FXTable.h"
#include "look/Theme.h"
#include "model/Meters.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace {

QColor stripTint(QColor c, double alpha)
{
    c.setAlphaF(float(c.alphaF() * alpha));
    return c;
}

void stripRounded(QPainter& p, const QRectF& r, double radius, const QColor& colour)
{
    QPainterPath path;
    path.addRoundedRect(r, radius, radius);
    p.fillPath(path, colour);
}

QString stripDBLabel(int dB)
{
    return dB > 0 ? QStringLiteral("+") + QString::number(dB) : QString::number(dB);
}

} // namespace

// A painted layer of the strip: one of its two pictures, redrawn on demand.
class GEQStrip::Layer : public GEQLayerBase {
public:
    Layer(QWidget* parent, std::function<void(QPainter&, QSizeF)> paint) : GEQLayerBase(parent), paint_(std::move(paint)) {}
    void redraw() { stale(); }

protected:
    void drawPicture(QPainter& painter, QSizeF size) override { paint_(painter, size); }

private:
    std::function<void(QPainter&, QSizeF)> paint_;
};

// Value 0 centres the cap on bottom(), 1 on top(), and a non-finite value goes halfway. At a width
// of 420 the pitch is 376 / 31, about 12.13, so the cap of band 0 is centred near x = 32.06 and is
// about 8.73 wide.
QRectF GEQStrip::Layout::capRect(int band, double value) const
{
    const double c = capWidth();
    const double h = capHeight();
    const double v = std::isfinite(value) ? std::clamp(value, 0.0, 1.0) : 0.5;
    return QRectF(bandX(band) - c / 2, bottom() - v * travel() - h / 2, c, h);
}

// Highlighting band 4 drops the name of its neighbour 3, keeps 0, 6, 9 and so on, and then adds 4
// in bold. Highlighting band 6 alone adds no entry; its usual mark is just flagged as highlighted.
std::vector<GEQStrip::NameMark> GEQStrip::names(const QSet<int>& highlight)
{
    std::vector<NameMark> out;
    for (int j = 0; j <= 30; j += 3) {
        if (highlight.contains(j - 1) || highlight.contains(j + 1))
            continue;
        out.push_back({ j, false, highlight.contains(j) });
    }
    // QSet has no defined order, so sorting makes the same highlight give the same list of marks
    // each time.
    QList<int> sorted(highlight.begin(), highlight.end());
    std::sort(sorted.begin(), sorted.end());
    for (int h : sorted) {
        if (h >= 0 && h <= 30 && h % 3 != 0)
            out.push_back({ h, true, true });
    }
    return out;
}

const QImage& GEQStrip::background()
{
    // The lambda runs once, on the first call, and its result is kept for the life of the program,
    // even when it is a null image.
    static const QImage image = [] {
        const QImage art(QStringLiteral(":/dorvel/geq/panel-single.png"));
        if (art.isNull())
            return QImage();
        const double s = art.width() / GEQArt::artWidth;
        // The crop is given in units of GEQArt::artWidth and scaled to the real image width.
        // toAlignedRect() rounds outwards, so the intersection keeps the rectangle inside the
        // image.
        const QRect crop = QRectF(138 * s, 33 * s, 1606 * s, 289 * s).toAlignedRect().intersected(art.rect());
        if (crop.isEmpty())
            return QImage();
        const QImage cut = art.copy(crop);
        if (cut.isNull())
            return QImage();
        const int tw = std::min(cut.width(), 800);
        // The height follows the width and is at least 1: a 1606 × 289 cut becomes 800 × 143.
        const int th = std::max(1, int(double(cut.height()) * tw / cut.width()));
        QImage out = cut.scaled(tw, th, Qt::IgnoreAspectRatio, Qt::SmoothTransformation).convertToFormat(QImage::Format_RGB32);
        return out.isNull() ? cut : out;
    }();
    return image;
}

void GEQStrip::draw(QPainter& p, const Layout& l, const GEQValues& vals, const QSet<int>& highlight, Part part)
{
    if (part == Part::moving) {
        drawCaps(p, l, vals);
        return;
    }
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    const double W = l.W;
    const double H = l.H;
    const double pitch = l.pitch();
    const double top = l.top();
    const double bottom = l.bottom();
    const double T = l.travel();
    const double capH = l.capHeight();

    QPainterPath frame;
    frame.addRoundedRect(QRectF(0, 0, W, H), 6, 6);
    if (const QImage& art = background(); !art.isNull()) {
        p.save();
        p.setClipPath(frame);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.drawImage(QRectF(0, 0, W, H), art);
        p.restore();
    } else {
        p.fillPath(frame, QColor::fromRgbF(0.1f, 0.1f, 0.1f));
    }

    for (int dB : { 15, 10, 5, 0, -5, -10, -15 }) {
        // Maps −15 to +15 dB onto the travel as capRect() does for 0 to 1, so a cap at 0.5 lies on
        // the 0 dB line to within the rounding to half units. For example, +5 dB lies 20 / 30 of
        // the way up.
        const double y = std::round(2 * (bottom - std::clamp((dB + 15) / 30.0, 0.0, 1.0) * T)) / 2;
        const bool zero = dB == 0;
        const bool edge = std::abs(dB) == 15;
        const double half = pitch * (zero ? 0.5 : 0.3) / 2;
        QPainterPath ticks;
        // Ticks sit on the borders between columns, and 31 columns have 32 borders.
        for (int u = 0; u <= 31; ++u) {
            const double x = 26 + u * pitch;
            ticks.moveTo(x - half, y);
            ticks.lineTo(x + half, y);
        }
        p.strokePath(ticks, QPen(GEQArt::lightGrey(zero ? 0.6 : (edge ? 0.4 : 0.22)), 1));
        if (zero || std::abs(dB) >= 10)
            GEQArt::text(p, stripDBLabel(dB), QPointF(22, y), 8.5, QFont::DemiBold,
                         GEQArt::lightGrey(zero || edge ? 0.85 : 0.55), 1);
    }

    for (int j : highlight) {
        if (j >= 0 && j <= 30)
            stripRounded(p, QRectF(26 + j * pitch + 0.5, 3, pitch - 1, H - 6), 2, stripTint(Theme::mute, 0.3));
    }

    QPainterPath slotPath;
    QPainterPath rimPath;
    for (int j = 0; j < 31; ++j) {
        // The slot runs 0.35 of a cap height past both ends of the travel, so it still shows a
        // little beyond the centre of a cap at its limit.
        const QRectF slot(l.bandX(j) - 1.1, top - 0.35 * capH, 2.2, T + 0.7 * capH);
        slotPath.addRoundedRect(slot, 1.1, 1.1);
        rimPath.addRoundedRect(slot.adjusted(-0.5, -0.5, 0.5, 0.5), 1.6, 1.6);
    }
    p.fillPath(slotPath, QColor::fromRgbF(0, 0, 0, 0.92f));
    p.strokePath(rimPath, QPen(QColor::fromRgbF(1, 1, 1, 0.1f), 0.7));

    const QStringList& bandNames = FXTable::geqBands();
    for (const NameMark& mark : names(highlight)) {
        if (mark.band >= bandNames.size())
            continue;
        GEQArt::text(p, bandNames[mark.band], QPointF(l.bandX(mark.band), H - 8.5), 8,
                     mark.bold ? QFont::Bold : QFont::DemiBold,
                     mark.highlighted ? Theme::mute : GEQArt::lightGrey(0.75), 0.5);
    }

    p.setPen(Qt::NoPen);
    // Faint unlit LEDs belong to the still panel. drawLEDs() paints the lit ones over them on the
    // same centres.
    for (int i = 0; i < 6; ++i) {
        p.setBrush(stripTint(GEQArt::ledColor(i), 0.14));
        p.drawEllipse(l.ledCentre(i), 3.2, 3.2);
    }
    p.restore();
    if (part == Part::all)
        drawCaps(p, l, vals);
}

void GEQStrip::drawCaps(QPainter& p, const Layout& l, const GEQValues& vals)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    const double dpr = p.device() ? p.device()->devicePixelRatioF() : 1.0;
    const QImage cap = GEQArt::scaledImage(QStringLiteral("cap"), { l.capWidth(), l.capHeight() }, dpr);
    for (int j = 0; j < 31; ++j) {
        const bool has = size_t(j) < vals.size() && vals[size_t(j)].has_value();
        // A band with no value still gets a cap, faded and at the middle, so all 31 columns stay
        // filled.
        const QRectF r = l.capRect(j, has ? *vals[size_t(j)] : 0.5);
        p.setOpacity(has ? 1.0 : 0.4);
        // The shadow is slightly larger than the cap and shifted down by 6% of its height. It is
        // filled first so that the cap covers most of it.
        const QRectF s = r.translated(0, 0.06 * r.height())
                             .adjusted(-0.06 * r.width(), -0.02 * r.height(), 0.06 * r.width(), 0.02 * r.height());
        stripRounded(p, s, 0.2 * r.width(), QColor::fromRgbF(0, 0, 0, 0.55f));
        if (!cap.isNull())
            p.drawImage(r.topLeft(), cap);
    }
    p.restore();
}

void GEQStrip::drawLEDs(LayerKit& kit, QSizeF size, const DB2& pair)
{
    const Layout l { size.width(), size.height() };
    // One LED column serves both channels, so the louder one counts; a missing second level falls
    // back to the first.
    const float level = std::max(pair.a, pair.b.value_or(pair.a));
    for (int i = 0; i < 6; ++i) {
        if (!(GEQArt::ledDB[size_t(i)] <= level))
            continue;
        const QColor colour = GEQArt::ledColor(i);
        QColor halo = colour;
        halo.setAlphaF(0.22f);
        // W − 11.2 plus half of 6.4 gives W − 8, the x of Layout::ledCentre(). Change both
        // together, or the lit LEDs drift off the unlit ones.
        const QRectF square(l.W - 11.2, l.top() + l.travel() * i / 5 - 3.2, 6.4, 6.4);
        const QRectF grown = square.adjusted(-0.45 * 6.4, -0.45 * 6.4, 0.45 * 6.4, 0.45 * 6.4);
        kit.fillRounded(grown, grown.width() / 2, halo);
        kit.fillRounded(square, 3.2, colour);
    }
}

GEQStrip::GEQStrip(QWidget* parent, MeterHub* hub, const Clock* clock) : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // The creation order sets the stacking, since later siblings lie on top: panel, band RTA,
    // caps, LEDs.
    panel_ = new Layer(this, [this](QPainter& p, QSizeF size) {
        draw(p, { size.width(), size.height() }, {}, v_.highlight, Part::panel);
    });
    rta_ = new GEQBandRTA(this, hub, clock);
    rta_->hide();
    moving_ = new Layer(this, [this](QPainter& p, QSizeF size) { drawCaps(p, { size.width(), size.height() }, v_.values); });
    leds_ = new LiveCanvasView(this, hub, clock);
    leds_->hide();
}

GEQStrip::~GEQStrip() = default;

GEQLayerBase* GEQStrip::panelLayer() const
{
    return panel_;
}

GEQLayerBase* GEQStrip::movingLayer() const
{
    return moving_;
}

void GEQStrip::set(const Value& value)
{
    if (value == v_)
        return;
    const Value old = std::exchange(v_, value);
    if (old.highlight != v_.highlight)
        panel_->redraw();
    if (old.values != v_.values)
        moving_->redraw();
    if (v_.bandRTA) {
        rta_->setValid(*v_.bandRTA);
        rta_->show();
    } else {
        rta_->hide();
    }
    if (v_.meter.isNone()) {
        leds_->hide();
    } else {
        // ledMeter_ remembers the source of the installed canvas, not whether it is visible. Going
        // to none and back to the same source just hides and shows the canvas.
        if (ledMeter_ != v_.meter) {
            ledMeter_ = v_.meter;
            const GEQFaceMeter meter = v_.meter;
            LiveCanvasView* canvas = leds_;
            leds_->setCanvas<DB2>([canvas, meter](const Meters& m) { return meter.level(m, canvas->now()); }, 0,
                                  [](LayerKit& kit, QSizeF size, const DB2& pair) { drawLEDs(kit, size, pair); });
        }
        leds_->show();
    }
}

void GEQStrip::resizeEvent(QResizeEvent*)
{
    // Each layer covers the whole strip, so they can all use the same Layout coordinates without
    // offsets.
    for (QWidget* layer : { static_cast<QWidget*>(panel_), static_cast<QWidget*>(rta_), static_cast<QWidget*>(moving_),
                            static_cast<QWidget*>(leds_) })
        layer->setGeometry(rect());
}
