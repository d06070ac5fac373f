// What the user is told after a mix file's load and after each press of the
// library sheet, against a simulated X32: done only for what the console
// took; what it refused or never answered is named with its strip or slot,
// and a press's line is its own, in its own tab.
#include "FakeStateDialogs.h"
#include "SyncedConsole.h"
#include "WaitFor.h"

#include "l10n/L10n.h"
#include "model/GuiTask.h"
#include "model/LibraryCommands.h"
#include "scenes/LibrarySheet.h"
#include "scenes/SceneDialogs.h"
#include "state/StateCommands.h"

#include <QFile>
#include <QJsonDocument>
#include <QLabel>
#include <QTemporaryDir>

#include <functional>

namespace {

// Runs a table of loads and library presses against one simulated X32, comparing the text shown to
// the user with what the console holds afterwards. Loads go through a written state file and faked
// dialogs; presses go through a LibrarySheet whose questions are all answered yes. The simulator
// can be told to refuse or ignore chosen commands, and a manual clock ends the waits for answers
// that never come. The rows share the console, the model and the sheet, so they must run in order.
class Yes : public SceneDialogs {
public:
    bool confirm(const QString&, const QString&, bool) override { return true; }
};

// Wraps a string the way the state file stores a typed value: "t" holds the type, "s" here and "f"
// for the fader, and "v" the value.
QJsonObject text(const QString& v)
{
    return { { QStringLiteral("t"), QStringLiteral("s") }, { QStringLiteral("v"), v } };
}

QString name(int ch)
{
    // Channel numbers are padded to two digits: 1 gives /ch/01/config/name.
    return QStringLiteral("/ch/%1/config/name").arg(ch, 2, 10, QLatin1Char('0'));
}

TEST(ConsoleAnswersSim, LoadsAndLibraryPressesSayWhatTheConsoleTook)
{
    // The expected lines below are Korean literals, so the language must be fixed before any text
    // is made.
    L10n::setLanguage(AppLanguage::korean);
    std::unique_ptr<FakeXAir> sim;
    std::unique_ptr<MixerModel> m;
    ASSERT_TRUE(startSyncedConsole(sim, m, QStringLiteral("X32")));
    QTemporaryDir dir;
    FakeStateDialogs dialogs;
    // The library's waits for an answer run on a clock the test moves.
    ManualClock clock { 0 };
    // Declared before the sheet, which keeps using it, so that the sheet is destroyed first. Only
    // silent presses move the clock; a slow run cannot make an answered press time out.
    ManualTaskTimer timer(clock);
    LibrarySheet sheet(*m, std::make_shared<Yes>());
    sheet.setTaskTimer(&timer);
    const X32::Lib fx = X32::Lib::fx;
    const QString fader = QStringLiteral("/ch/03/mix/fader");
    // Read before the first load, so that the rows with refused names can show that channel 1 kept
    // its name.
    const std::optional<OSC::Arg> oldName = sim->appValue(name(1));

    // Loads the file and returns what the user read last: the notice, or the
    // question when the transfer that followed it went to its end.
    const auto load = [&](const QJsonObject& values) {
        const QString path = dir.filePath(QStringLiteral("mix.dorvel"));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(QJsonDocument(QJsonObject { { QStringLiteral("format"), QStringLiteral("dorvel-state") },
                                               { QStringLiteral("version"), 1 },
                                               { QStringLiteral("mixer"),
                                                 QJsonObject { { QStringLiteral("name"), QStringLiteral("FOH") },
                                                               { QStringLiteral("model"), QStringLiteral("X32") } } },
                                               { QStringLiteral("values"), values } })
                       .toJson());
        // Closing flushes the data to disk; the load opens the same path by itself.
        file.close();
        // Every load starts with an empty record and a single yes, so the last entry read below
        // belongs to this load and no answer is left over from an earlier one.
        dialogs.shown.clear();
        dialogs.openPath = path;
        dialogs.confirmAnswers = { true };
        loadStateFromFile(*m, StateCommandContext { dialogs, StateOffline {}, nullptr });
        EXPECT_TRUE(waitFor([] { return !LoadState::busy(); }));
        // Title and text are joined by a line break. Expected pieces that end in a break therefore
        // match the title's end, and those that begin with one match the start of a line in the
        // text.
        return dialogs.shown.back().title + QLatin1Char('\n') + dialogs.shown.back().text;
    };
    // Presses a side-panel key of `lib` on `slot`; returns the answer line
    // once the console answered or, for a console that keeps silent, once
    // the wait for it ran out.
    const auto press = [&](X32::Lib lib, int slot, const char* action, bool silent) {
        sheet.setKind(lib);
        sheet.setPick(slot);
        sheet.setName(QStringLiteral("Hall Verb"));
        // The keys become usable only when the sheet knows enough about the slot, and that arrives
        // from the console through the event loop. Hence the refresh on each try.
        EXPECT_TRUE(waitFor([&] {
            sheet.refresh();
            return QLatin1String(action) == QLatin1String("save") ? sheet.canSave()
                   : QLatin1String(action) == QLatin1String("load") ? sheet.canRecall()
                                                                    : sheet.canDelete();
        }));
        const QString command = QLatin1String(action) == QLatin1String("save") ? X32::sceneSave()
                                : QLatin1String(action) == QLatin1String("load") ? X32::load()
                                                                                 : X32::sceneDelete();
        // Taken before the press, because earlier rows may have sent the same command: finding it
        // in the list proves nothing, but a higher count does.
        const qsizetype before = sim->writes().count(command);
        sheet.press(QString::fromLatin1(action));
        if (silent) {
            // Once the console has it and said nothing, the wait runs out.
            EXPECT_TRUE(waitFor([&] { return sim->writes().count(command) > before; }));
            // The clock moves only after the command has reached the console, so the timeout
            // stands for a console that stayed silent, not for a command still on its way.
            timer.advance(LibraryCommands::answerWait);
        }
        // A line ending in an ellipsis means the press is still waiting. Any other line ends the
        // wait, even one left from an earlier press, which is why some rows name an older answer
        // as forbidden.
        EXPECT_TRUE(waitFor([&] { return !sheet.answerLabel()->text().endsWith(QChar(0x2026)); }));
        return sheet.answerLabel()->text();
    };

    // Every entry of says must appear in the shown text and never must not; an empty never means
    // no such check.
    struct Row {
        const char* what;
        std::function<QString()> shown;
        QStringList says;
        QString never;
        std::function<bool()> console; // what the console holds afterwards
    };
    // The order matters: the recall and the delete of effects slot 1 need the preset saved there
    // by the third row. In the first row, "ABCDEFGHIJKLM" has 13 characters against a limit of 12,
    // and "Łódź" is refused for three of its letters but not for its d.
    const Row rows[] = {
        { "a load whose only changes are names the console refuses",
          [&] { return load({ { name(1), text(QStringLiteral("ABCDEFGHIJKLM")) }, { name(2), text(QStringLiteral("Łódź")) } }); },
          { QStringLiteral("믹서가 받지 않는 값만 다릅니다\n"),
            QStringLiteral("\nCH 01: \"ABCDEFGHIJKLM\" (X32·M32 본체 이름은 최대 12자: 지금 13자)"),
            QStringLiteral("\nCH 02: \"Łódź\" (X32·M32 본체 이름에는 영문·숫자·기호만 들어갑니다: 'Ł ó ź' 은(는) 보낼 수 없음)") },
          QStringLiteral("파일 값이 지금 믹서와 같습니다"), [&] { return sim->appValue(name(1)) == oldName; } },
        { "a load with values and a name the console refuses",
          [&] { return load({ { name(1), text(QStringLiteral("ABCDEFGHIJKLM")) }, { fader, QJsonObject { { "t", "f" }, { "v", 0.3 } } } }); },
          { QStringLiteral("믹서에 파라미터 1개 적용\n"),
            QStringLiteral("\nCH 01: \"ABCDEFGHIJKLM\" (X32·M32 본체 이름은 최대 12자: 지금 13자)") },
          QString(),
          [&] {
              // The file holds two values and one is refused, so the notice counts 1. The fader is
              // waited for, as its write may reach the console after the load has finished.
              return waitFor([&] { return sim->appValue(fader) == OSC::Arg::f(0.3f); })
                  && sim->appValue(name(1)) == oldName;
          } },
        { "a library save the console took", [&] { return press(fx, 1, "save", false); },
          { QStringLiteral("01 슬롯에 저장했습니다.") }, QString(),
          [&] { return sim->appValue(fx.name(1)) == OSC::Arg::s(QStringLiteral("Hall Verb")); } },
        { "a library save the console refused",
          [&] {
              // Refusal is switched on for this press alone, or later rows on the effects library
              // would be refused too. A refusal is an answer, so the press is not marked silent.
              sim->setRefused({ QStringLiteral("libfx") });
              const QString said = press(fx, 2, "save", false);
              sim->setRefused({});
              return said;
          },
          { QStringLiteral("믹서가 02 슬롯 저장을 거절했습니다.") }, QStringLiteral("저장했습니다"),
          [&] { return sim->appValue(fx.name(2)) != OSC::Arg::s(QStringLiteral("Hall Verb")); } },
        { "a library save the console never answered",
          [&] {
              sim->setSilent({ X32::sceneSave() });
              const QString said = press(fx, 3, "save", true);
              sim->setSilent({});
              return said;
          },
          { QStringLiteral("믹서가 03 슬롯 저장에 답하지 않았습니다.") }, QStringLiteral("01 슬롯에 저장했습니다."),
          [&] { return sim->appValue(fx.name(3)) != OSC::Arg::s(QStringLiteral("Hall Verb")); } },
        { "a recall of the slot the sheet shows filled", [&] { return press(fx, 1, "load", false); },
          { QStringLiteral("01 프리셋을 리콜했습니다.") }, QString(),
          [&] { return !sim->lastLoad().empty() && sim->lastLoad().front() == OSC::Arg::s(QStringLiteral("libfx")); } },
        { "a delete the console never answered",
          [&] {
              // The ignored delete must leave "Hall Verb" in slot 1, and the line must not be the
              // recall's from the row before.
              sim->setSilent({ X32::sceneDelete() });
              const QString said = press(fx, 1, "delete", true);
              sim->setSilent({});
              return said;
          },
          { QStringLiteral("믹서가 01 슬롯 지우기에 답하지 않았습니다.") }, QStringLiteral("리콜했습니다"),
          [&] { return sim->appValue(fx.name(1)) == OSC::Arg::s(QStringLiteral("Hall Verb")); } },
        { "another tab shows nothing of a channel save",
          [&] {
              m->setSelected(Strip::ch(1));
              // Checked here because the row returns the text of the other tab. That text may not
              // mention a slot at all, which also rules out the unanswered delete's line from the
              // effects tab.
              const QString said = press(X32::Lib::ch, 5, "save", false);
              EXPECT_EQ(said, QStringLiteral("05 슬롯에 저장했습니다."));
              sheet.setKind(fx);
              sheet.refresh();
              return sheet.answerLabel()->text();
          },
          {}, QStringLiteral("슬롯"), [] { return true; } },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // Performs the row's action, so it has to come before console() looks at the result.
        const QString shown = row.shown();
        for (const QString& said : row.says)
            EXPECT_TRUE(shown.contains(said)) << shown.toStdString() << "\nlacks: " << said.toStdString();
        // Every string contains the empty one, so without this guard rows that forbid nothing
        // would fail.
        if (!row.never.isEmpty()) {
            EXPECT_FALSE(shown.contains(row.never)) << shown.toStdString();
        }
        EXPECT_TRUE(row.console());
    }
}

} // namespace
