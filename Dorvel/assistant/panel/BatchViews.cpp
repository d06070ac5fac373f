/*
 * Draws proposed changes as rows, chips, grid cells and wrapping strip lines, and turns a click on
 * an include box into an `Include` call. Each widget keeps one look: setLook compares it with the
 * stored one, stores it and asks for a repaint, and paintEvent works out all positions from it
 * again. A click leaves the stored look alone, so a new flag shows only after the next setLook.
 * KindBlock creates its children from its first look and afterwards only passes them new values.
 * The text helpers neutralise a string before measuring as well as before drawing, so widths match
 * what is painted, and icons come from the shared pixmap cache.
 */
#include "assistant/panel/BatchViews.h"

#include "assistant/panel/ChipFlow.h"
#include "console/ShownText.h"
#include "controls/shared/FaceText.h"
#include "l10n/L10n.h"
#include "look/Icons.h"
#include "look/Theme.h"

#include <QGridLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPixmapCache>
#include <QTextLayout>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace BatchViews {
namespace {

// Width kept at the right end for a status mark. Row uses the same frame for its check box, so its
// values do not shift when the box gives way to the mark.
constexpr qreal markFrame = 14;
constexpr qreal checkSize = 14;

// Multiplies the existing alpha instead of replacing it, so a colour that is already translucent
// stays so: alpha 0.5 faded by 0.14 gives 0.07.
QColor faded(QColor c, double opacity)
{
    c.setAlphaF(float(c.alphaF() * opacity));
    return c;
}

// Names and values come from the console and the AI tool: a direction
// control inside one shows as a visible mark and reorders nothing, and
// every run reads left to right, so a name never flips its label.
QString runText(const QString& text)
{
    return ShownText::neutralised(text);
}

// One line of text drawn at `x` on the vertical centre of `h`; returns its width.
qreal drawRun(QPainter& p, qreal x, qreal h, const QString& text, const QFont& f, const QColor& colour, bool strike,
              const QColor& strikeColour, qreal maxWidth = -1)
{
    const QFontMetricsF fm(f);
    QString shown = runText(text);
    // A negative `maxWidth` means no limit. Callers therefore clamp their computed room to 0,
    // since a room of -5 in a very narrow widget would otherwise draw the text in full.
    if (maxWidth >= 0 && fm.horizontalAdvance(shown) > maxWidth)
        shown = fm.elidedText(shown, Qt::ElideRight, maxWidth);
    const qreal w = fm.horizontalAdvance(shown);
    // Text is drawn from its baseline, so the font's height is centred in `h` first and the ascent
    // then added.
    const qreal base = (h - fm.height()) / 2 + fm.ascent();
    p.setFont(f);
    p.setPen(colour);
    p.setLayoutDirection(Qt::LeftToRight);
    p.drawText(QPointF(x, base), shown);
    // The line is drawn by hand at half the x-height, since it has a colour of its own apart from
    // the text's. It spans the elided width, not the full one.
    if (strike) {
        const qreal y = base - fm.xHeight() / 2;
        p.setPen(QPen(strikeColour, 1));
        p.drawLine(QPointF(x, y), QPointF(x + w, y));
    }
    return w;
}

// Measures the neutralised text, as drawRun draws it; measuring the raw string could give another
// width.
qreal runWidth(const QString& text, const QFont& f)
{
    return QFontMetricsF(f).horizontalAdvance(runText(text));
}

// The text as drawRun shows it in at most `width`.
QString fitted(const QString& text, const QFont& f, qreal width)
{
    const QFontMetricsF fm(f);
    const QString shown = runText(text);
    return fm.horizontalAdvance(shown) > width ? fm.elidedText(shown, Qt::ElideRight, width) : shown;
}

// How wide a row's label and its two values are drawn in `room`: as they are
// when all fit. Otherwise the label keeps its width up to half the room (a
// 200-character scene name never pushes "Scene save · 17" out), and the
// values share the rest, the shorter kept whole when it fits in half; what
// is cut ends in "…", and the row's tooltip holds the whole text.
struct Shares {
    qreal label;
    qreal before;
    qreal after;
};
Shares share(qreal room, qreal label, qreal before, qreal after)
{
    // A row narrower than its margins gives a negative room; at 0 all three shares come out as 0.
    room = std::max<qreal>(0, room);
    if (label + before + after <= room)
        return { label, before, after };
    // The label may keep more than half when the values leave it over. Room 200 with label 300 and
    // values 30 and 40: the label gets max(100, 130) = 130, and both values fit whole in the
    // remaining 70.
    const qreal kept = std::min(label, std::max(room / 2, room - before - after));
    const qreal left = room - kept;
    if (before + after <= left)
        return { kept, before, after };
    const qreal half = left / 2;
    // Room 200 with label 150, before 120 and after 40: the label is held at 100 and 100 is left.
    // `before` exceeds the half of 50 but `after` does not, so `after` keeps 40 and `before` is
    // cut to 60.
    if (before <= half)
        return { kept, before, left - before };
    if (after <= half)
        return { kept, left - after, after };
    // Both values are longer than half of what is left, so neither can be kept whole and they
    // split it evenly.
    return { kept, half, half };
}

void paintIcon(QPainter& p, const QRectF& area, const QString& symbol, qreal size, const QColor& colour)
{
    // The pixmap has whole-number sizes, so a fractional size is rounded up and scaled down into
    // the target. The device's pixel ratio is passed on to keep the icon sharp on high-density
    // screens.
    const int px = int(std::ceil(size));
    const QPixmap pm = cardIcon(symbol, px, colour, p.device() ? p.device()->devicePixelRatioF() : 1.0);
    const QRectF target(area.center().x() - size / 2, area.center().y() - size / 2, size, size);
    p.drawPixmap(target, pm, QRectF(pm.rect()));
}

// A cell of the grid variant: num, before → after, and a mini check box
// while the item is not applied.
class BatchGridCell final : public QWidget {
public:
    BatchGridCell(Include include, QWidget* parent) : QWidget(parent), include_(std::move(include)) {}
    void setLook(const ItemLook& look)
    {
        // The comparison covers the whole look, tooltip and mark included, so an unchanged cell
        // costs no repaint when its block is refreshed.
        if (look == look_)
            return;
        look_ = look;
        setToolTip(look.tooltip);
        update();
    }
    QSize sizeHint() const override { return QSize(120, 18); }
    QSize minimumSizeHint() const override { return QSize(10, 18); }
    // Shared by painting and hit testing, so the drawn box and the clickable place move together
    // when the cell is resized.
    QRectF checkArea() const { return QRectF(width() - 12, (height() - 12) / 2.0, 12, 12); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // Set once for the whole cell, so an excluded item fades together with its check box; Row
        // fades only the name.
        p.setOpacity(look_.applied || look_.included ? 1.0 : 0.4);
        const qreal h = height();
        qreal x = 0;
        const QFont numFont = cardFont(10, QFont::DemiBold);
        drawRun(p, x, h, look_.num, numFont, Theme::faint, false, Theme::faint);
        // Numbers take at least 18 points, so the values in a column start at the same x as long
        // as the numbers are short.
        x += std::max<qreal>(18, runWidth(look_.num, numFont)) + 4;
        // An applied cell has no check box, so its values may run to the right edge.
        const qreal end = look_.applied ? width() : checkArea().left() - 4;
        // The 30 held back covers the 15 of arrow and gaps and leaves 15 for the new value. In a
        // pending cell 120 wide, `end` is 104 and x is 22, so `before` gets at most 52.
        x += drawRun(p, x, h, look_.before, cardFont(11, QFont::Normal), Theme::dim, false, Theme::dim,
                     std::max<qreal>(0, end - x - 30)) + 4;
        paintIcon(p, QRectF(x, 0, 7, h), QStringLiteral("arrow.right"), 7, Theme::dim);
        x += 7 + 4;
        drawRun(p, x, h, look_.after, cardFont(11, QFont::DemiBold), look_.tint, look_.undone, Theme::dim,
                std::max<qreal>(0, end - x));
        if (!look_.applied)
            paintCheck(p, checkArea(), look_.included, 12);
    }
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        // The hit area is 4 points larger on each side than the 12-point box, making it 20 by 20.
        // An empty `Include` is tested because calling an empty std::function throws.
        if (!look_.applied && checkArea().adjusted(-4, -4, 4, 4).contains(event->position()) && include_)
            include_({ look_.id }, !look_.included);
    }

private:
    Include include_;
    ItemLook look_;
};

