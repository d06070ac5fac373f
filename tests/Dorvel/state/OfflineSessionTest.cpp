// Offline sessions against the real simulator over loopback UDP: blank
// documents and demos start, edit, count unsaved changes, save and close;
// the model asks before leaving a document.
#include "OfflineFixture.h"

#include "l10n/L10n.h"
#include "state/StateFileFormat.h"
#include "ParamNames.h"

#include <QFileInfo>

namespace {

using OfflineSessionTest = OfflineFixture;

// Drives an OfflineSession and a MixerModel together through the fixture, with a simulator behind
// the model and scripted answers in place of dialogs. Starting a session points the model at the
// simulator's address, and closing it brings the earlier address back. Tests that edit values or
// count changes on a running session call synced first, because a blank document's baseline is
// built from the values the model hears. Where a question matters, the test checks the recorded
// dialogs along with the resulting state.
class OfflineBlankTest : public OfflineFixture, public ::testing::WithParamInterface<const char*> {};

// One document's whole life, in order. Each stage starts from what the one before left behind, so
// the steps cannot be rearranged.
TEST_P(OfflineBlankTest, ABlankDocumentStartsCountsEditsSavesAndCloses)
{
    const QString model = QString::fromUtf8(GetParam());
    // Set before the start so that closing the document at the end has an address to bring back.
    m->setHost(QStringLiteral("192.168.0.7"));
    ASSERT_TRUE(session->startBlank(*m, model, true));
    EXPECT_TRUE(dialogs.shown.empty()) << "nothing to leave, nothing asked";
    ASSERT_TRUE(session->running());
    EXPECT_EQ(m->host(), *session->host());
    EXPECT_FALSE(session->url());
    EXPECT_FALSE(session->demo());
    EXPECT_EQ(session->fileName(), L10n::readable(QStringLiteral("새 믹서 · ") + model));
    // A blank document records only its model. A demo also records a firmware version.
    EXPECT_EQ(session->fileMixer(), (QJsonObject { { QStringLiteral("model"), model } }));
    ASSERT_EQ(session->simulator()->name(), QStringLiteral("OFFLINE"));
    EXPECT_EQ(session->simulator()->version(), QString());

    // Without this wait the values still arriving would make the counts below depend on timing.
    ASSERT_TRUE(synced());
    EXPECT_EQ(m->info()->name, QStringLiteral("OFFLINE"));
    EXPECT_EQ(m->profile().model, model);
    EXPECT_EQ(session->changedCount(*m), 0) << "every value first heard joins the baseline";
    EXPECT_EQ(m->f(QStringLiteral("/ch/01/mix/fader")), 0.0);
    EXPECT_EQ(m->s(QStringLiteral("/bus/1/config/name")), QString());

    // An edit counts once; putting the value back takes it away again.
    ASSERT_TRUE(m->set(QStringLiteral("/ch/01/mix/fader"), 0.5));
    ASSERT_TRUE(m->set(QStringLiteral("/bus/2/mix/fader"), 0.25));
    EXPECT_EQ(session->changedCount(*m), 2);
    // The blank document seeds this fader with 0.0, so setting 0.0 again matches the baseline and
    // the count drops from 2 to 1.
    ASSERT_TRUE(m->set(QStringLiteral("/bus/2/mix/fader"), 0.0));
    EXPECT_EQ(session->changedCount(*m), 1);

    // "저장…" in the discard question saves, and the document becomes the file's.
    const QString saved = path(QStringLiteral("first set.dorvel"));
    dialogs.discardAnswers = { AppDialogs::Discard::save };
    // The save answer leads on to the save panel, which returns this path. Both dialogs must
    // appear, in that order.
    dialogs.savePath = saved;
    EXPECT_TRUE(session->confirmDiscard(*m));
    ASSERT_EQ(dialogs.kinds(), (QStringList { QStringLiteral("discard"), QStringLiteral("save") }));
    EXPECT_EQ(dialogs.shown[0].title,
              L10n::readable(QStringLiteral("'") + L10n::readable(QStringLiteral("새 믹서 · ") + model)
                             + QStringLiteral("' 에 저장하지 않은 변경 1개")));
    EXPECT_EQ(session->url(), saved);
    EXPECT_EQ(session->fileName(), QStringLiteral("first set"));
    EXPECT_EQ(session->changedCount(*m), 0);
    const StateFileFormat::Read file = StateFileFormat::readFile(saved);
    ASSERT_EQ(file.outcome, StateFileFormat::Read::Outcome::ok);
    EXPECT_EQ(file.document.value(QLatin1String("mixer")).toObject(), session->fileMixer());
    // Compared with the model's own value and not with 0.5, so the check does not depend on how
    // the model rounds a fader position.
    EXPECT_DOUBLE_EQ(
        file.document.value(QLatin1String("values")).toObject().value(QLatin1String("/ch/01/mix/fader")).toObject().value(
            QLatin1String("v")).toDouble(),
        m->f(QStringLiteral("/ch/01/mix/fader")));

    // Saved, the document no longer grows its baseline from what it hears.
    const QString late = QStringLiteral("/ch/03/mix/fader");
    // Forgetting the value and then saving leaves this address out of the new baseline. When 0.0
    // is then heard, it counts as one change, whereas before the first save a value heard for the
    // first time joined the baseline.
    m->box(late).forget();
    session->didSave(saved, *m);
    m->apply({ { late, OSC::Arg::f(0.0f) } });
    EXPECT_EQ(session->changedCount(*m), 1);

    // Closing asks (one change), "버리기" lets it go and the address of before comes back.
    dialogs.shown.clear();
    dialogs.discardAnswers = { AppDialogs::Discard::discard };
    // The model puts the question through the attached session before it disconnects. The late
    // value above is the one unsaved change that makes it ask.
    m->disconnectConsole();
    EXPECT_EQ(dialogs.kinds(), QStringList { QStringLiteral("discard") });
    EXPECT_FALSE(session->running());
    EXPECT_FALSE(session->url());
    EXPECT_TRUE(session->fileMixer().isEmpty());
    EXPECT_EQ(m->host(), QStringLiteral("192.168.0.7"));
    EXPECT_EQ(session->changedCount(*m), 0);
}

// One run for each of two mixer families. test_names::model supplies the readable test names.
INSTANTIATE_TEST_SUITE_P(Families, OfflineBlankTest, ::testing::Values("XR18", "X32"), test_names::model);

class OfflineEveryModelTest : public OfflineFixture, public ::testing::WithParamInterface<QString> {};

// A short form of the life cycle above, run for each model that can be started blank.
TEST_P(OfflineEveryModelTest, ABlankDocumentOfTheModelStartsCleanAndCountsAnEdit)
{
    ASSERT_TRUE(session->startBlank(*m, GetParam(), true));
    ASSERT_TRUE(synced());
    EXPECT_EQ(m->profile().model, GetParam());
    EXPECT_EQ(m->f(QStringLiteral("/ch/01/mix/fader")), 0.0);
    EXPECT_EQ(session->changedCount(*m), 0);
    ASSERT_TRUE(m->set(QStringLiteral("/ch/01/mix/fader"), 0.5));
    EXPECT_EQ(session->changedCount(*m), 1);
}

// The list comes from blankModels, so a new model there gets its own test. GoogleTest accepts only
// letters, digits and underscores in these names, which the model names satisfy.
INSTANTIATE_TEST_SUITE_P(Models, OfflineEveryModelTest, ::testing::ValuesIn(OfflineSession::blankModels()),
                         [](const ::testing::TestParamInfo<QString>& info) { return info.param.toStdString(); });

TEST_F(OfflineSessionTest, BlankModelsAreTheFourteenProfilesComparedExactly)
{
    // The lists are compared element by element, so the order is checked too.
    EXPECT_EQ(OfflineSession::blankModels(),
              (QStringList { "XR18", "MR18", "X18", "XR16", "XR12", "MR12", "X32", "X32C", "X32P", "X32RACK", "X32CORE",
                             "M32", "M32R", "M32C" }));
    // Case matters for a blank start, while startDemo accepts "x32". An unknown name is refused
    // without a dialog and starts nothing.
    EXPECT_FALSE(session->startBlank(*m, QStringLiteral("xr18"), true));
    EXPECT_FALSE(session->startBlank(*m, QStringLiteral("X99"), true));
    EXPECT_FALSE(session->running());
    EXPECT_TRUE(dialogs.shown.empty());
}

TEST_F(OfflineSessionTest, CancellingTheSaveOrTheQuestionKeepsTheDocument)
{
    ASSERT_TRUE(session->startBlank(*m, QStringLiteral("XR12"), true));
    ASSERT_TRUE(synced());
    ASSERT_TRUE(m->set(QStringLiteral("/ch/01/mix/fader"), 0.5));
    const QString before = m->host();

    struct Case {
        AppDialogs::Discard answer;
        QStringList kinds;
    };
    // There are two ways to back out. Cancel ends at the question, while save goes on to a panel
    // that returns no path. Both must make startBlank return false.
    const Case cases[] = {
        { AppDialogs::Discard::cancel, { QStringLiteral("discard") } },
        { AppDialogs::Discard::save, { QStringLiteral("discard"), QStringLiteral("save") } },
    };
    for (const Case& c : cases) {
        dialogs.shown.clear();
        dialogs.discardAnswers = { c.answer };
        dialogs.savePath.reset(); // the save panel is cancelled
        EXPECT_FALSE(session->startBlank(*m, QStringLiteral("XR18"), true));
        EXPECT_EQ(dialogs.kinds(), c.kinds);
        EXPECT_EQ(m->host(), before);
        // The old simulator must still be the one running, so the question has to be settled
        // before anything is replaced.
        EXPECT_EQ(session->simulator()->model(), QStringLiteral("XR12"));
        EXPECT_EQ(session->changedCount(*m), 1);
    }

    // Connecting elsewhere asks too; declining keeps the document.
    dialogs.shown.clear();
    // The loop has used up the scripted answers, so the fake replies cancel. connectTo still
    // returns true, so the refusal shows only in the unchanged host and the running session.
    EXPECT_TRUE(m->connectTo(QStringLiteral("127.0.0.1:9"), false));
    EXPECT_EQ(dialogs.kinds(), QStringList { QStringLiteral("discard") });
    EXPECT_EQ(m->host(), before);
    EXPECT_TRUE(session->running());

    // Discarding it closes the document and connects.
    dialogs.discardAnswers = { AppDialogs::Discard::discard };
    // No console needs to answer at this address, since only the host the model now holds is
    // checked.
    EXPECT_TRUE(m->connectTo(QStringLiteral("127.0.0.1:9"), false));
    EXPECT_FALSE(session->running());
    EXPECT_EQ(m->host(), QStringLiteral("127.0.0.1:9"));
}

TEST_F(OfflineSessionTest, DemoModelsComeFromTheArgumentTheEnvironmentOrTheStoredChoice)
{
    struct Case {
        std::optional<QString> argument;
        std::optional<QByteArray> environment;
        std::optional<QString> stored;
        const char* model;
        const char* firmware;
        std::optional<QString> storedAfter;
    };
    // The argument wins over the environment, and the environment over the stored choice. For
    // example, "xr12" in the environment starts an XR12 although X32 is stored, and the key still
    // reads X32 afterwards. A stored M32 is not taken up: the demo starts as XR18 and the key
    // stays as it was. With nothing given, XR18 starts and nothing is stored.
    const Case cases[] = {
        { QStringLiteral("x32"), {}, {}, "X32", "4.06", QStringLiteral("X32") },
        { QStringLiteral("m32"), {}, QStringLiteral("X32"), "M32", "4.06", QStringLiteral("X32") },
        { std::nullopt, QByteArray("xr12"), QStringLiteral("X32"), "XR12", "1.19", QStringLiteral("X32") },
        { std::nullopt, {}, QStringLiteral("M32"), "XR18", "1.19", QStringLiteral("M32") },
        { std::nullopt, {}, QStringLiteral("X32"), "X32", "4.06", QStringLiteral("X32") },
        { std::nullopt, {}, {}, "XR18", "1.19", std::nullopt },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.model);
        // Each row sets its own stored choice, so what an earlier row left must go first.
        settings->clear();
        if (c.stored)
            settings->setValue(QStringLiteral("demoModel"), *c.stored);
        // Lives until the end of the loop body, so the variable is in place while startDemo runs
        // and does not reach the next row.
        ScopedEnv env("DORVEL_DEMO_MODEL", c.environment);
        session->startDemo(*m, c.argument);
        ASSERT_TRUE(session->running());
        EXPECT_TRUE(session->demo());
        EXPECT_EQ(session->simulator()->name(), QStringLiteral("DEMO"));
        EXPECT_EQ(session->simulator()->model(), QString::fromUtf8(c.model));
        EXPECT_EQ(session->simulator()->version(), QString::fromUtf8(c.firmware));
        EXPECT_EQ(session->fileMixer(), (QJsonObject { { QStringLiteral("model"), QString::fromUtf8(c.model) },
                                                       { QStringLiteral("firmware"), QString::fromUtf8(c.firmware) } }));
        // Presence is checked apart from the value, because a missing key would read as an empty
        // string.
        EXPECT_EQ(settings->contains(QStringLiteral("demoModel")), c.storedAfter.has_value());
        if (c.storedAfter) {
            EXPECT_EQ(settings->value(QStringLiteral("demoModel")).toString(), *c.storedAfter);
        }
    }
    EXPECT_TRUE(dialogs.shown.empty()) << "replacing a demo asks nothing";
}

