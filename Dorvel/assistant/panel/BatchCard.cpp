/*
 * Shows one batch of proposed mixer changes as a card, with a list of the items and a footer that
 * first offers to apply them and later reports the outcome and offers to restore. refresh()
 * redraws everything from the assistant's state. batchTracker_ follows what readBatch() reads and
 * tracker_ follows the rest, such as names, connection and language. A card that is not near the
 * screen just marks itself stale_, and setNear() or paintEvent() catches up. List widgets are
 * rebuilt when shape_, the list's make-up, differs; otherwise they are given new looks in place.
 */
#include "assistant/panel/BatchCard.h"

#include "assistant/AIAssistant.h"
#include "assistant/panel/AICardStyle.h"
#include "console/ShownText.h"
#include "controls/HoldButton.h"
#include "controls/shared/DorButtonStyle.h"
#include "l10n/L10n.h"
#include "l10n/NameChangeText.h"
#include "look/Theme.h"
#include "model/MixerModel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPainter>
#include <QPainterPath>
#include <QPixmapCache>
#include <QPushButton>
#include <QSettings>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

// Multiplies the alpha the colour already has, so a colour at 0.5 faded by 0.35 ends at 0.175.
QColor cardFaded(QColor c, double opacity)
{
    c.setAlphaF(float(c.alphaF() * opacity));
    return c;
}

// Plain text matters here because the card shows words that came from the AI, such as the reason
// in the title; tags in them are shown, not interpreted.
QLabel* cardLabel(QWidget* parent, qreal size, int weight, const QColor& colour)
{
    auto* label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setFont(BatchViews::cardFont(size, weight));
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colour);
    label->setPalette(palette);
    return label;
}

// For labels whose colour follows the state, the status line and the notices, while the others
// keep the colour they were made with.
void setLabelColour(QLabel* label, const QColor& colour)
{
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colour);
    label->setPalette(palette);
}

QLabel* cardIcon(QWidget* parent, const QString& symbol, int size, const QColor& colour)
{
    auto* label = new QLabel(parent);
    label->setPixmap(BatchViews::cardIcon(symbol, size, colour));
    label->setFixedSize(size, size);
    return label;
}

// The change list's plate: black at 25 % in a rounded rectangle.
class BatchListPlate final : public QWidget {
public:
    explicit BatchListPlate(QWidget* parent) : QWidget(parent) {}

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath plate;
        plate.addRoundedRect(QRectF(rect()), 6, 6);
        p.fillPath(plate, QColor(0, 0, 0, 64));
    }
};

} // namespace

BatchCard::BatchCard(int batch, AIAssistant& ai, MixerModel& model, QWidget* parent)
    : BatchCard(batch, ai, model, Options {}, parent)
{
}

// The assistant is held weakly and tested before use; the model is a reference and has to outlive
// the card. build() makes the widgets that refresh() fills, so their order is fixed.
BatchCard::BatchCard(int batch, AIAssistant& ai, MixerModel& model, Options options, QWidget* parent)
    : QWidget(parent), batch_(batch), ai_(&ai), model_(model), options_(options),
      batchTracker_(this, [this] { batchChanged(); }), tracker_(this, [this] { changed(); })
{
    build();
    refresh();
}

// Needs a living assistant; both callers test ai_ first. Everything that makes two states of a
// batch differ for the card belongs in this snapshot, since batchChanged() compares it with shown_
// to decide whether to redraw.
BatchCard::Batch BatchCard::readBatch()
{
    ObservationScope scope(batchTracker_);
    Batch b;
    b.items = ai_->batchProposals(batch_);
    // A batch without a reason gives an empty string, for which refresh() puts a general title.
    b.reason = ai_->batchReason().value(batch_);
    const auto refusal = ai_->batchRefused().constFind(batch_);
    if (refusal != ai_->batchRefused().constEnd())
        b.refusal = *refusal;
    return b;
}

void BatchCard::batchChanged()
{
    // Every new proposal changes the assistant's lists, which every card
    // reads: a card whose own batch stayed the same has nothing to redo,
    // and a card far from the screen puts it off until it comes near.
    if (!near_) {
        stale_ = true;
        return;
    }
    // The comparison is with what was last drawn. Reading also goes through batchTracker_ again,
    // so the card keeps following its batch even when it then leaves everything as it is.
    if (ai_ && readBatch() == shown_)
        return;
    refresh();
}

