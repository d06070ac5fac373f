// A whole mix saved from the simulated console and loaded back onto a fresh
// one over loopback UDP, for both families; and a load cut short by a
// disconnect in the middle of the transfer.
#include "FakeStateDialogs.h"
#include "WaitFor.h"
#include "SimSync.h"

#include "model/MixerModel.h"
#include "sim/FakeXAir.h"
#include "state/StateCapture.h"
#include "state/StateCommands.h"
#include "state/StateFile.h"
#include "state/StateFileFormat.h"
#include "state/StateLoadPlan.h"
#include "ParamNames.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>

namespace {

// Carries a mix through a file from one simulated console to another, with the save and load
// commands driven by scripted dialogs. connect starts a simulator and a model and returns once the
// model has read what a state file covers. The tests save from a source, then load the file onto a
// fresh target and compare the file, the simulator and the model's cells. The load command returns
// while the transfer still runs, so the tests wait for LoadState to go idle and for the writes to
// settle before they compare.
struct Console {
    std::unique_ptr<FakeXAir> sim;
    // Declared after sim and therefore destroyed before it, so the model goes away while its
    // console still exists.
    std::unique_ptr<MixerModel> model;
};

// The parameter is the console's model name, so each test runs once per model of its
// instantiation. Save and load share one dialogs object, which is why the tests clear its record
// between the two.
class StateRoundTripTest : public ::testing::TestWithParam<const char*> {
protected:
    // A simulated console (the demo mix or fresh defaults) with a model
    // connected to it that has read everything a state file covers.
    Console connect(bool demo, std::optional<QString> name = std::nullopt, const FakeXAir::Values& held = {})
    {
        Console c;
        FakeXAir::Options options;
        options.model = QString::fromUtf8(GetParam());
        options.demo = demo;
        options.name = std::move(name);
        options.meters = false;
        FakeXAir::Created created = FakeXAir::create(options);
        EXPECT_TRUE(created.server) << created.errorText.toStdString();
        // A fatal assertion cannot be used in a function that returns a value. On failure the
        // Console goes back without a model, and the callers assert on that.
        if (!created.server)
            return c;
        c.sim = std::move(created.server);
        // Loaded before the model connects, so that its first read already finds these values.
        c.sim->load(held);
        c.model = std::make_unique<MixerModel>();
        MixerModel& m = *c.model;
        EXPECT_TRUE(m.connectTo(QStringLiteral("127.0.0.1:") + QString::number(c.sim->port()), false));
        EXPECT_TRUE(waitSynced(m));
        // Being synced is not enough here. A cell without a value would be missing from a save,
        // and a load skips addresses that the console has not reported.
        EXPECT_TRUE(waitFor([&] {
            for (const QString& address : StateCapture::stateAddresses(m)) {
                if (!m.box(address).peek())
                    return false;
            }
            return true;
        })) << "every covered address read";
        return c;
    }

