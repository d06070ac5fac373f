#include "pages/eq/EQCurve.h"

#include "console/Law.h"
#include "look/CoveredPart.h"
#include "look/OKLab.h"
#include "look/PaintedPicture.h"
#include "controls/ControlFonts.h"
#include "controls/ScrollCatcher.h"
#include "controls/ValueControl.h"
#include "controls/ValueText.h"
#include "controls/canvas/LiveCanvasView.h"
#include "controls/canvas/PicturePainter.h"
#include "controls/graph/GraphStyle.h"
#include "controls/meters/MeterHub.h"
#include "look/Theme.h"
#include "model/MixerModel.h"
#include "model/StripEQ.h"
#include "pages/eq/EQBandPower.h"
#include "pages/eq/Spectrogram.h"

#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPaintEvent>
#include <QPointer>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

namespace {

QString curvePrefix(const Strip& strip, int n)
{
    return strip.base() + QStringLiteral("/eq/") + QString::number(n) + QLatin1Char('/');
}

double curveFloat(MixerModel& m, const QString& address)
{
    const ParamBox::Value& v = m.box(address).v();
    const std::optional<float> f = v ? v->asFloat() : std::nullopt;
    return f ? double(*f) : 0.0;
}

int64_t curveInt(MixerModel& m, const QString& address)
{
    const ParamBox::Value& v = m.box(address).v();
    const std::optional<int64_t> i = v ? v->asInt() : std::nullopt;
    return i.value_or(0);
}

QColor curveAlpha(QColor c, double opacity)
{
    c.setAlphaF(float(c.alphaF() * opacity));
    return c;
}

// The corner radius of the graph's frame.
constexpr double curveCorner = 8;

const LiveGradient& curveRtaGradient()
{
    static const LiveGradient g { { curveAlpha(Theme::accent, 0.2), 0.0 }, { curveAlpha(Theme::accent, 0.03), 1.0 } };
    return g;
}

// Where a handle draws: with its shadow, and for the low cut (0) with its
// name above it. The picked band's is larger.
QRectF curveHandleBox(int n, const QPointF& at, bool picked)
{
    const double radius = picked ? 16 : 13;
    return QRectF(at.x() - radius - 3, at.y() - radius - 3, 2 * radius + 6, 2 * radius + 6)
        .united(n == 0 ? QRectF(at.x() - 15, at.y() - 30, 30, 16) : QRectF());
}

} // namespace

// ---- geometry ---------------------------------------------------------------

double EQCurve::Geo::x(double hz) const
{
    return w * std::log(hz / 20) / std::log(1000.0);
}

double EQCurve::Geo::y(double db) const
{
    return top + plot() * (20 - db) / 40;
}

// ---- the face: picture and gestures -----------------------------------------

struct EQCurveScene;

class EQCurveFace : public ValueControl, public PaintedPicture {
public:
    EQCurveFace(EQCurve& curve, MixerModel& model)
        : ValueControl(model, &curve), curve_(curve), cache_(this, [this] {
            stale_ = true;
            update();
        })
    {
        setAttribute(Qt::WA_TranslucentBackground);
        setMouseTracking(false);
    }

    void invalidate()
    {
        stale_ = true;
        update();
    }
    int rebuilds = 0;
    void settle() { painter_.settle(); }
    const QImage& picture() const { return picture_; }

    // The whole picture, the grid drawn mark by mark rather than laid down
    // from its cache: how a picture is made where none stands yet.
    void paintPicture(QPainter& p) const override;

protected:
    void paintEvent(QPaintEvent* event) override
    {
        const qreal dpr = devicePixelRatioF();
        const qint64 before = picture_.cacheKey();
        // A drawer came, went or moved: the marks it would cut are left out.
        if (CoveredPart::of(this) != covered_)
            stale_ = true;
        if (stale_ || picture_.size() != size() * dpr || picture_.devicePixelRatio() != dpr) {
            ObservationScope scope(cache_);
            rebuild(dpr);
        }
        QRegion region = event->region();
        // Where the spectrogram picture below already carries this picture,
        // it is not laid on again; where it carries an older one, the
        // spectrogram without it is put back first.
        const QRect cover = curve_.specCover_;
        const bool carried = !cover.isEmpty() && curve_.specShownFace_ != 0;
        if (carried && curve_.specShownFace_ == picture_.cacheKey())
            region -= cover;
        // A live spectrogram frame usually leaves nothing to lay on: no
        // painter is opened for it.
        if (carried && curve_.specShownFace_ != picture_.cacheKey()) {
            QPainter p(this);
            const QImage& bare = curve_.specShown_;
            const qreal bareDpr = bare.devicePixelRatio();
            for (const QRect& r : region & cover)
                p.drawImage(QRectF(r), bare,
                            QRectF(QPointF(r.topLeft() - cover.topLeft()) * bareDpr, QSizeF(r.size()) * bareDpr));
            for (const QRect& r : region)
                p.drawImage(QRectF(r), picture_, QRectF(QPointF(r.topLeft()) * dpr, QSizeF(r.size()) * dpr));
        } else if (!region.isEmpty()) {
            QPainter p(this);
            for (const QRect& r : region)
                p.drawImage(QRectF(r), picture_, QRectF(QPointF(r.topLeft()) * dpr, QSizeF(r.size()) * dpr));
        }
        if (picture_.cacheKey() != before)
            QMetaObject::invokeMethod(&curve_, [c = QPointer<EQCurve>(&curve_)] {
                if (c)
                    c->faceChanged();
            }, Qt::QueuedConnection);
    }
    void resizeEvent(QResizeEvent*) override { stale_ = true; }

