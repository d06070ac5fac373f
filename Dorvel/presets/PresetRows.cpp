/*
 * Supplies the widgets the preset lists are made of: labels that cut or wrap their text, a
 * selectable row, outlined chips and a line shared by a name and its chips, plus the base pane
 * that holds them in a column. Labels meant for a row let the mouse through, so that a click
 * reaches the PresetRowButton around them. Size hints are measured from the full text, and the
 * width actually given then decides what is cut. PresetPane::refresh() first lets the subclass
 * update in place; if that is declined, it empties the column and has build() fill it again.
 */
#include "presets/PresetRows.h"

#include "controls/ControlFonts.h"
#include "controls/PlainLabel.h"
#include "look/LayoutMarks.h"
#include "look/Theme.h"

#include <QContextMenuEvent>
#include <QHBoxLayout>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QTextLayout>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace PresetRows {

QLabel* text(const QString& text, double size, QFont::Weight weight, const QColor& colour, QWidget* parent, bool digits)
{
    QLabel* label = PlainLabel::make(text, size, weight, colour, parent, digits);
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    return label;
}

QWidget* colTitle(const QString& title, QWidget* parent)
{
    auto* box = new QWidget(parent);
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(16, 0, 16, 4);
    row->addWidget(text(title, 11, QFont::DemiBold, Theme::dim, box));
    return box;
}

// The name takes the stretch and its width hint is ignored, so a long category is cut while the
// count keeps its room at the right.
QWidget* catLabel(const QString& title, qsizetype count, QWidget* parent)
{
    auto* box = new QWidget(parent);
    box->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    auto* name = new PresetLineLabel(title, box);
    name->setFont(ControlFonts::font(13));
    QPalette palette = name->palette();
    palette.setColor(QPalette::WindowText, Theme::text);
    name->setPalette(palette);
    row->addWidget(name, 1);
    row->addWidget(text(QString::number(count), 11, QFont::Medium, Theme::dim, box, true));
    return box;
}

} // namespace PresetRows

PresetLineLabel::PresetLineLabel(const QString& text, QWidget* parent, int lines)
    : QLabel(parent)
    , full_(text)
    , lines_(std::max(1, lines))
{
    setTextFormat(Qt::PlainText);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // Ignored lets a layout make the label narrower than its text, which is then cut instead of
    // holding the row wide.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    if (lines_ > 1)
        setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // Cut with "…" on purpose when its room is short.
    LayoutMarks::markElides(this);
    // The whole text stands until the first resize, when fit() cuts it to the width.
    setText(full_);
}

// Measured from full_, not text(): a hint taken from the cut text would shrink with it, and
// PresetNameLine::place(), which shares out width by this hint, would not give the name its room
// back.
QSize PresetLineLabel::sizeHint() const
{
    // The whole text on one line, however much of it shows now.
    const QMargins margins = contentsMargins();
    const int w = fontMetrics().horizontalAdvance(full_) + 1 + margins.left() + margins.right();
    return { w, lines_ > 1 ? heightForWidth(w) : QLabel::sizeHint().height() };
}

QSize PresetLineLabel::minimumSizeHint() const
{
    return { 0, QLabel::minimumSizeHint().height() };
}

// Measures what cut() would show at this width, so a two-line label whose text fits on one line is
// one line high. The breaks are already in the returned text, and the very tall rectangle sets no
// limit on the height.
int PresetLineLabel::heightForWidth(int width) const
{
    if (lines_ == 1)
        return QLabel::heightForWidth(width);
    const QMargins margins = contentsMargins();
    const int room = std::max(1, width - margins.left() - margins.right());
    const QString shown = cut(room).text;
    return fontMetrics().boundingRect(QRect(0, 0, room, 1 << 20), int(alignment()), shown).height() + margins.top()
        + margins.bottom();
}

void PresetLineLabel::resizeEvent(QResizeEvent* event)
{
    QLabel::resizeEvent(event);
    fit();
}

void PresetLineLabel::changeEvent(QEvent* event)
{
    QLabel::changeEvent(event);
    // A new font changes how much fits in the same width, and no resize need follow it.
    if (event->type() == QEvent::FontChange)
        fit();
}

void PresetLineLabel::setFullText(const QString& text)
{
    if (text == full_)
        return;
    full_ = text;
    fit();
    // The hint follows the full text, so the layout must hear of the change even when the shown
    // text stays the same, as with two long names that differ only past the ellipsis.
    updateGeometry();
}

