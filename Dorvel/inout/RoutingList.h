#pragma once

#include "observation/Observation.h"
#include "xair/IORouting.h"

#include <QPointer>
#include <QScrollArea>

class MixerModel;
class UnknownNote;

// The outputs of one X Air routing group (USB sends, Ultranet, aux outputs
// or main and phones), each with its source and, where the group has taps,
// its tap position. Sources the model cannot deliver are not offered.
class RoutingList : public QScrollArea {
    Q_OBJECT
public:
    RoutingList(MixerModel& model, IORouting::Group group, QWidget* parent = nullptr);

    const IORouting::Group& group() const { return group_; }
    // The note shown while no source of the group has arrived yet.
    UnknownNote* unreadNote() const { return unread_; }
    // 2 columns for more than 6 outputs, else 1.
    static int columnCount(int count) { return count > 6 ? 2 : 1; }
    // The tooltip of a row: the source address, with " = #n" once it holds
    // an integer.
    static QString rowTip(const QString& src, const std::optional<int64_t>& value);

private:
    void refresh();

    QPointer<MixerModel> model_;
    IORouting::Group group_;
    UnknownNote* unread_ = nullptr;
    ObservationTracker watch_ { this, [this] { refresh(); } };
};
