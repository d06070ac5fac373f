/*
 * Builds the column of console keys and shows the first layout, going from roomy to tight, that
 * fits the panel's height. check() reads the profile, the language and the channel-list state
 * under observation; when they differ from the stored key, measure() builds the forms once to
 * learn their heights and place() puts the fitting one in the box. A resize goes straight to
 * place(), which works from the stored heights, so measure() must have run first.
 */
#include "strips/SelectPanel.h"

#include "controls/ColumnClip.h"
#include "controls/Card.h"
#include "controls/EditRefusalTip.h"
#include "controls/SectionTitle.h"
#include "controls/shared/LitKey.h"
#include "l10n/L10n.h"
#include "model/MixerModel.h"
#include "strips/ClearSoloButton.h"
#include "strips/SelectKeys.h"
#include "strips/SidebarFXArt.h"
#include "look/TestMark.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QResizeEvent>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr int fxKeyWidth = 66;
constexpr int rowGap = 5;

} // namespace

const std::array<SelectPanel::Form, 6>& SelectPanel::forms()
{
    // The order is the order of preference: place() takes the first form that fits, measure()
    // stores heights by the same index, sizeHint() asks for the first one's height and the scroll
    // view uses the last.
    static const std::array<Form, 6> all { {
        { false, true, std::nullopt, false },
        { false, true, 30, false },
        { false, true, 26, false },
        { true, true, std::nullopt, false },
        { true, false, std::nullopt, false },
        { true, false, std::nullopt, true },
    } };
    return all;
}

SelectPanel::SelectPanel(MixerModel& model, QWidget* parent)
    : QWidget(parent), model_(&model), box_(new QVBoxLayout(this)), tracker_(this, [this] { check(); })
{
    box_->setContentsMargins(0, 0, 0, 0);
    box_->setSpacing(0);
    // The panel's own height picks the rendering: the one shown must not
    // hold the panel at its size.
    box_->setSizeConstraint(QLayout::SetNoConstraint);
    // The key is still empty, so this first call measures and places; the height is provisional
    // until resizeEvent() brings the one the parent gives.
    check();
}

QWidget* SelectPanel::targetButton(const SendTarget& target, bool compact, std::optional<qreal> height)
{
    return new TargetKey(*model_, target, compact, height);
}

QWidget* SelectPanel::layerButton(FaderLayer layer, bool compact)
{
    return new LayerKey(*model_, layer, compact);
}

// Returns a widget without a parent, which the caller must own: measure() deletes it, place()
// gives it to the layout. Within check() it runs after the observation scope has closed, so
// whatever it reads from the model that changes the layout must also be part of Key, or the old
// rendering stays.
QWidget* SelectPanel::panel(const Form& form)
{
    MixerModel& m = *model_;
    const MixerProfile profile = m.profile();
    const bool compact = form.compact;
    // The last rendering is the one for the least room (a window no taller
    // than a laptop's with the update notice above it): its cards and keys
    // stand closer still, so every card shows whole.
    const int spacing = form.minimal ? 4 : compact ? 6 : 8;
    const int cardMargin = form.minimal ? 5 : compact ? 6 : 8;
    const int cardSpacing = form.minimal ? 3 : compact ? 4 : 6;

    auto* root = new QWidget;
    auto* column = new QVBoxLayout(root);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(spacing);
    column->addWidget(new ClearSoloButton(m, QStringLiteral("Clr Solo")));

    // Sends on fader.
    auto* sends = new Card(cardMargin);
    sends->column()->setSpacing(cardSpacing);
    if (!form.minimal)
        sends->column()->addWidget(new SectionTitle(QStringLiteral("Sends on Fader")));
    sends->column()->addWidget(targetButton(SendTarget::main(), compact));
    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(rowGap);
    grid->setVerticalSpacing(form.minimal ? 2 : compact ? 4 : 5);
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(1, 1);
    int row = 0;
    // Fills two columns, left then right, and leaves row after the last one used, so the FX sends
    // start on a fresh line. A count of 5 gives 1 and 2, 3 and 4, then 5 alone on the left.
    auto pairs = [&](int count, auto make) {
        for (int n = 1; n <= count; n += 2, ++row) {
            grid->addWidget(targetButton(make(n), compact), row, 0);
            if (n + 1 <= count)
                grid->addWidget(targetButton(make(n + 1), compact), row, 1);
        }
    };
    pairs(profile.buses, [](int n) { return SendTarget::bus(n); });
    if (!form.fxArt)
        pairs(profile.fxSends, [](int n) { return SendTarget::fx(n); });
    sends->column()->addLayout(grid);
    if (form.fxArt) {
        const qreal cap = compact ? 22 : 28;
        // A fixed row height is capped, then 4 is taken off: in a form that is not compact, 30
        // gives min(30, 28) - 4 = 24, 26 gives 22, and without one the art is 28 high.
        const qreal artHeight = form.fxRowH ? std::min(*form.fxRowH, cap) - 4 : cap;
        for (int n = 1; n <= std::max(profile.fxSends, 1); ++n) {
            auto* line = new QHBoxLayout;
            line->setSpacing(rowGap);
            QWidget* key = targetButton(SendTarget::fx(n), compact, form.fxRowH);
            key->setFixedWidth(fxKeyWidth);
            line->addWidget(key, 0, Qt::AlignVCenter);
            line->addWidget(new SidebarFXArt(m, n, artHeight), 1, Qt::AlignVCenter);
            sends->column()->addLayout(line);
        }
    }
    column->addWidget(sends);
    column->addStretch(1);

    // Fader layer.
    auto* layers = new Card(cardMargin);
    layers->column()->setSpacing(cardSpacing);
    if (!form.minimal)
        layers->column()->addWidget(new SectionTitle(QStringLiteral("Fader Layer")));
    auto* layerRow = new QHBoxLayout;
    layerRow->setSpacing(rowGap);
    for (const FaderLayer layer : { FaderLayer::fxReturns, FaderLayer::dca })
        layerRow->addWidget(layerButton(layer, compact));
    layers->column()->addLayout(layerRow);
    if (!m.workspaceChannels().empty())
        layers->column()->addWidget(new ChannelListKey(m));
    column->addWidget(layers);

    // Mute groups.
    auto* mutes = new Card(cardMargin);
    mutes->column()->setSpacing(cardSpacing);
    mutes->column()->addWidget(new SectionTitle(QStringLiteral("Mute Groups")));
    auto* muteRow = new QHBoxLayout;
    muteRow->setSpacing(rowGap);
    for (const int n : profile.muteGroupNumbers()) {
        const QString address = QStringLiteral("/config/mute/") + QString::number(n);
        // Both lambdas hold a guarded pointer, so a key that outlives the model reads as unlit and
        // ignores clicks.
        QPointer<MixerModel> model = model_;
        auto* key = new LitKey(QString::number(n), std::function<bool()>([model, address] {
                                   return model && model->i(address) != 0;
                               }),
                               LitKey::red, compact ? 24 : 28, 14, 1, 0);
        key->setMinimumWidth(24);
        TestMark::set(key, { QStringLiteral("xair-mute-group:") + QString::number(n) });
        connect(key, &QAbstractButton::clicked, key, [model, address, key] {
            if (model && !model->toggle(address))
                EditRefusalTip::tell(key, *model);
        });
        muteRow->addWidget(key);
    }
    mutes->column()->addLayout(muteRow);
    column->addWidget(mutes);
    return root;
}