// Works out the shown text without changing the label, so heightForWidth() can ask about a width
// the label does not have.
PresetLineLabel::Cut PresetLineLabel::cut(int width) const
{
    // Line breaks of the source text cannot show on a label of set lines.
    QString flat = full_;
    flat.replace(QLatin1Char('\n'), QLatin1Char(' ')).replace(QLatin1Char('\r'), QLatin1Char(' '));
    const QFontMetrics metrics = fontMetrics();
    if (lines_ == 1) {
        const QString shown = metrics.elidedText(flat, Qt::ElideRight, width);
        // Compared with flat rather than full_, so that a line break turned into a space does not
        // count as a cut.
        return { shown, shown != flat };
    }
    // The lines a text layout breaks it into; the last one shown takes the
    // rest, cut at its end.
    QTextLayout layout(flat, font());
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    QStringList shown;
    qsizetype rest = 0;
    layout.beginLayout();
    // Lays out the lines before the last; rest ends as the index of the first character not yet
    // placed. For "Warm lead vocal" on two lines, with "Warm lead " filling the first, rest is 10
    // and "vocal" is left for the second.
    for (int k = 0; k < lines_ - 1; ++k) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(std::max(1, width));
        shown << flat.mid(line.textStart(), line.textLength()).trimmed();
        rest = line.textStart() + line.textLength();
    }
    layout.endLayout();
    const QString tail = flat.mid(rest).trimmed();
    bool cutShort = false;
    // An empty tail means the earlier lines took the whole text, so no line is added and nothing
    // counts as cut.
    if (!tail.isEmpty()) {
        const QString last = metrics.elidedText(tail, Qt::ElideRight, width);
        cutShort = last != tail;
        shown << last;
    }
    return { shown.join(QLatin1Char('\n')), cutShort };
}

void PresetLineLabel::fit()
{
    // Starts from the full text again, so widening the label brings words back.
    const Cut shown = cut(contentsRect().width());
    if (shown.text != this->text())
        setText(shown.text);
    const QString tip = shown.cut ? full_ : QString();
    if (toolTip() != tip)
        setToolTip(tip);
}

namespace {

// Lays `text` out in lines of `width`, breaking at spaces where it can and
// anywhere where it must; the height of all lines.
int wrapAnywhere(QTextLayout& layout, int width)
{
    // Measuring, lines() and painting share this function, so they agree on where the text breaks.
    // The layout is left ready to draw.
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    qreal y = 0;
    while (true) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(std::max(1, width));
        // Without its own position each line would be drawn at the top, over the others.
        line.setPosition(QPointF(0, y));
        y += line.height();
    }
    layout.endLayout();
    return int(std::ceil(y));
}

} // namespace

PresetWrapLabel::PresetWrapLabel(const QString& text, QWidget* parent)
    : QLabel(text, parent)
{
    setTextFormat(Qt::PlainText);
    // Word wrap makes QLabel ask layouts for height by width. The breaking itself is done by
    // wrapAnywhere(), which also splits a word too long for a line.
    setWordWrap(true);
}

int PresetWrapLabel::heightForWidth(int width) const
{
    QTextLayout layout(text(), font());
    return wrapAnywhere(layout, width);
}

// Rounding the width up and adding a pixel keeps the last word from wrapping at exactly the hinted
// width.
QSize PresetWrapLabel::sizeHint() const
{
    // The whole text on one line when there is room for it.
    const int w = int(std::ceil(QFontMetricsF(font()).horizontalAdvance(text()))) + 1;
    return { w, heightForWidth(w) };
}

QSize PresetWrapLabel::minimumSizeHint() const
{
    // Any width down to a few letters: the text breaks where it must.
    const int w = QFontMetrics(font()).horizontalAdvance(QStringLiteral("MMMM"));
    // A text shorter than the four letters asks for no more than its own width.
    return { std::min(w, sizeHint().width()), QFontMetrics(font()).height() };
}

// Gives the top and bottom of each wrapped line in the label's coordinates. It wraps at the
// current width, so call it once the label has been laid out.
QList<QPair<double, double>> PresetWrapLabel::lines() const
{
    QTextLayout layout(text(), font());
    wrapAnywhere(layout, contentsRect().width());
    const double top = contentsRect().top();
    QList<QPair<double, double>> spans;
    for (int i = 0; i < layout.lineCount(); ++i) {
        const QTextLine line = layout.lineAt(i);
        spans.append({ top + line.y(), top + line.y() + line.height() });
    }
    return spans;
}

