/*
 * Builds a four-column sheet of user patch slots, one labelled menu per slot, for either the input
 * or the output side. The output flag is fixed at construction and picks the slot count, the
 * choices, the addresses and the notes. The menus get the model and their address, so the sheet
 * keeps no state of its own.
 */
#include "inout/X32UserPatch.h"

#include "inout/InOutParts.h"
#include "l10n/L10n.h"
#include "look/TestMark.h"
#include "look/Theme.h"
#include "tools/EnumMenu.h"
#include "tools/ToolRow.h"
#include "tools/UnknownNote.h"
#include "x32/X32Routing.h"
#include "xair/XR18Choices.h"

#include <QGridLayout>
#include <QVBoxLayout>

X32UserPatch::X32UserPatch(MixerModel& model, bool output, QWidget* parent)
    : QScrollArea(parent)
{
    QVBoxLayout* column = InOutParts::sheetColumn(this, 12);

    // Count, choices and the address in the loop must follow the same flag, since the output side
    // has more slots and also more sources: 169 to 208 exist there alone.
    const int count = output ? X32::userOutCount : X32::userInCount;
    const QStringList& items = output ? X32::userOutSources() : X32::userInSources();
    QGridLayout* grid = InOutParts::grid(columns, 10, 6);
    for (int n = 1; n <= count; ++n) {
        auto* row = new ToolRow;
        TestMark::set(row, { QStringLiteral("user-slot:") + slotLabel(output, n) });
        row->add(InOutParts::label(slotLabel(output, n), 12, QFont::Bold, Theme::text, 46,
                                   Qt::AlignLeft | Qt::AlignVCenter, true));
        row->add(InOutParts::arrow(10));
        row->add(new EnumMenu(model, output ? X32::userOut(n) : X32::userIn(n), items, 128));
        // Slots count from 1 and grid places from 0, so slot 5 goes to place 4.
        InOutParts::place(grid, columns, n - 1, row);
    }
    column->addLayout(grid);
    const QString range = output
        ? QStringLiteral("/config/userrout/out/01~48 (0 OFF · 1~32 Local · 33~80 AES50-A · 81~128 AES50-B · 129~160 Card · "
                         "161~166 Aux In · 167 · 168 TB · 169~184 Out · 185~200 P16 · 201~206 AUX · 207 · 208 Monitor)")
        : QStringLiteral("/config/userrout/in/01~32 (0 OFF · 1~32 Local · 33~80 AES50-A · 81~128 AES50-B · 129~160 Card · "
                         "161~166 Aux In · 167 · 168 TB)");
    const QString note = output
        ? L10n::text(QStringLiteral("User Out 칸마다 내보낼 소스 — AES50 · Card 블록에서 UOUT 을 고르면 이 칸이 나갑니다."))
        : L10n::text(QStringLiteral("User In 칸마다 받을 입력 — Inputs 의 User In 열(UIN)을 고르면 채널이 이 칸을 받습니다."));
    column->addWidget(new UnknownNote(note, range + L10n::text(QStringLiteral(" — 펌웨어 4.0~"))));
}

QString X32UserPatch::slotLabel(bool output, int n)
{
    return (output ? QStringLiteral("UO ") : QStringLiteral("UI ")) + XR18::two(n);
}
