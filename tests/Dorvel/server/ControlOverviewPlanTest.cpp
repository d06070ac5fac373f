// The overview a server answers again and again against the one a server
// answering its first request builds from scratch, while values, names,
// switches, FX types and the console's model change between requests.
#include "ServerFixture.h"

#include "link/MixerInfo.h"
#include "model/ChannelAliases.h"
#include "x32/X32Address.h"
#include "x32/X32Sync.h"
#include "xair/XR18Sync.h"

#include <QJsonArray>

namespace {

class ControlOverviewPlan : public ServerFixture {
protected:
    // Every address a full sync brings, each with a value of its own, so
    // that no two strips read alike.
    void syncAll()
    {
        const MixerProfile& p = m->profile();
        const QStringList addresses = p.isX32() ? X32::syncAddresses(p) : XR18::syncAddresses(p);
        MixerModel::Values values;
        int k = 0;
        for (const QString& a : addresses) {
            ++k;
            if (a.endsWith(QLatin1String("/name")))
                values.emplace_back(a, OSC::Arg::s(QStringLiteral("Name %1").arg(k)));
            else if (a.endsWith(QLatin1String("/on")) || a.endsWith(QLatin1String("/mono"))
                     || a.startsWith(QLatin1String("/config/mute/")) || a.endsWith(QLatin1String("/solo")))
                values.emplace_back(a, OSC::Arg::i(k % 3 == 0 ? 0 : 1));
            else if (a.endsWith(QLatin1String("/grp/dca")) || a.endsWith(QLatin1String("/grp/mute")))
                values.emplace_back(a, OSC::Arg::i(k % 16));
            else if (a.endsWith(QLatin1String("/type")))
                values.emplace_back(a, OSC::Arg::i(k % 5));
            else
                values.emplace_back(a, OSC::Arg::f(float(k % 100) / 100.0f));
        }
        m->apply(values);
    }

    // The console on the other end becomes another model.
    void reconnectAs(const QString& model)
    {
        const MixerInfo info { QStringLiteral("127.0.0.1"), 10024, QStringLiteral("Desk"), model,
                               QStringLiteral("1.0") };
        m->handleStatus(MixerModel::Status::connecting, std::nullopt);
        m->handleStatus(MixerModel::Status::syncing, info);
        m->handleStatus(MixerModel::Status::connected, info);
    }

    // The overview without its status (which also reconciles the AI's
    // memory, so it is compared once, not per server).
    static QByteArray strips(QJsonObject overview)
    {
        overview.remove(QStringLiteral("status"));
        return ControlServer::encode(overview);
    }

    // The server's answer, which must match the one of a server asked for
    // the first time.
    QByteArray expectFresh(const char* step)
    {
        const QByteArray answered = strips(server->overview(*m));
        ControlServer fresh(m.get(), nullptr, false);
        EXPECT_EQ(answered, strips(fresh.overview(*m))) << step;
        return answered;
    }

    QJsonObject stripOf(const QString& id)
    {
        const QJsonObject o = server->overview(*m);
        const QJsonArray columns = o.value("columns").toArray();
        for (const QJsonValue& v : o.value("strips").toArray()) {
            const QJsonArray row = v.toArray();
            if (row.at(0).toString() != id)
                continue;
            QJsonObject strip;
            for (qsizetype i = 0; i < row.size() && i < columns.size(); ++i) {
                if (!row.at(i).isNull())
                    strip.insert(columns.at(i).toString(), row.at(i));
            }
            return strip;
        }
        return {};
    }
};

TEST_F(ControlOverviewPlan, AnX32NeverServesAStaleValueOrKind)
{
    rebuild(QStringLiteral("X32"));
    expectFresh("empty X32");
    syncAll();
    const QByteArray synced = expectFresh("synced X32");

    const Strip ch1 = Strip::ch(1);
    hear("/ch/01/mix/fader", OSC::Arg::f(0.75f));
    hear("/ch/01/config/name", OSC::Arg::s("Kick"));
    hear("/ch/02/mix/on", OSC::Arg::i(0));
    hear("/ch/01/mix/03/level", OSC::Arg::f(0.6f));
    hear("/ch/01/mix/05/level", OSC::Arg::f(0.0f));
    hear(*X32::mtxSend(Strip::bus(1), 2), OSC::Arg::f(0.5f));
    hear(*X32::mtxSendOn(Strip::bus(1), 2), OSC::Arg::i(0));
    hear(ch1.base() + "/mix/mono", OSC::Arg::i(1));
    hear(ch1.base() + "/mix/mlevel", OSC::Arg::f(0.3f));
    hear("/ch/01/grp/dca", OSC::Arg::i(5));
    hear("/config/mute/2", OSC::Arg::i(1));
    hear("/config/mute/3", OSC::Arg::i(0));
    for (int slot = 1; slot <= 8; ++slot)
        hear(QStringLiteral("/fx/%1/type").arg(slot), OSC::Arg::i(slot + 3));
    const QByteArray changed = expectFresh("X32 after changes");
    EXPECT_NE(changed, synced);
    const QJsonObject row = stripOf("ch1");
    EXPECT_EQ(row.value("fader"), "0.0");
    EXPECT_EQ(row.value("name"), "Kick");
    EXPECT_EQ(row.value("dca"), "1,3");
    EXPECT_TRUE(row.value("sends").toObject().contains("Bus 3"));
    EXPECT_FALSE(row.value("sends").toObject().contains("Bus 5"));
    EXPECT_TRUE(row.value("sends").toObject().contains("M/C"));
    EXPECT_EQ(stripOf("ch2").value("mute"), true);
    EXPECT_FALSE(stripOf("bus1").value("sends").toObject().contains("Mtx 2"));

    // A matrix switch turned back on, a name given in the program.
    hear(*X32::mtxSendOn(Strip::bus(1), 2), OSC::Arg::i(1));
    m->setChannelAliases({ { ChannelAliases::code(ch1), QStringLiteral("Bass drum") } });
    expectFresh("X32 with an alias");
    EXPECT_TRUE(stripOf("bus1").value("sends").toObject().contains("Mtx 2"));
    EXPECT_EQ(stripOf("ch1").value("name"), "Bass drum");
}

TEST_F(ControlOverviewPlan, ChangingTheConsolesModelRebuildsTheRows)
{
    syncAll();
    const QByteArray xr18 = expectFresh("synced XR18");
    hear("/ch/01/mix/fader", OSC::Arg::f(0.75f));
    hear("/ch/01/mix/02/level", OSC::Arg::f(0.5f));
    hear("/ch/01/grp/mute", OSC::Arg::i(3));
    hear("/config/mute/1", OSC::Arg::i(0));
    hear("/fx/1/type", OSC::Arg::i(7));
    EXPECT_NE(expectFresh("XR18 after changes"), xr18);
    EXPECT_EQ(stripOf("ch1").value("muteGroups"), "1,2");

    reconnectAs(QStringLiteral("X32"));
    ASSERT_TRUE(m->profile().isX32());
    expectFresh("XR18 model now an X32");
    syncAll();
    expectFresh("synced after the change");
    EXPECT_EQ(server->overview(*m).value("strips").toArray().size(), qsizetype(m->profile().allStrips().size()));

    reconnectAs(QStringLiteral("XR18"));
    ASSERT_FALSE(m->profile().isX32());
    expectFresh("back to an XR18");
    EXPECT_EQ(server->overview(*m).value("strips").toArray().size(), qsizetype(m->profile().allStrips().size()));

    // Another model object altogether, asked through the same server.
    ModelFixture::build(QStringLiteral("X32"));
    syncAll();
    expectFresh("another model");
}

} // namespace
