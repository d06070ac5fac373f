// The console channel aliases are bound to: the identity, the profile, or
// the running offline document's own console; documents saved under one
// binding come back only under the same one.
#include "Dorvel/model/RecordingModel.h"

#include "model/AliasBinding.h"
#include "model/ChannelAliases.h"

#include <QJsonObject>

#include <gtest/gtest.h>

namespace {

using S = MixerModel::Status;

// Only name and model vary between cases; the address, port and firmware are fixed fillers, and no
// expected binding here contains them.
MixerInfo console(const QString& name, const QString& model)
{
    return MixerInfo { QStringLiteral("127.0.0.1"), 10023, name, model, QStringLiteral("4.06") };
}

// The single entry for ch:1 lets a test tell names that came from this document from names set on
// other channels.
ChannelAliases document(const QString& model, const QString& mixer)
{
    ChannelAliases doc;
    doc.model = model;
    doc.mixer = mixer;
    doc.names = { { QStringLiteral("ch:1"), QStringLiteral("Kick In") } };
    return doc;
}

// The order of precedence is the offline document, then the console's identity, then the profile.
// The sources are not mixed field by field: a document without a name gives an empty mixer name,
// not the desk's "FOH".
TEST(AliasBinding, IdentityProfileOrOfflineDocument)
{
    const MixerProfile x32 = MixerProfile::detect(QStringLiteral("X32"));
    // The identity is an M32 while the profile is an X32, so the model in each result shows which
    // source supplied it.
    const std::optional<MixerInfo> desk = console(QStringLiteral("FOH"), QStringLiteral("M32"));
    struct Case {
        const char* what;
        std::optional<MixerInfo> identity;
        std::optional<QJsonObject> offline;
        AliasBinding expected;
    };
    const Case cases[] = {
        { "no identity, no document", std::nullopt, std::nullopt, { QStringLiteral("X32"), QString() } },
        { "the console's identity", desk, std::nullopt, { QStringLiteral("M32"), QStringLiteral("FOH") } },
        { "the document's own console, not the simulator", desk,
          QJsonObject { { QStringLiteral("model"), QStringLiteral("X32") }, { QStringLiteral("name"), QStringLiteral("Church") } },
          { QStringLiteral("X32"), QStringLiteral("Church") } },
        { "a document without name", desk, QJsonObject { { QStringLiteral("model"), QStringLiteral("M32") } },
          { QStringLiteral("M32"), QString() } },
        { "members that are not text", desk,
          QJsonObject { { QStringLiteral("model"), 32 }, { QStringLiteral("name"), QJsonValue::Null } },
          { QStringLiteral("X32"), QString() } },
    };
    // In the last case the number 32 is not text, so the model falls back to the profile's X32 and
    // not to the desk's M32; the null name becomes an empty string.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(AliasBinding::of(c.identity, x32, c.offline), c.expected);
    }
}

class ModelAliases : public RecordingModel {
protected:
    void SetUp() override { build(QStringLiteral("X32")); }
    // The identity is first passed with syncing; at connecting the model is told of none.
    void connect(const MixerInfo& info)
    {
        m->handleStatus(S::connecting, std::nullopt);
        m->handleStatus(S::syncing, info);
        m->handleStatus(S::connected, info);
    }
};

TEST_F(ModelAliases, DocumentsComeBackOnlyOntoTheirConsole)
{
    // This gives aliasDocument() something to save; the saved document must carry the model and
    // the mixer name "Desk" that the cases below compare against.
    m->setChannelAliases({ { QStringLiteral("ch:2"), QStringLiteral("Snare") } });
    const std::optional<ChannelAliases> saved = m->aliasDocument();
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->model, QStringLiteral("X32"));
    EXPECT_EQ(saved->mixer, QStringLiteral("Desk"));

    struct Case {
        const char* what;
        std::optional<ChannelAliases> doc;
        bool restored;
    };
    const Case cases[] = {
        { "the same console", document(QStringLiteral("X32"), QStringLiteral("Desk")), true },
        { "another console of the model", document(QStringLiteral("X32"), QStringLiteral("Desk 2")), false },
        { "names compared exactly", document(QStringLiteral("X32"), QStringLiteral("desk")), false },
        { "another model", document(QStringLiteral("M32"), QStringLiteral("Desk")), false },
        { "no document", std::nullopt, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // An alias on another channel is set before each case. A successful restore must replace
        // it, leaving only ch:1, and a refused restore must remove it too, leaving the map empty.
        m->setChannelAliases({ { QStringLiteral("ch:3"), QStringLiteral("Old") } });
        EXPECT_EQ(m->restoreChannelAliases(c.doc), c.restored);
        if (c.restored)
            EXPECT_EQ(m->channelAliases(), c.doc->names);
        else
            EXPECT_TRUE(m->channelAliases().isEmpty());
    }

    // X Air consoles have no aliases to save or restore.
    build(QStringLiteral("XR18"));
    // The second check uses the console's own model and name, so the refusal comes from the
    // console family and not from a mismatch.
    EXPECT_FALSE(m->aliasDocument());
    EXPECT_FALSE(m->canRestoreAliases(document(QStringLiteral("XR18"), QStringLiteral("Desk"))));
}

TEST_F(ModelAliases, AnOfflineDocumentsNamesComeBackOnItsSimulator)
{
    // The document stands for "FOH", an M32; the simulator answers under a
    // name of its own.
    const QJsonObject fileMixer { { QStringLiteral("model"), QStringLiteral("M32") },
                                  { QStringLiteral("name"), QStringLiteral("FOH") } };
    bool running = true;
    // The lambda reads both locals by reference, so clearing running later ends the document
    // without installing a new callback.
    m->services().offlineMixer = [&]() -> std::optional<QJsonObject> {
        return running ? std::optional<QJsonObject>(fileMixer) : std::nullopt;
    };
    // The names are set as pending before any connection. Connecting must apply them and clear the
    // pending document, although the simulator calls itself "OFFLINE" and the document is bound to
    // "FOH".
    m->setPendingChannelAliases(document(QStringLiteral("M32"), QStringLiteral("FOH")));
    connect(console(QStringLiteral("OFFLINE"), QStringLiteral("M32")));
    EXPECT_EQ(m->channelAliases().value(QStringLiteral("ch:1")), QStringLiteral("Kick In"));
    EXPECT_FALSE(m->pendingChannelAliases());

    // Saved again, the names stay bound to the document's console.
    const std::optional<ChannelAliases> saved = m->aliasDocument();
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->mixer, QStringLiteral("FOH"));

    // Without the document the simulator is just another console.
    running = false;
    // No new connection is made here. The binding changes from M32/FOH to M32/OFFLINE as soon as
    // the callback returns nothing, so the same document no longer matches.
    EXPECT_FALSE(m->canRestoreAliases(document(QStringLiteral("M32"), QStringLiteral("FOH"))));
    EXPECT_EQ(m->aliasBinding(), (AliasBinding { QStringLiteral("M32"), QStringLiteral("OFFLINE") }));
}

} // namespace
