// The channel display draft: what it writes, in which order, and every
// refusal, on both console families.
#include "Dorvel/model/RecordingModel.h"

#include "console/ChannelIconPolicy.h"
#include "console/ChannelNamePolicy.h"
#include "l10n/L10n.h"
#include "strips/ChannelDisplayDraft.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

const QString name1 = QStringLiteral("/ch/01/config/name");
const QString color1 = QStringLiteral("/ch/01/config/color");
const QString icon1 = QStringLiteral("/ch/01/config/icon");

// Expected messages go through the same translation lookup as the real ones, so the comparisons
// hold in whichever language is active.
QString say(const char* korean)
{
    return L10n::text(QString::fromUtf8(korean));
}

// The members are made public because the Between lambdas reach them through a DraftTest
// reference. C++ refuses protected access through a base reference, even from inside a test class
// derived from it.
class DraftTest : public RecordingModel {
public:
    using RecordingModel::hear;
    using RecordingModel::m;

protected:
    // A console that has reported "Kick", colour 3 and icon 4 for channel 1.
    void console(const char* model)
    {
        build(QString::fromLatin1(model));
        hear(name1, OSC::Arg::s(QStringLiteral("Kick")));
        hear(color1, OSC::Arg::i(3));
        hear(icon1, OSC::Arg::i(4));
    }
    std::vector<std::pair<QString, OSC::Arg>> writes() const { return rec.sets; }
};

// Each case takes a draft, edits it, lets the console change behind it, and then applies it.
// Either every changed value is written or a refusal comes back and nothing is.
TEST_F(DraftTest, ChangesAndRefusals)
{
    using Edit = std::function<void(ChannelDisplayDraft&)>;
    using Between = std::function<void(DraftTest&)>;
    struct Case {
        const char* what;
        const char* model;
        Edit edit;
        // This runs after the draft is taken and before it is applied, which is where a change
        // made elsewhere has to fall to make the draft stale.
        Between between;
        // No value means that apply succeeded, which includes the case where there was nothing to
        // write.
        std::optional<QString> refusal;
        std::vector<std::pair<QString, OSC::Arg>> written;
    };
    const auto name = [](const QString& n) { return Edit([n](ChannelDisplayDraft& d) { d.name = n; }); };
    const Between nothing = [](DraftTest&) {};
    const QString stale = say("본체 값이 바뀌었거나 아직 읽지 못했습니다. 창을 다시 열어 주세요.");
    // Staleness is judged only for values the draft itself changes: a colour changed elsewhere
    // refuses a colour edit but not an edit of the alias alone. The icon limits also depend on the
    // family, so 0 and 75 are refused on an X32 while 75 is written on an XR18.
    const Case cases[] = {
        { "all three, in order", "X32",
          [](ChannelDisplayDraft& d) {
              // The fields are set in the order icon, colour, name, yet the writes must come out
              // as name, colour, icon. The name is also trimmed, from "  Kick In\t" to "Kick In".
              d.icon = 12;
              d.color = 9;
              d.name = QStringLiteral("  Kick In\t");
          },
          nothing, std::nullopt,
          { { name1, OSC::Arg::s(QStringLiteral("Kick In")) }, { color1, OSC::Arg::i(9) }, { icon1, OSC::Arg::i(12) } } },
        { "colour 16 refuses everything", "X32",
          [](ChannelDisplayDraft& d) {
              // The name is valid on its own and would be written first, so the empty list shows
              // that all values are checked before the first write goes out.
              d.color = 16;
              d.name = QStringLiteral("Snare");
          },
          nothing, say("색상을 다시 선택해 주세요."), {} },
        { "blanks around an unchanged name (X32)", "X32", name(QStringLiteral("Kick  ")), nothing, std::nullopt, {} },
        { "blanks around an unchanged name (X Air)", "XR18", name(QStringLiteral("Kick  ")), nothing, std::nullopt, {} },
        { "12 ASCII characters", "X32", name(QStringLiteral("ABCDEFGHIJKL")), nothing, std::nullopt,
          { { name1, OSC::Arg::s(QStringLiteral("ABCDEFGHIJKL")) } } },
        { "13 ASCII characters", "X32", name(QStringLiteral("ABCDEFGHIJKLM")), nothing,
          say("X32·M32 본체 이름은 최대 12자: 지금 13자"), {} },
        { "Korean on an X32", "X32", name(QStringLiteral("킥")), nothing,
          say("X32·M32 본체 이름에는 영문·숫자·기호만 들어갑니다: '킥' 은(는) 보낼 수 없음"), {} },
        { "12 Korean characters on X Air", "XR18", name(QStringLiteral("가나다라마바사아자차카타")), nothing,
          std::nullopt, { { name1, OSC::Arg::s(QStringLiteral("가나다라마바사아자차카타")) } } },
        { "13 characters on X Air", "XR18", name(QStringLiteral("가나다라마바사아자차카타파")), nothing,
          say("채널 이름은 최대 12자: 지금 13자"), {} },
        { "icon 0", "X32", [](ChannelDisplayDraft& d) { d.icon = 0; }, nothing,
          L10n::display(ChannelIconPolicy::message()), {} },
        { "icon 75", "X32", [](ChannelDisplayDraft& d) { d.icon = 75; }, nothing,
          L10n::display(ChannelIconPolicy::message()), {} },
        { "no icon rule on X Air", "XR18", [](ChannelDisplayDraft& d) { d.icon = 75; }, nothing, std::nullopt,
          { { icon1, OSC::Arg::i(75) } } },
        { "a colour changed elsewhere", "X32", [](ChannelDisplayDraft& d) { d.color = 5; },
          [](DraftTest& t) { t.hear(color1, OSC::Arg::i(6)); }, stale, {} },
        { "only the alias, while the colour changed elsewhere", "X32",
          [](ChannelDisplayDraft& d) { d.alias = QStringLiteral("Kick drum inside"); },
          [](DraftTest& t) { t.hear(color1, OSC::Arg::i(6)); }, std::nullopt, {} },
        { "a new session", "X32", name(QStringLiteral("Kick In")),
          [](DraftTest& t) {
              const MixerInfo info { QStringLiteral("127.0.0.1"), 10023, QStringLiteral("Desk"), QStringLiteral("X32"),
                                     QStringLiteral("1.0") };
              // The same console connects again with an ordinary sequence of states, which is
              // enough to start a new session for the draft.
              t.m->handleStatus(MixerModel::Status::connecting, std::nullopt);
              t.m->handleStatus(MixerModel::Status::syncing, info);
              t.m->handleStatus(MixerModel::Status::connected, info);
              // The name is heard again with its old value "Kick", so the refusal can only come
              // from the new session and not from a changed value.
              t.hear(name1, OSC::Arg::s(QStringLiteral("Kick")));
          },
          say("연결 상태가 바뀌었습니다. 창을 다시 열어 주세요."), {} },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        console(c.model);
        ChannelDisplayDraft draft(*m, Strip::ch(1));
        c.edit(draft);
        c.between(*this);
        // The record is emptied just before apply, so that nothing recorded while the model was
        // built or the console changed is counted as a write of the draft.
        rec = RecordingLinkPort::Record {};
        EXPECT_EQ(draft.apply(*m), c.refusal);
        EXPECT_EQ(writes(), c.written);
    }
}

