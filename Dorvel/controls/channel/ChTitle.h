#pragma once

#include "model/Page.h"
#include "observation/Observation.h"

#include <QAbstractButton>
#include <QPointer>

class MixerModel;

// The title of a channel page card: a click opens the page of its section
// (nothing when that page is already shown); its help names the page.
class ChTitle : public QAbstractButton {
    Q_OBJECT
public:
    ChTitle(MixerModel& model, QString title, Page page, QWidget* parent = nullptr);

    Page page() const { return page_; }
    bool hovered() const { return hover_; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void refresh();

    QPointer<MixerModel> model_;
    Page page_;
    bool hover_ = false;
    ObservationTracker tracker_ { this, [this] { refresh(); } };
};
