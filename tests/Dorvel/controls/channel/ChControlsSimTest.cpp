// The channel page's controls against the simulated XR18 over loopback: a
// threshold bar drag and a bowtie double-click reach the console. With
// DORVEL_TEST_SHOTS set to a folder every control is written there lit,
// unlit and unheard, at two sizes, in Korean and in English.
#include "Dorvel/controls/ControlEvents.h"
#include "SyncedConsole.h"
#include "WaitFor.h"

#include "controls/channel/ChCard.h"
#include "controls/channel/ChCircle.h"
#include "controls/channel/ChGRMeter.h"
#include "controls/channel/ChLayout.h"
#include "controls/channel/ChOnButton.h"
#include "controls/channel/ChPanBowtie.h"
#include "controls/channel/ChPreToggle.h"
#include "controls/channel/ChSquareToggle.h"
#include "controls/channel/ChVBar.h"
#include "controls/channel/ChFmt.h"
#include "l10n/LanguageSettings.h"
#include "look/Theme.h"
#include "model/MixerModel.h"
#include "sim/FakeXAir.h"

#include <QDir>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace ControlEvents;

// Drives real widgets against a simulated console, so a gesture has to pass through the model and
// arrive at the other end. SetUp joins the two halves: `sim` is the console's side, read through
// console(), and `m` is the model the controls are built on. Values take time to cross, so the
// tests poll with waitFor instead of comparing straight after a gesture. The picture test drives
// the same controls through their states but compares no pixels; it only writes images when asked.
class ChControlsSimTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure here makes gtest skip the test body, so the tests can use both pointers
        // without checking them.
        ASSERT_TRUE(startSyncedConsole(sim, m, QStringLiteral("XR18")));
    }
    void TearDown() override
    {
        // The model goes first, while the console it talks to still exists. The members are
        // declared in the order that gives the same sequence on plain destruction.
        m.reset();
        sim.reset();
    }

    float console(const QString& address) const
    {
        // A missing address or a value that is not a float becomes NAN. Each comparison with NAN
        // is false, so a waitFor on it runs out and fails instead of passing on a default.
        const std::optional<OSC::Arg> v = sim->appValue(address);
        return v && v->asFloat() ? *v->asFloat() : NAN;
    }

    std::unique_ptr<FakeXAir> sim;
    std::unique_ptr<MixerModel> m;
};

TEST_F(ChControlsSimTest, ThresholdDragAndPanDoubleClickReachTheConsole)
{
    const QString thr = QStringLiteral("/ch/01/gate/thr");
    const QString pan = QStringLiteral("/ch/01/mix/pan");
    // Both cells must have been heard before the gestures, because the drag starts from the value
    // the model holds.
    ASSERT_TRUE(m->known(thr));
    ASSERT_TRUE(m->known(pan));

    ChVBar::Options o;
    o.address = thr;
    o.title = QStringLiteral("Thr");
    o.marks = chDynMarks(true);
    o.color = Theme::accent;
    ChVBar bar(*m, o);
    // Leaves a bar area 110 high. Ten points of that are inset, so 100 points of drag cover the
    // whole range.
    bar.resize(60, 110 + int(ChVBar::valueHeight + ChVBar::titleHeight + 2 * ChVBar::spacing));
    bar.show();
    settle();
    const float start = console(thr);
    const QPointF from = bar.barArea().center();
    press(&bar, from);
    // The first move, one point up, sets the anchor. The last one is at 21, so 20 of 100 points
    // count and the value rises by 0.2.
    for (int y = 1; y <= 21; y += 5)
        moveTo(&bar, from + QPointF(0, -y));
    release(&bar, from + QPointF(0, -21));
    // A start above 0.8 would run past the end, where the bar stops at 1, so the expectation is
    // clamped too.
    const double expected = std::clamp(double(start) + 0.2, 0.0, 1.0);
    ASSERT_TRUE(waitFor([&] { return std::abs(console(thr) - expected) < 0.01; })) << console(thr) << " vs " << expected;
    // Console and model must settle on the same number. The fallback of -1 lies outside the cell's
    // range, so a value that is not a float cannot match.
    EXPECT_TRUE(waitFor([&] { return std::abs(m->box(thr).peek()->asFloat().value_or(-1) - console(thr)) < 1e-6; }));

    // Moves the pan off centre and waits until the console has it. Otherwise a pan already at 0.5
    // would pass without the double-click doing anything.
    m->manualWrite(pan, OSC::Arg::f(0.2f));
    ASSERT_TRUE(waitFor([&] { return std::abs(console(pan) - 0.2f) < 0.01; }));
    ChPanBowtie tie(*m, pan);
    tie.resize(150, 24);
    tie.show();
    settle();
    // x = 100 of 150 is right of centre, so a result of 0.5 comes from the reset and not from the
    // pointer's position.
    doubleClick(&tie, QPointF(100, 12));
    // An exact comparison works here because 0.5 has an exact binary float form.
    ASSERT_TRUE(waitFor([&] { return console(pan) == 0.5f; })) << console(pan);
}

