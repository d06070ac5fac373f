// Texts that say what happened, in both languages: an unconfirmed write
// in a narrow pill, a name the console holds empty, edits kept from a
// console that another answered for, a name refused for the cause that
// fits it, a pasted name cut with a note before it is saved.
#include "Dorvel/model/ModelFixture.h"
#include "Dorvel/topbar/TopBarFixture.h"

#include "console/ChannelNamePolicy.h"
#include "l10n/L10n.h"
#include "l10n/NameChangeText.h"
#include "model/GuiTask.h"
#include "model/LibraryCommands.h"
#include "scenes/LibrarySheet.h"
#include "scenes/SceneDialogs.h"
#include "scenes/ScenesSheet.h"
#include "state/StateFile.h"
#include "shell/UnsentEditsNotice.h"
#include "topbar/ConnectionPill.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>

#include <functional>

namespace {

// Answers yes to every question without showing a dialog, so a sheet that asks before it acts
// carries on within the same call.
class Yes : public SceneDialogs {
public:
    bool confirm(const QString&, const QString&, bool) override { return true; }
};

// Each helper brings the model to one state, builds the widget or message for it and returns the
// text as shown in the current language. They count on a freshly built model; those about an X32
// build their own first.
class TextsSayWhatHappened : public ModelFixture {
public:
    // The language is set through a static call and so outlives the fixture. The test's loop ends
    // on English, hence Korean is put back for whatever runs next in the process.
    void TearDown() override { L10n::setLanguage(AppLanguage::korean); }
    void turn() { QApplication::processEvents(); }

