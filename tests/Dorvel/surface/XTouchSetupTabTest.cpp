// The X-Touch setup tab over a controller on the fake MIDI system: the
// device list, picking on the picture, what may be pressed when, the
// questions, the layout name, and the editor of the picked control down to
// the surface.
#include "ControllerFixture.h"

#include "controls/shared/DorSegment.h"
#include "controls/shared/DorToggleFace.h"
#include "controls/shared/DorTypedSelect.h"
#include "l10n/L10n.h"
#include "setup/SetupSheet.h"
#include "shell/DorvelApp.h"
#include "surface/XTouchDeviceView.h"
#include "surface/XTouchSetupTab.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>

#include <map>

namespace {

using P = XTouchPicturePart;
using Entries = QList<std::pair<QString, QString>>;

// The tests press the tab's own widgets and read the outcome from the controller, the saved
// settings and the recorded MIDI and console traffic. The usual order is plug() for the device,
// make() for the controller, then open() for the tab. The tab is built over the model and the
// controller, so a test that builds either of them again drops the tab first.
class XTouchSetupTabTest : public ControllerFixture {
protected:
    // Korean is set after the base fixture is up, because the expected texts below are Korean
    // literals.
    void SetUp() override
    {
        ControllerFixture::SetUp();
        L10n::setLanguage(L10n::Language::korean);
    }
    // The tab goes while the model and the controller it was built over are still there.
    void TearDown() override { t.reset(); }

    XTouchSetupTab& open()
    {
        // make_unique builds the new tab before the assignment destroys the old one. A test that
        // opens a second tab therefore calls t.reset() first, so that two tabs never follow one
        // controller at the same time.
        t = std::make_unique<XTouchSetupTab>(*m, *c);
        return *t;
    }
    // Lets the views follow what changed.
    static void settle() { QCoreApplication::processEvents(); }

    // Chooses the entry of a drop-down labelled `label`, as a click would.
    static void choose(DorTypedSelect* select, const QString& label)
    {
        // An ASSERT in a helper leaves the helper and not the test, so after a failed choice the
        // test goes on and later expectations may fail as well. Read the first failure first.
        ASSERT_TRUE(select);
        QMenu* menu = select->open();
        ASSERT_TRUE(menu) << select->objectName().toStdString();
        QAction* hit = nullptr;
        // The search has no break: if two entries carried the same label, the last would be taken.
        for (QAction* a : menu->actions())
            if (a->text() == label)
                hit = a;
        ASSERT_TRUE(hit) << label.toStdString();
        // trigger() fires the action without needing the menu on screen, and it does not close the
        // menu, so close() follows by hand.
        hit->trigger();
        menu->close();
        settle();
    }

    // The binding editors of the shown inspector, in order.
    QList<QWidget*> editors() const
    {
        // For a knob the turn is at 0 and the push at 1. A button has one editor, and a fader or a
        // layer key has none. The list belongs to the inspector shown now, so ask again after
        // another part is picked.
        return t->shownInspector()->findChildren<QWidget*>(QStringLiteral("xtouch-binding-editor"));
    }
    // The rows an editor shows now, by name.
    static QStringList shownRows(QWidget* editor)
    {
        QStringList rows;
        // The names are tried in this fixed order, so expected lists must be written in it too:
        // action, target, band, send, fine.
        for (const char* name : {"binding-action", "binding-target", "binding-band", "binding-send", "binding-fine"}) {
            QWidget* row = editor->findChild<QWidget*>(QString::fromUtf8(name));
            // isHidden() asks whether the row itself was hidden. isVisible() would be false for
            // every row here, because most tests never show the tab. mid(8) cuts the prefix
            // "binding-", so "binding-band" becomes "band".
            if (row && !row->isHidden())
                rows << QString::fromUtf8(name).mid(8);
        }
        return rows;
    }
    // Gives null when the editor has no select of that name, which choose() then reports as a
    // failure.
    static DorTypedSelect* row(QWidget* editor, const char* name)
    {
        return editor->findChild<DorTypedSelect*>(QString::fromUtf8(name));
    }

    // Returns a copy. A test can change it freely, and nothing reaches the controller until it is
    // handed to updateLayout().
    XTouchLayout active() const { return c->library().active(); }

