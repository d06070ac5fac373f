/*
 * Builds a scrolling sheet with a titled section for one output group and, when given, a second
 * one below it. A row holds the output's label and two menus, one for its source and one for its
 * tap position, each bound to an address made from the group's id and the output's number. Nothing
 * is stored here: the menus get the model and do the reading and writing.
 */
#include "inout/X32OutputList.h"

#include "inout/InOutParts.h"
#include "l10n/L10n.h"
#include "look/TestMark.h"
#include "look/Theme.h"
#include "tools/EnumMenu.h"
#include "tools/ToolRow.h"
#include "tools/UnknownNote.h"
#include "x32/X32Address.h"

#include <QGridLayout>
#include <QVBoxLayout>

X32OutputList::X32OutputList(MixerModel& model, X32::OutputGroup group, std::optional<X32::OutputGroup> also,
                             QWidget* parent)
    : QScrollArea(parent)
{
    QVBoxLayout* column = InOutParts::sheetColumn(this, 14);

    std::vector<X32::OutputGroup> groups { group };
    if (also)
        groups.push_back(*also);
    for (const X32::OutputGroup& g : groups) {
        auto* section = new QVBoxLayout;
        section->setSpacing(8);
        QLabel* heading = InOutParts::label(g.title(), 14, QFont::Bold, Theme::text);
        TestMark::set(heading, { QStringLiteral("output-title:") + g.id() });
        section->addWidget(heading);
        // Columns are chosen per group, so a group of 6 stays in one column while a group of 8 on
        // the same sheet takes two.
        const int cols = columnCount(g.count());
        QGridLayout* grid = InOutParts::grid(cols, 10, 6);
        for (int n = 1; n <= g.count(); ++n) {
            auto* row = new ToolRow;
            TestMark::set(row, { QStringLiteral("output-row:") + g.id() + QLatin1Char('/') + QString::number(n) });
            row->add(InOutParts::label(rowLabel(g, n), 12.5, QFont::Bold, Theme::text, 80,
                                       Qt::AlignLeft | Qt::AlignVCenter, true));
            row->add(InOutParts::arrow(11));
            row->add(new EnumMenu(model, X32::outputSrc(g.id(), n), X32::outputSources(), 150));
            row->add(new EnumMenu(model, X32::outputPos(g.id(), n), X32::outputPositions(), 100));
            InOutParts::place(grid, cols, n - 1, row);
        }
        section->addLayout(grid);
        column->addLayout(section);
    }
    column->addWidget(new UnknownNote(L10n::text(QStringLiteral("소스 · 뽑는 자리를 고르면 바로 믹서에 들어갑니다.")),
                                      L10n::text(QStringLiteral("주소 /outputs/{0}/NN/src · pos — 소스 77가지 · 자리 9가지"),
                                                 group.id())));
}

QString X32OutputList::rowLabel(const X32::OutputGroup& group, int n)
{
    // Empty parts are skipped so that a leading space cannot become the first word. "Aux Out" with
    // n = 3 gives "Aux 3"; an empty title leaves just " 3".
    const QStringList words = group.title().split(QLatin1Char(' '), Qt::SkipEmptyParts);
    return (words.isEmpty() ? QString() : words.first()) + QLatin1Char(' ') + QString::number(n);
}
