#pragma once

#include "presets/DorExpected.h"
#include "presets/DorPreset.h"
#include "presets/DorPresetLicense.h"
#include "presets/DorPresetValue.h"
#include "presets/DorSceneLayout.h"

#include <QByteArray>
#include <QString>

#include <optional>
#include <vector>

// A preset pack: the file unit in which channel presets travel (".dorvelpreset").
// Plain value; reading and writing are pure and safe on any thread.
struct DorPresetPack {
    static inline const QString formatName = QStringLiteral("dorvel-preset");
    static constexpr qint64 currentFormatVersion = 1;
    static inline const QString fileExtension = QStringLiteral("dorvelpreset");

    // Why a pack could not be read; description() is the user-facing text.
    struct ReadError {
        enum class Kind { notJSON, newer, notPreset, empty };
        Kind kind = Kind::notJSON;
        QString detail;     // notJSON
        qint64 version = 0; // newer

        static ReadError notJSON(QString detail) { return {Kind::notJSON, std::move(detail), 0}; }
        static ReadError newer(qint64 version) { return {Kind::newer, {}, version}; }
        static ReadError notPreset() { return {Kind::notPreset, {}, 0}; }
        static ReadError empty() { return {Kind::empty, {}, 0}; }

        QString description() const;
        friend bool operator==(const ReadError&, const ReadError&) = default;
    };

    // The encoder's own failure (a non-finite number); passed on unchanged.
    struct WriteError {
        QString detail;
        QString description() const { return detail; }
        friend bool operator==(const WriteError&, const WriteError&) = default;
    };

    // Always the current format; only reading can give other values.
    DorPresetPack() = default;
    DorPresetPack(QString id, QString name, QString maker, QString version, QString description,
                  std::vector<DorPreset> presets, std::optional<DorPresetLicense> license = std::nullopt);

    QString format = formatName;
    qint64 formatVersion = currentFormatVersion;
    QString id;
    QString name;
    QString maker;
    QString version;
    QString description;
    std::vector<DorPreset> presets;
    std::optional<DorPresetLicense> license;

    // Reads a pack file. Callers say whether a pack without presets is acceptable.
    static DorExpected<DorPresetPack, ReadError> read(const QByteArray& bytes, bool allowingEmpty);

    // The pack as file bytes: pretty-printed, keys sorted, slashes unescaped.
    DorExpected<QByteArray, WriteError> data() const;

    friend bool operator==(const DorPresetPack&, const DorPresetPack&) = default;
};