void SelectPanel::check()
{
    if (!model_)
        return;
    Key key;
    {
        ObservationScope scope(tracker_);
        key = Key { model_->profile(), L10n::language(), !model_->workspaceChannels().empty() };
    }
    // A notice that leaves the key equal, such as a channel list going from 3 entries to 4, keeps
    // the keys on show.
    if (key_ && *key_ == key)
        return;
    key_ = key;
    measure();
    // No pick is 0, so place() rebuilds even when the same form fits again; the body shown was
    // still built for the old key.
    rendering_ = 0;
    place();
    updateGeometry();
}

void SelectPanel::measure()
{
    heights_.clear();
    for (const Form& form : forms()) {
        std::unique_ptr<QWidget> candidate(panel(form));
        heights_.push_back(candidate->sizeHint().height());
    }
}

void SelectPanel::place()
{
    if (!model_ || heights_.empty())
        return;
    const int room = height();
    // One past the last form stands for the scroll view. With heights of 700, 640 and 600 and a
    // room of 650, the loop stops at k = 1 and picks 2.
    int pick = int(forms().size()) + 1;
    for (size_t k = 0; k < heights_.size(); ++k) {
        if (heights_[k] <= room) {
            pick = int(k) + 1;
            break;
        }
    }
    // Stored before the early return, so that resizeEvent() can skip changes of width alone.
    placedHeight_ = room;
    if (pick == rendering_ && body_)
        return;
    rendering_ = pick;
    if (body_) {
        // A resize may arrive while the old body is still being shown (its
        // layout resizes the panel): it goes once control is back in the loop.
        box_->removeWidget(body_);
        body_->hide();
        body_->deleteLater();
        body_ = nullptr;
    }
    if (pick <= int(forms().size())) {
        body_ = panel(forms()[size_t(pick - 1)]);
    } else {
        auto* scroll = new QScrollArea;
        scroll->setFrameShape(QFrame::NoFrame);
        scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        scroll->setWidgetResizable(true);
        scroll->viewport()->setAutoFillBackground(false);
        QWidget* inner = panel(forms().back());
        inner->setAutoFillBackground(false);
        scroll->setWidget(inner);
        scroll->setAutoFillBackground(false);
        // Scrolled a step, no key shows in part.
        ColumnClip::watchPieces(scroll);
        body_ = scroll;
    }
    box_->addWidget(body_);
}

void SelectPanel::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (event->size().height() != placedHeight_)
        place();
}

QSize SelectPanel::sizeHint() const
{
    const int w = body_ ? body_->sizeHint().width() : 150;
    // Asks for the roomiest form's height whatever is shown; the height of a tight body would keep
    // the panel from being offered more room.
    return QSize(w, heights_.empty() ? 400 : heights_.front());
}

QSize SelectPanel::minimumSizeHint() const
{
    const int w = body_ ? body_->minimumSizeHint().width() : 100;
    // A small fixed height rather than the body's, so the rendering shown does not stop the panel
    // from shrinking to a tighter one.
    return QSize(w, 60);
}
