// What each MCP tool hands the AI tool, measured on the demo mixes of both
// families through the built dorvel-mcp: every result must fit in what the
// AI command-line tools pass to their model whole. The tightest of them,
// the Codex CLI, cuts a tool result beyond about 10,000 bytes (it keeps the
// beginning and the end and drops the middle); Claude Code passes 25,000
// tokens and Gemini CLI far more.
#include "McpDemoFixture.h"
#include "control/ControlInfo.h"
#include "ParamNames.h"

#include <QJsonArray>

#include <map>

namespace {

// The largest tool result the Codex CLI passes whole, with room to spare.
constexpr qsizetype resultLimit = 10000;

class McpResultSize : public McpDemo {
protected:
    // Keeps the largest result of each tool.
    void measure(const QString& tool, const QByteArray& text)
    {
        QByteArray& kept = largest[tool];
        if (text.size() > kept.size())
            kept = text;
    }

    std::map<QString, QByteArray> largest;
};

TEST_P(McpResultSize, EveryToolsLargestResultPassesWhole)
{
    const QByteArray overview = call("mixer_overview");
    measure("mixer_overview", overview);
    const QJsonObject whole = QJsonDocument::fromJson(overview).object()["overview"].toObject();
    const qsizetype idColumn = whole["columns"].toArray().toVariantList().indexOf(QStringLiteral("id"));
    ASSERT_GE(idColumn, 0);
    QStringList ids;
    for (const QJsonValue& row : whole["strips"].toArray())
        ids << row.toArray().at(idColumn).toString();
    QStringList every;
    for (const Strip& strip : m->profile().allStrips())
        every << ControlInfo::key(strip);
    EXPECT_EQ(ids, every) << "every strip of the console, by its name";

    measure("mixer_status", call("mixer_status"));
    measure("meters", call("meters"));
    measure("scene_list", call("scene_list"));
    for (const QString& key : std::as_const(ids)) {
        measure("strip_detail", call("strip_detail", { { "strip", key } }));
        measure("signal_check", call("signal_check", { { "strip", key } }));
    }
    for (int slot = 1; slot <= m->profile().fxSlots; ++slot)
        measure("fx_detail", call("fx_detail", { { "slot", slot } }));
    const QByteArray catalog = call("fx_catalog");
    measure("fx_catalog", catalog);
    QJsonArray six;
    for (const QJsonValue& type : QJsonDocument::fromJson(catalog).object()["fxCatalog"].toObject()["types"].toArray()) {
        if (six.size() < 6)
            six.append(type.toString().section(QLatin1Char(' '), 0, 0));
    }
    measure("fx_catalog", call("fx_catalog", { { "types", six } }));
    QJsonArray faders;
    for (int ch = 1; ch <= 16; ++ch)
        faders.append(QJsonObject { { "path", QStringLiteral("/ch/%1/mix/fader").arg(ch, 2, 10, QLatin1Char('0')) },
                                    { "value", "-20 dB" } });
    measure("propose_changes", call("propose_changes", { { "changes", faders }, { "reason", "all a little lower" } }));

    for (const auto& [tool, text] : largest) {
        RecordProperty(tool.toStdString(), int(text.size()));
        EXPECT_LE(text.size(), resultLimit) << tool.toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Families, McpResultSize, ::testing::Values("XR18", "X32"), test_names::model);

} // namespace
