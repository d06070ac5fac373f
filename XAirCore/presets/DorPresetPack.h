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
        // notRegular, tooLarge and unreadable: the file itself was refused.
        enum class Kind { notJSON, newer, notPreset, empty, notRegular, tooLarge, unreadable };
        Kind kind = Kind::notJSON;
        QString detail;     // notJSON: where the decoding stopped, for the log
        qint64 version = 0; // newer
        // notJSON inside a preset: its name (or its number when it has no
        // readable name), the address of the value that could not be read
        // and that value as the file writes it, each cut to a length that
        // fits a message.
        QString preset = {};
        QString value = {};
        QString text = {};

        static ReadError notJSON(QString detail, QString preset = {}, QString value = {}, QString text = {})
        {
            return { Kind::notJSON, std::move(detail), 0, std::move(preset), std::move(value), std::move(text) };
        }
        static ReadError newer(qint64 version) { return {Kind::newer, {}, version}; }
        static ReadError notPreset() { return {Kind::notPreset, {}, 0}; }
        static ReadError empty() { return {Kind::empty, {}, 0}; }
        static ReadError file(Kind kind) { return {kind, {}, 0}; }

        // One sentence for the user, without the decoder's own words.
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

    // The largest pack file read; a real pack takes a few hundred kilobytes.
    static constexpr qint64 maximumFileBytes = 4 * 1024 * 1024;
    // Reading cuts the pack's and its presets' names (and maker, version,
    // category) to this many characters, and descriptions, summaries and
    // reasons to the longer bound. Ids are never cut.
    static constexpr qsizetype maximumNameChars = 200;
    static constexpr qsizetype maximumTextChars = 4000;

    // Reads a pack file. Callers say whether a pack without presets is acceptable.
    static DorExpected<DorPresetPack, ReadError> read(const QByteArray& bytes, bool allowingEmpty);
    // Reads a pack from a path: only an ordinary file of at most
    // maximumFileBytes (a FIFO or a device is refused without waiting on it).
    static DorExpected<DorPresetPack, ReadError> readFile(const QString& path, bool allowingEmpty);

    // The pack as file bytes: pretty-printed, keys sorted, slashes unescaped.
    DorExpected<QByteArray, WriteError> data() const;

    friend bool operator==(const DorPresetPack&, const DorPresetPack&) = default;
};
