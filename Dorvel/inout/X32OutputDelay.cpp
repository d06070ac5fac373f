/*
 * Builds a scrolling sheet with one row for each of the sixteen main outputs, laid out in two
 * columns. A row pairs two live labels, which ask the model for their text through callbacks, with
 * a toggle and a bar that are given the model and an address. The bar and the distance label use
 * the same time address, so both describe one value. The static text functions turn raw values
 * into what is shown and share the range minMs to maxMs.
 */
#include "inout/X32OutputDelay.h"

#include "controls/ControlFonts.h"
#include "controls/shared/LitKey.h"
#include "inout/InOutParts.h"
#include "l10n/L10n.h"
#include "look/TestMark.h"
#include "look/Theme.h"
#include "model/MixerModel.h"
#include "tools/LitToggle.h"
#include "tools/ToolBar.h"
#include "tools/ToolRow.h"
#include "tools/UnknownNote.h"
#include "x32/X32Address.h"
#include "x32/X32Routing.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QPointer>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

X32OutputDelay::X32OutputDelay(MixerModel& model, QWidget* parent)
    : QScrollArea(parent)
{
    QVBoxLayout* column = InOutParts::sheetColumn(this, 12);

    QGridLayout* grid = InOutParts::grid(2, 10, 6);
    // The label callbacks outlive this constructor, so they hold a guarded pointer and give an
    // empty text once the model is gone; the reference itself could not tell them that.
    QPointer<MixerModel> m = &model;
    for (int n = 1; n <= 16; ++n) {
        auto* row = new ToolRow;
        TestMark::set(row, { QStringLiteral("delay-row:") + QString::number(n) });
        row->add(InOutParts::label(QStringLiteral("Out %1").arg(n), 12.5, QFont::Bold, Theme::text, 56,
                                   Qt::AlignLeft | Qt::AlignVCenter, true));
        const QString src = X32::outputSrc(QStringLiteral("main"), n);
        auto* source = new InOutParts::LiveLabel([m, src] {
            if (!m)
                return QString();
            const ParamBox::Value& v = m->box(src).v();
            // A missing value is handed on as none, which sourceText shows as waiting rather than
            // as source 0.
            return sourceText(v ? v->asInt() : std::nullopt);
        });
        source->setObjectName(QStringLiteral("source"));
        source->setFont(ControlFonts::font(11.5, QFont::Medium));
        QPalette dimInk = source->palette();
        dimInk.setColor(QPalette::WindowText, Theme::dim);
        source->setPalette(dimInk);
        source->setFixedWidth(84);
        row->add(source);
        auto* keyFrame = new QWidget;
        keyFrame->setFixedWidth(46);
        auto* keyRow = new QHBoxLayout(keyFrame);
        keyRow->setContentsMargins(0, 0, 0, 0);
        keyRow->addWidget(new LitToggle(model, QStringLiteral("\u0394t"), X32::outputDelayOn(n), LitKey::amber, 24), 0,
                          Qt::AlignCenter);
        row->add(keyFrame);
        row->add(new ToolBar(model, X32::outputDelayTime(n), 0, 150, timeText));
        const QString time = X32::outputDelayTime(n);
        auto* distance = new InOutParts::LiveLabel([m, time] {
            if (!m)
                return QString();
            const bool known = m->known(time);
            const ParamBox::Value& v = m->box(time).v();
            return distanceText(known, v ? v->asFloat() : std::nullopt);
        });
        distance->setObjectName(QStringLiteral("distance"));
        distance->setFont(ControlFonts::font(11, QFont::Medium, true));
        distance->setPalette(dimInk);
        distance->setFixedWidth(56);
        distance->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        row->add(distance);
        // Outputs count from 1 but grid places from 0, hence n - 1.
        InOutParts::place(grid, 2, n - 1, row);
    }
    column->addLayout(grid);
    column->addWidget(new UnknownNote(
        L10n::text(QStringLiteral("출력 단자마다 소리를 늦춥니다 (스피커 거리 맞춤 — 1 ms ≈ 34 cm).")),
        L10n::text(QStringLiteral("/outputs/main/NN/delay/on · time — 0.3~500 ms. Out 1~16 만 딜레이가 있음"))));
}

QString X32OutputDelay::timeText(double v)
{
    // The map is linear: 0 gives 0.3 ms, 0.25 gives 125.2 ms and 1 gives 500.0 ms. Values outside
    // 0 to 1 are clamped to the ends.
    const double ms = minMs + (maxMs - minMs) * std::clamp(v, 0.0, 1.0);
    return QString::number(ms, 'f', 1) + QStringLiteral(" ms");
}

QString X32OutputDelay::distanceText(bool known, std::optional<double> value)
{
    if (!known)
        return QString();
    // Once the address is known, a missing, zero, negative or NaN value counts as 0, so the label
    // shows the shortest delay, 0.10 m, and not a blank.
    const double w = value && *value > 0 ? std::min(*value, 1.0) : 0.0;
    // Sound travels about 0.343 m in a millisecond, so the full 500 ms reads 171.50 m.
    const double metres = (minMs + (maxMs - minMs) * w) * 0.343;
    return QString::number(metres, 'f', 2) + QStringLiteral(" m");
}

QString X32OutputDelay::sourceText(std::optional<int64_t> source)
{
    if (!source)
        return L10n::text(QStringLiteral("대기"));
    const QStringList& names = X32::outputSources();
    // The range is checked on the 64-bit value before it is narrowed to int. A number outside the
    // list is shown as it is, so -1 reads "#-1".
    if (*source >= 0 && *source < names.size())
        return names[int(*source)];
    return QStringLiteral("#") + QString::number(*source);
}