// There is no snapshot to compare with here: a name, the language or the connection may touch any
// text on the card, so all of it is redone.
void BatchCard::changed()
{
    if (!near_) {
        stale_ = true;
        return;
    }
    refresh();
}

// Gives an existing card to another batch. The buttons read batch_ when pressed, so they follow
// along, and the new item ids change the shape, which rebuilds the list.
void BatchCard::setBatch(int batch)
{
    if (batch == batch_)
        return;
    batch_ = batch;
    refresh();
}

void BatchCard::setNear(bool near)
{
    near_ = near;
    // A card that missed nothing costs nothing when it comes near; refresh() clears the mark.
    if (near_ && stale_)
        refresh();
}

BatchCard::~BatchCard() = default;

int BatchCard::cardStyle() const
{
    // Settings passed in the options win over the assistant's.
    QSettings* settings = options_.settings ? options_.settings : (ai_ ? ai_->settings() : nullptr);
    // Observed: a new style redraws the card.
    return AICardStyle::of(settings).value();
}

// Makes all but the applied footer, mostly without text. The plain and the hold button for
// applying are both made here, and showApplyFooter() shows one of them.
void BatchCard::build()
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(9, 9, 9, 9);
    column->setSpacing(6);

    auto* header = new QHBoxLayout;
    header->setSpacing(6);
    header->addWidget(cardIcon(this, QStringLiteral("slider.horizontal.3"), 11, Theme::accent), 0, Qt::AlignVCenter);
    title_ = cardLabel(this, 12, QFont::DemiBold, Theme::text);
    title_->setWordWrap(true);
    // Two lines at most. The added 1 makes up for int() rounding down: a spacing of 14.3 needs
    // 28.6 and gets 29, where 28 would clip the second line.
    title_->setMaximumHeight(int(QFontMetricsF(title_->font()).lineSpacing() * 2 + 1));
    header->addWidget(title_, 1);
    header->addSpacing(4);
    count_ = cardLabel(this, 11, QFont::Medium, Theme::dim);
    header->addWidget(count_, 0, Qt::AlignVCenter);
    column->addLayout(header);

    list_ = new BatchListPlate(this);
    listColumn_ = new QVBoxLayout(list_);
    listColumn_->setContentsMargins(0, 0, 0, 0);
    listColumn_->setSpacing(0);
    column->addWidget(list_);

    renamed_ = cardLabel(this, 11, QFont::Medium, Theme::solo);
    renamed_->setWordWrap(true);
    column->addWidget(renamed_);

    refused_ = cardLabel(this, 11, QFont::Medium, Theme::solo);
    refused_->setWordWrap(true);
    column->addWidget(refused_);

    applyFooter_ = new QWidget(this);
    auto* applyRow = new QHBoxLayout(applyFooter_);
    applyRow->setContentsMargins(0, 0, 0, 0);
    applyRow->setSpacing(6);
    excluded_ = cardLabel(applyFooter_, 11, QFont::Normal, Theme::dim);
    applyRow->addWidget(excluded_);
    applyRow->addStretch(1);
    cancel_ = new QPushButton(applyFooter_);
    connect(cancel_, &QPushButton::clicked, this, [this] {
        if (ai_)
            ai_->discardBatch(batch_);
    });
    applyRow->addWidget(cancel_);
    apply_ = new QPushButton(applyFooter_);
    apply_->setDefault(true);
    connect(apply_, &QPushButton::clicked, this, [this] {
        if (ai_)
            ai_->applyBatch(batch_);
    });
    applyRow->addWidget(apply_);
    // Does the same as the plain button but has to be held for holdSeconds. The title stays empty
    // until the number of items is known.
    applyHold_ = new HoldButton(QString(), holdSeconds, Theme::accent, [this] {
        if (ai_)
            ai_->applyBatch(batch_);
    }, applyFooter_, options_.clock, options_.timer);
    applyRow->addWidget(applyHold_);
    column->addWidget(applyFooter_);
}

