#pragma once

// A model connected to the built-in simulated console over loopback, for
// the strip widgets: console state is set through the model and waited for
// until the console and the model agree. The model runs without its
// housekeeping timers, so a forgotten value stays unknown until a test asks
// the console again.

#include "Dorvel/controls/ControlsSupport.h"
#include "SimSync.h"

#include "model/MixerModel.h"
#include "sim/FakeXAir.h"

#include <QElapsedTimer>
#include <QStringList>

#include <gtest/gtest.h>

#include <memory>

class StripSimFixture : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override { connectTo(QString::fromUtf8(GetParam())); }
    void TearDown() override
    {
        m.reset();
        sim.reset();
    }

    void connectTo(const QString& model, bool demo = false)
    {
        m.reset();
        sim.reset();
        FakeXAir::Options options;
        options.model = model;
        options.meters = false;
        options.demo = demo;
        FakeXAir::Created created = FakeXAir::create(options);
        ASSERT_TRUE(created.server) << created.errorText.toStdString();
        sim = std::move(created.server);
        MixerModel::Options o;
        o.timers = false;
        m = std::make_unique<MixerModel>(std::move(o));
        ASSERT_TRUE(m->connectTo(QStringLiteral("127.0.0.1:") + QString::number(sim->port()), false));
        ASSERT_TRUE(waitSynced(*m));
    }

    bool x32() const { return m->profile().isX32(); }

    // The console's integer at an application address; -1 without one.
    int console(const QString& address) const
    {
        const std::optional<OSC::Arg> v = sim->appValue(address);
        const std::optional<int64_t> n = v ? v->asInt() : std::nullopt;
        return n ? int(*n) : -1;
    }

    // Sets a console integer through the model and waits until the console
    // holds it and the model has it confirmed. On a loaded machine a write can be
    // lost or met by a late answer from before it; the wait runs what the
    // program's housekeeping timers would (resend, confirm) and writes again
    // once the model has settled on another value, as a second press would.
    void put(const QString& address, int value)
    {
        m->setInt(address, value);
        // The model's write run must be over too: an answer from the console
        // that a test provokes next would otherwise meet a write still
        // waiting for its confirmation.
        const auto agreed = [&] {
            return console(address) == value && m->known(address) && m->i(address) == value
                && !m->writing().contains(address);
        };
        QElapsedTimer sinceAsked;
        sinceAsked.start();
        ASSERT_TRUE(controls_test::spinUntil([&] {
            if (agreed())
                return true;
            m->tickHousekeeping();
            if (!m->known(address) && sinceAsked.elapsed() > 1000) {
                // Given up as unconfirmed: ask what the console holds.
                m->link()->query(address);
                sinceAsked.restart();
            }
            if (m->known(address) && m->i(address) != value && !m->writing().contains(address))
                m->setInt(address, value);
            return false;
        })) << address.toStdString() << " = " << value << ", console " << console(address) << ", model "
            << (m->known(address) ? int(m->i(address)) : -1) << (m->writing().contains(address) ? " (writing)" : "");
    }

    // Forgets the model's value of an address (as if the console had never
    // reported it).
    void forget(const QString& address)
    {
        m->invalidate(address);
        ASSERT_FALSE(m->known(address));
    }
    // Asks the console again and waits for its answer.
    void reask(const QString& address)
    {
        m->link()->query(address);
        ASSERT_TRUE(controls_test::spinUntil([&] { return m->known(address); })) << address.toStdString();
    }

    // The console writes to addresses containing `part`, each once, in the
    // order of their first write (the link sends every write twice).
    QStringList written(const QString& part) const
    {
        QStringList out;
        for (const QString& w : sim->writes()) {
            const QString app = sim->profile().app(w);
            if (app.contains(part) && !out.contains(app))
                out << app;
        }
        return out;
    }

    std::unique_ptr<FakeXAir> sim;
    std::unique_ptr<MixerModel> m;
};
