/*
 * Keeps one fixed table of category ids and UTF-8 titles; order() builds its id list from it and
 * title() searches it row by row.
 */
#include "presets/DorPresetCategory.h"

#include <array>
#include <utility>

namespace DorPresetCategory {

namespace {
struct Entry {
    const char* id;
    const char* title;
};
constexpr std::array<Entry, 12> kCategories{{
    {"mc", "MC"},
    {"speech", "스피치"},
    {"vocal", "보컬"},
    {"drums", "드럼"},
    {"guitar", "기타 · 베이스"},
    {"keys", "건반 · 관현악"},
    {"instrument", "악기"},
    {"bgm", "BGM"},
    {"video", "영상"},
    {"correction", "부분 보정"},
    {"scene", "씬 묶음"},
    {"other", "기타"},
}};
} // namespace

const QStringList& order()
{
    // Built on the first call and shared afterwards; C++ makes this initialisation thread-safe,
    // and the returned reference stays valid between calls.
    static const QStringList ids = [] {
        QStringList out;
        for (const Entry& e : kCategories)
            out.append(QString::fromLatin1(e.id));
        return out;
    }();
    return ids;
}

QString title(const QString& id)
{
    for (const Entry& e : kCategories) {
        if (id == QLatin1String(e.id))
            return QString::fromUtf8(e.title);
    }
    return id;
}

} // namespace DorPresetCategory