void PresetWrapLabel::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    QTextLayout layout(text(), font());
    wrapAnywhere(layout, contentsRect().width());
    p.setPen(palette().color(QPalette::WindowText));
    layout.draw(&p, contentsRect().topLeft());
}

// Takes the label over as a child and makes it ignore the mouse, so pressing the text presses the
// row. Without a focus policy, a click leaves the keyboard focus where it was.
PresetRowButton::PresetRowButton(bool selected, QWidget* label, QWidget* parent)
    : QAbstractButton(parent)
    , selected_(selected)
    , label_(label)
{
    label_->setParent(this);
    label_->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 6, 8, 6);
    layout->addWidget(label_);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    setFocusPolicy(Qt::NoFocus);
}

QSize PresetRowButton::sizeHint() const
{
    return layout()->sizeHint();
}

QSize PresetRowButton::minimumSizeHint() const
{
    return layout()->minimumSize();
}

// An unselected row paints nothing, so the background behind it shows; the label draws itself on
// top as a child.
void PresetRowButton::paintEvent(QPaintEvent*)
{
    if (!selected_)
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QColor fill = Theme::accent;
    fill.setAlphaF(0.22);
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()), 6, 6);
    p.fillPath(path, fill);
}

void PresetRowButton::contextMenuEvent(QContextMenuEvent* event)
{
    if (!fill_)
        return;
    // The menu lives on the stack as a child of this row, so the row must outlive exec(). An
    // action that rebuilds the list may take the row out but has to free it later, as
    // clearPresetLayout() does.
    QMenu menu(this);
    fill_(menu);
    if (!menu.isEmpty())
        menu.exec(event->globalPos());
}

namespace {

// A chip's text stands 6 px in from its rounded ends.
constexpr int chipPadding = 12;

} // namespace

PresetChip::PresetChip(const QString& text, const QColor& colour, QWidget* parent)
    : QWidget(parent)
    , text_(text)
    , colour_(colour)
{
    setFont(ControlFonts::font(10, QFont::DemiBold));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // Cut with "…" on purpose when its room is short.
    LayoutMarks::markElides(this);
}

QSize PresetChip::sizeHint() const
{
    const QFontMetricsF m(font());
    // Text 31.4 wide and 12.2 high gives a chip of 44 by 17.
    return { int(std::ceil(m.horizontalAdvance(text_))) + chipPadding, int(std::ceil(m.height())) + 4 };
}

QSize PresetChip::minimumSizeHint() const
{
    // Down to the ellipsis alone.
    const int least = QFontMetrics(font()).horizontalAdvance(QChar(0x2026)) + chipPadding;
    const QSize whole = sizeHint();
    // The smaller of the two also keeps this no wider than sizeHint(), which std::clamp in
    // PresetNameLine::place() requires of its bounds.
    return { std::min(least, whole.width()), whole.height() };
}

QString PresetChip::shownText() const
{
    // A chip narrower than its padding counts as having no room, not a negative width.
    return QFontMetrics(font()).elidedText(text_, Qt::ElideRight, std::max(0, width() - chipPadding));
}

void PresetChip::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The 1 px pen is centred on the path, so half a pixel inward keeps the outline inside the
    // widget.
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QColor outline = colour_;
    outline.setAlphaF(colour_.alphaF() * 0.6);
    p.setPen(QPen(outline, 1));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(r, r.height() / 2, r.height() / 2);
    p.setPen(colour_);
    p.setFont(font());
    p.drawText(rect(), Qt::AlignCenter, shownText());
}

namespace {

// Stands before each chip. sizeHint() and place() must both count it, or the hinted width would
// not hold the whole line.
constexpr int nameLineGap = 6;

} // namespace

PresetNameLine::PresetNameLine(PresetLineLabel* name, const QList<PresetChip*>& chips, bool chipsAtEnd, QWidget* parent)
    : QWidget(parent)
    , name_(name)
    , chips_(chips)
    , chipsAtEnd_(chipsAtEnd)
{
    // The line becomes the parent of its name and chips but gives them no layout; place() sets
    // their geometry by hand.
    name_->setParent(this);
    for (PresetChip* chip : chips_)
        chip->setParent(this);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

QSize PresetNameLine::sizeHint() const
{
    QSize size = name_->sizeHint();
    for (const PresetChip* chip : chips_) {
        const QSize c = chip->sizeHint();
        size = { size.width() + nameLineGap + c.width(), std::max(size.height(), c.height()) };
    }
    return size;
}

QSize PresetNameLine::minimumSizeHint() const
{
    return { 0, sizeHint().height() };
}

void PresetNameLine::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    place();
}

