#pragma once

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>

// FX types whose art carries two sets of parameters on one picture, one per
// side: the side names, how far side 1's parameter numbers lie above side
// 0's, and the parameters both sides share. A type missing from the table
// has one side.
struct RackArtSides {
    QStringList names;
    int offset = 0;
    QSet<int> shared;

    friend bool operator==(const RackArtSides&, const RackArtSides&) = default;

    // FX type id to its sides.
    static const QHash<QString, RackArtSides>& table();
    // The entry of a type id, none for a one-sided type.
    static std::optional<RackArtSides> of(const QString& typeId);

    // The side of parameter n (from 1) of a type with `count` parameters;
    // none for a shared parameter (the face keeps its side).
    std::optional<int> page(int n, int count) const;
    // The parameter a control of parameter p operates on side `side`: p
    // itself on side 0, for shared ones and where p + offset passes the
    // last parameter.
    int bind(int p, int side, int count) const;
};