void BatchCard::buildAppliedFooter()
{
    // Made when the batch is first applied: most cards of a flood of
    // proposals never are, and the footer is half of a card's widgets.
    if (appliedFooter_)
        return;
    appliedFooter_ = new QWidget(this);
    auto* appliedColumn = new QVBoxLayout(appliedFooter_);
    appliedColumn->setContentsMargins(0, 0, 0, 0);
    appliedColumn->setSpacing(4);
    auto* statusRow = new QHBoxLayout;
    statusRow->setSpacing(6);
    statusIcon_ = new QLabel(appliedFooter_);
    statusIcon_->setFixedSize(12, 12);
    statusRow->addWidget(statusIcon_);
    status_ = cardLabel(appliedFooter_, 11.5, QFont::DemiBold, Theme::dim);
    statusRow->addWidget(status_);
    waiting_ = cardLabel(appliedFooter_, 11, QFont::Normal, Theme::dim);
    statusRow->addWidget(waiting_);
    statusRow->addStretch(1);
    restoringLabel_ = cardLabel(appliedFooter_, 11, QFont::Normal, Theme::dim);
    statusRow->addWidget(restoringLabel_);
    restoreHold_ = new HoldButton(QString(), holdSeconds, Theme::mute, [this] {
        if (ai_)
            ai_->undoBatch(batch_);
    }, appliedFooter_, options_.clock, options_.timer);
    statusRow->addWidget(restoreHold_);
    appliedColumn->addLayout(statusRow);
    // One label for each entry of the table in showAppliedFooter(), matched by index. The two
    // numbers have to change together.
    for (int i = 0; i < 5; ++i) {
        QLabel* notice = cardLabel(appliedFooter_, 11, QFont::Medium, Theme::dim);
        notice->setWordWrap(true);
        notices_.push_back(notice);
        appliedColumn->addWidget(notice);
    }
    reason_ = cardLabel(appliedFooter_, 11, QFont::Normal, Theme::dim);
    reason_->setWordWrap(true);
    appliedColumn->addWidget(reason_);
    // The cast holds because build() gave the card a QVBoxLayout. Added last, the footer takes its
    // place below the apply footer.
    static_cast<QVBoxLayout*>(QWidget::layout())->addWidget(appliedFooter_);
}

void BatchCard::paintEvent(QPaintEvent*)
{
    // Painted while it still owes changes (it came on screen without being
    // told it is near): it catches up before anything is drawn.
    if (stale_)
        refresh();
    // The plate and its frame are the same for every card of a size: drawn
    // once into a cached pixmap, since an antialiased rounded frame costs
    // more than the rest of the card together, and every new proposal paints
    // a new card.
    QPainter p(this);
    const qreal dpr = devicePixelRatioF();
    // The key holds size, scale and frame state, so cards alike in these share one pixmap. A card
    // of 300 by 120 at scale 2, not yet applied, gives "dorvel-batch-card:300x120@2:0" and a
    // pixmap of 600 by 240.
    const QString key = QStringLiteral("dorvel-batch-card:%1x%2@%3:%4")
                            .arg(width())
                            .arg(height())
                            .arg(dpr)
                            .arg(borderApplied_ ? 1 : 0);
    QPixmap plate;
    if (!QPixmapCache::find(key, &plate)) {
        // Rounded up for fractional scales: 301 points at 1.25 are 376.25 pixels and need 377.
        plate = QPixmap(QSize(int(std::ceil(width() * dpr)), int(std::ceil(height() * dpr))));
        // With the ratio set, drawPlate() can work in the card's own coordinates at any scale.
        plate.setDevicePixelRatio(dpr);
        // A new pixmap has undefined contents, and the corners outside the rounded plate are not
        // painted over.
        plate.fill(Qt::transparent);
        drawPlate(plate, rect(), borderApplied_);
        QPixmapCache::insert(key, plate);
    }
    p.drawPixmap(0, 0, plate);
}

// Takes the target and state as arguments instead of reading the card, so it can paint into the
// cached pixmap. The frame is inset by half its width to stay inside the edge.
void BatchCard::drawPlate(QPaintDevice& device, const QRect& r, bool applied)
{
    QPainter p(&device);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath plate;
    plate.addRoundedRect(QRectF(r), 8, 8);
    p.fillPath(plate, Theme::well);
    p.setPen(QPen(cardFaded(applied ? Theme::on : Theme::accent, 0.35), 1));
    p.setBrush(Qt::NoBrush);
    const QRectF inner = QRectF(r).adjusted(0.5, 0.5, -0.5, -0.5);
    p.drawRoundedRect(inner, 7.5, 7.5);
}

// Called by the list's widgets when an item is ticked or unticked. It changes the assistant's
// record alone; the card redraws once that change is noticed.
void BatchCard::include(const QList<QUuid>& ids, bool included)
{
    if (ai_)
        ai_->setIncluded(ids, included);
}

