/*
 * Lays out page tabs, a flexible gap, the tools, an optional badge and the connection pill in one
 * row, and turns clicks into calls on the model, the environment or the supplied actions. State
 * and width travel separately: refresh() reads the state and rewrites tabs and tools, while
 * resizeEvent() picks a TopBarWidth that applyWidth() pushes into spacings, faces, badge and pill.
 * build() has to run before both, as they use its widgets without checking for them. The connect
 * popover is made on demand and followed through popover_.
 */
#include "topbar/TopBar.h"

#include "feedback/FeedbackCore.h"
#include "look/KeyText.h"
#include "l10n/L10n.h"
#include "model/MixerModel.h"
#include "environment/AppHooks.h"
#include "environment/AssistantHandle.h"
#include "environment/OfflineControl.h"
#include "environment/TabKeys.h"
#include "look/Theme.h"
#include "topbar/ConnectPopover.h"
#include "topbar/ConnectView.h"
#include "topbar/ConnectionPill.h"
#include "look/ReportMid.h"
#include "look/TestMark.h"
#include "topbar/ToolFace.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QPainter>
#include <QSpacerItem>
#include <QVBoxLayout>

#include <cmath>

namespace {

constexpr int barHeight = 50;

// The hairline between the file tools and the console tools.
class ToolSeparator : public QWidget {
public:
    explicit ToolSeparator(QWidget* parent)
        : QWidget(parent)
    {
        setInset(3);
    }
    void setInset(double inset)
    {
        inset_ = inset;
        // The widget is the 1-pixel line plus the inset on both sides: an inset of 3 gives a width
        // of 7 with the line at x = 3.
        setFixedSize(int(std::lround(1 + 2 * inset)), 30);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.fillRect(QRectF(inset_, 0, 1, 30), Theme::edge);
    }

private:
    double inset_ = 3;
};

// Calls a slot by name, because the badge view arrives as a plain QWidget. A null view, or one
// without a slot of this signature, is passed over silently. The direct connection makes the slot
// finish before applyWidth() goes on to lay out the row.
void callByName(QWidget* view, const char* slot, bool a, bool b)
{
    if (view && view->metaObject()->indexOfMethod(QByteArray(slot) + "(bool,bool)") >= 0)
        QMetaObject::invokeMethod(view, slot, Qt::DirectConnection, Q_ARG(bool, a), Q_ARG(bool, b));
}

} // namespace

TopBar::TopBar(AppEnvironment& env, TopBarActions actions, QWidget* parent)
    : QWidget(parent)
    , env_(env)
    , actions_(std::move(actions))
    , tracker_(this, [this] { refresh(); })
{
    setObjectName(QStringLiteral("TopBar"));
    setFixedHeight(barHeight);
    build();
    connect(&env_.feedback, &FeedbackCore::visibleChanged, this, &TopBar::refresh);
    connect(&env_.feedback, &FeedbackCore::enabledChanged, this, &TopBar::refresh);
    connect(&env_.assistant, &AssistantHandle::visibleChanged, this, &TopBar::refresh);
    connect(&env_.offline, &OfflineControl::changed, this, &TopBar::refresh);
    // Needed even if the class equals the default width_, because resizeEvent() applies a class
    // only when it differs.
    applyWidth(TopBarWidth::of(width()));
    refresh();
}

TopBar::~TopBar()
{
    // The popover goes first, while the pill it was made with and the members its callbacks reach
    // through this still exist.
    if (popover_)
        delete popover_.data();
}

