/*
 * Shows the one start view that fits the model's route: the idle panel, the choice card or the
 * connection card. Buttons in the views change the model's route, the model signals it, and
 * rebuild() replaces the whole layer with a new one. Each layer owns its view, layout helper and
 * fade, so deleting the layer ends them together. A view is never switched in place, which means
 * state kept only in a view is lost on each rebuild.
 */
#include "start/StartupWorkspace.h"

#include "l10n/L10n.h"
#include "l10n/LanguageSettings.h"
#include "model/MixerModel.h"
#include "environment/AutomatedRun.h"
#include "look/Icons.h"
#include "look/Theme.h"
#include "start/DorvelWordmark.h"
#include "start/StartCard.h"
#include "start/StartupCard.h"
#include "start/StartupText.h"
#include "updater/UpdateBanner.h"
#include "updater/Updater.h"
#include "look/TestMark.h"

#include <QGraphicsOpacityEffect>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// The idle panel: an invitation to begin, with the wordmark and the
// connection state along the top.
class IdlePanel : public QWidget {
public:
    // The centred invitation and the top strip are separate widgets in the same grid cell. The
    // strip therefore takes no height from the invitation, which stays in the middle when the
    // update banner changes size.
    IdlePanel(MixerModel& model, Updater& updater, FeedbackCore* feedback, QWidget* parent)
        : QWidget(parent)
    {
        TestMark::set(this, { QStringLiteral("startup-idle") });
        auto* grid = new QGridLayout(this);
        grid->setContentsMargins(0, 0, 0, 0);

        auto* centre = new QWidget(this);
        auto* stack = new QVBoxLayout(centre);
        stack->setContentsMargins(0, 0, 0, 0);
        stack->setSpacing(18);
        title_ = StartupText::label(centre, 22, QFont::DemiBold, Theme::text);
        title_->setAlignment(Qt::AlignCenter);
        stack->addWidget(title_, 0, Qt::AlignHCenter);
        subtitle_ = StartupText::label(centre, 14, QFont::Normal, Theme::dim);
        subtitle_->setAlignment(Qt::AlignCenter);
        stack->addWidget(subtitle_, 0, Qt::AlignHCenter);
        begin_ = new QPushButton(centre);
        begin_->setObjectName(QStringLiteral("startup-begin"));
        begin_->setAutoDefault(false);
        begin_->setFont(StartupText::sized(begin_->font(), 14));
        begin_->setMinimumHeight(34);
        begin_->setMinimumWidth(120);
        // With the model as context, the connection ends when either the button or the model is
        // destroyed.
        QObject::connect(begin_, &QPushButton::clicked, &model,
                         [&model] { model.setStartupRoute(StartupRoute::choices); });
        stack->addWidget(begin_, 0, Qt::AlignHCenter);
        grid->addWidget(centre, 0, 0, Qt::AlignCenter);

        auto* top = new QWidget(this);
        auto* topStack = new QVBoxLayout(top);
        topStack->setContentsMargins(24, 24, 24, 24);
        topStack->setSpacing(16);
        auto* row = new QHBoxLayout;
        row->addWidget(new DorvelWordmark(top), 0, Qt::AlignVCenter);
        row->addStretch(1);
        auto* state = new QHBoxLayout;
        state->setSpacing(6);
        auto* dot = new QLabel(top);
        // Rendered once for the pixel ratio at construction; refresh() does not renew it.
        dot->setPixmap(Icons::pixmap(QStringLiteral("circle.fill"), 12, Theme::dim, devicePixelRatioF()));
        state->addWidget(dot, 0, Qt::AlignVCenter);
        status_ = StartupText::label(top, 12, QFont::Normal, Theme::dim);
        state->addWidget(status_, 0, Qt::AlignVCenter);
        row->addLayout(state);
        topStack->addLayout(row);
        topStack->addWidget(new UpdateBanner(
            updater, true, [&updater] { return updater.blockReason(false); }, feedback, top));
        grid->addWidget(top, 0, 0, Qt::AlignTop);

        refresh();
        // The panel as context drops this connection when the panel is deleted, so the long-lived
        // settings object cannot call into a dead one.
        connect(&LanguageSettings::shared(), &LanguageSettings::languageChanged, this, [this] { refresh(); });
    }

private:
    void refresh()
    {
        title_->setText(L10n::text(QStringLiteral("작업을 시작해 주세요")));
        subtitle_->setText(L10n::text(QStringLiteral("믹서 연결 · 오프라인 편집 · 데모")));
        begin_->setText(L10n::text(QStringLiteral("시작하기")));
        status_->setText(L10n::text(QStringLiteral("연결 안 됨")));
    }

    QLabel* title_;
    QLabel* subtitle_;
    QPushButton* begin_;
    QLabel* status_;
};

