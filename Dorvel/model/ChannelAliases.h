#pragma once

#include "console/Strip.h"

#include <QHash>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>

#include <optional>

// The app-side display names of one X32-family console's strips, bound to
// the console by its model and name. Never sent to the console.
struct ChannelAliases {
    int64_t version = 1;
    QString model;
    QString mixer;
    QHash<QString, QString> names; // strip code → alias

    static constexpr int maximumNames = 128;
    static constexpr int maximumLength = 40;

    // Version 1, an X32-family model, at most 128 names, each keyed by a
    // strip the model has and each a valid name.
    bool isValid() const;
    // 1 to 40 user-perceived characters, no control or format characters,
    // no line or paragraph separator.
    static bool validName(const QString& name);
    // A document from an already parsed JSON value; none for anything
    // missing, mistyped or invalid.
    static std::optional<ChannelAliases> read(const std::optional<QJsonValue>& value);
    QJsonObject toJson() const;

    // The strip codes of the user banks (UserBankStore::code and ::strip).
    static QString code(const Strip& strip);
    static std::optional<Strip> strip(const QString& code);

    friend bool operator==(const ChannelAliases&, const ChannelAliases&) = default;
};