void TopBar::build()
{
    row_ = new QHBoxLayout(this);
    row_->setContentsMargins(0, 0, 0, 0);

    tabRow_ = new QWidget(this);
    tabRow_->setObjectName(QStringLiteral("TopBarTabs"));
    tabRow_->setFixedHeight(barHeight);
    tabLayout_ = new QHBoxLayout(tabRow_);
    tabLayout_->setContentsMargins(0, 0, 0, 0);
    tabLayout_->setSpacing(2);
    // Holds the tab row at exactly the size of its faces, so spare width goes to the gap instead.
    tabLayout_->setSizeConstraint(QLayout::SetFixedSize);
    for (Page page : Pages::all()) {
        const QString raw = Pages::rawValue(page);
        auto* face = new ToolFace(Pages::symbol(page), raw, tabRow_);
        face->setXicon(raw.toLower());
        face->setMarks({ QStringLiteral("tab ") + raw });
        connect(face, &QAbstractButton::clicked, this, [this, page] {
            // The page shown already stays, and nothing is announced.
            env_.model.setPage(page);
        });
        tabLayout_->addWidget(face, 0, Qt::AlignVCenter);
        // refresh() indexes tabs_ by the page's numeric value, so Pages::all() must list the pages
        // in that order, starting from 0.
        tabs_.push_back(face);
    }
    // The first tab can move without the bar being resized, for instance when the lead changes,
    // and its middle has to be published again then.
    tabs_.front()->installEventFilter(this);
    row_->addWidget(tabRow_, 0, Qt::AlignVCenter);

    gap_ = new QSpacerItem(6, 0, QSizePolicy::Expanding, QSizePolicy::Minimum);
    row_->addSpacerItem(gap_);

    toolRow_ = new QWidget(this);
    toolRow_->setObjectName(QStringLiteral("TopBarTools"));
    toolRow_->setFixedHeight(barHeight);
    toolLayout_ = new QHBoxLayout(toolRow_);
    toolLayout_->setContentsMargins(0, 0, 0, 0);
    toolLayout_->setSizeConstraint(QLayout::SetFixedSize);
    // Default inputs are enough to learn which tools exist; refresh() fills in their real state. A
    // tool has to be in this list to get a face, because refresh() makes none and skips ids it
    // cannot find.
    for (const TopBarTools::Tool& tool : TopBarTools::tools(TopBarTools::Inputs {})) {
        if (tool.id == TopBarTools::Id::separator) {
            separator_ = new ToolSeparator(toolRow_);
            separator_->setObjectName(QStringLiteral("TopBarSeparator"));
            toolLayout_->addWidget(separator_, 0, Qt::AlignVCenter);
            continue;
        }
        auto* face = new ToolFace(tool.symbol, tool.title, toolRow_);
        face->setMarks(tool.marks);
        face->setToolTip(tool.title);
        const TopBarTools::Id id = tool.id;
        connect(face, &QAbstractButton::clicked, this, [this, id] { act(id); });
        toolLayout_->addWidget(face, 0, Qt::AlignVCenter);
        tools_[id] = face;
    }
    // The utility tool must be in the default list: operator[] would add a null entry for a
    // missing id and this call would go through it.
    tools_[TopBarTools::Id::utility]->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_U));
    row_->addWidget(toolRow_, 0, Qt::AlignVCenter);

    badge_ = new QWidget(this);
    TestMark::set(badge_, { QStringLiteral("toolbar-xtouch") });
    auto* badgeLayout = new QVBoxLayout(badge_);
    badgeLayout->setContentsMargins(0, 0, 0, 0);
    if (actions_.xtouchBadge)
        badgeView_ = actions_.xtouchBadge(env_, actions_.previewXTouch);
    if (badgeView_)
        badgeLayout->addWidget(badgeView_, 0, Qt::AlignCenter);
    // Without a badge view the holder stays hidden, and a hidden widget takes no room in the row.
    badge_->setVisible(badgeView_ != nullptr);
    row_->addWidget(badge_, 0, Qt::AlignVCenter);

    // The pill stands at the right of a slot as wide as it grows: a longer
    // status ("2 writes unconfirmed") takes the slot's empty part, never
    // the tools' places.
    pillSlot_ = new QWidget(this);
    pillSlot_->setObjectName(QStringLiteral("TopBarPillSlot"));
    auto* pillLine = new QHBoxLayout(pillSlot_);
    pillLine->setContentsMargins(0, 0, 0, 0);
    pillLine->setSpacing(0);
    pillLine->addStretch(1);
    pill_ = new ConnectionPill(env_.model, env_.offline, pillSlot_);
    connect(pill_, &QAbstractButton::clicked, this, &TopBar::toggleConnect);
    pillLine->addWidget(pill_, 0, Qt::AlignVCenter);
    pillSlot_->installEventFilter(this);
    row_->addWidget(pillSlot_, 0, Qt::AlignVCenter);
    keepPillRoom();
}

// Fixes the slot to the widest the pill may need rather than to its present width, so the tools
// stay put as the status text changes. An equal size is not set again, so a layout request that
// alters nothing leaves the row alone.
void TopBar::keepPillRoom()
{
    const QSize room(pill_->reservedWidth(), pill_->sizeHint().height());
    if (pillSlot_->minimumSize() != room || pillSlot_->maximumSize() != room)
        pillSlot_->setFixedSize(room);
}

