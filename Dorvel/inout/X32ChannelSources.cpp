/*
 * Builds a grid of source menus, one plate for each strip of the profile's inputs that is not an
 * FX return. The constructor prepares one list of choices and one list of usable positions and
 * hands both to every menu, together with the strip's own source address. Next to the label a live
 * text shows the strip's name as long as it differs from the label.
 */
#include "inout/X32ChannelSources.h"

#include "controls/ControlFonts.h"
#include "inout/InOutParts.h"
#include "look/TestMark.h"
#include "look/Theme.h"
#include "model/MixerModel.h"
#include "tools/EnumMenu.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QVBoxLayout>

namespace {

// The row plate: rounded, filled, no border.
class X32SourceRow final : public QWidget {
public:
    X32SourceRow()
    {
        setFixedHeight(34);
        row = new QHBoxLayout(this);
        row->setContentsMargins(8, 0, 8, 0);
        row->setSpacing(8);
    }
    QHBoxLayout* row;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath plate;
        plate.addRoundedRect(QRectF(rect()), 7, 7);
        p.fillPath(plate, Theme::panel);
    }
};

} // namespace

X32ChannelSources::X32ChannelSources(MixerModel& model, QWidget* parent)
    : QScrollArea(parent)
{
    InOutParts::sheetScroll(this);
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setAlignment(Qt::AlignTop);

    const MixerProfile& profile = model.profile();
    const QStringList items = choices(profile);
    // items stays complete so that a position in it is still the source number; usable names the
    // positions the profile allows. Dropping entries from items would shift the numbers after
    // them.
    QList<int> usable;
    for (int k = 0; k < items.size(); ++k) {
        if (profile.insrcUsable(k))
            usable << k;
    }
    QGridLayout* grid = InOutParts::grid(columns, 10, 6);
    QPointer<MixerModel> m = &model;
    // Raised only for strips that get a row, so the skipped FX returns leave no holes in the grid.
    int index = 0;
    for (const Strip& s : profile.inputs()) {
        if (s.kind() == Strip::Kind::fxrtn)
            continue;
        auto* row = new X32SourceRow;
        TestMark::set(row, { QStringLiteral("ch-source:") + s.base() });
        const QString label = profile.label(s);
        row->row->addWidget(InOutParts::label(label, 12, QFont::Bold, Theme::text, 48, Qt::AlignLeft | Qt::AlignVCenter, true));
        auto* name = new InOutParts::LiveLabel([m, s, label] {
            return m ? shownName(m->displayName(s), label) : QString();
        });
        name->setFont(ControlFonts::font(11, QFont::Medium));
        QPalette ink = name->palette();
        ink.setColor(QPalette::WindowText, Theme::dim);
        name->setPalette(ink);
        name->setFixedWidth(70);
        row->row->addWidget(name);
        row->row->addWidget(new EnumMenu(model, s.base() + QStringLiteral("/config/insrc"), items, 120, {}, usable));
        row->row->addStretch(1);
        InOutParts::place(grid, columns, index++, row);
    }
    column->addLayout(grid);
    setWidget(content);
}

QStringList X32ChannelSources::choices(const MixerProfile& profile)
{
    const QStringList names = profile.insrcNames();
    QStringList out;
    // Number 7 becomes "07 : " and the name. The name is joined on after arg(), so a percent sign
    // in it is not taken as a placeholder.
    for (int k = 0; k < names.size(); ++k)
        out << (k == 0 ? names[k] : QStringLiteral("%1 : ").arg(k, 2, 10, QLatin1Char('0')) + names[k]);
    return out;
}

QString X32ChannelSources::shownName(const QString& displayName, const QString& label)
{
    // An unnamed strip takes the label here and then comes out empty in the next step, so the
    // label is not shown twice.
    const QString name = displayName.isEmpty() ? label : displayName;
    return name == label ? QString() : name;
}