    void mousePressEvent(QMouseEvent* event) override
    {
        start_ = event->position();
        ValueControl::mousePressEvent(event);
    }
    void mouseDoubleClickEvent(QMouseEvent* event) override
    {
        start_ = event->position();
        ValueControl::mouseDoubleClickEvent(event);
    }

    void dragChanged(const QPointF& translation, Qt::KeyboardModifiers) override
    {
        MixerModel* m = model();
        if (!m)
            return;
        const EQCurve::Geo g = geo();
        if (!grab_ && !miss_) {
            const auto hit = EQCurve::nearest(start_, handleList(g), 30);
            if (!hit) {
                miss_ = true;
                return;
            }
            grab_ = *hit;
            if (hit->first > 0)
                curve_.setBand(hit->first, true);
        }
        if (!grab_)
            return;
        const int t = grab_->first;
        const QPointF s = grab_->second;
        const double x = std::clamp(s.x() + translation.x(), 0.0, g.w);
        const double y = std::clamp(s.y() + translation.y(), g.top + g.plot() / 8, g.top + 7 * g.plot() / 8);
        const Strip& strip = curve_.strip_;
        if (t > 0) {
            const QString q = curvePrefix(strip, t);
            beginGesture(q + QStringLiteral("f"));
            writeNow(q + QStringLiteral("f"), g.w > 0 ? x / g.w : 0);
            const ParamBox::Value& type = m->box(q + QStringLiteral("type")).peek();
            const std::optional<int64_t> ti = type ? type->asInt() : std::nullopt;
            if (!ti || *ti == 0 || *ti == 5)
                return;
            const double db = 20 - 40 * (y - g.top) / g.plot();
            writeNow(q + QStringLiteral("g"), (db + 15) / 30);
        } else {
            const QString hpf = strip.base() + QStringLiteral("/preamp/hpf");
            beginGesture(hpf);
            const double f = 20 * std::pow(1000.0, g.w > 0 ? x / g.w : 0);
            writeNow(hpf, std::log(f / 20) / std::log(20.0));
        }
    }
    void dragEnded() override
    {
        grab_.reset();
        miss_ = false;
        endGesture();
    }
    void tapped(int clicks) override
    {
        const EQCurve::Geo g = geo();
        const std::vector<EQCurve::Handle> list = handleList(g);
        if (clicks >= 2) {
            if (const auto hit = EQCurve::nearest(start_, list, 30); hit && hit->first >= 1)
                writeNow(curvePrefix(curve_.strip_, hit->first) + QStringLiteral("g"), 0.5);
            return;
        }
        if (const auto hit = EQCurve::nearest(start_, list, 60); hit && hit->first >= 1)
            curve_.setBand(hit->first, true);
    }
    bool wheelTurned(const ScrollCatcher::Event& event, Qt::KeyboardModifiers modifiers) override
    {
        MixerModel* m = model();
        const std::optional<double> notches = catcher_.convert(event);
        if (!m || !notches)
            return true;
        // The wheel sets the picked band's Q only while its handle is in sight.
        const std::vector<EQCurve::Handle> shown = handleList(geo());
        if (std::none_of(shown.begin(), shown.end(), [this](const EQCurve::Handle& h) { return h.first == curve_.band_; }))
            return true;
        const QString address = curvePrefix(curve_.strip_, curve_.band_) + QStringLiteral("q");
        if (const std::optional<double> next = m->wheelValue(address, *notches, fine(modifiers)))
            writeNow(address, std::clamp(*next, 0.0, 1.0));
        return true;
    }

private:
    EQCurve::Geo geo() const { return { double(width()), double(height()) }; }

    // The handles in sight: one a drawer lies over is not drawn, and no
    // press or drag beside the drawer reaches it.
    std::vector<EQCurve::Handle> handleList(const EQCurve::Geo& g) const
    {
        std::vector<EQCurve::Handle> shown = curve_.handles(curve_.bands(), g);
        const QRect covered = CoveredPart::of(this);
        std::erase_if(shown, [&](const EQCurve::Handle& h) {
            return !CoveredPart::liesClear(covered, curveHandleBox(h.first, h.second, h.first == curve_.band_));
        });
        return shown;
    }

    void rebuild(qreal dpr);
    std::optional<EQCurveScene> scene(qreal dpr);
    static QImage paintScene(const EQCurveScene& s);
    static void drawScene(QPainter& p, const EQCurveScene& s);
    static void drawRim(QPainter& p, const EQCurveScene& s);
    // The grid with its labels; a label a drawer lies over (`covered`) is left out.
    static void drawGrid(QPainter& p, const EQCurve::Geo& g, const QRect& covered);
    void makeStill(qreal dpr);

