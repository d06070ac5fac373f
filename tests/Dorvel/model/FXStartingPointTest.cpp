// A built-in FX starting point put onto a slot, on a driven clock: what
// refuses it before any write, the type change with the level carried over,
// the waits for the type and for the console's echoes, and what each way of
// stopping leaves behind.
#include "RecordingModel.h"

#include "fx/FXTable.h"
#include "model/FXStartingPointRunner.h"
#include "l10n/L10n.h"
#include "model/GuiTask.h"
#include "presets/DorFXPreset.h"

#include <QSet>

#include <functional>
#include <optional>

namespace {

// The refusals share this one line whatever the reason, so the tests tell them apart by their
// setup.
const QString refusedText = QStringLiteral("상태가 바뀌었거나 FX 값을 아직 받지 못했습니다. 다시 확인하세요.");
const QString stoppedText = QStringLiteral("적용 중단: 연결 또는 FX 종류가 바뀌었습니다.");

// With beats set, the tempo adds a delay time to the listed values; without them just the listed
// ones are written.
DorFXPreset startingPoint(const QString& algorithm, DorPresetValues values, std::optional<double> beats = std::nullopt)
{
    DorFXPreset p;
    p.id = QStringLiteral("test");
    p.name = QStringLiteral("시험");
    p.englishName = QStringLiteral("Test");
    p.summary = QStringLiteral("test");
    p.algorithm = algorithm;
    p.values = std::move(values);
    p.beats = beats;
    return p;
}

// Nine delay values: eight named ones and the time from the beats.
DorFXPreset nineDelayValues()
{
    using V = DorPresetValue;
    return startingPoint(QStringLiteral("DLY"),
                         { { QStringLiteral("mix"), V::number(80) },
                           { QStringLiteral("mode"), V::text(QStringLiteral("X")) },
                           { QStringLiteral("factor L"), V::text(QStringLiteral("1")) },
                           { QStringLiteral("factor R"), V::text(QStringLiteral("1/2")) },
                           { QStringLiteral("offset L/R"), V::number(10) },
                           { QStringLiteral("lo cut"), V::number(200) },
                           { QStringLiteral("hi cut"), V::number(6000) },
                           { QStringLiteral("feed left"), V::number(30) } },
                         1.0);
}

class FXStartingPointTest : public RecordingModel {
protected:
    void SetUp() override
    {
        RecordingModel::SetUp();
        // Tests that call build() again repeat this on the new model.
        m->setHost(QStringLiteral("127.0.0.1:10024"));
    }

    int typeNumber(int slot, const QString& id)
    {
        // Type numbers depend on the slot's list, so they are searched by id and not written down
        // here. ASSERT macros cannot be used in a function that returns a value, hence ADD_FAILURE
        // and a 0 that lets the test run on as failed.
        for (int v = 0; v < 100; ++v) {
            if (const auto t = m->profile().fxType(slot, v); t && t->id == id)
                return v;
        }
        ADD_FAILURE() << "no " << id.toStdString() << " in slot " << slot;
        return 0;
    }

    // The console reports the slot's type and every parameter at `value`,
    // the time of any earlier write of ours long past.
    void holds(int slot, const QString& id, float value = 0.5f)
    {
        advance(1.0);
        // The type comes first, because the parameter list read below belongs to it. An empty id
        // stands for number 0, the first type of the slot's list.
        hear(FXTable::typeAddress(slot), OSC::Arg::i(id.isEmpty() ? 0 : typeNumber(slot, id)));
        const FXType type = *m->fxType(slot);
        for (size_t i = 0; i < type.params.size(); ++i) {
            const FXParam& p = type.params[i];
            // A list parameter carries an index and the others a position from 0 to 1, so `value`
            // applies only to the latter.
            hear(FXTable::par(slot, int(i) + 1), p.isList() ? OSC::Arg::i(0) : OSC::Arg::f(value));
        }
        // Starts the record afresh, so the tests count just what the apply itself writes.
        rec = RecordingLinkPort::Record {};
    }

    void start(const DorFXPreset& preset, int slot, double bpm = 120, std::optional<int> revision = std::nullopt)
    {
        // The context is kept in the fixture so that a test can cancel the task through its token.
        context = m->transferContext(TaskToken(timer));
        result.reset();
        // The slot's current revision is the default, which makes the request up to date; a test
        // passes an older one to be refused. The task runs at once up to its first wait, so a
        // refusal or a type write can be checked without moving the clock.
        startTask(m->applyFXStartingPoint(preset, slot, bpm, context, revision.value_or(m->fxRevision(slot))),
                  [this](QString text) { result = text; });
    }

