// The X32 user bank editor: the sections a console offers, the bank in
// console order whatever the clicks, what it stores and what survives a
// restart, and the keys' help.
#include "Dorvel/controls/ControlsSupport.h"
#include "Dorvel/model/RecordingModel.h"

#include "controls/SectionTitle.h"
#include "controls/shared/LitKey.h"
#include "controls/shared/PlainTip.h"
#include "model/UserBankStore.h"
#include "strips/X32UserBankEditor.h"

#include <QPushButton>

#include <memory>

using namespace controls_test;

namespace {

class X32UserBankEditorTest : public RecordingModel {
protected:
    void SetUp() override { build(QStringLiteral("X32")); }

    X32UserBankEditor& open(int user)
    {
        editor = std::make_unique<X32UserBankEditor>(*m, user);
        editor->show();
        settle();
        return *editor;
    }
    void press(const Strip& s)
    {
        LitKey* key = editor->keyFor(s);
        ASSERT_NE(key, nullptr) << s.label().toStdString();
        key->click();
        settle();
    }
    QString stored(int n) { return settings->value(UserBankStore::key(n)).toString(); }

    std::unique_ptr<X32UserBankEditor> editor;
};

TEST_F(X32UserBankEditorTest, SectionsFollowTheConsole)
{
    using K = Strip::Kind;
    struct Case {
        const char* console;
        QStringList titles;
    };
    const Case cases[] = {
        { "X32", { "Channels", "Aux In · FX Returns", "Mix Bus", "Matrix", "DCA" } },
        { "XR18", { "Channels", "Aux In · FX Returns", "Mix Bus", "DCA" } }, // no matrices
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.console);
        build(QString::fromUtf8(c.console));
        open(1);
        QStringList titles;
        for (const auto& s : X32UserBankEditor::sections(m->profile()))
            titles << s.title;
        EXPECT_EQ(titles, c.titles);
        // Shown as section headings, in that order.
        QStringList shown;
        for (SectionTitle* t : editor->findChildren<SectionTitle*>())
            shown << t->caption();
        EXPECT_EQ(shown.size(), c.titles.size());
        // Keys for inputs, buses, matrices and DCAs; none for FX sends or the mains.
        for (const Strip& s : m->profile().allStrips()) {
            const bool offered = !s.is(K::fxsend) && !s.is(K::lr) && !s.is(K::mono);
            EXPECT_EQ(editor->keyFor(s) != nullptr, offered) << s.label().toStdString();
        }
    }
    // Keys are 52 points wide, eight to a row, titled with the console's label.
    build(QStringLiteral("X32"));
    open(1);
    LitKey* ch1 = editor->keyFor(Strip::ch(1));
    LitKey* ch8 = editor->keyFor(Strip::ch(8));
    LitKey* ch9 = editor->keyFor(Strip::ch(9));
    EXPECT_EQ(ch1->width(), 52);
    EXPECT_EQ(ch1->height(), 24);
    EXPECT_EQ(ch1->text(), m->profile().label(Strip::ch(1)));
    EXPECT_EQ(ch8->mapTo(editor.get(), QPoint()).y(), ch1->mapTo(editor.get(), QPoint()).y());
    EXPECT_EQ(ch8->mapTo(editor.get(), QPoint()).x() - ch1->mapTo(editor.get(), QPoint()).x(), 7 * 56);
    EXPECT_EQ(ch9->mapTo(editor.get(), QPoint()).x(), ch1->mapTo(editor.get(), QPoint()).x());
    EXPECT_EQ(ch9->mapTo(editor.get(), QPoint()).y() - ch1->mapTo(editor.get(), QPoint()).y(), 28);
}

