// What the AI reads it can write back: on the demo mixes of both families,
// every value strip_detail and fx_detail show through the built dorvel-mcp,
// proposed back exactly as shown, is accepted (as no change at all).
#include "McpDemoFixture.h"
#include "control/ControlInfo.h"
#include "fx/FXTable.h"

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

INSTANTIATE_TEST_SUITE_P(Families, McpReadBack, ::testing::Values("XR18", "X32"));

} // namespace