TEST_F(OfflineSessionTest, MetersAreOffOnlyForExactlyZero)
{
    struct Case {
        std::optional<QByteArray> value;
        bool meters;
    };
    // Only the exact text "0" turns meters off. "00", "false", an empty value and an absent
    // variable all leave them on.
    const Case cases[] = {
        { std::nullopt, true }, { QByteArray("0"), false }, { QByteArray("00"), true },
        { QByteArray("false"), true }, { QByteArray(""), true },
    };
    for (const Case& c : cases) {
        ScopedEnv env("DORVEL_DEMO_METERS", c.value);
        EXPECT_EQ(OfflineSession::demoMeters(), c.meters) << (c.value ? c.value->constData() : "absent");
    }
}

TEST_F(OfflineSessionTest, TheDemoStartsWithAutomixOffAndNeverCountsChanges)
{
    // The address that must come back after both demos have run.
    m->setHost(QStringLiteral("10.0.0.2"));
    session->startDemo(*m, QStringLiteral("XR18"));
    FakeXAir* first = session->simulator();
    ASSERT_TRUE(first);
    // Asked of the simulator itself before any sync, so these are its seeds and not something the
    // model wrote.
    EXPECT_EQ(first->appValue(QStringLiteral("/config/amixenable/X")), OSC::Arg::i(0));
    EXPECT_EQ(first->appValue(QStringLiteral("/config/amixenable/Y")), OSC::Arg::i(0));
    for (int k = 1; k <= first->profile().channels; ++k)
        EXPECT_EQ(first->appValue(Strip::ch(k).base() + QStringLiteral("/automix/group")), OSC::Arg::i(0)) << k;
    EXPECT_EQ(session->fileName(), L10n::readable(QStringLiteral("데모 믹서")));

    ASSERT_TRUE(synced());
    ASSERT_TRUE(m->set(QStringLiteral("/ch/01/mix/fader"), 0.123));
    // The edit did go through, but a demo reports no changes, which is why confirmDiscard agrees
    // without showing a dialog.
    EXPECT_EQ(session->changedCount(*m), 0);
    EXPECT_TRUE(session->confirmDiscard(*m));
    EXPECT_TRUE(dialogs.shown.empty());

    // A second demo replaces the first; closing restores the address from before the first.
    const uint16_t firstPort = session->port();
    session->startDemo(*m, QStringLiteral("X32"));
    EXPECT_NE(session->simulator(), nullptr);
    // A new port shows that a second simulator was started and the first was not reused.
    EXPECT_NE(session->port(), firstPort);
    EXPECT_EQ(m->host(), *session->host());
    m->disconnectConsole();
    EXPECT_FALSE(session->running());
    // The second start must not take the first demo's address for the one to restore.
    EXPECT_EQ(m->host(), QStringLiteral("10.0.0.2"));
    EXPECT_TRUE(dialogs.shown.empty());
}

