/*
 * Builds and keeps current the small card of one FX slot. refresh() reads the model under the
 * tracker, which calls it again when something it read changes; it rebuilds the rows only when the
 * console family, the effect type or the mirror differs, and otherwise just fits them again. Each
 * row exists twice, a full and a narrower variant, and chooseVariants() shows one of the two by
 * the width at hand, after a refresh as after a resize. The getters for rows, level controls, rack
 * face and Tap key answer for the variant shown at that moment.
 */
#include "pages/fx/FXSlotCard.h"

#include "controls/ChoiceMenu.h"
#include "controls/ControlFonts.h"
#include "controls/PlainLabel.h"
#include "controls/ShrinkLabel.h"
#include "controls/canvas/LiveCanvasView.h"
#include "controls/shared/PlainTip.h"
#include "l10n/L10n.h"
#include "look/LayoutMarks.h"
#include "look/Theme.h"
#include "model/MixerModel.h"
#include "rack/FXImage.h"
#include "rack/FXRack.h"
#include "pages/fx/FXMeter.h"
#include "pages/fx/FXSendRow.h"
#include "pages/fx/FXTap.h"
#include "pages/fx/FXTapButton.h"
#include "pages/fx/FXTypeMenu.h"
#include "x32/X32Sources.h"

#include <QBoxLayout>
#include <QFontMetricsF>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace {

QLabel* slotCardLabel(const QString& text, double size, QFont::Weight weight, double opacity, QWidget* parent)
{
    QColor c = Theme::text;
    // The opacity multiplies the theme colour's own alpha and does not replace it.
    c.setAlphaF(float(c.alphaF() * opacity));
    return PlainLabel::make(text, size, weight, c, parent);
}

} // namespace

FXSlotCard::FXSlotCard(MixerModel& model, int slot, QWidget* parent)
    : QWidget(parent), model_(&model), slot_(slot), tracker_(this, [this] { refresh(); })
{
    setAttribute(Qt::WA_Hover);
    LayoutMarks::markUnit(this);
    row_ = new QHBoxLayout(this);
    in_ = new FXMeter(slot, false, false, this);
    out_ = new FXMeter(slot, true, false, this);
    auto* content = new QWidget(this);
    column_ = new QVBoxLayout(content);
    column_->setContentsMargins(0, 0, 0, 0);
    column_->setSpacing(7);

    auto* titleRow = new QHBoxLayout;
    titleRow->setSpacing(8);
    title_ = slotCardLabel(QStringLiteral("FX ") + QString::number(slot), 14, QFont::Bold, 1, content);
    // The return name gives way first when the title row is short of room:
    // whole or not at all, so that the slot's number and its type always read.
    returnName_ = new ShrinkLabel(12.5, QFont::DemiBold, 1.0, content);
    returnName_->setWholeOrNothing(true);
    {
        QColor c = Theme::text;
        c.setAlphaF(float(c.alphaF() * 0.7));
        QPalette pal = returnName_->palette();
        pal.setColor(QPalette::WindowText, c);
        returnName_->setPalette(pal);
    }
    typeMenu_ = new FXTypeMenu(model, slot, content);
    titleRow->addWidget(title_);
    titleRow->addWidget(returnName_);
    titleRow->addStretch(1);
    titleRow->addSpacing(4);
    titleRow->addWidget(typeMenu_);
    column_->addLayout(titleRow);
    // This stretch stays the column's last item; rebuildRows() finds its insertion place by
    // counting back from it.
    column_->addStretch(1);

    row_->addWidget(in_);
    row_->addWidget(content, 1);
    row_->addWidget(out_);
    // Comes last, since it touches the title, the return name, the type button, both meters and
    // the two layouts made above.
    refresh();
}

void FXSlotCard::select()
{
    // The comparison avoids a write when the slot is already selected.
    if (model_ && model_->fxSlot() != slot_)
        model_->setFxSlot(slot_);
}