// Gathers what one item shows, whatever the layout. Callers add the name or title, which differs
// between rows and channel lines.
BatchViews::ItemLook BatchCard::look(const AIProposal& p)
{
    BatchViews::ItemLook l;
    l.id = p.id;
    l.num = who(p.path).num;
    l.before = p.shownBefore();
    l.after = p.after;
    l.tint = BatchRules::tint(p);
    l.applied = p.applied;
    l.included = p.included;
    l.undone = p.undo == AIUndoState::done;
    l.tooltip = BatchRules::help(p);
    // A value too long for its row is cut there with "…"; the tooltip
    // holds it whole.
    constexpr qsizetype longValue = 24;
    // One long value is enough to add both: 25 code units bring the extra line, 24 do not.
    if (p.before.size() > longValue || p.after.size() > longValue)
        l.tooltip += QLatin1Char('\n') + ShownText::neutralised(p.before) + QStringLiteral(" → ")
            + ShownText::neutralised(p.after);
    l.mark = BatchRules::statusMark({ p });
    return l;
}

// Looks each path up once per refresh, however many items share it. Use the result at once or copy
// it, because a later call may insert into the same memo.
const BatchRules::Who& BatchCard::who(const QString& path)
{
    auto found = whoMemo_.find(path);
    if (found == whoMemo_.end())
        found = whoMemo_.insert(path, BatchRules::who(path, model_));
    return *found;
}

// Deletes the widgets at once and empties the three lists that point at them. It leaves shape_
// alone, so the caller has to set or clear it to match.
void BatchCard::clearList()
{
    while (QLayoutItem* item = listColumn_->takeAt(0)) {
        if (QWidget* w = item->widget())
            delete w;
        // takeAt() hands over the layout item, and deleting that does not delete the widget it
        // held.
        delete item;
    }
    rows_.clear();
    blocks_.clear();
    lines_.clear();
}

void BatchCard::refresh()
{
    if (!ai_)
        return;
    // Read before the scope below opens. Under tracker_, a change to any batch would reach
    // changed(), which redraws without comparing.
    shown_ = readBatch();
    // Everything else the card shows (names, the console's state, the
    // language) is followed on its own.
    ObservationScope scope(tracker_);
    stale_ = false;
    // Names may have changed since the last pass; clearing the memo also makes them be read again
    // inside this scope, so they stay followed.
    whoMemo_.clear();
    const std::vector<AIProposal>& items = shown_.items;
    if (items.empty()) {
        // A discarded batch leaves no card.
        if (!shape_.isEmpty()) {
            clearList();
            shape_.clear();
        }
        hide();
        // Remembers that the card hid itself. If the items come back it shows itself again, while
        // a card hidden by its owner is left hidden.
        emptied_ = true;
        return;
    }
    if (emptied_) {
        emptied_ = false;
        show();
    }
    // Used for the frame's colour, while the footer asks whether anything is still unapplied. With
    // two of three items applied, the card has the applied frame and still the apply footer.
    anyApplied_ = std::any_of(items.begin(), items.end(), [](const AIProposal& p) { return p.applied; });

    title_->setText(shown_.reason.isEmpty() ? L10n::text("바꿀 값") : shown_.reason);
    showItems(items);
    showRenamed(items);
    // Items the AI asked for that the card does not hold.
    if (const std::optional<AIRefusal>& refusal = shown_.refusal) {
        refused_->setText(refusedText(*refusal));
    }
    refused_->setVisible(shown_.refusal.has_value());

    bool anyUnapplied = false;
    for (const AIProposal& p : items)
        anyUnapplied = anyUnapplied || !p.applied;
    applyFooter_->setVisible(anyUnapplied);
    if (!anyUnapplied)
        buildAppliedFooter();
    if (appliedFooter_)
        appliedFooter_->setVisible(!anyUnapplied);
    if (anyUnapplied)
        showApplyFooter(items);
    else
        showAppliedFooter(items);
    // Only the frame's own colour is drawn by the card itself: repainting it
    // for every change would repaint every row, chip and line on top of it.
    if (anyApplied_ != borderApplied_) {
        borderApplied_ = anyApplied_;
        update();
    }
}

