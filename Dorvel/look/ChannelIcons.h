#pragma once

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

// The console's 74 channel icons (the integer 1…74 at a strip's
// "/config/icon"): each number's Korean title, picture and category. The
// titles and categories are stored names: show them through L10n::display.
namespace ChannelIcons {

struct Entry {
    int id = 0;
    QString name;
    // A symbol name of the icon table, or "dorvel.drum" / "dorvel.drum.fill"
    // for the drawn drum.
    QString symbol;
    QString category;
    friend bool operator==(const Entry&, const Entry&) = default;
};

// All entries in ascending number order.
const std::vector<Entry>& entries();
// The category filter: "전체" (all, a filter value only) and the six
// categories in menu order.
const QStringList& categories();
// The entry of an icon number; none outside 1…74.
std::optional<Entry> entry(int id);

} // namespace ChannelIcons
