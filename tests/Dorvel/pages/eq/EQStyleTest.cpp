// The graph keys and marks: the low-cut key and the band power key on a
// recording model, the same two against the simulated XR18, and renderings
// of the keys, handles, dots and a spectrogram fed from the demo's RTA.
#include "../../controls/ControlEvents.h"
#include "../../controls/ControlsSupport.h"
#include "Dorvel/model/RecordingModel.h"
#include "SimSync.h"
#include "WaitFor.h"

#include "controls/canvas/LayerKit.h"
#include "controls/graph/GraphLampKey.h"
#include "controls/graph/GraphStyle.h"
#include "controls/graph/LowCutGlyph.h"
#include "controls/graph/LowCutKey.h"
#include "l10n/L10n.h"
#include "look/Theme.h"
#include "model/MixerModel.h"
#include "pages/eq/BandPowerKey.h"
#include "pages/eq/EQBandPower.h"
#include "pages/eq/Spectrogram.h"
#include "sim/FakeXAir.h"

#include <QPainter>

#include <gtest/gtest.h>

namespace {

using namespace ControlEvents;

class EQKeysTest : public RecordingModel {};

TEST_F(EQKeysTest, LowCutKeyFollowsItsSwitchAndWritesOnlyAHeardOne)
{
    const QString hpon = QStringLiteral("/ch/01/preamp/hpon");
    LowCutKey key(*m, hpon, Theme::band[2]);
    key.show();
    EXPECT_FALSE(key.isKnown());
    EXPECT_FALSE(key.isOn());
    click(&key, QPointF(20, 13));
    EXPECT_TRUE(rec.sets.empty()); // the gate drops a write to a cell never heard

    hear(hpon, OSC::Arg::i(0));
    settle();
    EXPECT_TRUE(key.isKnown());
    click(&key, QPointF(20, 13));
    ASSERT_EQ(rec.sets.size(), 1u);
    EXPECT_EQ(rec.sets.back(), std::make_pair(hpon, OSC::Arg::i(1)));
    settle();
    EXPECT_TRUE(key.isOn());
    EXPECT_EQ(LowCutGlyph::frameSize(18), QSizeF(18, 12));
    EXPECT_EQ(LowCutGlyph::frameSize(20), QSizeF(20, 13));
}

TEST_F(EQKeysTest, PowerKeyGreysItsBandOnly)
{
    EQBandPower power(nullptr);
    BandPowerKey key(*m, QStringLiteral("/ch/01/eq/2/g"), Theme::band[1], nullptr, &power);
    key.show();
    click(&key, QPointF(11, 12));
    EXPECT_TRUE(key.dimmed());
    EXPECT_EQ(power.dimmed(), QSet<QString> { QStringLiteral("/ch/01/eq/2/g") });
    click(&key, QPointF(11, 12));
    EXPECT_FALSE(key.dimmed());
    EXPECT_TRUE(rec.sets.empty());
}

TEST(EQKeysSim, ResetAndLowCutReachTheSimulatedXR18)
{
    FakeXAir::Options o;
    o.meters = false;
    FakeXAir::Created made = FakeXAir::create(o);
    ASSERT_TRUE(made.server) << made.errorText.toStdString();
    std::unique_ptr<FakeXAir> sim = std::move(made.server);
    MixerModel m;
    ASSERT_TRUE(m.connectTo(QStringLiteral("127.0.0.1:") + QString::number(sim->port()), false));
    ASSERT_TRUE(waitSynced(m));
    const auto console = [&](const QString& a) { return sim->appValue(a); };

    for (int b = 1; b <= 6; ++b)
        m.manualWrite(EQBandPower::key(Strip::bus(1), b), OSC::Arg::f(0.2f));
    ASSERT_TRUE(waitFor([&] { return console(EQBandPower::key(Strip::bus(1), 6)) == OSC::Arg::f(0.2f); }));
    EQBandPower::reset(m, Strip::bus(1));
    for (int b = 1; b <= 6; ++b)
        EXPECT_TRUE(waitFor([&] { return console(EQBandPower::key(Strip::bus(1), b)) == OSC::Arg::f(0.5f); })) << b;

    const QString hpon = QStringLiteral("/ch/01/preamp/hpon");
    const std::optional<OSC::Arg> before = console(hpon);
    ASSERT_TRUE(before && before->asInt());
    LowCutKey key(m, hpon, Theme::band[2]);
    key.show();
    click(&key, QPointF(20, 13));
    const OSC::Arg flipped = OSC::Arg::i(*before->asInt() ? 0 : 1);
    EXPECT_TRUE(waitFor([&] { return console(hpon) == flipped; }));
}

// A board of the keys and marks, for a person to look at.
class StyleBoard : public QWidget {
public:
    Spectrogram* spectro = nullptr;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.fillRect(rect(), Theme::panel);
        GraphStyle::frame(p, QSizeF(300, 150), 8, [&] {
            GraphStyle::background(p, QSizeF(300, 150));
            GraphStyle::hline(p, 75, 0, 300, GraphStyle::zero, 1);
            GraphStyle::vline(p, 100, 0, 150, GraphStyle::gridMajor, 1);
            GraphStyle::handle(p, QPointF(40, 50), Theme::band[0], 13, false, false);
            GraphStyle::handle(p, QPointF(100, 50), Theme::band[1], 16, true, false);
            GraphStyle::handle(p, QPointF(160, 50), Theme::band[2], 16, true, true);
            GraphStyle::handle(p, QPointF(220, 50), QColor::fromRgbF(0.55f, 0.55f, 0.55f), 13, false, true);
            LayerKit kit;
            kit.begin(QSizeF(300, 150));
            GraphStyle::dot(kit, QPointF(60, 110), Theme::band[3]);
            GraphStyle::dot(kit, QPointF(120, 110), Theme::band[4]);
            kit.end();
            kit.paint(p, QRect(0, 0, 300, 150));
        });
        if (spectro && !spectro->image().isNull()) {
            p.save();
            p.translate(320, 0);
            GraphStyle::frame(p, QSizeF(300, 150), 8, [&] {
                GraphStyle::background(p, QSizeF(300, 150));
                p.setRenderHint(QPainter::SmoothPixmapTransform);
                p.drawImage(QRectF(0, 26, 300, 124), spectro->image());
            });
            p.restore();
        }
    }
};

