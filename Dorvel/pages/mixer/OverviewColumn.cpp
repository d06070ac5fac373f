/*
 * Builds one strip's column from a plan, which says which cells exist, and from row rectangles,
 * which say where they lie. The cells are created once in the constructor; each resize computes
 * the row heights again and places them. Painting and hit testing use the same rectangles, so a
 * click lands on the row that is seen. Some cells are handed an opener for their page, while
 * presses that reach the column itself go through pageAt(); both end in go(). Model reads made in
 * a paint are observed, and a change to them asks for another paint.
 */
#include "pages/mixer/OverviewColumn.h"

#include "controls/shared/PlainTip.h"
#include "look/TestMark.h"
#include "look/Theme.h"
#include "model/Meters.h"
#include "model/MixerModel.h"
#include "pages/mixer/GainBar.h"
#include "pages/mixer/GainText.h"
#include "pages/mixer/LevelCell.h"
#include "pages/mixer/MiniDyn.h"
#include "pages/mixer/MiniEQ.h"
#include "pages/mixer/MiniPan.h"
#include "pages/mixer/PreampIcons.h"
#include "pages/mixer/SendCells.h"

#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

using ColumnKind = Strip::Kind;

QColor columnGrey(double level)
{
    return QColor::fromRgbF(float(level), float(level), float(level));
}

// Rounding NaN or infinity to an integer has no defined result, so such values become 0.
int columnPx(double v)
{
    return std::isfinite(v) ? int(std::lround(v)) : 0;
}

// Rounds the edges and takes the size from them, so the right edge stays true: 2.4 to 10.6 becomes
// 2 to 11, 9 wide. Cells the plan left out are null and skipped.
void placeCell(QWidget* w, const QRectF& r)
{
    if (!w)
        return;
    const int left = columnPx(r.left());
    const int top = columnPx(r.top());
    w->setGeometry(left, top, std::max(columnPx(r.right()) - left, 0), std::max(columnPx(r.bottom()) - top, 0));
}

// The square of a dynamics graph inside its row.
QRectF columnSquare(const QRectF& row)
{
    const double side = std::max(std::min(row.width(), row.height()), 0.0);
    return QRectF(row.center().x() - side / 2, row.center().y() - side / 2, side, side);
}

// The bar over the top edge of a DCA member and the selection frame; lies
// over the cells and lets the pointer through.
class ColumnOverlay : public QWidget {
public:
    ColumnOverlay(MixerModel& model, const Strip& strip, bool master, QWidget* parent)
        : QWidget(parent), model_(&model), strip_(strip), master_(master), tracker_(this, [this] { update(); })
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        if (!model_)
            return;
        bool selected = false;
        bool member = false;
        {
            // Both reads must happen inside the scope, or a new selection or DCA would not repaint
            // the overlay.
            ObservationScope scope(tracker_);
            selected = model_->selected() == strip_;
            member = !master_ && OverviewColumn::dcaMember(*model_, strip_, OverviewColumn::dcaNumber(*model_));
        }
        QPainter p(this);
        if (member)
            p.fillRect(QRectF(0, 0, width(), 3), Theme::solo);
        if (selected) {
            p.setPen(QPen(Theme::accent, 1.5));
            p.setBrush(Qt::NoBrush);
            // Inset by half the 1.5-point pen, so that the whole stroke stays inside the widget.
            p.drawRect(QRectF(rect()).adjusted(0.75, 0.75, -0.75, -0.75));
        }
    }

private:
    QPointer<MixerModel> model_;
    Strip strip_;
    bool master_;
    ObservationTracker tracker_;
};

} // namespace

// The master test comes first and overrides the kind for gain and level. Kinds no branch names,
// such as a bus, keep the defaults: a spacer for gain, and a meter when the strip has neither
// matrix nor other sends.
OverviewColumn::Plan OverviewColumn::plan(const Strip& strip, const MixerProfile& profile, bool master,
                                          bool auxHeadamps)
{
    Plan p;
    const ColumnKind k = strip.kind();
    if (master)
        p.gain = Plan::Gain::spacer;
    else if (k == ColumnKind::ch)
        p.gain = Plan::Gain::controls;
    else if (k == ColumnKind::aux)
        p.gain = auxHeadamps ? Plan::Gain::auxControls : Plan::Gain::blank;
    else if (k == ColumnKind::auxin)
        p.gain = Plan::Gain::blank;

    if (master)
        p.level = Plan::Level::meter;
    else if (MtxSendCells::addresses(strip, profile))
        p.level = Plan::Level::matrix;
    else if (SendCells::hasSends(strip, profile))
        p.level = Plan::Level::sends;

    p.gate = k == ColumnKind::ch && !master;
    p.eq = k != ColumnKind::fxsend && k != ColumnKind::dca;
    p.comp = k == ColumnKind::ch || k == ColumnKind::bus || k == ColumnKind::mtx || k == ColumnKind::lr || k == ColumnKind::mono;
    p.pan = k == ColumnKind::ch || k == ColumnKind::fxrtn || k == ColumnKind::bus || k == ColumnKind::auxin || k == ColumnKind::aux || k == ColumnKind::lr;
    return p;
}