void TopBar::setNotice(QWidget* notice)
{
    // Between the gap after the tabs and one of its own, both flexible: it
    // takes the room they hold, and the tools keep theirs.
    const int at = row_->indexOf(toolRow_);
    noticeGap_ = new QSpacerItem(int(std::lround(width_.gapMin)), 0, QSizePolicy::Expanding, QSizePolicy::Minimum);
    // Both insertions use the same index, so the notice pushes the spacer to its right: gap_,
    // notice, noticeGap_, tools. noticeGap_ remembers a single spacer, the one applyWidth()
    // resizes, so call this once.
    row_->insertSpacerItem(at, noticeGap_);
    row_->insertWidget(at, notice, 0, Qt::AlignVCenter);
    row_->invalidate();
}

// Gives null for an id without a face, such as the separator; callers have to check.
ToolFace* TopBar::tool(TopBarTools::Id id) const
{
    const auto it = tools_.find(id);
    return it == tools_.end() ? nullptr : it->second;
}

void TopBar::refresh()
{
    // Opened ahead of the model reads. tracker_ was built with refresh() as its callback, so
    // further reads that should bring a refresh belong below this line.
    ObservationScope scope(tracker_);
    MixerModel& m = env_.model;
    const MixerProfile& profile = m.profile();
    const Page shown = m.page();
    for (Page page : Pages::all()) {
        ToolFace* face = tabs_[size_t(page)];
        const QString title = Pages::title(page, profile);
        face->setTitle(title);
        face->setLit(page == shown);
        // A page without a key gets an empty string here, so its tooltip is the title and two
        // spaces.
        face->setToolTip(title + QStringLiteral("  ") + TabKeys::key(page, profile).value_or(QString()));
    }

    TopBarTools::Inputs in;
    in.undo = m.manualEdits().state(m.editHost());
    // demo() counts only while an offline session has a port; port 0 means there is none.
    in.demo = env_.offline.port() != 0 && env_.offline.demo();
    // Without a canPaste action the input is false, and the model is not asked.
    in.canPaste = actions_.canPaste && actions_.canPaste(m);
    in.sheet = m.sheet();
    in.x32 = profile.isX32();
    in.feedbackVisible = env_.feedback.visible();
    in.feedbackEnabled = env_.feedback.enabled();
    in.aiVisible = env_.assistant.visible();
    for (const TopBarTools::Tool& tool : TopBarTools::tools(in)) {
        ToolFace* face = this->tool(tool.id);
        // The separator ends up here, as it is kept in separator_ and not in tools_.
        if (!face)
            continue;
        face->setTitle(tool.title);
        face->setEnabled(tool.enabled);
        face->setLit(tool.lit);
        face->setDot(tool.dot);
        face->setVisible(tool.shown);
        face->setMarks(tool.marks);
        // The undo log explains its state better than the title does.
        face->setToolTip(tool.id == TopBarTools::Id::undo ? KeyText::native(m.manualEdits().help(m.editHost())) : tool.title);
    }
}

// The save, load and paste actions are optional, and a click without one does nothing. Sheets are
// set, not toggled, so a second click asks for the same sheet again. The faces are not touched
// here; they follow when the changed state leads back to refresh().
void TopBar::act(TopBarTools::Id id)
{
    using Id = TopBarTools::Id;
    using Sheet = MixerModel::Sheet;
    MixerModel& m = env_.model;
    switch (id) {
    case Id::undo:
        // Uses the same edit host from which refresh() takes the undo state and its tooltip, so
        // the click acts on what the button describes.
        m.manualEdits().undo(m.editHost());
        break;
    case Id::save:
        if (actions_.save)
            actions_.save(m);
        break;
    case Id::load:
        if (actions_.load)
            actions_.load(m);
        break;
    case Id::copy:
        m.setSheet(Sheet::copy);
        break;
    case Id::paste:
        if (actions_.openPaste)
            actions_.openPaste(m);
        break;
    case Id::scenes:
        m.setSheet(Sheet::scenes);
        break;
    case Id::presets:
        m.setSheet(Sheet::presets);
        break;
    case Id::library:
        m.setSheet(Sheet::library);
        break;
    case Id::utility:
        m.setSheet(Sheet::utility);
        break;
    case Id::feedback:
        // Flips the present state; visibleChanged is connected to refresh(), which then updates
        // the face.
        env_.feedback.setVisible(!env_.feedback.visible());
        break;
    case Id::ai:
        env_.assistant.setVisible(!env_.assistant.visible());
        break;
    case Id::separator:
        break;
    }
}

