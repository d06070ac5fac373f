/*
 * Builds the name field and the painted slot grid that a slot dialog is put together from. Text
 * entering the field is cleaned and shortened in the field's own change handler, which leaves a
 * mark that cutNote later turns into a message. The grid stores no rows: it calls the owner's
 * functions for count, selection and row contents whenever it needs them. slotRect alone places a
 * slot, and hit testing, painting and scroll snapping go through it, so they agree. Slots count
 * from 1, which leaves 0 free to mean no slot.
 */
#include "scenes/SceneSlots.h"

#include "console/ConsoleName.h"
#include "console/Human.h"
#include "controls/ColumnClip.h"
#include "controls/ControlFonts.h"
#include "controls/PlainLabel.h"
#include "l10n/L10n.h"
#include "look/Theme.h"
#include "model/MixerModel.h"

#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScrollArea>

namespace {

// Height plus spacing gives a pitch of 36 pixels from row to row; sizeHint and slotRect must use
// the same pitch or the last rows would be clipped.
constexpr int slotRowHeight = 30;
constexpr int slotSpacing = 6;
// The length of a name the field cut, kept on the field.
constexpr const char* cutFromMark = "dorvelNameCutFrom";

} // namespace

namespace SceneText {

QLineEdit* nameField(const QString& placeholder, QWidget* parent)
{
    auto* field = new QLineEdit(parent);
    field->setObjectName(QStringLiteral("name"));
    field->setPlaceholderText(placeholder);
    // What cannot stand in a name (a pasted control, direction override or
    // line break) is taken out as it arrives, so the field never shows a
    // name turned round or one the console will not receive.
    // A name given longer than the console keeps is cut, and the field
    // remembers how long it was until the next edit, so the cut is told
    // before a save stores it.
    QObject::connect(field, &QLineEdit::textChanged, field, [field](const QString& text) {
        QString kept = ConsoleName::cleaned(text);
        // Counted after cleaning, so characters that were taken out do not use up the limit.
        const qsizetype given = Human::graphemeCount(kept);
        const bool cut = given > ConsoleName::sceneLength;
        if (cut)
            kept = Human::leftGraphemes(kept, ConsoleName::sceneLength);
        if (kept != text)
            field->setText(kept);
        // Has to follow setText: that call re-enters this handler with the shortened text, and the
        // inner run clears the mark. Writing it last lets the outer count stand, so a paste of 40
        // graphemes leaves 31 in the field and 40 in the mark.
        field->setProperty(cutFromMark, cut ? QVariant(qlonglong(given)) : QVariant());
    });
    return field;
}

std::optional<QString> cutNote(const QLineEdit* field)
{
    const QVariant given = field->property(cutFromMark);
    if (!given.isValid())
        return std::nullopt;
    return L10n::text(QStringLiteral("이름이 {0}자라 앞 {1}자만 남김: 믹서는 {1}자까지 저장"), given.toLongLong(),
                      ConsoleName::sceneLength);
}

void followName(QLineEdit* field, QString& followed, const QString& now)
{
    if (now == followed)
        return;
    // With "Intro" followed and still in the field, a new name "Verse" replaces it; a typed "My
    // mix" stays. setText may re-enter through a textChanged listener, and the inner call then
    // finds the field already changed and only updates `followed`.
    if (field->text().isEmpty() || field->text() == followed)
        field->setText(now);
    // Updated even when the typed text was kept, so the next comparison is against the console's
    // latest name.
    followed = now;
}

QString askButton(const QString& ask)
{
    // Any word other than load or save gets the delete label, matching askDestroys, which treats
    // the same words as destructive.
    return L10n::text(ask == QLatin1String("load")   ? QStringLiteral("리콜")
                      : ask == QLatin1String("save") ? QStringLiteral("저장")
                                                     : QStringLiteral("삭제"));
}

bool askDestroys(const QString& ask)
{
    return ask != QLatin1String("load") && ask != QLatin1String("save");
}

} // namespace SceneText

namespace SceneLook {

QLabel* text(const QString& text, double size, QFont::Weight weight, const QColor& colour, QWidget* parent,
             bool digits)
{
    return PlainLabel::make(text, size, weight, colour, parent, digits);
}

void setColour(QLabel* label, const QColor& colour)
{
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colour);
    label->setPalette(palette);
}

QColor white(double opacity)
{
    return QColor::fromRgbF(1, 1, 1, float(opacity));
}

QPushButton* button(const QString& text, const char* name, QWidget* parent)
{
    auto* b = new QPushButton(text, parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setAutoDefault(false);
    return b;
}

QScrollArea* slotScroll(SceneSlotList* list, int width, QWidget* parent)
{
    auto* scroll = new QScrollArea(parent);
    scroll->setFrameShape(QFrame::NoFrame);
    // The list takes the viewport's width, and slotRect divides that width into columns.
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // A list longer than the sheet shows that there is more below.
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    scroll->viewport()->setAutoFillBackground(false);
    scroll->setFixedWidth(width);
    scroll->setWidget(list);
    list->setAutoFillBackground(false); // setWidget turns it on; the sheet's colour shows through
    // Scrolled a step, a row of slots shows whole or not at all.
    ColumnClip::watchUnits(list, [list] {
        ColumnClip::Units units;
        // Steps through the first slot of each row, 1, 4, 7 with three columns. QRect::bottom() is
        // the last pixel inside, so one is added: the first row spans 0 to 30, the second 36 to
        // 66.
        for (int slot = 1; slot <= list->slotCount(); slot += list->columnCount()) {
            const QRect r = list->slotRect(slot);
            units.down.append({ double(r.top()), double(r.bottom() + 1) });
        }
        return units;
    });
    return scroll;
}

} // namespace SceneLook