OverviewColumn::Rects OverviewColumn::rects(const OverviewRows& rows, double w)
{
    const double x = OverviewRows::inset;
    const double inner = std::max(w - 2 * OverviewRows::inset, 0.0);
    double y = OverviewRows::inset;
    // Each call moves y past the row and one gap, so the calls below must stay in top-to-bottom
    // order. With a text row of 22 and a bar of 9 the first rows start at 2, 27 and 39.
    const auto next = [&](double h) {
        const QRectF r(x, y, inner, h);
        y += h + OverviewRows::gap;
        return r;
    };
    Rects r;
    r.text = next(rows.text);
    r.bar = next(rows.bar);
    r.icons = next(rows.icons);
    r.level = next(rows.meter);
    r.gate = next(rows.cell);
    r.eq = next(rows.cell);
    r.comp = next(rows.cell);
    r.pan = next(rows.pan);
    return r;
}

std::optional<int> OverviewColumn::dcaNumber(MixerModel& model)
{
    if (const std::optional<int> spilled = model.dcaSelect())
        return spilled;
    const Strip selected = model.selected();
    if (selected.is(ColumnKind::dca))
        return int(selected.number());
    return std::nullopt;
}

bool OverviewColumn::dcaMember(MixerModel& model, const Strip& strip, std::optional<int> dca)
{
    // The range keeps the shift below within 0 to 63; a wider or negative shift of a 64-bit value
    // is undefined.
    if (!dca || *dca < 1 || *dca > 64)
        return false;
    const ColumnKind k = strip.kind();
    if (k == ColumnKind::dca || k == ColumnKind::mtx || k == ColumnKind::lr || k == ColumnKind::mono)
        return false;
    const ParamBox::Value& v = model.box(strip.base() + QStringLiteral("/grp/dca")).v();
    const std::optional<int64_t> bits = v ? v->asInt() : std::nullopt;
    // DCA n is bit n - 1: a value of 5 (binary 101) means membership of DCAs 1 and 3. A value that
    // is absent or not an integer counts as 0, a member of none.
    return (uint64_t(bits.value_or(0)) >> (*dca - 1)) & 1u;
}

void OverviewColumn::go(MixerModel& model, const Strip& strip, Page page)
{
    // The selection goes first, so the page change already finds the new strip selected.
    model.setSelected(strip);
    if (model.page() != page)
        model.setPage(page);
}

OverviewColumn::OverviewColumn(MixerModel& model, const Strip& strip, bool master, QWidget* parent, MeterHub* hub)
    : QWidget(parent), model_(&model), strip_(strip), master_(master), hub_(hub), tracker_(this, [this] { update(); })
{
    setObjectName(QStringLiteral("OverviewColumn"));
    overlay_ = new ColumnOverlay(model, strip, master, this);
    build();
}

// The callback captures a guarded model pointer and a copy of the strip, not the column, so it
// does not depend on the column's lifetime and does nothing once the model is gone.
std::function<void()> OverviewColumn::opener(Page page)
{
    QPointer<MixerModel> m = model_;
    const Strip strip = strip_;
    return [m, strip, page] {
        if (m)
            go(*m, strip, page);
    };
}

void OverviewColumn::build()
{
    MixerModel& m = *model_;
    const MixerProfile& profile = m.profile();
    // The plan is made only here, so a column keeps its set of cells for life; a different set
    // needs a new column.
    plan_ = plan(strip_, profile, master_, !m.auxHeadamps().empty());
    const QString base = strip_.base();

    if (plan_.gain == Plan::Gain::controls || plan_.gain == Plan::Gain::auxControls) {
        gainText_ = new GainText(m, strip_, this);
        gainBar_ = new GainBar(m, strip_, opener(Page::input), this);
    }
    if (plan_.gain == Plan::Gain::controls)
        icons_ = new PreampIcons(m, strip_, this);

    switch (plan_.level) {
    case Plan::Level::matrix:
        // The dereference relies on plan(), which chooses matrix only when this same call, with
        // the same strip and profile, returned addresses.
        sends_ = new MtxSendCells(m, *MtxSendCells::addresses(strip_, profile), base, opener(Page::sends), this);
        break;
    case Plan::Level::sends:
        sends_ = new SendCells(m, strip_, opener(Page::sends), this);
        break;
    case Plan::Level::meter:
        level_ = new LevelCell(strip_, Meters::stereo(profile, strip_), this, hub_);
        break;
    }
    if (plan_.gate) {
        gate_ = new MiniDyn(m, strip_, true, this, hub_);
        TestMark::set(gate_, { QStringLiteral("overview-square:") + base + QStringLiteral(":gate") });
    }
    if (plan_.eq) {
        eq_ = new MiniEQ(m, strip_, this);
        TestMark::set(eq_, { QStringLiteral("overview-eq:") + base });
    }
    if (plan_.comp) {
        comp_ = new MiniDyn(m, strip_, false, this, hub_);
        TestMark::set(comp_, { QStringLiteral("overview-square:") + base + QStringLiteral(":comp") });
    }
    if (plan_.pan)
        pan_ = new MiniPan(m, base + QStringLiteral("/mix/pan"), opener(Page::channel), this);
    // The overlay was created before the cells, and later siblings stack on top, so it has to be
    // raised once they exist.
    overlay_->raise();
}

