#pragma once

#include "observation/Observation.h"

#include <QAbstractButton>
#include <QPointer>
#include <QString>

#include <functional>
#include <optional>

class MixerModel;

// One tap point of one send: a ring of radius r in a 4-point margin, lit
// when the send's tap holds this dot's index. Without an address it is
// faint and inert; before the console has reported the tap it is a dashed
// ring and inert. A click runs `pick`, which decides what to write.
class TapDot : public QAbstractButton {
    Q_OBJECT
public:
    TapDot(MixerModel& model, std::optional<QString> address, int index, double r, std::function<void()> pick,
           QWidget* parent = nullptr);

    const std::optional<QString>& address() const { return address_; }
    int index() const { return index_; }
    bool known() const { return known_; }
    bool selected() const { return selected_; }
    double opacity() const { return address_ ? 1.0 : 0.3; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void refresh();

    QPointer<MixerModel> model_;
    std::optional<QString> address_;
    int index_;
    double r_;
    bool known_ = false;
    bool selected_ = false;
    ObservationTracker tracker_;
};
