// The dynamics building blocks against the simulated XR18 demo over
// loopback: a threshold drag reaches the console, the live meters follow the
// simulator's stream. With DORVEL_TEST_SHOTS set to a folder the controls
// are written there, reported and waiting, in Korean and in English.
#include "Dorvel/controls/ControlEvents.h"
#include "SimSync.h"
#include "WaitFor.h"

#include "controls/canvas/LiveCanvasView.h"
#include "controls/meters/MeterHub.h"
#include "l10n/LanguageSettings.h"
#include "look/Theme.h"
#include "model/MixerModel.h"
#include "pages/dynamics/DynMeters.h"
#include "pages/dynamics/DynText.h"
#include "pages/dynamics/GRMeter.h"
#include "pages/dynamics/ThresholdFader.h"
#include "pages/dynamics/TimeBars.h"
#include "pages/dynamics/VBar.h"
#include "sim/FakeXAir.h"

#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace ControlEvents;

// Runs the simulated console inside the test process and connects a real model to it, so every
// test starts with synced parameters. The assertions in SetUp() are fatal: if one fails, the test
// body is not run.
class DynControlsSimTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        FakeXAir::Options options;
        options.model = QStringLiteral("XR18");
        options.demo = true;
        FakeXAir::Created created = FakeXAir::create(options);
        ASSERT_TRUE(created.server) << created.errorText.toStdString();
        sim = std::move(created.server);
        m = std::make_unique<MixerModel>(MixerModel::Options {});
        // The hub is attached before the connection is opened, so it is already in place when the
        // first meter data arrives.
        hub.attach(*m);
        // The port is read from the running simulator, so no fixed port number has to be free on
        // the machine.
        ASSERT_TRUE(m->connectTo(QStringLiteral("127.0.0.1:") + QString::number(sim->port()), false));
        ASSERT_TRUE(waitSynced(*m));
    }
    void TearDown() override
    {
        // The model goes first, while the simulator it is connected to still exists; the reverse
        // order would leave it talking to a server that is gone.
        m.reset();
        sim.reset();
    }

    // Reads the simulator's own value, not the model's copy, so it proves that a write crossed the
    // connection. A missing or non-float value gives NAN, and since comparisons with NAN are
    // false, a wait on it runs out instead of passing.
    float console(const QString& address) const
    {
        const std::optional<OSC::Arg> v = sim->appValue(address);
        return v && v->asFloat() ? *v->asFloat() : NAN;
    }

    std::unique_ptr<FakeXAir> sim;
    MeterHub hub;
    std::unique_ptr<MixerModel> m;
};

TEST_F(DynControlsSimTest, ThresholdDragReachesTheConsoleAndTheMetersFollow)
{
    const QString thr = QStringLiteral("/ch/01/gate/thr");
    ASSERT_TRUE(m->known(thr));
    // The window owns both controls as their parent. As a local it is destroyed before TearDown()
    // runs, so the controls never outlive the model and hub they refer to.
    QWidget window;
    auto* fader = new ThresholdFader(*m, { Strip::ch(1), thr, -80, gateTint, 60, 200 }, &window, &hub);
    auto* gr = new GRMeter({ Strip::ch(1), false, 18, 3, compTint, 200 }, &window, &hub);
    gr->move(fader->width() + 8, 0);
    window.resize(200, 260);
    window.show();
    settle();

    const float start = console(thr);
    // Moves a quarter of the range toward the side that has room, so the target stays within 0 to
    // 1 and always differs from the start: 0.6 goes to 0.35, 0.3 to 0.55.
    const double target = start > 0.5f ? double(start) - 0.25 : double(start) + 0.25;
    const QPointF from = fader->faderRect().center();
    press(fader, from);
    // The first movement is sideways, so the drag is anchored before any vertical distance has
    // been covered.
    moveTo(fader, from + QPointF(1, 0));
    // The travel is the height of 200 less 12, so 188 points. Screen y grows downward, so lowering
    // 0.6 to 0.35 is 0.25 × 188 = 47 points down.
    const double dy = (double(start) - target) * (200 - 12);
    for (int k = 1; k <= 5; ++k)
        moveTo(fader, from + QPointF(0, dy * k / 5));
    release(fader, from + QPointF(0, dy));
    // Waits, because the write reaches the simulator through the event loop. The tolerance of 0.01
    // is wider than one 1/160 step of the gate threshold.
    ASSERT_TRUE(waitFor([&] { return std::abs(console(thr) - target) < 0.01; })) << console(thr) << " vs " << target;
    // The model's own value must agree with the console far more closely than with the target. The
    // fallback of -1 lies outside the 0 to 1 range, so a non-float value cannot match.
    EXPECT_TRUE(waitFor([&] { return std::abs(m->box(thr).peek()->asFloat().value_or(-1) - console(thr)) < 1e-6; }));

    // Channel 1 of the demo sounds: the fader's meter shows what the store
    // holds for it, the reduction meter the store's reduction.
    const auto faderLevel = [&] { return fader->shownLevel(); };
    ASSERT_TRUE(waitFor([&] { return faderLevel() > Meters::floor; })) << "no level reached the fader";
    // The time is taken after a level has arrived, and from the hub's own clock, because a reading
    // counts only while it is fresh.
    const double now = hub.clock().now();
    EXPECT_NEAR(faderLevel(), DynMeters::level(m->meters(), Strip::ch(1), now), 0.5);
    // The bar holds no value until a reduction has arrived, and the any_cast below throws on an
    // empty value.
    ASSERT_TRUE(waitFor([&] { return gr->barCanvas()->hasValue(); }));
    EXPECT_NEAR(std::any_cast<double>(gr->barCanvas()->value()),
                DynMeters::reduction(m->meters(), Strip::ch(1), false, hub.clock().now()), 1.0);
}