// The header of a same-value block: title, count, → new value, end mark.
class BatchKindHeader final : public QWidget {
public:
    BatchKindHeader(Include include, QWidget* parent) : QWidget(parent), include_(std::move(include)) {}
    void setLook(const KindBlock::Look& look)
    {
        if (look == look_)
            return;
        look_ = look;
        // Only an include box brings a tooltip; the empty string clears the old one once all items
        // are applied.
        setToolTip(look.end.box ? look.end.box->tooltip : QString());
        update();
    }
    QSize sizeHint() const override { return QSize(200, 20); }
    QSize minimumSizeHint() const override { return QSize(40, 20); }
    QRectF endArea() const
    {
        // The width follows the box, whose count text comes and goes, so the end area is worked
        // out from the current look each time.
        const qreal w = look_.end.box ? triCheckWidth(*look_.end.box) : markFrame;
        return QRectF(width() - w, 0, w, height());
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const qreal h = height();
        const QRectF end = endArea();
        const QFont afterFont = cardFont(11.5, QFont::Bold);
        // The new value takes at most half the header: the title stays legible.
        const qreal afterRoom = std::max<qreal>(0, (end.left() - 6 - 8 - 6) / 2);
        const QString after = fitted(look_.firstAfter, afterFont, afterRoom);
        const qreal afterW = runWidth(after, afterFont);
        const qreal afterX = end.left() - 6 - afterW;
        const qreal arrowX = afterX - 6 - 8;
        qreal x = 0;
        // The count text is never cut; its width is taken off first and the title is elided into
        // the rest.
        const qreal titleRoom = std::max<qreal>(0, arrowX - 4 - runWidth(look_.countText, cardFont(10.5, QFont::Normal)) - 6);
        x += drawRun(p, x, h, look_.title, cardFont(12, QFont::DemiBold), Theme::text, false, Theme::text, titleRoom) + 6;
        drawRun(p, x, h, look_.countText, cardFont(10.5, QFont::Normal), Theme::dim, false, Theme::dim);
        paintIcon(p, QRectF(arrowX, 0, 8, h), QStringLiteral("arrow.right"), 8, Theme::dim);
        drawRun(p, afterX, h, after, afterFont, look_.firstAfterColour, false, Theme::dim);
        if (look_.end.box)
            paintTriCheck(p, end, *look_.end.box);
        else if (look_.end.mark)
            paintMark(p, end, *look_.end.mark);
    }
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        // The ids and the flag to set were both fixed when the box was made, so the click needs no
        // view of the single items.
        if (look_.end.box && endArea().contains(event->position()) && include_)
            include_(look_.end.box->ids, look_.end.box->include);
    }