void TopBar::setLead(double lead)
{
    // An infinite lead would pass through max() below and reach lround(), which has no valid
    // result for it; NaN is turned to 0 here as well.
    if (!std::isfinite(lead))
        lead = 0;
    lead = std::max(0.0, lead);
    if (lead == lead_)
        return;
    lead_ = lead;
    // Goes through the whole layout with the present class. The lead is stored even when that
    // class does not use it, and takes effect once a class with its lead flag set is applied.
    applyWidth(width_);
}

void TopBar::applyWidth(const TopBarWidth& width)
{
    width_ = width;
    row_->setSpacing(int(std::lround(width.spacing)));
    tabLayout_->setContentsMargins(width.lead ? int(std::lround(lead_)) : 0, 0, 0, 0);
    gap_->changeSize(int(std::lround(width.gapMin)), 0, QSizePolicy::Expanding, QSizePolicy::Minimum);
    if (noticeGap_)
        noticeGap_->changeSize(int(std::lround(width.gapMin)), 0, QSizePolicy::Expanding, QSizePolicy::Minimum);
    toolLayout_->setSpacing(int(std::lround(width.toolSpacing)));
    for (auto& [id, face] : tools_) {
        ToolFaceLayout layout = width.tool;
        // This face never goes below 48: in a class of 40 the others shrink to 40 while it stays
        // wider. Its caption size still follows the class.
        if (id == TopBarTools::Id::feedback)
            layout.width = std::max(layout.width, 48.0);
        face->setFaceLayout(layout);
    }
    static_cast<ToolSeparator*>(separator_)->setInset(width.separatorInset);
    callByName(badgeView_, "setLook", width.badgeCompact, width.badgeMinimal);
    pill_->setLook(width.pillWidth, width.pillCompact);
    // Comes after setLook(), so the room is measured for the pill's new look.
    keepPillRoom();
    // Lay out again now rather than a turn later, so no frame shows the
    // tools of one class in the places of another.
    tabLayout_->activate();
    toolLayout_->activate();
    // Changing a spacer's size does not notify its layout, so the row must be invalidated for
    // activate() to take in the new gaps. The two inner rows were activated first, so the outer
    // one works with their new sizes.
    row_->invalidate();
    row_->activate();
}

void TopBar::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    const TopBarWidth now = TopBarWidth::of(width());
    // Within one class a resize only stretches or shrinks the flexible gaps, which the layout does
    // by itself.
    if (!(now == width_))
        applyWidth(now);
    publishTabMid();
}

bool TopBar::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == tabs_.front() && (event->type() == QEvent::Move || event->type() == QEvent::Resize))
        publishTabMid();
    // The pill asked for another size: its lead changed (the offline badge
    // or the picture), so its widest did too.
    if (watched == pillSlot_ && event->type() == QEvent::LayoutRequest)
        keepPillRoom();
    // The filter only watches; passing the event on lets the tab and the slot still handle it.
    return QWidget::eventFilter(watched, event);
}

void TopBar::publishTabMid()
{
    // Only the first tab (Mixer) publishes; the others publish nothing.
    const std::optional<double> mid = ReportMid::value(tabs_.front(), true);
    // One resize can lead here twice, through resizeEvent() and through the event filter, so the
    // signal is sent only when the value differs.
    if (mid == tabMid_)
        return;
    tabMid_ = mid;
    emit mixerTabMidChanged();
}

void TopBar::toggleConnect()
{
    // A click on the pill while the popover is open closes it, and no new one is made.
    if (popover_) {
        closeConnect();
        return;
    }
    MixerModel& m = env_.model;
    auto* view = new ConnectView(
        m, env_.offline, [this] { closeConnect(); },
        [this, &m] {
            if (actions_.save)
                actions_.save(m);
        });
    popover_ = new ConnectPopover(pill_, view);
    // Clearing the pointer on closed() covers every way of closing that emits it, and makes the
    // next click build a fresh view.
    connect(popover_, &ConnectPopover::closed, this, [this] { popover_ = nullptr; });
    popover_->open();
}

void TopBar::closeConnect()
{
    // popover_ is not cleared here but by the handler of closed(). The view's own close callback
    // also comes this way.
    if (popover_)
        popover_->close();
}

ConnectView* TopBar::connectView() const
{
    // The cast relies on toggleConnect() building the popover around a ConnectView; another kind
    // of content would break it.
    return popover_ ? static_cast<ConnectView*>(popover_->content()) : nullptr;
}