// Keeps a card where it first stood: centred when the layer takes a new
// size, then growing and shrinking at its bottom, so a section that comes or
// goes (the network hints, a console found) moves nothing above it under
// the pointer. It moves up only as far as it must to keep a margin below it
// as wide as the one above: grown that far, it stands centred.
class KeptTop : public QObject {
public:
    // Being a child of the layer, the filter is deleted with it and needs no other owner.
    KeptTop(QWidget* layer, QGridLayout* holder, QWidget* card)
        : QObject(layer), layer_(layer), holder_(holder), card_(card)
    {
        layer->installEventFilter(this);
    }

protected:
    // In 800 of room a card of 300 is placed at 250. Grown to 400 it is limited to (800 - 400) / 2
    // = 200 and stands centred; shrunk back to 300 it stays at 200, because the limit rises but
    // nothing pushes it down. Only a resize of the layer centres it anew.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // card_ turns null if the card is destroyed before the layer, and the filter then does
        // nothing.
        if (watched != layer_ || !card_
            || (event->type() != QEvent::Resize && event->type() != QEvent::LayoutRequest))
            return false;
        // A card taller than the room would make the difference negative; the max below then puts
        // it at the top and keeps the clamp's upper bound from falling under its lower one.
        const int room = layer_->height();
        const int h = card_->sizeHint().height();
        if (event->type() == QEvent::Resize || top_ < 0)
            top_ = std::max(0, (room - h) / 2);
        else
            top_ = std::clamp(top_, 0, std::max(0, (room - h) / 2));
        // The same room and card height give the same margin again, so a layout request raised by
        // this settles instead of looping. Returning false lets the layer handle the event as
        // usual.
        holder_->setContentsMargins(0, top_, 0, 0);
        return false;
    }

private:
    QWidget* layer_;
    QGridLayout* holder_;
    QPointer<QWidget> card_;
    // Negative until the first placement, which makes a layout request that arrives before any
    // resize centre the card too.
    int top_ = -1;
};

} // namespace

StartupWorkspace::StartupWorkspace(MixerModel& model, OfflineControl& offline, Updater& updater, FeedbackCore* feedback,
                                   QWidget* parent)
    : QWidget(parent)
    , m_(model)
    , offline_(offline)
    , updater_(updater)
    , feedback_(feedback)
    , grid_(new QGridLayout(this))
{
    TestMark::set(this, { QStringLiteral("startup-workspace") });
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Theme::bg);
    pal.setColor(QPalette::WindowText, Theme::text);
    setPalette(pal);
    grid_->setContentsMargins(0, 0, 0, 0);
    // Visibility is read when the route changes, so a change made while the workspace is hidden
    // builds the new view without a fade.
    connect(&m_, &MixerModel::startupRouteChanged, this, [this] { rebuild(isVisible()); });
    rebuild(false);
}

// Spontaneous shows come from the window system, such as restoring a minimised window, and keep
// the current view. The first show keeps the one the constructor built, since shownOnce_ is set
// only after the test.
void StartupWorkspace::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Shown again (the working screen gave way): built afresh from the route.
    if (!event->spontaneous() && top_ && shownOnce_)
        rebuild(false);
    shownOnce_ = true;
}

QWidget* StartupWorkspace::makeIdle(QWidget* parent)
{
    return new IdlePanel(m_, updater_, feedback_, parent);
}

// Replaces the current layer with one built from the model's route; the new view is shown at once
// or faded in.
void StartupWorkspace::rebuild(bool fade)
{
    // A rebuild can start inside a click on a button of the old layer, so deletion waits for the
    // event loop. Hiding it first keeps it from showing beside the new layer meanwhile.
    if (top_) {
        top_->hide();
        top_->deleteLater();
    }
    const StartupRoute route = m_.startupRoute();
    shownRoute_ = route;
    auto* layer = new QWidget(this);
    auto* holder = new QGridLayout(layer);
    holder->setContentsMargins(0, 0, 0, 0);
    QWidget* view = nullptr;
    // Choices and demo share one class: the card reads the route from the model as it is built and
    // picks its own tiles.
    switch (route) {
    case StartupRoute::choices:
    case StartupRoute::demo:
        view = new StartupCard(m_, offline_, updater_, feedback_, layer);
        break;
    case StartupRoute::connection: {
        // The callbacks hold the model's address rather than this workspace. The first ends the
        // connection attempt at the idle panel, the second back at the choices.
        MixerModel* m = &m_;
        view = new StartCard(
            m_, [m] { m->cancelStartupConnection(StartupRoute::idle); },
            [m] { m->cancelStartupConnection(StartupRoute::choices); }, layer);
        break;
    }
    case StartupRoute::idle:
        view = makeIdle(layer);
        break;
    }
    // The idle panel fills the layer. The connection card is pinned to the top so that the margin
    // set by KeptTop alone decides its height on screen, and the choice card is simply centred.
    if (route == StartupRoute::idle) {
        holder->addWidget(view, 0, 0);
    } else if (route == StartupRoute::connection) {
        holder->addWidget(view, 0, 0, Qt::AlignHCenter | Qt::AlignTop);
        new KeptTop(layer, holder, view);
    } else {
        holder->addWidget(view, 0, 0, Qt::AlignCenter);
    }
    top_ = layer;
    view_ = view;
    grid_->addWidget(layer, 0, 0);
    layer->show();

    // No fade in automated runs: screenshots and tests see the view at once.
    if (!fade || AutomatedRun::active())
        return;
    // The layer takes ownership of the effect, which starts at zero so that no full-strength frame
    // appears before the animation runs.
    auto* opacity = new QGraphicsOpacityEffect(layer);
    opacity->setOpacity(0);
    layer->setGraphicsEffect(opacity);
    // As a child of the layer the animation is deleted with it if the route changes in the middle
    // of a fade.
    auto* anim = new QPropertyAnimation(opacity, "opacity", layer);
    anim->setDuration(fadeMs);
    anim->setStartValue(0.0);
    anim->setEndValue(1.0);
    anim->setEasingCurve(QEasingCurve::OutCubic);
    // Clearing the effect also deletes it, and the layer then paints directly instead of through
    // the effect.
    connect(anim, &QPropertyAnimation::finished, layer, [layer] { layer->setGraphicsEffect(nullptr); });
    anim->start(QAbstractAnimation::DeleteWhenStopped);
}
