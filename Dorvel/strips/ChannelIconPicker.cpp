/*
 * Builds one cell for each icon up front and afterwards only rearranges, hides and repaints those
 * cells. A change of category or search text leads to filter(), which takes the passing numbers
 * from shown() and lays their cells out afresh. A click only calls choose_; the highlight and the
 * status line are read back through current_, so the owner has to call refresh() once the number
 * has changed. The first show starts a timer that scrolls to the chosen cell.
 */
#include "strips/ChannelIconPicker.h"

#include "controls/ChannelIconView.h"
#include "controls/shared/DorTypedSelect.h"
#include "controls/shared/FaceText.h"
#include "l10n/L10n.h"
#include "model/GuiTask.h"
#include "look/Icons.h"
#include "look/Theme.h"
#include "strips/DisplaySheetLook.h"

#include <QAbstractButton>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace {

// Compared untranslated, like the category names of the entries; as the starting value of
// category_ it lets the first filter() pass every entry.
const QString allCategories = QStringLiteral("전체");

QString cellText(const ChannelIcons::Entry& entry)
{
    return QString::number(entry.id) + QStringLiteral(" · ") + L10n::display(entry.name);
}

// One icon of the grid: its picture over "number · name", accent-tinted
// while it is the chosen icon.
class IconCell : public QAbstractButton {
public:
    IconCell(const ChannelIcons::Entry& entry, std::function<bool(int)> selected, QWidget* parent)
        : QAbstractButton(parent), entry_(entry), selected_(std::move(selected))
    {
        setObjectName(QStringLiteral("channel.icon.") + QString::number(entry.id));
        setAccessibleName(cellText(entry));
        // A click on a cell leaves the keyboard focus where it was, for example in the search
        // field.
        setFocusPolicy(Qt::NoFocus);
        setFixedHeight(ChannelIconPicker::cellHeight);
        // An explicit small minimum lets six columns shrink with the viewport; there is no
        // horizontal scroll bar to reach cells that stick out.
        setMinimumWidth(10);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        // Asked again at each paint, so the cell keeps no chosen flag that could go stale; a
        // repaint is enough to move the highlight.
        const bool chosen = selected_(entry_.id);
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        if (!isEnabled())
            p.setOpacity(0.45);
        // The inset is half the 1.5 wide pen, which keeps the whole outline inside the widget.
        const QRectF r = QRectF(rect()).adjusted(0.75, 0.75, -0.75, -0.75);
        QPainterPath shape;
        shape.addRoundedRect(r, 6, 6);
        QColor fill = Theme::accent;
        fill.setAlphaF(0.12f);
        p.fillPath(shape, chosen ? fill : Theme::panel);
        if (chosen) {
            p.setPen(QPen(Theme::accent, 1.5));
            p.drawPath(shape);
        }
        const QColor content = chosen ? Theme::accent : Theme::text;
        const QFont font = FaceText::font(9.5);
        const qreal line = FaceText::height(font);
        // Centres picture, gap and text line as one block. With a text line of 14 in a cell 53
        // high, top is (53 - 41) / 2 = 6 and the text starts at 6 + 27 = 33.
        const qreal top = (height() - (23 + 4 + line)) / 2;
        const QRectF picture(width() / 2.0 - 11.5, top, 23, 23);
        if (entry_.id == 1) {
            const qreal ratio = devicePixelRatioF();
            const QPixmap nosign = Icons::pixmap(QStringLiteral("nosign"), 23, content, ratio);
            // The source rectangle counts the pixmap's own pixels, so the whole pixmap lands in
            // the 23 by 23 target at any device pixel ratio.
            p.drawPixmap(picture, nosign, QRectF(QPointF(0, 0), QSizeF(nosign.size())));
        } else {
            ChannelIconView::paint(p, picture, entry_.id, content);
        }
        FaceText::drawFitted(p, QRectF(4, top + 27, width() - 8, line), cellText(entry_), font, content,
                             Qt::AlignHCenter, 0.75);
    }

private:
    ChannelIcons::Entry entry_;
    std::function<bool(int)> selected_;
};

} // namespace