void BatchCard::showItems(const std::vector<AIProposal>& items)
{
    // Exactly compactAbove items still get a row each; one more switches to a grouped layout.
    const bool compact = int(items.size()) > compactAbove;
    // Channel keys in order of first appearance, with their items.
    QStringList keys;
    // The hash has no order of its own, so keys carries it. Items on channels A, B, A give the
    // keys A, B with two items and one, counted as 3 items in 2 places.
    QHash<QString, std::vector<AIProposal>> byKey;
    for (const AIProposal& p : items) {
        const QString key = who(p.path).key;
        if (!byKey.contains(key))
            keys << key;
        byKey[key].push_back(p);
    }
    if (compact)
        count_->setText(L10n::text(QStringLiteral("{0}개 · {1}곳"), qsizetype(items.size()), keys.size()));
    else
        count_->setText(L10n::text(QStringLiteral("{0}개"), qsizetype(items.size())));

    // Style 2 groups a long list by channel; any other value groups it by kind of change.
    const Layout layout = !compact ? Layout::rows : cardStyle() == 2 ? Layout::lines : Layout::kinds;
    const auto include = [this](const QList<QUuid>& ids, bool included) { this->include(ids, included); };

    if (layout == Layout::rows) {
        // The shape names the layout and the items in order. While it stays equal, ticks, values
        // and marks are updated in the widgets already there; an item added, removed or moved
        // rebuilds the list.
        QStringList shape { QStringLiteral("rows") };
        for (const AIProposal& p : items)
            shape << p.id.toString();
        if (shape != shape_ || layout != layout_) {
            clearList();
            for (size_t i = 0; i < items.size(); ++i) {
                auto* row = new BatchViews::Row(include, list_);
                rows_.push_back(row);
                listColumn_->addWidget(row);
            }
            shape_ = shape;
            ++rebuilds_;
        }
        for (size_t i = 0; i < items.size(); ++i) {
            BatchViews::ItemLook l = look(items[i]);
            // The label stored with the item comes first; without one, the name is worked out from
            // its path and the model.
            l.name = items[i].label ? L10n::displayStored(*items[i].label) : BatchRules::label(items[i].path, model_);
            rows_[i]->setLook(l);
        }
    } else if (layout == Layout::kinds) {
        const std::vector<BatchRules::Kind> kinds = BatchRules::kinds(items, model_);
        QStringList shape { QStringLiteral("kinds") };
        for (const BatchRules::Kind& k : kinds) {
            // Title and sameness are part of the shape, so a kind that turns from one common value
            // to differing ones gets new blocks, as do titles in a new language.
            shape << k.title + (k.same ? QStringLiteral("=") : QStringLiteral("#"));
            for (const AIProposal& p : k.items)
                shape << p.id.toString();
        }
        if (shape != shape_ || layout != layout_) {
            clearList();
            for (size_t i = 0; i < kinds.size(); ++i) {
                auto* block = new BatchViews::KindBlock(include, list_);
                blocks_.push_back(block);
                listColumn_->addWidget(block);
            }
            shape_ = shape;
            ++rebuilds_;
        }
        for (size_t i = 0; i < kinds.size(); ++i) {
            const BatchRules::Kind& k = kinds[i];
            BatchViews::KindBlock::Look l;
            l.title = k.title;
            // A block may count as "same" only if it has a first item to take the common value
            // from.
            l.same = k.same && !k.items.empty();
            for (const AIProposal& p : k.items)
                l.items.push_back(look(p));
            const qsizetype n = qsizetype(k.items.size());
            // A kind with one common value counts places; otherwise the kind's title is repeated
            // with the number of its items.
            l.countText = l.same ? L10n::text(QStringLiteral("{0}곳"), n) : L10n::text(QStringLiteral("{0} {1}개"), k.title, n);
            if (!k.items.empty()) {
                l.firstAfter = k.items.front().after;
                l.firstAfterColour = k.items.front().applied ? Theme::on : Theme::accent;
            }
            l.befores = L10n::text("지금 ") + BatchRules::befores(k.items, model_);
            l.end = BatchViews::endMark(k.items);
            blocks_[i]->setLook(l);
        }
    } else {
        QStringList shape { QStringLiteral("lines") };
        for (const QString& key : keys) {
            // The bar sets a channel key apart from the ids that follow it, so moving an item to
            // another group changes the shape.
            shape << QStringLiteral("|") + key;
            for (const AIProposal& p : byKey[key])
                shape << p.id.toString();
        }
        if (shape != shape_ || layout != layout_) {
            clearList();
            for (qsizetype i = 0; i < keys.size(); ++i) {
                auto* line = new BatchViews::ChannelLine(include, list_);
                lines_.push_back(line);
                listColumn_->addWidget(line);
            }
            shape_ = shape;
            ++rebuilds_;
        }
        for (qsizetype i = 0; i < keys.size(); ++i) {
            const std::vector<AIProposal>& group = byKey[keys[i]];
            // A copy, since look() below calls who() again and may add to the memo.
            const BatchRules::Who w = who(group.front().path);
            BatchViews::ChannelLine::Look l;
            l.num = w.num;
            l.name = w.name;
            bool anyPending = false;
            bool anyIncluded = false;
            for (const AIProposal& p : group) {
                BatchViews::ItemLook item = look(p);
                item.title = BatchRules::itemTitle(p, model_);
                l.items.push_back(item);
                if (!p.applied) {
                    anyPending = true;
                    anyIncluded = anyIncluded || p.included;
                }
            }
            // Faded when something is still waiting and none of it is ticked. A channel with two
            // unticked items fades; one whose items are all applied does not.
            l.faded = anyPending && !anyIncluded;
            l.end = BatchViews::endMark(group);
            lines_[size_t(i)]->setLook(l);
        }
    }
    // Set last, because the tests above compare with the layout of the previous pass.
    layout_ = layout;
}

