// The load command: every check before the transfer with its notice, the
// confirmation's lines, the alias-only load, and the outcome of the transfer.
#include "StateModel.h"

#include "fx/FXTable.h"
#include "l10n/L10n.h"
#include "state/StateFileFormat.h"

#include <QFile>
#include <QJsonDocument>
#include <QTemporaryDir>

namespace {

// Builds one value entry the way the state file stores it: the kind under "t" and the value under
// "v". The kind travels separately because a JSON number does not say whether it stands for a
// float or an integer.
QJsonObject f(double v)
{
    return { { QStringLiteral("t"), QStringLiteral("f") }, { QStringLiteral("v"), v } };
}
QJsonObject i(int v)
{
    return { { QStringLiteral("t"), QStringLiteral("i") }, { QStringLiteral("v"), v } };
}

// Fixture for the load command. A test prepares what the console has reported with hear(), writes
// a file, runs load(), and then reads the recorded dialogs and rec.sets. The parts of a transfer
// that wait on time run when the test advances timer.
class StateLoadCommandTest : public StateModel {
protected:
    void SetUp() override
    {
        StateModel::SetUp();
        m->setHost(QStringLiteral("127.0.0.1"));
        // The busy flag is reached without an object, so it outlives a single test. One left set
        // by an earlier test would make loads here be refused, hence the check before anything
        // runs.
        ASSERT_FALSE(LoadState::busy());
    }

    // Writes the bytes into the test's directory and returns the full path. Truncate lets a test
    // reuse a name, and the local QFile closes on return, so the content is on disk before load()
    // opens it.
    QString write(const QByteArray& bytes, const QString& name = QStringLiteral("mix.dorvel"))
    {
        const QString path = dir.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
        return path;
    }
    QString write(const QJsonObject& doc, const QString& name = QStringLiteral("mix.dorvel"))
    {
        // toJson() gives a QByteArray, so this calls the byte overload above rather than itself.
        return write(QJsonDocument(doc).toJson(), name);
    }
    // Builds a complete state document around the given values. Passing std::nullopt as the mixer
    // leaves the "mixer" key out altogether, which is how the tests make a file without model
    // information.
    QJsonObject state(const QJsonObject& values, std::optional<QJsonObject> mixer = QJsonObject {
                                                     { QStringLiteral("name"), QStringLiteral("Desk") },
                                                     { QStringLiteral("model"), QStringLiteral("XR18") } })
    {
        QJsonObject doc { { QStringLiteral("format"), QStringLiteral("dorvel-state") },
                          { QStringLiteral("version"), 1 },
                          { QStringLiteral("savedAt"), QStringLiteral("2024-03-09T21:05:07Z") },
                          { QStringLiteral("values"), values } };
        if (mixer)
            doc.insert(QStringLiteral("mixer"), *mixer);
        return doc;
    }
    // Loads the file, answering the confirmations in order.
    void load(const QString& path, std::vector<bool> answers = { true })
    {
        dialogs.openPath = path;
        // One answer per confirmation. The default of a single true approves the load, and tests
        // that only inspect the confirmation's text pass false so that nothing is written.
        dialogs.confirmAnswers = std::move(answers);
        // Returns once the command does, which can be before the transfer has finished. Tests that
        // check the end of a transfer advance timer first.
        loadStateFromFile(*m, commands());
    }
    // n channel faders (then pans) heard at 0.25, and file values of 0.75 for them.
    QJsonObject faders(int n)
    {
        QJsonObject values;
        for (int k = 0; k < n; ++k) {
            // The channel wraps after 16 and is padded to two digits: k = 0 gives
            // /ch/01/mix/fader, k = 15 gives /ch/16/mix/fader and k = 16 gives /ch/01/mix/pan.
            // Addresses are distinct up to n = 32; beyond that the pans repeat and the object
            // holds fewer than n values.
            const QString address = QStringLiteral("/ch/%1/mix/").arg(k % 16 + 1, 2, 10, QLatin1Char('0'))
                + (k < 16 ? QLatin1String("fader") : QLatin1String("pan"));
            // Hearing 0.25 makes the address a reported one whose value differs from the file's
            // 0.75. Both numbers are exact in a float, so no rounding blurs the comparison. A test
            // that wants equal values must call hear() again after this.
            hear(address, OSC::Arg::f(0.25f));
            values.insert(address, f(0.75));
        }
        return values;
    }
    // Returns the first dialog of that kind, or nullptr if none was shown. The pointer refers into
    // dialogs.shown, so use it before that list is cleared or grows.
    const FakeStateDialogs::Shown* find(const QString& kind) const
    {
        for (const auto& s : dialogs.shown) {
            if (s.kind == kind)
                return &s;
        }
        return nullptr;
    }

