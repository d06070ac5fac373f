#pragma once

#include "console/Strip.h"
#include "model/MixerModel.h"
#include "osc/OSC.h"

#include <QHash>
#include <QString>

#include <cstdint>
#include <optional>

// The editing copy of one strip's display settings: the console's name,
// colour and icon ("/config/name", "/config/color", "/config/icon" under the
// strip's base) and, on X32-family consoles, the app-only alias. It keeps
// what it started from, so `apply` writes only what the user changed and
// refuses to overwrite a value that changed after the draft was taken.
struct ChannelDisplayDraft {
    Strip strip;
    MixerModel::TransferContext context; // the connection the draft was taken under
    QString alias;
    QString name;
    int64_t color = 0;
    int64_t icon = 0;
    QString originalAlias;
    QHash<QString, OSC::Arg> original; // the values the console had reported, by address

    // Reads the model now (creating the strip's cells when missing). `task`
    // is the cancellation the context carries (the editor's confirmation).
    ChannelDisplayDraft(MixerModel& model, const Strip& strip, TaskToken task = TaskToken());

    QString nameAddress() const { return strip.base() + QStringLiteral("/config/name"); }
    QString colorAddress() const { return strip.base() + QStringLiteral("/config/color"); }
    QString iconAddress() const { return strip.base() + QStringLiteral("/config/icon"); }

    // The console writes the draft makes, in the order name, colour, icon;
    // a value equal to the one the draft started from is no write.
    MixerModel::TransferItems changes() const;
    // Validates, then writes the changes and stores the alias. A translated
    // refusal message, or none when it went through (or had nothing to do).
    std::optional<QString> apply(MixerModel& model) const;
};
