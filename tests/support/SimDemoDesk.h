#pragma once

#include "SimSync.h"
#include "SimWriteAudit.h"
#include "WaitFor.h"

#include "model/MixerModel.h"
#include "sim/FakeXAir.h"

#include <QLatin1Char>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <memory>

// A simulated console with its demo mix (no meters) and a model to connect
// to it. Every write the model makes is audited: on destruction the test
// fails on any write no console of that model would take.
struct SimDemoDesk {
    std::unique_ptr<FakeXAir> sim;
    std::unique_ptr<SimWriteAudit> audit;
    std::unique_ptr<MixerModel> m;

    explicit SimDemoDesk(const QString& model)
    {
        FakeXAir::Options o;
        o.model = model;
        o.meters = false;
        o.demo = true;
        FakeXAir::Created made = FakeXAir::create(o);
        sim = std::move(made.server);
        if (!sim)
            return;
        audit = std::make_unique<SimWriteAudit>(*sim);
        m = std::make_unique<MixerModel>(MixerModel::Options {});
    }
    ~SimDemoDesk()
    {
        m.reset();
        if (audit) {
            EXPECT_TRUE(audit->strays().isEmpty()) << audit->strays().join(QLatin1Char('\n')).toStdString();
        }
    }
    // Connected and synced.
    bool connected()
    {
        return sim && m->connectTo(QStringLiteral("127.0.0.1:") + QString::number(sim->port()), false)
            && waitSynced(*m);
    }
    // Connected, synced and holding `addresses` (views that read some
    // addresses only on demand).
    bool ready(const QStringList& addresses)
    {
        if (!connected())
            return false;
        m->link()->ask(addresses);
        return waitFor([&] {
            for (const QString& a : addresses) {
                if (!m->known(a))
                    return false;
            }
            return true;
        });
    }
};