void BatchCard::showRenamed(const std::vector<AIProposal>& items)
{
    // A name written otherwise than the AI gave it says so on its card,
    // waiting or applied: a row shows only the name written.
    QStringList lines;
    for (const AIProposal& p : items) {
        if (!p.givenName)
            continue;
        const std::optional<QString> taken = NameChangeText::taken(*p.givenName);
        if (!taken)
            continue;
        const QString place = p.label ? L10n::displayStored(*p.label) : BatchRules::label(p.path, model_);
        lines << L10n::text(TranslationText { QStringLiteral("{0}: 이름에 쓸 수 없는 글자를 고침 ({1})"), { place, *taken } });
    }
    // One line per renamed item; with none, the label is hidden and takes no room.
    renamed_->setText(lines.join(QLatin1Char('\n')));
    renamed_->setVisible(!lines.isEmpty());
}

// Counts the items still to be applied. Of five items, one applied and three of the other four
// ticked, the note says 1 excluded and the button offers to apply 3. With all four ticked the note
// goes and the plain button just says "apply".
void BatchCard::showApplyFooter(const std::vector<AIProposal>& items)
{
    qsizetype unapplied = 0;
    qsizetype included = 0;
    for (const AIProposal& p : items) {
        if (!p.applied) {
            ++unapplied;
            if (p.included)
                ++included;
        }
    }
    excluded_->setVisible(included < unapplied);
    excluded_->setText(L10n::text(QStringLiteral("{0}개 제외"), unapplied - included));
    cancel_->setText(L10n::text("취소"));
    // Applying needs a ticked item and a mixer that is connected and not loading a scene. Both are
    // read on each refresh, so the buttons follow the mixer.
    const bool ready = included > 0 && model_.status() == MixerModel::Status::connected && !model_.sceneLoading();
    // From holdFrom items on, a click is replaced by a hold, so that many values are not sent by a
    // slip.
    const bool hold = included >= holdFrom;
    apply_->setVisible(!hold);
    applyHold_->setVisible(hold);
    apply_->setText(included == unapplied ? L10n::text("적용") : L10n::text(QStringLiteral("{0}개 적용"), included));
    apply_->setEnabled(ready);
    applyHold_->setTitle(L10n::text(QStringLiteral("{0}개 적용"), included));
    // The hold button follows the same rule: a hold that could write
    // nothing is not offered.
    applyHold_->setEnabled(ready);
}

