#pragma once

#include "console/MixerProfile.h"
#include "fx/FXParam.h"
#include "fx/FXType.h"
#include "osc/OSC.h"
#include "presets/DorExpected.h"
#include "presets/DorPresetValue.h"

#include <QByteArray>
#include <QJsonObject>
#include <QString>

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

// A named starting point for one FX algorithm: parameter values in the
// catalogue's real units keyed by parameter name, and optionally a delay time
// in beats. `resolve` turns it into the writes for one FX slot.
struct DorFXPreset {
    QString id;
    QString name;
    QString englishName;
    QString summary;
    QString algorithm; // FX type code, as in the catalogue ("DLY")
    DorPresetValues values;
    std::optional<double> beats; // delay time in beats; sets "time" from the tempo

    // One parameter write: to "/fx/<slot>" + addressSuffix().
    struct Parameter {
        int64_t index = 0; // from 1
        QString name;      // the catalogue's name of the parameter
        OSC::Arg value;    // float 0…1, or the item index of a choice
        QString addressSuffix() const; // "/par/07"
        friend bool operator==(const Parameter&, const Parameter&) = default;
    };

    struct Resolved {
        int64_t slot = 0;
        int64_t type = 0; // value for the slot's type address
        QString algorithm;
        std::vector<Parameter> parameters; // ascending by index
        friend bool operator==(const Resolved&, const Resolved&) = default;
    };

    // The writes for `slot` on this console at `bpm`; none when the preset
    // does not fit (slot, tempo, algorithm, unknown or level parameter, value
    // out of range). Uses the FX catalogue.
    std::optional<Resolved> resolve(const MixerProfile& profile, int64_t slot, double bpm) const;
    // The same against a given catalogue (positions are FX type numbers).
    std::optional<Resolved> resolve(const MixerProfile& profile, int64_t slot, double bpm,
                                    const std::vector<FXType>& catalogue) const;

    // One preset value as the console argument of one catalogue parameter.
    static std::optional<OSC::Arg> encode(const DorPresetValue& value, const FXParam& parameter);
    // Level-type parameters ("level", "input gain", ...) are never set by a preset.
    static bool isLevel(const FXParam& p);
    // The level parameters of `oldType` carried over to `newType` so a type
    // change keeps the effect's loudness. `value(n)` is the slot's current
    // value of parameter n. None when a needed value is missing or does not fit.
    static std::optional<std::vector<Parameter>> preservedLevels(
        const FXType& oldType, const FXType& newType, const std::function<std::optional<OSC::Arg>(int64_t)>& value);

    QJsonObject toJson() const;
    // Decodes one preset object; all members but "beats" are required.
    static DorExpected<DorFXPreset, QString> fromJson(const QJsonValue& json);
    // Decodes a document {"presets": [...]}; one bad preset spoils the list.
    static DorExpected<std::vector<DorFXPreset>, QString> decodeList(const QByteArray& bytes);

    friend bool operator==(const DorFXPreset&, const DorFXPreset&) = default;
};
