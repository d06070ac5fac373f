/*
 * Shows a strip's sections as a row of cards, either at full size or scaled down. refresh() works
 * out the section list, keeps the cards if the list is unchanged and rebuilds them if not;
 * relayout() then sizes them and moves each between the plain row and the graphics scene. A strip
 * without sections gets a note and no layout. A change of strip or of tracked state goes through
 * refresh(), while a resize goes straight to relayout().
 */
#include "pages/channel/ChannelDetailPage.h"

#include "controls/NotHere.h"
#include "controls/ProxyHost.h"
#include "l10n/L10n.h"
#include "look/TestMark.h"
#include "model/MixerModel.h"
#include "pages/channel/ChDynSection.h"
#include "pages/channel/ChEQSection.h"
#include "pages/channel/ChInputSection.h"
#include "pages/channel/ChMainOutSection.h"
#include "pages/channel/ChSendsSection.h"

#include <QGraphicsProxyWidget>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedLayout>

namespace {

using Kind = Strip::Kind;

bool isAnyOf(const Strip& strip, std::initializer_list<Kind> kinds)
{
    for (Kind k : kinds) {
        if (strip.is(k))
            return true;
    }
    return false;
}

// The view of the card row: scrolls both ways with its bars hidden and
// draws the row at the page's scale from its top-left corner.
class ChannelRowView : public ProxyView {
public:
    ChannelRowView(QGraphicsScene* scene, QWidget* parent) : ProxyView(scene, parent)
    {
        setObjectName(QStringLiteral("channel-detail-row"));
        setFrameShape(QFrame::NoFrame);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setAlignment(Qt::AlignLeft | Qt::AlignTop);
        // relayout() sets the transform and the scroll position itself; an anchor would shift the
        // row on each resize or change of scale.
        setTransformationAnchor(QGraphicsView::NoAnchor);
        setResizeAnchor(QGraphicsView::NoAnchor);
        setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform);
        setBackgroundBrush(Qt::NoBrush);
        setStyleSheet(QStringLiteral("QGraphicsView { background: transparent; border: none; }"));
        viewport()->setAutoFillBackground(false);
    }
};

} // namespace

QString ChannelDetailPage::name(Sec sec)
{
    switch (sec) {
    case Sec::input: return QStringLiteral("input");
    case Sec::gate: return QStringLiteral("gate");
    case Sec::eq: return QStringLiteral("eq");
    case Sec::comp: return QStringLiteral("comp");
    case Sec::sends: return QStringLiteral("sends");
    case Sec::main: return QStringLiteral("main");
    }
    return QString();
}

// The order of the pushes is the order of the cards, and refresh() compares the whole list with
// shown_ to decide on a rebuild.
std::vector<ChannelDetailPage::Sec> ChannelDetailPage::sections(const Strip& strip, const MixerProfile& profile)
{
    std::vector<Sec> out;
    if (strip.is(Kind::ch)) {
        out.push_back(Sec::input);
        out.push_back(Sec::gate);
    }
    if (isAnyOf(strip, { Kind::ch, Kind::fxrtn, Kind::bus, Kind::auxin, Kind::mtx, Kind::aux, Kind::lr, Kind::mono }))
        out.push_back(Sec::eq);
    if (isAnyOf(strip, { Kind::ch, Kind::bus, Kind::mtx, Kind::lr, Kind::mono }))
        out.push_back(Sec::comp);
    // A bus, LR or mono strip has sends as soon as the console has a matrix. For the others the
    // loop looks for one target the strip can send to and stops there.
    bool sends = profile.matrices >= 1 && isAnyOf(strip, { Kind::bus, Kind::lr, Kind::mono });
    for (const SendTarget& target : profile.sendTargets()) {
        if (sends)
            break;
        sends = strip.send(target).has_value();
    }
    if (sends)
        out.push_back(Sec::sends);
    if (isAnyOf(strip, { Kind::ch, Kind::fxrtn, Kind::bus, Kind::fxsend, Kind::auxin, Kind::aux, Kind::lr }))
        out.push_back(Sec::main);
    return out;
}

ChannelDetailPage::ChannelDetailPage(MixerModel& model, const Strip& strip, QWidget* parent, MeterHub* hub,
                                     const Clock* clock)
    : QWidget(parent), model_(model), strip_(strip), hub_(hub), clock_(clock)
{
    setObjectName(QStringLiteral("ChannelDetailPage"));
    stack_ = new QStackedLayout(this);
    stack_->setContentsMargins(0, 0, 0, 0);
    // At full size the cards are plain widgets in a row that scrolls; only
    // a row drawn smaller goes through the scene, which repaints an item's
    // changes as one rectangle and costs far more per meter frame.
    plain_ = new QScrollArea(this);
    plain_->setObjectName(QStringLiteral("channel-detail-plain"));
    plain_->setFrameShape(QFrame::NoFrame);
    // The cards' controls take the keyboard, not the row around them.
    plain_->setFocusPolicy(Qt::NoFocus);
    plain_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    plain_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The row keeps the size relayout() gives it, so it can be wider than the viewport and scroll.
    plain_->setWidgetResizable(false);
    plain_->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; border: none; }"));
    plain_->viewport()->setAutoFillBackground(false);
    row_ = new QWidget;
    row_->setObjectName(QStringLiteral("channel-detail-cards"));
    row_->setAutoFillBackground(false);
    plain_->setWidget(row_);
    stack_->addWidget(plain_);
    scene_ = new QGraphicsScene(this);
    view_ = new ChannelRowView(scene_, this);
    stack_->addWidget(view_);
    // Comes last because relayout() needs the stack, the row, the scene and the view.
    refresh();
}

