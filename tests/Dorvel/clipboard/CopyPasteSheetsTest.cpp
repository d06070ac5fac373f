// The copy and paste sheets on a recorded model, and the Ctrl+C / Ctrl+V
// key monitor with its physical-key recognition.
#include "Dorvel/model/RecordingModel.h"
#include "Dorvel/state/FakeStateDialogs.h"

#include "clipboard/CopyPasteKeys.h"
#include "clipboard/CopySheet.h"
#include "clipboard/PasteSheet.h"
#include "clipboard/StripCopyPaste.h"
#include "l10n/L10n.h"
#include "xair/XR18Choices.h"

#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Runs the sheets and the key monitor against a model that records what it sends: hear() feeds in
// mixer values, clicks and key events drive the widgets, and the clipboard, the model's open sheet
// and rec.sets show the result. One StripCopyPaste joins model, dialogs and clipboard. Sheets and
// monitor are built on it, so it has to outlive them and be rebuilt whenever the model is. The
// second fixture adds a window with a text field and a button, so that focus decides who gets a
// key.
class CopyPasteSheetsTest : public RecordingModel {
protected:
    void SetUp() override
    {
        // Widgets need a QApplication; a plain QCoreApplication is not enough. The skip returns
        // from here at once, so the copier stays null.
        if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
            GTEST_SKIP() << "needs a widget application";
        RecordingModel::SetUp();
        copier = std::make_unique<StripCopyPaste>(*m, dialogs, clipboard);
    }

    // Each check box carries its section's raw name as object name, so it is found whatever its
    // title says.
    QCheckBox* box(QWidget& sheet, CopySection section)
    {
        return sheet.findChild<QCheckBox*>(CopySectionText::raw(section));
    }
    // Looked up by object name, because captions change: "all" reads Select None or Select All.
    QPushButton* button(QWidget& sheet, const char* name) { return sheet.findChild<QPushButton*>(QString::fromUtf8(name)); }

    // Dialogs and clipboard are declared before the copier that uses them, so they are destroyed
    // after it.
    FakeStateDialogs dialogs;
    StripClipboard clipboard;
    std::unique_ptr<StripCopyPaste> copier;
};

TEST_F(CopyPasteSheetsTest, TheCopySheetStartsWithThePreviousChoiceAndStoresTheNextOne)
{
    {
        CopySheet sheet(*copier, settings.get());
        EXPECT_EQ(sheet.pick(), CopySectionText::allSet()) << "nothing stored: all eight";
        EXPECT_EQ(button(sheet, "all")->text(), QStringLiteral("Select None"));
        button(sheet, "all")->click();
        EXPECT_TRUE(sheet.pick().empty());
        EXPECT_FALSE(button(sheet, "copy")->isEnabled());
        EXPECT_EQ(button(sheet, "all")->text(), QStringLiteral("Select All"));
        // Clicked in the order eq, gate, and compared below with gate, eq: the order of clicks
        // does not matter.
        box(sheet, CopySection::eq)->click();
        box(sheet, CopySection::gate)->click();
        EXPECT_TRUE(button(sheet, "copy")->isEnabled());
        EXPECT_EQ(sheet.pick(), (CopySections { CopySection::gate, CopySection::eq }));

        // Of these two values only the EQ gain belongs to a picked section. The fader is left out,
        // and gate adds nothing because no gate value was heard. The clipboard key drops the
        // strip, so /ch/01/eq/1/g is kept as /eq/1/g and fits another strip.
        hear(QStringLiteral("/ch/01/eq/1/g"), OSC::Arg::f(0.6f));
        hear(QStringLiteral("/ch/01/mix/fader"), OSC::Arg::f(0.6f));
        // The sheet was opened directly and not through the model, so the model is told by hand;
        // otherwise there would be nothing for the close to clear.
        m->setSheet(MixerModel::Sheet::copy);
        sheet.show();
        button(sheet, "copy")->click();
        EXPECT_FALSE(sheet.isVisible());
        EXPECT_FALSE(m->sheet()) << "closing the sheet clears the model's sheet";
        EXPECT_EQ(clipboard.values().keys(), QStringList { QStringLiteral("/eq/1/g") });
    }
    // A new sheet on the same settings, after the first is gone, so the choice can only come from
    // what was stored.
    CopySheet next(*copier, settings.get());
    EXPECT_EQ(next.pick(), (CopySections { CopySection::gate, CopySection::eq }));
    EXPECT_TRUE(box(next, CopySection::eq)->isChecked());
    EXPECT_FALSE(box(next, CopySection::main)->isChecked());

    // A stored choice naming nothing valid counts as none.
    settings->setValue(QStringLiteral("copySections"), QStringList { QStringLiteral("bogus") });
    EXPECT_EQ(CopySectionText::saved(settings.get()), CopySectionText::allSet());
}