    EQCurve& curve_;
    ObservationTracker cache_;
    // The picture, and the parts of it that change only with the size: the
    // grid with its labels, and the frame's outline drawn over everything.
    QImage picture_;
    QImage grid_;
    QImage rim_;
    QColor rimSurround_;
    bool stale_ = true;
    // Where a drawer lies over the face, in its coordinates (empty: none).
    QRect covered_;
    QRect gridCovered_;
    // What the picture shows (or will show once painted off the thread).
    std::shared_ptr<const EQCurveScene> shown_;
    PicturePainter painter_ { [this](QImage picture) {
        picture_ = std::move(picture);
        update();
        curve_.faceChanged();
    } };
    QPointF start_;
    std::optional<EQCurve::Handle> grab_;
    bool miss_ = false;
    ScrollCatcher catcher_ { ScrollCatcher::Mode::notches };
};

void EQCurveFace::drawGrid(QPainter& p, const EQCurve::Geo& g, const QRect& covered)
{
    for (double d : { 10.0, 100.0, 1000.0, 10000.0 }) {
        for (int m = 1; m <= 9; ++m) {
            const double f = m * d;
            if (f > 20 && f < 20000)
                GraphStyle::vline(p, g.x(f), 0, g.h, m == 1 ? GraphStyle::gridMajor : GraphStyle::gridMinor, 1);
        }
    }
    for (int db = -20; db <= 20; db += 5) {
        const QColor c = db == 0 ? GraphStyle::zero : (std::abs(db) == 20 ? GraphStyle::gridMajor : GraphStyle::gridMinor);
        GraphStyle::hline(p, g.y(db), 0, g.w, c, 1);
    }
    const QFont font = GraphStyle::labelFont(11);
    const QFontMetricsF fm(font);
    p.setFont(font);
    p.setRenderHint(QPainter::Antialiasing);
    for (int db : EQCurve::gainLabels(g.h)) {
        const QString text = db == 0 ? QStringLiteral("0") : (db > 0 ? QStringLiteral("+") : QString()) + QString::number(db);
        const double tw = fm.horizontalAdvance(text), th = fm.height();
        const double y = g.y(db);
        if (!CoveredPart::liesClear(covered, QRectF(4, y - th / 2 - 1, tw + 8, th + 2)))
            continue;
        p.setPen(Qt::NoPen);
        p.setBrush(QColor::fromRgbF(0.06f, 0.06f, 0.06f, 0.9f));
        p.drawRoundedRect(QRectF(4, y - th / 2 - 1, tw + 8, th + 2), 4, 4);
        p.setPen(GraphStyle::label);
        p.drawText(QRectF(8, y - th / 2, tw + 2, th), Qt::AlignLeft | Qt::AlignVCenter, text);
    }
    // On a narrow graph 10k would run into the 20k at the right edge; it gives way.
    const double lastLeft = g.w - 4 - fm.horizontalAdvance(EQCore::hzLabel(20000));
    for (double f : EQUI::freqMarks(g.w)) {
        const QString text = EQCore::hzLabel(f);
        const double tw = fm.horizontalAdvance(text), th = fm.height();
        const double left = f < 20000 ? std::max(g.x(f), 0.0) + 4 : g.w - 4 - tw;
        if (f < 20000 && left + tw + 4 > lastLeft)
            continue;
        if (!CoveredPart::liesClear(covered, QRectF(left, g.h - 9 - th / 2, tw + 2, th)))
            continue;
        p.setPen(GraphStyle::label);
        p.drawText(QRectF(left, g.h - 9 - th / 2, tw + 2, th), Qt::AlignLeft | Qt::AlignVCenter, text);
    }
}

// Everything the picture shows, read from the model on the GUI thread, so
// the picture itself can be painted on any thread.
struct EQCurveScene {
    EQCurve::Geo g;
    qreal dpr = 1;
    QImage grid, rim;
    bool eqOn = false, hpOn = false;
    std::vector<EQCore::Band> bands;
    std::vector<bool> dimmed; // per band: switched off by its power key
    std::vector<EQCurve::Handle> handles;
    int selected = 0;
    std::vector<EQCore::Coef> chain;
    EQCore::Table table;
    QFont badgeFont, offFont, lcFont;
    // Where a drawer lies over the picture: a badge or a handle it would
    // cut is left out whole rather than shown in part beside it.
    QRect covered;
};

void EQCurveFace::paintPicture(QPainter& p) const
{
    if (!shown_)
        return;
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    drawGrid(p, shown_->g, shown_->covered);
    drawScene(p, *shown_);
    drawRim(p, *shown_);
    p.restore();
}

