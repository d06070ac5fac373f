#pragma once

#include "console/SendTarget.h"
#include "console/Strip.h"
#include "observation/Observation.h"

#include <QPointer>
#include <QWidget>

#include <optional>

class MixerModel;
class PanBar;

// "L", a pan bar and "R" for a strip's send to the odd bus of a linked bus
// pair; an empty placeholder of the same height for every other send, and
// while the pair is not linked. Dimmed, with the bar disabled, until the
// console has reported the pan.
class SendPanRow : public QWidget {
    Q_OBJECT
public:
    SendPanRow(MixerModel& model, const Strip& strip, const SendTarget& target, QWidget* parent = nullptr);

    // The pan address for this send (odd buses only), and the pair's link flag.
    static std::optional<QString> panAddress(const Strip& strip, const SendTarget& target);
    static std::optional<QString> linkAddress(const SendTarget& target);
    // Whether the row shows now (observed reads).
    bool shown() const { return shown_; }
    PanBar* bar() const { return bar_; }

    QSize sizeHint() const override { return { 80, 14 }; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void refresh();

    QPointer<MixerModel> model_;
    Strip strip_;
    SendTarget target_;
    PanBar* bar_ = nullptr;
    bool shown_ = false;
    bool known_ = false;
    ObservationTracker tracker_;
};