QLabel* dynCaption(const QString& text)
{
    auto* label = new QLabel(text);
    label->setTextFormat(Qt::PlainText);
    label->setStyleSheet(QStringLiteral("color: %1;").arg(Theme::dim.name(QColor::HexArgb)));
    return label;
}

// Every building block on channel `n` of model `m`.
QWidget* dynRow(MixerModel& m, MeterHub& hub, int n)
{
    // The row and its controls are created without a parent. The layout adopts the controls, and
    // the caller's layout in turn adopts the row.
    auto* row = new QWidget;
    auto* line = new QHBoxLayout(row);
    line->setSpacing(14);
    // The zero is part of the text, so n must be a single digit from 1 to 9.
    const QString base = QStringLiteral("/ch/0") + QString::number(n);
    line->addWidget(new ThresholdFader(m, { Strip::ch(n), base + QStringLiteral("/gate/thr"), -80, gateTint, 60, 200 },
                                       nullptr, &hub),
                    0, Qt::AlignTop);
    line->addWidget(new GRMeter({ Strip::ch(n), true, 60, 10, gateTint, 200 }, nullptr, &hub), 0, Qt::AlignTop);
    VBar::Options range;
    range.address = base + QStringLiteral("/gate/range");
    range.title = QStringLiteral("Range");
    range.tint = gateTint;
    range.col = 56;
    range.height = 200;
    // Label positions follow the same law as the text, 3 + 57x: 30 dB lies at 27 / 57 = 0.474.
    range.scale = { { QStringLiteral("3"), 0 }, { QStringLiteral("30"), 0.474 }, { QStringLiteral("60"), 1 } };
    range.text = [](double x) { return QString::number(3 + 57 * x, 'f', 1) + QStringLiteral(" dB"); };
    line->addWidget(new VBar(m, range), 0, Qt::AlignTop);
    VBar::Options ratio;
    ratio.address = base + QStringLiteral("/dyn/ratio");
    ratio.title = QStringLiteral("Ratio");
    ratio.tint = compTint;
    ratio.col = 56;
    ratio.height = 200;
    ratio.steps = 12;
    // Twelve steps are the indices 0 to 11, so the position times 11, rounded, is the index shown.
    ratio.text = [](double x) { return QString::number(std::round(x * 11)); };
    line->addWidget(new VBar(m, ratio), 0, Qt::AlignTop);
    line->addWidget(new ThresholdFader(m, { Strip::ch(n), base + QStringLiteral("/dyn/thr"), -60, compTint, 60, 200 },
                                       nullptr, &hub),
                    0, Qt::AlignTop);
    line->addWidget(new GRMeter({ Strip::ch(n), false, 18, 3, compTint, 200 }, nullptr, &hub), 0, Qt::AlignTop);
    line->addWidget(new TimeBars(m, { base + QStringLiteral("/dyn/"), compTint, 52, 200, 10, 10, 151 }), 0, Qt::AlignTop);
    line->addStretch(1);
    return row;
}

TEST_F(DynControlsSimTest, ControlPictures)
{
    const QString folder = qEnvironmentVariable("DORVEL_TEST_SHOTS");
    if (folder.isEmpty())
        GTEST_SKIP() << "DORVEL_TEST_SHOTS not set";
    MixerModel unheard(MixerModel::Options {}); // never connected: nothing heard
    for (AppLanguage language : { AppLanguage::korean, AppLanguage::english }) {
        // The language is set before the controls are built, and each pass builds a new card.
        LanguageSettings::shared().setLanguage(language);
        QWidget card;
        card.setAutoFillBackground(true);
        QPalette pal = card.palette();
        pal.setColor(QPalette::Window, Theme::panel);
        card.setPalette(pal);
        auto* column = new QVBoxLayout(&card);
        column->addWidget(dynCaption(QStringLiteral("reported (channel 1, live meters)")));
        column->addWidget(dynRow(*m, hub, 1));
        column->addWidget(dynCaption(QStringLiteral("waiting")));
        // This row's parameters come from the unconnected model, but its meters use the same hub
        // as the row above.
        column->addWidget(dynRow(unheard, hub, 3));
        card.resize(900, 640);
        card.show();
        // Let the demo's level and reduction arrive.
        watchFor(1500);
        QDir().mkpath(folder);
        const QString name = QStringLiteral("dynamics-controls-%1.png")
                                 .arg(language == AppLanguage::korean ? QStringLiteral("ko") : QStringLiteral("en"));
        card.grab().save(QDir(folder).filePath(name));
    }
    LanguageSettings::shared().setLanguage(AppLanguage::korean);
}

} // namespace