// The input section's title names Delay only on a strip that has one, an
// X32 channel, in both sheets (the preset sheets take the same titles).
TEST_F(CopyPasteSheetsTest, TheInputTitleNamesOnlyWhatTheStripHas)
{
    const struct {
        const char* model;
        Strip strip;
        const char* title;
    } cases[] = {
        { "XR18", Strip::ch(1), "Input (Gain · 48V · Ø · Low Cut)" },
        { "X32", Strip::ch(1), "Input (Gain · 48V · Ø · Low Cut · Delay)" },
        { "X32", Strip::auxin(1), "Input (Gain · 48V · Ø · Low Cut)" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.model) + " " + c.strip.longLabel().toStdString());
        // The copier refers to the model, so it goes before build() sets up the next one. The
        // sheets are locals of the loop and are already gone by then.
        copier.reset();
        build(QString::fromLatin1(c.model));
        copier = std::make_unique<StripCopyPaste>(*m, dialogs, clipboard);
        m->setSelected(c.strip);
        CopySheet copy(*copier, settings.get());
        EXPECT_EQ(box(copy, CopySection::input)->text(), QString::fromUtf8(c.title));
        PasteSheet paste(*copier);
        EXPECT_EQ(box(paste, CopySection::input)->text(), QString::fromUtf8(c.title));
    }
}

TEST_F(CopyPasteSheetsTest, ThePasteSheetOffersTheClipsSectionsAndSaysWhatChanges)
{
    // The two strips differ only in their input source. Gate and EQ values match, so pasting
    // channel 1 onto channel 2 starts with 0 changes.
    hear(QStringLiteral("/ch/01/config/insrc"), OSC::Arg::i(0));
    hear(QStringLiteral("/ch/02/config/insrc"), OSC::Arg::i(1));
    hear(QStringLiteral("/ch/01/gate/thr"), OSC::Arg::f(0.5f));
    hear(QStringLiteral("/ch/01/eq/1/g"), OSC::Arg::f(0.5f));
    hear(QStringLiteral("/ch/02/gate/thr"), OSC::Arg::f(0.5f));
    hear(QStringLiteral("/ch/02/eq/1/g"), OSC::Arg::f(0.5f));
    copier->copySelectedStrip(CopySections { CopySection::gate, CopySection::eq });
    m->setSelected(Strip::ch(2));

    PasteSheet sheet(*copier);
    EXPECT_EQ(sheet.available(), (CopySections { CopySection::gate, CopySection::eq }));
    // The sheet is never shown in this test, so isVisible() would be false for each box;
    // isVisibleTo() tells whether the box would appear with its sheet.
    EXPECT_FALSE(box(sheet, CopySection::main)->isVisibleTo(&sheet));
    EXPECT_TRUE(box(sheet, CopySection::gate)->isVisibleTo(&sheet));
    EXPECT_EQ(sheet.summary(),
              QStringList { L10n::readable(QStringLiteral("바뀌는 값 0개 · 이름 · 색 · 입력 소스는 그대로")) });
    // Nothing would change, so there is nothing to paste.
    EXPECT_FALSE(button(sheet, "paste")->isEnabled());

    // A change on the target shows at the next turn.
    hear(QStringLiteral("/ch/02/eq/1/g"), OSC::Arg::f(0.1f));
    // The sheet recomputes from the event loop and not inside hear(). The target gain is now 0.1
    // against 0.5 on the clipboard, which makes one item.
    QCoreApplication::processEvents();
    EXPECT_EQ(sheet.plan().items.size(), 1u);
    EXPECT_TRUE(button(sheet, "paste")->isEnabled());

    // The connection drops: Paste turns off.
    m->handleStatus(MixerModel::Status::lost, std::nullopt);
    QCoreApplication::processEvents();
    // The change found above is still unsent, but without a connection the button must stay off.
    EXPECT_FALSE(button(sheet, "paste")->isEnabled());
}

