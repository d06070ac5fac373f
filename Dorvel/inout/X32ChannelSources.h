#pragma once

#include <QScrollArea>
#include <QStringList>

class MixerModel;
struct MixerProfile;

// The X32 channel sources: for each channel and aux input (not the FX
// returns), which input feeds it, chosen from the console's source list.
class X32ChannelSources : public QScrollArea {
    Q_OBJECT
public:
    explicit X32ChannelSources(MixerModel& model, QWidget* parent = nullptr);

    // The menu's names: the first as it is, every further one k as
    // "%02d : " and its name.
    static QStringList choices(const MixerProfile& profile);
    // The strip name shown beside its label: empty when it equals the label.
    static QString shownName(const QString& displayName, const QString& label);

    static constexpr int columns = 4;
};