ChannelIconPicker::ChannelIconPicker(std::function<int64_t()> current, std::function<void(int)> choose,
                                     TaskTimer& timer, QWidget* parent)
    : QWidget(parent), current_(std::move(current)), choose_(std::move(choose)), timer_(timer),
      category_(allCategories)
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);

    auto* top = new QHBoxLayout;
    top->setSpacing(12);
    top->addWidget(DisplaySheetLook::label(L10n::text(QStringLiteral("아이콘")), 12, Theme::text, QFont::Medium));
    QList<std::pair<QString, QString>> options;
    for (const QString& name : ChannelIcons::categories())
        options.append({ name, L10n::display(name) });
    select_ = new DorTypedSelect(QString(), std::function<QString()>([this] { return category_; }),
                                 std::function<void(const QString&)>([this](const QString& v) { setCategory(v); }),
                                 std::move(options), this);
    select_->setFaceWidth(150);
    select_->setObjectName(QStringLiteral("channel.icon.category"));
    top->addWidget(select_);
    search_ = DisplaySheetLook::field(L10n::text(QStringLiteral("그림 또는 번호 찾기")),
                                      QStringLiteral("channel.icon.search"));
    // filter() uses scroll_ and layout_, which are created further down, so the search text must
    // not be changed before they exist.
    connect(search_, &QLineEdit::textChanged, this, [this] { filter(); });
    top->addWidget(search_, 1);
    column->addLayout(top);

    scroll_ = new QScrollArea(this);
    scroll_->setObjectName(QStringLiteral("channel.icon.grid"));
    scroll_->setWidgetResizable(true);
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // A bar that is always there keeps the viewport width, and so the cell widths, from jumping
    // when a filter leaves only a few rows.
    scroll_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    scroll_->setStyleSheet(QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"));
    // Has no parent yet; scroll_ takes ownership in setWidget() below.
    sheet_ = new QWidget;
    layout_ = new QGridLayout(sheet_);
    layout_->setContentsMargins(3, 3, 3, 3);
    layout_->setHorizontalSpacing(6);
    layout_->setVerticalSpacing(6);
    // The sheet is stretched to fill the viewport; without this a few remaining rows would spread
    // over its height.
    layout_->setAlignment(Qt::AlignTop);
    // Equal stretch also holds for empty columns, so a single search result stays one sixth wide.
    for (int c = 0; c < columns; ++c)
        layout_->setColumnStretch(c, 1);
    // Without a current_ callback no cell counts as chosen.
    const auto selected = [this](int id) { return current_ && current_() == id; };
    for (const ChannelIcons::Entry& entry : ChannelIcons::entries()) {
        auto* cell = new IconCell(entry, selected, sheet_);
        const int id = entry.id;
        connect(cell, &QAbstractButton::clicked, this, [this, id] {
            if (choose_)
                choose_(id);
        });
        cells_.insert(id, cell);
    }
    scroll_->setWidget(sheet_);
    column->addWidget(scroll_, 1);

    auto* statusRow = new QHBoxLayout;
    status_ = DisplaySheetLook::label(QString(), 11, Theme::dim);
    status_->setObjectName(QStringLiteral("channel.icon.status"));
    statusRow->addWidget(status_);
    statusRow->addStretch(1);
    statusRow->addWidget(DisplaySheetLook::label(L10n::text(QStringLiteral("본체 아이콘 74종")), 11, Theme::dim));
    column->addLayout(statusRow);

    // The cells are not in the layout until this first filter() places them.
    filter();
    refresh();
}

bool ChannelIconPicker::matches(const ChannelIcons::Entry& entry, const QString& category, const QString& search)
{
    if (category != allCategories && entry.category != category)
        return false;
    if (search.isEmpty())
        return true;
    // The number has to match in full: "7" finds icon 7, but not 17 or 70 unless their shown name
    // contains a 7.
    return L10n::display(entry.name).contains(search, Qt::CaseInsensitive) || QString::number(entry.id) == search;
}