    QTemporaryDir dir;
    FakeStateDialogs dialogs;
};

TEST_P(StateRoundTripTest, AMixSavedFromOneConsoleLoadsOntoAFreshOneWithEveryValueEqual)
{
    const QString path = dir.filePath(QStringLiteral("mix.dorvel"));
    {
        // The source lives only in this block. It is gone before the target connects, which leaves
        // the file as the sole carrier of the mix.
        Console source = connect(true);
        ASSERT_TRUE(source.model);
        dialogs.savePath = path;
        saveStateToFile(*source.model, StateCommandContext { dialogs, {} });
        // A lone save panel also means success, since a failed write would add a warning.
        ASSERT_EQ(dialogs.kinds(), QStringList { QStringLiteral("save") });
    }
    const StateFileFormat::Read file = StateFileFormat::readFile(path);
    ASSERT_EQ(file.outcome, StateFileFormat::Read::Outcome::ok);
    const QJsonObject values = file.document.value(QLatin1String("values")).toObject();

    Console target = connect(false);
    ASSERT_TRUE(target.model);
    MixerModel& m = *target.model;
    // Drops the save panel from the record, so the kinds checked below start with the open panel.
    dialogs.shown.clear();
    dialogs.openPath = path;
    dialogs.confirmAnswers = { true };
    loadStateFromFile(m, StateCommandContext { dialogs, {} });
    // Both questions are asked within the call, so they can be checked before the transfer is
    // over.
    ASSERT_EQ(dialogs.kinds(), (QStringList { QStringLiteral("open"), QStringLiteral("confirm") }))
        << dialogs.last().title.toStdString() << " " << dialogs.last().text.toStdString();
    ASSERT_TRUE(waitFor([] { return !LoadState::busy(); }));
    // Still two dialogs: a load that was stopped would have added a warning, as the disconnect
    // test shows.
    ASSERT_EQ(dialogs.kinds().size(), 2) << dialogs.last().title.toStdString() << " " << dialogs.last().text.toStdString();

    // The console now holds every value of the file, and so does the model.
    ASSERT_TRUE(waitFor([&] { return m.unconfirmedAddresses().isEmpty() && m.writing().isEmpty(); }));
    int compared = 0;
    for (auto it = values.constBegin(); it != values.constEnd(); ++it) {
        const std::optional<OSC::Arg> want = StateFile::decode(it.value());
        ASSERT_TRUE(want) << it.key().toStdString();
        // Asks the simulator directly, so a model that merely believes its own writes would not
        // pass.
        const std::optional<OSC::Arg> held = target.sim->appValue(it.key());
        ASSERT_TRUE(held) << it.key().toStdString();
        // Compares as the load plan does, with room for float rounding from the trip through the
        // file.
        EXPECT_TRUE(StateLoad::sameValue(*held, *want)) << it.key().toStdString();
        const ParamBox::Value& cell = m.box(it.key()).peek();
        ASSERT_TRUE(cell) << it.key().toStdString();
        EXPECT_TRUE(StateLoad::sameValue(*cell, *want)) << it.key().toStdString();
        ++compared;
    }
    // Keeps the loop above from passing on an empty or nearly empty file.
    EXPECT_GT(compared, 1000);
}

TEST_P(StateRoundTripTest, ADisconnectInTheMiddleOfTheTransferStopsItAndSaysSo)
{
    const QString path = dir.filePath(QStringLiteral("mix.dorvel"));
    {
        Console source = connect(true);
        ASSERT_TRUE(source.model);
        dialogs.savePath = path;
        saveStateToFile(*source.model, StateCommandContext { dialogs, {} });
    }
    Console target = connect(false);
    ASSERT_TRUE(target.model);
    dialogs.shown.clear();
    dialogs.openPath = path;
    dialogs.confirmAnswers = { true };
    loadStateFromFile(*target.model, StateCommandContext { dialogs, {} });
    ASSERT_TRUE(LoadState::busy()) << "the transfer pauses after its first writes";
    // Runs before the event loop gets another turn, so the rest of the transfer is still pending
    // when the connection goes.
    target.model->disconnectConsole();
    ASSERT_TRUE(waitFor([] { return !LoadState::busy(); }));
    // Only the last dialog matters here; the open panel and the confirmation come before it.
    ASSERT_EQ(dialogs.kinds().last(), QStringLiteral("warning"));
    EXPECT_EQ(dialogs.last().title, QStringLiteral("설정 적용을 중단했습니다"));
}

// A console that reports a 40,000-character name: the mix saved from it
// opens again, its console's name cut where the link heard it.
TEST_P(StateRoundTripTest, AMixSavedFromAConsoleWithAnEndlessNameOpensAgain)
{
    const QString path = dir.filePath(QStringLiteral("mix.dorvel"));
    Console source = connect(false, QString(40000, QLatin1Char('n')));
    ASSERT_TRUE(source.model);
    dialogs.savePath = path;
    saveStateToFile(*source.model, StateCommandContext { dialogs, {} });
    ASSERT_EQ(dialogs.kinds(), QStringList { QStringLiteral("save") });
    const StateFileFormat::Read file = StateFileFormat::readFile(path);
    ASSERT_EQ(file.outcome, StateFileFormat::Read::Outcome::ok);
    const QJsonObject mixer = file.document.value(QLatin1String("mixer")).toObject();
    // Comparing the whole string checks both the length of the cut and that what remains is the
    // name's own text.
    EXPECT_EQ(mixer.value(QLatin1String("name")).toString(), QString(MixerInfo::maximumTextChars, QLatin1Char('n')));
}

INSTANTIATE_TEST_SUITE_P(Families, StateRoundTripTest, ::testing::Values("XR18", "X32"), test_names::model);

using NamesRoundTrip = StateRoundTripTest;

// Names as people and consoles hold them (Hangul, a decomposed accent, emoji
// sequences with joiners and variation selectors, a flag of tag characters,
// a soft hyphen) travel console → file → reopened → console unchanged.
TEST_P(NamesRoundTrip, StripNamesAConsoleHoldsComeBackUnchanged)
{
    const QStringList names = {
        QStringLiteral("👩\u200D🎤 Vox"),
        QStringLiteral("보컬 1"),
        QStringLiteral("Cafe\u0301 Bar"),
        QStringLiteral("🏳\uFE0F\u200D🌈 Pride"),
        QStringLiteral("❤\uFE0F Keys"),
        QStringLiteral("\U0001F3F4\U000E0067\U000E0062\U000E0073\U000E0063\U000E0074\U000E007F Gt"),
        QStringLiteral("Soft\u00ADhyphen"),
    };
    // Strip numbers start at 1 and take two digits, so names[0] belongs to /ch/01/config/name and
    // names[6] to /ch/07/config/name.
    const auto strip = [](int n) { return QStringLiteral("/ch/%1/config/name").arg(n, 2, 10, QLatin1Char('0')); };
    FakeXAir::Values held;
    for (int i = 0; i < names.size(); ++i)
        held.insert(strip(i + 1), OSC::Arg::s(names[i]));

    const QString path = dir.filePath(QStringLiteral("names.dorvel"));
    {
        Console source = connect(false, std::nullopt, held);
        ASSERT_TRUE(source.model);
        // Checks the first reading on its own, so that a later mismatch points to the file or the
        // load.
        for (int i = 0; i < names.size(); ++i)
            EXPECT_EQ(source.model->box(strip(i + 1)).peek(), OSC::Arg::s(names[i])) << "heard as held";
        dialogs.savePath = path;
        saveStateToFile(*source.model, StateCommandContext { dialogs, {} });
        ASSERT_EQ(dialogs.kinds(), QStringList { QStringLiteral("save") });
    }
    Console target = connect(false);
    ASSERT_TRUE(target.model);
    MixerModel& m = *target.model;
    dialogs.shown.clear();
    dialogs.openPath = path;
    dialogs.confirmAnswers = { true };
    loadStateFromFile(m, StateCommandContext { dialogs, {} });
    ASSERT_EQ(dialogs.kinds(), (QStringList { QStringLiteral("open"), QStringLiteral("confirm") }))
        << dialogs.last().title.toStdString() << " " << dialogs.last().text.toStdString();
    // The searched text is Korean for "not support": the question before the load must make no
    // such remark about these names.
    EXPECT_FALSE(dialogs.last().text.contains(QStringLiteral("지원하지"))) << dialogs.last().text.toStdString();
    ASSERT_TRUE(waitFor([] { return !LoadState::busy(); }));
    ASSERT_TRUE(waitFor([&] { return m.unconfirmedAddresses().isEmpty() && m.writing().isEmpty(); }));
    for (int i = 0; i < names.size(); ++i) {
        SCOPED_TRACE(names[i].toStdString());
        // An exact comparison, and a missing value fails too. The accent written as e plus U+0301
        // must not come back as one composed letter.
        EXPECT_EQ(target.sim->appValue(strip(i + 1)), OSC::Arg::s(names[i]));
        EXPECT_EQ(m.box(strip(i + 1)).peek(), OSC::Arg::s(names[i]));
    }
}

// The alias gives the name test a suite name of its own over the same fixture, so it needs its own
// list of models.
INSTANTIATE_TEST_SUITE_P(XAir, NamesRoundTrip, ::testing::Values("XR18", "XR12"), test_names::model);

} // namespace
