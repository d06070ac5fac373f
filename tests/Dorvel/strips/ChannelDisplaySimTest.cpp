// Channel display against the built-in simulated console over loopback: an
// X32 rename stays in the app, an X Air rename reaches the console, and the
// display editor's wait ends confirmed, timed out or on a lost link. The
// editor's 50 ms steps run on a driven clock; only the network is waited for.
#include "Dorvel/controls/ControlEvents.h"
#include "SyncedConsole.h"
#include "WaitFor.h"

#include "l10n/L10n.h"
#include "model/MixerModel.h"
#include "sim/FakeXAir.h"
#include "strips/ChannelDisplayEditor.h"
#include "strips/NameHeader.h"

#include <QAbstractButton>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

using namespace ControlEvents;


// Runs the real model against a simulated console over loopback. A test calls start() first, then
// opens either a name plate or the display editor, both of which refer to the model. Network
// results are awaited with waitFor, while the editor's own steps happen only when the test
// advances the manual timer.
class ChannelDisplaySimTest : public ::testing::Test {
protected:
    void start(const char* model)
    {
        ASSERT_TRUE(startSyncedConsole(sim, m, QString::fromLatin1(model)));
        // The console's colour must already be known to the model, so that a later change is
        // measured against a real starting value.
        ASSERT_TRUE(m->known(QStringLiteral("/ch/01/config/color")));
    }
    void TearDown() override
    {
        // The widgets go first because they refer to the model. The header goes before the window,
        // its Qt parent, which would otherwise delete it while the unique_ptr still owns it.
        // Advancing the timer then runs tasks still due while model and console exist, and the
        // model goes before the console it talks to.
        editor.reset();
        header.reset();
        window.reset();
        timer.advance(10);
        m.reset();
        sim.reset();
    }
    void showHeader()
    {
        window = std::make_unique<QWidget>();
        window->resize(200, 80);
        header = std::make_unique<NameHeader>(*m, Strip::ch(1), window.get());
        header->setGeometry(10, 10, 80, NameHeader::plateHeight);
        window->show();
        window->activateWindow();
        settle();
    }
    void rename(const QString& text)
    {
        // A double-click on the plate opens its inline field. Return is sent straight to that
        // field, so the rename does not depend on the window really having keyboard focus.
        doubleClick(header.get(), QPointF(40, 15));
        settle();
        ASSERT_TRUE(header->editing());
        header->field()->setText(text);
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QCoreApplication::sendEvent(header->field(), &enter);
    }
    void openEditor()
    {
        editor = std::make_unique<ChannelDisplayEditor>(*m, Strip::ch(1), nullptr, &timer);
        editor->show();
        settle();
    }
    void applyColour(int n)
    {
        editor->findChild<QAbstractButton*>(QStringLiteral("channel.color.") + QString::number(n))->click();
        editor->applyButton()->click();
        // The editor has to be waiting as soon as the click returns, before any reply is handled;
        // the tests go on from that state.
        ASSERT_TRUE(editor->waiting());
    }
    int consoleColour() const
    {
        const std::optional<OSC::Arg> v = sim->appValue(QStringLiteral("/ch/01/config/color"));
        // -1 stands for no value, or for one that is not an integer, and so cannot be mistaken for
        // a colour.
        return v && v->asInt() ? int(*v->asInt()) : -1;
    }

    std::unique_ptr<FakeXAir> sim;
    std::unique_ptr<MixerModel> m;
    std::unique_ptr<QWidget> window;
    std::unique_ptr<NameHeader> header;
    // Declaration order matters: the timer refers to the clock and the editor to the timer, and
    // members are destroyed in reverse.
    ManualClock steps;
    ManualTaskTimer timer { steps };
    std::unique_ptr<ChannelDisplayEditor> editor;
};

TEST_F(ChannelDisplaySimTest, X32RenameIsAnAliasTheConsoleNeverSees)
{
    start("X32");
    showHeader();
    const QString before = m->s(QStringLiteral("/ch/01/config/name"));
    rename(QStringLiteral("리드 보컬 (메인)"));
    EXPECT_EQ(m->channelAliases().value(QStringLiteral("ch:1")), QStringLiteral("리드 보컬 (메인)"));
    EXPECT_EQ(m->displayName(Strip::ch(1)), QStringLiteral("리드 보컬 (메인)"));
    EXPECT_EQ(header->face().name, QStringLiteral("리드 보컬 (메인)"));
    // Nothing was handed to the link for the console's name.
    const ParamBox& name = m->box(QStringLiteral("/ch/01/config/name"));
    // An unchanged console name could also mean that a write is still on its way. The model is
    // therefore checked first: nothing written, nothing queued for this address.
    EXPECT_FALSE(name.wrote);
    EXPECT_FALSE(m->writing().contains(name.address()));
    EXPECT_EQ(sim->appValue(QStringLiteral("/ch/01/config/name")), std::optional<OSC::Arg>(OSC::Arg::s(before)));
}