    // Each test gets its own fixture and with it a fresh directory, which is deleted along with
    // its files when the fixture goes.
    QTemporaryDir dir;
};

TEST_F(StateLoadCommandTest, ADemoSessionDoesNothing)
{
    offline.demo = [] { return true; };
    load(write(state(faders(2))));
    // Opening the file panel is recorded as a dialog too, so an empty list means the command
    // stopped before even asking for a file.
    EXPECT_TRUE(dialogs.shown.empty());
    EXPECT_FALSE(LoadState::busy());
}

TEST_F(StateLoadCommandTest, WithoutAConnectedConsoleItOffersTheOfflineRoute)
{
    int opened = 0;
    offline.openPanel = [&](MixerModel&) { ++opened; };
    // The count of opened panels carries over between rounds, so the declining answer goes first:
    // it must leave 0, and the accepting one must then raise it to 1.
    for (const bool answer : { false, true }) {
        m->handleStatus(MixerModel::Status::lost, std::nullopt);
        load(write(state(faders(1))), { answer });
        ASSERT_EQ(dialogs.kinds().last(), QStringLiteral("confirm"));
        EXPECT_EQ(dialogs.last().title, QStringLiteral("믹서에 연결되어 있지 않습니다"));
        EXPECT_EQ(dialogs.last().extra, QStringLiteral("오프라인으로 열기"));
        EXPECT_EQ(dialogs.last().text,
                  L10n::readable(QStringLiteral("불러오기 = 파일 값을 믹서에 씀 — 연결해 전체 읽기가 끝난 뒤 하세요.\n"
                                                "믹서 없이 파일을 열어 고치려면 '오프라인으로 열기'.")));
        EXPECT_EQ(opened, answer ? 1 : 0);
        EXPECT_FALSE(LoadState::busy());
    }
    // The list is not cleared between the rounds, so this one check covers both: the missing
    // connection is noticed before any file is asked for.
    EXPECT_FALSE(dialogs.kinds().contains(QStringLiteral("open")));
}

TEST_F(StateLoadCommandTest, ChecksBeforeTheTransferEachEndWithTheirNotice)
{
    struct Case {
        const char* name;
        // A function rather than a path, so that a case's file is written and its values are heard
        // just before its own load. Built along with the table, the hear() calls of later cases
        // would already affect the earlier ones.
        std::function<QString()> file;
        QString kind;
        QString title;
        QString text;
    };
    // The cases run in order on one model, and what one hears stays heard for the next. The cases
    // that count unreported addresses rely on nothing before them having heard /ch/02/mix/fader.
    const std::vector<Case> cases {
        { "values a list", [&] { return write(QByteArray(R"({"format": "dorvel-state", "values": []})"), QStringLiteral("list.dorvel")); },
          QStringLiteral("warning"), QStringLiteral("Dorvel 상태 파일이 아닙니다"),
          QStringLiteral("list.dorvel\n다른 프로그램의 파일이거나 값 목록이 없습니다.") },
        { "not JSON", [&] { return write(QByteArray("{ nope"), QStringLiteral("broken.json")); }, QStringLiteral("warning"),
          QStringLiteral("Dorvel 상태 파일이 아닙니다"), QStringLiteral("broken.json\n파일이 손상되었습니다(JSON 형식이 아님).") },
        { "missing", [&] { return dir.filePath(QStringLiteral("gone.dorvel")); }, QStringLiteral("warning"),
          QStringLiteral("Dorvel 상태 파일이 아닙니다"), QStringLiteral("gone.dorvel\n파일이 없습니다.") },
        { "too large",
          [&] {
              QByteArray bytes = QJsonDocument(state(faders(1))).toJson();
              // Trailing spaces keep the document valid JSON, so its size is the one thing left to
              // refuse. The padding alone is as long as the limit, and the document in front of it
              // takes the file over.
              bytes.append(QByteArray(int(StateFileFormat::maximumBytes), ' '));
              return write(bytes, QStringLiteral("huge.dorvel"));
          },
          QStringLiteral("warning"), QStringLiteral("Dorvel 상태 파일이 아닙니다"),
          QStringLiteral("huge.dorvel\n파일이 너무 큽니다(최대 4 MiB).") },
        { "X32 values without a model",
          [&] {
              QJsonObject values = faders(1);
              // Channel 17 is what marks the values as X32 ones. With /ch/01 alone, a file without
              // a model is read as an X Air file and passes this check.
              values.insert(QStringLiteral("/ch/17/mix/fader"), f(0.5));
              return write(state(values, std::nullopt), QStringLiteral("nomodel.dorvel"));
          },
          QStringLiteral("warning"), QStringLiteral("믹서 모델을 알 수 없는 파일입니다"),
          QStringLiteral("nomodel.dorvel\n모델 정보 없이 X32 · M32 값이 들어 있어 XR18 파일로 읽지 않습니다.") },
        { "newer",
          [&] {
              QJsonObject doc = state(faders(1));
              // insert() replaces the version 1 that state() put in, leaving the rest of the
              // document valid.
              doc.insert(QStringLiteral("version"), 2);
              return write(doc);
          },
          QStringLiteral("warning"), QStringLiteral("더 새 버전의 파일입니다"), L10n::readable(QStringLiteral("파일 버전 2 — 이 앱은 1까지 읽습니다.")) },
        { "other family",
          [&] {
              return write(state(faders(1), QJsonObject { { QStringLiteral("name"), QStringLiteral("FOH") },
                                                          { QStringLiteral("model"), QStringLiteral("X32") } }));
          },
          QStringLiteral("warning"), QStringLiteral("다른 종류 믹서의 파일입니다"),
          QStringLiteral("파일: X32 · 지금 믹서: XR18\nX Air(XR18 · XR16 · XR12)와 X32 · M32 는 같은 주소라도 뜻이 달라 불러오지 않습니다.") },
        { "equal values",
          [&] {
              QJsonObject values = faders(1);
              // Must come after faders(1), which has just reported 0.25 for this address. In the
              // opposite order the fader would differ and the load would ask for confirmation.
              hear(QStringLiteral("/ch/01/mix/fader"), OSC::Arg::f(0.75f));
              values.insert(QStringLiteral("/ch/02/mix/fader"), f(0.5)); // never reported
              return write(state(values));
          },
          QStringLiteral("info"), QStringLiteral("바꿀 값이 없습니다"),
          QStringLiteral("파일 값이 지금 믹서와 같습니다. (믹서에서 아직 못 받은 주소 1개는 비교하지 못함)") },
        { "equal values, every figure",
          [&] {
              QJsonObject values = faders(1);
              hear(QStringLiteral("/ch/01/mix/fader"), OSC::Arg::f(0.75f));
              values.insert(QStringLiteral("/ch/02/mix/fader"), f(0.5));
              // Out of range and also never reported, yet counted once, as an unsupported value.
              // The figures in the text are therefore 1 for the effect parameter, 1 for /ch/02 as
              // not compared, and 1 for this one.
              values.insert(QStringLiteral("/ch/03/mix/fader"), f(7.5));
              // Slot 1's effect type has not been heard and the file does not carry it, so there
              // is nothing to judge the parameter by and it is left out of the comparison.
              values.insert(FXTable::par(1, 1), f(0.5));
              return write(state(values));
          },
          // A value the console cannot take differs from what it holds:
          // such a file does not equal the mixer.
          QStringLiteral("warning"), QStringLiteral("믹서가 받지 않는 값만 다릅니다"),
          QStringLiteral("이 믹서가 받는 파일 값은 지금 믹서와 같습니다. (FX 종류 정보가 없거나 미수신인 파라미터 1개는 제외)"
                         " (믹서에서 아직 못 받은 주소 1개는 비교하지 못함)\n"
                         "⚠︎ 이 믹서에서 지원하지 않는 값 1개는 쓰지 않았습니다.") },
        { "values outside their address's kind and range",
          [&] {
              // Heard, so that only the screening keeps them from being written.
              const QJsonObject bad { { QStringLiteral("/ch/01/eq/1/type"), i(99) },
                                      { QStringLiteral("/ch/01/dyn/ratio"), i(-7) },
                                      { QStringLiteral("/ch/01/mix/on"), i(5) },
                                      { QStringLiteral("/ch/01/gate/mode"), i(1000) },
                                      { QStringLiteral("/ch/01/config/color"),
                                        QJsonObject { { QStringLiteral("t"), QStringLiteral("i") },
                                                      { QStringLiteral("v"), 4294967296.0 } } },
                                      { QStringLiteral("/ch/01/mix/fader"),
                                        QJsonObject { { QStringLiteral("t"), QStringLiteral("s") },
                                                      { QStringLiteral("v"), QStringLiteral("+inf") } } } };
              // Reporting all six addresses keeps them out of the count of unreported ones, so the
              // notice has a single figure, 6. The colour is 2 to the power of 32, which would
              // turn into 0 if cut to 32 bits, and the fader is a string where a float belongs.
              for (auto it = bad.begin(); it != bad.end(); ++it)
                  hear(it.key(), OSC::Arg::i(1));
              return write(state(bad));
          },
          QStringLiteral("warning"), QStringLiteral("믹서가 받지 않는 값만 다릅니다"),
          QStringLiteral("이 믹서가 받는 파일 값은 지금 믹서와 같습니다.\n⚠︎ 이 믹서에서 지원하지 않는 값 6개는 쓰지 않았습니다.") },
    };
    for (const Case& c : cases) {
        // Dropping the previous case's dialogs lets the comparison below name the exact sequence:
        // the panel, then one notice, with no confirmation in between.
        dialogs.shown.clear();
        load(c.file());
        ASSERT_EQ(dialogs.kinds(), (QStringList { QStringLiteral("open"), c.kind })) << c.name;
        EXPECT_EQ(dialogs.last().title, c.title) << c.name;
        EXPECT_EQ(dialogs.last().text, c.text) << c.name;
        EXPECT_FALSE(LoadState::busy()) << c.name;
        // rec.sets is not cleared between cases, so a write by any case also shows up in the ones
        // after it. The case name in the message helps find the first.
        EXPECT_TRUE(rec.sets.empty()) << c.name;
    }
}

TEST_F(StateLoadCommandTest, AFileWithoutModelIsTakenForAnXAirFile)
{
    // The model is rebuilt before faders() runs, because faders() reports its values to whichever
    // model is current.
    build(QStringLiteral("X32"));
    m->setHost(QStringLiteral("127.0.0.1"));
    // With no mixer entry the file counts as XR18, which is a different family from the X32 now
    // connected, so the load ends in the family warning and the text says the model was assumed.
    load(write(state(faders(1), std::nullopt)));
    ASSERT_EQ(dialogs.kinds(), (QStringList { QStringLiteral("open"), QStringLiteral("warning") }));
    EXPECT_TRUE(dialogs.last().text.startsWith(QStringLiteral("파일: 모델 정보 없음(XR18 로 봄) · 지금 믹서: X32\n")))
        << dialogs.last().text.toStdString();

    // A version written as text is no version number.
    build(QStringLiteral("XR18"));
    m->setHost(QStringLiteral("127.0.0.1"));
    dialogs.shown.clear();
    QJsonObject doc = state(faders(1));
    // Read as the number 2, this would bring up the notice about a newer file. Reaching the
    // confirmation shows that text is not converted.
    doc.insert(QStringLiteral("version"), QStringLiteral("2"));
    load(write(doc), { false });
    EXPECT_EQ(dialogs.kinds(), (QStringList { QStringLiteral("open"), QStringLiteral("confirm") }));
}

TEST_F(StateLoadCommandTest, CancellingThePanelOrAChangedConnectionStopsQuietly)
{
    // An empty openPath stands for a cancelled panel. The command is called directly here because
    // load() would fill the path in again.
    dialogs.openPath.reset();
    loadStateFromFile(*m, commands());
    EXPECT_EQ(dialogs.kinds(), QStringList { QStringLiteral("open") });
    EXPECT_FALSE(LoadState::busy());

    dialogs.shown.clear();
    // Runs while the panel is open. The flag is already set at that point, so a second load cannot
    // start behind the panel, and raising the epoch makes the file chosen afterwards belong to an
    // outdated connection.
    dialogs.duringOpen = [&] {
        EXPECT_TRUE(LoadState::busy());
        m->raiseTransferEpoch();
    };
    load(write(state(faders(1))));
    ASSERT_EQ(dialogs.kinds(), (QStringList { QStringLiteral("open"), QStringLiteral("info") }));
    EXPECT_EQ(dialogs.last().title, QStringLiteral("연결 상태가 바뀌었습니다"));
    EXPECT_EQ(dialogs.last().text, QStringLiteral("파일을 다시 선택해 현재 믹서 기준으로 확인하세요."));
    EXPECT_FALSE(LoadState::busy());
}

TEST_F(StateLoadCommandTest, TheConfirmationSaysWhatWillBeWrittenAndLeftOut)
{
    // The type's name is taken from the profile, so the expected line below follows whatever
    // effect value 1 stands for in slot 1.
    const std::optional<FXType> type = m->profile().fxType(1, 1);
    ASSERT_TRUE(type);
    // Slot 1 currently reports type 0 while the file asks for 1. That makes it a type change,
    // which the confirmation lists on a line of its own.
    hear(FXTable::typeAddress(1), OSC::Arg::i(0));
    hear(QStringLiteral("/headamp/01/phantom"), OSC::Arg::i(0));
    QJsonObject values = faders(2);
    values.insert(FXTable::typeAddress(1), i(1));
    // Never heard itself, yet it counts among the values to apply, because the file also brings
    // the type for slot 1 that gives the parameter its meaning.
    values.insert(FXTable::par(1, 1), f(0.5));
    values.insert(FXTable::par(2, 1), f(0.5));          // slot 2's type never reported
    values.insert(QStringLiteral("/headamp/01/phantom"), i(1));
    // A valid value for an address the console has not reported. It is skipped, since there is no
    // current value to compare it with.
    values.insert(QStringLiteral("/ch/09/mix/fader"), f(0.5)); // not reported yet
    values.insert(QStringLiteral("/not/ours"), i(1));
    // Above the fader's range, so it is one of the two unsupported values. The other is the name
    // below, which has 13 characters where 12 are allowed.
    values.insert(QStringLiteral("/ch/03/mix/fader"), f(1.5));
    values.insert(QStringLiteral("/ch/02/config/name"),
                  QJsonObject { { QStringLiteral("t"), QStringLiteral("s") }, { QStringLiteral("v"), QStringLiteral("ABCDEFGHIJKLM") } });
    // XR12 belongs to the same family as the connected XR18. The load therefore goes on and adds a
    // warning line instead of stopping.
    QJsonObject doc = state(values, QJsonObject { { QStringLiteral("name"), QStringLiteral("Church") },
                                                  { QStringLiteral("model"), QStringLiteral("XR12") } });
    load(write(doc), { false });
    ASSERT_EQ(dialogs.kinds(), (QStringList { QStringLiteral("open"), QStringLiteral("confirm") }));
    // The 5 are two faders, the type of slot 1, its one parameter and the phantom switch. The
    // other five entries in the file each fall under one of the exclusions listed in the text.
    EXPECT_EQ(dialogs.last().title, QStringLiteral("믹서에 파라미터 5개 적용"));
    EXPECT_EQ(dialogs.last().extra, QStringLiteral("적용"));
    const QStringList lines = dialogs.last().text.split(QLatin1Char('\n'));
    // The whole list is compared, so the order of the lines is fixed as well, and an additional
    // line would fail the test.
    EXPECT_EQ(lines, (QStringList {
                         QStringLiteral("파일: mix.dorvel"),
                         QStringLiteral("저장한 믹서: Church XR12 · 2024-03-09T21:05:07Z"),
                         L10n::readable(QStringLiteral("⚠︎ 지금 믹서 모델(XR18)과 다릅니다 — 이 믹서에 없는 채널 · 출력 값은 건너뜁니다.")),
                         QStringLiteral("FX 종류 바뀜: FX1 → ") + type->name + QStringLiteral(" (종류를 먼저 쓰고 파라미터는 잠깐 뒤)"),
                         QStringLiteral("FX 종류 정보가 없거나 미수신인 파라미터 1개는 제외"),
                         QStringLiteral("⚠︎ 48V(팬텀) 바뀌는 입력 1개 포함"),
                         QStringLiteral("믹서에서 아직 못 받은 주소 1개는 건너뜀"),
                         QStringLiteral("이 앱이 쓰지 않는 항목 1개는 무시"),
                         QStringLiteral("⚠︎ 이 믹서에서 지원하지 않는 값 2개는 제외"),
                         QStringLiteral("믹서가 받지 않아 쓰지 않는 이름:"),
                         QStringLiteral("CH 02: \"ABCDEFGHIJKLM\" (채널 이름은 최대 12자: 지금 13자)"),
                         QStringLiteral("행사 중이면 쓰지 마세요."),
                     }));
    EXPECT_TRUE(rec.sets.empty());
    EXPECT_FALSE(LoadState::busy());
}

// A hand-edited file's names go through the one name rule; the load lists
// every name the rule changed, as the file stores it and as it is written.
TEST_F(StateLoadCommandTest, NamesTheRuleChangesAreListedAsStoredAndAsUsed)
{
    struct Name {
        QString stored;
        QString used;
    };
    // The position decides the channel: the first name goes to CH 01. Literals such as "a\x1b" "b"
    // are split because a hex escape takes in every hex digit that follows, so an unsplit \x1bb
    // would be read as one longer escape.
    const std::vector<Name> names {
        { QStringLiteral("Lead\x1bVox"), QStringLiteral("LeadVox") },
        { QStringLiteral("Bell\x07"), QStringLiteral("Bell") },
        { QStringLiteral("\u202EKick"), QStringLiteral("Kick") },
        { QStringLiteral("Key\tL"), QStringLiteral("Key L") },
        { QStringLiteral("Gtr\nR"), QStringLiteral("Gtr R") },
        { QStringLiteral("Plain"), QStringLiteral("Plain") }, // kept: not listed
        { QStringLiteral("a\x1b" "b"), QStringLiteral("ab") },
        { QStringLiteral("c\x1b" "d"), QStringLiteral("cd") },
        { QStringLiteral("e\x1b" "f"), QStringLiteral("ef") },
        { QStringLiteral("g\u2028h"), QStringLiteral("g h") },
    };
    // Turns the zero-based index into a two-digit channel: 0 gives /ch/01/config/name and 9 gives
    // /ch/10/config/name.
    const auto address = [](size_t k) { return QStringLiteral("/ch/%1/config/name").arg(k + 1, 2, 10, QLatin1Char('0')); };
    QJsonObject values;
    for (size_t k = 0; k < names.size(); ++k) {
        // A current name unlike all ten makes each of them a change to write, including the plain
        // one that the rule leaves alone.
        hear(address(k), OSC::Arg::s(QStringLiteral("old")));
        values.insert(address(k), QJsonObject { { QStringLiteral("t"), QStringLiteral("s") }, { QStringLiteral("v"), names[k].stored } });
    }
    load(write(state(values)));
    ASSERT_EQ(dialogs.kinds(), (QStringList { QStringLiteral("open"), QStringLiteral("confirm") }));
    const QStringList lines = dialogs.last().text.split(QLatin1Char('\n'));
    const qsizetype heading = lines.indexOf(QStringLiteral("쓸 수 없는 글자를 고쳐 쓰는 이름:"));
    ASSERT_GE(heading, 0) << dialogs.last().text.toStdString();
    // Nine lines for ten names: CH 06 is missing because its stored and used forms are the same.
    // Control characters are spelled out on the stored side, since printed raw they would be
    // invisible or break the line.
    EXPECT_EQ(lines.mid(heading + 1, 9), (QStringList {
                                             QStringLiteral("CH 01: \"Lead⟨ESC⟩Vox\" → \"LeadVox\""),
                                             QStringLiteral("CH 02: \"Bell⟨BEL⟩\" → \"Bell\""),
                                             QStringLiteral("CH 03: \"⟨U+202E⟩Kick\" → \"Kick\""),
                                             QStringLiteral("CH 04: \"Key⟨TAB⟩L\" → \"Key L\""),
                                             QStringLiteral("CH 05: \"Gtr⟨LF⟩R\" → \"Gtr R\""),
                                             QStringLiteral("CH 07: \"a⟨ESC⟩b\" → \"ab\""),
                                             QStringLiteral("CH 08: \"c⟨ESC⟩d\" → \"cd\""),
                                             QStringLiteral("CH 09: \"e⟨ESC⟩f\" → \"ef\""),
                                             // Every name is listed, a line separator spelled.
                                             QStringLiteral("CH 10: \"g⟨U+2028⟩h\" → \"g h\""),
                                         }));
    // Nothing else of the load changes: the names written are the ones listed.
    timer.advance(0.012);
    EXPECT_FALSE(LoadState::busy());
    for (size_t k = 0; k < names.size(); ++k) {
        // Searches from the back to find the last value written to the address, which is the one
        // the console ends up with.
        const auto set = std::find_if(rec.sets.rbegin(), rec.sets.rend(), [&](const auto& s) { return s.first == address(k); });
        ASSERT_NE(set, rec.sets.rend()) << address(k).toStdString();
        EXPECT_EQ(set->second, OSC::Arg::s(names[k].used)) << address(k).toStdString();
    }

    // A file whose names equal the console's but for what the rule takes
    // out has nothing to write, and still says what it changed.
    dialogs.shown.clear();
    // The console now holds the cleaned name while the file still has the escape character. The
    // comparison uses the cleaned form, so the two count as equal and no confirmation is shown.
    hear(address(0), OSC::Arg::s(names[0].used));
    load(write(state(QJsonObject { { address(0), QJsonObject { { QStringLiteral("t"), QStringLiteral("s") },
                                                               { QStringLiteral("v"), names[0].stored } } } }),
               QStringLiteral("same.dorvel")));
    ASSERT_EQ(dialogs.kinds().last(), QStringLiteral("info"));
    EXPECT_EQ(dialogs.last().title, QStringLiteral("바꿀 값이 없습니다"));
    EXPECT_EQ(dialogs.last().text, QStringLiteral("파일 값이 지금 믹서와 같습니다.\n쓸 수 없는 글자를 고쳐 쓰는 이름:\n"
                                                  "CH 01: \"Lead⟨ESC⟩Vox\" → \"LeadVox\""));
}

TEST_F(StateLoadCommandTest, OfflineTheDocumentIsNamedAsTheTarget)
{
    offline.running = [] { return true; };
    offline.fileName = [] { return QStringLiteral("Sunday"); };
    load(write(state(faders(1))), { false });
    ASSERT_EQ(dialogs.kinds().last(), QStringLiteral("confirm"));
    EXPECT_EQ(dialogs.last().title, QStringLiteral("오프라인 문서에 파라미터 1개 적용"));
    // For an offline document this line closes the text, in the place where a load to a real mixer
    // ends with the warning about writing during an event.
    EXPECT_TRUE(dialogs.last().text.endsWith(L10n::readable(QStringLiteral("\n오프라인 문서(Sunday)에 씁니다 — 실물 믹서와는 상관없음."))));
}

TEST_F(StateLoadCommandTest, ASwitchedConsoleDuringTheConfirmationWritesNothing)
{
    // The host changes while the confirmation is open, and the answer is still yes. The connection
    // has to be checked again after the answer, or values compared with one console would be
    // written to another.
    dialogs.duringConfirm = [&] { m->setHost(QStringLiteral("127.0.0.2")); };
    load(write(state(faders(3))));
    ASSERT_EQ(dialogs.kinds(), (QStringList { QStringLiteral("open"), QStringLiteral("confirm"), QStringLiteral("info") }));
    EXPECT_EQ(dialogs.last().title, QStringLiteral("연결 상태가 바뀌었습니다"));
    EXPECT_EQ(dialogs.last().text, QStringLiteral("파일을 다시 불러와 현재 믹서 기준으로 확인하세요."));
    EXPECT_TRUE(rec.sets.empty());
    EXPECT_FALSE(LoadState::busy());
}

TEST_F(StateLoadCommandTest, TheTransferRunsBusyAndAppliesEverything)
{
    // 30 values are 16 faders and 14 pans, more than the 20 that go out at once, so the transfer
    // is still running when load() returns.
    load(write(state(faders(30))));
    EXPECT_TRUE(LoadState::busy());
    EXPECT_EQ(rec.sets.size(), 20u);
    // A second load while the first one runs is refused.
    dialogs.shown.clear();
    load(write(state(QJsonObject {}), QStringLiteral("b.dorvel")));
    // The refusal comes before the file panel: there is no "open" in the list.
    EXPECT_EQ(dialogs.kinds(), QStringList { QStringLiteral("info") });
    EXPECT_EQ(dialogs.last().title, QStringLiteral("불러오는 중입니다"));
    EXPECT_EQ(dialogs.last().text, QStringLiteral("앞서 시작한 불러오기가 끝난 뒤 다시 하세요."));

    timer.advance(0.012);
    EXPECT_FALSE(LoadState::busy());
    EXPECT_EQ(rec.sets.size(), 30u);
    // The one entry is the refusal from the second load. The first transfer finished after it
    // without adding a dialog.
    EXPECT_EQ(dialogs.kinds(), QStringList { QStringLiteral("info") }) << "a complete transfer shows nothing";
}

TEST_F(StateLoadCommandTest, AnInterruptedTransferSaysSo)
{
    load(write(state(faders(30))));
    ASSERT_TRUE(LoadState::busy());
    EXPECT_EQ(rec.sets.size(), 20u);
    // The connection drops with 20 of the 30 values written. Advancing the time afterwards gives
    // the remaining 10 their chance to go out, and the unchanged count shows that they do not.
    m->handleStatus(MixerModel::Status::lost, std::nullopt);
    timer.advance(1);
    EXPECT_FALSE(LoadState::busy());
    EXPECT_EQ(rec.sets.size(), 20u);
    ASSERT_EQ(dialogs.kinds().last(), QStringLiteral("warning"));
    EXPECT_EQ(dialogs.last().title, QStringLiteral("설정 적용을 중단했습니다"));
    EXPECT_EQ(dialogs.last().text,
              QStringLiteral("연결·동기화 또는 값의 상태가 바뀌었습니다. 일부만 적용됐을 수 있으니 현재 값을 확인하세요."));
}

TEST_F(StateLoadCommandTest, FXSlotsWithoutConfirmationAreNamed)
{
    // Collects the first two type values that both slots know, so the test does not depend on
    // particular numbers. The bound of 200 ends the search if the profile has fewer, and the
    // assertion then stops the test before types is indexed.
    std::vector<int> types;
    for (int v = 0; v < 200 && types.size() < 2; ++v) {
        if (m->profile().fxType(1, v) && m->profile().fxType(2, v))
            types.push_back(v);
    }
    ASSERT_EQ(types.size(), 2u);
    QJsonObject values;
    // Both slots report the first type and the file asks for the second. Slot 2 is handled first,
    // while the notice still names them as 1, 2.
    for (int slot : { 2, 1 }) {
        hear(FXTable::typeAddress(slot), OSC::Arg::i(types[0]));
        values.insert(FXTable::typeAddress(slot), i(types[1]));
    }
    load(write(state(values)));
    // Nothing is heard after the load, so neither slot confirms its new type. The time runs past
    // the wait for that answer, and the load ends with a warning instead of staying busy.
    timer.advance(10);
    EXPECT_FALSE(LoadState::busy());
    ASSERT_EQ(dialogs.kinds().last(), QStringLiteral("warning"));
    EXPECT_EQ(dialogs.last().title, QStringLiteral("FX 설정 적용 중단"));
    EXPECT_EQ(dialogs.last().text,
              QStringLiteral("종류 변경 또는 응답 누락으로 FX 1, 2의 파라미터 적용을 중단했습니다. 현재 값을 확인하세요."));
}

// Adds Dorvel's own display names to the fixture. They live in the model and not on the console,
// so these tests check channelAliases() next to rec.sets.
class StateLoadAliasTest : public StateLoadCommandTest {
protected:
    void SetUp() override
    {
        StateLoadCommandTest::SetUp();
        // Replaces the model set up by the base class, so the host and the existing alias have to
        // be set after this call.
        build(QStringLiteral("X32"));
        m->setHost(QStringLiteral("127.0.0.1"));
        m->setChannelAliases({ { QStringLiteral("ch:1"), QStringLiteral("Old") } });
    }
    // Adds a block of two display names to a state document. The mixer argument names the console
    // the names belong to, while the document's own mixer stays "Desk", so a test can make the
    // names foreign without affecting the values.
    QJsonObject withAliases(QJsonObject values, const QString& mixer)
    {
        QJsonObject doc = state(values, QJsonObject { { QStringLiteral("name"), QStringLiteral("Desk") },
                                                      { QStringLiteral("model"), QStringLiteral("X32") } });
        doc.insert(QStringLiteral("channelAliases"),
                   QJsonObject { { QStringLiteral("version"), 1 },
                                 { QStringLiteral("model"), QStringLiteral("X32") },
                                 { QStringLiteral("mixer"), mixer },
                                 { QStringLiteral("names"), QJsonObject { { QStringLiteral("ch:1"), QStringLiteral("Kick") },
                                                                          { QStringLiteral("ch:2"), QStringLiteral("Snare") } } } });
        return doc;
    }
    // The names as SetUp leaves them. Comparing with the whole map shows that nothing was replaced
    // and nothing was added.
    const QHash<QString, QString> old { { QStringLiteral("ch:1"), QStringLiteral("Old") } };
};

TEST_F(StateLoadAliasTest, EqualValuesWithOtherNamesAskToLoadOnlyTheNames)
{
    // Equal to the file's value, so there is nothing to write to the console and the differing
    // names are the only reason left to ask.
    hear(QStringLiteral("/ch/01/mix/fader"), OSC::Arg::f(0.75f));
    const QString path = write(withAliases({ { QStringLiteral("/ch/01/mix/fader"), f(0.75) } }, QStringLiteral("Desk")));
    load(path, { false });
    ASSERT_EQ(dialogs.kinds(), (QStringList { QStringLiteral("open"), QStringLiteral("confirm") }));
    EXPECT_EQ(dialogs.last().title, QStringLiteral("표시 이름 불러오기"));
    EXPECT_EQ(dialogs.last().text, QStringLiteral("Dorvel 표시 이름만 불러옵니다. 본체 값은 바뀌지 않습니다."));
    EXPECT_EQ(dialogs.last().extra, QStringLiteral("불러오기"));
    EXPECT_EQ(m->channelAliases(), old);
    EXPECT_FALSE(LoadState::busy());

    load(path, { true });
    EXPECT_EQ(m->channelAliases().value(QStringLiteral("ch:1")), QStringLiteral("Kick"));
    // "Old" gives way to "Kick" for ch:1 and "Snare" is new for ch:2, making two. No time has to
    // pass, since no transfer is involved.
    EXPECT_EQ(m->channelAliases().size(), 2);
    EXPECT_TRUE(rec.sets.empty());
    EXPECT_FALSE(LoadState::busy());
}

TEST_F(StateLoadAliasTest, NamesFollowACompleteTransferForTheSameConsoleOnly)
{
    load(write(withAliases(faders(2), QStringLiteral("Other desk"))));
    ASSERT_NE(find(QStringLiteral("confirm")), nullptr);
    EXPECT_TRUE(find(QStringLiteral("confirm"))->text.contains(QStringLiteral("\n다른 믹서의 표시 이름은 제외합니다.\n")));
    // Lets the transfer finish before the names are checked, because names are taken over only
    // after a complete transfer. Checked earlier, the old names would prove nothing.
    timer.advance(1);
    EXPECT_FALSE(LoadState::busy());
    EXPECT_EQ(m->channelAliases(), old);

    dialogs.shown.clear();
    // faders() reports 0.25 again, so the file's values differ once more and a second transfer
    // takes place, this time with names meant for this console.
    load(write(withAliases(faders(3), QStringLiteral("Desk"))));
    EXPECT_TRUE(find(QStringLiteral("confirm"))->text.contains(QStringLiteral("\nDorvel 표시 이름 2개 포함\n")));
    timer.advance(1);
    EXPECT_FALSE(LoadState::busy());
    EXPECT_EQ(m->channelAliases().value(QStringLiteral("ch:2")), QStringLiteral("Snare"));
    EXPECT_EQ(dialogs.kinds().last(), QStringLiteral("confirm")) << "a complete transfer shows nothing";
}

} // namespace
