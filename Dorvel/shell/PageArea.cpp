#include "shell/PageArea.h"

#include "model/MixerModel.h"
#include "pages/channel/ChannelPage.h"
#include "pages/comp/CompPage.h"
#include "pages/eq/EQPage.h"
#include "pages/fx/FXPage.h"
#include "pages/gate/GatePage.h"
#include "pages/input/InputPage.h"
#include "pages/main/MainPage.h"
#include "pages/meter/MeterPage.h"
#include "pages/mixer/MixerOverviewPage.h"
#include "pages/sends/SendsPage.h"
#include "pages/StripFollower.h"
#include "shell/PageViewport.h"

#include <QVBoxLayout>

namespace {
using Kind = Strip::Kind;
using Viewport = PageArea::Viewport;

Viewport box(double w, double h, double scale)
{
    return Viewport { QSizeF(w, h), scale };
}
} // namespace

bool PageArea::matrixSends(const Strip& selected, const MixerProfile& profile)
{
    return profile.matrices >= 1
        && (selected.is(Kind::bus) || selected.is(Kind::lr) || selected.is(Kind::mono));
}

bool PageArea::hasSends(const Strip& selected, const MixerProfile& profile)
{
    for (const SendTarget& target : profile.sendTargets()) {
        if (selected.send(target))
            return true;
    }
    return false;
}

std::optional<PageArea::Viewport> PageArea::viewportFor(Page page, const Strip& selected, const MixerProfile& profile)
{
    const bool x32 = profile.isX32();
    switch (page) {
    case Page::mixer:
    case Page::channel:
    case Page::gate:
    case Page::comp:
    case Page::fx:
        return std::nullopt;
    case Page::input:
        if (!x32)
            return std::nullopt;
        if (selected.is(Kind::ch))
            return box(900, 300, 0.85);
        if (selected.is(Kind::auxin))
            return box(640, 300, 0.85);
        return box(640, 220, 0.85);
    case Page::eq:
        if (selected.is(Kind::fxsend) || selected.is(Kind::dca))
            return std::nullopt;
        return box(820, 280, 0.8);
    case Page::sends:
        // The matrix sends need their 350 for faders that can be read; the
        // page area is lower (about 320 at every window size), so they are
        // drawn a little smaller rather than scrolled with their faders and
        // names cut at the bottom edge.
        if (matrixSends(selected, profile))
            return box(780, 350, 0.9);
        // As low as the page area ever gets: at 350 the laptop's page
        // scrolled, the send faders cut at its bottom edge. The X Air
        // page is drawn a little smaller rather than scrolled on a
        // laptop: scrolled, its all-channels key stood cut at the edge.
        if (hasSends(selected, profile))
            return x32 ? box(1220, 320, 1.0) : box(960, 320, 0.9);
        return std::nullopt;
    case Page::main:
        if (selected.is(Kind::dca))
            return std::nullopt;
        if (selected.is(Kind::lr) && !profile.hasMono)
            return std::nullopt;
        if ((selected.is(Kind::lr) || selected.is(Kind::mono)) && profile.hasMono)
            return box(640, 220, 0.85);
        return box(900, 320, 0.85);
    case Page::meter:
        // The bridge's rows share the height it is given: at a window of
        // 1280 × 800 it takes the page's height whole, so no row and no
        // side meter is out of sight below; only its width scrolls.
        return box(x32 ? 1280 : 1100, 280, 1.0);
    }
    return std::nullopt;
}