// Take w = 200, a name needing 180 and chips of 60 and 40. The chips need 112 with gaps, so the
// name gets max(88, 120) = 120 and the chips 80. The second chip and its gap use 46, leaving the
// first 28 after its own gap.
void PresetNameLine::place()
{
    const int w = width();
    const int h = height();
    int chipsNeed = 0;
    for (const PresetChip* chip : chips_)
        chipsNeed += nameLineGap + chip->sizeHint().width();
    const int nameNeeds = name_->sizeHint().width();
    // The name's part: all it needs where the chips leave it that much,
    // else three fifths of the line (or all it needs, when less).
    const int namePart = std::min(nameNeeds, std::max(w - chipsNeed, w * 3 / 5));
    const int chipsRoom = std::min(chipsNeed, w - namePart);
    // The chips after the first are words of the program's own: whole.
    // The first takes what is left of the room, down to its ellipsis; the
    // name gives way for what that leaves short.
    int others = 0;
    for (qsizetype k = 1; k < chips_.size(); ++k)
        others += nameLineGap + chips_[k]->sizeHint().width();
    int firstWidth = 0;
    if (!chips_.isEmpty()) {
        const PresetChip* first = chips_.front();
        // The result can exceed the room left: at w = 100 the same chips leave -12, and the first
        // still gets its minimum.
        firstWidth = std::clamp(chipsRoom - others - nameLineGap, first->minimumSizeHint().width(),
                                first->sizeHint().width());
    }
    const int chipsWidth = chips_.isEmpty() ? 0 : others + nameLineGap + firstWidth;
    // With chipsAtEnd_ the name takes the slack and pushes the chips to the right edge; otherwise
    // they follow directly after the name. The floor of 0 covers chips wider than the line.
    const int nameWidth = std::max(0, chipsAtEnd_ ? w - chipsWidth : std::min(nameNeeds, w - chipsWidth));
    name_->setGeometry(0, 0, nameWidth, h);
    int x = nameWidth;
    for (qsizetype k = 0; k < chips_.size(); ++k) {
        PresetChip* chip = chips_[k];
        const QSize whole = chip->sizeHint();
        const int cw = k == 0 ? firstWidth : whole.width();
        x += nameLineGap;
        chip->setGeometry(x, (h - whole.height()) / 2, cw, whole.height());
        x += cw;
    }
}

#include "presets/PresetLibrary.h"
#include "presets/AccountPresetStore.h"

PresetPane::PresetPane(PresetLibrary& library, PresetUI& ui, QWidget* parent)
    : QWidget(parent)
    , library_(library)
    , ui_(ui)
{
    column_ = new QVBoxLayout(this);
    column_->setContentsMargins(0, 0, 0, 0);
    column_->setSpacing(0);
    // The library may have no cloud store. With the pane as context, the connection ends when the
    // pane is destroyed. The pane starts empty, since the virtual build() would not reach the
    // subclass from this constructor; a later refresh() fills it.
    if (AccountPresetStore* store = library.cloud())
        connect(store, &AccountPresetStore::documentChanged, this, [this] { refresh(); });
}

namespace {

// Empties the layout but keeps the layout object, which build() fills again.
void clearPresetLayout(QLayout* layout)
{
    while (QLayoutItem* item = layout->takeAt(0)) {
        if (QWidget* w = item->widget()) {
            // Out of the tree at once (lookups no longer find it), freed
            // once the event that may still be running on it has ended.
            w->hide();
            w->setParent(nullptr);
            w->deleteLater();
        } else if (QLayout* inner = item->layout()) {
            // Widgets in a nested layout belong to a parent widget, not to the layout, so deleting
            // the layout alone would leave them on screen.
            clearPresetLayout(inner);
        }
        // takeAt() hands the item over to the caller; for a nested layout this deletes the layout
        // itself.
        delete item;
    }
}

} // namespace

void PresetPane::refresh()
{
    {
        // The braces end this scope before the old widgets are dropped and before the second scope
        // opens on the same tracker. The early return comes before updates are switched off, so it
        // cannot leave the pane frozen.
        ObservationScope scope(tracker_);
        if (refreshInPlace())
            return;
    }
    // Holds back painting while the column is empty or half built; it must be switched on again
    // after build().
    setUpdatesEnabled(false);
    clearPresetLayout(column_);
    {
        ObservationScope scope(tracker_);
        build(column_);
    }
    setUpdatesEnabled(true);
}
