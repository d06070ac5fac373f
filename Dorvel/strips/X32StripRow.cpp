/*
 * Keeps one X32Row filled from the model. refresh() reads the rebuild revision, the strips and the
 * masters under the tracker, has rebuild() replace the row if the revision changed, and then hands
 * both lists to the row that stands.
 */
#include "strips/X32StripRow.h"

#include "model/MixerModel.h"
#include "model/BankScroll.h"
#include "strips/StripLists.h"
#include "strips/StripView.h"
#include "strips/X32Layout.h"

#include <QVBoxLayout>

X32StripRow::X32StripRow(MixerModel& model, QWidget* parent) : X32StripRow(model, {}, {}, true, parent) {}

X32StripRow::X32StripRow(MixerModel& model, X32Row::Cell cell, X32MountDelays delays, bool tracksNavigation,
                         QWidget* parent)
    : QWidget(parent)
    , model_(&model)
    , cell_(std::move(cell))
    , delays_(delays)
    , tracksNavigation_(tracksNavigation)
    , tracker_(this, [this] { refresh(); })
{
    setObjectName(QStringLiteral("X32StripRow"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(0);
    if (!cell_) {
        QPointer<MixerModel> m = model_;
        // Bank strips and masters are the same strip views.
        cell_ = [m](const Strip& strip, bool) -> QWidget* { return m ? new StripView(*m, strip) : new QWidget; };
    }
    refresh();
}

void X32StripRow::refresh()
{
    if (!model_)
        return;
    MixerModel& m = *model_;
    std::vector<Strip> strips;
    std::vector<Strip> masters;
    int64_t identity = 0;
    {
        ObservationScope scope(tracker_);
        identity = BankScroll::shared().rebuildRevision();
        strips = StripLists::visibleX32(m);
        masters = X32Layout::masters(m);
    }
    // identity_ starts empty, so the first refresh() builds a row and row_ is not null below.
    if (identity_ != identity) {
        identity_ = identity;
        rebuild();
    }
    row_->setMasters(std::move(masters));
    row_->setStrips(std::move(strips));
}

void X32StripRow::rebuild()
{
    if (row_) {
        layout()->removeWidget(row_);
        // The old row lives on until its deferred deletion; with the timer stopped it mounts
        // nothing more meanwhile.
        row_->mountTimer()->stop();
        row_->hide();
        row_->deleteLater();
    }
    row_ = new X32Row(tracksNavigation_, cell_, delays_, this);
    layout()->addWidget(row_);
    // The new row has no strips or masters yet at this point. The first one is announced from
    // within the constructor, before anyone can connect: take it from row().
    emit rowReplaced(row_);
}