PageArea::PageArea(MixerModel& model, FeedbackCore& feedback, QWidget* parent)
    : QWidget(parent)
    , model_(model)
    , feedback_(feedback)
{
    setObjectName(QStringLiteral("PageArea"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    connect(&model_, &MixerModel::pageChanged, this, &PageArea::showCurrent);
    connect(&model_, &MixerModel::selectedChanged, this, &PageArea::showCurrent);
    connect(&model_, &MixerModel::profileChanged, this, [this] {
        dropAll();
        showCurrent();
    });
    showCurrent();
}

QWidget* PageArea::Kept::holder() const
{
    if (viewport)
        return viewport;
    return view;
}

bool PageArea::showsStrip(Page page)
{
    switch (page) {
    case Page::mixer:
    case Page::main:
    case Page::fx:
    case Page::meter:
        return false;
    case Page::channel:
    case Page::input:
    case Page::gate:
    case Page::eq:
    case Page::comp:
    case Page::sends:
        return true;
    }
    return false;
}

QWidget* PageArea::makePage(Page page, const Strip& selected)
{
    switch (page) {
    case Page::mixer:
        return new MixerOverviewPage(model_);
    case Page::channel:
        return new ChannelPage(model_, selected);
    case Page::input:
        return new InputPage(model_, selected, InputPage::Heights {});
    case Page::gate:
        return new GatePage(model_, selected);
    case Page::eq:
        return new EQPage(model_, feedback_, selected);
    case Page::comp:
        return new CompPage(model_, selected);
    case Page::sends:
        return new SendsPage(model_, selected, 40);
    case Page::main:
        return new MainPage(model_);
    case Page::fx:
        return new FXPage(model_);
    case Page::meter:
        return new MeterPage(model_);
    }
    return new MixerOverviewPage(model_);
}

void PageArea::dropAll()
{
    // A page may be the sender of the change (a page that switches the
    // console): it goes once control is back in the event loop.
    for (Kept& kept : kept_) {
        if (QWidget* holder = kept.holder()) {
            layout()->removeWidget(holder);
            holder->hide();
            holder->deleteLater();
        }
        kept = Kept {};
    }
    page_ = nullptr;
    viewport_ = nullptr;
    holder_ = nullptr;
}

void PageArea::release(QWidget* holder)
{
    if (!holder)
        return;
    layout()->removeWidget(holder);
    holder->hide();
    if (holder_ == holder)
        holder_ = nullptr;
}

void PageArea::fitViewport(Kept& kept, Page page, const Strip& selected, const MixerProfile& profile)
{
    const std::optional<Viewport> vp = viewportFor(page, selected, profile);
    if (vp && kept.viewport) {
        kept.viewport->setLimits(vp->minimum, vp->minimumScale);
    } else if (vp) {
        // A viewport embeds only a widget without a parent.
        release(kept.view);
        kept.view->setParent(nullptr);
        kept.viewport = new PageViewport(vp->minimum, vp->minimumScale, kept.view, this);
        kept.viewport->hide();
        kept.view->show();
    } else if (kept.viewport) {
        PageViewport* old = kept.viewport;
        release(old);
        kept.view = old->takeContent();
        kept.viewport = nullptr;
        old->deleteLater();
    }
    if (!kept.viewport && kept.view->parentWidget() != this) {
        kept.view->setParent(this);
        kept.view->hide();
    }
}

void PageArea::showCurrent()
{
    // The page is clipped to the area (a child widget never paints outside
    // its parent) and takes all the space it is offered.
    const Page page = model_.page();
    const Strip selected = model_.selected();
    const MixerProfile profile = model_.profile();
    Kept& kept = kept_[size_t(page)];

    if (kept.view && showsStrip(page) && kept.strip != selected) {
        if (auto* follower = dynamic_cast<StripFollower*>(kept.view.data())) {
            follower->setStrip(selected);
            kept.strip = selected;
        } else {
            // A page that cannot follow the selection is built for the new
            // strip; the old one goes once control is back in the loop.
            QWidget* old = kept.holder();
            release(old);
            old->deleteLater();
            kept = Kept {};
        }
    }
    if (!kept.view) {
        kept.view = makePage(page, selected);
        if (showsStrip(page))
            kept.strip = selected;
        ++builds_;
    }
    fitViewport(kept, page, selected, profile);

    QWidget* holder = kept.holder();
    if (holder_ != holder) {
        release(holder_);
        layout()->addWidget(holder);
        holder_ = holder;
    }
    holder->show();
    page_ = kept.view;
    viewport_ = kept.viewport;
}
