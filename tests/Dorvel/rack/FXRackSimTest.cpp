// A live HALL face against the simulated XR18 demo: a parameter changed on
// the console turns the LCD to its page, and a slider drag reaches the
// console.
#include "../controls/ControlEvents.h"
#include "SimSync.h"
#include "WaitFor.h"

#include "fx/FXTable.h"
#include "model/MixerModel.h"
#include "osc/OSC.h"
#include "rack/FXRack.h"
#include "rack/RackSlider.h"
#include "sim/FakeXAir.h"

#include <QAbstractButton>
#include <QHostAddress>
#include <QUdpSocket>

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace ControlEvents;

TEST(FXRackSimTest, HallTurnsToTheConsolesChangeAndSlidersWrite)
{
    FakeXAir::Options options;
    options.model = QStringLiteral("XR18");
    options.meters = false;
    options.demo = true;
    FakeXAir::Created created = FakeXAir::create(options);
    ASSERT_TRUE(created.server) << created.errorText.toStdString();
    std::unique_ptr<FakeXAir> sim = std::move(created.server);
    auto m = std::make_unique<MixerModel>(MixerModel::Options {});
    ASSERT_TRUE(m->connectTo(QStringLiteral("127.0.0.1:") + QString::number(sim->port()), false));
    ASSERT_TRUE(waitSynced(*m));

    // The demo's FX 2 holds a hall reverb.
    ASSERT_TRUE(waitFor([&] { return m->known(FXTable::typeAddress(2)); }));
    const std::optional<FXType> hall = m->fxType(2);
    ASSERT_TRUE(hall && hall->id == QLatin1String("HALL"));
    QStringList addresses;
    for (int p = 1; p <= int(hall->params.size()); ++p)
        addresses << FXTable::par(2, p);
    // All parameters are fetched before the face is built: the drag below starts from the slider's
    // value, and the page should turn for a real change and not for values still arriving.
    m->link()->ask(addresses);
    ASSERT_TRUE(waitFor([&] {
        for (const QString& a : addresses)
            if (!m->known(a))
                return false;
        return true;
    }));

    // Returns the text of the first button not marked rackGone, since findChildren can still list
    // marked ones; an empty string means no page key is showing.
    const auto shownKey = [](FXRack& rack) -> QString {
        for (QAbstractButton* b : rack.findChildren<QAbstractButton*>())
            if (!b->property("rackGone").toBool())
                return b->text();
        return {};
    };
    {
        // The rack is built on a reference to the model, so this inner block ends its life before
        // m.reset() below.
        FXRack rack(*m, 2, *hall, 180);
        rack.show();
        settle();
        EXPECT_EQ(shownKey(rack), QStringLiteral("1/2"));

        // Someone at the console turns parameter 9.
        QUdpSocket desk;
        // A page holds six parameters, so parameter 9 has index 8 and lies on page 8 / 6 = 1.
        // Sending it from a separate socket keeps the change out of the model's own writes.
        const QByteArray datagram = OSC::encode(FXTable::par(2, 9), { OSC::Arg::f(0.3f) });
        ASSERT_EQ(desk.writeDatagram(datagram, QHostAddress::LocalHost, sim->port()), datagram.size());
        ASSERT_TRUE(waitFor([&] { return rack.page() == 1; }));
        settle();
        EXPECT_EQ(shownKey(rack), QStringLiteral("2/2"));

        // Drag the first slider of the second page (parameter 7) up.
        RackSlider* slider = nullptr;
        for (RackSlider* s : rack.findChildren<RackSlider*>())
            if (!s->property("rackGone").toBool() && s->address() == FXTable::par(2, 7))
                slider = s;
        ASSERT_TRUE(slider);
        const double before = slider->value();
        const QPointF cap = slider->capRect(before).center();
        press(slider, cap);
        // Qt's y grows downwards, so subtracting moves the cap up: six steps of 2 to a total of
        // 12, the point where the button is released.
        for (int y = 2; y <= 12; y += 2)
            moveTo(slider, cap - QPointF(0, y));
        release(slider, cap - QPointF(0, 12));
        // The 12 points count as a share of the travel: with a travel of 120 the value would rise
        // by 0.1, stopping at 1.
        const double expected = std::clamp(before + 12 / slider->travel(), 0.0, 1.0);
        const auto console = [&] {
            const std::optional<OSC::Arg> v = sim->appValue(FXTable::par(2, 7));
            // Every comparison with NAN is false, so waitFor keeps polling while the console has
            // no float for this parameter.
            return v && v->asFloat() ? double(*v->asFloat()) : NAN;
        };
        ASSERT_TRUE(waitFor([&] { return std::abs(console() - expected) < 2e-3; })) << console() << " vs " << expected;
        EXPECT_EQ(rack.page(), 1) << "a change of a parameter on the page shown keeps it";
    }
    // The model goes while the simulated console still exists. An early return from an ASSERT
    // keeps the same order, because m is declared after sim.
    m.reset();
}

} // namespace
