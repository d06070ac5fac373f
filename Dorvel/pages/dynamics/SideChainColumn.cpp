/*
 * Assembles a column from a title, an upper block with the graph and its controls, and a lower row
 * of two bars. The graph and the controls receive the same model and addresses built from one
 * prefix, so they meet in the model and not through calls between them. The static text functions
 * turn a bar position into the words shown for it. The graph's tooltip depends on which filter
 * values the model knows, which refreshTip() reads under an observation tracker.
 */
#include "pages/dynamics/SideChainColumn.h"

#include "console/Law.h"
#include "l10n/L10n.h"
#include "model/MixerModel.h"
#include "pages/dynamics/DynText.h"
#include "pages/dynamics/DynTitle.h"
#include "pages/dynamics/DynToggle.h"
#include "pages/dynamics/KeySourceMenu.h"
#include "pages/dynamics/SideChainGraph.h"
#include "pages/dynamics/VBar.h"
#include "xair/XR18Choices.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

double SideChainColumn::widthFor(const DynSize& s)
{
    // The last term is two bars and the spacing of 18 between them, so the bars fit at any size.
    // With s.g = 180 and s.col = 120 the terms are 236, 234 and 258, and 258 wins.
    return std::max({ 236.0, 1.3 * s.g, 2 * s.col + 18 });
}

QString SideChainColumn::typeText(double x)
{
    const QStringList& types = XR18::sideFilterTypes();
    // The positions spread evenly over the list, with 0 on the first entry and 1 on the last; in a
    // list of nine, 0.5 would give index 4.
    const double at = std::round(x * double(types.size() - 1));
    // The negated comparison also catches NaN, which fails every ordering test, so the cast below
    // only sees an index inside the list.
    if (!(at >= 0) || at >= double(types.size()))
        return L10n::text(QStringLiteral("대기"));
    return types[int(at)];
}

QString SideChainColumn::frequencyText(double x)
{
    const double f = Law::log(x, 20, 20000);
    if (f < 1000)
        return QString::number(f, 'f', 1) + QStringLiteral(" Hz");
    return QString::number(f / 1000, 'f', 2) + QStringLiteral(" kHz");
}

SideChainColumn::SideChainColumn(MixerModel& model, const QString& prefix, const QColor& tint, const DynSize& s,
                                 QWidget* parent)
    : DynColumn(widthFor(s), parent), model_(model), prefix_(prefix), tip_(this, [this] { refreshTip(); })
{
    const double w = widthFor(s);
    auto* header = new DynTitle(QStringLiteral("Side Chain Filter"));

    auto* top = new QWidget;
    top->setFixedSize(int(std::round(w)), int(std::round(s.g)));
    auto* stack = new QVBoxLayout(top);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(6);
    graph_ = new SideChainGraph(model, prefix, tint);
    // With a stretch of 1 the graph takes the height that the control row leaves free in the fixed
    // block.
    stack->addWidget(graph_, 1);
    auto* row = new QHBoxLayout;
    row->setSpacing(8);
    row->addStretch(1);
    filter_ = new DynToggle(model, QStringLiteral("Filter"), prefix + QStringLiteral("filter/on"), tint, 66, 26);
    row->addWidget(filter_, 0, Qt::AlignVCenter);
    auto* caption = new QLabel(QStringLiteral("KeySrc"));
    caption->setTextFormat(Qt::PlainText);
    caption->setFont(DynText::label());
    QPalette pal = caption->palette();
    pal.setColor(QPalette::WindowText, DynText::labelColor());
    caption->setPalette(pal);
    row->addWidget(caption, 0, Qt::AlignVCenter);
    source_ = new KeySourceMenu(model, prefix + QStringLiteral("keysrc"));
    source_->setFaceWidth(96);
    row->addWidget(source_, 0, Qt::AlignVCenter);
    row->addStretch(1);
    stack->addLayout(row);

    auto* bars = new QWidget;
    auto* line = new QHBoxLayout(bars);
    line->setContentsMargins(0, 0, 0, 0);
    // This spacing is the 18 counted in widthFor(); the two have to change together.
    line->setSpacing(18);
    const QStringList& types = XR18::sideFilterTypes();
    VBar::Options type;
    type.address = prefix + QStringLiteral("filter/type");
    type.title = QStringLiteral("Type");
    type.tint = tint;
    type.col = s.col;
    type.height = s.b;
    type.steps = int(types.size());
    const qsizetype q3 = types.indexOf(QStringLiteral("3.0"));
    // Finding the entry by its text keeps the reset right if the list is reordered. The fallback
    // of 6 is also the type that SideChainGraph::Filter starts with.
    type.reset = q3 >= 0 ? double(q3) : 6;
    type.text = &typeText;
    type_ = new VBar(model, std::move(type));
    line->addWidget(type_, 0, Qt::AlignTop);
    VBar::Options frequency;
    frequency.address = prefix + QStringLiteral("filter/f");
    frequency.title = QStringLiteral("Frequency");
    frequency.tint = tint;
    frequency.col = s.col;
    frequency.height = s.b;
    frequency.reset = frequencyReset;
    frequency.text = &frequencyText;
    frequency_ = new VBar(model, std::move(frequency));
    line->addWidget(frequency_, 0, Qt::AlignTop);

    setParts(header, top, bars);
    // This first call sets the initial tooltip and makes the first tracked reads. It uses graph_,
    // so it has to follow the graph's creation.
    refreshTip();
}

void SideChainColumn::refreshTip()
{
    bool any = false;
    {
        // The inner block ends the scope before the tooltip is set, so just the known() queries
        // run inside it. While no address is known, the || chain asks for all three; it stops at
        // the first known one, which is enough to clear the tooltip.
        ObservationScope scope(tip_);
        any = model_.known(prefix_ + QStringLiteral("filter/on")) || model_.known(prefix_ + QStringLiteral("filter/type"))
            || model_.known(prefix_ + QStringLiteral("filter/f"));
    }
    graph_->setToolTip(any ? QString() : L10n::text(QStringLiteral("사이드체인 값을 아직 못 받음")));
}