private:
    Include include_;
    KindBlock::Look look_;
};

} // namespace

QFont cardFont(qreal size, int weight)
{
    return FaceText::font(size, QFont::Weight(weight));
}

QPixmap cardIcon(const QString& symbol, int size, const QColor& colour, qreal devicePixelRatio)
{
    // Every input that changes the pixels is in the key, alpha and pixel ratio included; leaving
    // one out would return an icon made for another colour or screen.
    const QString key = QStringLiteral("dorvel-card-icon:%1:%2:%3:%4")
                            .arg(symbol)
                            .arg(size)
                            .arg(colour.rgba(), 8, 16)
                            .arg(devicePixelRatio);
    QPixmap out;
    // The cache is shared by the application and may drop entries at any time, so a miss is normal
    // and the icon is simply made again.
    if (!QPixmapCache::find(key, &out)) {
        out = Icons::pixmap(symbol, size, colour, devicePixelRatio);
        QPixmapCache::insert(key, out);
    }
    return out;
}

// Sets exactly one of the two members. With 5 items of which 3 are applied, the box covers only
// the 2 pending ones, so a click never names an applied item. An empty list counts as none pending
// and gets a mark.
EndMark endMark(const std::vector<AIProposal>& items)
{
    std::vector<AIProposal> pending;
    for (const AIProposal& p : items) {
        if (!p.applied)
            pending.push_back(p);
    }
    if (pending.empty())
        return EndMark { BatchRules::statusMark(items), std::nullopt };
    return EndMark { std::nullopt, BatchRules::triCheck(pending) };
}

