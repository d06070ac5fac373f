/*
 * Paints a strip's EQ response, worked out afresh on each paint. Inside an observation scope,
 * paintEvent() reads the switch and calls response(), which turns the bands into filter
 * coefficients and evaluates them across the width; curve() then maps the decibels to a path. Both
 * use a step of 1.5 points, and a change to one needs the same change to the other.
 */
#include "pages/mixer/MiniEQ.h"

#include "eq/EQCore.h"
#include "look/Theme.h"
#include "model/MixerModel.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

MiniEQ::MiniEQ(MixerModel& model, const Strip& strip, QWidget* parent)
    : QWidget(parent), model_(&model), strip_(strip), tracker_(this, [this] { update(); })
{
    setToolTip(QStringLiteral("EQ"));
}

// A value that is missing or not an integer counts as off.
bool MiniEQ::eqOn()
{
    if (!model_)
        return false;
    const ParamBox::Value& v = model_->box(strip_.base() + QStringLiteral("/eq/on")).v();
    const std::optional<int64_t> n = v ? v->asInt() : std::nullopt;
    return n && *n != 0;
}

std::vector<double> MiniEQ::response()
{
    // While the EQ is off the bands are not read, so they are not observed by that paint either.
    if (!model_ || !eqOn())
        return {};
    std::vector<EQCore::Coef> chain;
    for (const EQCore::Band& band : model_->summaryEQ(strip_).bands)
        chain.push_back(EQCore::coef(band, 48000));
    const EQCore::Table table = EQCore::table(width(), 1.5);
    return table ? EQCore::curve(chain, *table) : std::vector<double> {};
}

QPainterPath MiniEQ::curve(const std::vector<double>& db, double w, double h)
{
    QPainterPath path;
    if (db.empty())
        return path;
    const double mid = h / 2;
    int i = 0;
    for (double x = 0; x <= w + 1e-9; x += 1.5, ++i) {
        // Points with no value or a non-finite one are drawn at 0 dB, so a short list ends in a
        // flat line.
        const double d = size_t(i) < db.size() && std::isfinite(db[size_t(i)]) ? db[size_t(i)] : 0.0;
        // For h = 46, +15 dB lands at 3 and -15 dB at 43. The clamp at +18 dB gives -1, just
        // outside the view, where the painter's clip cuts it.
        const double y = mid + (mid - 3) * (std::clamp(d, -18.0, 18.0) / -15);
        if (i == 0)
            path.moveTo(x, y);
        else
            path.lineTo(x, y);
    }
    return path;
}

void MiniEQ::paintEvent(QPaintEvent*)
{
    bool on = false;
    std::vector<double> db;
    {
        ObservationScope scope(tracker_);
        on = eqOn();
        db = response();
    }
    const double W = width();
    const double H = height();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath clip;
    clip.addRoundedRect(QRectF(rect()), 3, 3);
    p.setClipPath(clip);
    p.fillRect(rect(), QColor::fromRgbF(0.05f, 0.05f, 0.05f));
    const double y0 = std::round(H / 2) + 0.5;
    p.setPen(QPen(QColor::fromRgbF(0.18f, 0.18f, 0.18f), 1));
    p.drawLine(QPointF(0, y0), QPointF(W, y0));
    if (on) {
        p.setPen(QPen(Theme::text, 1.4));
        p.setBrush(Qt::NoBrush);
        p.drawPath(curve(db, W, H));
    }
    p.setClipping(false);
    QColor border = Theme::accent;
    border.setAlphaF(on ? 0.9f : 0.4f);
    QPainterPath edge;
    edge.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 3, 3);
    p.setPen(QPen(border, 1));
    p.setBrush(Qt::NoBrush);
    p.drawPath(edge);
}