void OverviewColumn::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    place();
}

void OverviewColumn::place()
{
    // Kept in a member because pageAt() and paintEvent() rebuild the same rectangles from it.
    rows_ = OverviewRows::forHeight(height());
    const Rects r = rects(rows_, width());
    placeCell(gainText_, r.text);
    placeCell(gainBar_, r.bar);
    placeCell(icons_, r.icons);
    // Sends and meter share one row; the plan creates just one of them, and the other pointer is
    // null.
    placeCell(sends_, r.level);
    placeCell(level_, r.level);
    placeCell(gate_, columnSquare(r.gate));
    placeCell(eq_, r.eq);
    placeCell(comp_, columnSquare(r.comp));
    placeCell(pan_, r.pan);
    overlay_->setGeometry(rect());
}

// Tests whole rows, so the ground beside a square gate or compressor graph opens the page too. The
// sends, pan, gain bar and icon rows give no page here. On a master column EQ and compressor lead
// to the main page.
std::optional<Page> OverviewColumn::pageAt(const QPointF& pos) const
{
    const Rects r = rects(rows_, width());
    const bool gain = plan_.gain == Plan::Gain::controls || plan_.gain == Plan::Gain::auxControls;
    if (gain && r.text.contains(pos))
        return Page::input;
    if (plan_.level == Plan::Level::meter && r.level.contains(pos))
        return Page::channel;
    if (plan_.gate && r.gate.contains(pos))
        return Page::gate;
    if (plan_.eq && r.eq.contains(pos))
        return master_ ? Page::main : Page::eq;
    if (plan_.comp && r.comp.contains(pos))
        return master_ ? Page::main : Page::comp;
    return std::nullopt;
}

QString OverviewColumn::tip()
{
    if (!model_)
        return {};
    const QString name = model_->displayName(strip_);
    return name.isEmpty() ? model_->profile().label(strip_) : name;
}

void OverviewColumn::paintEvent(QPaintEvent*)
{
    if (!model_)
        return;
    bool selected = false;
    QString text;
    {
        // tip() reads the strip's name from the model, so it belongs in the scope for a rename to
        // reach the hover text.
        ObservationScope scope(tracker_);
        selected = model_->selected() == strip_;
        text = PlainTip::of(tip());
    }
    // setToolTip() sends a change event on every call, so it is called only when the text differs.
    if (toolTip() != text)
        setToolTip(text);
    QPainter p(this);
    p.fillRect(rect(), columnGrey(selected ? 0.2 : 0.155));
    // A blank gain has no child widgets, so the column draws the empty text cell and bar itself.
    if (plan_.gain == Plan::Gain::blank) {
        const Rects r = rects(rows_, width());
        p.fillRect(r.text, OverviewColors::cellFill);
        p.fillRect(r.bar, columnGrey(0.08));
        p.setPen(QPen(OverviewColors::cellStroke, 1));
        p.setBrush(Qt::NoBrush);
        p.drawRect(r.bar.adjusted(0.5, 0.5, -0.5, -0.5));
    }
}

void OverviewColumn::mousePressEvent(QMouseEvent* event)
{
    // An ignored press travels on to the parent widget; an accepted one makes the release come
    // back here.
    pressed_ = event->button() == Qt::LeftButton ? pageAt(event->position()) : std::nullopt;
    if (pressed_)
        event->accept();
    else
        event->ignore();
}

void OverviewColumn::mouseReleaseEvent(QMouseEvent* event)
{
    // Taking the stored page clears it on any release. The click counts only if the release lies
    // on a row with the same page, so pressing on the EQ and letting go on the compressor opens
    // nothing.
    const std::optional<Page> page = std::exchange(pressed_, std::nullopt);
    if (!page || event->button() != Qt::LeftButton || pageAt(event->position()) != page || !model_)
        return;
    go(*model_, strip_, *page);
}
