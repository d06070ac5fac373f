/*
 * Checks how a model opens and closes its console link: which address texts connectTo accepts,
 * what reaches the link, what is stored as lastHost and when the transfer epoch moves. Tests start
 * from an unconnected model with the test-mode variables cleared, and read the outcome from the
 * recorded link calls, the settings and the model's getters. The later tests add an open offline
 * document through service callbacks, so that leaving it first has to pass a discard question.
 * There the order of question, teardown and epoch change matters as much as the end state.
 */
#include "RecordingModel.h"

#include <QtGlobal>

namespace {

// Sets or removes one environment variable for the life of the guard.
class EnvGuard {
public:
    EnvGuard(const char* name, const QByteArray* value) : name_(name)
    {
        // Kept apart from the text, because qgetenv returns an empty array both for an unset
        // variable and for an empty one.
        had_ = qEnvironmentVariableIsSet(name);
        old_ = qgetenv(name);
        if (value)
            qputenv(name, *value);
        else
            qunsetenv(name);
    }
    ~EnvGuard()
    {
        if (had_)
            qputenv(name_, old_);
        else
            qunsetenv(name_);
    }

private:
    // Only the pointer is kept, so the name must outlive the guard; the callers here pass string
    // literals.
    const char* name_;
    bool had_;
    QByteArray old_;
};

class ModelConnectionTest : public RecordingModel {
protected:
    void SetUp() override
    {
        // Cleared before the model is built, so a value inherited from the shell cannot switch
        // test mode on.
        for (const char* name : { "DORVEL_TEST_HOST", "DORVEL_SNAPSHOT", "DORVEL_TEST_MODE" })
            guards.push_back(std::make_unique<EnvGuard>(name, nullptr));
        build(QStringLiteral("XR18"), false);
    }
    // Held by the fixture, so the old values come back when it is destroyed after the test. Each
    // guard has a different variable, so the order of their destruction does not matter.
    std::vector<std::unique_ptr<EnvGuard>> guards;
};

TEST_F(ModelConnectionTest, AddressTexts)
{
    struct Case { const char* text; bool accepted; const char* host; const char* call; };
    const Case cases[] = {
        { " \t192.168.0.50\t ", true, "192.168.0.50", "connect 192.168.0.50:10024 probe 10023" },
        { "192.168.0.50:10023", true, "192.168.0.50:10023", "connect 192.168.0.50:10023" },
        { "127.0.0.1:52311", true, "127.0.0.1:52311", "connect 127.0.0.1:52311" },
        { "127.0.0.1", true, "127.0.0.1", "connect 127.0.0.1:10024" },
        { "192.168.0.50:10025", false, "", "" },
        { "192.168.0.50:0", false, "", "" },
        { "192.168.0.50:", false, "", "" },
        { "192.168.0.50:abc", false, "", "" },
        { "192.168.0.50:70000", false, "", "" },
        { "192.168.0.50:10024:1", false, "", "" },
        { "mixer.local", false, "", "" },
        { "192.168.0", false, "", "" },
        { ":10024", false, "", "" },
        { "", false, "", "" },
        { "192.168.0.50\n", false, "", "" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // A fresh model and record for each row, so the epoch and the calls belong to this text
        // alone.
        build(QStringLiteral("XR18"), false);
        const int64_t epoch = m->transferEpoch();
        EXPECT_EQ(m->connectTo(QString::fromUtf8(c.text), true), c.accepted);
        if (c.accepted) {
            EXPECT_EQ(m->host(), QString::fromUtf8(c.host));
            // Fatal on purpose: first() on an empty list is not allowed.
            ASSERT_EQ(rec.calls.size(), 1);
            EXPECT_EQ(rec.calls.first(), QString::fromUtf8(c.call));
            EXPECT_EQ(m->transferEpoch(), epoch + 1);
            EXPECT_EQ(settings->value(QStringLiteral("lastHost")).toString(), QString::fromUtf8(c.host));
        } else {
            EXPECT_TRUE(rec.calls.isEmpty());
            EXPECT_EQ(m->transferEpoch(), epoch);
            EXPECT_FALSE(settings->contains(QStringLiteral("lastHost")));
        }
        // Keeps a lastHost stored by this row from being seen by the next, where a refused text
        // must leave the key absent.
        settings->clear();
    }
}

TEST_F(ModelConnectionTest, FoundConsoleGivesItsPortWithoutProbes)
{
    // The found entry supplies port 10023 for the bare address, in place of the 10024 plus probe
    // that an unknown address gets.
    m->recordFound(MixerInfo { QStringLiteral("10.0.0.7"), 10023, QStringLiteral("X"), QStringLiteral("X32"), QStringLiteral("4.0") });
    EXPECT_TRUE(m->connectTo(QStringLiteral("10.0.0.7"), false));
    EXPECT_EQ(rec.calls, QStringList { QStringLiteral("connect 10.0.0.7:10023") });
    EXPECT_FALSE(settings->contains(QStringLiteral("lastHost"))); // not remembered
}

TEST_F(ModelConnectionTest, TestModeIsLoopbackOnlyAndNeverBroadcasts)
{
    const QByteArray empty;
    // The value is empty, so testMode() has to go by the variable being set and not by its text.
    EnvGuard mode("DORVEL_TEST_MODE", &empty);
    EXPECT_TRUE(MixerModel::testMode());
    EXPECT_FALSE(m->connectTo(QStringLiteral("192.168.0.50"), true));
    EXPECT_TRUE(m->connectTo(QStringLiteral("127.0.0.1:4000"), true));
    // The loopback connect asked to be remembered, yet test mode stores nothing.
    EXPECT_FALSE(settings->contains(QStringLiteral("lastHost")));

    m->recordFound(MixerInfo { QStringLiteral("10.0.0.7"), 10024, QStringLiteral("X"), QStringLiteral("XR18"), QStringLiteral("1") });
    m->discover();
    EXPECT_TRUE(m->found().empty());
    EXPECT_EQ(rec.discovers, 0);
}

TEST_F(ModelConnectionTest, EachVariableSwitchesTestModeOn)
{
    // The baseline: without it a test mode that is stuck on would pass the loop below.
    EXPECT_FALSE(MixerModel::testMode());
    for (const char* name : { "DORVEL_TEST_HOST", "DORVEL_SNAPSHOT", "DORVEL_TEST_MODE" }) {
        SCOPED_TRACE(name);
        const QByteArray value("x");
        // Ends with each pass, so each variable is tried alone and the discover after the loop
        // runs with test mode off.
        EnvGuard guard(name, &value);
        EXPECT_TRUE(MixerModel::testMode());
    }
    m->discover();
    EXPECT_EQ(rec.discovers, 1);
}

TEST_F(ModelConnectionTest, ConnectEmptiesAliasesAndSyncState)
{
    // Gives connectTo an alias and a missing address to clear, since both belong to the console
    // being left.
    m->setChannelAliases({ { QStringLiteral("ch:1"), QStringLiteral("Vox") } });
    m->handleSyncMissing({ QStringLiteral("/ch/01/mix/fader") });
    ASSERT_TRUE(m->connectTo(QStringLiteral("127.0.0.1:9000"), false));
    EXPECT_TRUE(m->channelAliases().isEmpty());
    EXPECT_TRUE(m->missing().isEmpty());
    EXPECT_EQ(m->syncProgress(), 0);
}

TEST_F(ModelConnectionTest, DisconnectRaisesTheEpochAndForgetsUndo)
{
    m->manualEdits().begin(QStringLiteral("xtouch:1"));
    const int64_t epoch = m->transferEpoch();
    m->disconnectConsole();
    EXPECT_EQ(m->transferEpoch(), epoch + 1);
    EXPECT_TRUE(m->manualEdits().gestures.isEmpty());
    EXPECT_EQ(rec.calls, QStringList { QStringLiteral("disconnect") });
}

// An offline document open at 127.0.0.1:4000, as the model sees it through
// its services: the discard answer is scripted, every question and teardown
// recorded.
class OfflineDiscardTest : public ModelConnectionTest {
protected:
    void SetUp() override
    {
        // Must come first: it builds the model whose services are replaced below.
        ModelConnectionTest::SetUp();
        // setHost and not connectTo, so the setup leaves no link call in the record.
        m->setHost(QStringLiteral("127.0.0.1:4000"));
        MixerModel::Services& s = m->services();
        // Evaluated at each call, so the model stops seeing a document as soon as open turns
        // false.
        s.offlineHost = [this]() -> std::optional<QString> {
            if (!open)
                return std::nullopt;
            return QStringLiteral("127.0.0.1:4000");
        };
        s.offlineConfirmDiscard = [this](MixerModel&) {
            events << QStringLiteral("ask");
            return answer;
        };
        // The epoch goes into the event text, which shows whether the teardown ran before or after
        // the model raised it. The host changes too, so a test can tell who set it last.
        s.offlineDetach = [this](MixerModel& model) {
            events << QStringLiteral("detach epoch %1").arg(model.transferEpoch());
            open = false;
            model.setHost(QStringLiteral("192.168.0.9"));
        };
    }
    // The callbacks read open and answer when they are called, so a test may change both after
    // SetUp.
    bool open = true;
    bool answer = false;
    QStringList events;
};

TEST_F(OfflineDiscardTest, ConnectingToTheDocumentsOwnAddressKeepsIt)
{
    // The text matches what offlineHost returns, so there is no document to leave and no question
    // to ask.
    EXPECT_TRUE(m->connectTo(QStringLiteral("127.0.0.1:4000"), false));
    EXPECT_TRUE(events.isEmpty());
    EXPECT_EQ(rec.calls, QStringList { QStringLiteral("connect 127.0.0.1:4000") });
}

TEST_F(OfflineDiscardTest, ADeclinedDiscardKeepsTheDocumentAndStillAcceptsTheAddress)
{
    const int64_t epoch = m->transferEpoch();
    // True means that the address was acceptable, not that a connection began.
    EXPECT_TRUE(m->connectTo(QStringLiteral("192.168.0.50"), true));
    EXPECT_EQ(events, QStringList { QStringLiteral("ask") });
    EXPECT_TRUE(open);
    EXPECT_EQ(m->host(), QStringLiteral("127.0.0.1:4000"));
    EXPECT_EQ(m->transferEpoch(), epoch);
    EXPECT_TRUE(rec.calls.isEmpty());
    EXPECT_FALSE(settings->contains(QStringLiteral("lastHost")));
}

TEST_F(OfflineDiscardTest, AnAgreedDiscardClosesTheDocumentBeforeConnecting)
{
    answer = true;
    const int64_t epoch = m->transferEpoch();
    EXPECT_TRUE(m->connectTo(QStringLiteral("192.168.0.50"), true));
    // The teardown still sees the old epoch: starting from 5, the event reads "detach epoch 5" and
    // the model ends at 6. The new host also replaces the one the teardown set.
    EXPECT_EQ(events, (QStringList { QStringLiteral("ask"), QStringLiteral("detach epoch %1").arg(epoch) }));
    EXPECT_EQ(m->host(), QStringLiteral("192.168.0.50"));
    EXPECT_EQ(m->transferEpoch(), epoch + 1);
    EXPECT_EQ(rec.calls, QStringList { QStringLiteral("connect 192.168.0.50:10024 probe 10023") });
}

TEST_F(OfflineDiscardTest, ARejectedAddressAsksNothing)
{
    // The text is judged before the document comes into play, so a bad address cannot cost the
    // user a question.
    EXPECT_FALSE(m->connectTo(QStringLiteral("mixer.local"), true));
    EXPECT_TRUE(events.isEmpty());
    EXPECT_TRUE(open);
}

TEST_F(OfflineDiscardTest, DisconnectDeclinedLeavesTheDocumentOpenButTheEpochAndUndoAreGone)
{
    m->manualEdits().begin(QStringLiteral("xtouch:1"));
    const int64_t epoch = m->transferEpoch();
    m->disconnectConsole();
    EXPECT_EQ(events, QStringList { QStringLiteral("ask") });
    EXPECT_TRUE(open);
    // A declined disconnect still has effects: the epoch and the gestures change whatever the
    // answer is.
    EXPECT_EQ(m->transferEpoch(), epoch + 1);
    EXPECT_TRUE(m->manualEdits().gestures.isEmpty());
    EXPECT_TRUE(rec.calls.isEmpty()) << "the link stays with the document";
}

TEST_F(OfflineDiscardTest, DisconnectAgreedHandsTheTeardownToTheSession)
{
    answer = true;
    const int64_t epoch = m->transferEpoch();
    m->disconnectConsole();
    // The reverse of connecting: the epoch rises first, so the teardown already sees epoch + 1.
    EXPECT_EQ(events, (QStringList { QStringLiteral("ask"), QStringLiteral("detach epoch %1").arg(epoch + 1) }));
    EXPECT_FALSE(open);
    EXPECT_EQ(m->host(), QStringLiteral("192.168.0.9"));
    EXPECT_TRUE(rec.calls.isEmpty()) << "the session disconnects the link itself";
}

TEST_F(OfflineDiscardTest, WithoutADocumentDisconnectGoesStraightToTheLink)
{
    open = false;
    m->disconnectConsole();
    EXPECT_TRUE(events.isEmpty());
    EXPECT_EQ(rec.calls, QStringList { QStringLiteral("disconnect") });
}

} // namespace