QLabel* caption(const QString& text)
{
    // Created without a parent; the layout it is added to hands it to the card, which then deletes
    // it.
    auto* label = new QLabel(text);
    label->setTextFormat(Qt::PlainText);
    // HexArgb keeps the colour's alpha in the style sheet, which the plain name() would drop.
    label->setStyleSheet(QStringLiteral("color: %1;").arg(Theme::dim.name(QColor::HexArgb)));
    return label;
}

// One row of every control bound to `n`'s cells: lit, unlit or unheard.
QWidget* controlRow(MixerModel& m, int n, double scale)
{
    // Has no parent until the caller adds it to a layout. The controls below become its children
    // through `line`, so deleting the row deletes them all.
    auto* row = new QWidget;
    auto* line = new QHBoxLayout(row);
    line->setSpacing(int(10 * scale));
    // The leading zero is fixed, so `n` must be a single digit: 3 gives /ch/03.
    const QString base = QStringLiteral("/ch/0") + QString::number(n);
    const double key = 26 * scale;
    line->addWidget(new ChSquareToggle(m, base + QStringLiteral("/preamp/invert"), { QStringLiteral("Ø"), {}, false },
                                       Theme::accent, 40 * scale, key));
    line->addWidget(new ChSquareToggle(m, base + QStringLiteral("/preamp/hpon"), { {}, {}, true }, Theme::band[3],
                                       40 * scale, key));
    // Has no address, so this key looks inert in each row, whatever the row's cells hold.
    line->addWidget(new ChSquareToggle(m, std::nullopt, { QStringLiteral("48V"), {}, false }, Theme::mute, 40 * scale, key));
    line->addWidget(new ChPreToggle(m, base + QStringLiteral("/mix/01/tap"), QStringLiteral("Bus 1")));
    auto* on = new ChOnButton(m, QStringLiteral("Gate"), base + QStringLiteral("/gate/on"), Theme::on);
    on->setMinimumWidth(int(90 * scale));
    line->addWidget(on);
    // Lit by the argument alone, not by a cell, and its click does nothing.
    line->addWidget(new ChCircle(QStringLiteral("1"), n == 1, Theme::solo, 28 * scale, [] {}));
    ChVBar::Options o;
    o.address = base + QStringLiteral("/gate/thr");
    o.title = QStringLiteral("Thr");
    o.marks = chDynMarks(true);
    o.color = Theme::accent;
    // Maps the cell's 0 to 1 onto -80 to 0 dB, so 0.5 reads as -40.0 dB.
    o.format = [](double v) { return ChFmt::db(-80 + 80 * v); };
    auto* thr = new ChVBar(m, o);
    thr->setFixedSize(int(64 * scale), int(200 * scale));
    line->addWidget(thr);
    ChVBar::Options h;
    h.address = base + QStringLiteral("/mix/fader");
    h.title = QStringLiteral("Level");
    h.look = ChVBar::Look::handle;
    h.labelsLeading = true;
    // Marks are placed by cell position, not by decibels: the top quarter spans 10 dB, while the
    // one from 0.5 to 0.25 spans 20.
    h.marks = { { 1, QStringLiteral("10") }, { 0.75, QStringLiteral("0") }, { 0.5, QStringLiteral("-10") },
                { 0.25, QStringLiteral("-30") }, { 0, QStringLiteral("-∞") } };
    h.color = Theme::accent;
    auto* level = new ChVBar(m, h);
    level->setFixedSize(int(64 * scale), int(200 * scale));
    line->addWidget(level);
    auto* gr = new ChGRMeter(Strip::ch(n), false, 18, 3, Theme::solo);
    gr->setFixedSize(46, int(200 * scale));
    line->addWidget(gr);
    auto* tie = new ChPanBowtie(m, base + QStringLiteral("/mix/pan"));
    tie->setFixedSize(int(150 * scale), int(scale < 1 ? 24 : 38));
    line->addWidget(tie, 0, Qt::AlignTop);
    // Takes up the spare width, so the controls stay packed at the left.
    line->addStretch(1);
    return row;
}

