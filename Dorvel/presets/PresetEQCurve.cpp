#include "presets/PresetEQCurve.h"

#include "controls/ControlFonts.h"
#include "controls/Card.h"
#include "controls/canvas/SpriteCache.h"
#include "controls/graph/GraphStyle.h"
#include "look/Theme.h"

#include "presets/PresetReading.h"

#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>

#include <cmath>
#include <numbers>

namespace {

constexpr double curveFs = 48000.0;
constexpr double curveRangeDB = 15.0;
// The plate's entry among the shared cache's pictures; the rest of its key
// is the size and the label font.
constexpr double curvePlateSprite = 40;
// The curve has a point a column, and stroking them all is the dearest part
// of the drawing. Points within this many device pixels of the line through
// their neighbours go: the stroke's edge pixels move by a few levels of 255
// at most, which no eye tells apart, and the stroke costs a third.
constexpr double curveThinning = 0.02;

QColor curveWhite(double opacity)
{
    QColor c(Qt::white);
    c.setAlphaF(opacity);
    return c;
}

// Everything but the curve: it depends on the size alone, so the GUI
// thread copies it from the sprite cache after the first drawing.
void paintCurvePlate(QPainter& p, double w, double h, const QFont& labelFont)
{
    p.fillPath(Card::plate(QRectF(0, 0, w, h), 6), Theme::well);

    p.setFont(labelFont);
    const QFontMetricsF metrics(labelFont);
    for (const double f : { 100.0, 1000.0, 10000.0 }) {
        const double x = PresetEQCurve::axisX(f, w);
        p.setPen(QPen(curveWhite(0.08), 1));
        p.drawLine(QPointF(x, 0), QPointF(x, h));
        p.setPen(Theme::faint);
        // Leading edge's vertical middle at (x + 3, h − 7).
        p.drawText(QPointF(x + 3, h - 7 + (metrics.ascent() - metrics.descent()) / 2), EQCore::hzLabel(f));
    }

    const double mid = h / 2;
    const double span = mid - 4;
    const struct {
        double y, opacity;
    } rules[] = { { mid + span * 2 / 3, 0.07 }, { mid, 0.16 }, { mid - span * 2 / 3, 0.07 } };
    for (const auto& rule : rules) {
        p.setPen(QPen(curveWhite(rule.opacity), 1));
        p.drawLine(QPointF(0, rule.y), QPointF(w, rule.y));
    }
}

// Fills `area` with the translucent `colour` as a plain fill would. A
// translucent fill of a shape this tall is handed to worker threads and
// waited for, which costs several times the fill; copying the colour
// unblended into an empty layer of device pixels and laying that over the
// picture takes the same arithmetic (colour × coverage, then over) on this
// thread alone, so the pixels come out the same.
void fillCurveArea(QPainter& p, const QPainterPath& area, const QColor& colour)
{
    const QTransform device = p.deviceTransform();
    const QRectF box = device.mapRect(area.controlPointRect());
    bool invertible = false;
    const QTransform toDevice = p.worldTransform().inverted(&invertible) * device;
    const bool layered = p.paintEngine() && p.paintEngine()->type() == QPaintEngine::Raster
        && device.type() <= QTransform::TxShear && invertible
        && p.compositionMode() == QPainter::CompositionMode_SourceOver && qFuzzyCompare(p.opacity(), 1.0)
        && box.isValid() && box.width() * box.height() < 4e6;
    if (!layered) {
        p.fillPath(area, colour);
        return;
    }
    const QRect pixels = box.toAlignedRect().adjusted(-1, -1, 1, 1);
    QImage layer(pixels.size(), QImage::Format_ARGB32_Premultiplied);
    layer.fill(0);
    QPainter lp(&layer);
    lp.setRenderHints(p.renderHints());
    lp.setCompositionMode(QPainter::CompositionMode_Source);
    lp.setTransform(device * QTransform::fromTranslate(-pixels.left(), -pixels.top()));
    lp.fillPath(area, colour);
    lp.end();
    p.save();
    // Device pixels: undo the world-to-device part for the copy.
    p.setWorldTransform(toDevice.inverted());
    p.drawImage(pixels.topLeft(), layer);
    p.restore();
}

} // namespace