// Returns a new row owned by the card. rebuildRows() calls it once for each variant, so the card
// holds two faces at a time, one of them hidden.
QWidget* FXSlotCard::imageRow(const std::optional<FXType>& type, bool name)
{
    auto* w = new QWidget(this);
    auto* row = new QHBoxLayout(w);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(10);
    // The slot's live rack face; the plain artwork when the type value names
    // no effect. Neither takes clicks: a click on it selects the slot.
    QWidget* face = type ? static_cast<QWidget*>(new FXRack(*model_, slot_, *type, 34, std::nullopt, std::nullopt, w))
                         : new FXImage(std::nullopt, 34, QStringLiteral("original"), w);
    face->setAttribute(Qt::WA_TransparentForMouseEvents);
    row->addWidget(face, 0, Qt::AlignVCenter);
    if (name) {
        auto* label = slotCardLabel(type ? type->name : QString(), 12.5, QFont::Medium, 0.78, w);
        // The waiting word has to follow the language; an effect's own name is set once and needs
        // no such hook.
        if (!type)
            L10n::follow(label, [label] { label->setText(L10n::text(QStringLiteral("대기"))); });
        label->setWordWrap(true);
        label->setMinimumWidth(70);
        // Two lines of text and 2 points to spare, matching the two lines that chooseVariants()
        // allows.
        label->setMaximumHeight(QFontMetrics(label->font()).lineSpacing() * 2 + 2);
        // The name takes the room left, wrapping to a second line when short of it.
        row->addWidget(label, 1, Qt::AlignVCenter);
    } else {
        row->addStretch(1);
    }
    // The Tap key is there only for an effect for which FXTap finds a time parameter. Both
    // variants get it, so a narrow card loses the name and not the key.
    if (FXTap::timeParam(type)) {
        auto* tap = new FXTapButton(*model_, slot_, w);
        tap->setFixedWidth(46);
        row->addWidget(tap, 0, Qt::AlignVCenter);
    }
    return w;
}

// Builds one of three rows: send and return levels when the console is not an X32, the insert hint
// for X32 slots from 5 up, and two source menus with the return level for the other X32 slots. It
// reads mirror_, so refresh() must store that before the rows are rebuilt.
QWidget* FXSlotCard::sendRows(bool labels)
{
    MixerModel& m = *model_;
    auto* w = new QWidget(this);
    auto* row = new QHBoxLayout(w);
    row->setContentsMargins(0, 0, 0, 0);
    // No title at all, rather than an empty one, lets FXSendRow drop the gap after it too and
    // start its bar at 0.
    auto title = [labels](const char* text) { return labels ? std::optional<QString>(QString::fromLatin1(text)) : std::nullopt; };
    if (!m.profile().isX32()) {
        row->setSpacing(12);
        row->addWidget(new FXSendRow(m, title("Send"), SendTarget::fx(slot_),
                                     Strip::fxsend(slot_).base() + QStringLiteral("/mix/fader"), std::nullopt, w), 1);
        row->addWidget(new FXSendRow(m, title("Return"), SendTarget::main(),
                                     Strip::fxrtn(slot_).base() + QStringLiteral("/mix/fader"), std::nullopt, w), 1);
        return w;
    }
    row->setSpacing(8);
    if (slot_ >= 5) {
        QLabel* hint = slotCardLabel(QString(), 11.5, QFont::Medium, 0.6, w);
        hint->setObjectName(QStringLiteral("insertHint"));
        // Kept so that refresh() can renew the text when the inserts change without rebuilding the
        // row. Both variants add a label here.
        insertHints_.emplace_back(hint);
        L10n::follow(hint, [this, hint] { hint->setText(insertHint()); });
        row->addWidget(hint);
        row->addStretch(1);
        return w;
    }
    const QString n = QString::number(slot_);
    auto* left = new ChoiceMenu(m, QStringLiteral("/fx/") + n + QStringLiteral("/source/l"), X32::fxSources(), 66, w);
    L10n::follow(left, [left, slot = slot_] {
        left->setToolTip(PlainTip::of(L10n::text(QStringLiteral("FX {0} 입력 L (/fx/{1}/source/l)"), slot, slot)));
    });
    auto* right = new ChoiceMenu(m, QStringLiteral("/fx/") + n + QStringLiteral("/source/r"), X32::fxSources(), 66, w);
    L10n::follow(right, [right, slot = slot_] {
        right->setToolTip(PlainTip::of(L10n::text(QStringLiteral("FX {0} 입력 R (/fx/{1}/source/r)"), slot, slot)));
    });
    row->addWidget(left);
    row->addWidget(right);
    // Without a return strip the stretch takes its place and keeps the two menus at the left.
    if (const std::optional<Strip> rtn = m.fxReturn(slot_))
        row->addWidget(new FXSendRow(m, title("Rtn"), SendTarget::main(), rtn->base() + QStringLiteral("/mix/fader"),
                                     mirror_, w),
                       1);
    else
        row->addStretch(1);
    return w;
}