TEST_F(DraftTest, AColourTheConsoleNeverReportedCannotBeWritten)
{
    build(QStringLiteral("X32"));
    hear(name1, OSC::Arg::s(QStringLiteral("Kick")));
    ChannelDisplayDraft draft(*m, Strip::ch(1));
    // A colour that was never heard shows as 0 in the draft, but that 0 is only a placeholder and
    // does not count as a value read from the console.
    EXPECT_EQ(draft.color, 0);
    draft.color = 2;
    // The edit from 0 to 2 is listed as a change; it is apply that refuses it, because there is no
    // reported value to compare with.
    ASSERT_EQ(draft.changes().size(), 1u);
    EXPECT_EQ(draft.apply(*m), say("본체 값이 바뀌었거나 아직 읽지 못했습니다. 창을 다시 열어 주세요."));
    EXPECT_TRUE(rec.sets.empty());
}

TEST_F(DraftTest, Aliases)
{
    const QString code = QStringLiteral("ch:1");
    const QString tooLong = say("표시 이름은 줄바꿈 없이 최대 40자로 입력해 주세요.");
    struct Case {
        const char* what;
        QString typed;
        std::optional<QString> refusal;
        // After a refusal the earlier "Old" must still be there, while a cleared alias must leave
        // no entry at all.
        std::optional<QString> stored; // none: no entry
    };
    // The text is trimmed before it is checked, so "\nKick In\n" is accepted and "Kick\nIn" is
    // not. The joiner U+200D is allowed because emoji sequences need it, unlike the direction
    // override U+202E.
    const Case cases[] = {
        { "40 Korean characters", QString(40, QChar(0xD55C)), std::nullopt, QString(40, QChar(0xD55C)) },
        { "41 characters", QString(41, QLatin1Char('a')), tooLong, QStringLiteral("Old") },
        { "an inner line break", QStringLiteral("Kick\nIn"), tooLong, QStringLiteral("Old") },
        { "a direction override", QStringLiteral("Kick\u202EIn"), tooLong, QStringLiteral("Old") },
        { "an emoji with a joiner", QStringLiteral("👩\u200D🎤 Vox"), std::nullopt, QStringLiteral("👩\u200D🎤 Vox") },
        { "line breaks at the ends are trimmed", QStringLiteral("\nKick In\n"), std::nullopt, QStringLiteral("Kick In") },
        { "blanks clear it", QStringLiteral("   "), std::nullopt, std::nullopt },
        { "empty clears it", QString(), std::nullopt, std::nullopt },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        console("X32");
        m->setChannelAliases({ { code, QStringLiteral("Old") } });
        ChannelDisplayDraft draft(*m, Strip::ch(1));
        EXPECT_EQ(draft.alias, QStringLiteral("Old"));
        draft.alias = c.typed;
        // changes() covers console values only. It is empty even for an alias that apply then
        // refuses, so an empty list does not mean that apply will succeed.
        EXPECT_TRUE(draft.changes().empty());
        EXPECT_EQ(draft.apply(*m), c.refusal);
        // Looking the entry up with constFind tells a missing alias from an empty one; value()
        // would return an empty string for both.
        const auto it = m->channelAliases().constFind(code);
        EXPECT_EQ(it == m->channelAliases().constEnd() ? std::nullopt : std::optional<QString>(*it), c.stored);
        EXPECT_TRUE(rec.sets.empty());
    }

    // An alias changed in another window since the draft was taken.
    console("X32");
    ChannelDisplayDraft draft(*m, Strip::ch(1));
    // This replaces the alias after the draft has read it. Apply must then refuse and keep
    // "Elsewhere" instead of overwriting it with "Mine".
    m->setChannelAliases({ { code, QStringLiteral("Elsewhere") } });
    draft.alias = QStringLiteral("Mine");
    EXPECT_EQ(draft.apply(*m), say("표시 이름이 바뀌었습니다. 창을 다시 열어 주세요."));
    EXPECT_EQ(m->channelAliases().value(code), QStringLiteral("Elsewhere"));
}

} // namespace