    std::unique_ptr<XTouchSetupTab> t;
};

TEST_F(XTouchSetupTabTest, DeviceListKeepsAMissingSavedDeviceAtItsEnd)
{
    const QString automatic = QStringLiteral("자동 (X-TOUCH)");
    // An entry pairs the name that gets stored with the label that is shown. The automatic choice
    // has an empty name.
    struct Case {
        const char* what;
        std::vector<const char*> ports;
        QString saved;
        Entries entries;
        QString shown;
    };
    // In the second case two ports and the automatic entry make three, and the absent saved device
    // is added as a fourth with its mark. In the third case the saved "(2)" finds the one port
    // left of that name, so no missing entry is added and the plain name is shown.
    const Case cases[] = {
        {"nothing found, nothing saved", {}, {}, {{{}, automatic}}, automatic},
        {"saved device absent",
         {"X-TOUCH COMPACT", "USB Keys"},
         QStringLiteral("X-TOUCH ONE"),
         {{{}, automatic},
          {QStringLiteral("X-TOUCH COMPACT"), QStringLiteral("X-TOUCH COMPACT")},
          {QStringLiteral("USB Keys"), QStringLiteral("USB Keys")},
          {QStringLiteral("X-TOUCH ONE"), QStringLiteral("X-TOUCH ONE (없음)")}},
         QStringLiteral("X-TOUCH ONE (없음)")},
        {"the second of a name, the first unplugged: the one left is it",
         {"X-TOUCH COMPACT"},
         QStringLiteral("X-TOUCH COMPACT (2)"),
         {{{}, automatic}, {QStringLiteral("X-TOUCH COMPACT"), QStringLiteral("X-TOUCH COMPACT")}},
         QStringLiteral("X-TOUCH COMPACT")},
        {"a nameless port gets no entry",
         {"", "USB Keys"},
         QStringLiteral("USB Keys"),
         {{{}, automatic}, {QStringLiteral("USB Keys"), QStringLiteral("USB Keys")}},
         QStringLiteral("USB Keys")},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        // The tab of the last case must be gone before make() builds the controller anew.
        t.reset();
        // A fresh state unplugs the ports of the case before, which would otherwise add up.
        midi = FakeMidiBackend::State{};
        for (const char* name : k.ports)
            plug(port(name));
        // Written before make(), so the new controller starts out with the saved device.
        settings->setValue(QStringLiteral("xtouchDevice"), k.saved);
        make();
        open();
        EXPECT_EQ(t->deviceOptions(), k.entries);
        EXPECT_EQ(t->deviceSelect()->selectedTitle(), k.shown);
    }
    // Choosing another entry drops the missing one.
    c->setPreferred(QStringLiteral("X-TOUCH ONE"));
    settle();
    // The ports of the last case are still plugged. The automatic entry, USB Keys and the missing
    // X-TOUCH ONE make three, and the nameless port is not counted.
    EXPECT_EQ(t->deviceSelect()->labels().size(), 3);
    choose(t->deviceSelect(), automatic);
    EXPECT_EQ(c->preferred(), QString());
    EXPECT_EQ(t->deviceSelect()->labels(), (QStringList{automatic, QStringLiteral("USB Keys")}));
}

TEST_F(XTouchSetupTabTest, PickingALayerKeyEditsThatLayerUntilAnotherLayerIsPicked)
{
    make();
    open();
    // Parts count from 0 and their titles from 1, so knob(15) is the one titled 16. It is what a
    // new tab has picked.
    EXPECT_EQ(t->selected(), P::knob(15));
    EXPECT_EQ(t->partTitle()->text(), QStringLiteral("노브 16"));
    // Both the variable and the static record outlive a test, so they are cleared here. Otherwise
    // the check below that nothing was recorded could fail on leftovers.
    qunsetenv("DORVEL_UI_SMOKE");
    XTouchSetupTab::smokeSelected.reset();

    // The layer B key, clicked on the picture.
    t->picture()->resize(500, 387);
    // The point belongs to the size set just above: 455 of 500 across and 344 of 387 down. With
    // another size, or another picture, it has to be measured again.
    QTest::mouseClick(t->picture(), Qt::LeftButton, {}, QPoint(455, 344));
    EXPECT_EQ(t->selected(), P::layer(1));
    // One click on the picture has to move everything that names the layer: the segment, the
    // status line, the text of the apply button and the lit key.
    EXPECT_EQ(t->editLayer(), 1);
    EXPECT_EQ(t->layerSegment()->selected(), 1);
    EXPECT_EQ(t->layerLine()->text(), QStringLiteral("레이어 B · 변경 시 자동 저장"));
    EXPECT_EQ(t->applyButton()->text(), QStringLiteral("장비에 B 적용"));
    EXPECT_TRUE(t->picture()->lit(P::layer(1)));

    t->select(P::knob(2));
    EXPECT_EQ(t->editLayer(), 1) << "a knob keeps the layer";
    EXPECT_EQ(t->partTitle()->text(), QStringLiteral("노브 3"));
    EXPECT_FALSE(XTouchSetupTab::smokeSelected) << "recorded only for the interface audit";

    // Set with an empty value, which is already enough to turn the recording on. It is unset right
    // after the call, so later picks leave no record.
    qputenv("DORVEL_UI_SMOKE", "");
    t->select(P::layer(0));
    qunsetenv("DORVEL_UI_SMOKE");
    EXPECT_EQ(XTouchSetupTab::smokeSelected, P::layer(0));
    EXPECT_EQ(t->editLayer(), 0);
    // Cleared again, because the record is static and would be seen by whichever test runs next.
    XTouchSetupTab::smokeSelected.reset();
}

TEST_F(XTouchSetupTabTest, OnlyPushingALayerAndDeletingTheLastLayoutAreRefused)
{
    struct Case {
        bool device;
        XTouchProtocol mode;
        bool apply;
    };
    // Pushing a layer needs both a device and standard mode. Either one missing disables the
    // button, and the last case leaves both in place for the checks after the loop.
    const Case cases[] = {
        {false, XTouchProtocol::standard, false},
        {true, XTouchProtocol::mc, false},
        {true, XTouchProtocol::standard, true},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(std::to_string(k.device) + " " + std::to_string(int(k.mode)));
        t.reset();
        midi = FakeMidiBackend::State{};
        if (k.device)
            plug(xtouch());
        make();
        open();
        EXPECT_EQ(t->deviceLine()->text(), k.device ? QStringLiteral("X-TOUCH COMPACT") : QStringLiteral("기기 연결 전"));
        choose(t->modeSelect(), k.mode == XTouchProtocol::mc ? QStringLiteral("기존 배치") : QStringLiteral("사용자 지정"));
        EXPECT_EQ(c->protocolMode(), k.mode);
        EXPECT_EQ(t->applyButton()->isEnabled(), k.apply);
    }
    // Standard mode with a device: pushing layer B tells the device.
    t->setEditLayer(1);
    // take() empties the record, so the next take() holds just the bytes sent by the click.
    midi.take();
    t->applyButton()->click();
    // 0xC0 is a MIDI program change on the first channel. The program number is the layer counted
    // from 0, so layer B is 1.
    EXPECT_EQ(midi.take(), (MIDIBytes{0xC0, 0x01}));

    ASSERT_EQ(c->library().layouts.size(), 1);
    // The one remaining layout cannot be deleted. Duplicating it makes two, and deleting is
    // offered again.
    EXPECT_FALSE(t->deleteAction()->isEnabled());
    t->duplicateAction()->trigger();
    settle();
    ASSERT_EQ(c->library().layouts.size(), 2);
    // The copy is appended after the original and becomes the selected layout.
    EXPECT_EQ(c->library().selected, c->library().layouts.at(1).id);
    EXPECT_TRUE(t->deleteAction()->isEnabled());
    EXPECT_EQ(t->layoutSelect()->labels().size(), 2);
}

TEST_F(XTouchSetupTabTest, ChannelShowsFromOneAndOnlyTheLastThreeUnknownInputs)
{
    make();
    open();
    // Channels are stored as 0 to 15 and shown as 1 to 16. The values just outside, 16 and -1,
    // show the prompt to choose instead of a number.
    const struct {
        int channel;
        const char* shown;
    } channels[] = {{0, "1"}, {15, "16"}, {16, "선택하세요"}, {-1, "선택하세요"}};
    for (const auto& k : channels) {
        c->setChannel(k.channel);
        EXPECT_EQ(t->channelSelect()->selectedTitle(), QString::fromUtf8(k.shown)) << k.channel;
    }
    EXPECT_TRUE(t->unknownLine()->isHidden());

    plug(xtouch());
    // The device is plugged after make() here, so the controller has to be told to look again.
    c->rescan();
    // Five note-on messages that the surface has no meaning for, two more than the line has room
    // for.
    for (int n : {120, 121, 122, 123, 124})
        play({0x90, uint8_t(n), 0x7F});
    settle();
    ASSERT_GE(c->unknown().size(), 5);
    // With five inputs this starts at index 2 and keeps the last three, oldest first.
    const QStringList last = c->unknown().mid(c->unknown().size() - 3);
    EXPECT_FALSE(t->unknownLine()->isHidden());
    EXPECT_EQ(t->unknownLine()->text(), QStringLiteral("미해석 입력: ") + last.join(QStringLiteral(" · ")));
}

TEST_F(XTouchSetupTabTest, ResetRestoresTheBindingsUnderTheSameNameAndDeleteAsksFirst)
{
    make();
    open();
    t->detailsToggle()->click();
    t->nameField()->selectAll();
    QTest::keyClicks(t->nameField(), QStringLiteral("Live"));
    // Taken after the typing, so it carries the name "Live". A copy made earlier would put the old
    // name back through updateLayout().
    XTouchLayout edited = active();
    edited.layers[1].buttons[4] = XTouchBinding::make(XTouchAction::solo, QStringLiteral("bank:2"));
    c->updateLayout(edited);
    settle();
    const QUuid id = active().id;
    // Guards the test itself: if the edit had left the default bindings in place, the reset below
    // would pass without doing anything. The name given to the fresh layout does not matter, as
    // just the layers are compared.
    ASSERT_NE(active().layers, XTouchLayout(QStringLiteral("x")).layers);

    // Any way out but the reset button changes nothing.
    t->resetAction()->trigger();
    // trigger() returns while the question is still open, so the test can reach it and answer.
    // After the answer and a settle() the accessor gives null again.
    ASSERT_TRUE(t->resetQuestion());
    t->resetQuestion()->reject();
    settle();
    EXPECT_FALSE(t->resetQuestion());
    EXPECT_EQ(active(), edited);

    t->resetAction()->trigger();
    ASSERT_TRUE(t->resetQuestion());
    EXPECT_EQ(t->resetQuestion()->text(), QStringLiteral("현재 배치를 기본 공연 배치로 되돌릴까요?"));
    // The button is found by its object name, so the lookup does not depend on the language.
    t->resetQuestion()->findChild<QPushButton*>(QStringLiteral("confirm"))->click();
    settle();
    // The reset works on the layout in place: id and name stay, the bindings go back to the
    // default, and no second layout appears.
    EXPECT_EQ(active().id, id);
    EXPECT_EQ(active().name, QStringLiteral("Live"));
    EXPECT_EQ(active().layers, XTouchLayout(QStringLiteral("x")).layers);
    EXPECT_EQ(c->library().layouts.size(), 1);

    // The duplicate becomes the selected layout, so the delete that follows is aimed at the copy
    // and the original must survive.
    c->duplicateLayout();
    settle();
    const QUuid copy = c->library().selected;
    t->deleteAction()->trigger();
    ASSERT_TRUE(t->deleteQuestion());
    t->deleteQuestion()->findChild<QPushButton*>(QStringLiteral("confirm"))->click();
    settle();
    ASSERT_EQ(c->library().layouts.size(), 1);
    EXPECT_NE(c->library().layouts.front().id, copy);
    // Once the copy is gone, the selection falls back to the layout that is left.
    EXPECT_EQ(c->library().selected, id);
}

TEST_F(XTouchSetupTabTest, KnobWithAnEarlierEncodingOffersTheWayBack)
{
    make();
    XTouchLayout layout = active();
    // The two knobs sit on different layers, so the cases can tell a check of the edited layer
    // from a check of any layer.
    layout.layers[1].knobs[5].encoding = XTouchEncoding::twosComplement;
    layout.layers[0].knobs[6].encoding = XTouchEncoding::relative;
    c->updateLayout(layout);
    open();
    // Knob 5 is offered the reset on layer B and not on layer A, where it is still absolute.
    // Button 5 and fader 5 share its number and must not be offered it, so the kind of the part
    // counts too.
    const struct {
        int layer;
        P part;
        bool offered;
    } cases[] = {
        {1, P::knob(5), true}, {0, P::knob(5), false}, {0, P::knob(6), true},
        {1, P::button(5), false}, {1, P::fader(5), false},
    };
    for (const auto& k : cases) {
        // The layer is set first, and picking a knob, button or fader then keeps it.
        t->setEditLayer(k.layer);
        t->select(k.part);
        EXPECT_EQ(!t->encodingReset()->isHidden(), k.offered) << k.layer << " " << k.part.n;
    }
    t->setEditLayer(1);
    t->select(P::knob(5));
    t->encodingReset()->click();
    settle();
    // The click changes the picked knob on the edited layer. Knob 6 on layer A keeps its encoding,
    // and the button hides itself since there is nothing left to reset.
    EXPECT_EQ(active().layers[1].knobs[5].encoding, XTouchEncoding::absolute);
    EXPECT_EQ(active().layers[0].knobs[6].encoding, XTouchEncoding::relative);
    EXPECT_TRUE(t->encodingReset()->isHidden());
}

TEST_F(XTouchSetupTabTest, TypedLayoutNameIsStoredAtOnceAndKeepsTheConsoleUndo)
{
    plug(xtouch());
    make();
    open();
    t->detailsToggle()->click();
    EXPECT_FALSE(t->details()->isHidden());
    // The console's own value of 0.5 arrives before the manual write of 0.3. That write leaves an
    // undo entry, and the rest of the test watches whether the entry survives.
    hear(QStringLiteral("/ch/01/mix/fader"), OSC::Arg::f(0.5f));
    advance(1);
    ASSERT_TRUE(m->manualWrite(QStringLiteral("/ch/01/mix/fader"), OSC::Arg::f(0.3f)));
    ASSERT_TRUE(m->manualEdits().entry());

    t->nameField()->selectAll();
    // keyClicks() sends the letters one at a time, so the name changes on each of the four
    // keystrokes, with no Enter and no loss of focus needed.
    QTest::keyClicks(t->nameField(), QStringLiteral("Band"));
    EXPECT_EQ(active().name, QStringLiteral("Band"));
    {
        // Starts as true, so the expectation below holds only if load() itself clears it.
        bool rejected = true;
        // Read back from the saved bytes and not from the controller, which proves that the name
        // has been written out already.
        const XTouchLibrary stored =
            XTouchLibrary::load(settings->value(QStringLiteral("xtouchLibrary")).toByteArray(), &rejected);
        EXPECT_FALSE(rejected);
        EXPECT_EQ(stored.active().name, QStringLiteral("Band"));
    }
    EXPECT_TRUE(m->manualEdits().entry()) << "a name keystroke keeps the console's undo";
    EXPECT_EQ(c->surface().layout().name, QStringLiteral("Band"));

    // A binding edited in the inspector keeps it too.
    choose(row(editors().at(0), "binding-action"), L10n::display(XTouchAction(XTouchAction::gain).title()));
    EXPECT_TRUE(m->manualEdits().entry());

    // Clearing the field stores the empty name; the page sets no rule.
    t->nameField()->selectAll();
    QTest::keyClick(t->nameField(), Qt::Key_Backspace);
    EXPECT_EQ(active().name, QString());

    // A new channel changes what the surface wrote: that clears it.
    choose(t->channelSelect(), QStringLiteral("3"));
    // The drop-down counts from 1 and the controller from 0, so the entry "3" becomes channel 2.
    EXPECT_EQ(c->channel(), 2);
    EXPECT_FALSE(m->manualEdits().entry());
}

// ---- the editor of the picked control -------------------------------------------------

TEST_F(XTouchSetupTabTest, EditOfKnobThreePushOnLayerBReachesTheSurface)
{
    plug(xtouch());
    make();
    c->setProtocolMode(XTouchProtocol::standard);
    open();
    const XTouchLayout before = active();
    // Picking the layer B key switches the edited layer, and the knob picked next stays on it.
    t->select(P::layer(1));
    t->select(P::knob(3));
    ASSERT_EQ(editors().size(), 2);
    QWidget* push = editors().at(1);
    EXPECT_EQ(push->findChild<QLabel*>(QStringLiteral("binding-title"))->text(), QStringLiteral("눌렀을 때"));

    // The two choices are stored one after the other, and both go to the push, which is the second
    // editor.
    choose(row(push, "binding-action"), L10n::display(XTouchAction(XTouchAction::mute).title()));
    choose(row(push, "binding-target"), QStringLiteral("05 고정"));
    // Built from the copy taken before the edits with two fields changed, so a stray change to any
    // other control or layer fails the comparison.
    XTouchLayout expected = before;
    expected.layers[1].knobs[3].push.action = XTouchAction::mute;
    expected.layers[1].knobs[3].push.target = QStringLiteral("/ch/05");
    EXPECT_EQ(active(), expected) << "that binding and nothing else";
    EXPECT_EQ(c->surface().layout(), expected);

    // Knob 3's push on layer B, as the device sends it.
    hear(QStringLiteral("/ch/05/mix/on"), OSC::Arg::i(1));
    // A fresh record, so that what is read below comes from the press.
    rec = RecordingLinkPort::Record{};
    // On layer B the push of knob n sends note 55 + n, here 58. The second message, a note-on with
    // velocity 0, is the MIDI way to say released.
    play({0x90, 55 + 3, 0x7F});
    play({0x90, 55 + 3, 0x00});
    ASSERT_FALSE(rec.sets.empty());
    // The address holds "on", not "muted", so muting a channel that is on writes 0.
    EXPECT_EQ(rec.sets.back(), (std::pair{QStringLiteral("/ch/05/mix/on"), OSC::Arg::i(0)}));
}

TEST_F(XTouchSetupTabTest, RowsFollowTheStoredBinding)
{
    make();
    XTouchLayout layout = active();
    // The fine switch is offered for a relative encoding, so the knob needs one for that row to
    // appear.
    layout.layers[0].knobs[2].encoding = XTouchEncoding::relative;
    layout.layers[0].knobs[2].turn = {XTouchAction::send, QStringLiteral("bank:1"), 3, false};
    layout.layers[0].knobs[4].push = XTouchBinding::make(XTouchAction::eqGain, QStringLiteral("selected"), 1);
    // Knob 4 is relative as well. That its push shows no fine switch is therefore due to being a
    // push and not to the encoding.
    layout.layers[0].knobs[4].encoding = XTouchEncoding::relative;
    c->updateLayout(layout);
    open();
    const auto display = [](XTouchAction::Value a) { return L10n::display(XTouchAction(a).title()); };

    // A turn on send 3, switched to EQ gain: band 4 chosen, target kept.
    t->select(P::knob(2));
    QWidget* turn = editors().at(0);
    EXPECT_EQ(shownRows(turn), (QStringList{"action", "target", "send", "fine"}));
    // The stored index counts from 0, so 3 is the fourth send target of the console's profile.
    EXPECT_EQ(row(turn, "binding-send")->selectedTitle(), m->profile().sendTargets().at(3).label());
    choose(row(turn, "binding-action"), display(XTouchAction::eqGain));
    EXPECT_EQ(shownRows(turn), (QStringList{"action", "target", "band", "fine"}));
    // Send and band share one stored index. The 3 that meant the fourth send is carried over and
    // reads as band 4.
    EXPECT_EQ(row(turn, "binding-band")->selectedTitle(), QStringLiteral("4"));
    EXPECT_EQ(active().layers[0].knobs[2].turn, (XTouchBinding{XTouchAction::eqGain, QStringLiteral("bank:1"), 3, false}));
    // The same editor is used after each change of action: its rows are hidden and shown in place,
    // so the pointer stays good while the knob stays picked.
    choose(row(turn, "binding-action"), display(XTouchAction::bank));
    EXPECT_EQ(shownRows(turn), (QStringList{"action"})) << "no fine switch for a non-parameter action";

    // A push on EQ gain: the band, never the fine switch.
    t->select(P::knob(4));
    EXPECT_EQ(shownRows(editors().at(1)), (QStringList{"action", "target", "band"}));

    // An absolute knob never offers the fine switch.
    t->select(P::knob(0));
    // Pan is a parameter that can be turned, so the missing fine row comes from the knob's
    // absolute encoding alone.
    choose(row(editors().at(0), "binding-action"), display(XTouchAction::pan));
    EXPECT_EQ(shownRows(editors().at(0)), (QStringList{"action", "target"}));

    // Buttons: a target for mute, nothing more for the next page.
    t->select(P::button(9));
    ASSERT_EQ(editors().size(), 1);
    QWidget* press = editors().at(0);
    choose(row(press, "binding-action"), display(XTouchAction::mute));
    EXPECT_EQ(shownRows(press), (QStringList{"action", "target"}));
    choose(row(press, "binding-action"), display(XTouchAction::nextPage));
    EXPECT_EQ(shownRows(press), (QStringList{"action"}));
    // The press editor lists the actions in XTouchAction::presses and no others.
    EXPECT_EQ(row(press, "binding-action")->labels().size(), int(XTouchAction::presses.size()));

    // A stored send beyond this console stays, listed as missing.
    layout = active();
    // Index 40 lies past this console's sends. Send is also a turn action, so one stored binding
    // checks both the missing send and an action that the press list does not contain.
    layout.layers[0].buttons[9] = {XTouchAction::send, QStringLiteral("selected"), 40, false};
    c->updateLayout(layout);
    settle();
    EXPECT_EQ(row(press, "binding-send")->labels().last(), QStringLiteral("이 믹서에 없는 센드"));
    EXPECT_EQ(row(press, "binding-send")->selectedTitle(), QStringLiteral("이 믹서에 없는 센드"));
    EXPECT_EQ(row(press, "binding-action")->selectedTitle(), QStringLiteral("선택하세요"))
        << "a turn action stored on a press";
}

TEST_F(XTouchSetupTabTest, TargetOptionsFollowTheConsole)
{
    make();
    XTouchLayout layout = active();
    // Channel 17 exists on an X32 and not on an XR18, so one stored target covers the listed and
    // the missing case.
    layout.layers[0].knobs[0].turn = XTouchBinding::make(XTouchAction::pan, QStringLiteral("/ch/17"));
    c->updateLayout(layout);
    const struct {
        const char* console;
        int strips;
        bool missing;
    } cases[] = {{"XR18", int(MixerProfile::xr18().allStrips().size()), true},
                 {"X32", int(MixerProfile::x32().allStrips().size()), false}};
    for (const auto& k : cases) {
        SCOPED_TRACE(k.console);
        // Taken down from the outside in: the tab, then the controller, then build() for the other
        // console. Another order would leave the tab or the controller over something already
        // gone.
        t.reset();
        c.reset();
        build(QString::fromUtf8(k.console));
        make();
        c->updateLayout(layout);
        open();
        const Entries options = t->targetOptions();
        // One entry for the selected channel, eight for the places in the bank, then one for each
        // strip. The first fixed strip is therefore at index 9.
        ASSERT_EQ(options.size(), 1 + 8 + k.strips);
        EXPECT_EQ(options.at(0), (std::pair{QStringLiteral("selected"), QStringLiteral("현재 선택 채널")}));
        EXPECT_EQ(options.at(1), (std::pair{QStringLiteral("bank:0"), QStringLiteral("현재 뱅크 1번")}));
        EXPECT_EQ(options.at(8), (std::pair{QStringLiteral("bank:7"), QStringLiteral("현재 뱅크 8번")}));
        EXPECT_EQ(options.at(9), (std::pair{QStringLiteral("/ch/01"), QStringLiteral("01 고정")}));

        t->select(P::knob(0));
        DorTypedSelect* target = row(editors().at(0), "binding-target");
        // A missing target adds one row to this drop-down. It is not part of targetOptions(),
        // which lists what the console really has.
        EXPECT_EQ(target->labels().size(), options.size() + (k.missing ? 1 : 0));
        EXPECT_EQ(target->labels().count(QStringLiteral("이 믹서에 없는 대상")), k.missing ? 1 : 0);
        EXPECT_EQ(target->selectedTitle(), k.missing ? QStringLiteral("이 믹서에 없는 대상") : QStringLiteral("17 고정"));
    }
}

TEST_F(XTouchSetupTabTest, FadersAndLayerKeysExplainAndTheModeHintFollowsTheMode)
{
    make();
    open();
    // Faders 0 to 7 follow the current bank and fader 8 is the master, so both ends of the bank
    // and the exception are covered.
    const struct {
        P part;
        const char* first;
    } cases[] = {
        {P::fader(0), "현재 뱅크의 1번째 채널을 조절합니다."},
        {P::fader(7), "현재 뱅크의 8번째 채널을 조절합니다."},
        {P::fader(8), "앱 오른쪽 마스터를 조절합니다."},
        {P::layer(1), "레이어 B의 배치를 편집합니다."},
        {P::knob(1), "돌렸을 때"},
        {P::button(30), "눌렀을 때"},
    };
    for (const XTouchProtocol mode : {XTouchProtocol::mc, XTouchProtocol::standard}) {
        c->setProtocolMode(mode);
        for (const auto& k : cases) {
            SCOPED_TRACE(k.first);
            t->select(k.part);
            // Lets the inspector for the new part settle before its labels are searched.
            settle();
            const QList<QLabel*> texts = t->shownInspector()->findChildren<QLabel*>();
            ASSERT_GE(texts.size(), 2);
            EXPECT_EQ(texts.front()->text(), QString::fromUtf8(k.first));
            const QLabel* hint = t->shownInspector()->findChild<QLabel*>(QStringLiteral("xtouch-mode-hint"));
            ASSERT_TRUE(hint);
            // The hint is present in both modes and merely hidden in standard mode, which is why
            // it is looked up first and its hidden state checked after.
            EXPECT_EQ(!hint->isHidden(), mode == XTouchProtocol::mc);
            // An equality in both directions: faders and layer keys have no editor, and knobs and
            // buttons must have at least one.
            EXPECT_EQ(editors().isEmpty(), k.part.is(P::Kind::fader) || k.part.is(P::Kind::layer));
        }
    }
}

TEST_F(XTouchSetupTabTest, PictureLabelsFollowTheTurnAndThePressOnTheEditedLayer)
{
    make();
    open();
    t->setEditLayer(1);
    XTouchLayout layout = active();
    layout.layers[1].knobs[6].turn.action = XTouchAction::gain;
    layout.layers[1].knobs[6].push.action = XTouchAction::solo;
    // Button 24 gets a different action on each layer, so a label read from the wrong layer would
    // fail.
    layout.layers[1].buttons[24].action = XTouchAction::mute;
    layout.layers[0].buttons[24].action = XTouchAction::select;
    c->updateLayout(layout);
    const auto display = [](XTouchAction::Value a) { return L10n::display(XTouchAction(a).title()); };
    const struct {
        P part;
        QString label;
    } cases[] = {
        {P::knob(6), QStringLiteral("노브 7 · ") + display(XTouchAction::gain)},
        {P::button(24), QStringLiteral("하단 숫자 1 · ") + display(XTouchAction::mute)},
        {P::fader(8), QStringLiteral("마스터 페이더")},
        {P::layer(0), QStringLiteral("레이어 A")},
    };
    // No settle() is needed here: controlLabel() answers from the layout as it stands at the call.
    for (const auto& k : cases)
        EXPECT_EQ(t->controlLabel(k.part), k.label);
    layout.layers[1].knobs[6].push.action = XTouchAction::mute;
    c->updateLayout(layout);
    EXPECT_EQ(t->controlLabel(P::knob(6)), cases[0].label) << "the push is not in the label";
}

TEST_F(XTouchSetupTabTest, SetupSheetShowsTheTabAndAKnobsNewTurnInItsLabel)
{
    SetupSheet::Tabs tabs;
    // This constructor is given no controller, and the tab then works on the shared one, as
    // checked below.
    tabs.xtouch = [](MixerModel& model, QWidget* parent) -> QWidget* { return new XTouchSetupTab(model, parent); };
    // Read while the sheet is being built to choose the opening tab. It is static, so it is
    // cleared right after, or later sheets would open on this tab too.
    SetupSheet::captureTab() = SetupTab::xtouch;
    SetupSheet sheet(*m, tabs);
    SetupSheet::captureTab().reset();
    sheet.show();
    settle();
    XTouchSetupTab* shown = sheet.findChild<XTouchSetupTab*>();
    ASSERT_TRUE(shown);
    EXPECT_EQ(&shown->controller(), &XTouchController::shared());
    XTouchSetupTab& tab = *shown;
    ASSERT_TRUE(tab.isVisible());

    tab.select(P::knob(0));
    QWidget* turn = tab.shownInspector()->findChildren<QWidget*>(QStringLiteral("xtouch-binding-editor")).at(0);
    const QString eqQ = L10n::display(XTouchAction(XTouchAction::eqQ).title());
    choose(row(turn, "binding-action"), eqQ);
    EXPECT_EQ(XTouchController::shared().library().active().layers[0].knobs[0].turn.action, XTouchAction::eqQ);

    // The pointer over knob 1 of the picture shows what it does now.
    XTouchDeviceView* picture = tab.picture();
    // The picture keeps its proportions inside the view, so its width is limited by the view's
    // width or by its height, whichever is tighter. At an aspect of 0.5, a view of 400 by 100
    // would hold a picture 200 wide.
    const double w = std::min<double>(picture->width(), picture->height() / XTouchPictureHit::aspect);
    // The hit areas scale with the picture, so the point is worked out from the real size and not
    // fixed. The first area is knob 1.
    const QPoint at = XTouchPictureHit::all().front().hotRect(QSizeF(w, w * XTouchPictureHit::aspect)).center().toPoint();
    // A move with no button held is plain hovering. sendEvent() delivers it before returning, so
    // the tooltip can be read on the next line.
    QMouseEvent move(QEvent::MouseMove, at, picture->mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(picture, &move);
    EXPECT_EQ(picture->toolTip(), QStringLiteral("노브 1 · ") + eqQ);

    const QString dir = qEnvironmentVariable("DORVEL_SHOT_DIR");
    if (!dir.isEmpty())
        sheet.grab().save(dir + QStringLiteral("/setup-sheet-xtouch-ko.png"));
}

// Pictures of the tab for looking at, in both languages, with a knob, a
// button and a fader picked; written only when DORVEL_SHOT_DIR names a folder.
TEST_F(XTouchSetupTabTest, Shots)
{
    const QString dir = qEnvironmentVariable("DORVEL_SHOT_DIR");
    // The skip leaves the test before the palette and the language are touched, so there is
    // nothing to restore.
    if (dir.isEmpty())
        GTEST_SKIP() << "no DORVEL_SHOT_DIR";
    // The palette belongs to the whole application, so it is kept here and put back at the end for
    // the tests that follow.
    const QPalette original = QApplication::palette();
    QApplication::setPalette(DorvelApp::darkPalette());
    plug(xtouch());
    make();
    // Two inputs without a meaning, so that the line of unknown inputs has something to show.
    for (int n : {120, 121})
        play({0x90, uint8_t(n), 0x7F});
    c->setProtocolMode(XTouchProtocol::standard);
    XTouchLayout layout = active();
    // Gives the knob picture its encoding reset, which an absolute knob would not show.
    layout.layers[1].knobs[3].encoding = XTouchEncoding::relative;
    c->updateLayout(layout);
    for (const AppLanguage lang : allAppLanguages) {
        L10n::setLanguage(lang);
        const QString tag = lang == AppLanguage::korean ? QStringLiteral("ko") : QStringLiteral("en");
        const struct {
            P part;
            int layer;
            bool details;
            const char* name;
        } looks[] = {{P::knob(3), 1, true, "knob"}, {P::button(24), 0, false, "button"}, {P::fader(8), 0, false, "fader"}};
        for (const auto& l : looks) {
            // A new tab for each look starts with the details closed, so a single click opens them
            // and no state passes from one picture to the next.
            t.reset();
            open();
            t->setAutoFillBackground(true);
            t->resize(1120, l.details ? 980 : 700);
            t->setEditLayer(l.layer);
            t->select(l.part);
            if (l.details)
                t->detailsToggle()->click();
            t->show();
            settle();
            settle();
            // The names combine language and look, as in setup-tab-ko-knob.png, and a second run
            // overwrites the first.
            t->grab().save(dir + QStringLiteral("/setup-tab-%1-%2.png").arg(tag, QString::fromUtf8(l.name)));
            t->hide();
        }
    }
    t.reset();
    L10n::setLanguage(AppLanguage::korean);
    QApplication::setPalette(original);
}

} // namespace