    // Parameter writes since the last reset, in order.
    std::vector<std::pair<QString, OSC::Arg>> parameterWrites() const
    {
        std::vector<std::pair<QString, OSC::Arg>> out;
        for (const auto& s : rec.sets) {
            // Leaves the type write out, which goes to another address.
            if (s.first.contains(QLatin1String("/par/")))
                out.push_back(s);
        }
        return out;
    }

    // The console echoes the parameter writes `echoed` accepts.
    void echo(const std::function<bool(const QString&)>& echoed = {})
    {
        // The loop runs over a copy, so it does not matter what hear() makes the model record
        // meanwhile.
        for (const auto& [address, value] : parameterWrites()) {
            if (!echoed || echoed(address))
                hear(address, value);
        }
    }

    QSet<QString> cancelled() const
    {
        // Joins the recorded sets into one, so the tests do not depend on how the cancels were
        // grouped.
        QSet<QString> out;
        for (const QSet<QString>& c : rec.cancels)
            out += c;
        return out;
    }

    // Declared before context, whose token is made from it, and therefore destroyed after it.
    ManualTaskTimer timer { clock };
    MixerModel::TransferContext context;
    std::optional<QString> result;
};

TEST_F(FXStartingPointTest, SameAlgorithmWritesThePresetOnlyAndConfirmsEveryEcho)
{
    holds(3, QStringLiteral("DLY"));
    start(nineDelayValues(), 3);
    timer.advance(0.4); // nine paced writes, the hold window past
    // The nine writes are out, but they alone do not finish the apply; it waits for the echoes.
    EXPECT_FALSE(result);
    const auto writes = parameterWrites();
    ASSERT_EQ(writes.size(), 9u);
    for (const auto& s : rec.sets)
        EXPECT_NE(s.first, FXTable::typeAddress(3)) << "no type write";
    // The time (parameter 2) from one beat at 120 BPM: 500 ms on 1...3000.
    EXPECT_EQ(writes[1].first, FXTable::par(3, 2));
    // One beat lasts 60000 / 120 = 500 ms, which gives the linear position 499 / 2999, about
    // 0.166.
    EXPECT_NEAR(writes[1].second.asFloat().value_or(-1), (500.0 - 1) / 2999, 1e-6);

    echo();
    timer.advance(0.05);
    EXPECT_EQ(result, QStringLiteral("FX 3 적용 확인 · 9개"));
}

TEST_F(FXStartingPointTest, SevenOfNineEchoedStopsTheOtherTwoAndReadsThemBack)
{
    holds(3, QStringLiteral("DLY"));
    start(nineDelayValues(), 3);
    timer.advance(0.4);
    // Parameters 4 and 8 stay silent, which leaves seven of the nine confirmed.
    const QSet<QString> silent { FXTable::par(3, 4), FXTable::par(3, 8) };
    echo([&](const QString& a) { return !silent.contains(a); });
    // Cleared here so that what is found below comes from the end of the echo wait and not from
    // the writing.
    rec.cancels.clear();
    rec.asks.clear();
    timer.advance(2.5);
    EXPECT_EQ(result, QStringLiteral("FX 3 확인 7/9개 · 믹서 응답 확인 필요"));
    // The sets must be equal: the two silent writes are cancelled and the seven confirmed ones
    // left alone.
    EXPECT_EQ(cancelled(), silent);
    QSet<QString> asked;
    for (const QStringList& a : rec.asks)
        asked += QSet<QString>(a.begin(), a.end());
    // Further questions are allowed; what counts is that the two silent values are read back.
    EXPECT_TRUE(asked.contains(silent));
    // The value no longer counts as a write of ours that waits for its echo.
    EXPECT_FALSE(m->box(FXTable::par(3, 4)).wrote);
}

TEST_F(FXStartingPointTest, NewAlgorithmChangesTypeFirstAndCarriesTheLevelLast)
{
    // Hall at +6 dB (position 0.75 of -12...12) becomes a plate at +6 dB.
    holds(2, QStringLiteral("HALL"), 0.75f);
    const DorFXPreset plate = startingPoint(QStringLiteral("PLAT"), { { QStringLiteral("decay"), DorPresetValue::number(1.5) },
                                                                     { QStringLiteral("lo cut"), DorPresetValue::number(100) } });
    start(plate, 2);
    ASSERT_FALSE(rec.sets.empty());
    // The type goes out as the first write, before the clock has moved.
    EXPECT_EQ(rec.sets.front(), std::make_pair(FXTable::typeAddress(2), OSC::Arg::i(typeNumber(2, QStringLiteral("PLAT")))));

    // The console takes the new type and reports its values.
    timer.advance(0.35);
    EXPECT_TRUE(parameterWrites().empty()) << "nothing written before the type has settled";
    hear(FXTable::typeAddress(2), OSC::Arg::i(typeNumber(2, QStringLiteral("PLAT"))));
    const FXType platType = *m->fxType(2);
    ASSERT_EQ(platType.id, QStringLiteral("PLAT"));
    // The plate reports its level at 0.5, which is 0 dB, so the 0.75 written later can only come
    // from the hall.
    for (size_t i = 0; i < platType.params.size(); ++i)
        hear(FXTable::par(2, int(i) + 1), OSC::Arg::f(0.5f));

    timer.advance(0.4);
    const auto writes = parameterWrites();
    // Two values of the preset and the carried level. The level goes last although its number, 6,
    // lies before the 7 of the low cut, so it is added behind the preset's values and not sorted
    // in.
    ASSERT_EQ(writes.size(), 3u);
    EXPECT_EQ(writes[0].first, FXTable::par(2, 2)); // decay
    EXPECT_EQ(writes[1].first, FXTable::par(2, 7)); // lo cut
    EXPECT_EQ(writes[2].first, FXTable::par(2, 6)); // level, carried
    EXPECT_NEAR(writes[2].second.asFloat().value_or(-1), 0.75, 1e-6);
    echo();
    timer.advance(0.05);
    EXPECT_EQ(result, QStringLiteral("FX 2 적용 확인 · 3개"));
}

TEST_F(FXStartingPointTest, RefusalsWriteNothing)
{
    struct Case {
        const char* name;
        const char* model;
        int slot;
        double bpm;
        bool withBeats;
        std::function<void()> before;
        int revisionOffset;
    };
    // Parameter 6 is the hall's level. Without it there is nothing to carry over, so the apply
    // refuses instead of guessing.
    const auto noLevel = [this] { m->invalidate(FXTable::par(2, 6)); };
    const Case cases[] = {
        { "39.9 BPM with beats", "XR18", 2, 39.9, true, {}, 0 },
        { "240.1 BPM with beats", "XR18", 2, 240.1, true, {}, 0 },
        { "39.9 BPM without beats", "XR18", 2, 39.9, false, {}, 0 },
        { "240.1 BPM without beats", "XR18", 2, 240.1, false, {}, 0 },
        { "slot 5", "X32", 5, 120, false, {}, 0 },
        { "stale revision", "XR18", 2, 120, false, {}, -1 },
        { "level of the current type missing", "XR18", 2, 120, false, noLevel, 0 },
        { "scene loading", "XR18", 2, 120, false, [this] { m->beginBulkLoad(QStringLiteral("scene")); }, 0 },
    };
    for (const Case& c : cases) {
        build(QString::fromLatin1(c.model));
        m->setHost(QStringLiteral("127.0.0.1:10024"));
        // An insert slot holds an insert type (its first); any starting point is refused.
        holds(c.slot, c.slot > 4 ? QString() : QStringLiteral("HALL"));
        // An empty function counts as false, so cases without a step skip this. It runs after
        // holds(), whose reports would bring the invalidated level back.
        if (c.before)
            c.before();
        // Raised first, so that the offset of -1 names a revision older than the current one.
        m->raiseFxRevision(c.slot);
        const DorFXPreset hall = startingPoint(QStringLiteral("HALL"), { { QStringLiteral("decay"), DorPresetValue::number(2) } },
                                               c.withBeats ? std::optional<double>(1.0) : std::nullopt);
        start(hall, c.slot, c.bpm, m->fxRevision(c.slot) + c.revisionOffset);
        // The answer is there without any time passing. The tempo limits hold even for a preset
        // without beats, where the tempo changes no value.
        EXPECT_EQ(result, refusedText) << c.name;
        EXPECT_TRUE(rec.sets.empty()) << c.name;
    }

    // The edges themselves are accepted.
    for (double bpm : { 40.0, 240.0 }) {
        build();
        m->setHost(QStringLiteral("127.0.0.1:10024"));
        holds(2, QStringLiteral("DLY"));
        // One beat is 1500 ms at 40 BPM and 250 ms at 240, both inside the 1 to 3000 ms of the
        // delay time.
        start(nineDelayValues(), 2, bpm);
        timer.advance(0.4);
        echo();
        timer.advance(0.05);
        EXPECT_EQ(result, QStringLiteral("FX 2 적용 확인 · 9개")) << bpm;
    }
}

TEST_F(FXStartingPointTest, NoTypeReportEndsAfterFiveSecondsWithTheTypeStillAsked)
{
    holds(2, QStringLiteral("HALL"));
    start(startingPoint(QStringLiteral("DLY"), { { QStringLiteral("mix"), DorPresetValue::number(50) } }), 2);
    // Together with the 0.2 s below this brackets the limit: 4.9 s is still waiting, 5.1 s is past
    // it.
    timer.advance(4.9);
    EXPECT_FALSE(result);
    timer.advance(0.2);
    EXPECT_EQ(result, QStringLiteral("FX 종류/값 확인 실패. 설정을 확인하세요."));
    // The parameters belong to the new type, so without its report none may be written.
    EXPECT_TRUE(parameterWrites().empty());
    // The type write is not taken back when the wait fails: the box still holds the delay's number
    // and not the hall's.
    EXPECT_EQ(m->box(FXTable::typeAddress(2)).peek(), OSC::Arg::i(typeNumber(2, QStringLiteral("DLY"))));
}

TEST_F(FXStartingPointTest, ConnectionChangeBetweenWritesStopsWithoutTouchingTheNewConnection)
{
    // Each of these moves the transfer identity on (a scene load and a
    // status change raise its epoch), so nothing is undone on the way out.
    const MixerInfo info { QStringLiteral("127.0.0.1"), 10024, QStringLiteral("Desk"), QStringLiteral("XR18"),
                           QStringLiteral("1.0") };
    // The steps reach the model through the fixture, so they act on the one that build() made for
    // the case and not on an earlier one.
    const std::vector<std::pair<const char*, std::function<void()>>> cases {
        { "scene load", [this] { m->beginBulkLoad(QStringLiteral("scene")); } },
        { "lost", [this] { m->handleStatus(MixerModel::Status::lost, std::nullopt); } },
        { "reconnected",
          [this, info] {
              // The desk ends up connected again with the same address, which still must not
              // revive an apply begun before.
              m->handleStatus(MixerModel::Status::connecting, std::nullopt);
              m->handleStatus(MixerModel::Status::syncing, info);
              m->handleStatus(MixerModel::Status::connected, info);
          } },
    };
    for (const auto& [name, change] : cases) {
        build();
        m->setHost(QStringLiteral("127.0.0.1:10024"));
        holds(3, QStringLiteral("DLY"));
        start(nineDelayValues(), 3);
        timer.advance(0.03); // three writes made
        ASSERT_EQ(parameterWrites().size(), 3u) << name;
        change();
        // Cleared after the change, so cancels that the change itself causes are not blamed on the
        // apply.
        rec.cancels.clear();
        rec.asks.clear();
        // Long enough for the six writes still due, had the task gone on; the count below stays at
        // three.
        timer.advance(0.5);
        EXPECT_EQ(result, stoppedText) << name;
        EXPECT_EQ(parameterWrites().size(), 3u) << name;
        // Parameter 1 was written before the change. Cancelling it now would act on the new
        // connection's state.
        EXPECT_FALSE(cancelled().contains(FXTable::par(3, 1))) << name;
    }
}

TEST_F(FXStartingPointTest, CancellingStopsWithTheStagesLine)
{
    struct Case {
        const char* name;
        double at; // seconds after the start when the task is cancelled
        bool typeChange;
        const char* text;
        size_t cancelledWrites;
    };
    // The line depends on the stage. At 0.1 s the type change is still unanswered and no parameter
    // is out. At 0.105 s the ninth write is made but the pause after it is not over. At 0.3 s the
    // task waits for echoes. No echo has come in the last two, so nine writes are cancelled.
    const Case cases[] = {
        { "while waiting for the type", 0.1, true, "적용 취소", 0 },
        { "in the last write pause", 0.105, false, "적용 중단", 9 },
        { "while waiting for echoes", 0.3, false, "확인 중단", 9 },
    };
    for (const Case& c : cases) {
        build();
        m->setHost(QStringLiteral("127.0.0.1:10024"));
        holds(3, c.typeChange ? QStringLiteral("HALL") : QStringLiteral("DLY"));
        start(nineDelayValues(), 3);
        timer.advance(c.at);
        EXPECT_FALSE(result) << c.name;
        rec.cancels.clear();
        context.task.cancel();
        // Cancelling only marks the token; the waiting task ends when the timer next runs what is
        // due, without the clock moving on.
        timer.runDue();
        EXPECT_EQ(result, QString::fromUtf8(c.text)) << c.name;
        EXPECT_EQ(size_t(cancelled().size()), c.cancelledWrites) << c.name;
        if (c.cancelledWrites) {
            // Values already sent stay on the console: a write back to the old ones would raise
            // the count above nine.
            EXPECT_EQ(parameterWrites().size(), 9u) << c.name << ": nothing more written, nothing reversed";
        }
    }
}

TEST_F(FXStartingPointTest, AnEmptyPresetOnTheSameTypeConfirmsNothingAtOnce)
{
    holds(1, QStringLiteral("HALL"));
    start(startingPoint(QStringLiteral("HALL"), {}), 1);
    // There is nothing to write and no echo to wait for, and with the type unchanged no level is
    // carried, so no time has to pass.
    timer.runDue();
    EXPECT_EQ(result, QStringLiteral("FX 1 적용 확인 · 0개"));
    EXPECT_TRUE(rec.sets.empty());
}

TEST_F(FXStartingPointTest, ASecondRequestForABusySlotIsRefusedWithoutWriting)
{
    holds(3, QStringLiteral("DLY"));
    FXStartingPointRunner& runner = FXStartingPointRunner::of(*m);
    // One runner per model is what makes the busy check work: two callers must meet in the same
    // object.
    EXPECT_EQ(&runner, &FXStartingPointRunner::of(*m));
    std::vector<std::pair<int, QString>> finished;
    QObject::connect(&runner, &FXStartingPointRunner::finished,
                     [&](int slot, const QString& text) { finished.emplace_back(slot, text); });
    runner.start(nineDelayValues(), 3, 120, m->transferContext(TaskToken(timer)), m->fxRevision(3));
    timer.advance(0.03);
    const size_t before = parameterWrites().size();
    // This request has its own context and a current revision, so the running apply is the one
    // reason left to refuse it.
    runner.start(nineDelayValues(), 3, 120, m->transferContext(TaskToken(timer)), m->fxRevision(3));
    // The one signal so far is the refusal; the first apply goes on undisturbed.
    ASSERT_EQ(finished.size(), 1u);
    EXPECT_EQ(finished[0], std::make_pair(3, refusedText));
    EXPECT_TRUE(runner.running(3));
    timer.advance(0.4);
    // Nine and not more: the refused request added no writes to those of the first.
    EXPECT_EQ(parameterWrites().size(), 9u);
    EXPECT_GE(parameterWrites().size(), before);

    // No echo was given, so the first apply is still in its echo wait and ends with that stage's
    // line. Its end frees the slot.
    runner.cancel(3);
    timer.runDue();
    ASSERT_EQ(finished.size(), 2u);
    EXPECT_EQ(finished[1], std::make_pair(3, QStringLiteral("확인 중단")));
    EXPECT_FALSE(runner.running(3));
}

} // namespace

namespace {

TEST(FXStartingPointText, ResultLinesReadInEnglish)
{
    // The lines are built with changing numbers, so the translation has to carry them over: the
    // slot, the count, and both parts of 7/9.
    const std::pair<const char*, const char*> cases[] = {
        { "FX 3 적용 확인 · 9개", "FX 3 applied · confirmed: 9" },
        { "FX 1 적용 확인 · 1개", "FX 1 applied · confirmed: 1" },
        { "FX 3 확인 7/9개 · 믹서 응답 확인 필요", "FX 3 confirmed 7/9 · check the mixer's response" },
        { "적용 중단: 연결 또는 FX 종류가 바뀌었습니다.", "Apply stopped: the connection or the FX type changed." },
    };
    L10n::setLanguage(AppLanguage::english);
    // EXPECT and not ASSERT, so a failing line does not leave the test before the language is set
    // back.
    for (const auto& [korean, english] : cases)
        EXPECT_EQ(L10n::display(QString::fromUtf8(korean)), QString::fromUtf8(english)) << korean;
    // The language is shared by the whole process, and tests that run later compare Korean texts.
    L10n::setLanguage(AppLanguage::korean);
}

} // namespace
