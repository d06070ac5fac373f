#include "pages/meter/MeterPage.h"

#include "look/CoveredPart.h"
#include "look/PaintedPicture.h"

#include "controls/Card.h"
#include "controls/ColumnClip.h"
#include "controls/canvas/LiveCanvasView.h"
#include "controls/meters/MeterHub.h"
#include "controls/shared/LitKey.h"
#include "controls/shared/PlainTip.h"
#include "l10n/L10n.h"
#include "model/Meters.h"
#include "model/MixerModel.h"
#include "model/ViewChoices.h"
#include "pages/meter/MeterTitle.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QResizeEvent>
#include <QVBoxLayout>

#include <cmath>

namespace {

// How far left of a side meter its scale's numbers reach.
constexpr double sideReach = 52;

// Keeps the first n values, or fills a shorter array up with `fill`.
std::vector<float> fitted(const std::vector<float>& values, size_t n, float fill)
{
    std::vector<float> out(values.begin(), values.begin() + std::ptrdiff_t(std::min(values.size(), n)));
    out.resize(n, fill);
    return out;
}

// Steps of 0.5 dB, so the canvas redraws only when a bar would move.
void quantise(std::vector<float>& values)
{
    for (float& v : values) {
        if (std::isfinite(v))
            v = float(std::round(double(v) * 2) / 2);
    }
}

struct Tab {
    bool bus;
    const char* title;
    QString help;
};

std::vector<Tab> x32TabList()
{
    return { { false, "Channel · GR", QStringLiteral("입력 32 레벨 + 게이트 · 다이내믹 GR") },
             { true, "Mix Bus · Aux/FX",
               QStringLiteral("Aux In · FX 리턴 · 버스 · 매트릭스 레벨 + 버스 · 매트릭스 · 메인 다이내믹 GR") } };
}

} // namespace

// The static frame of the bridge, cached as a pixmap and drawn again only
// when the layout changes, with the group titles over it, each over the
// part of its group the view shows; the live canvas of levels lies over it.
class MeterPage::Bridge : public QWidget, public PaintedPicture {
public:
    Bridge(MeterPage& page, QWidget* parent) : QWidget(parent), page_(page) { }
    void paintPicture(QPainter& p) const override { page_.layout_.drawStatic(p); }
    void invalidate()
    {
        frame_ = QPixmap();
        update();
    }
    // The view shows another part of the bridge: the titles stand over
    // what shows of their groups.
    void shownMoved()
    {
        const QRectF shown = ColumnClip::shownPart(this);
        if (shown == shown_)
            return;
        shown_ = shown;
        update();
    }

protected:
    void resizeEvent(QResizeEvent* event) override
    {
        QWidget::resizeEvent(event);
        page_.relayout();
    }
    void paintEvent(QPaintEvent*) override
    {
        // A drawer came or went over the bridge: its groups are laid out
        // again, without those it lies over.
        if (const QRect covered = CoveredPart::of(this); covered != covered_) {
            covered_ = covered;
            page_.relayout();
        }
        const qreal dpr = devicePixelRatioF();
        if (frame_.isNull() || frame_.size() != size() * dpr) {
            frame_ = QPixmap(size() * dpr);
            frame_.setDevicePixelRatio(dpr);
            frame_.fill(Qt::transparent);
            QPainter p(&frame_);
            paintPicture(p);
        }
        QPainter painter(this);
        painter.drawPixmap(0, 0, frame_);
        const QRectF shown = ColumnClip::shownPart(this);
        shown_ = shown;
        if (!shown.isEmpty())
            page_.layout_.drawTitles(painter, shown.left(), shown.right());
    }

private:
    MeterPage& page_;
    QPixmap frame_;
    QRect covered_;
    QRectF shown_;
};

std::vector<float> MeterPage::read(const Meters& meters, double now)
{
    if (now - meters.at >= Meters::staleAfter)
        return {};
    std::vector<float> out = fitted(meters.db, 40, Meters::floor);
    const std::vector<float> in = fitted(meters.inputs, 36, Meters::floor);
    const std::vector<float> outs = fitted(meters.outputs, 44, Meters::floor);
    out.insert(out.end(), in.begin(), in.end());
    out.insert(out.end(), outs.begin(), outs.end());
    quantise(out);
    return out;
}

std::vector<float> MeterPage::readX32(const Meters& meters, double now)
{
    if (now - meters.at >= Meters::staleAfter)
        return {};
    std::vector<float> out = fitted(meters.db, 73, Meters::floor);
    const std::vector<float> none;
    const std::vector<float> dyn = fitted(now - meters.dynAt < Meters::staleAfter ? meters.dyn : none, 88, 0.0f);
    out.insert(out.end(), dyn.begin(), dyn.end());
    quantise(out);
    return out;
}