void paintMark(QPainter& p, const QRectF& area, const BatchRules::Mark& mark)
{
    // Bold marks are drawn a touch larger, as a heavier stroke would read.
    paintIcon(p, area, mark.symbol, mark.bold ? mark.size + 1 : mark.size, mark.colour);
}

qreal triCheckWidth(const BatchRules::TriCheck& box)
{
    // Must add up the same parts as paintTriCheck: 13 for the symbol and, when there is a count,
    // its text plus a gap of 3. Callers also use it to reserve room and to place the click area.
    qreal w = BatchRules::TriCheck::symbolSize;
    if (!box.count.isEmpty())
        w += runWidth(box.count, cardFont(BatchRules::TriCheck::countSize, QFont::DemiBold)) + 3;
    return w;
}

void paintTriCheck(QPainter& p, const QRectF& area, const BatchRules::TriCheck& box)
{
    const qreal w = triCheckWidth(box);
    qreal x = area.center().x() - w / 2;
    if (!box.count.isEmpty()) {
        x += drawRun(p, x, area.height(), box.count, cardFont(BatchRules::TriCheck::countSize, QFont::DemiBold), Theme::solo,
                     false, Theme::solo) + 3;
    }
    paintIcon(p, QRectF(x, area.top(), BatchRules::TriCheck::symbolSize, area.height()), box.symbol,
              BatchRules::TriCheck::symbolSize, box.colour);
}

void paintCheck(QPainter& p, const QRectF& area, bool on, qreal size)
{
    paintIcon(p, area, on ? QStringLiteral("checkmark.square.fill") : QStringLiteral("square"), size,
              on ? Theme::accent : Theme::dim);
}

// ---- Row -------------------------------------------------------------------

Row::Row(Include include, QWidget* parent) : QWidget(parent), include_(std::move(include))
{
    setFixedHeight(24);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

void Row::setLook(const ItemLook& look)
{
    if (look == look_)
        return;
    look_ = look;
    setToolTip(look.tooltip);
    update();
}

QSize Row::sizeHint() const
{
    return QSize(260, 24);
}

QRectF Row::checkArea() const
{
    return QRectF(width() - 8 - markFrame, 0, markFrame, height());
}

void Row::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal h = height();
    const QRectF end = checkArea();
    const QFont nameFont = cardFont(11.5, QFont::Normal);
    const QFont valueFont = cardFont(11.5, QFont::DemiBold);
    const QFont afterFont = cardFont(11.5, QFont::Bold);
    // The values sit at the right end, the label at the left; between and
    // around them 8 + 6 + 6 + 8 + 6 + 6 points of margins, gaps and arrow.
    const Shares w = share(end.left() - 40, runWidth(look_.name, nameFont), runWidth(look_.before, valueFont),
                           runWidth(look_.after, afterFont));
    const qreal afterW = std::min(w.after, runWidth(fitted(look_.after, afterFont, w.after), afterFont));
    const qreal beforeW = std::min(w.before, runWidth(fitted(look_.before, valueFont, w.before), valueFont));
    const qreal afterX = end.left() - 6 - afterW;
    const qreal arrowX = afterX - 6 - 8;
    const qreal beforeX = arrowX - 6 - beforeW;
    // Only the name is faded for an excluded row; the opacity goes back to 1 so the values and the
    // check box stay readable.
    p.setOpacity(look_.excluded() ? 0.4 : 1.0);
    // Uses the space actually left of the old value rather than the label's share, so the name
    // gains what eliding the values freed.
    drawRun(p, 8, h, look_.name, nameFont, Theme::text, false, Theme::text, std::max<qreal>(0, beforeX - 6 - 8));
    p.setOpacity(1.0);
    drawRun(p, beforeX, h, look_.before, valueFont, Theme::dim, false, Theme::dim, w.before);
    paintIcon(p, QRectF(arrowX, 0, 8, h), QStringLiteral("arrow.right"), 8, Theme::dim);
    drawRun(p, afterX, h, look_.after, afterFont, look_.tint, look_.undone, Theme::dim, w.after);
    if (look_.applied)
        paintMark(p, end, look_.mark);
    else
        paintCheck(p, end, look_.included, checkSize);
}