TEST_F(OfflineSessionTest, DetachWithoutASessionTouchesNothing)
{
    m->setHost(QStringLiteral("10.0.0.3"));
    // An open gesture and the noted epoch are there to reveal any clean-up that detach might do
    // with no session running.
    m->manualEdits().begin(QStringLiteral("xtouch:1"));
    const int64_t epoch = m->transferEpoch();
    session->detach(*m);
    EXPECT_EQ(m->host(), QStringLiteral("10.0.0.3"));
    EXPECT_EQ(m->transferEpoch(), epoch);
    EXPECT_FALSE(m->manualEdits().gestures.isEmpty());
}

// A console that is not the session's own: leaving it needs the user's word.
TEST_F(OfflineSessionTest, LeavingAConnectedConsoleIsConfirmedFirst)
{
    FakeXAir::Options options;
    options.name = QStringLiteral("Stage Left");
    options.meters = false;
    // The simulator is held by this local and has to stay alive until the test has disconnected
    // from it.
    FakeXAir::Created console = FakeXAir::create(options);
    ASSERT_TRUE(console.server);
    ASSERT_TRUE(m->connectTo(QStringLiteral("127.0.0.1:") + QString::number(console.server->port()), false));
    ASSERT_TRUE(synced());
    const QString consoleHost = m->host();

    // No confirm answer is scripted, so the fake says no. The dialog is a confirm and not a
    // discard, because the model is on a console and no document is open.
    EXPECT_FALSE(session->startBlank(*m, QStringLiteral("XR18"), true));
    ASSERT_EQ(dialogs.kinds(), QStringList { QStringLiteral("confirm") });
    EXPECT_EQ(dialogs.last().title, QStringLiteral("믹서 연결을 끊고 새로 편집합니다"));
    EXPECT_EQ(dialogs.last().extra, QStringLiteral("새로 편집"));
    session->startDemo(*m);
    EXPECT_EQ(dialogs.last().title, QStringLiteral("믹서 연결을 끊고 데모로 엽니다"));
    EXPECT_EQ(dialogs.last().text, L10n::readable(QStringLiteral("Stage Left 연결을 끊습니다. 믹서 값은 바뀌지 않습니다.")));
    EXPECT_FALSE(session->running());
    EXPECT_EQ(m->host(), consoleHost);
    EXPECT_EQ(m->status(), MixerModel::Status::connected);

    // Without asking, nothing is asked.
    dialogs.shown.clear();
    // The last argument says whether to ask. With false, the session leaves the connected console
    // without a dialog.
    ASSERT_TRUE(session->startBlank(*m, QStringLiteral("XR18"), false));
    EXPECT_TRUE(dialogs.shown.empty());
    ASSERT_TRUE(synced());
    EXPECT_EQ(session->changedCount(*m), 0);
    m->disconnectConsole();
    // The new document has no changes, so closing it has nothing to ask about.
    EXPECT_TRUE(dialogs.shown.empty());
    EXPECT_EQ(m->host(), consoleHost);
}

} // namespace