MeterPage::MeterPage(MixerModel& model, QWidget* parent, MeterHub* hub)
    : QWidget(parent)
    , model_(model)
    , hub_(hub ? hub : &MeterHub::shared())
{
    setObjectName(QStringLiteral("MeterPage"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* card = new Card(14, this);
    outer->addWidget(card);
    auto* stack = new QVBoxLayout();
    stack->setContentsMargins(4, 0, 4, 0);
    stack->setSpacing(6);
    card->column()->addLayout(stack, 1);

    if (model_.profile().isX32()) {
        tabs_ = makeTabs();
        stack->addSpacing(2);
        stack->addWidget(tabs_);
    }
    bridge_ = new Bridge(*this, card);
    bridge_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    stack->addWidget(bridge_, 1);

    canvas_ = new LiveCanvasView(bridge_, hub_);
    const bool x32 = model_.profile().isX32();
    MeterHub* meterHub = hub_;
    canvas_->setCanvas<std::vector<float>>(
        [x32, meterHub](const Meters& m) { return x32 ? readX32(m, meterHub->clock().now()) : read(m, meterHub->clock().now()); },
        0, [this](LayerKit& kit, QSizeF, const std::vector<float>& db) { layout_.drawLevels(kit, db, !db.empty()); });

    // Scrolled (a page smaller than the bridge), a meter with its number,
    // the scale, a side meter and a row of meters each show whole or give
    // way whole: no "3" for 31, no scale without its lower half; a group
    // keeps room for its title over the part in sight, or goes.
    ColumnClip::watchUnits(bridge_, [this] {
        ColumnClip::Units units;
        const double h = layout_.size.height();
        units.across.append({ 0.0, layout_.gutter });
        for (const MeterLayout::Row& row : layout_.rows) {
            for (const MeterLayout::Group& g : row.groups) {
                if (g.meters.empty())
                    continue;
                const double slot = (g.x1 - g.x0) / double(g.meters.size());
                for (const MeterLayout::Meter& m : g.meters)
                    units.across.append({ m.x - slot / 2, m.x + slot / 2 });
                if (!g.title.isEmpty())
                    units.groups.append({ g.x0, g.x1, MeterTitle::least(g.title) });
            }
        }
        // A side meter stands beside every row, its title over them and its
        // letters under them.
        for (const MeterLayout::Side& e : layout_.side)
            units.blocks.append(QRectF(QPointF(e.x - sideReach, 0), QPointF(e.x + 24, h)));
        for (const MeterLayout::Row& row : layout_.rows) {
            double next = h;
            for (const MeterLayout::Row& other : layout_.rows) {
                if (other.top > row.top)
                    next = std::min(next, other.top);
            }
            units.down.append({ row.top, next });
        }
        // The tab keys above the bridge show whole or not at all too.
        for (LitKey* key : keys_) {
            const QPoint at = key->mapTo(this, QPoint(0, 0)) - bridge_->mapTo(this, QPoint(0, 0));
            units.blocks.append(QRectF(at, key->size()));
        }
        return units;
    });
    ColumnClip::follow(bridge_, [bridge = bridge_] { bridge->shownMoved(); });

    connect(&model_.viewChoices(), &ViewChoices::meterBusChanged, this, [this] {
        for (LitKey* key : keys_)
            key->update();
        relayout();
    });
    relayout();
}

QWidget* MeterPage::makeTabs()
{
    auto* bar = new QWidget(this);
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    for (const Tab& tab : x32TabList()) {
        const bool bus = tab.bus;
        auto* key = new LitKey(QString::fromUtf8(tab.title), [this, bus] { return model_.viewChoices().meterBus() == bus; },
                               LitKey::amber, 26, 12, 1, 0, bar);
        key->setFixedWidth(150);
        L10n::follow(key, [key, help = tab.help] { key->setToolTip(PlainTip::of(L10n::text(help))); });
        connect(key, &QAbstractButton::clicked, this, [this, bus] { model_.viewChoices().setMeterBus(bus); });
        row->addWidget(key);
        keys_.push_back(key);
    }
    row->addStretch(1);
    return bar;
}

void MeterPage::relayout()
{
    if (!bridge_)
        return;
    const QSizeF size = bridge_->size();
    const MixerProfile profile = model_.profile();
    MeterLayout next = profile.isX32() ? MeterLayout::x32(size, profile, model_.viewChoices().meterBus())
                                       : MeterLayout::xair(size, profile);
    if (canvas_)
        canvas_->setGeometry(bridge_->rect());
    // What a drawer lies over, even in part, is left out whole, so no
    // sliver of a scale, a trough or a letter shows beside it or through
    // its shadow: a side meter or a group narrower than the drawer goes
    // whole; a group wider than it (a row of 32 channels) keeps the meters
    // clear of it, its title over them.
    if (const QRect covered = CoveredPart::of(bridge_); !covered.isEmpty()) {
        const auto clear = [&](double x0, double x1) { return x1 < covered.left() || x0 > covered.right() + 1; };
        for (MeterLayout::Row& row : next.rows) {
            for (MeterLayout::Group& g : row.groups) {
                if (g.x1 - g.x0 <= covered.width() || g.meters.empty() || clear(g.x0, g.x1))
                    continue;
                const double slot = (g.x1 - g.x0) / double(g.meters.size());
                std::erase_if(g.meters, [&](const MeterLayout::Meter& m) { return !clear(m.x - slot / 2, m.x + slot / 2); });
                if (g.meters.empty()) {
                    g.x0 = g.x1 = covered.left() + 1; // goes below
                    continue;
                }
                g.x0 = std::max(g.x0, g.meters.front().x - slot / 2);
                g.x1 = std::min(g.x1, g.meters.back().x + slot / 2);
            }
            std::erase_if(row.groups, [&](const MeterLayout::Group& g) { return !clear(g.x0, g.x1); });
        }
        std::erase_if(next.side, [&](const MeterLayout::Side& e) { return !clear(e.x - sideReach, e.x + 24); });
    }
    if (next == layout_)
        return;
    layout_ = std::move(next);
    bridge_->invalidate();
    ColumnClip::changed(bridge_);
    // Bars stand where the new layout puts them: draw them again now.
    if (canvas_)
        canvas_->refresh(hub_->meters(), true);
}