void EQCurveFace::makeStill(qreal dpr)
{
    const QSize pixels = size() * dpr;
    const QColor surround = curve_.surround();
    const QRect covered = CoveredPart::of(this);
    if (grid_.size() == pixels && grid_.devicePixelRatio() == dpr && rimSurround_ == surround && gridCovered_ == covered)
        return;
    rimSurround_ = surround;
    gridCovered_ = covered;
    const EQCurve::Geo g = geo();
    grid_ = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
    grid_.setDevicePixelRatio(dpr);
    grid_.fill(0);
    {
        QPainter p(&grid_);
        p.setRenderHint(QPainter::Antialiasing);
        drawGrid(p, g, covered);
    }
    rim_ = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
    rim_.setDevicePixelRatio(dpr);
    rim_.fill(0);
    QPainter p(&rim_);
    p.setRenderHint(QPainter::Antialiasing);
    // Outside the rounded frame the rim is the colour around the graph, so
    // whatever lies below (RTA bars, the spectrogram) ends at the frame
    // without a clip or a mask on every live frame. Only the four corner
    // squares lie outside it.
    QPainterPath frame;
    frame.addRoundedRect(QRectF(0, 0, g.w, g.h), curveCorner, curveCorner);
    const double c = curveCorner + 1;
    for (const QRectF& corner : { QRectF(0, 0, c, c), QRectF(g.w - c, 0, c, c), QRectF(0, g.h - c, c, c),
                                  QRectF(g.w - c, g.h - c, c, c) }) {
        QPainterPath outside;
        outside.setFillRule(Qt::OddEvenFill);
        outside.addRect(corner);
        outside.addPath(frame);
        p.save();
        p.setClipRect(corner);
        p.fillPath(outside, surround);
        p.restore();
    }
    p.setPen(QPen(GraphStyle::border, 1));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(QRectF(0.5, 0.5, g.w - 1, g.h - 1), curveCorner - 0.5, curveCorner - 0.5);
}

QImage EQCurveFace::paintScene(const EQCurveScene& s)
{
    QImage picture(s.grid.size(), QImage::Format_ARGB32_Premultiplied);
    picture.setDevicePixelRatio(s.dpr);
    // The grid is the picture's floor: a plain copy rather than a blend.
    std::memcpy(picture.bits(), s.grid.constBits(), size_t(std::min(picture.sizeInBytes(), s.grid.sizeInBytes())));
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    drawScene(p, s);
    drawRim(p, s);
    return picture;
}

void EQCurveFace::drawRim(QPainter& p, const EQCurveScene& s)
{
    // The rim is a 1-pt outline with the surround outside the corners: only its edge strips are laid on, not the
    // whole transparent picture around it; in device pixels, so each strip
    // is a plain copy.
    const int e = int(std::ceil((curveCorner + 1) * s.dpr));
    const int pw = s.rim.width(), ph = s.rim.height();
    p.save();
    p.scale(1 / s.dpr, 1 / s.dpr);
    for (const QRect& strip : { QRect(0, 0, pw, e), QRect(0, ph - e, pw, e), QRect(0, e, e, ph - 2 * e),
                                QRect(pw - e, e, e, ph - 2 * e) }) {
        if (strip.width() > 0 && strip.height() > 0)
            p.drawImage(strip, s.rim, strip);
    }
    p.restore();
}

