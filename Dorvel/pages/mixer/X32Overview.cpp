/*
 * Fills the shared X32 strip row with overview columns by giving it a factory for its cells.
 */
#include "pages/mixer/X32Overview.h"

#include "model/MixerModel.h"
#include "pages/mixer/OverviewColumn.h"
#include "strips/X32StripRow.h"

#include <QVBoxLayout>

X32Overview::X32Overview(MixerModel& model, QWidget* parent, MeterHub* hub, X32MountDelays delays) : QWidget(parent)
{
    setObjectName(QStringLiteral("X32Overview"));
    QPointer<MixerModel> m = &model;
    X32Row::Cell cell = [m, hub](const Strip& strip, bool master) -> QWidget* {
        // The row can ask for a cell later, so the model is checked on each call; a plain widget
        // stands in once it is gone.
        if (!m)
            return new QWidget;
        return new OverviewColumn(*m, strip, master, nullptr, hub);
    };
    host_ = new X32StripRow(model, std::move(cell), delays, false, this);
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->addWidget(host_);
}

X32Row* X32Overview::row() const
{
    return host_->row();
}
