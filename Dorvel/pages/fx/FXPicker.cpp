/*
 * Builds a scrolling list of cards for the FX types a slot can take, section by section, and loads
 * the one that is clicked. The constructor lays out the cards at once, but a card's rack picture
 * waits for its first paint and then asks shown() for the values to draw. The first showing
 * captures the live values before those paints, so the current type is drawn as it stood when the
 * picker opened. A click goes through choose(), which either keeps the picker open with a refusal
 * or writes the type and calls done_.
 */
#include "pages/fx/FXPicker.h"

#include "controls/ControlFonts.h"
#include "controls/EditRefusalTip.h"
#include "controls/SectionTitle.h"
#include "fx/FXTable.h"
#include "l10n/L10n.h"
#include "look/Theme.h"
#include "model/FXRecall.h"
#include "model/MixerModel.h"
#include "pages/fx/FXRackThumb.h"

#include <QAbstractButton>
#include <QGridLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QTimer>
#include <QVBoxLayout>

namespace {

constexpr double pickerWidth = 960;
constexpr int pickerMargin = 16;
constexpr int pickerGap = 10;
// The least width decides how many columns fit; the greatest caps a card whose column is wider.
constexpr double pickerCardMin = 250;
constexpr double pickerCardMax = 300;
constexpr double pickerThumbHeight = 76;

} // namespace

// One type's card: its picture (made when the card is first painted, so
// opening the picker decodes only what shows), name and id.
class FXPicker::Card : public QAbstractButton {
public:
    Card(FXPicker& picker, int value, FXType type, bool current, QWidget* parent)
        : QAbstractButton(parent), picker_(picker), value_(value), type_(std::move(type)), current_(current)
    {
        setCursor(Qt::PointingHandCursor);
        setToolTip(QString());
        // The height is the sum of what paintEvent places from the top: 8 margin, 76 picture, 5
        // gap, 18 text line and 8 margin, 115 in all. Change the two together.
        setMinimumSize(int(pickerCardMin), int(pickerThumbHeight + 8 + 5 + 18 + 8));
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        connect(this, &QAbstractButton::clicked, this, [this] { picker_.choose(value_); });
    }

    QSize sizeHint() const override { return QSize(int(pickerCardMax), minimumHeight()); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        // Child widgets are not created in the middle of a paint: a zero timer does it once the
        // event loop runs again. thumbQueued_ is never reset, so repaints before the timer fires
        // do not queue a second picture.
        if (!thumb_ && !thumbQueued_) {
            thumbQueued_ = true;
            QTimer::singleShot(0, this, [this] { makeThumb(); });
        }
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // Half of the 1.5 wide outline falls outside its path, so the 0.75 inset keeps the stroke
        // within the widget.
        const QRectF box = QRectF(rect()).adjusted(0.75, 0.75, -0.75, -0.75);
        QPainterPath shape;
        shape.addRoundedRect(box, 8, 8);
        QColor fill = current_ ? Theme::accent : Theme::raised;
        if (current_)
            fill.setAlphaF(0.22f);
        p.fillPath(shape, fill);
        if (current_)
            p.strokePath(shape, QPen(Theme::accent, 1.5));
        if (isDown())
            p.fillPath(shape, QColor::fromRgbF(1, 1, 1, 0.06f));

        const QRectF row(8, 8 + pickerThumbHeight + 5, width() - 16, 18);
        const QFont id = ControlFonts::font(10, QFont::Medium, true);
        // The id is measured first and kept whole; the name is elided to what remains. On a 298
        // wide card the row is 282, so an id taking 40 leaves 282 - 40 - 6 = 236 for the name.
        const double idWidth = QFontMetricsF(id).horizontalAdvance(type_.id) + 1;
        p.setFont(id);
        p.setPen(Theme::dim);
        p.drawText(QRectF(row.right() - idWidth, row.top(), idWidth, row.height()), Qt::AlignRight | Qt::AlignVCenter,
                   type_.id);
        const QFont name = ControlFonts::font(12, QFont::DemiBold);
        p.setFont(name);
        p.setPen(Theme::text);
        const double room = row.width() - idWidth - 6;
        p.drawText(QRectF(row.left(), row.top(), room, row.height()), Qt::AlignLeft | Qt::AlignVCenter,
                   QFontMetricsF(name).elidedText(type_.name, Qt::ElideRight, room));
    }

private:
    void makeThumb()
    {
        // The rack face drawn with the values the type would have in this slot.
        MixerModel* model = picker_.model_;
        if (!model)
            return;
        thumb_ = new FXRackThumb(*model, picker_.slot_, type_, picker_.shown(value_, type_), pickerThumbHeight,
                                 std::max(1, width() - 16), this);
        // Without this the picture would take the presses that land on it, and the card would not
        // be clicked there.
        thumb_->setAttribute(Qt::WA_TransparentForMouseEvents);
        thumb_->move(8, 8);
        thumb_->resize(thumb_->sizeHint().boundedTo(QSize(width() - 16, int(pickerThumbHeight))));
        thumb_->show();
    }

    FXPicker& picker_;
    int value_;
    FXType type_;
    bool current_;
    FXRackThumb* thumb_ = nullptr;
    bool thumbQueued_ = false;
};

