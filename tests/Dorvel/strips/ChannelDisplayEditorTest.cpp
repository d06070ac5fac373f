// The channel display editor on a recorded console with a driven clock:
// the two sheet forms, the preview, the icon filter and scroll, and the wait
// for the console's answer with its three endings.
#include "Dorvel/controls/ControlEvents.h"
#include "Dorvel/model/RecordingModel.h"

#include "controls/shared/DorTypedSelect.h"
#include "l10n/L10n.h"
#include "strips/ChannelDisplayEditor.h"
#include "strips/ChannelIconPicker.h"

#include <QAbstractButton>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>

#include <gtest/gtest.h>

#include <memory>

namespace {

using namespace ControlEvents;

const QString name1 = QStringLiteral("/ch/01/config/name");
const QString color1 = QStringLiteral("/ch/01/config/color");
const QString icon1 = QStringLiteral("/ch/01/config/icon");

QString say(const char* korean)
{
    return L10n::text(QString::fromUtf8(korean));
}

// sendEvent delivers the press synchronously, so its effect can be checked on the next line
// without running the event loop.
void key(QWidget* w, int k)
{
    QKeyEvent press(QEvent::KeyPress, k, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &press);
}

class EditorTest : public RecordingModel {
protected:
    // The icon is a parameter so that a test can start from one far down the grid, such as 60, or
    // from one the picker does not know, such as 80.
    void open(const char* model, int icon = 4)
    {
        // The sheet was built on the current model, so it is destroyed before build() sets the
        // model up again for the next console.
        editor.reset();
        build(QString::fromLatin1(model));
        hear(name1, OSC::Arg::s(QStringLiteral("Kick")));
        hear(color1, OSC::Arg::i(3));
        hear(icon1, OSC::Arg::i(icon));
        // The sheet gets the manual timer, so its delays pass only when a test calls advance() and
        // never by real time.
        editor = std::make_unique<ChannelDisplayEditor>(*m, Strip::ch(1), nullptr, &timer);
        editor->show();
        settle();
    }
    void TearDown() override
    {
        // The sheet goes first and the clock moves on afterwards, so that tasks still scheduled
        // run out with the editor already gone.
        editor.reset();
        timer.advance(10);
    }
    template<class T>
    T* find(const QString& name) const
    {
        return editor->findChild<T*>(name);
    }
    void typeAlias(const QString& text) { find<QLineEdit>(QStringLiteral("channel.alias"))->setText(text); }
    void chooseColour(int n) { find<QAbstractButton>(QStringLiteral("channel.color.") + QString::number(n))->click(); }
    // Applies a colour change and checks the sheet is waiting.
    void applyColour(int n)
    {
        // The colour has to differ from the 3 that open() reports; otherwise there is nothing to
        // write and the sheet closes without waiting.
        chooseColour(n);
        editor->applyButton()->click();
        // A failed ASSERT leaves only this helper; the calling test carries on with its next line.
        ASSERT_TRUE(editor->waiting());
        EXPECT_EQ(rec.sets.back(), std::make_pair(color1, OSC::Arg::i(n)));
    }