void Row::mouseReleaseEvent(QMouseEvent* event)
{
    // The hit area is widened only sideways, since the box area already has the full height of the
    // row.
    if (!look_.applied && checkArea().adjusted(-4, 0, 4, 0).contains(event->position()) && include_)
        include_({ look_.id }, !look_.included);
}

// ---- Chip ------------------------------------------------------------------

Chip::Chip(Include include, QWidget* parent) : QWidget(parent), include_(std::move(include))
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void Chip::setLook(const ItemLook& look)
{
    if (look == look_)
        return;
    // The size hint depends only on the number, so the surrounding flow is laid out again only
    // when that changes.
    const bool resized = look.num != look_.num;
    look_ = look;
    QString tip = look.tooltip;
    // The click hint names what a click would do now, so it turns with `included`; an applied chip
    // ignores clicks and gets none.
    if (!look.applied)
        tip += look.included ? L10n::text(" — 눌러서 빼기") : L10n::text(" — 눌러서 넣기");
    setToolTip(tip);
    if (resized)
        updateGeometry();
    update();
}

QSize Chip::sizeHint() const
{
    // The 10 extra points are the 5-point inset on both sides where paintEvent starts the text;
    // rounding up keeps the last glyph from being cut.
    return QSize(int(std::ceil(runWidth(look_.num, cardFont(10, QFont::DemiBold)))) + 10, 17);
}

void Chip::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const bool out = look_.excluded();
    const QColor c = out ? Theme::faint : look_.tint;
    p.setOpacity(out ? 0.55 : 1.0);
    const QRectF r = QRectF(rect());
    QPainterPath capsule;
    capsule.addRoundedRect(r, r.height() / 2, r.height() / 2);
    if (!out)
        p.fillPath(capsule, faded(c, 0.14));
    // Moved in by half the pen width, so the 1-point outline lies wholly inside the widget.
    const QRectF inner = r.adjusted(0.5, 0.5, -0.5, -0.5);
    p.setPen(QPen(out ? Theme::edge : faded(c, 0.45), 1));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(inner, inner.height() / 2, inner.height() / 2);
    drawRun(p, 5, r.height(), look_.num, cardFont(10, QFont::DemiBold), c, out || look_.undone, Theme::faint);
}

void Chip::mouseReleaseEvent(QMouseEvent* event)
{
    // The button can be released outside the chip after a press on it; that counts as a cancelled
    // click.
    if (look_.applied || !rect().contains(event->position().toPoint()) || !include_)
        return;
    include_({ look_.id }, !look_.included);
}

// ---- KindBlock -----------------------------------------------------------------

KindBlock::KindBlock(Include include, QWidget* parent) : QWidget(parent), include_(std::move(include)) {}

