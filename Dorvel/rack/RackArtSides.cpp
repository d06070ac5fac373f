/*
 * Maps parameters to the sides of two-sided art and back: page() finds the side that shows a
 * parameter, bind() the parameter a control drives on a side.
 */
#include "rack/RackArtSides.h"

const QHash<QString, RackArtSides>& RackArtSides::table()
{
    static const QHash<QString, RackArtSides> rows {
        { QStringLiteral("FAC1M"), RackArtSides { { QStringLiteral("MIDDLE"), QStringLiteral("SIDES") }, 6, { 1 } } },
        { QStringLiteral("FAC2"), RackArtSides { { QStringLiteral("A"), QStringLiteral("B") }, 7, {} } },
    };
    return rows;
}

std::optional<RackArtSides> RackArtSides::of(const QString& typeId)
{
    const auto it = table().constFind(typeId);
    if (it == table().constEnd())
        return std::nullopt;
    return *it;
}

std::optional<int> RackArtSides::page(int n, int count) const
{
    if (shared.contains(n))
        return std::nullopt;
    // With offset 7 and 14 parameters, 8 and up are on side 1; bind(3, 1, 14) gives 10.
    return n > count - offset ? 1 : 0;
}

int RackArtSides::bind(int p, int side, int count) const
{
    if (side > 0 && !shared.contains(p) && p + offset <= count)
        return p + offset;
    return p;
}