std::vector<int> ChannelIconPicker::shown() const
{
    std::vector<int> out;
    for (const ChannelIcons::Entry& entry : ChannelIcons::entries()) {
        if (matches(entry, category_, search_->text()))
            out.push_back(entry.id);
    }
    return out;
}

void ChannelIconPicker::setCategory(const QString& category)
{
    // Choosing the same category again must not reach filter(), which would throw the scroll
    // position back to the top.
    if (category_ == category)
        return;
    category_ = category;
    select_->update();
    filter();
}

QString ChannelIconPicker::search() const
{
    return search_->text();
}

void ChannelIconPicker::setSearch(const QString& search)
{
    search_->setText(search);
}

void ChannelIconPicker::filter()
{
    // The hash gives the cells in no fixed order, so the order on screen comes from ids alone. All
    // cells are taken out first, because a cell left in the layout would keep its old place beside
    // the new one.
    const std::vector<int> ids = shown();
    for (QAbstractButton* cell : std::as_const(cells_)) {
        layout_->removeWidget(cell);
        cell->hide();
    }
    int index = 0;
    for (const int id : ids) {
        QAbstractButton* cell = cells_.value(id);
        // Fills row by row: index 8 goes to row 1, column 2, both counted from 0.
        layout_->addWidget(cell, index / columns, index % columns);
        cell->show();
        ++index;
    }
    // A list with entries starts at its top; an empty one leaves the grid
    // where it was.
    if (!ids.empty())
        scroll_->verticalScrollBar()->setValue(0);
}

void ChannelIconPicker::setLocked(bool locked)
{
    select_->setEnabled(!locked);
    search_->setEnabled(!locked);
    for (QAbstractButton* cell : std::as_const(cells_))
        cell->setEnabled(!locked);
}

QString ChannelIconPicker::statusText() const
{
    const int64_t id = current_ ? current_() : 0;
    // The cast to int can cut a large number down to a valid one: 4294967297 becomes 1. Comparing
    // the entry with the full id rejects that, and the number is reported as unknown instead.
    if (const std::optional<ChannelIcons::Entry> entry = ChannelIcons::entry(int(id)); entry && id == entry->id)
        return cellText(*entry);
    return L10n::text(QStringLiteral("알 수 없는 아이콘 {0} · 선택 전까지 유지"), qlonglong(id));
}

void ChannelIconPicker::refresh()
{
    status_->setText(statusText());
    for (QAbstractButton* cell : std::as_const(cells_))
        cell->update();
}

void ChannelIconPicker::scrollToCurrent()
{
    const int64_t id = current_ ? current_() : 0;
    // The range is tested before the cast, so an oversized number cannot pick a wrong cell.
    QAbstractButton* cell = id >= 1 && id <= 74 ? cells_.value(int(id)) : nullptr;
    // isHidden() tells a cell removed by the filter from one that is merely not on screen yet
    // because a parent is not shown.
    if (!cell || cell->isHidden())
        return;
    // Applies pending layout changes now; otherwise geometry() could still give the position from
    // before the last filter().
    sheet_->layout()->activate();
    QScrollBar* bar = scroll_->verticalScrollBar();
    const int middle = cell->geometry().center().y();
    // Row 5, counted from 0, starts at 3 + 5 * 59 = 298 and has its middle at 324; a viewport 200
    // high then scrolls to 224. Near either end the bar limits the value to its range.
    bar->setValue(middle - scroll_->viewport()->height() / 2);
}

void ChannelIconPicker::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Later shows leave the grid where the user scrolled it.
    if (shownOnce_)
        return;
    shownOnce_ = true;
    // The picker may be deleted before the timer fires; the guard then makes the callback do
    // nothing.
    const QPointer<ChannelIconPicker> self(this);
    timer_.after(firstScrollDelay, [self] {
        if (self)
            self->scrollToCurrent();
    });
}