// Runs when each item has been applied, after buildAppliedFooter(), and with at least one item, as
// refresh() returns early on an empty batch. An item's check and its undo state are counted
// separately, so one that was confirmed and then restored appears in both.
void BatchCard::showAppliedFooter(const std::vector<AIProposal>& items)
{
    int ok = 0, lost = 0, unconfirmed = 0, changed = 0, waiting = 0, undone = 0, undoProblems = 0, undoable = 0;
    int okLive = 0; // confirmed and not restored since: what "live" is compared with
    bool sending = false;
    for (const AIProposal& p : items) {
        if (p.check == AICheck::ok && p.undo != AIUndoState::done)
            ++okLive;
        switch (p.check) {
        case AICheck::ok: ++ok; break;
        case AICheck::lost: ++lost; break;
        case AICheck::unconfirmed: ++unconfirmed; break;
        case AICheck::changed: ++changed; break;
        case AICheck::waiting: ++waiting; break;
        }
        if (p.undo == AIUndoState::done)
            ++undone;
        if (p.undo == AIUndoState::sending)
            sending = true;
        if (p.undo == AIUndoState::unconfirmed || p.undo == AIUndoState::failed)
            ++undoProblems;
        // undoBlocked() gives a reason when an item cannot be restored; no reason means it can.
        if (!ai_->undoBlocked(p))
            ++undoable;
    }
    const int total = int(items.size());
    // Restored items leave the comparison. Of five confirmed items with one restored, okLive and
    // live are both 4 and the card says confirmed; if one of the rest has changed since, it says
    // 3/4.
    const int live = total - undone;

    QString symbol;
    QColor colour;
    QString text;
    // The order decides: all restored comes first, then anything still waiting or nothing
    // confirmed at all, which reads as merely sent, and only then full or partial confirmation.
    if (undone == total) {
        symbol = QStringLiteral("arrow.uturn.backward");
        colour = Theme::dim;
        text = L10n::text("복원 확인");
    } else if (waiting > 0 || ok == 0) {
        symbol = QStringLiteral("paperplane");
        colour = Theme::dim;
        text = L10n::text("전송됨");
    } else if (okLive == live) {
        symbol = QStringLiteral("checkmark.circle.fill");
        colour = Theme::on;
        text = L10n::text("적용 확인");
    } else {
        symbol = QStringLiteral("exclamationmark.circle");
        colour = Theme::solo;
        text = L10n::text(QStringLiteral("적용 확인 {0}/{1}"), okLive, live);
    }
    // The first item's time stands for the whole batch, shown in local time.
    if (undone != total && items.front().appliedAt)
        text += QLatin1Char(' ') + QLocale::system().toString(items.front().appliedAt->toLocalTime().time(), QLocale::ShortFormat);
    statusIcon_->setPixmap(BatchViews::cardIcon(symbol, 12, colour));
    status_->setText(text);
    setLabelColour(status_, colour);
    waiting_->setVisible(undone != total && waiting >= 1);
    waiting_->setText(L10n::text("믹서 응답 확인 중…"));

    restoringLabel_->setVisible(sending);
    restoringLabel_->setText(L10n::text("복원 중"));
    // Hidden while a restore is being sent, so that it cannot be started a second time, and when
    // no item can be restored.
    restoreHold_->setVisible(!sending && undoable > 0);
    // After a failed or unconfirmed restore the title offers another try. The number is that of
    // items that can be restored now, not that of the problems.
    if (undoProblems >= 1)
        restoreHold_->setTitle(L10n::text(QStringLiteral("{0}개 다시 복원"), undoable));
    else if (undoable == 1)
        restoreHold_->setTitle(L10n::text("복원"));
    else
        restoreHold_->setTitle(L10n::text(QStringLiteral("{0}개 복원"), undoable));

    struct Notice {
        bool shown;
        QString text;
        QColor colour;
    };
    // The entries pair with notices_ by position. The restored count appears for a partial restore
    // alone, as the status line already speaks for a full one.
    const Notice lines[] = {
        { lost >= 1, L10n::text(QStringLiteral("적용 실패 {0} — 재전송 후에도 기존 값 유지"), lost), Theme::mute },
        { unconfirmed >= 1, L10n::text(QStringLiteral("적용 미확인 {0} — 믹서 응답 없음"), unconfirmed), Theme::solo },
        { changed >= 1, L10n::text(QStringLiteral("적용 후 값 변경 {0} — 자동 복원 제외"), changed), Theme::solo },
        { undone > 0 && undone < total, L10n::text(QStringLiteral("복원 {0}개"), undone), Theme::dim },
        { undoProblems != 0, L10n::text(QStringLiteral("복원 미확인 {0} — 믹서 응답 없음 또는 다른 값"), undoProblems), Theme::mute },
    };
    for (size_t i = 0; i < notices_.size(); ++i) {
        notices_[i]->setVisible(lines[i].shown);
        notices_[i]->setText(lines[i].text);
        setLabelColour(notices_[i], lines[i].colour);
    }

    QString why;
    // An explanation is due when something is still unrestored, nothing can be restored and no
    // restore is under way. The first blocked item's reason stands for all of them.
    if (undone < total && undoable == 0 && !sending) {
        for (const AIProposal& p : items) {
            if (p.undo == AIUndoState::done)
                continue;
            if (const std::optional<QString> blocked = ai_->undoBlocked(p)) {
                why = L10n::display(*blocked);
                break;
            }
        }
    }
    reason_->setVisible(!why.isEmpty());
    reason_->setText(why);
}