// Turns the table's groups into this slot's own type values, keeping the table's order. For each
// table index the lowest matching value wins: if values 3 and 7 both map to one index, only 3 is
// listed. Indexes the slot lacks are skipped, and a group left with no values is dropped.
std::vector<FXPicker::Group> FXPicker::groups(const MixerProfile& profile, int slot)
{
    const int n = int(profile.fxTypeNames(slot).size());
    std::vector<Group> out;
    for (const FXTable::Group& g : FXTable::groups()) {
        Group group { g.name, {} };
        for (int t : g.types) {
            for (int v = 0; v < n; ++v) {
                if (profile.fxTableIndex(slot, v) == t) {
                    group.values.push_back(v);
                    break;
                }
            }
        }
        if (!group.values.empty())
            out.push_back(std::move(group));
    }
    return out;
}

FXPicker::FXPicker(MixerModel& model, int slot, int current, std::function<void()> done, double height,
                   QWidget* parent)
    : QScrollArea(parent), model_(&model), slot_(slot), current_(current), done_(std::move(done))
{
    setFixedSize(int(pickerWidth), int(height));
    setFrameShape(QFrame::NoFrame);
    // The content takes the viewport's width, as there is no horizontal bar to reach anything
    // beyond it.
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Theme::bg);
    setPalette(pal);
    setAutoFillBackground(true);

    auto* content = new QWidget;
    content->setAutoFillBackground(true);
    content->setPalette(pal);
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(pickerMargin, pickerMargin, pickerMargin, pickerMargin);
    column->setSpacing(14);
    auto* title = new QLabel(L10n::text(QStringLiteral("FX {0} 종류"), slot), content);
    title->setTextFormat(Qt::PlainText);
    title->setFont(ControlFonts::font(15, QFont::Bold));
    QPalette tp = title->palette();
    tp.setColor(QPalette::WindowText, Theme::text);
    title->setPalette(tp);
    column->addWidget(title);

    // Columns of 250 to 300 points across the room the scroll area leaves.
    const double room = pickerWidth - 2 * pickerMargin - 14;
    // The room is 960 - 32 - 14 = 914. One gap is added because n columns have only n - 1 gaps, so
    // 924 / 260 gives 3 columns of 298 each.
    const int columns = std::max(1, int((room + pickerGap) / (pickerCardMin + pickerGap)));
    const MixerProfile& profile = model.profile();
    for (const Group& g : groups(profile, slot)) {
        column->addWidget(new SectionTitle(g.name, nullptr, content));
        auto* grid = new QGridLayout;
        grid->setHorizontalSpacing(pickerGap);
        grid->setVerticalSpacing(pickerGap);
        // Counts the cards placed, not the values visited, so a value without a type leaves no
        // hole. With 3 columns the fifth card, k = 4, goes to row 1, column 1.
        int k = 0;
        for (int v : g.values) {
            const std::optional<FXType> type = profile.fxType(slot, v);
            if (!type)
                continue;
            auto* card = new Card(*this, v, *type, v == current, content);
            card->setMaximumWidth(int(pickerCardMax));
            grid->addWidget(card, k / columns, k % columns);
            cards_.emplace_back(g.name, v);
            cardWidgets_.emplace_back(v, card);
            ++k;
        }
        // Equal stretch on empty columns too keeps cards in a short group as wide as those in a
        // full one.
        for (int c = 0; c < columns; ++c)
            grid->setColumnStretch(c, 1);
        column->addLayout(grid);
    }
    column->addStretch(1);
    // The scroll area takes ownership of the content, which was created without a parent.
    setWidget(content);
}

// Null when the value has no card, either because no group lists it or because the profile gave no
// type for it.
QWidget* FXPicker::card(int value) const
{
    for (const auto& [v, w] : cardWidgets_) {
        if (v == value)
            return w;
    }
    return nullptr;
}

void FXPicker::capture()
{
    // The outer optional tells whether a capture was made, the inner one whether it found values.
    // A capture that found none still counts, so later showings do not replace it.
    if (!liveAtOpen_ && model_)
        liveAtOpen_ = FXRecall::live(*model_, slot_);
}

void FXPicker::showEvent(QShowEvent* event)
{
    QScrollArea::showEvent(event);
    capture();
}

// Picks values in order of preference: the live ones for the current type, then those FXRecall
// holds for this family, slot and type. With the model gone, the type's defaults are used.
std::vector<double> FXPicker::shown(int value, const FXType& type)
{
    if (!model_)
        return FXRecall::defaults(type);
    if (value == current_) {
        // Before any capture the live values are read afresh; a capture that came back empty falls
        // through to the recalled values.
        const std::optional<std::vector<double>> live = liveAtOpen_ ? *liveAtOpen_ : FXRecall::live(*model_, slot_);
        if (live)
            return *live;
    }
    return FXRecall::shared().values(model_->profile().family, slot_, type);
}

void FXPicker::choose(int value)
{
    // The link went while the picker was open: it stays open, saying why.
    if (model_ && EditRefusalTip::tell(this, *model_))
        return;
    // A model that has been destroyed skips the write, but done_ still runs.
    if (model_)
        model_->setFXType(slot_, value);
    // Called last, after the type is written, and no member is read after it.
    if (done_)
        done_();
}