SceneSlotList::SceneSlotList(int columns, std::function<int()> count, std::function<int()> pick,
                             std::function<Row(int)> row, QWidget* parent)
    : QWidget(parent)
    , columns_(std::max(1, columns))
    , count_(std::move(count))
    , pick_(std::move(pick))
    , row_(std::move(row))
{
    // The fixed vertical policy holds the list at its hinted height, so a short viewport scrolls
    // the rows instead of squeezing the widget.
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

QSize SceneSlotList::sizeHint() const
{
    // Rounds up so a partly filled last row counts: 100 slots in 3 columns make 34 rows and 34 *
    // 36 - 6 = 1218 pixels. With no slots the sum would be -6, hence the clamp to 0.
    const int rows = (count_() + columns_ - 1) / columns_;
    return { 300, std::max(0, rows * (slotRowHeight + slotSpacing) - slotSpacing) };
}

QRect SceneSlotList::slotRect(int slot) const
{
    const int i = slot - 1;
    // Whole-pixel division; a remainder stays unused at the right edge. At width 540 with three
    // columns each is (540 - 12) / 3 = 176 wide, so slot 5 (index 4, column 1, row 1) starts at
    // 182, 36.
    const int columnWidth = (width() - (columns_ - 1) * slotSpacing) / columns_;
    const int c = i % columns_;
    const int r = i / columns_;
    return { c * (columnWidth + slotSpacing), r * (slotRowHeight + slotSpacing), columnWidth, slotRowHeight };
}

int SceneSlotList::slotAt(const QPoint& point) const
{
    const int n = count_();
    for (int s = 1; s <= n; ++s) {
        if (slotRect(s).contains(point))
            return s;
    }
    // Points in the spacing between slots end here too, so a click there picks nothing.
    return 0;
}

void SceneSlotList::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    if (const int s = slotAt(event->position().toPoint()))
        emit picked(s);
}

void SceneSlotList::paintEvent(QPaintEvent* event)
{
    ObservationScope scope(tracker_);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const int n = count_();
    const int chosen = pick_();
    const QFont labelFont = ControlFonts::font(11, QFont::Bold, true);
    const QFont textFont = ControlFonts::font(12.5, QFont::DemiBold);
    const QFont badgeFont = ControlFonts::font(9.5, QFont::Bold);
    for (int s = 1; s <= n; ++s) {
        const QRect r = slotRect(s);
        // Rows outside the exposed area are skipped before row_ is called, so the owner builds
        // contents just for rows being drawn.
        if (!r.intersects(event->rect()))
            continue;
        const Row row = row_(s);
        QPainterPath plate;
        // The half-pixel inset puts the one-pixel outline on whole pixels and keeps it inside the
        // slot.
        plate.addRoundedRect(QRectF(r).adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
        if (s == chosen) {
            QColor fill = Theme::accent;
            fill.setAlphaF(0.25);
            p.fillPath(plate, fill);
            p.setPen(QPen(Theme::accent, 1));
            p.drawPath(plate);
        } else {
            p.fillPath(plate, Theme::raised);
        }
        int x = r.left() + 8;
        p.setFont(labelFont);
        // A set label width lines up the texts of all rows; without one, each text starts right
        // after its own label.
        const int labelW = labelWidth_ > 0 ? labelWidth_ : QFontMetrics(labelFont).horizontalAdvance(row.label);
        p.setPen(row.labelColour);
        p.drawText(QRect(x, r.top(), labelW, r.height()), Qt::AlignLeft | Qt::AlignVCenter, row.label);
        x += labelW + (labelWidth_ > 0 ? 8 : 6);

        int right = r.right() - 8;
        if (!row.badges.isEmpty()) {
            const QFontMetrics bm(badgeFont);
            p.setFont(badgeFont);
            // Placed from the last badge leftwards, so the group ends at the right edge while
            // reading in list order. Bit b belongs to badge b: badgeBits 5 lights the first and
            // third.
            for (qsizetype b = row.badges.size() - 1; b >= 0; --b) {
                const int w = bm.horizontalAdvance(row.badges[b]) + 8;
                const QRectF box(right - w + 1, r.center().y() - 8 + 0.5, w - 1, 15);
                const bool set = row.badgeBits & (1 << b);
                QColor fill = Theme::accent;
                fill.setAlphaF(0.14);
                QColor border = set ? Theme::accent : QColor(255, 255, 255);
                border.setAlphaF(set ? 0.5 : 0.08);
                QPainterPath badge;
                badge.addRoundedRect(box, 4, 4);
                if (set)
                    p.fillPath(badge, fill);
                p.setPen(QPen(border, 1));
                p.drawPath(badge);
                p.setPen(set ? Theme::accent : Theme::faint);
                p.drawText(box, Qt::AlignCenter, row.badges[b]);
                right -= w + 3;
            }
            right -= 5;
        }
        p.setFont(textFont);
        p.setPen(row.textColour);
        // `right` now lies left of the badges, so a long name is elided before reaching them; the
        // clamp covers a row too narrow for any text.
        const QRect textRect(x, r.top(), std::max(0, right - x), r.height());
        p.drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter,
                   QFontMetrics(textFont).elidedText(row.text, Qt::ElideRight, textRect.width()));
    }
}
