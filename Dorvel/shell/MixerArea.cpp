/*
 * Arranges meters, banks and strips around a single page area that outlives each arrangement.
 * Profile and page changes from the model both lead to rebuild(), which replaces the surrounding
 * widgets only when the mixer family or the need for side meters has changed. The page height
 * arrives separately through setPageHeight() and is remembered, so a new arrangement takes it
 * over.
 */
#include "shell/MixerArea.h"

#include "controls/WidgetRetire.h"
#include "environment/AppHooks.h"
#include "shell/PageArea.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

MixerArea::MixerArea(AppEnvironment& env, QWidget* parent)
    : QWidget(parent)
    , env_(env)
    , pageArea_(new PageArea(env.model, env.feedback, this))
{
    setObjectName(QStringLiteral("MixerArea"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    connect(&env.model, &MixerModel::profileChanged, this, &MixerArea::rebuild);
    connect(&env.model, &MixerModel::pageChanged, this, &MixerArea::rebuild);
    rebuild();
}

void MixerArea::setPageHeight(double height)
{
    pageH_ = height;
    const int h = int(std::lround(height));
    if (pageRow_)
        pageRow_->setFixedHeight(h);
    // On the X32 this column stands beside the page row, not in it; equal heights keep the bank
    // column below level with the strip bank.
    if (preColumn_)
        preColumn_->setFixedHeight(h);
}

void MixerArea::rebuild()
{
    const MixerFamily family = env_.model.profile().family;
    const Page page = env_.model.page();
    const bool sides = page != Page::mixer && page != Page::meter;
    // Going from mixer to meter leaves sides false, so nothing is rebuilt; going on to another
    // page turns it true and does. built_ lets the first call through whatever the stored values
    // are.
    if (built_ && family == family_ && sides == sides_)
        return;
    built_ = true;
    family_ = family;
    sides_ = sides;

    // Keep the page area; everything around it is made anew.
    pageArea_->setParent(this);
    // The page area has left the old content by now, so it is not deleted along with it.
    if (content_) {
        // Out of the tree now (lookups no longer find it), deleted later.
        layout()->removeWidget(content_);
        WidgetRetire::later(content_);
    }
    const ShellViews& views = env_.hooks.views;
    // An unset factory gives a blank widget, so the layout keeps its place filled.
    auto make = [this](const ShellViews::Factory& factory) -> QWidget* {
        return factory ? factory(env_) : new QWidget;
    };
    auto meters = [this, &views](bool post) -> QWidget* {
        return views.sideMeterColumn ? views.sideMeterColumn(env_, post) : new QWidget;
    };

    auto* content = new QWidget(this);
    auto* pageRow = new QWidget(content);
    auto* pageRowLayout = new QHBoxLayout(pageRow);
    pageRowLayout->setContentsMargins(0, 0, 0, 0);
    pageRowLayout->setSpacing(10);
    // The old column goes with the retired content; only the X32 branch sets a new one.
    preColumn_ = nullptr;

    if (family == MixerFamily::x32) {
        auto* columns = new QHBoxLayout(content);
        columns->setContentsMargins(0, 0, 0, 0);
        columns->setSpacing(10);

        auto* left = new QWidget(content);
        left->setFixedWidth(70);
        auto* leftLayout = new QVBoxLayout(left);
        leftLayout->setContentsMargins(0, 0, 0, 0);
        leftLayout->setSpacing(10);
        QWidget* pre = meters(false);
        preColumn_ = pre;
        leftLayout->addWidget(pre);
        leftLayout->addWidget(make(views.x32BankColumn), 1);
        columns->addWidget(left);

        pageRowLayout->addWidget(pageArea_, 1);
        if (sides)
            pageRowLayout->addWidget(meters(true));
        auto* right = new QVBoxLayout;
        right->setSpacing(10);
        right->addWidget(pageRow);
        right->addWidget(make(views.stripBank), 1);
        columns->addLayout(right, 1);
    } else {
        auto* stack = new QVBoxLayout(content);
        stack->setContentsMargins(0, 0, 0, 0);
        stack->setSpacing(10);
        if (sides)
            pageRowLayout->addWidget(meters(false));
        pageRowLayout->addWidget(pageArea_, 1);
        if (sides)
            pageRowLayout->addWidget(meters(true));
        stack->addWidget(pageRow);
        stack->addWidget(make(views.stripBank), 1);
    }
    pageRow_ = pageRow;
    content_ = content;
    layout()->addWidget(content);
    // Qt hides a widget when its parent changes, so the kept page area must be shown again.
    pageArea_->show();
    // The new row and column have no fixed height until the remembered one is applied.
    setPageHeight(pageH_);
}