// Runs once, from the first setLook and after `look_` is stored, because the variant and the
// number of children are read from it. The children start blank and setLook fills them. The
// widgets belong to their Qt parents; the stored pointers do not own them.
void KindBlock::build()
{
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(3);
    auto* body = new QWidget(this);
    auto* column = new QVBoxLayout(body);
    column->setSpacing(3);
    if (look_.same) {
        column->setContentsMargins(8, 5, 8, 5);
        auto* header = new BatchKindHeader(include_, body);
        header_ = header;
        column->addWidget(header);
        auto* flowHolder = new QWidget(body);
        auto* flow = new ChipFlow(3, flowHolder);
        for (size_t i = 0; i < look_.items.size(); ++i) {
            auto* chip = new Chip(include_, flowHolder);
            chips_.push_back(chip);
            flow->addWidget(chip);
        }
        column->addWidget(flowHolder);
        befores_ = new QLabel(body);
        // Plain text keeps a name with angle brackets from being read as rich text.
        befores_->setTextFormat(Qt::PlainText);
        befores_->setWordWrap(true);
        befores_->setFont(cardFont(10.5, QFont::Normal));
        QPalette palette = befores_->palette();
        palette.setColor(QPalette::WindowText, Theme::faint);
        befores_->setPalette(palette);
        column->addWidget(befores_);
    } else {
        column->setContentsMargins(8, 5, 8, 5);
        title_ = new QLabel(body);
        title_->setTextFormat(Qt::PlainText);
        title_->setFont(cardFont(12, QFont::DemiBold));
        QPalette palette = title_->palette();
        palette.setColor(QPalette::WindowText, Theme::text);
        title_->setPalette(palette);
        column->addWidget(title_);
        auto* grid = new QGridLayout;
        grid->setHorizontalSpacing(6);
        grid->setVerticalSpacing(2);
        grid->setColumnStretch(0, 1);
        grid->setColumnStretch(1, 1);
        for (size_t i = 0; i < look_.items.size(); ++i) {
            auto* cell = new BatchGridCell(include_, body);
            cells_.push_back(cell);
            // Fills row by row: item 5 goes to row 2, column 1.
            grid->addWidget(cell, int(i / 2), int(i % 2));
        }
        column->addLayout(grid);
    }
    outer->addWidget(body);
    QWidget* rule = new QWidget(this);
    rule->setFixedHeight(1);
    rule->setAutoFillBackground(true);
    QPalette palette = rule->palette();
    // A separator line (white at about a fifth) at 30 % opacity.
    palette.setColor(QPalette::Window, faded(Theme::text, 0.3 * 0.22));
    rule->setPalette(palette);
    outer->addWidget(rule);
    built_ = true;
}

void KindBlock::setLook(const Look& look)
{
    // The first look must get past this test even if it equals a default one, or the block would
    // stay without children.
    if (built_ && look == look_)
        return;
    look_ = look;
    if (!built_)
        build();
    if (look_.same) {
        // The cast relies on `same` not changing after build(): only that variant creates the
        // header and `befores_`, and only the other creates `title_` and the cells.
        static_cast<BatchKindHeader*>(header_)->setLook(look_);
        for (size_t i = 0; i < chips_.size() && i < look_.items.size(); ++i)
            chips_[i]->setLook(look_.items[i]);
        befores_->setText(look_.befores);
    } else {
        title_->setText(look_.countText);
        // Bounded by both lists, because the number of cells stays as built.
        for (size_t i = 0; i < cells_.size() && i < look_.items.size(); ++i)
            static_cast<BatchGridCell*>(cells_[i])->setLook(look_.items[i]);
    }
}

// ---- ChannelLine -------------------------------------------------------------

namespace {

// The line's text run with one format per piece: name, then per item its
// title, before, arrow and after.
QString channelRun(const ChannelLine::Look& look, QList<QTextLayout::FormatRange>* formats)
{
    QString text;
    const auto add = [&](const QString& given, const QColor& colour, int weight, bool strike) {
        if (given.isEmpty())
            return;
        // Neutralised before its length is taken, since the format ranges must match the string
        // that is laid out, not the given one.
        const QString piece = runText(given);
        QTextLayout::FormatRange range;
        range.start = int(text.size());
        range.length = int(piece.size());
        range.format.setForeground(colour);
        range.format.setFontWeight(weight);
        range.format.setFontStrikeOut(strike);
        if (formats)
            formats->append(range);
        text += piece;
    };
    // A name equal to the number is left out, as the number is already painted in front of the
    // run. "Vox" with one change reads "Vox", two spaces, then title, old value, arrow and new
    // value; further changes follow after three spaces.
    if (!look.name.isEmpty() && look.name != look.num)
        add(look.name + QStringLiteral("  "), Theme::text, QFont::DemiBold, false);
    bool first = true;
    for (const ItemLook& item : look.items) {
        if (!first)
            add(QStringLiteral("   "), Theme::dim, QFont::Normal, false);
        first = false;
        add(item.title + QLatin1Char(' '), Theme::dim, QFont::Normal, false);
        add(item.before, Theme::dim, QFont::Normal, false);
        add(QStringLiteral(" → "), Theme::faint, QFont::Normal, false);
        add(item.after, item.excluded() ? Theme::faint : item.tint, QFont::DemiBold, item.undone || item.excluded());
    }
    return text;
}

qreal lineNumWidth(const QString& num)
{
    // At least 22 points, so the runs of lines with short numbers start at the same x.
    return std::max<qreal>(22, runWidth(num, cardFont(10.5, QFont::DemiBold)));
}

// Lays the run out in `width`; returns its height.
qreal layRun(QTextLayout& layout, qreal width)
{
    QTextOption option = layout.textOption();
    option.setTextDirection(Qt::LeftToRight);
    layout.setTextOption(option);
    layout.beginLayout();
    qreal y = 0;
    for (;;) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        // A line narrower than its fixed parts gives a negative text width; the minimum of 1 still
        // lets the layout go on to the end of the text.
        line.setLineWidth(std::max<qreal>(1, width));
        line.setPosition(QPointF(0, y));
        y += line.height();
    }
    layout.endLayout();
    return y;
}

} // namespace

