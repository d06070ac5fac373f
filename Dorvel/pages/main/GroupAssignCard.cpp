/*
 * Shows which DCA and mute groups a strip belongs to and lets the user change that, beside an
 * automix column. Each section has one bit mask in the mixer model; its keys share the mask's
 * address and differ by bit index. A click sends a new mask to the model, and the keys light from
 * what the model holds. The constructor creates the children, while place() computes their
 * geometry on a resize and when something it read from the model changes. paintEvent() draws only
 * the divider that place() left.
 */
#include "pages/main/GroupAssignCard.h"

#include "controls/ControlFonts.h"
#include "controls/EditRefusalTip.h"
#include "controls/shared/LitKey.h"
#include "l10n/L10n.h"
#include "look/Theme.h"
#include "model/MixerModel.h"
#include "pages/main/AutoMixSection.h"
#include "pages/main/MainTitles.h"

#include <QHelpEvent>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QToolTip>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

QString groupMaskAddress(const Strip& strip, bool dca)
{
    return strip.base() + (dca ? QStringLiteral("/grp/dca") : QStringLiteral("/grp/mute"));
}

// The column for a strip outside automix: its title and which channels can.
QWidget* automixNote(const MixerProfile& profile, QWidget* parent)
{
    auto* column = new QWidget(parent);
    auto* box = new QVBoxLayout(column);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(8);
    auto* title = new SubTitle(QStringLiteral("Auto Mix"), column);
    box->addWidget(title);
    auto* note = new QLabel(L10n::text(QStringLiteral("채널 1–{0} 지원"), profile.isX32() ? 8 : profile.channels), column);
    note->setTextFormat(Qt::PlainText);
    note->setWordWrap(true);
    note->setFont(ControlFonts::font(12));
    // The whole column at 70 %.
    tintLabel(*note, Theme::text, 0.55 * 0.7);
    title->setOpacity(0.7);
    box->addWidget(note);
    box->addStretch(1);
    return column;
}

} // namespace

// ---- GroupKey ----------------------------------------------------------------

GroupKey::GroupKey(MixerModel& model, QString address, int index, bool round, double cell, QWidget* parent)
    : QAbstractButton(parent), model_(&model), address_(std::move(address)), index_(index), round_(round), cell_(cell),
      tracker_(this, [this] { update(); })
{
    setFixedSize(int(std::lround(cell)), int(std::lround(cell)));
    setFocusPolicy(Qt::NoFocus);
    connect(this, &QAbstractButton::clicked, this, [this] {
        // The XOR changes this key's bit alone: with mask 5 (groups 1 and 3), the key of index 1
        // writes 7 and the key of index 2 writes 1. When setInt() returns false, the refusal tip
        // appears at the key.
        if (model_ && !model_->setInt(address_, mask() ^ (int64_t(1) << index_)))
            EditRefusalTip::tell(this, *model_);
    });
}

int64_t GroupKey::mask() const
{
    if (!model_)
        return 0;
    const ParamBox::Value& v = model_->box(address_).v();
    return v ? v->asInt().value_or(0) : 0;
}

bool GroupKey::lit() const
{
    // The index bounds come first, since shifting by a negative or too large count is undefined.
    // "&" binds tighter than "&&", so the last term is the bit test.
    return index_ >= 0 && index_ < 63 && (mask() >> index_) & 1;
}

QString GroupKey::tooltip() const
{
    const QString prefix = round_ ? QStringLiteral("DCA ") : L10n::text(QStringLiteral("뮤트 그룹 "));
    return prefix + QString::number(index_ + 1) + QStringLiteral(" ") +
           L10n::text(lit() ? QStringLiteral("빼기") : QStringLiteral("넣기"));
}

void GroupKey::setOpacity(double opacity)
{
    // place() calls this for its keys on every pass, so an unchanged opacity must not cost a
    // repaint.
    if (opacity == opacity_)
        return;
    opacity_ = opacity;
    update();
}

bool GroupKey::event(QEvent* e)
{
    if (e->type() == QEvent::ToolTip) {
        QToolTip::showText(static_cast<QHelpEvent*>(e)->globalPos(), tooltip(), this);
        return true;
    }
    return QAbstractButton::event(e);
}

