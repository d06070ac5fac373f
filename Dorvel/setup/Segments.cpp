/*
 * Adapts a plain list of names to the segmented control's options: indexed() turns A, B into (0,
 * A), (1, B), and the other index-based choices share it.
 */
#include "setup/Segments.h"

Segments::Segments(const QStringList& names, std::function<int()> get, std::function<void(int)> set, QWidget* parent)
    : DorSegment(QString(), std::move(get),
                 std::function<void(const int&)>([set = std::move(set)](const int& v) {
                     // Calling an empty std::function throws, so a missing setter is skipped.
                     if (set)
                         set(v);
                 }),
                 indexed(names), parent)
{
}

QList<std::pair<int, QString>> Segments::indexed(const QStringList& names)
{
    QList<std::pair<int, QString>> out;
    for (int i = 0; i < int(names.size()); ++i)
        out.append({ i, names[i] });
    return out;
}
