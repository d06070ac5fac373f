#include "shell/WorkingScreen.h"

#include "feedback/FeedbackCore.h"
#include "environment/AppHooks.h"
#include "environment/AssistantHandle.h"
#include "controls/KeyboardFocus.h"
#include "shell/DrawerCover.h"
#include "shell/MixerArea.h"
#include "shell/MixerWindowLayout.h"
#include "shell/SideDrawer.h"
#include "shell/UnsentEditsKey.h"
#include "topbar/TopBar.h"

#include <QApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include <utility>

namespace {
void callByName(QWidget* view, const char* slot, double value)
{
    if (view && view->metaObject()->indexOfMethod(QByteArray(slot) + "(double)") >= 0)
        QMetaObject::invokeMethod(view, slot, Qt::DirectConnection, Q_ARG(double, value));
}

// The screen's insets: 12 at the sides and the bottom, 6 at the top; the
// bottom keeps only 6 while the update notice shows, 4 above the top bar.
constexpr int screenInset = 12;
constexpr int screenTopInset = 6;
constexpr int screenInsetUnderNotice = 6;
constexpr int screenNoticeGap = 4;
} // namespace

WorkingScreen::WorkingScreen(AppEnvironment& env, QWidget* parent)
    : QWidget(parent)
    , env_(env)
{
    setObjectName(QStringLiteral("WorkingScreen"));
    const ShellViews& views = env.hooks.views;

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(screenInset, screenTopInset, screenInset, screenInset);
    column->setSpacing(10);
    // The update notice stands close above the top bar, its own frame
    // setting it apart: what it takes of the height is taken from the
    // rows below, the pages' row by its share (see relayout).
    auto* head = new QVBoxLayout;
    head->setSpacing(screenNoticeGap);
    if (views.updateBanner) {
        banner_ = views.updateBanner(env);
        if (banner_) {
            head->addWidget(banner_);
            banner_->installEventFilter(this);
        }
    }
    topBar_ = views.topBar ? views.topBar(env) : new QWidget;
    head->addWidget(topBar_);
    // Edits the console never received before a lost link: a key in the
    // bar's empty gap opens their notice, so its coming moves nothing.
    unsent_ = new UnsentEditsKey(env.model, this);
    if (auto* bar = qobject_cast<TopBar*>(topBar_))
        bar->setNotice(unsent_);
    else
        head->addWidget(unsent_);
    column->addLayout(head);

    mixerRow_ = new QWidget(this);
    mixerRow_->setObjectName(QStringLiteral("MixerRow"));
    auto* row = new QHBoxLayout(mixerRow_);
    row->setContentsMargins(0, 0, 0, 0);
    mixerArea_ = new MixerArea(env, mixerRow_);
    row->addWidget(mixerArea_, 1);
    if (views.rightSidebar) {
        sidebar_ = views.rightSidebar(env, MixerWindowLayout::pageHeight(height()));
        row->addWidget(sidebar_);
    }
    column->addWidget(mixerRow_, 1);
    mixerRow_->installEventFilter(this);

    drawer_ = new SideDrawer(this);
    // The drawer lies over the whole row's corner: the page and the right
    // sidebar beneath it alike take no click and no keyboard there.
    cover_ = new DrawerCover(mixerRow_);

    connect(&env.model, &MixerModel::profileChanged, this, [this] {
        updateSpacing();
        relayout();
    });
    connect(&env.feedback, &FeedbackCore::visibleChanged, this, &WorkingScreen::updateDrawer);
    connect(&env.assistant, &AssistantHandle::visibleChanged, this, &WorkingScreen::updateDrawer);
    updateSpacing();
    updateDrawer();
    fitBanner();
}

void WorkingScreen::updateSpacing()
{
    // Tighter on X32 consoles, whose strip row is wider.
    static_cast<QHBoxLayout*>(mixerRow_->layout())->setSpacing(env_.model.profile().isX32() ? 4 : 10);
}

void WorkingScreen::relayout()
{
    // The notice may show or hide while the screen is still being built.
    if (!mixerArea_)
        return;
    // Both sizes follow the whole window content, which this screen fills;
    // the pages' row is as high as in a window lower by what the update
    // notice takes, so the notice costs it its share and no more.
    const double pageH = MixerWindowLayout::pageHeight(height() - bannerTaken());
    mixerArea_->setPageHeight(pageH);
    callByName(sidebar_, "setPageH", pageH);
    callByName(topBar_, "setLead", MixerWindowLayout::tabLead(width(), env_.model.profile()));
}

void WorkingScreen::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    relayout();
}

bool WorkingScreen::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == banner_) {
        const bool shownOrHidden = event->type() == QEvent::Show || event->type() == QEvent::Hide;
        if (shownOrHidden)
            fitBanner();
        // A notice of a new height (another phase, another language) takes
        // another height from the rows.
        if (shownOrHidden || event->type() == QEvent::Resize)
            relayout();
    }
    if (watched == mixerRow_ && (event->type() == QEvent::Resize || event->type() == QEvent::Move)) {
        drawer_->place(mixerRow_->geometry());
        coverPages();
    }
    return QWidget::eventFilter(watched, event);
}

void WorkingScreen::fitBanner()
{
    // While the notice shows, the row below keeps half its bottom inset.
    const bool shown = banner_ && banner_->isVisibleTo(this);
    layout()->setContentsMargins(screenInset, screenTopInset, screenInset, shown ? screenInsetUnderNotice : screenInset);
}

int WorkingScreen::bannerTaken() const
{
    if (!banner_ || !banner_->isVisibleTo(this))
        return 0;
    return banner_->height() + screenNoticeGap - (screenInset - screenInsetUnderNotice);
}

void WorkingScreen::updateDrawer()
{
    const int want = env_.feedback.visible() ? 1 : env_.assistant.visible() ? 2 : 0;
    if (want == shown_)
        return;
    const bool opening = shown_ == 0;
    shown_ = want;
    // A panel that goes while it holds the keyboard would have Qt hand it
    // to the next control in the chain, as likely as not a console key
    // that the next Space or Return presses: it is taken first, and given
    // back where it was when the drawer opened when that was a text box,
    // otherwise to nothing.
    QWidget* focus = QApplication::focusWidget();
    const bool drawerHadIt = focus && drawer_->isAncestorOf(focus);
    if (opening)
        returnTo_ = focus && !drawerHadIt && KeyboardFocus::editsText(focus) ? focus : nullptr;
    if (drawerHadIt)
        focus->clearFocus();
    const ShellViews& views = env_.hooks.views;
    QWidget* panel = nullptr;
    if (want == 1 && views.feedbackPanel)
        panel = views.feedbackPanel(env_);
    else if (want == 2 && views.aiPanel)
        panel = views.aiPanel(env_);
    drawer_->place(mixerRow_->geometry());
    drawer_->setPanel(panel);
    coverPages();
    if (want == 0) {
        const QPointer<QWidget> back = std::exchange(returnTo_, nullptr);
        if (drawerHadIt && back && back->window() == window() && KeyboardFocus::mayHold(back))
            back->setFocus(Qt::OtherFocusReason);
    }
}

void WorkingScreen::coverPages()
{
    // What the open drawer's body lies over, in the window's coordinates.
    // Its shadow only darkens what lies beside it: that stays in sight.
    QRect cover;
    if (drawer_->isOpen())
        cover = QRect(mapTo(window(), drawer_->geometry().topLeft()), drawer_->size());
    cover_->setCover(cover);
}
