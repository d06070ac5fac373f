/*
 * Keeps one content widget in step with the selected strip and the console's mono flag. follow()
 * reads both inside an observation scope, leaves early when neither has changed, and otherwise
 * deletes the old content, asks form() what to show and builds it. place() then sets the geometry;
 * a resize runs only that part, so nothing is rebuilt while the window changes size.
 */
#include "pages/main/MainPage.h"

#include "controls/Card.h"
#include "controls/NotHere.h"
#include "l10n/L10n.h"
#include "model/MixerModel.h"
#include "pages/main/GroupAssignCard.h"
#include "pages/main/MainOutputCard.h"
#include "pages/main/X32MainBusCard.h"

#include <QVBoxLayout>

#include <algorithm>

MainPage::MainPage(MixerModel& model, QWidget* parent)
    : QWidget(parent), model_(&model), tracker_(this, [this] { follow(); })
{
    setObjectName(QStringLiteral("MainPage"));
    follow();
}

MainPage::Form MainPage::form(const Strip& strip, bool hasMono)
{
    if (strip.is(Strip::Kind::dca))
        return Form::noGroups;
    // Has to come before the next test, which accepts Main LR whatever hasMono says.
    if (strip.is(Strip::Kind::lr) && !hasMono)
        return Form::noAssign;
    if (strip.is(Strip::Kind::lr) || strip.is(Strip::Kind::mono))
        return Form::mainBus;
    return Form::cards;
}

// This is the width inside a card; place() adds the 28 back. A page 1000 wide gives 990 / 2 - 28 =
// 467, and two cards of 495 with a gap of 10 fill it.
double MainPage::cardWidth(double width)
{
    return std::max((width - 10) * 0.5 - 28, 1.0);
}

void MainPage::follow()
{
    if (!model_)
        return;
    MixerModel& m = *model_;
    Strip strip = Strip::ch(1);
    bool mono = false;
    {
        ObservationScope scope(tracker_);
        strip = m.selected();
        mono = m.profile().hasMono;
    }
    if (strip_ == strip && mono_ == mono && content_)
        return;
    strip_ = strip;
    mono_ = mono;
    delete content_;
    content_ = nullptr;
    // The cards were children of the deleted widget, so these pointers would dangle.
    output_ = groups_ = nullptr;
    form_ = form(strip, mono);
    switch (form_) {
    case Form::noGroups:
        content_ = new NotHere(L10n::text(QStringLiteral("{0} 에는 출력 · 그룹 설정이 없습니다"), strip.label()), this);
        break;
    case Form::noAssign:
        content_ = new NotHere(
            L10n::text(QStringLiteral("Main LR 은 배정할 곳이 없습니다 — 마스터 처리는 EQ · Comp 탭 (EQ 오른쪽 끝 GEQ)")), this);
        break;
    case Form::mainBus: {
        auto* card = new Card(14, this);
        card->column()->addWidget(new X32MainBusCard(m, strip, card));
        content_ = card;
        break;
    }
    case Form::cards: {
        content_ = new QWidget(this);
        auto* left = new Card(14, content_);
        left->column()->addWidget(new MainOutputCard(m, strip, left));
        auto* right = new Card(14, content_);
        right->column()->addWidget(new GroupAssignCard(m, strip, right));
        output_ = left;
        groups_ = right;
        break;
    }
    }
    // A child created while its parent is already visible stays hidden until shown.
    content_->show();
    place();
}

void MainPage::resizeEvent(QResizeEvent*)
{
    place();
}

void MainPage::place()
{
    if (!content_)
        return;
    content_->setGeometry(rect());
    if (output_ && groups_) {
        const int w = int(cardWidth(width())) + 28;
        const int h = int(std::max(height() - 28.0, 1.0)) + 28;
        output_->setGeometry(0, 0, w, h);
        groups_->setGeometry(w + 10, 0, w, h);
    }
}