    // `count` writes the console has not confirmed.
    void unconfirmed(int count)
    {
        for (int n = 1; n <= count; ++n) {
            const QString fader = QStringLiteral("/ch/%1/mix/fader").arg(n, 2, 10, QLatin1Char('0'));
            // The console is heard at 0.5 first, so setting 0.25 is a real change. With a count of
            // 12 this covers /ch/01 to /ch/12. A failed assertion leaves only this helper, and the
            // calling test runs on.
            hear(fader, OSC::Arg::f(0.5f));
            ASSERT_TRUE(m->set(fader, 0.25));
        }
        // The clock has to pass the give-up age before the housekeeping tick, as it is the tick
        // that looks at how old the writes are.
        advance(MixerModel::giveUpAge + 1);
        m->tickHousekeeping();
    }
    QString pill(int count, bool poor, double width)
    {
        unconfirmed(count);
        // The link quality is set after the writes have gone stale: on a poor link the pill must
        // still give their count.
        m->handleQuality(poor);
        ConnectionPill shown(*m, offline);
        // Widths below 200 ask for the narrow look: 110 passes true and 220 passes false.
        shown.setLook(width, width < 200);
        turn();
        return shown.drawnText();
    }
    // The notice's line for an edit of a name the console holds empty.
    QString emptyNameLine()
    {
        const QString name = QStringLiteral("/ch/03/config/name");
        // The order makes the edit a lost one: the console holds an empty name, "Lead" is put but
        // not confirmed, the link drops, and the re-read hears the empty name again. The clock
        // moves between these steps, so they do not share one time.
        seed(name, OSC::Arg::s(QString()));
        advance(1);
        EXPECT_TRUE(m->put(name, OSC::Arg::s(QStringLiteral("Lead"))));
        m->handleStatus(MixerModel::Status::lost, info());
        advance(10);
        m->handleStatus(MixerModel::Status::syncing, info());
        hear(name, OSC::Arg::s(QString()));
        advance(1);
        m->handleStatus(MixerModel::Status::connected, info());
        // The notice is built only after the re-read has ended, so it must take the edits from the
        // model's state and not from a signal it saw.
        UnsentEditsNotice notice(*m);
        turn();
        return notice.lineTexts().join(QLatin1Char('\n'));
    }
    // The notice's title for an edit the console never confirmed before a
    // loss, after which the same console or another one (another name at
    // the same address, as the loss already reports) was read whole.
    QString lostEditTitle(bool another)
    {
        const QString fader = QStringLiteral("/ch/01/mix/fader");
        seed(fader, OSC::Arg::f(0.5f));
        advance(1);
        EXPECT_TRUE(m->put(fader, OSC::Arg::f(0.25f)));
        MixerInfo now = info();
        // Only the name changes, from Desk to Stage. Address, port, model and version stay equal,
        // so the name alone tells the two consoles apart.
        if (another)
            now.name = QStringLiteral("Stage");
        m->handleStatus(MixerModel::Status::lost, now);
        advance(10);
        m->handleStatus(MixerModel::Status::syncing, now);
        // The re-read gives the old 0.5 and not the 0.25 that was put, which shows that the edit
        // did not arrive.
        hear(fader, OSC::Arg::f(0.5f));
        advance(1);
        m->handleStatus(MixerModel::Status::connected, now);
        UnsentEditsNotice notice(*m);
        turn();
        return notice.titleText();
    }
    QString x32Name(const char* name)
    {
        build(QStringLiteral("X32"));
        // An accepted name has no error and gives an empty string, which then fails the comparison
        // in the test. For "Łódź" the message lists Ł, ó and ź but not the plain d.
        return L10n::displayStored(ChannelNamePolicy::error(QStringLiteral("/ch/01/config/name"),
                                                            OSC::Arg::s(QString::fromUtf8(name)), m->profile())
                                       .value_or(QString()));
    }
    // The line a mix file's load shows for a name an X32 cannot store.
    QString refusedFileName()
    {
        build(QStringLiteral("X32"));
        const QString strip = QStringLiteral("/ch/01/config/name");
        // A mix file with a single entry: the address, then its type and value. A to M makes 13
        // letters, one more than the 12 an X32 name may have.
        const QJsonObject file { { strip, QJsonObject { { "t", "s" }, { "v", "ABCDEFGHIJKLM" } } } };
        return NameChangeText::refusedLines(StateFile::accept(file, { strip }, m->profile()).refusedNames)
            .join(QLatin1Char('\n'));
    }
    // The library sheet's line for a save the console never answered.
    QString unansweredLibrarySave()
    {
        build(QStringLiteral("X32"));
        // The timer runs on the fixture's clock and is handed to the sheet before the save is
        // pressed, so the wait for an answer can be run out by hand, with no real delay.
        ManualTaskTimer timer(clock);
        LibrarySheet sheet(*m, std::make_shared<Yes>());
        sheet.setTaskTimer(&timer);
        sheet.setKind(X32::Lib::fx);
        // The picked slot is the one the expected text names as 01.
        sheet.setPick(1);
        sheet.setName(QStringLiteral("Hall"));
        sheet.press(QStringLiteral("save"));
        timer.advance(LibraryCommands::answerWait);
        return sheet.answerLabel()->text();
    }
    // What the Scenes sheet says under its field once a long name is pasted.
    QString pastedSceneName()
    {
        hear(QStringLiteral("/-snap/01/name"), OSC::Arg::s(QStringLiteral("Old")));
        ScenesSheet sheet(*m, nullptr);
        // The children are found by object name. If either is renamed, the helper returns "no
        // field", so the test fails with a readable text instead of following a null pointer.
        auto* field = sheet.findChild<QLineEdit*>(QStringLiteral("name"));
        auto* said = sheet.findChild<QLabel*>(QStringLiteral("refusal"));
        if (!field || !said)
            return QStringLiteral("no field");
        field->selectAll();
        // With everything selected, insert replaces the old text in one go, as a paste does. Of
        // the 40 letters 31 must remain.
        field->insert(QString(40, QLatin1Char('x')));
        EXPECT_EQ(sheet.name().size(), 31);
        // The sheet is never shown, so isVisible would be false for every child. isHidden tells
        // whether the label itself was hidden.
        return said->isHidden() ? QString() : said->text();
    }
    MixerInfo info() const
    {
        // The model name follows the profile in use, so the info fits whichever mixer was built
        // last.
        return MixerInfo { QStringLiteral("127.0.0.1"), 10024, QStringLiteral("Desk"), m->profile().model,
                           QStringLiteral("1.0") };
    }

