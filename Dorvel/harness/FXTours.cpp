// The FX page's tours and the "Main-DCA" shot. They only set the model and
// wait; what the pages draw is theirs.
#include "harness/FXTours.h"

#include "harness/HarnessTask.h"
#include "harness/Snapshot.h"
#include "model/FXInsertStage.h"
#include "model/FXRecall.h"
#include "model/ViewChoices.h"
#include "pages/fx/FXPicker.h"
#include "rack/FXLayout.h"
#include "rack/RackArtSides.h"

#include "console/SendTarget.h"
#include "console/Strip.h"
#include "fx/FXTable.h"
#include "xair/XR18Choices.h"

#include <QRegularExpression>
#include <QVBoxLayout>
#include <QWidget>

#include <cmath>
#include <memory>

namespace FXTours {

namespace {

// Padding to two digits keeps the names in type order in a folder listing: 7 gives "FXT-07", 12
// gives "FXT-12".
QString typeName(int t)
{
    return QStringLiteral("FXT-%1").arg(t, 2, 10, QLatin1Char('0'));
}

} // namespace

// Order and repeats survive, so "5,5,2" shows type 5 twice. The fallback to the whole list also
// covers an unset variable and a text in which no piece is usable, such as "abc".
std::vector<int> typeList(const QString& value)
{
    static const QRegularExpression integer(QStringLiteral("^[+-]?[0-9]+$"));
    const qsizetype count = XR18::fxTypes().size();
    std::vector<int> types;
    for (const QString& piece : value.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        if (!integer.match(piece).hasMatch())
            continue;
        bool ok = false;
        // Digits alone do not make a valid number: a value too large for an int passes the pattern
        // but leaves `ok` false, and the piece is dropped.
        const int t = piece.toInt(&ok);
        // Past the type list there is no type to show.
        if (ok && t >= 0 && t < count)
            types.push_back(t);
    }
    if (types.empty()) {
        for (int t = 0; t < count; ++t)
            types.push_back(t);
    }
    return types;
}

std::vector<std::pair<int, double>> pageTwo(int t)
{
    std::vector<std::pair<int, double>> writes;
    const std::optional<FXType> type = FXTable::type(t);
    // No table entry or a number off the list means no second-page shot. The range test also
    // guards the `at(t)` below.
    if (!type || t < 0 || t >= XR18::fxTypes().size())
        return writes;
    const QString code = XR18::fxTypes().at(t);
    const int count = int(type->params.size());
    // The LCD shows six parameters a page: parameter 7 opens the second.
    if (count >= 7) {
        if (const std::optional<FXLayout> layout = FXLayout::of(code); layout && layout->lcd)
            writes.emplace_back(7, 0.3);
    }
    // Numbers count from 1, so this picks the second of the last `offset` parameters: with 12
    // parameters and an offset of 6, 12 - 6 + 2 = 8 out of 7 to 12.
    if (const auto side = RackArtSides::table().constFind(code); side != RackArtSides::table().constEnd())
        writes.emplace_back(count - side->offset + 2, 0.8);
    return writes;
}

// Leaving out `s` keeps the tour from overwriting the starting type's own values. A start of 7
// leaves 0, 11 and 38; a start of 5, which is not in the table, leaves all four rows.
std::vector<std::pair<int, double>> candidates(int s)
{
    static const std::pair<int, double> table[] = { { 0, 0.8 }, { 7, 0.3 }, { 11, 0.2 }, { 38, 0.7 } };
    std::vector<std::pair<int, double>> rows;
    for (const auto& row : table) {
        if (row.first != s)
            rows.push_back(row);
    }
    return rows;
}

std::vector<std::pair<int, float>> seedValues(const FXType& type, double base)
{
    std::vector<std::pair<int, float>> values;
    for (size_t i = 0; i < type.params.size(); ++i) {
        if (type.params[i].k == QLatin1String("list"))
            continue;
        // The index counts skipped "list" parameters too, so values stay tied to position. From
        // base 0.8, parameters 1, 2 and 3 get 0.8, 0.93 and 0.06 (1.06 less its whole part).
        double v = base + 0.13 * double(i);
        v -= std::trunc(v);
        values.emplace_back(int(i) + 1, float(std::clamp(v, 0.0, 1.0)));
    }
    return values;
}

// Each change is followed by a pause before its shot, so the page has time to draw the new state.
// Slot 1 is left on the last type shown.
GuiTask<void> fxTypeTour(HarnessTask& t)
{
    MixerModel& m = t.model();
    m.setFxSlot(1);
    for (const int type : typeList(t.env().text("DORVEL_FXTYPES"))) {
        m.setFXType(1, type);
        co_await t.pause(0.7);
        t.shot(typeName(type));
        // A type with both an LCD and two sides is shot twice under one
        // name; the second picture stays.
        for (const auto& [param, value] : pageTwo(type)) {
            m.set(FXTable::par(1, param), value);
            co_await t.pause(0.6);
            t.shot(typeName(type) + QStringLiteral("-p2"));
        }
    }
}

// The steps build on each other: slot shots first, then seeding, then the pickers that show the
// seeded values, then the inserts. Slot 1 gets its starting type back, while slot 4 stays on type
// 28.
GuiTask<void> fxDetailTour(HarnessTask& t)
{
    MixerModel& m = t.model();
    m.setFxSlot(3);
    co_await t.pause(0.4);
    t.shot(QStringLiteral("FX-3"));

    m.setFXType(4, 28); // GEQ
    m.setFxSlot(4);
    co_await t.pause(0.9);
    t.shot(QStringLiteral("FX-4-GEQ"));

    // Every type but slot 1's own gets remembered values, so the picker
    // draws each thumbnail with a setting of its own.
    m.setFxSlot(1);
    // Read before the loop changes the slot, because the same number filters the candidates and is
    // restored afterwards.
    const int start = m.i(FXTable::typeAddress(1));
    for (const auto& [type, base] : candidates(start)) {
        m.setFXType(1, type);
        co_await t.pause(0.7);
        // The entry is read only after the pause that follows the type change. Without an entry
        // nothing is seeded and the tour moves on.
        if (const std::optional<FXType> entry = m.fxType(1)) {
            for (const auto& [param, value] : seedValues(*entry, base))
                m.manualWrite(FXTable::par(1, param), OSC::Arg::f(value));
        }
        co_await t.pause(0.5);
    }
    m.setFXType(1, start);
    co_await t.pause(0.9);
    // Recording comes after the seeding and before the pickers are built, since their thumbnails
    // depend on the remembered values.
    FXRecall::shared().recordAll(m);

    const std::pair<const char*, int> pickers[] = { { "FX-picker", 620 }, { "FX-picker-all", 3000 } };
    for (const auto& [name, height] : pickers) {
        // The window owns its layout and, through it, the picker, so the end of each pass deletes
        // all three. Opacity 0 keeps it unseen on the desktop while it is shown for the picture.
        auto window = std::make_unique<QWidget>(nullptr, Qt::Window | Qt::FramelessWindowHint);
        window->setWindowOpacity(0);
        auto* layout = new QVBoxLayout(window.get());
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(new FXPicker(m, 1, m.i(FXTable::typeAddress(1)), [] {}, height));
        window->resize(960, height);
        window->show();
        // The 620 high picker waits 0.9 s, the 3000 high one 2.5 s, as it has far more to draw.
        co_await t.pause(height > 1000 ? 2.5 : 0.9);
        Snapshot::shot(window.get(), t.folder(), QLatin1String(name));
        window->hide();
    }

    m.setPage(Page::fx);
    m.viewChoices().setFxDetail(true);
    FXInsertStage& stage = FXInsertStage::shared();
    // Both picks go into the same stage that the toggle below receives, so the "staged" picture
    // has to be taken between the picks and the toggle.
    m.fxInsertPick(1, 0, Strip::ch(3), stage);
    m.fxInsertPick(1, 1, Strip::ch(4), stage);
    co_await t.pause(0.5);
    t.shot(QStringLiteral("FX-insert-staged"));

    m.fxInsertToggle(1, stage);
    co_await t.pause(0.8);
    t.shot(QStringLiteral("FX-insert-main"));

    // Slots 5 and up exist only on a profile with more than four; others skip this shot.
    // Afterwards the selected slot returns to 1, but the bus insert stays.
    if (m.profile().fxSlots > 4) {
        m.setInsert(Strip::bus(2), 11); // FX6L
        m.setFxSlot(5);
        m.viewChoices().setFxDetail(false);
        co_await t.pause(0.8);
        t.shot(QStringLiteral("FX-insert-58"));
        m.setFxSlot(1);
    }
}

GuiTask<void> mainDCA(HarnessTask& t)
{
    MixerModel& m = t.model();
    m.viewChoices().setFaderLayer(FaderLayer::dca);
    m.setPage(Page::main);
    m.setTarget(SendTarget::main());
    m.setSelected(Strip::dca(2));
    co_await t.pause(0.5);
    t.shot(QStringLiteral("Main-DCA"));
    m.setPage(Page::mixer);
    co_await t.pause(0.45);
    t.shot(QStringLiteral("Mixer-DCA"));
    // Only the layer and the selection are changed back here; the mixer page and the main target
    // stay as set above.
    m.viewChoices().setFaderLayer(FaderLayer::fxReturns);
    m.setSelected(Strip::ch(1));
}

} // namespace FXTours
