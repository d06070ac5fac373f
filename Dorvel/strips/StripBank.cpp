/*
 * Holds one of three strip rows and swaps it when the console family or the workspace switch
 * changes. refresh() works out the mode under observation, builds the row, and passes its first
 * strip's middle on as firstStripMid, first the present value and then later reports.
 */
#include "strips/StripBank.h"

#include "model/MixerModel.h"
#include "strips/MidReporter.h"
#include "strips/WorkspaceXAirRow.h"
#include "strips/X32StripRow.h"
#include "strips/XAirStripArea.h"

#include <QVBoxLayout>

StripBank::StripBank(MixerModel& model, QWidget* parent)
    : QWidget(parent), model_(&model), tracker_(this, [this] { refresh(); })
{
    setObjectName(QStringLiteral("StripBank"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    refresh();
}

void StripBank::refresh()
{
    if (!model_)
        return;
    MixerModel& m = *model_;
    Mode mode;
    {
        ObservationScope scope(tracker_);
        // workspaceBank() is read only off the X32 family; a change of family runs this again and
        // picks it up.
        mode = m.profile().family == MixerFamily::x32 ? Mode::x32
               : m.workspaceBank()                    ? Mode::workspace
                                                      : Mode::xair;
    }
    // built_ starts empty while mode_ starts as xair, so the first call builds even for xair.
    if (built_ == mode)
        return;
    built_ = mode;
    mode_ = mode;
    if (content_) {
        layout()->removeWidget(content_);
        content_->hide();
        content_->deleteLater();
    }
    MidReporter* mid = nullptr;
    switch (mode) {
    case Mode::x32: {
        auto* row = new X32StripRow(m, this);
        mid = row->row()->mid();
        // A reset of a scrolled bank brings a new row: its first strip reports.
        connect(row, &X32StripRow::rowReplaced, this, [this](X32Row* next) {
            // The connection made at the end of refresh() covers the first row only; a
            // replacement's reporter is connected here.
            connect(next->mid(), &MidReporter::reported, this, &StripBank::firstStripMid);
            emit firstStripMid(next->mid()->value());
        });
        content_ = row;
        break;
    }
    case Mode::workspace: {
        auto* row = new WorkspaceXAirRow(m, true, {}, this);
        mid = row->mid();
        content_ = row;
        break;
    }
    case Mode::xair: {
        auto* area = new XAirStripArea(m, this);
        mid = area->mid();
        content_ = area;
        break;
    }
    }
    layout()->addWidget(content_);
    if (mid) {
        connect(mid, &MidReporter::reported, this, &StripBank::firstStripMid);
        emit firstStripMid(mid->value());
    } else {
        // Tells listeners that the earlier row's position no longer holds.
        emit firstStripMid(std::nullopt);
    }
}