TEST_F(X32UserBankEditorTest, ClicksBuildTheBankInConsoleOrder)
{
    m->setUserBanks({ {}, { Strip::bus(1) } });
    open(1);
    EXPECT_EQ(editor->countText(), QStringLiteral("0개"));
    press(Strip::ch(5));
    press(Strip::ch(2));
    press(Strip::dca(1));
    const std::vector<Strip> expected { Strip::ch(2), Strip::ch(5), Strip::dca(1) };
    EXPECT_EQ(m->userBanks()[0], expected);
    EXPECT_EQ(m->userBanks()[1], std::vector<Strip> { Strip::bus(1) });
    EXPECT_EQ(stored(1), QStringLiteral("ch:2,ch:5,dca:1"));
    EXPECT_TRUE(editor->keyFor(Strip::ch(5))->isLit());
    EXPECT_FALSE(editor->keyFor(Strip::ch(3))->isLit());
    EXPECT_EQ(editor->countText(), QStringLiteral("3개"));

    // A lit key takes its strip out.
    press(Strip::ch(5));
    EXPECT_EQ(m->userBanks()[0], (std::vector<Strip> { Strip::ch(2), Strip::dca(1) }));
    EXPECT_FALSE(editor->keyFor(Strip::ch(5))->isLit());
    // Nothing went to the console.
    EXPECT_TRUE(rec.sets.empty());
}

TEST_F(X32UserBankEditorTest, SecondBankWhenTheModelHoldsOne)
{
    m->setUserBanks({ { Strip::ch(1), Strip::ch(1), Strip::lr() } });
    open(2);
    EXPECT_TRUE(editor->bank().empty());
    EXPECT_EQ(editor->countText(), QStringLiteral("0개"));
    press(Strip::bus(4));
    ASSERT_EQ(m->userBanks().size(), 2u);
    EXPECT_EQ(m->userBanks()[0], (std::vector<Strip> { Strip::ch(1), Strip::ch(1), Strip::lr() }));
    EXPECT_EQ(m->userBanks()[1], std::vector<Strip> { Strip::bus(4) });

    // The first bank: a duplicate counts once and goes at the next click;
    // Main LR, which the editor does not offer, stays.
    open(1);
    EXPECT_EQ(editor->countText(), QStringLiteral("2개"));
    press(Strip::ch(3));
    EXPECT_EQ(m->userBanks()[0], (std::vector<Strip> { Strip::ch(1), Strip::ch(3), Strip::lr() }));
}

TEST_F(X32UserBankEditorTest, AnEmptiedBankStaysEmptyAfterARestart)
{
    open(1);
    ASSERT_FALSE(editor->bank().empty()); // the default bank
    editor->clearButton()->click();
    settle();
    EXPECT_TRUE(m->userBanks()[0].empty());
    EXPECT_TRUE(settings->contains(UserBankStore::key(1)));
    EXPECT_EQ(stored(1), QString());
    EXPECT_EQ(editor->countText(), QStringLiteral("0개"));

    // A new model over the same user defaults.
    editor.reset();
    m.reset();
    auto reread = std::make_unique<QSettings>(settings->fileName(), QSettings::IniFormat);
    settings->sync();
    MixerModel::Options o;
    o.timers = false;
    o.settings = reread.get();
    MixerModel again(std::move(o));
    ASSERT_EQ(again.userBanks().size(), 2u);
    EXPECT_TRUE(again.userBanks()[0].empty());
    EXPECT_EQ(again.userBanks()[1], UserBankStore::defaults()[1]);
}

TEST_F(X32UserBankEditorTest, KeyHelpIsTheNameAsWritten)
{
    m->setChannelAliases({ { QStringLiteral("ch:2"), QStringLiteral("<b>Lead</b> & co") } });
    open(1);
    EXPECT_EQ(editor->keyFor(Strip::ch(2))->toolTip(), PlainTip::of(QStringLiteral("<b>Lead</b> & co")));
    EXPECT_NE(editor->keyFor(Strip::ch(2))->toolTip(), QStringLiteral("<b>Lead</b> & co"));
    EXPECT_TRUE(editor->keyFor(Strip::ch(2))->toolTip().contains(QStringLiteral("&lt;b&gt;Lead&lt;/b&gt; &amp; co")));
    // No name: the label.
    EXPECT_EQ(editor->keyFor(Strip::ch(7))->toolTip(), m->profile().label(Strip::ch(7)));
    // A later name shows up.
    m->setChannelAliases({ { QStringLiteral("ch:7"), QStringLiteral("Kick") } });
    settle();
    EXPECT_EQ(editor->keyFor(Strip::ch(7))->toolTip(), QStringLiteral("Kick"));
}

} // namespace