// Joins the users as "place side" with commas; the side is left out when empty. With no user it
// gives the instruction to insert the effect instead.
QString FXSlotCard::insertHint()
{
    if (!model_)
        return QString();
    QStringList places;
    for (const MixerModel::FXInsertUser& user : model_->fxInsertUsers(slot_)) {
        QString place = model_->fxInsertLabel(user.strip);
        if (!user.side.isEmpty())
            place += QLatin1Char(' ') + user.side;
        places << place;
    }
    if (places.isEmpty())
        return L10n::text(QStringLiteral("아래 Insert 단추로 걸기"));
    return L10n::text(QStringLiteral("{0}에 인서트로 걸림"), places.join(QStringLiteral(", ")));
}

void FXSlotCard::refresh()
{
    if (!model_)
        return;
    // Everything read from the model below is observed, the return's name and the insert users
    // included. A read moved above this line would no longer bring the card up to date.
    ObservationScope scope(tracker_);
    MixerModel& m = *model_;
    selected_ = m.fxSlot() == slot_;
    const bool x32 = m.profile().isX32();
    const std::optional<FXType> type = m.fxType(slot_);
    const std::optional<Strip> rtn = m.fxReturn(slot_);
    const std::optional<QString> mirror = m.fxReturnMirror(slot_);

    QPalette pal = title_->palette();
    pal.setColor(QPalette::WindowText, selected_ ? Theme::accent : Theme::text);
    title_->setPalette(pal);
    if (rtn)
        returnName_->setFullText(m.s(rtn->base() + QStringLiteral("/config/name")));
    else
        returnName_->setFullText(slot_ >= 5 ? QStringLiteral("Insert") : QString());
    setToolTip(type ? PlainTip::of(type->name) : QString());

    // built_ forces the first build, because a slot without a type or mirror on a console other
    // than X32 equals the initial fields and would otherwise get no rows.
    if (!built_ || x32 != x32_ || type != type_ || mirror != mirror_) {
        built_ = true;
        x32_ = x32;
        type_ = type;
        mirror_ = mirror;
        // The four fields are stored first, since the rows are built from them.
        rebuildRows();
    } else {
        // The rows stay, but the return's name may have changed its length, so the fit is worked
        // out again.
        chooseVariants();
    }
    // Labels of rows deleted by a rebuild have turned null by now and must go before the loop
    // below uses the pointers.
    std::erase_if(insertHints_, [](const QPointer<QLabel>& hint) { return hint.isNull(); });
    if (!insertHints_.empty()) {
        const QString hint = insertHint();
        for (const QPointer<QLabel>& label : insertHints_) {
            // Setting only a changed text spares the label a needless new layout.
            if (label->text() != hint)
                label->setText(hint);
        }
    }
    update();
}

// Replaces all four rows. The old ones are deleted at once, so a pointer got earlier from
// artRow(), levelRows(), rackFace() or tapButton() does not outlive this call and has to be
// fetched again.
void FXSlotCard::rebuildRows()
{
    const int meterWidth = x32_ ? 5 : 9;
    for (FXMeter* meter : { in_, out_ }) {
        meter->bars()->setFixedWidth(meterWidth);
        meter->setFixedWidth(meterWidth);
    }
    row_->setSpacing(x32_ ? 6 : 10);
    const int margin = x32_ ? 6 : 10;
    row_->setContentsMargins(margin, 9, margin, 9);
    // Deleting a widget also takes it out of the column, so the count used below is back to the
    // title row and the stretch.
    for (QWidget*& w : art_) {
        delete w;
        w = nullptr;
    }
    for (QWidget*& w : routing_) {
        delete w;
        w = nullptr;
    }
    // Both variants of each row are kept; the narrower shows when the first does not fit.
    art_[0] = imageRow(type_, true);
    art_[1] = imageRow(type_, false);
    routing_[0] = sendRows(true);
    routing_[1] = sendRows(false);
    // With the title row and the stretch left the count is 2, so the rows go in from index 1:
    // named art, plain art, titled levels, untitled levels.
    const int at = column_->count() - 1; // before the closing stretch
    column_->insertWidget(at, art_[0]);
    column_->insertWidget(at + 1, art_[1]);
    column_->insertWidget(at + 2, routing_[0]);
    column_->insertWidget(at + 3, routing_[1]);
    chooseVariants();
}

