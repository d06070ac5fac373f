/*
 * Shows one titled section per requested group, each with a grid of the routing table rows that
 * belong to it. The shared table X32::routingRows() is filtered by group key, and each row's menu
 * gets its address and choices from the table entry. The class keeps no state of its own after
 * construction.
 */
#include "inout/X32BlockRouting.h"

#include "inout/InOutParts.h"
#include "l10n/L10n.h"
#include "look/TestMark.h"
#include "look/Theme.h"
#include "tools/EnumMenu.h"
#include "tools/ToolRow.h"
#include "tools/UnknownNote.h"
#include "x32/X32Routing.h"

#include <QGridLayout>
#include <QVBoxLayout>

X32BlockRouting::X32BlockRouting(MixerModel& model, QStringList groups, QWidget* parent)
    : QScrollArea(parent)
{
    QVBoxLayout* column = InOutParts::sheetColumn(this, 14);

    for (const QString& group : groups) {
        auto* section = new QVBoxLayout;
        section->setSpacing(8);
        QLabel* heading = InOutParts::label(title(group), 14, QFont::Bold, Theme::text);
        TestMark::set(heading, { QStringLiteral("block-title:") + group });
        section->addWidget(heading);
        QGridLayout* grid = InOutParts::grid(columns, 10, 6);
        // Counts only the rows of this group, so the grid fills without gaps although the loop
        // walks the whole table.
        int index = 0;
        for (const X32::RoutingRow& r : X32::routingRows()) {
            if (r.group() != group)
                continue;
            auto* row = new ToolRow;
            row->add(InOutParts::label(r.label(), 12.5, QFont::Bold, Theme::text, 70, Qt::AlignLeft | Qt::AlignVCenter, true));
            row->add(InOutParts::arrow(11));
            row->add(new EnumMenu(model, r.address(), r.items(), 150));
            InOutParts::place(grid, columns, index++, row);
        }
        section->addLayout(grid);
        column->addLayout(section);
    }
    column->addWidget(new UnknownNote(L10n::text(QStringLiteral("보낼 블록을 고르면 바로 믹서에 들어갑니다.")), noteTip(groups)));
}

// Three keys are told apart and any other one gets the local XLR title, so a new group needs its
// own branch here.
QString X32BlockRouting::title(const QString& group)
{
    if (group == QLatin1String("AES50A"))
        return L10n::text(QStringLiteral("AES50-A 로 보내기"));
    if (group == QLatin1String("AES50B"))
        return L10n::text(QStringLiteral("AES50-B 로 보내기"));
    if (group == QLatin1String("CARD"))
        return L10n::text(QStringLiteral("Card 로 보내기"));
    return L10n::text(QStringLiteral("로컬 XLR Out 1~16"));
}

// Uses the same filter and table order as the constructor, so label n belongs to the n-th row
// shown.
QStringList X32BlockRouting::rowLabels(const QString& group)
{
    QStringList out;
    for (const X32::RoutingRow& r : X32::routingRows()) {
        if (r.group() == group)
            out << r.label();
    }
    return out;
}

QString X32BlockRouting::noteTip(const QStringList& groups)
{
    // For AES50A and CARD the placeholder becomes "AES50A · CARD".
    return L10n::text(QStringLiteral("주소 /config/routing/{0}/… — 블록마다 보낼 소스"), groups.join(QStringLiteral(" · ")));
}