TEST_F(CopyPasteSheetsTest, APhantomChangeAndSkippedValuesAreNamed)
{
    // Source index 0 means headamp 1 and index 1 means headamp 2, so the input section of each
    // strip reaches a different headamp address.
    hear(QStringLiteral("/ch/01/config/insrc"), OSC::Arg::i(0)); // headamp 1
    hear(XR18::headampGain(1), OSC::Arg::f(0.3f));
    hear(XR18::phantom(1), OSC::Arg::i(1));
    // Heard for channel 1 only. Channel 2 has no known value for it, which makes it the one
    // skipped address in the third line.
    hear(QStringLiteral("/ch/01/preamp/hpon"), OSC::Arg::i(1));
    copier->copySelectedStrip(CopySections { CopySection::input });

    // Same gain as headamp 1 but phantom off, so phantom is the single change that gets counted.
    hear(QStringLiteral("/ch/02/config/insrc"), OSC::Arg::i(1)); // headamp 2
    hear(XR18::headampGain(2), OSC::Arg::f(0.3f));
    hear(XR18::phantom(2), OSC::Arg::i(0));
    m->setSelected(Strip::ch(2));
    PasteSheet sheet(*copier);
    const QStringList lines = sheet.summary();
    // ASSERT, because the lines are indexed below.
    ASSERT_EQ(lines.size(), 3);
    EXPECT_EQ(lines[0], L10n::readable(QStringLiteral("바뀌는 값 1개 · 이름 · 색 · 입력 소스는 그대로")));
    EXPECT_EQ(lines[1], L10n::readable(QStringLiteral("⚠︎ 48V(팬텀) 바뀜 포함 — 무선 수신기 · 라인 입력이면 주의")));
    EXPECT_EQ(lines[2], L10n::readable(QStringLiteral("믹서에서 아직 못 받은 주소 1개는 건너뜀")));

    m->setSheet(MixerModel::Sheet::paste);
    sheet.show();
    button(sheet, "paste")->click();
    EXPECT_FALSE(sheet.isVisible());
    EXPECT_FALSE(m->sheet());
    // One message goes out, to headamp 2, the target's own. The equal gain is not sent again and
    // the unheard address is left alone.
    ASSERT_EQ(rec.sets.size(), 1u);
    EXPECT_EQ(rec.sets[0].first, XR18::phantom(2));
}

TEST(CopyPasteKeysTest, ThePhysicalKeysCountWhateverTheLayout)
{
    struct Case {
        int key;
        quint32 scanCode;
        Qt::KeyboardModifiers modifiers;
        char letter;
    };
    // Scan codes 54 and 55 stand for the C and V keys and win over the key value, so a Hangul jamo
    // on 54 still gives 'c'. With scan code 0 the key value decides. Extra Shift or Meta, or no
    // Ctrl, gives 0 for no match, while the keypad flag is ignored.
    const Case cases[] = {
        { Qt::Key_C, 54, Qt::ControlModifier, 'c' },
        { Qt::Key_V, 55, Qt::ControlModifier, 'v' },
        { 0x1100 /* a Hangul jamo */, 54, Qt::ControlModifier, 'c' },
        { 0x1100, 55, Qt::ControlModifier, 'v' },
        { Qt::Key_C, 0, Qt::ControlModifier, 'c' },
        { Qt::Key_X, 53, Qt::ControlModifier, 0 },
        { Qt::Key_C, 54, Qt::ControlModifier | Qt::ShiftModifier, 0 },
        { Qt::Key_C, 54, Qt::ControlModifier | Qt::MetaModifier, 0 },
        { Qt::Key_C, 54, Qt::NoModifier, 0 },
        { Qt::Key_C, 54, Qt::ControlModifier | Qt::KeypadModifier, 'c' },
    };
    for (const Case& c : cases) {
        const QKeyEvent event(QEvent::KeyPress, c.key, c.modifiers, c.scanCode, 0, 0);
        EXPECT_EQ(CopyPasteKeys::letter(event), c.letter) << c.key << " " << c.scanCode;
    }
}