void EQCurveFace::drawScene(QPainter& p, const EQCurveScene& s)
{
    const EQCurve::Geo& g = s.g;

    // Band markers; a badge the drawer would cut goes with its line.
    for (size_t i = 0; i < s.bands.size(); ++i) {
        const int n = int(i) + 1;
        const QColor c = s.dimmed[i] ? QColor::fromRgbF(0.5f, 0.5f, 0.5f) : Theme::band[size_t((n - 1) % 6)];
        const double x = g.x(s.bands[i].f);
        const bool sel = n == s.selected;
        const QRectF badge(x - 9.5, 2.5, 19, 19);
        if (!CoveredPart::liesClear(s.covered, badge.adjusted(-3, -3, 3, 3)))
            continue;
        GraphStyle::vline(p, x, 22, g.h, curveAlpha(c, sel ? 0.85 : 0.45), sel ? 1.5 : 1);
        p.setPen(Qt::NoPen);
        p.setBrush(curveAlpha(c, s.eqOn ? 1 : 0.5));
        p.drawEllipse(badge);
        if (sel) {
            p.setBrush(Qt::NoBrush);
            p.setPen(QPen(curveAlpha(c, 0.6), 1.2));
            p.drawEllipse(badge.adjusted(-2, -2, 2, 2));
        }
        p.setFont(s.badgeFont);
        p.setPen(OKLab::towardsBlack(c, 0.85));
        p.drawText(QRectF(x - 12, 2, 24, 20), Qt::AlignCenter, QString::number(n));
    }

    // The summed response, bands whether or not the EQ is on, then the low cut.
    if (s.table && !s.table->empty()) {
        const std::vector<double> db = EQCore::curve(s.chain, *s.table);
        std::vector<QPointF> points;
        points.reserve(db.size());
        for (size_t k = 0; k < db.size(); ++k)
            points.emplace_back(std::min(k * 1.5, g.w), g.y(std::clamp(db[k], -25.0, 25.0)));
        points = GraphStyle::thinned(points, 0.1);
        QPainterPath line;
        const double y0 = g.y(0);
        QPainterPath fill(QPointF(0, y0));
        for (size_t k = 0; k < points.size(); ++k) {
            if (k == 0)
                line.moveTo(points[k]);
            else
                line.lineTo(points[k]);
            fill.lineTo(points[k]);
        }
        fill.lineTo(g.w, y0);
        fill.closeSubpath();
        const auto stroke = [&](const QColor& c, double width, bool dashed) {
            QPen pen(c, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
            pen.setMiterLimit(10);
            if (dashed)
                pen.setDashPattern({ 5 / width, 4 / width });
            p.strokePath(line, pen);
        };
        if (s.eqOn) {
            p.fillPath(fill, curveAlpha(EQUI::orange, 0.34));
            stroke(curveAlpha(EQUI::orange, 0.16), 7.68, false);
            stroke(EQUI::orange, 2.4, false);
        } else {
            p.fillPath(fill, QColor::fromRgbF(1, 1, 1, 0.06f));
            stroke(QColor::fromRgbF(1, 1, 1, 0.5f), 2.4, true);
        }
    }
    if (!s.eqOn) {
        p.setFont(s.offFont);
        p.setPen(QColor::fromRgbF(1, 1, 1, 0.6f));
        // At the right of what the drawer leaves in sight.
        const double right = s.covered.isEmpty() ? g.w - 10 : std::min(g.w, double(s.covered.left())) - 10;
        p.drawText(QRectF(0, 26, right, 20), Qt::AlignRight | Qt::AlignVCenter, QStringLiteral("EQ OFF"));
    }

    // Handles, the picked band's last.
    std::vector<EQCurve::Handle> order;
    for (const auto& h : s.handles)
        if (h.first != s.selected)
            order.push_back(h);
    for (const auto& h : s.handles)
        if (h.first == s.selected)
            order.push_back(h);
    for (const auto& [n, at] : order) {
        const double radius = n == s.selected ? 16 : 13;
        if (!CoveredPart::liesClear(s.covered, curveHandleBox(n, at, n == s.selected)))
            continue;
        QColor c;
        bool dimmed = false;
        if (n > 0) {
            const bool grey = size_t(n - 1) < s.dimmed.size() && s.dimmed[size_t(n - 1)];
            c = grey ? QColor::fromRgbF(0.55f, 0.55f, 0.55f) : Theme::band[size_t((n - 1) % 6)];
            dimmed = grey || !s.eqOn;
        } else {
            c = QColor::fromRgbF(0.85f, 0.85f, 0.85f);
            dimmed = !s.hpOn;
        }
        GraphStyle::handle(p, at, c, radius, n == s.selected, dimmed);
        if (n == 0) {
            p.setFont(s.lcFont);
            p.setPen(curveAlpha(c, dimmed ? 0.55 : 0.9));
            p.drawText(QRectF(at.x() - 15, at.y() - 22 - 8, 30, 16), Qt::AlignCenter, QStringLiteral("LC"));
        }
    }
}

std::optional<EQCurveScene> EQCurveFace::scene(qreal dpr)
{
    MixerModel* m = model();
    if (!m || width() <= 0 || height() <= 0)
        return std::nullopt;
    makeStill(dpr);
    EQCurveScene s;
    s.g = geo();
    s.dpr = dpr;
    s.grid = grid_;
    s.rim = rim_;
    const Strip& strip = curve_.strip_;
    const QString base = strip.base();
    s.eqOn = curveInt(*m, base + QStringLiteral("/eq/on")) != 0;
    s.hpOn = strip.is(Strip::Kind::ch) && curveInt(*m, base + QStringLiteral("/preamp/hpon")) != 0;
    s.bands = curve_.bands();
    for (size_t i = 0; i < s.bands.size(); ++i)
        s.dimmed.push_back(curve_.power_.isDimmed(curvePrefix(strip, int(i) + 1) + QStringLiteral("g")));
    s.handles = curve_.handles(s.bands, s.g);
    s.selected = curve_.band_;
    const std::vector<EQCore::Coef> lowCut = EQCore::lowCutCoefs(*m, strip);
    s.chain.reserve(s.bands.size() + lowCut.size());
    for (const EQCore::Band& b : s.bands)
        s.chain.push_back(EQCore::coef(b, 48000));
    s.chain.insert(s.chain.end(), lowCut.begin(), lowCut.end());
    s.table = EQCore::table(s.g.w, 1.5);
    s.badgeFont = ControlFonts::font(11, QFont::Black);
    s.offFont = ControlFonts::font(12, QFont::Bold);
    s.lcFont = ControlFonts::font(10, QFont::Black);
    s.covered = CoveredPart::of(this);
    covered_ = s.covered;
    return s;
}

void EQCurveFace::rebuild(qreal dpr)
{
    ++rebuilds;
    stale_ = false;
    std::optional<EQCurveScene> s = scene(dpr);
    const QSize pixels = size() * dpr;
    if (!s) {
        shown_.reset();
        picture_ = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
        picture_.setDevicePixelRatio(dpr);
        picture_.fill(0);
        return;
    }
    // A picture of the right size stays up while its successor is painted
    // off the GUI thread; without one (first show, a new size) it is painted
    // here and now.
    auto shared = std::make_shared<const EQCurveScene>(std::move(*s));
    shown_ = shared;
    if (picture_.size() != pixels || picture_.devicePixelRatio() != dpr) {
        painter_.cancel();
        picture_ = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
        picture_.setDevicePixelRatio(dpr);
        picture_.fill(0);
        QPainter p(&picture_);
        paintPicture(p);
        return;
    }
    painter_.submit([shared] { return paintScene(*shared); });
}

// ---- the curve --------------------------------------------------------------

EQCurve::EQCurve(MixerModel& model, const Strip& strip, QWidget* parent, MeterHub* hub, EQBandPower* power)
    : QWidget(parent), model_(model), power_(power ? *power : EQBandPower::shared()), strip_(strip)
{
    // The graph paints every pixel of its rectangle (the corners in the
    // surround colour), so nothing behind it is repainted with each live frame.
    setAttribute(Qt::WA_OpaquePaintEvent);
    overlay_ = new LiveCanvasView(this, hub);
    face_ = new EQCurveFace(*this, model);
    specPainter_ = new PicturePainter([this](QImage picture) { spectrogramDelivered(picture); }, this);
    setMinimumSize(120, 90);
    installOverlay();
}

EQCurve::~EQCurve() = default;

QWidget* EQCurve::face() const
{
    return face_;
}

int EQCurve::rebuilds() const
{
    return face_->rebuilds;
}

bool EQCurve::spectrogramCarriesFace() const
{
    return specShownFace_ != 0 && specShownFace_ == face_->picture().cacheKey();
}

void EQCurve::settle()
{
    face_->settle();
    specPainter_->settle();
}

void EQCurve::setStrip(const Strip& strip)
{
    if (strip_ == strip)
        return;
    strip_ = strip;
    face_->invalidate();
}

void EQCurve::setBand(int band)
{
    setBand(band, false);
}

void EQCurve::setBand(int band, bool picked)
{
    if (band_ != band) {
        band_ = band;
        face_->invalidate();
    }
    if (picked)
        emit bandPicked(band);
}

void EQCurve::setOverlay(bool showRTA, bool showSpec)
{
    if (showRTA_ == showRTA && showSpec_ == showSpec)
        return;
    showRTA_ = showRTA;
    showSpec_ = showSpec;
    installOverlay();
}

void EQCurve::installOverlay()
{
    specCover_ = QRect();
    specShownFace_ = 0;
    update();
    MixerModel* m = &model_;
    // Meter ages are read on the model's clock, the one Meters::rtaAt is stamped with.
    const auto now = [m] { return m->now(); };
    if (!showRTA_) {
        overlay_->setCanvas<int>([](const Meters&) { return 0; }, 0, [](LayerKit&, QSizeF, const int&) {});
        return;
    }
    if (showSpec_) {
        if (!spectro_)
            spectro_ = std::make_unique<Spectrogram>();
        Spectrogram* spectro = spectro_.get();
        overlay_->setCanvas<Spectrogram::Frame>(
            [now](const Meters& meters) { return Spectrogram::ready(meters, now()); }, 0,
            [this, spectro, m](LayerKit& kit, QSizeF size, const Spectrogram::Frame& frame) {
                const QImage image = spectro->push(frame);
                specCover_ = QRect();
                specShownFace_ = 0;
                if (image.isNull())
                    return;
                const double w = size.width(), h = size.height();
                const MixerProfile& profile = m->profile();
                QRectF target(0, 26, w, h - 26);
                if (profile.isX32()) {
                    const double left = w * profile.rtaPlotPosition(-0.5);
                    target = QRectF(left, 26, w * profile.rtaPlotPosition(99.5) - left, h - 26);
                }
                // On whole device pixels, so the picture is a plain copy.
                const qreal dpr = devicePixelRatioF();
                const QRect pixels = QRectF(target.topLeft() * dpr, target.size() * dpr).toAlignedRect()
                                     & QRect(QPoint(0, 0), this->size() * dpr);
                if (pixels.isEmpty())
                    return;
                QImage picture = spectrogramPicture(image, pixels);
                const QRectF shown(QPointF(pixels.topLeft()) / dpr, QSizeF(pixels.size()) / dpr);
                // The backdrop is left out only where the picture covers whole points.
                specCover_ = shown.toAlignedRect() == shown.toRect() ? shown.toRect() : QRect();
                if (!specCover_.isEmpty() && !specFaced_.isNull()
                    && specFacedKey_ == face_->picture().cacheKey()) {
                    picture = specFaced_;
                    specShownFace_ = specFacedKey_;
                }
                kit.image(picture, shown);
            });
        return;
    }
    overlay_->setCanvas<std::vector<float>>(
        [now](const Meters& meters) { return GraphStyle::rtaRead(meters, now()); }, 0,
        [m](LayerKit& kit, QSizeF size, const std::vector<float>& levels) {
            if (levels.size() < 100)
                return;
            const double w = size.width(), h = size.height();
            const MixerProfile& profile = m->profile();
            const bool x32 = profile.isX32();
            const double pitch = x32 ? w * (profile.rtaPlotPosition(1) - profile.rtaPlotPosition(0)) : w / 100;
            const double barWidth = std::max(pitch - 1.5, 1.0);
            for (int k = 0; k < 100; ++k) {
                double level = (levels[size_t(k)] + 90) / 90;
                if (!(level > 0.01))
                    continue;
                level = std::min(level, 1.0);
                const double left = (x32 ? w * profile.rtaPlotPosition(k) - pitch / 2 : pitch * k) + 0.75;
                const double top = h - (h - 26) * level;
                // Bars reaching into the frame's rounded corners end under
                // the face's rim.
                kit.fillGradientRect(QRectF(left, top, barWidth, h - top), 1, curveRtaGradient(), top, h);
            }
        });
}

namespace {

// The graph's backdrop at `pixels` with the history scaled smoothly over
// it: an opaque picture, copied as it is. With a face picture, a second
// picture below the first carries the face laid over the same.
QImage curveSpectrogramOver(const QImage& backdrop, const QImage& history, const QRect& pixels, qreal dpr,
                            const QImage& face = {})
{
    const bool faced = !face.isNull();
    QImage out(pixels.width(), pixels.height() * (faced ? 2 : 1), QImage::Format_RGB32);
    {
        QPainter p(&out);
        p.setCompositionMode(QPainter::CompositionMode_Source);
        p.drawImage(QPoint(0, 0), backdrop, pixels);
        p.setCompositionMode(QPainter::CompositionMode_SourceOver);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.drawImage(QRectF(QPointF(0, 0), QSizeF(pixels.size())), history, QRectF(history.rect()));
    }
    if (faced) {
        const qsizetype half = out.bytesPerLine() * pixels.height();
        std::memcpy(out.bits() + half, out.constBits(), size_t(half));
        QPainter p(&out);
        p.drawImage(QPoint(0, pixels.height()), face, pixels);
    }
    out.setDevicePixelRatio(dpr);
    return out;
}

// The rows `top` … `top + height` of `whole`, sharing its pixels.
QImage curveRows(const QImage& whole, int top, int height)
{
    auto* keep = new QImage(whole);
    QImage rows(keep->constBits() + qsizetype(top) * keep->bytesPerLine(), keep->width(), height,
                keep->bytesPerLine(), keep->format(), [](void* info) { delete static_cast<QImage*>(info); }, keep);
    rows.setDevicePixelRatio(whole.devicePixelRatio());
    return rows;
}

} // namespace

// Scaling the whole history for every new row is the costly part of a
// spectrogram frame, so it is done on a worker; the overlay shows the last
// finished picture and redraws when the next one is delivered. The first
// picture and one of a new place or size are made at once.
QImage EQCurve::spectrogramPicture(const QImage& history, const QRect& pixels)
{
    const qreal dpr = devicePixelRatioF();
    const QImage backdrop = backdropImage();
    if (specShown_.isNull() || specPlace_ != pixels || specShown_.devicePixelRatio() != dpr
        || specBackdrop_ != backdrop.cacheKey()) {
        specPainter_->cancel();
        specShown_ = curveSpectrogramOver(backdrop, history, pixels, dpr);
        specFaced_ = QImage();
        specFacedKey_ = 0;
        specPlace_ = pixels;
        specBackdrop_ = backdrop.cacheKey();
        specAsked_ = history.cacheKey();
        specHistory_ = history;
        return specShown_;
    }
    if (specAsked_ != history.cacheKey())
        askSpectrogram(history);
    return specShown_;
}

void EQCurve::askSpectrogram(const QImage& history)
{
    specAsked_ = history.cacheKey();
    specHistory_ = history;
    const QImage backdrop = backdrop_;
    const QRect pixels = specPlace_;
    const qreal dpr = specShown_.devicePixelRatio();
    // The face's picture is only ever replaced, never drawn into, so the
    // worker may read it.
    QImage face = face_->picture();
    if (face.size() != size() * dpr || face.devicePixelRatio() != dpr || !face.rect().contains(pixels))
        face = QImage();
    specPainter_->submit([backdrop, history, pixels, dpr, face] {
        QImage picture = curveSpectrogramOver(backdrop, history, pixels, dpr, face);
        picture.setText(QStringLiteral("face"), QString::number(face.isNull() ? 0 : face.cacheKey()));
        return picture;
    });
}

void EQCurve::spectrogramDelivered(const QImage& picture)
{
    const int rows = specShown_.height();
    if (picture.width() != specShown_.width() || (picture.height() != rows && picture.height() != 2 * rows)
        || picture.devicePixelRatio() != specShown_.devicePixelRatio())
        return;
    if (picture.height() == rows) {
        specShown_ = picture;
        specFaced_ = QImage();
    } else {
        specShown_ = curveRows(picture, 0, rows);
        specFaced_ = curveRows(picture, rows, rows);
    }
    specFacedKey_ = picture.text(QStringLiteral("face")).toLongLong();
    if (showRTA_ && showSpec_)
        overlay_->refresh(&model_.meters(), true);
}

// The face shows a new picture: the overlay stops showing the old one laid
// into the spectrogram, and the spectrogram is made again with the new one.
void EQCurve::faceChanged()
{
    if (!showRTA_ || !showSpec_ || specShown_.isNull())
        return;
    if (specShownFace_ != 0 && specShownFace_ != face_->picture().cacheKey())
        overlay_->refresh(&model_.meters(), true);
    if (!specHistory_.isNull() && specFacedKey_ != face_->picture().cacheKey())
        askSpectrogram(specHistory_);
}

std::vector<EQCore::Band> EQCurve::bands() const
{
    std::vector<EQCore::Band> out;
    const int count = strip_.eqBands();
    out.reserve(size_t(std::max(count, 0)));
    for (int n = 1; n <= count; ++n) {
        const QString q = curvePrefix(strip_, n);
        EQCore::Band b;
        b.type = int(curveInt(model_, q + QStringLiteral("type")));
        b.f = Law::log(curveFloat(model_, q + QStringLiteral("f")), 20, 20000);
        b.g = 30 * std::clamp(curveFloat(model_, q + QStringLiteral("g")), 0.0, 1.0) - 15;
        b.q = Law::log(curveFloat(model_, q + QStringLiteral("q")), 10, 0.3);
        out.push_back(b);
    }
    return out;
}

std::vector<EQCurve::Handle> EQCurve::handles(const std::vector<EQCore::Band>& bands, const Geo& geo) const
{
    std::vector<Handle> out;
    for (size_t i = 0; i < bands.size(); ++i) {
        const EQCore::Band& b = bands[i];
        const double g = (b.type == 0 || b.type == 5) ? 0 : b.g;
        out.emplace_back(int(i) + 1, QPointF(geo.x(b.f), geo.y(g)));
    }
    if (strip_.is(Strip::Kind::ch)) {
        const double f = Law::log(curveFloat(model_, strip_.base() + QStringLiteral("/preamp/hpf")), 20, 400);
        out.emplace_back(0, QPointF(geo.x(f), geo.y(0)));
    }
    return out;
}

std::vector<int> EQCurve::gainLabels(double height)
{
    if (height > 200)
        return { -15, -10, -5, 0, 5, 10, 15 };
    return { -10, 0, 10 };
}

std::optional<EQCurve::Handle> EQCurve::nearest(const QPointF& point, const std::vector<Handle>& handles, double radius)
{
    std::optional<Handle> best;
    double bestDistance = radius;
    for (const Handle& h : handles) {
        const double d = std::hypot(h.second.x() - point.x(), h.second.y() - point.y());
        if (d < bestDistance) {
            bestDistance = d;
            best = h;
        }
    }
    return best;
}

QImage EQCurve::backdropImage()
{
    const qreal dpr = devicePixelRatioF();
    const QColor around = surround();
    if (backdrop_.size() != size() * dpr || backdrop_.devicePixelRatio() != dpr || backdropSurround_ != around) {
        backdropSurround_ = around;
        backdrop_ = QImage(size() * dpr, QImage::Format_RGB32);
        backdrop_.setDevicePixelRatio(dpr);
        backdrop_.fill(around);
        QPainter b(&backdrop_);
        b.setRenderHint(QPainter::Antialiasing);
        QPainterPath clip;
        clip.addRoundedRect(QRectF(rect()), 8, 8);
        b.setClipPath(clip);
        GraphStyle::background(b, size());
    }
    return backdrop_;
}

void EQCurve::paintEvent(QPaintEvent* event)
{
    // Under an opaque spectrogram picture the backdrop is already in it; a
    // live frame there leaves nothing to paint here.
    const QRegion region = event->region() - QRegion(specCover_);
    if (region.isEmpty())
        return;
    const QImage backdrop = backdropImage();
    const qreal dpr = backdrop.devicePixelRatio();
    QPainter p(this);
    for (const QRect& r : region)
        p.drawImage(QRectF(r), backdrop, QRectF(QPointF(r.topLeft()) * dpr, QSizeF(r.size()) * dpr));
}

void EQCurve::resizeEvent(QResizeEvent*)
{
    specCover_ = QRect();
    overlay_->setGeometry(rect());
    face_->setGeometry(rect());
}

void EQCurve::setSurround(const QColor& colour)
{
    if (surround_ == colour)
        return;
    surround_ = colour;
    update();
    face_->invalidate();
}

QColor EQCurve::surround() const
{
    QColor c = surround_.isValid() ? surround_ : palette().color(QPalette::Window);
    c.setAlpha(255);
    return c;
}

void EQCurve::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::PaletteChange && !surround_.isValid()) {
        update();
        face_->invalidate();
    }
    QWidget::changeEvent(event);
}
