#pragma once

#include "presets/DorExpected.h"
#include "presets/DorPresetPack.h"

#include <QByteArray>
#include <QJsonObject>
#include <QString>

#include <optional>

// The personal preset document of one online account, as the server answers it
// and as the account's cache file holds it:
//   {"ownerId": integer, "revision": integer, "pack": object|null, "updatedAt": string|null}
// "ownerId" and "revision" keep all 64 bits: they are read from the number's own
// text, not through a double.
struct AccountPresetDocument {
    qint64 ownerId = 0;
    qint64 revision = 0;
    std::optional<DorPresetPack> pack;
    std::optional<QString> updatedAt; // the server's time of the last write, never interpreted

    AccountPresetDocument() = default;
    AccountPresetDocument(qint64 ownerId, qint64 revision, std::optional<DorPresetPack> pack = std::nullopt,
                          std::optional<QString> updatedAt = std::nullopt);

    // None when the bytes are not such a document: not a JSON object, "ownerId"
    // or "revision" missing or not an integer that fits 64 bits, "pack" not a
    // pack in structure, "updatedAt" not a string. The pack's format name and
    // version are taken as written (checking them is the validation's job).
    static std::optional<AccountPresetDocument> decode(const QByteArray& bytes);

    // Compact JSON; "pack" and "updatedAt" only when present. Fails only when
    // the pack cannot be written (a non-finite number).
    DorExpected<QByteArray, DorPresetPack::WriteError> encode() const;

    // The pack as a JSON object, in the pack file's own member form.
    static DorExpected<QJsonObject, DorPresetPack::WriteError> packObject(const DorPresetPack& pack);

    friend bool operator==(const AccountPresetDocument&, const AccountPresetDocument&) = default;
};