void GroupKey::paintEvent(QPaintEvent*)
{
    // lit() reads the mask inside this scope, which ties the read to tracker_; its callback is
    // update(), so a new mask repaints the key. Reading the mask before the scope would lose that.
    ObservationScope scope(tracker_);
    const bool on = lit();
    const LitKey::Glow& glow = round_ ? LitKey::amber : LitKey::red;
    const QRectF r(0, 0, width(), height());
    QPainterPath shape;
    if (round_)
        shape.addEllipse(r);
    else
        shape.addRoundedRect(r, 8, 8);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setOpacity(opacity_);
    p.fillPath(shape, Theme::raised);
    if (on) {
        // A 36-pixel key gets a radius of 15.3, so the rim beyond it takes the deep colour.
        QRadialGradient g(r.center(), 0.85 * r.width() / 2);
        g.setColorAt(0, glow.light);
        g.setColorAt(0.5, glow.mid);
        g.setColorAt(1, glow.deep);
        p.fillPath(shape, g);
    } else {
        QPainterPath ring;
        const QRectF inner = r.adjusted(0.6, 0.6, -0.6, -0.6);
        if (round_)
            ring.addEllipse(inner);
        else
            ring.addRoundedRect(inner, 7.4, 7.4);
        p.strokePath(ring, QPen(QColor::fromRgbF(1, 1, 1, 0.22f), 1.2));
    }
    QColor ink = Theme::text;
    ink.setAlphaF(ink.alphaF() * 0.85f);
    p.setPen(on ? glow.ink : ink);
    p.setFont(ControlFonts::font(width() >= 40 ? 17 : 15, QFont::Bold, true));
    p.drawText(r, Qt::AlignCenter, QString::number(index_ + 1));
}

// ---- GroupAssignCard --------------------------------------------------------------

namespace {
// The least room either side of a key grid within its column.
constexpr double gridMargin = 8;
} // namespace

// More than four keys take three columns whatever the height. Up to four take two columns below a
// height of 244 and one from there on: grid(4, 243) gives { 2, 38, 40 } and grid(4, 244) gives {
// 1, 44, 0 }. In the grids of several columns the sizes are upper limits, which place() lowers
// when the column is narrow.
GroupAssignCard::Grid GroupAssignCard::grid(int count, double areaHeight)
{
    if (count > 4)
        return { 3, 36, 38 };
    if (areaHeight < 244)
        return { 2, 38, 40 };
    return { 1, 44, 0 };
}

// A quarter of the area, so 560 gives 140. On the X32 an area of 400 gives 126 rather than 100,
// and 800 gives 170 rather than 200.
double GroupAssignCard::columnWidth(bool x32, double areaWidth)
{
    const double w = areaWidth / 4;
    return x32 ? std::clamp(w, 126.0, 170.0) : w;
}

bool GroupAssignCard::hasGroups(const Strip& strip)
{
    return !(strip.is(Strip::Kind::dca) || strip.is(Strip::Kind::mtx) || strip.is(Strip::Kind::lr) ||
             strip.is(Strip::Kind::mono));
}

GroupAssignCard::GroupAssignCard(MixerModel& model, const Strip& strip, QWidget* parent, MeterHub* hub,
                                 const Clock* clock)
    : QWidget(parent), model_(&model), strip_(strip), title_(new MainTitle(QStringLiteral("Group Assignments"), this)),
      tracker_(this, [this] { place(); })
{
    const MixerProfile& profile = model.profile();
    if (hasGroups(strip_)) {
        // place() takes subtitle 0 for the DCA keys and subtitle 1 for the mute keys, so this
        // order has to stay.
        subtitles_.push_back(new SubTitle(QStringLiteral("DCA\nGroup"), this));
        subtitles_.push_back(new SubTitle(QStringLiteral("Mute\nGroup"), this));
        for (auto& title : subtitles_)
            title->setAlignment(Qt::AlignCenter);
        for (int i = 0; i < profile.dcas; ++i)
            dca_.push_back(new GroupKey(model, groupMaskAddress(strip_, true), i, true, 36, this));
        for (int i = 0; i < profile.muteGroups; ++i)
            mute_.push_back(new GroupKey(model, groupMaskAddress(strip_, false), i, false, 36, this));
    }
    if (profile.hasAutomix(strip_))
        automix_ = new AutoMixSection(model, strip_, this, hub, clock);
    else
        automix_ = automixNote(profile, this);
}

