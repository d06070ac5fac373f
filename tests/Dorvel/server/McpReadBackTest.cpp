// What the AI reads it can write back: on the demo mixes of both families,
// every value strip_detail and fx_detail show through the built dorvel-mcp,
// proposed back exactly as shown, is accepted (as no change at all); a value
// in another unit is converted or refused, never read as a bare number.
#include "McpDemoFixture.h"
#include "console/Law.h"
#include "control/ControlInfo.h"
#include "fx/FXTable.h"
#include "ParamNames.h"
#include "strips/FaderReadout.h"

#include <QJsonArray>

namespace {

class McpReadBack : public McpDemo {
protected:
    // Proposes every (path, text) back and names each refusal.
    void proposeBack(const QString& what, const QJsonObject& shown)
    {
        ASSERT_FALSE(shown.isEmpty()) << what.toStdString() << " shows no values";
        QJsonArray changes;
        for (auto it = shown.begin(); it != shown.end(); ++it)
            changes.append(QJsonObject { { "path", it.key() }, { "value", it.value() } });
        const QJsonObject reply = QJsonDocument::fromJson(call("propose_changes", { { "changes", changes },
                                                                                     { "reason", "as read" } }))
                                      .object();
        const QJsonArray results = reply["result"].toArray();
        ASSERT_EQ(results.size(), changes.size()) << what.toStdString();
        for (const QJsonValue& value : results) {
            const QJsonObject r = value.toObject();
            const QString path = r["path"].toString();
            EXPECT_EQ(r["status"].toString(), QStringLiteral("unchanged"))
                << what.toStdString() << " " << path.toStdString() << " shown as \""
                << shown[path].toString().toStdString() << "\": " << r["why"].toString().toStdString();
        }
    }
};

TEST_P(McpReadBack, EveryValueShownProposedBackAsShownIsAccepted)
{
    const MixerProfile profile = m->profile();
    std::vector<Strip> strips { Strip::ch(1), Strip::bus(1), Strip::lr() };
    if (profile.isX32())
        strips.push_back(Strip::mtx(1));
    for (const Strip& strip : strips) {
        const QString key = ControlInfo::key(strip);
        const QJsonObject detail = QJsonDocument::fromJson(call("strip_detail", { { "strip", key } })).object();
        proposeBack(key, detail["strip"]["values"].toObject());
    }
    // Each slot's parameters are read once its type is known.
    ASSERT_TRUE(waitFor([&] {
        for (int slot = 1; slot <= profile.fxSlots; ++slot) {
            const std::optional<FXType> type = m->fxType(slot);
            for (int n = 1; type && n <= int(type->params.size()); ++n) {
                if (!m->known(FXTable::par(slot, n)))
                    return false;
            }
        }
        return true;
    }));
    for (int slot = 1; slot <= profile.fxSlots; ++slot) {
        const QJsonObject fx = QJsonDocument::fromJson(call("fx_detail", { { "slot", slot } })).object()["fx"].toObject();
        QJsonObject shown;
        for (const QJsonValue& p : fx["params"].toArray())
            shown.insert(p["path"].toString(), p["value"]);
        proposeBack(QStringLiteral("FX %1 (%2)").arg(slot).arg(fx["type"].toString()), shown);
    }
    // Nothing was written: every value stood as it was.
    EXPECT_TRUE(ai->pending().empty());
}

TEST_P(McpReadBack, AValueInAnotherUnitIsConvertedOrRefused)
{
    const struct {
        const char* path;
        const char* value;
        const char* after;   // what is proposed, as shown
        const char* refusal; // else: the end of the refusal, the range in the address's unit
    } cases[] = {
        { "/ch/01/dyn/attack", "0.02 s", "20.0 ms", nullptr },
        { "/ch/01/gate/hold", "0.5 s", "500 ms", nullptr },
        { "/ch/02/eq/1/g", "3 Hz", nullptr, "(-15.0 ~ 15.0 dB)" },
        { "/ch/01/mix/fader", "-6 Hz", nullptr, "(-inf ~ +10 dB)" },
        { "/ch/01/eq/1/f", "20 ms", nullptr, "(20.0 ~ 20000 Hz)" },
        { "/ch/01/eq/1/f", "0x3E8", nullptr, "(20.0 ~ 20000 Hz)" },
        // One thousand or one: never guessed, on this road as on typed entry.
        { "/ch/01/eq/1/f", "1,500 Hz", nullptr, "(20.0 ~ 20000 Hz)" },
        { "/ch/01/preamp/hpf", "1,000", nullptr, "(20.0 ~ 400 Hz)" },
    };
    QJsonArray changes;
    for (const auto& c : cases)
        changes.append(QJsonObject { { "path", c.path }, { "value", c.value } });
    const QJsonObject reply
        = QJsonDocument::fromJson(call("propose_changes", { { "changes", changes }, { "reason", "units" } })).object();
    const QJsonArray results = reply["result"].toArray();
    ASSERT_EQ(results.size(), changes.size());
    for (qsizetype i = 0; i < results.size(); ++i) {
        const auto& c = cases[i];
        const QJsonObject r = results[i].toObject();
        SCOPED_TRACE(std::string(c.path) + " \"" + c.value + "\"");
        EXPECT_EQ(r["path"].toString(), QString::fromUtf8(c.path));
        if (c.after) {
            EXPECT_NE(r["status"].toString(), QStringLiteral("rejected")) << r["why"].toString().toStdString();
            EXPECT_EQ(r["after"].toString(), QString::fromUtf8(c.after));
        } else {
            EXPECT_EQ(r["status"].toString(), QStringLiteral("rejected"));
            const QString why = r["why"].toString();
            EXPECT_TRUE(why.startsWith(QLatin1Char('\'') + QString::fromUtf8(c.value) + QLatin1Char('\'')))
                << why.toStdString();
            EXPECT_TRUE(why.endsWith(QString::fromUtf8(c.refusal))) << why.toStdString();
        }
    }
}

// A fader the window's level box shows as "-12.5" reads "-12.5 dB" to the
// AI, and proposed back so it is no change.
TEST_P(McpReadBack, AFaderReadsToTheAIAsTheLevelBoxShowsIt)
{
    const QString fader = QStringLiteral("/ch/03/mix/fader");
    const float level = float(Law::faderValue(-12.46));
    ASSERT_TRUE(m->programmaticWrite(fader, OSC::Arg::f(level)));
    ASSERT_TRUE(waitFor([&] { return m->box(fader).v() == OSC::Arg::f(level) && !m->writing().contains(fader); }));
    EXPECT_EQ(FaderReadout::levelText(level), QStringLiteral("-12.5"));
    const QJsonObject detail = QJsonDocument::fromJson(call("strip_detail", { { "strip", ControlInfo::key(Strip::ch(3)) } })).object();
    const QJsonObject values = detail["strip"]["values"].toObject();
    EXPECT_EQ(values[fader].toString(), QStringLiteral("-12.5 dB"));
    proposeBack(QStringLiteral("ch3"), QJsonObject { { fader, values[fader] } });
}

INSTANTIATE_TEST_SUITE_P(Families, McpReadBack, ::testing::Values("XR18", "X32"), test_names::model);

} // namespace
