#pragma once

#include <QScrollArea>
#include <QStringList>

#include <optional>

class MixerModel;

// The Turbosound iQ speakers on the sixteen Ultranet outputs: group,
// speaker type, EQ mode and the sound model, whose choices follow the
// speaker type set now.
class X32IQSetup : public QScrollArea {
    Q_OBJECT
public:
    explicit X32IQSetup(MixerModel& model, QWidget* parent = nullptr);

    // The sound models of a speaker value; empty for none, an unread value
    // or one outside the list.
    static QStringList modelsFor(std::optional<int64_t> speaker);
};