TEST_F(ChControlsSimTest, ControlPictures)
{
    // Empty when the variable is unset. The cards are still built and shown then; only the saving
    // is skipped.
    const QString folder = qEnvironmentVariable("DORVEL_TEST_SHOTS");
    // Channel 1 lit, channel 2 unlit; channel 9's cells are never heard on
    // a model whose console was given none of them.
    for (const auto& [address, value] :
         std::vector<std::pair<QString, OSC::Arg>> { { QStringLiteral("/ch/01/preamp/invert"), OSC::Arg::i(1) },
                                                     { QStringLiteral("/ch/01/preamp/hpon"), OSC::Arg::i(1) },
                                                     { QStringLiteral("/ch/01/mix/01/tap"), OSC::Arg::i(0) },
                                                     { QStringLiteral("/ch/01/gate/on"), OSC::Arg::i(1) },
                                                     { QStringLiteral("/ch/01/mix/pan"), OSC::Arg::f(0.7f) },
                                                     { QStringLiteral("/ch/02/preamp/invert"), OSC::Arg::i(0) },
                                                     { QStringLiteral("/ch/02/preamp/hpon"), OSC::Arg::i(0) },
                                                     { QStringLiteral("/ch/02/mix/01/tap"), OSC::Arg::i(1) },
                                                     { QStringLiteral("/ch/02/gate/on"), OSC::Arg::i(0) } })
        m->manualWrite(address, value);
    // Waits for the pending writes to drain, so the pictures show settled values.
    ASSERT_TRUE(waitFor([&] { return m->writing().isEmpty(); }));
    MixerModel unheard(MixerModel::Options {}); // never connected: nothing heard
    for (AppLanguage language : { AppLanguage::korean, AppLanguage::english }) {
        // Set before the card is built, so text taken during construction is already in this
        // language.
        LanguageSettings::shared().setLanguage(language);
        for (double scale : { 0.8, 1.0 }) {
            // Lives for one pass only, so its rows are destroyed while both models they refer to
            // still exist.
            ChCard card(*m, QStringLiteral("Controls"), Page::channel, 10);
            card.content()->addWidget(caption(QStringLiteral("lit")));
            card.content()->addWidget(controlRow(*m, 1, scale));
            card.content()->addWidget(caption(QStringLiteral("unlit")));
            card.content()->addWidget(controlRow(*m, 2, scale));
            card.content()->addWidget(caption(QStringLiteral("unheard")));
            card.content()->addWidget(controlRow(unheard, 3, scale));
            card.resize(int(1000 * scale), int(820 * scale));
            card.show();
            settle();
            watchFor(250); // lamp fades end
            if (!folder.isEmpty()) {
                QDir().mkpath(folder);
                // Gives four names, such as channel-controls-ko-small.png, and a later run into
                // the same folder replaces them.
                const QString name = QStringLiteral("channel-controls-%1-%2.png")
                                         .arg(language == AppLanguage::korean ? QStringLiteral("ko") : QStringLiteral("en"))
                                         .arg(scale < 1 ? QStringLiteral("small") : QStringLiteral("large"));
                card.grab().save(QDir(folder).filePath(name));
            }
        }
    }
    // The settings object is shared and outlives this test. The loop ends in English, which would
    // upset tests that compare Korean text.
    LanguageSettings::shared().setLanguage(AppLanguage::korean);
}

} // namespace