    // The timer is declared before the editor because members are destroyed in reverse order, and
    // the editor must not outlive the timer it was given.
    ManualTaskTimer timer { clock };
    std::unique_ptr<ChannelDisplayEditor> editor;
};

// An X32 has aliases and an icon picker, so it gets the taller sheet. On X Air both are absent
// altogether, not merely hidden, which is why the lookups must return null.
TEST_F(EditorTest, TwoFormsOfTheSheet)
{
    open("X32");
    EXPECT_EQ(editor->size(), QSize(600, 640));
    EXPECT_TRUE(find<QLineEdit>(QStringLiteral("channel.alias")));
    EXPECT_TRUE(editor->iconPicker());
    EXPECT_EQ(find<QLineEdit>(QStringLiteral("channel.consoleName"))->text(), QStringLiteral("Kick"));
    for (int i = 0; i < 16; ++i)
        EXPECT_TRUE(find<QAbstractButton>(QStringLiteral("channel.color.") + QString::number(i))) << i;
    EXPECT_TRUE(find<QWidget>(QStringLiteral("channel.display.preview")));
    EXPECT_EQ(editor->applyButton()->objectName(), QStringLiteral("channel.display.apply"));

    open("XR18");
    EXPECT_EQ(editor->size(), QSize(600, 420));
    EXPECT_FALSE(find<QLineEdit>(QStringLiteral("channel.alias")));
    EXPECT_FALSE(editor->iconPicker());
    EXPECT_FALSE(find<QAbstractButton>(QStringLiteral("channel.icon.4")));
}

// The alias comes first, then the console name, then the profile's label for the strip. The name
// is still empty when the alias is typed, so the last check also covers an alias without a console
// name.
TEST_F(EditorTest, PreviewShowsAliasNameOrLabel)
{
    open("X32");
    auto* name = find<QLineEdit>(QStringLiteral("channel.consoleName"));
    EXPECT_EQ(editor->shownName(), QStringLiteral("Kick"));
    name->setText(QString());
    EXPECT_EQ(editor->shownName(), m->profile().label(Strip::ch(1)));
    typeAlias(QStringLiteral("보컬"));
    EXPECT_EQ(editor->shownName(), QStringLiteral("보컬"));
}

// The sheet waits only for values written to the console. An alias is stored in the model alone,
// and the X Air sheet is applied without any edit, so both close at once as accepted.
TEST_F(EditorTest, ClosesAtOnceWhenNothingNeedsTheConsolesAnswer)
{
    open("X32");
    typeAlias(QStringLiteral("Kick drum"));
    editor->applyButton()->click();
    EXPECT_FALSE(editor->isVisible());
    EXPECT_EQ(editor->result(), QDialog::Accepted);
    EXPECT_EQ(m->channelAliases().value(QStringLiteral("ch:1")), QStringLiteral("Kick drum"));
    EXPECT_TRUE(rec.sets.empty());

    open("XR18");
    key(find<QLineEdit>(QStringLiteral("channel.consoleName")), Qt::Key_Return); // Return is Apply
    EXPECT_FALSE(editor->isVisible());
    EXPECT_EQ(editor->result(), QDialog::Accepted);
}

// An X32 takes no Korean in its names, so the draft refuses. The sheet must stay open with a
// message and must not start waiting, because no write went out that could be answered.
TEST_F(EditorTest, ARefusalStaysOnTheSheet)
{
    open("X32");
    find<QLineEdit>(QStringLiteral("channel.consoleName"))->setText(QStringLiteral("킥 드럼"));
    editor->applyButton()->click();
    EXPECT_TRUE(editor->isVisible());
    EXPECT_FALSE(editor->waiting());
    EXPECT_FALSE(editor->message().isEmpty());
    EXPECT_TRUE(rec.sets.empty());
}

TEST_F(EditorTest, WaitEndsConfirmedTimedOutOrOnAConnectionChange)
{
    enum class Console { echoes, answersOtherwise, disconnects };
    struct Case {
        const char* what;
        Console console;
        int tests;                     // waits after Apply before the decisive test
        bool closed;
        const char* message;
    };
    // The counts are steps of confirmInterval. With 7, the sheet must still be waiting after six
    // steps and end on the seventh; with 50 it gives up on the fiftieth; with 1 the loop below is
    // skipped and the first step already ends the wait.
    const Case cases[] = {
        // Echoes within a quarter second of a write are held back; the
        // model's re-ask brings the value in after that.
        { "the echo arrives", Console::echoes, 7, true, "" },
        { "a different answer", Console::answersOtherwise, 50, false,
          "본체 응답을 확인하지 못했습니다. 창을 닫고 현재 값을 확인해 주세요." },
        { "the link goes", Console::disconnects, 1, false, "연결 상태가 바뀌었습니다. 현재 값을 확인해 주세요." },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        open("X32");
        applyColour(5);
        EXPECT_FALSE(editor->applyButton()->isEnabled());
        EXPECT_FALSE(editor->cancelButton()->isEnabled());
        // Escape and closing do nothing while waiting.
        key(editor.get(), Qt::Key_Escape);
        editor->close();
        EXPECT_TRUE(editor->isVisible());

        for (int i = 1; i < c.tests; ++i) {
            timer.advance(ChannelDisplayEditor::confirmInterval);
            // The console keeps reporting 6 while 5 was written. A different value must neither
            // confirm the change nor end the wait early, so the sheet runs on to its time limit.
            if (c.console == Console::answersOtherwise)
                hear(color1, OSC::Arg::i(6));
            ASSERT_TRUE(editor->waiting()) << i;
        }
        // The answer or the lost link comes after the loop and before the last step, so it is that
        // step's check that ends the wait.
        if (c.console == Console::echoes)
            hear(color1, OSC::Arg::i(5));
        if (c.console == Console::disconnects)
            m->handleStatus(MixerModel::Status::lost, std::nullopt);
        timer.advance(ChannelDisplayEditor::confirmInterval);
        EXPECT_FALSE(editor->waiting());
        // Only a confirmed value closes the sheet. The other two endings leave it open so that the
        // message can be read.
        EXPECT_EQ(editor->isVisible(), !c.closed);
        EXPECT_EQ(editor->message(), c.closed ? QString() : say(c.message));
    }
}

// Here the connection changes while the sheet is idle, not waiting. The console returns under a
// new session, so Apply is blocked for good on this sheet, but Escape still closes it.
TEST_F(EditorTest, AChangedConnectionDisablesApply)
{
    open("X32");
    EXPECT_TRUE(editor->applyButton()->isEnabled());
    const MixerInfo info { QStringLiteral("127.0.0.1"), 10023, QStringLiteral("Desk"), QStringLiteral("X32"),
                           QStringLiteral("1.0") };
    m->handleStatus(MixerModel::Status::connecting, std::nullopt);
    m->handleStatus(MixerModel::Status::syncing, info);
    m->handleStatus(MixerModel::Status::connected, info);
    EXPECT_FALSE(editor->applyButton()->isEnabled());
    EXPECT_EQ(editor->message(), say("연결 상태가 바뀌었습니다. 창을 다시 열어 주세요."));
    key(editor.get(), Qt::Key_Escape);
    EXPECT_FALSE(editor->isVisible());
}

// Unlike close() and Escape, dismiss() takes effect during a wait.
TEST_F(EditorTest, DismissEndsAWait)
{
    open("X32");
    applyColour(7);
    editor->dismiss();
    EXPECT_FALSE(editor->isVisible());
    EXPECT_FALSE(editor->waiting());
    // Time moves on after the dismissal to show that no leftover check puts a timeout message on
    // the closed sheet.
    timer.advance(5);
    EXPECT_TRUE(editor->message().isEmpty());
}

TEST_F(EditorTest, IconFilterAndStatus)
{
    open("X32");
    ChannelIconPicker* picker = editor->iconPicker();
    // Category and search are kept by the picker between calls, so each call sets both before it
    // reads the result.
    const auto ids = [&](const char* category, const QString& search) {
        picker->setCategory(QString::fromUtf8(category));
        picker->setSearch(search);
        return picker->shown();
    };
    // The 74 icons agree with the draft's rule, which refuses 0 and 75 on an X32.
    EXPECT_EQ(ids("전체", QString()).size(), 74u);
    const std::vector<int> drums = ids("드럼·타악기", QString());
    EXPECT_EQ(drums, (std::vector<int> { 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16 }));
    // Category and search apply together: 탐 is looked up among the drums only. In the same way, 12
    // finds nothing under the vocal category below, because icon 12 belongs to the drums.
    EXPECT_EQ(ids("드럼·타악기", QStringLiteral("탐")), (std::vector<int> { 6, 7 }));
    EXPECT_EQ(ids("전체", QStringLiteral("12")), (std::vector<int> { 12 }));
    // The search text is not trimmed, so a leading blank is enough to lose the match that "12"
    // has.
    EXPECT_TRUE(ids("전체", QStringLiteral(" 12")).empty());
    EXPECT_EQ(ids("보컬·마이크", QStringLiteral("12")), std::vector<int> {});
    L10n::setLanguage(AppLanguage::english);
    // Upper case must not matter, and the term has to match while English is the active language.
    // Korean is set again straight afterwards because the titles compared below are Korean.
    EXPECT_EQ(ids("전체", QStringLiteral("KICK")), (std::vector<int> { 4 }));
    L10n::setLanguage(AppLanguage::korean);

    // The category drop-down shows the category and its menu sets it.
    ids("전체", QString());
    auto* category = find<DorTypedSelect>(QStringLiteral("channel.icon.category"));
    ASSERT_TRUE(category);
    EXPECT_EQ(category->selectedTitle(), QStringLiteral("전체"));
    QMenu* menu = category->open();
    ASSERT_TRUE(menu);
    ASSERT_EQ(menu->actions().size(), 7);
    // Entry 3 of the seven is the drum category. Triggering the action stands for a click, and it
    // must update the picker, its icons and the drop-down's title together.
    menu->actions()[3]->trigger();
    menu->close();
    EXPECT_EQ(picker->category(), QStringLiteral("드럼·타악기"));
    EXPECT_EQ(picker->shown(), drums);
    EXPECT_EQ(category->selectedTitle(), QStringLiteral("드럼·타악기"));

    // Hidden cells are out of the grid, shown ones keep table order.
    ids("전체", QStringLiteral("마이크"));
    // cell() takes the icon's number and not its place among the icons shown, so cell 47 remains
    // the same icon under any filter.
    EXPECT_TRUE(picker->cell(1)->isHidden());
    EXPECT_FALSE(picker->cell(47)->isHidden());

    // The status line describes the chosen icon, not the search: it still names icon 4 while the
    // grid is filtered for 마이크.
    EXPECT_EQ(picker->statusText(), QStringLiteral("4 · 킥 드럼"));
    picker->cell(47)->click();
    EXPECT_EQ(editor->draft().icon, 47);
    EXPECT_EQ(picker->statusText(), QStringLiteral("47 · 마이크 1"));

    open("X32", 80);
    // The placeholder is filled in after the translation, because the lookup needs the text with
    // {0} still in it. Icon 80 is unknown to the picker but is kept until the user chooses
    // another.
    EXPECT_EQ(editor->iconPicker()->statusText(), say("알 수 없는 아이콘 {0} · 선택 전까지 유지").replace(QStringLiteral("{0}"), QStringLiteral("80")));
}

TEST_F(EditorTest, TheGridFirstScrollsToTheCurrentIcon)
{
    // Icon 60 lies far enough down to be centred; for one in the first rows the bar would have to
    // go below 0.
    open("X32", 60);
    QScrollBar* bar = editor->iconPicker()->grid()->verticalScrollBar();
    // The first scroll is delayed, so the grid still stands at the top until firstScrollDelay has
    // passed on the timer.
    EXPECT_EQ(bar->value(), 0);
    timer.advance(ChannelIconPicker::firstScrollDelay);
    const QWidget* cell = editor->iconPicker()->cell(60);
    const QWidget* viewport = editor->iconPicker()->grid()->viewport();
    // The cell's geometry is measured from the top of the scrolled content, so the bar's value is
    // subtracted to get its place in the viewport: a centre at 700 with the bar at 500 is seen at
    // 200.
    const int middle = cell->geometry().center().y() - bar->value();
    EXPECT_NEAR(middle, viewport->height() / 2, 2);

    // A search that finds nothing leaves the grid where it was.
    const int at = bar->value();
    editor->iconPicker()->setSearch(QStringLiteral("zzz"));
    EXPECT_EQ(bar->value(), at);
    editor->iconPicker()->setSearch(QStringLiteral("전"));
    EXPECT_EQ(bar->value(), 0);
}

} // namespace
