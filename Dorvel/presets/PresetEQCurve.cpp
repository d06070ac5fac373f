#include "presets/PresetEQCurve.h"

#include "controls/ControlFonts.h"
#include "controls/Card.h"
#include "look/Theme.h"

#include "console/Human.h"
#include "xair/XR18Choices.h"

#include <QPainter>
#include <QPainterPath>

#include <cmath>
#include <numbers>

namespace {

constexpr double curveFs = 48000.0;
constexpr double curveRangeDB = 15.0;

QColor curveWhite(double opacity)
{
    QColor c(Qt::white);
    c.setAlphaF(opacity);
    return c;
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

std::optional<double> PresetEQCurve::number(const DorPresetValues& values, const QString& key)
{
    const auto it = values.find(key);
    if (it == values.end())
        return std::nullopt;
    if (it->second.isNumber())
        return it->second.numberValue();
    if (it->second.isText())
        return Human::parseNumber(it->second.textValue());
    return std::nullopt;
}

std::optional<bool> PresetEQCurve::isOn(const DorPresetValues& values, const QString& key)
{
    const auto it = values.find(key);
    if (it == values.end())
        return std::nullopt;
    const DorPresetValue& v = it->second;
    if (v.isNumber())
        return v.numberValue() != 0;
    if (v.isBool())
        return v.boolValue();
    const QString t = v.textValue().toLower();
    return t == QLatin1String("on") || t == QLatin1String("true") || t == QLatin1String("1");
}

std::vector<EQCore::Band> PresetEQCurve::bands(const DorPresetValues& values)
{
    std::vector<EQCore::Band> list;
    if (isOn(values, QStringLiteral("/eq/on")) == false)
        return list;
    const QStringList& types = XR18::eqTypes();
    for (int n = 1; n <= 6; ++n) {
        const QString base = QStringLiteral("/eq/") + QString::number(n);
        const auto type = values.find(base + QStringLiteral("/type"));
        if (type == values.end() || !type->second.isText())
            continue;
        const int index = int(types.indexOf(type->second.textValue()));
        const std::optional<double> f = number(values, base + QStringLiteral("/f"));
        if (index < 0 || !f || !std::isfinite(*f))
            continue;
        EQCore::Band band;
        band.type = index;
        band.f = *f;
        band.g = number(values, base + QStringLiteral("/g")).value_or(0.0);
        band.q = number(values, base + QStringLiteral("/q")).value_or(2.0);
        list.push_back(band);
    }
    return list;
}

std::optional<double> PresetEQCurve::lowCut(const DorPresetValues& values)
{
    if (isOn(values, QStringLiteral("/preamp/hpon")) != true)
        return std::nullopt;
    return number(values, QStringLiteral("/preamp/hpf"));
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
    std::vector<EQCore::Coef> coefs;
    coefs.reserve(bands.size());
    for (const EQCore::Band& b : bands)
        coefs.push_back(EQCore::coef(b, curveFs));
    std::vector<EQCore::Coef> cut;
    if (lowCut)
        cut = EQCore::lowCut(*lowCut, EQCore::lowCutSlope(family, std::nullopt), curveFs);
    const int columns = int(std::floor(w));
    points.reserve(size_t(columns) + 1);
    for (int x = 0; x <= columns; ++x) {
        const double hz = 20.0 * std::pow(1000.0, x / w);
        const double omega = 2 * std::numbers::pi * hz / curveFs;
        const EQCore::Point at { hz, std::cos(omega), std::sin(omega), std::cos(2 * omega), std::sin(2 * omega) };
        double r = 0;
        for (const EQCore::Coef& c : coefs)
            r += 10 * std::log10(EQCore::power(c, at));
        if (lowCut)
            r += EQCore::totalDB(cut, hz);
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
    p.fillPath(Card::plate(QRectF(0, 0, w, h), 6), Theme::well);

    const QFont labelFont = ControlFonts::font(9);
    p.setFont(labelFont);
    const QFontMetricsF metrics(labelFont);
    for (const double f : { 100.0, 1000.0, 10000.0 }) {
        const double x = axisX(f, w);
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

    const std::vector<QPointF> points = response(bands(preset.values), lowCut(preset.values), family, w, h);
    if (points.empty())
        return;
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
    p.fillPath(area, fill);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(Theme::accent, 1.8));
    p.drawPath(curve);
}

void PresetEQCurve::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    draw(p, preset_, family_, size());
}