QString BatchCard::titleText() const
{
    return title_->text();
}

QString BatchCard::countText() const
{
    return count_->text();
}

// isVisibleTo(this) asks whether the label would be seen if the card were, so the answer holds for
// a card not on screen as well. A hidden note gives an empty string.
QString BatchCard::excludedNote() const
{
    return applyFooter_->isVisibleTo(this) && excluded_->isVisibleTo(this) ? excluded_->text() : QString();
}

// The applied footer may not have been made yet; until it is there and shown, there is no status.
QString BatchCard::statusText() const
{
    return appliedFooter_ && appliedFooter_->isVisibleTo(this) ? status_->text() : QString();
}

// Gives the notices now shown, in the order of the table in showAppliedFooter().
QStringList BatchCard::notices() const
{
    QStringList out;
    if (!appliedFooter_ || !appliedFooter_->isVisibleTo(this))
        return out;
    for (QLabel* notice : notices_) {
        if (notice->isVisibleTo(this))
            out << notice->text();
    }
    return out;
}

QString BatchCard::refusedText(const AIRefusal& refusal)
{
    QString text = L10n::text(TranslationText { QStringLiteral("거부된 변경 {0}개"), { QString::number(refusal.count) } });
    // The reasons were put in words when the AI proposed; they follow the
    // screen's language since, as the rest of the card does. One reason
    // stands after the count; several each get a line with their count, so
    // no refusal is explained by another's reason.
    if (refusal.reasons.size() == 1) {
        // A single reason without words adds nothing after the count, while in a list of several
        // it gets a general text, as its line would otherwise be blank.
        if (!refusal.reasons.front().why.isEmpty())
            text += QStringLiteral(" — ") + L10n::displayStored(refusal.reasons.front().why);
        return text;
    }
    // Further reasons are summed into one line. With eight reasons of one item each, six get lines
    // and the last line counts 2.
    constexpr size_t shownReasons = 6;
    int rest = 0;
    for (size_t i = 0; i < refusal.reasons.size(); ++i) {
        const AIRefusal::Reason& reason = refusal.reasons[i];
        if (i >= shownReasons) {
            rest += reason.count;
            continue;
        }
        const QString why = reason.why.isEmpty() ? L10n::text(QStringLiteral("값 오류")) : L10n::displayStored(reason.why);
        text += QLatin1Char('\n')
            + L10n::text(TranslationText { QStringLiteral("· {0} ({1}개)"), { why, QString::number(reason.count) } });
    }
    if (rest > 0)
        text += QLatin1Char('\n')
            + L10n::text(TranslationText { QStringLiteral("· 다른 이유로 {0}개"), { QString::number(rest) } });
    return text;
}

QString BatchCard::renamedLine() const
{
    return renamed_->isVisibleTo(this) ? renamed_->text() : QString();
}

QString BatchCard::refusedLine() const
{
    return refused_->isVisibleTo(this) ? refused_->text() : QString();
}

QString BatchCard::reasonLine() const
{
    return appliedFooter_ && appliedFooter_->isVisibleTo(this) && reason_->isVisibleTo(this) ? reason_->text() : QString();
}

bool BatchCard::restoring() const
{
    return appliedFooter_ && appliedFooter_->isVisibleTo(this) && restoringLabel_->isVisibleTo(this);
}

HoldButton* BatchCard::restoreHold() const
{
    // Read by tests of cards never applied too: the footer is made hidden.
    if (!appliedFooter_) {
        auto* self = const_cast<BatchCard*>(this);
        self->buildAppliedFooter();
        // Hidden explicitly, since the layout of a visible card would otherwise show the new
        // child. refresh() shows it once the whole batch is applied.
        self->appliedFooter_->setVisible(false);
    }
    return restoreHold_;
}