    ScriptedOffline offline;
};

// Runs every case in Korean and then in English, each against a model of its own.
TEST_F(TextsSayWhatHappened, InBothLanguages)
{
    struct Case {
        const char* what;
        // Takes the fixture as an argument because the helpers are its members, while the lambdas
        // in the table capture nothing.
        std::function<QString(TextsSayWhatHappened&)> shown;
        const char* korean;
        const char* english;
    };
    const Case cases[] = {
        { "one write unconfirmed, narrow pill", [](auto& t) { return t.pill(1, false, 110); }, "미확인 1개",
          "1 unconfirmed" },
        { "one write unconfirmed, wide pill", [](auto& t) { return t.pill(1, false, 220); }, "쓰기 미확인 1개",
          "1 write unconfirmed" },
        { "twelve unconfirmed on a poor link, narrow pill", [](auto& t) { return t.pill(12, true, 110); },
          "미확인 12개", "12 unconfirmed" },
        { "a name the console holds empty", [](auto& t) { return t.emptyNameLine(); }, "(믹서: 빈 이름)",
          "(mixer: empty name)" },
        { "an edit the same console never got", [](auto& t) { return t.lostEditTitle(false); },
          "연결이 끊겨 믹서에 닿지 않은 변경 1개", "1 change did not reach the mixer before the connection was lost" },
        { "an edit for a console another answered for", [](auto& t) { return t.lostEditTitle(true); },
          "연결이 끊긴 사이 다른 믹서 Stage (XR18 1.0)이(가) 대신 응답함: Desk (XR18 1.0)에 하려던 변경 1개를 쓰지 "
          "않았습니다",
          "Another mixer, Stage (XR18 1.0), answered in place of Desk (XR18 1.0) after the connection was lost: 1 "
          "change made for Desk (XR18 1.0) was not written" },
        { "an X32 name with letters it does not take", [](auto& t) { return t.x32Name("Łódź"); },
          "영문·숫자·기호만 들어갑니다: 'Ł ó ź' 은(는) 보낼 수 없음",
          "English letters, digits and symbols only: 'Ł ó ź' cannot be sent" },
        { "an X32 name of 13 characters", [](auto& t) { return t.x32Name("ABCDEFGHIJKLM"); }, "최대 12자: 지금 13자",
          "at most 12 characters: this one has 13" },
        { "a mix file's name an X32 cannot store, with its strip", [](auto& t) { return t.refusedFileName(); },
          "믹서가 받지 않아 쓰지 않는 이름:\nCH 01: \"ABCDEFGHIJKLM\" (X32·M32 본체 이름은 최대 12자: 지금 13자)",
          "Names left out because the mixer cannot store them:\nCH 01: \"ABCDEFGHIJKLM\" (Names stored on an X32 · M32 "
          "take at most 12 characters: this one has 13)" },
        { "a library save the console never answered", [](auto& t) { return t.unansweredLibrarySave(); },
          "믹서가 01 슬롯 저장에 답하지 않았습니다. 목록에서 저장됐는지 확인하세요.",
          "The mixer did not answer the save to slot 01. Check in the list whether it was saved." },
        { "a scene name pasted past 31 characters", [](auto& t) { return t.pastedSceneName(); },
          "이름이 40자라 앞 31자만 남김", "The name had 40 characters: only the first 31 are kept" },
    };
    for (const AppLanguage language : { AppLanguage::korean, AppLanguage::english }) {
        for (const Case& c : cases) {
            // A new model for every case keeps unconfirmed writes and lost edits out of the next
            // count. It also goes back to the default mixer after a case that built an X32.
            build();
            // Set before the case runs, since the widgets and their texts are made inside it.
            L10n::setLanguage(language);
            const bool korean = language == AppLanguage::korean;
            const QString want = QString::fromUtf8(korean ? c.korean : c.english);
            const QString text = c.shown(*this);
            // Looks for a part of the text, as a notice line also holds the strip and the value. A
            // mismatch does not stop the remaining cases.
            EXPECT_TRUE(text.contains(want)) << c.what << (korean ? " (Korean)" : " (English)") << ": shows \""
                                             << text.toStdString() << "\", not \"" << want.toStdString() << "\"";
        }
    }
}

} // namespace