std::vector<ChannelDetailPage::Sec> ChannelDetailPage::sections() const
{
    return sections(strip_, model_.profile());
}

void ChannelDetailPage::setStrip(const Strip& strip)
{
    if (strip == strip_)
        return;
    strip_ = strip;
    refresh();
}

NotHere* ChannelDetailPage::note() const
{
    // The note is kept after a strip with sections takes over, so its existence alone does not
    // mean it is showing.
    return note_ && stack_->currentWidget() == note_ ? note_.data() : nullptr;
}

// The new card has no parent, so the caller has to give it one, as rebuildCards() does.
ChSection* ChannelDetailPage::section(Sec sec, const ChLayout& lay)
{
    switch (sec) {
    case Sec::input: return new ChInputSection(model_, strip_, lay);
    case Sec::gate: return new ChDynSection(model_, strip_, true, lay, nullptr, hub_, clock_);
    case Sec::eq: return new ChEQSection(model_, strip_, lay, nullptr, hub_);
    case Sec::comp: return new ChDynSection(model_, strip_, false, lay, nullptr, hub_, clock_);
    case Sec::sends: return new ChSendsSection(model_, strip_, lay);
    case Sec::main: return new ChMainOutSection(model_, strip_, lay);
    }
    return nullptr;
}

void ChannelDetailPage::refresh()
{
    ObservationScope scope(tracker_);
    const MixerProfile& profile = model_.profile();
    const std::vector<Sec> secs = sections(strip_, profile);
    if (secs.empty()) {
        const QString text = L10n::text(QStringLiteral("{0}은(는) 페이더 · 뮤트만 있습니다"), profile.label(strip_));
        // The text carries the strip's label, so another strip without sections gets a new note,
        // while an unchanged text keeps the old one.
        if (!note_ || note_->text() != text) {
            if (note_) {
                stack_->removeWidget(note_);
                note_->deleteLater();
            }
            note_ = new NotHere(text, this);
            stack_->addWidget(note_);
        }
        stack_->setCurrentWidget(note_);
        // Empties shown_ as well, so a resize leaves the note in front and the next strip with
        // sections differs from shown_ and gets new cards.
        rebuildCards({});
        return;
    }
    if (secs != shown_)
        rebuildCards(secs);
    else {
        // An equal list means the same kinds of card in the same order, so each can take the new
        // strip in place.
        for (ChSection* card : cards_)
            card->setStrip(strip_);
    }
    relayout();
}

void ChannelDetailPage::rebuildCards(const std::vector<Sec>& secs)
{
    for (ChSection* card : cards_) {
        // deleteLater() waits for the event loop, so without hiding it the old card could still be
        // seen beside the new ones. A card in the scene takes its proxy with it when it is
        // deleted.
        card->hide();
        card->deleteLater();
    }
    cards_.clear();
    shown_ = secs;
    for (Sec sec : secs) {
        // Starts with the layout of the last relayout() and in the plain row, even if the page is
        // scaled. The relayout() that follows in refresh() corrects both.
        ChSection* card = section(sec, lay_);
        card->setAutoFillBackground(false);
        TestMark::set(card, { QStringLiteral("channel-detail:") + name(sec) });
        card->setParent(row_);
        card->show();
        cards_.push_back(card);
    }
}

void ChannelDetailPage::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    relayout();
}

void ChannelDetailPage::relayout()
{
    if (shown_.empty())
        return;
    const QSize offered = size();
    sizing_ = ChannelPageSizing::fit(offered.width(), offered.height(), int(shown_.size()));
    lay_ = ChLayout::make(sizing_.cardWidth, sizing_.height);
    const bool scaled = sizing_.scale < 1;
    row_->resize(int(std::lround(sizing_.contentWidth)), int(std::lround(sizing_.height)));
    double x = 0;
    for (ChSection* card : cards_) {
        // x itself stays unrounded, so errors do not add up along the row: with a step of 260.4
        // the cards start at 0, 260 and 521.
        const QRect place(int(std::lround(x)), 0, int(std::lround(sizing_.cardWidth)), int(std::lround(sizing_.height)));
        // The card takes its new layout before its new place: a proxy keeps
        // its widget no smaller than the widget's own minimum, which the old,
        // wider layout still sets.
        card->setLay(lay_);
        // The proxy tells where the card is now: null means the plain row. A card therefore moves
        // only when it is on the wrong side, not on each resize.
        QGraphicsProxyWidget* item = card->graphicsProxyWidget();
        if (scaled && !item) {
            item = ProxyHost::embed(card, scene_);
            card->setAttribute(Qt::WA_TranslucentBackground);
            card->show();
        } else if (!scaled && item) {
            // The widget has to be released first, because deleting a proxy also deletes the
            // widget it holds.
            item->setWidget(nullptr);
            delete item;
            item = nullptr;
            // setParent() hides a widget, so show() has to follow it.
            card->setParent(row_);
            card->show();
        }
        if (item)
            item->setGeometry(QRectF(place));
        else
            card->setGeometry(place);
        x += sizing_.cardWidth + ChannelPageSizing::gap;
    }
    scene_->setSceneRect(QRectF(0, 0, sizing_.contentWidth, sizing_.height));
    // Cards keep their full-size coordinates in the scene and only the view shrinks them: at scale
    // 0.9, a row 1000 wide covers 900.
    view_->setTransform(QTransform::fromScale(sizing_.scale, sizing_.scale));
    if (scaled) {
        // An offset left from an earlier size would cut off the start of the row. The plain row
        // keeps its scroll position.
        view_->horizontalScrollBar()->setValue(0);
        view_->verticalScrollBar()->setValue(0);
    }
    stack_->setCurrentWidget(scaled ? static_cast<QWidget*>(view_) : plain_);
}