TEST(EQStyleShots, KeysHandlesDotsAndSpectrogram)
{
    FakeXAir::Options o;
    o.demo = true;
    FakeXAir::Created made = FakeXAir::create(o);
    ASSERT_TRUE(made.server) << made.errorText.toStdString();
    std::unique_ptr<FakeXAir> sim = std::move(made.server);
    MixerModel m;
    ASSERT_TRUE(m.connectTo(QStringLiteral("127.0.0.1:") + QString::number(sim->port()), false));
    ASSERT_TRUE(waitSynced(m));

    // Five seconds of the demo's RTA, one push per meter arrival; on a busy
    // machine longer, until more than twenty arrived.
    Spectrogram spectro;
    const patience::Deadline deadline;
    while (deadline.waited() < 5 || (spectro.pushed() <= 20 && !deadline.over())) {
        spectro.push(Spectrogram::ready(m.meters(), m.now()));
        controls_test::settle(20);
    }
    EXPECT_GT(spectro.pushed(), 20);

    EQBandPower power(nullptr);
    power.toggle(m, QStringLiteral("/ch/01/eq/2/g"));
    m.manualWrite(QStringLiteral("/ch/02/preamp/hpon"), OSC::Arg::i(1));
    m.manualWrite(QStringLiteral("/ch/01/preamp/hpon"), OSC::Arg::i(0));
    for (const AppLanguage language : { AppLanguage::korean, AppLanguage::english }) {
        L10n::setLanguage(language);
        StyleBoard board;
        board.spectro = &spectro;
        board.resize(640, 200);
        auto* eqOn = new GraphLampKey(QStringLiteral("EQ"), [] { return true; }, Theme::accent, 24, 12, &board);
        eqOn->setGeometry(10, 160, 58, 24);
        auto* eqOff = new GraphLampKey(QStringLiteral("RTA"), [] { return false; }, Theme::accent, 24, 12, &board);
        eqOff->setGeometry(76, 160, 56, 24);
        auto* reset = new GraphLampKey(QStringLiteral("RESET"), [] { return false; }, Theme::mute, 24, 12, &board);
        reset->setGeometry(140, 160, 80, 24);
        reset->setFaceOpacity(0.45);
        auto* lcOn = new LowCutKey(m, QStringLiteral("/ch/02/preamp/hpon"), Theme::band[2], &board);
        lcOn->move(230, 159);
        auto* lcOff = new LowCutKey(m, QStringLiteral("/ch/01/preamp/hpon"), Theme::band[2], &board);
        lcOff->move(276, 159);
        auto* grey = new BandPowerKey(m, QStringLiteral("/ch/01/eq/2/g"), Theme::band[1], &board, &power);
        grey->move(330, 160);
        auto* lit = new BandPowerKey(m, QStringLiteral("/ch/01/eq/3/g"), Theme::band[2], &board, &power);
        lit->move(356, 160);
        board.show();
        ASSERT_TRUE(waitFor([&] { return lcOn->isOn() && !lcOff->isOn() && lcOff->isKnown(); }));
        controls_test::settle(200);
        controls_test::keepShot(controls_test::sharp(board), QStringLiteral("eq-style-%1.png").arg(controls_test::languageTag(language)));
    }
    L10n::setLanguage(AppLanguage::korean);
}

} // namespace