void GroupAssignCard::resizeEvent(QResizeEvent*)
{
    place();
}

void GroupAssignCard::paintEvent(QPaintEvent*)
{
    // The card frame is its caller's; only the rule between the columns.
    if (divider_.isNull())
        return;
    QPainter p(this);
    p.setPen(QPen(QColor::fromRgbF(1, 1, 1, 0.14f), 1));
    p.drawLine(divider_);
}

void GroupAssignCard::place()
{
    if (!model_)
        return;
    ObservationScope scope(tracker_);
    const MixerProfile& profile = model_->profile();
    const double W = width();
    title_->setGeometry(0, 0, int(W), 22);
    const double top = 22 + 12;
    const double areaHeight = std::max(0.0, height() - top - 6);
    const double w = columnWidth(profile.isX32(), W);
    automix_->setGeometry(int(2 * w), int(top), int(std::max(W - 2 * w, 160.0)), int(areaHeight));
    // Cleared before the early return, so a strip without groups paints no rule. update() only
    // schedules a paint, so the divider set at the end of this pass is the one drawn.
    divider_ = QLineF();
    update();
    if (!hasGroups(strip_))
        return;
    // Starts at the bottom of the subtitles, so the rule spans them even when a section has no
    // keys.
    double keysBottom = top + 38;
    for (int s = 0; s < 2; ++s) {
        const bool dca = s == 0;
        const std::vector<GroupKey*>& keys = dca ? dca_ : mute_;
        const double x0 = s * w;
        subtitles_[size_t(s)]->setGeometry(int(x0), int(top), int(w), 38);
        const double opacity = model_->known(groupMaskAddress(strip_, dca)) ? 1.0 : 0.45;
        subtitles_[size_t(s)]->setOpacity(opacity);
        const Grid g = grid(int(keys.size()), areaHeight);
        const double keysTop = top + 38 + 8;
        if (g.columns == 1) {
            double y = keysTop;
            for (size_t i = 0; i < keys.size(); ++i) {
                keys[i]->setFixedSize(int(g.cell), int(g.cell));
                keys[i]->move(int(x0 + (w - g.cell) / 2), int(y));
                y += g.cell + (i < 3 ? 12 : 0);
            }
        } else {
            const double rowGap = g.columns == 3 ? 8 : 6;
            double gap = 6;
            double columnWidth = g.columnWidth;
            double cell = g.cell;
            // Two grids that fill their columns read as one: each keeps a
            // margin either side, its keys closer and a little smaller.
            if (g.columns * columnWidth + (g.columns - 1) * gap > w - 2 * gridMargin) {
                gap = 4;
                // At w = 126, three 38-pixel columns with gaps of 6 need 126, more than the 110
                // between the margins. With a gap of 4 each column becomes floor((110 - 8) / 3) =
                // 34, the cell shrinks from 36 to 34, and the grid is 110 wide. In still narrower
                // columns the minimum of 30 wins over the margins.
                columnWidth = std::max(30.0, std::floor((w - 2 * gridMargin - (g.columns - 1) * gap) / g.columns));
                cell = std::min(cell, columnWidth);
            }
            const double gridWidth = g.columns * columnWidth + (g.columns - 1) * gap;
            for (size_t i = 0; i < keys.size(); ++i) {
                const int col = int(i) % g.columns;
                const int row = int(i) / g.columns;
                keys[i]->setFixedSize(int(cell), int(cell));
                // Centres the grid in its column and the key in its slot: at w = 140 a 122-pixel
                // grid starts 9 pixels in, and a 36-pixel key sits 1 pixel inside its 38-pixel
                // slot.
                keys[i]->move(int(x0 + (w - gridWidth) / 2 + col * (columnWidth + gap) + (columnWidth - cell) / 2),
                              int(keysTop + row * (cell + rowGap)));
            }
        }
        // QRect::bottom() is y + height - 1, hence the added 1.
        for (GroupKey* key : keys)
            keysBottom = std::max(keysBottom, double(key->geometry().bottom() + 1));
        for (GroupKey* key : keys)
            key->setOpacity(opacity);
    }
    divider_ = QLineF(std::round(w) + 0.5, top, std::round(w) + 0.5, keysBottom);
}