TEST_F(ChannelDisplaySimTest, XAirRenameWritesTheConsoleName)
{
    start("XR18");
    showHeader();
    rename(QStringLiteral("킥 드럼 인사이드 마이크"));
    // The typed name has 13 characters, 33 bytes in UTF-8. The console is expected to hold the
    // first 12, which are 30 bytes, so the cut falls between whole characters.
    const OSC::Arg cut = OSC::Arg::s(QStringLiteral("킥 드럼 인사이드 마이"));
    ASSERT_TRUE(waitFor([&] { return sim->appValue(QStringLiteral("/ch/01/config/name")) == cut; }));
    ASSERT_TRUE(waitFor([&] { return m->box(QStringLiteral("/ch/01/config/name")).heard == cut; }));
    EXPECT_TRUE(m->channelAliases().isEmpty());
}

TEST_F(ChannelDisplaySimTest, EditorClosesOnceTheConsoleConfirms)
{
    start("X32");
    openEditor();
    applyColour(11);
    ASSERT_TRUE(waitFor([&] { return consoleColour() == 11; }));
    // The console having the value is not enough; the model must have heard it back. Even then the
    // editor stays open until its next step, which is why it is still visible before the timer is
    // advanced.
    ASSERT_TRUE(waitFor([&] { return m->box(QStringLiteral("/ch/01/config/color")).heard == OSC::Arg::i(11); }));
    EXPECT_TRUE(editor->isVisible());
    timer.advance(ChannelDisplayEditor::confirmInterval);
    EXPECT_FALSE(editor->isVisible());
    EXPECT_EQ(editor->result(), QDialog::Accepted);
}

TEST_F(ChannelDisplaySimTest, EditorGivesUpWhenTheConsoleKeepsItsValue)
{
    start("XR18");
    // The simulated console ignores writes to this colour, so its old value is what the model
    // hears back.
    sim->setDropWrites(QStringLiteral("/ch/01/config/color"), 1000);
    openEditor();
    const double started = m->now();
    applyColour(4);
    // The re-ask brings the console's unchanged value back.
    ASSERT_TRUE(waitFor([&] { return m->box(QStringLiteral("/ch/01/config/color")).heardAt > started; }));
    // Checks the exact length of the wait: after confirmTests - 1 steps the editor is still
    // waiting, and the next step ends it. The sheet then stays open with its message and can be
    // applied again.
    for (int i = 1; i < ChannelDisplayEditor::confirmTests; ++i) {
        timer.advance(ChannelDisplayEditor::confirmInterval);
        ASSERT_TRUE(editor->waiting()) << i;
    }
    timer.advance(ChannelDisplayEditor::confirmInterval);
    EXPECT_FALSE(editor->waiting());
    EXPECT_TRUE(editor->isVisible());
    EXPECT_EQ(editor->message(),
              L10n::text(QStringLiteral("본체 응답을 확인하지 못했습니다. 창을 닫고 현재 값을 확인해 주세요.")));
    EXPECT_TRUE(editor->applyButton()->isEnabled());
}

TEST_F(ChannelDisplaySimTest, ALostLinkEndsTheWait)
{
    start("X32");
    openEditor();
    applyColour(2);
    m->disconnectConsole();
    // One step is enough here, since a lost link ends the wait without using up the remaining
    // tries. Apply stays disabled, unlike after a timeout.
    timer.advance(ChannelDisplayEditor::confirmInterval);
    EXPECT_FALSE(editor->waiting());
    EXPECT_EQ(editor->message(), L10n::text(QStringLiteral("연결 상태가 바뀌었습니다. 현재 값을 확인해 주세요.")));
    EXPECT_FALSE(editor->applyButton()->isEnabled());
}

TEST_F(ChannelDisplaySimTest, ThePlatesEditorGoesWithTheLink)
{
    start("X32");
    showHeader();
    header->openDisplayEditor();
    settle();
    ASSERT_TRUE(header->displayEditor());
    header->displayEditor()->findChild<QAbstractButton*>(QStringLiteral("channel.color.6"))->click();
    header->displayEditor()->apply();
    ASSERT_TRUE(header->displayEditor()->waiting());
    m->disconnectConsole();
    // The link goes down on its own thread; the header hears of it when the
    // model's status changes on this one, however long that takes.
    ASSERT_TRUE(waitFor([&] { return m->status() != MixerModel::Status::connected; }));
    settle();
    EXPECT_FALSE(header->displayEditor());
}

} // namespace