// Measures against the content's width and shows one variant of each pair. Where there is no width
// yet, 0 or less, it takes the full variants.
void FXSlotCard::chooseVariants()
{
    if (!art_[0])
        return;
    const int room = column_->parentWidget()->width();
    // The named row fits when its name, in the room the face and the Tap key
    // leave, needs no more than two lines and at least 70 points.
    bool named = room <= 0;
    if (!named) {
        const QLabel* name = art_[0]->findChild<QLabel*>();
        int used = 0;
        // Direct children only, as parts inside the rack face are already within its width. Each
        // one counts with the 10-point spacing of the row: with a room of 260 and a face of 120,
        // 130 is used and 130 is left for the name.
        for (QWidget* w : art_[0]->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            if (w != name)
                used += w->sizeHint().width() + 10;
        const int avail = room - used;
        const QFontMetrics fm(name ? name->font() : font());
        const QString text = name ? name->text() : QString();
        // Every word within the room too: a word wider than the label is
        // cut at its edge, with no ellipsis to say so.
        const QRect need = fm.boundingRect(QRect(0, 0, avail, 10000), Qt::TextWordWrap, text);
        // The check for 70 comes first and also rules out a negative width, for which the measured
        // rectangle would mean nothing.
        named = avail >= 70 && need.width() <= avail && need.height() <= 2 * fm.lineSpacing();
    }
    art_[0]->setVisible(named);
    art_[1]->setVisible(!named);
    // The return's name shows whole or not at all: "I…" for "Insert" says
    // nothing the slot title does not. Its row: the title, the name, a
    // stretch, a 4-point gap and the type button, 8 points apart.
    if (!returnName_->fullText().isEmpty()) {
        // Four gaps of 8 and the extra 4 make 36: a room of 260 with a title of 40 and a type
        // button of 90 leaves 94 for the name.
        const int free = room - title_->sizeHint().width() - typeMenu_->sizeHint().width() - 4 * 8 - 4;
        const double need = QFontMetricsF(ControlFonts::font(12.5, QFont::DemiBold)).horizontalAdvance(returnName_->fullText());
        returnName_->setVisible(room <= 0 || need <= free);
    }
    // The minimum width decides, so the titles stay until even the shortest bars no longer fit
    // beside them.
    const bool labelled = room <= 0 || routing_[0]->minimumSizeHint().width() <= room;
    routing_[0]->setVisible(labelled);
    routing_[1]->setVisible(!labelled);
}

void FXSlotCard::resizeEvent(QResizeEvent* event)
{
    // Whether a variant fits depends on the width alone here, so a resize chooses again without
    // rebuilding.
    QWidget::resizeEvent(event);
    chooseVariants();
}

QWidget* FXSlotCard::artRow() const
{
    return artNamed() ? art_[0] : art_[1];
}

QWidget* FXSlotCard::routingRow() const
{
    return routingLabelled() ? routing_[0] : routing_[1];
}

bool FXSlotCard::artNamed() const
{
    // isHidden() tells what chooseVariants() set, even while the card itself is not on screen;
    // isVisible() would be false then. Before the first build there is no row and the answer is
    // false.
    return art_[0] && !art_[0]->isHidden();
}

bool FXSlotCard::routingLabelled() const
{
    return routing_[0] && !routing_[0]->isHidden();
}

std::vector<FXSendRow*> FXSlotCard::levelRows() const
{
    QWidget* row = routingRow();
    if (!row)
        return {};
    // Left to right as added: send then return, or the single return level on an X32. The source
    // menus are not level rows and an insert row gives an empty list.
    const QList<FXSendRow*> rows = row->findChildren<FXSendRow*>();
    return std::vector<FXSendRow*>(rows.begin(), rows.end());
}

FXRack* FXSlotCard::rackFace() const
{
    QWidget* row = artRow();
    return row ? row->findChild<FXRack*>() : nullptr;
}

FXTapButton* FXSlotCard::tapButton() const
{
    QWidget* row = artRow();
    return row ? row->findChild<FXTapButton*>() : nullptr;
}

void FXSlotCard::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Half of the pen's width, 1.5 or 1, so the outline falls wholly inside the card and is not
    // cut at its edge.
    const double inset = selected_ ? 0.75 : 0.5;
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()).adjusted(inset, inset, -inset, -inset), 10, 10);
    p.fillPath(shape, selected_ ? Theme::raised : Theme::panel);
    if (selected_) {
        QColor c = Theme::accent;
        c.setAlphaF(0.75f);
        p.strokePath(shape, QPen(c, 1.5));
    } else {
        p.strokePath(shape, QPen(QColor::fromRgbF(1, 1, 1, 0.1f), 1));
    }
}

void FXSlotCard::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        select();
    // The base class marks the press as ignored, so after the selection it still goes on to the
    // parent.
    QWidget::mousePressEvent(event);
}
