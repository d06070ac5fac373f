/*
 * Turns the FX catalogue into short text lines, either an overview of chosen types by group or the
 * parameters of one type. Both functions come in two forms: the short one passes the built-in
 * table from FXTable::all to the one that takes a catalogue. Groups refer to types by position, so
 * a catalogue passed in must keep the table's order.
 */
#include "fx/FXCatalog.h"

#include "console/Human.h"
#include "fx/FXTable.h"
#include "xair/XR18Choices.h"

#include <set>

namespace FXCatalog {

QStringList typeLines(const QStringList& ids)
{
    return typeLines(ids, FXTable::all());
}

QStringList typeLines(const QStringList& ids, const std::vector<FXType>& catalogue)
{
    QStringList lines;
    std::set<QString> selected;
    for (const FXTable::Group& group : FXTable::groups()) {
        QStringList items;
        for (const int n : group.types) {
            // Group numbers are positions in the catalogue; those beyond the end of a shorter one
            // are skipped.
            if (n < 0 || size_t(n) >= catalogue.size())
                continue;
            const FXType& type = catalogue[size_t(n)];
            // This match depends on letter case, unlike params: a code in the wrong case ends up
            // in the last line.
            if (!ids.contains(type.id))
                continue;
            items.append(type.id + QLatin1Char(' ') + type.name);
            selected.insert(type.id);
        }
        if (!items.isEmpty())
            lines.append(group.name + QStringLiteral(": ") + items.join(QStringLiteral(" · ")));
    }
    QStringList rest;
    for (const QString& id : ids) {
        if (!selected.count(id))
            rest.append(id);
    }
    if (!rest.isEmpty())
        lines.append(QStringLiteral("기타: ") + rest.join(QStringLiteral(" · ")));
    return lines;
}

std::optional<QStringList> params(const QString& id)
{
    return params(id, FXTable::all());
}

std::optional<QStringList> params(const QString& id, const std::vector<FXType>& catalogue)
{
    const FXType* type = nullptr;
    for (const FXType& t : catalogue) {
        // The first match wins if two codes differ only in case.
        if (t.id.compare(id, Qt::CaseInsensitive) == 0) {
            type = &t;
            break;
        }
    }
    if (!type)
        return std::nullopt;

    if (type->isGraphicEQ()) {
        const QString bands = QStringLiteral("31밴드(20 Hz~20k Hz) -15~15 dB");
        // A single EQ needs 32 parameters, 31 bands and a master. From 33 on there is a second
        // side, which starts at par/33.
        if (type->params.size() < 33)
            return QStringList{QStringLiteral("par/01~31 ") + bands, QStringLiteral("par/32 마스터")};
        return QStringList{QStringLiteral("par/01~31 A ") + bands + QStringLiteral(", par/32 A 마스터"),
                           QStringLiteral("par/33~63 B ") + bands + QStringLiteral(", par/64 B 마스터")};
    }

    QStringList lines;
    for (size_t i = 0; i < type->params.size(); ++i) {
        const FXParam& p = type->params[i];
        QString line = QStringLiteral("par/") + XR18::two(int64_t(i) + 1) + QLatin1Char(' ') + p.n;
        if (p.items) {
            line += QLatin1Char(' ') + p.items->join(QLatin1Char('|'));
        } else {
            // A missing limit is shown as 0 or 1, the normalised range.
            line += QLatin1Char(' ') + Human::fmt(p.lo.value_or(0)) + QLatin1Char('~') + Human::fmt(p.hi.value_or(1));
            if (p.u && !p.u->isEmpty())
                line += QLatin1Char(' ') + *p.u;
        }
        lines.append(line);
    }
    return lines;
}

} // namespace FXCatalog
