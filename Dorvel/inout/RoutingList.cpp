/*
 * Builds one row of menus per output of a routing group and shows a note until the first source
 * value arrives. The constructor creates all widgets once, then calls refresh(), which reads the
 * source addresses under watch_ and is run again when what it read changes. Each menu is handed
 * the model and its own address; this class itself follows the values just for the note and the
 * row tooltips.
 */
#include "inout/RoutingList.h"

#include "inout/InOutParts.h"
#include "l10n/L10n.h"
#include "look/TestMark.h"
#include "look/Theme.h"
#include "model/MixerModel.h"
#include "tools/EnumMenu.h"
#include "tools/ToolRow.h"
#include "tools/UnknownNote.h"

#include <QGridLayout>
#include <QVBoxLayout>

RoutingList::RoutingList(MixerModel& model, IORouting::Group group, QWidget* parent)
    : QScrollArea(parent)
    , model_(&model)
    , group_(std::move(group))
{
    // The parameter has been moved into group_, so everything below has to read group_.
    QVBoxLayout* column = InOutParts::sheetColumn(this, 12);

    unread_ = new UnknownNote(L10n::text(QStringLiteral("아직 믹서에서 읽지 않은 값(–)은 바꿀 수 없습니다.")),
                              L10n::text(QStringLiteral("이 값들은 아직 믹서에서 읽지 않았습니다(–). 창을 열 때 믹서에 "
                                                        "묻고, 답이 오면 보이고 바꿀 수 있습니다. 그전까지 쓰기는 "
                                                        "막혀 있습니다.")));
    column->addWidget(unread_);

    const int cols = columnCount(group_.count);
    QGridLayout* grid = InOutParts::grid(cols, 10, 6);
    QPointer<MixerModel> m = &model;
    for (int n = 1; n <= group_.count; ++n) {
        const QString src = IORouting::src(group_, n);
        auto* row = new ToolRow;
        TestMark::set(row, { QStringLiteral("routing-row:") + src });
        row->add(InOutParts::label(group_.label(n), 12.5, QFont::Bold, Theme::text, 70,
                                   Qt::AlignLeft | Qt::AlignVCenter, true));
        row->add(InOutParts::arrow(11));
        row->add(new EnumMenu(model, src, group_.sources, 150, IORouting::pretty, group_.usable));
        if (group_.hasPos)
            row->add(new EnumMenu(model, IORouting::pos(group_, n), IORouting::positions(), 110));
        // The tooltip text is asked for later, when the model may be gone, so the function holds a
        // guarded pointer and falls back to the bare address.
        InOutParts::liveTip(row, [m, src] {
            if (!m)
                return src;
            const ParamBox::Value& v = m->box(src).v();
            return rowTip(src, v ? v->asInt() : std::nullopt);
        });
        InOutParts::place(grid, cols, n - 1, row);
    }
    column->addLayout(grid);

    QString help;
    if (group_.id == QLatin1String("main"))
        help = L10n::text(QStringLiteral("주소 /routing/{0}/NN/src — 소스 {1}가지. /routing/main/01 = Main (MAIN OUT L/R XLR "
                                         "단자) · /routing/main/02 = Phones (헤드폰 단자, 기본은 Monitor)"),
                          group_.id, int(group_.sources.size()));
    else if (group_.hasPos)
        help = L10n::text(QStringLiteral("주소 /routing/{0}/NN/src · /pos — 소스 {1}가지, 자리 11가지"), group_.id,
                          int(group_.sources.size()));
    else
        help = L10n::text(QStringLiteral("주소 /routing/{0}/NN/src — 소스 {1}가지"), group_.id, int(group_.sources.size()));
    column->addWidget(new UnknownNote(L10n::text(QStringLiteral("소스 · 뽑는 자리를 고르면 바로 믹서에 들어갑니다.")), help));
    // Has to come after unread_ exists, and is the first read that makes watch_ follow the
    // addresses.
    refresh();
}

QString RoutingList::rowTip(const QString& src, const std::optional<int64_t>& value)
{
    return value ? src + QStringLiteral(" = #") + QString::number(*value) : src;
}

void RoutingList::refresh()
{
    ObservationScope scope(watch_);
    bool received = false;
    // Stops at the first known source, since one is enough to hide the note. With none known, all
    // sources have been read under the scope, so whichever arrives first triggers the next run.
    for (int n = 1; model_ && n <= group_.count && !received; ++n)
        received = model_->known(IORouting::src(group_, n));
    unread_->setVisible(!received);
}
