#pragma once

#include "console/MixerProfile.h"
#include "link/MixerInfo.h"

#include <QJsonObject>
#include <QString>

#include <optional>

// The console a set of channel aliases belongs to: its model and its own
// name. Saved documents carry the pair they were made under and come back
// only onto a console that gives the same pair.
struct AliasBinding {
    QString model;
    QString mixer;

    // While an offline document runs (`offlineMixer` is its "mixer" record)
    // the pair is that record's "model" and "name", the profile's model name
    // and an empty name standing in for members that are missing or not
    // text; the simulator the document runs on is not the console it stands
    // for. Otherwise the connected console's identity, or the profile's
    // model name and an empty name before the console has answered.
    static AliasBinding of(const std::optional<MixerInfo>& identity, const MixerProfile& profile,
                           const std::optional<QJsonObject>& offlineMixer);

    friend bool operator==(const AliasBinding&, const AliasBinding&) = default;
};