class CopyPasteKeysMonitorTest : public CopyPasteSheetsTest {
protected:
    void SetUp() override
    {
        CopyPasteSheetsTest::SetUp();
        // A skip in the base SetUp ends only that function. Without this check the code would go
        // on with a null copier.
        if (IsSkipped())
            return;
        window = std::make_unique<QWidget>();
        auto* layout = new QVBoxLayout(window.get());
        field = new QLineEdit(window.get());
        other = new QPushButton(window.get());
        layout->addWidget(field);
        layout->addWidget(other);
        window->resize(1300, 800);
        window->show();
        // Keyboard focus belongs to the active window, so the window is activated before the
        // button takes the focus.
        QApplication::setActiveWindow(window.get());
        other->setFocus();
        monitor = std::make_unique<CopyPasteKeys>(copier.get());
        // A filter on the application sees an event before the widget it is sent to, so the
        // monitor can take a key wherever the focus is.
        qApp->installEventFilter(monitor.get());
    }
    void TearDown() override
    {
        // The monitor is null after a skipped SetUp. The filter is removed before the base fixture
        // is torn down.
        if (monitor)
            qApp->removeEventFilter(monitor.get());
        CopyPasteSheetsTest::TearDown();
    }
    // A Ctrl+<physical key> press sent to the focused widget.
    void press(quint32 scanCode, int key)
    {
        QKeyEvent event(QEvent::KeyPress, key, Qt::ControlModifier, scanCode, 0, 0);
        // Falls back to the window when nothing has focus, so the key still passes the
        // application's filter.
        QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : window.get();
        QApplication::sendEvent(target, &event);
    }

    std::unique_ptr<QWidget> window;
    // Owned by the window, as is the button below.
    QLineEdit* field = nullptr;
    QPushButton* other = nullptr;
    std::unique_ptr<CopyPasteKeys> monitor;
};

TEST_F(CopyPasteKeysMonitorTest, CtrlCOpensTheCopySheetUnlessTextOrASheetHasTheKeys)
{
    press(54, 0x1100);
    EXPECT_EQ(m->sheet(), MixerModel::Sheet::copy) << "the physical C key under a Korean input method";

    // A sheet is open: the key passes on.
    press(55, Qt::Key_V);
    // The first sheet stays and no beep is recorded, so the paste command was not run at all.
    EXPECT_EQ(m->sheet(), MixerModel::Sheet::copy);
    EXPECT_TRUE(dialogs.shown.empty());

    // Text is being edited: the key is the text's.
    m->setSheet(std::nullopt);
    field->setFocus();
    // A platform may refuse the focus. The check counts only while the field really has it.
    if (QApplication::focusWidget() == field) {
        press(54, Qt::Key_C);
        EXPECT_FALSE(m->sheet());
    }

    // Ctrl+V outside text with nothing copied beeps (the paste command's own check).
    other->setFocus();
    press(55, Qt::Key_V);
    // The key did reach the paste command, which found an empty clipboard; compare the case with
    // an open sheet, where nothing was recorded.
    EXPECT_EQ(dialogs.kinds(), QStringList { QStringLiteral("beep") });
}

// The monitor installed for the application serves one copier; when that
// copier goes (its model closed) it is forgotten, and the next copier gets
// the keys: a key never reaches a copier that is gone.
TEST_F(CopyPasteKeysMonitorTest, TheApplicationsMonitorForgetsACopierThatGoes)
{
    // The fixture's own monitor would take the keys as well, so it is taken out and only the
    // installed one is tested. TearDown removes it again, which Qt ignores.
    qApp->removeEventFilter(monitor.get());
    auto going = std::make_unique<StripCopyPaste>(*m, dialogs, clipboard);
    CopyPasteKeys* first = CopyPasteKeys::install(going.get());
    ASSERT_TRUE(first);
    // This copier is not the one being served, so nothing changes: install() returns the monitor
    // already there. It keeps serving the first copier, as the key with no effect below shows.
    CopyPasteKeys::forget(copier.get());
    EXPECT_EQ(CopyPasteKeys::install(copier.get()), first) << "forgetting another copier leaves it";

    // Forget first, then destroy, so the monitor never holds a pointer to a deleted copier.
    CopyPasteKeys::forget(going.get());
    going.reset();
    press(54, Qt::Key_C);
    EXPECT_FALSE(m->sheet()) << "no monitor is left to take the key";

    ASSERT_TRUE(CopyPasteKeys::install(copier.get()));
    press(54, Qt::Key_C);
    EXPECT_EQ(m->sheet(), MixerModel::Sheet::copy);
    // The installed monitor belongs to the application and not to this fixture, so it is removed
    // before the copier goes, or later key events would reach it.
    CopyPasteKeys::uninstall();
}

} // namespace