ChannelLine::ChannelLine(Include include, QWidget* parent) : QWidget(parent), include_(std::move(include))
{
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    // Without this flag the parent layout would not ask heightForWidth, and a wrapped run would
    // not get its extra lines.
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void ChannelLine::setLook(const Look& look)
{
    if (look == look_)
        return;
    // New text or a new number can change the wrapping, so the layout is told to ask for the
    // height again; a new tint or strike-out only repaints.
    const bool reflow = channelRun(look, nullptr) != channelRun(look_, nullptr) || look.num != look_.num;
    look_ = look;
    setToolTip(look.end.box ? look.end.box->tooltip : QString());
    if (reflow)
        updateGeometry();
    update();
}

QString ChannelLine::runText() const
{
    return channelRun(look_, nullptr);
}

qreal ChannelLine::textWidth(qreal width) const
{
    const qreal end = look_.end.box ? triCheckWidth(*look_.end.box) : markFrame;
    // Takes off the left margin, the number, two gaps of 6, the end area and the right margin.
    // Width 320 with a short number and a mark leaves 320 - 8 - 22 - 6 - 6 - 14 - 8 = 256.
    return width - 8 - lineNumWidth(look_.num) - 6 - 6 - end - 8;
}

QRectF ChannelLine::endArea() const
{
    const qreal end = look_.end.box ? triCheckWidth(*look_.end.box) : markFrame;
    // Sits beside the first text line and does not move down when the run wraps.
    return QRectF(width() - 8 - end, 4, end, 16);
}

int ChannelLine::heightForWidth(int width) const
{
    QTextLayout layout(channelRun(look_, nullptr), cardFont(11, QFont::Normal));
    const qreal h = layRun(layout, textWidth(width));
    // At least as tall as the 16-point end area, plus 4 above and 4 below: a run 40 high gives 48,
    // and a single line of 14 gives 24.
    return int(std::ceil(std::max<qreal>(h, 16))) + 8;
}

QSize ChannelLine::sizeHint() const
{
    return QSize(320, heightForWidth(320));
}

void ChannelLine::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setOpacity(look_.faded ? 0.45 : 1.0);
    const QFont runFont = cardFont(11, QFont::Normal);
    QList<QTextLayout::FormatRange> formats;
    QTextLayout layout(channelRun(look_, &formats), runFont);
    layout.setFormats(formats);
    layRun(layout, textWidth(width()));
    // An empty run has no line to take the ascent from, so the font's own is used to place the
    // number.
    const qreal firstAscent = layout.lineCount() > 0 ? layout.lineAt(0).ascent() : QFontMetricsF(runFont).ascent();
    // Number and run share the first baseline.
    const QFont numFont = cardFont(10.5, QFont::DemiBold);
    const qreal baseline = 4 + firstAscent;
    p.setFont(numFont);
    p.setPen(Theme::faint);
    p.drawText(QPointF(8, baseline), look_.num);
    layout.draw(&p, QPointF(8 + lineNumWidth(look_.num) + 6, 4));
    const QRectF end = endArea();
    if (look_.end.box)
        paintTriCheck(p, end, *look_.end.box);
    else if (look_.end.mark)
        paintMark(p, end, *look_.end.mark);
}

void ChannelLine::mouseReleaseEvent(QMouseEvent* event)
{
    if (look_.end.box && endArea().adjusted(-4, -4, 4, 4).contains(event->position()) && include_)
        include_(look_.end.box->ids, look_.end.box->include);
}

} // namespace BatchViews