PresetEQCurve::PresetEQCurve(DorPreset preset, MixerFamily family, QWidget* parent)
    : QWidget(parent)
    , preset_(std::move(preset))
    , family_(family)
{
    setFixedHeight(112);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

double PresetEQCurve::axisX(double hz, double w)
{
    return w * std::log10(hz / 20.0) / 3.0;
}

std::vector<QPointF> PresetEQCurve::response(const std::vector<EQCore::Band>& bands, std::optional<double> lowCut,
                                            MixerFamily family, double w, double h)
{
    std::vector<QPointF> points;
    if (!(w > 0) || !(h > 0) || !std::isfinite(w) || !std::isfinite(h))
        return points;
    const double mid = h / 2;
    const double span = mid - 4;
    // One chain of every band and the low cut: the sum of the sections'
    // dB is the dB of their product, one logarithm a column.
    std::vector<EQCore::Coef> chain;
    chain.reserve(bands.size() + 2);
    for (const EQCore::Band& b : bands)
        chain.push_back(EQCore::coef(b, curveFs));
    if (lowCut) {
        const std::vector<EQCore::Coef> cut =
            EQCore::lowCut(*lowCut, EQCore::lowCutSlope(family, std::nullopt), curveFs);
        chain.insert(chain.end(), cut.begin(), cut.end());
    }
    const int columns = int(std::floor(w));
    const auto hzAt = [w](int x) { return 20.0 * std::pow(1000.0, x / w); };
    // The shared axis of the EQ drawings holds these very columns when it
    // was made for this width; its cache keys widths by the half point, so
    // the last column's frequency tells.
    const EQCore::Table axis = EQCore::table(w, 1);
    const bool cached = axis->size() == size_t(columns) + 1 && axis->back().hz == hzAt(columns);
    points.reserve(size_t(columns) + 1);
    for (int x = 0; x <= columns; ++x) {
        const EQCore::Point at = cached ? (*axis)[size_t(x)] : EQCore::point(hzAt(x), curveFs);
        double power = 1;
        for (const EQCore::Coef& c : chain)
            power *= EQCore::power(c, at);
        const double r = 10 * std::log10(power);
        double y = mid - r * span / curveRangeDB;
        if (!std::isfinite(y))
            y = r > 0 ? 1 : h - 1;
        points.emplace_back(double(x), std::clamp(y, 1.0, h - 1));
    }
    return points;
}

void PresetEQCurve::draw(QPainter& p, const DorPreset& preset, MixerFamily family, QSizeF size)
{
    const double w = size.width();
    const double h = size.height();
    p.setRenderHint(QPainter::Antialiasing);
    const QFont labelFont = ControlFonts::font(9);
    const bool copied = SpriteCache::shared().paint(
        p, size,
        [&](const auto& add) {
            add(curvePlateSprite);
            add(labelFont.pointSizeF());
            add(double(qHash(labelFont.key())));
        },
        [&](QPainter& sp) { paintCurvePlate(sp, w, h, labelFont); });
    if (!copied)
        paintCurvePlate(p, w, h, labelFont);

    // Thinned in device pixels, so a dense screen keeps as true a line.
    const double scale = std::sqrt(std::abs(p.deviceTransform().determinant()));
    const std::vector<QPointF> curvePoints = response(PresetReading::bands(preset.values, family),
                                                      PresetReading::lowCut(preset.values, family), family, w, h);
    const std::vector<QPointF> points = GraphStyle::thinned(curvePoints, curveThinning / std::max(scale, 1.0));
    if (points.empty())
        return;
    const double mid = h / 2;
    QPainterPath curve(points.front());
    for (size_t i = 1; i < points.size(); ++i)
        curve.lineTo(points[i]);
    QPainterPath area = curve;
    area.lineTo(w, mid);
    area.lineTo(0, mid);
    area.closeSubpath();
    area.setFillRule(Qt::WindingFill);
    QColor fill = Theme::accent;
    fill.setAlphaF(0.14);
    fillCurveArea(p, area, fill);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(Theme::accent, 1.8));
    p.drawPath(curve);
}

void PresetEQCurve::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    draw(p, preset_, family_, size());
}
