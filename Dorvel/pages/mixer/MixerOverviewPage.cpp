/*
 * Holds one view of the console and replaces it when the model's profile or workspace bank calls
 * for another form. refresh() runs in the constructor and as the tracker's callback; it picks the
 * form from observed reads and builds a view only when the form differs from the last one.
 */
#include "pages/mixer/MixerOverviewPage.h"

#include "look/Theme.h"
#include "model/MixerModel.h"
#include "pages/mixer/OverviewColumn.h"
#include "pages/mixer/X32Overview.h"
#include "strips/WorkspaceXAirRow.h"
#include "strips/XAirStripArea.h"

#include <QPainter>
#include <QVBoxLayout>

MixerOverviewPage::MixerOverviewPage(MixerModel& model, QWidget* parent, MeterHub* hub)
    : QWidget(parent), model_(&model), hub_(hub), tracker_(this, [this] { refresh(); })
{
    setObjectName(QStringLiteral("MixerOverviewPage"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(0);
    refresh();
}

void MixerOverviewPage::refresh()
{
    if (!model_)
        return;
    MixerModel& m = *model_;
    Form form;
    {
        // Only the reads that choose the form belong in this scope. The views are built outside
        // it, so their reads do not become reasons to refresh the page.
        ObservationScope scope(tracker_);
        form = m.profile().isX32() ? Form::x32 : m.workspaceBank() ? Form::workspace : Form::xair;
    }
    if (form_ == form)
        return;
    form_ = form;
    if (content_) {
        // deleteLater() leaves the old view alive until the event loop runs, so it is taken out
        // and hidden first.
        layout()->removeWidget(content_);
        content_->hide();
        content_->deleteLater();
    }
    QPointer<MixerModel> model = model_;
    MeterHub* hub = hub_;
    const auto column = [model, hub](const Strip& strip, bool master) -> QWidget* {
        if (!model)
            return new QWidget;
        return new OverviewColumn(*model, strip, master, nullptr, hub);
    };
    switch (form) {
    case Form::x32:
        content_ = new X32Overview(m, this, hub_);
        break;
    case Form::workspace:
        content_ = new WorkspaceXAirRow(m, false, column, this);
        break;
    case Form::xair:
        content_ = new XAirStripArea(m, column, false, this);
        break;
    }
    layout()->addWidget(content_);
}

void MixerOverviewPage::paintEvent(QPaintEvent*)
{
    QPainter(this).fillRect(rect(), Theme::bg);
}
