// Keys typed into a sheet the keyboard was never brought to: every sheet
// and box of the program's own on both demo consoles, and the settings
// window, opened, clicked on a spot where nothing is (the settings window on
// its language list), then "check channel 1" typed (as into the AI box): no
// target, choice or setting changes, no list, box or file panel opens,
// nothing reaches the console and no file appears in the working folder.
// Return then presses the sheet's default key where it has one, and nothing
// else.
#include "Dorvel/windows/RealDemo.h"
#include "Dorvel/windows/RealWindow.h"
#include "ConsoleWrites.h"
#include "ScopedEnv.h"
#include "WaitFor.h"

#include "controls/LanguageSettingsControls.h"
#include "controls/shared/DorSegment.h"
#include "controls/shared/DorToggleFace.h"
#include "controls/shared/DorTypedSelect.h"
#include "controls/shared/LitKey.h"
#include "controls/shared/SlideSwitch.h"
#include "inout/InOutSheet.h"
#include "l10n/L10n.h"
#include "model/MixerModel.h"
#include "presets/PresetSheet.h"
#include "presets/PresetUI.h"
#include "scenes/SceneDialogs.h"
#include "setup/SetupSheet.h"
#include "setup/SetupTab.h"
#include "shell/DorvelApp.h"
#include "shell/MainWindow.h"
#include "shell/OfflineSessionControl.h"
#include "shell/RootView.h"
#include "sim/FakeXAir.h"
#include "state/OfflineSession.h"
#include "strips/ChannelDisplayEditor.h"
#include "utility/UtilitySheet.h"
#include "utility/UtilityTab.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QPointer>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <functional>

#include <gtest/gtest.h>

namespace {

// The control that holds the keyboard in `sheet` (typed keys go to it
// first) and what it shows chosen: a key that reached it would press it,
// open its list, move its choice or move the keyboard on. (Other controls
// may change meanwhile as the console answers what the sheet asked.)
QString holderOf(QWidget* sheet)
{
    QWidget* w = sheet->focusWidget();
    if (!w)
        return QStringLiteral("nothing");
    const QString at = QString::fromLatin1(w->metaObject()->className()) + QLatin1Char(' ') + w->objectName()
        + QStringLiteral(": ");
    const auto on = [](bool b) { return b ? QStringLiteral("on") : QStringLiteral("off"); };
    if (auto* select = qobject_cast<DorTypedSelect*>(w))
        return at + select->selectedTitle();
    if (auto* segment = qobject_cast<DorSegment*>(w))
        return at + QString::number(segment->selected().value_or(-1));
    if (auto* slide = qobject_cast<SlideSwitch*>(w))
        return at + on(slide->isOn());
    if (auto* toggle = qobject_cast<DorToggleFace*>(w))
        return at + on(toggle->isOn());
    if (auto* key = qobject_cast<LitKey*>(w))
        return at + on(key->isLit());
    if (auto* combo = qobject_cast<QComboBox*>(w))
        return at + combo->currentText();
    if (auto* button = qobject_cast<QAbstractButton*>(w); button && button->isCheckable())
        return at + on(button->isChecked());
    return at;
}

// A spot of the sheet where no control, text or view lies: its own
// background.
std::optional<QPoint> emptySpot(QWidget* sheet)
{
    for (int y = 4; y < sheet->height(); y += 6) {
        for (int x = 4; x < sheet->width(); x += 6) {
            if (!sheet->childAt(x, y))
                return QPoint(x, y);
        }
    }
    return std::nullopt;
}

// The key Return presses in `sheet`: its default key (not one that is the
// default only while it holds the focus the program gave it).
QPushButton* defaultKey(QWidget* sheet)
{
    QPointer<QWidget> focus = QApplication::focusWidget();
    auto* focusedKey = qobject_cast<QPushButton*>(focus.data());
    const bool byFocus = focusedKey && focusedKey->autoDefault() && focusedKey->window() == sheet;
    if (byFocus)
        focus->clearFocus();
    QPushButton* found = nullptr;
    for (QPushButton* b : sheet->findChildren<QPushButton*>()) {
        if (b->window() == sheet && b->isDefault() && b->isVisible())
            found = b;
    }
    if (byFocus && focus)
        focus->setFocus(Qt::OtherFocusReason);
    return found;
}

// While it lives, every list, box or panel that opens over `sheet` is
// noted and closed again at once (a box run in a loop of its own would
// otherwise hold the test).
class OpenWatch {
public:
    explicit OpenWatch(QWidget* sheet)
        : sheet_(sheet)
    {
        QObject::connect(&timer_, &QTimer::timeout, [this] { look(); });
        timer_.start(20);
    }
    void look()
    {
        if (QWidget* popup = QApplication::activePopupWidget()) {
            opened << QString::fromLatin1(popup->metaObject()->className());
            popup->close();
        }
        QWidget* modal = QApplication::activeModalWidget();
        if (modal && modal != sheet_) {
            opened << QString::fromLatin1(modal->metaObject()->className());
            if (auto* dialog = qobject_cast<QDialog*>(modal))
                dialog->reject();
            else
                modal->close();
        }
    }
    QStringList opened;

private:
    QPointer<QWidget> sheet_;
    QTimer timer_;
};

class SheetKeys : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(work.isValid());
        // Where a file panel would propose to save.
        oldFolder = QDir::currentPath();
        ASSERT_TRUE(QDir::setCurrent(work.path()));
        ASSERT_TRUE(demo.start(QString::fromLatin1(GetParam()), { 1280, 800 }, AppLanguage::english));
        // The Presets sheet opens on the channel chosen in the mixer.
        model().setSelected(Strip::ch(3));
        sim = static_cast<OfflineSessionControl&>(demo.app().offline()).session().simulator();
        ASSERT_TRUE(sim);
    }
    void TearDown() override
    {
        closeAll();
        QDir::setCurrent(oldFolder);
    }

    MixerModel& model() const { return demo.model(); }
    MainWindow& main() const { return demo.main(); }

    struct Opened {
        QString name;
        std::function<QWidget*()> open;
        // Where the click lands, in the sheet; by default a spot of its own
        // background.
        std::function<std::optional<QPoint>(QWidget*)> spot = emptySpot;
    };

    // The sheet the model shows as `kind`, on the tab `choose` picks.
    QDialog* sheet(MixerModel::Sheet kind, const std::function<void(QDialog*)>& choose = nullptr)
    {
        model().setSheet(kind);
        RealWindow::settle(8);
        QDialog* dialog = main().rootView()->attachedSheet();
        if (dialog && choose) {
            choose(dialog);
            RealWindow::settle(8);
        }
        return dialog;
    }

    // A box or sheet made here, over `parent`, gone when closed.
    static QDialog* shown(QDialog* dialog)
    {
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        dialog->open();
        RealWindow::settle(8);
        return dialog;
    }

    // Every sheet of the tool row and the menus on each of its tabs, the
    // sheets the Presets sheet opens, the scenes' question box and the
    // channel's name and colour editor.
    std::vector<Opened> everySheet()
    {
        using Sheet = MixerModel::Sheet;
        const MixerProfile& profile = model().profile();
        std::vector<Opened> out;
        for (const SetupTab tab : SetupTabs::captureTabs(profile))
            out.push_back({ QStringLiteral("Setup ") + SetupTabs::rawValue(tab), [this, tab] {
                               return sheet(Sheet::setup, [tab](QDialog* d) { qobject_cast<SetupSheet*>(d)->setTab(tab); });
                           } });
        for (const auto& [name, kind] : { std::pair { "Scenes", Sheet::scenes }, std::pair { "Presets", Sheet::presets },
                                          std::pair { "Copy", Sheet::copy }, std::pair { "Paste", Sheet::paste } })
            out.push_back({ QString::fromLatin1(name), [this, kind = kind] { return sheet(kind); } });
        if (profile.family == MixerFamily::x32)
            out.push_back({ QStringLiteral("Library"), [this] { return sheet(Sheet::library); } });
        for (const InOutSheet::Tab tab : InOutSheet::tabs(profile))
            out.push_back({ QStringLiteral("In/Out ") + InOutSheet::rawValue(tab), [this, tab] {
                               return sheet(Sheet::inOut, [tab](QDialog* d) { qobject_cast<InOutSheet*>(d)->setTab(tab); });
                           } });
        for (const UtilityTab tab : UtilityTabs::allCases())
            out.push_back({ QStringLiteral("Utility ") + UtilityTabs::rawValue(tab), [this, tab] {
                               return sheet(Sheet::utility, [tab](QDialog* d) { qobject_cast<UtilitySheet*>(d)->setTab(tab); });
                           } });
        out.push_back({ QStringLiteral("Presets' apply confirmation"), [this] {
                           auto* presets = qobject_cast<PresetSheet*>(sheet(Sheet::presets));
                           if (!presets)
                               return static_cast<QDialog*>(nullptr);
                           PresetUI::shared().setConfirm(true);
                           RealWindow::settle(8);
                           return static_cast<QDialog*>(presets->confirmSheet());
                       } });
        out.push_back({ QStringLiteral("Presets' account sheet"), [this] {
                           auto* presets = qobject_cast<PresetSheet*>(sheet(Sheet::presets));
                           if (!presets)
                               return static_cast<QDialog*>(nullptr);
                           presets->accountButton()->click();
                           RealWindow::settle(8);
                           return static_cast<QDialog*>(presets->accountSheet());
                       } });
        out.push_back({ QStringLiteral("Scenes' save question"), [this] {
                           QDialog* scenes = sheet(Sheet::scenes);
                           return scenes ? shown(WidgetSceneDialogs::box(scenes, QStringLiteral("Save scene 01?"),
                                                                          QStringLiteral("Save"), false))
                                         : nullptr;
                       } });
        out.push_back({ QStringLiteral("Channel name and colour"), [this] {
                           return shown(new ChannelDisplayEditor(model(), Strip::ch(1), &main()));
                       } });
        // A window of its own: a click on its language list opens the list,
        // which the user closes again, and leaves the list the focus.
        out.push_back({ QStringLiteral("Settings window"),
                        [this] { return demo.app().openWindow(QStringLiteral("settings")); },
                        [](QWidget* window) -> std::optional<QPoint> {
                            auto* controls = window->findChild<LanguageSettingsControls*>();
                            if (!controls || !controls->select()->isVisible())
                                return std::nullopt;
                            return controls->select()->mapTo(window, controls->select()->rect().center());
                        } });
        return out;
    }

    void closeAll()
    {
        for (int k = 0; k < 4; ++k) {
            while (QWidget* popup = QApplication::activePopupWidget())
                popup->close();
            if (auto* modal = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
                modal->reject();
            RealWindow::settle(4);
        }
        PresetUI::shared().setConfirm(false);
        model().setSheet(std::nullopt);
        if (QWidget* settings = demo.app().window(QStringLiteral("settings")))
            settings->close();
        RealWindow::settle(8);
    }

    // The user's settings: the screen's language and the stored choices.
    QStringList settingsNow() const
    {
        QStringList out { appLanguageRaw(L10n::language()) };
        QSettings* settings = model().settings();
        for (const QString& key : settings ? settings->allKeys() : QStringList())
            out << key + QLatin1Char('=') + settings->value(key).toString();
        return out;
    }

    QStringList valuesWritten() const { return parameterWrites(*sim); }

    QStringList filesWritten() const
    {
        return QDir(work.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    }

    // The meters would only keep the event loop busy.
    ScopedEnv stillMeters { "DORVEL_DEMO_METERS", QByteArray("0") };
    QTemporaryDir work;
    QString oldFolder;
    RealDemo demo;
    FakeXAir* sim = nullptr;
};

TEST_P(SheetKeys, TypedKeysReachNoControlOfASheetAndReturnIsItsDefaultKey)
{
    for (const Opened& row : everySheet()) {
        const std::string where = row.name.toStdString();
        SCOPED_TRACE(where);
        QPointer<QWidget> sheet = row.open();
        ASSERT_TRUE(sheet) << where << " did not open";
        ASSERT_TRUE(QTest::qWaitForWindowExposed(sheet)) << where;
        sheet->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(sheet)) << where;
        RealWindow::settle(4);
        const QPointer<QWindow> window = sheet->windowHandle();

        // A click where nothing is (the control the sheet gave the focus as
        // it opened keeps it) or on a list, closed again unchosen: either
        // way nobody brought the keyboard to the control that holds it.
        const std::optional<QPoint> spot = row.spot(sheet);
        ASSERT_TRUE(spot) << where << " has no spot to click";
        QTest::mouseClick(window, Qt::LeftButton, {}, *spot);
        RealWindow::settle(4);
        while (QWidget* popup = QApplication::activePopupWidget())
            popup->close();
        RealWindow::settle(4);
        const QString holder = holderOf(sheet);
        const QStringList written = valuesWritten();
        const QStringList settings = settingsNow();
        const Strip target = PresetUI::shared().target();
        {
            OpenWatch watch(sheet);
            // A key that closed the sheet leaves the rest untyped.
            for (const char c : std::string("check channel 1 ")) {
                if (sheet && sheet->isVisible())
                    QTest::keyClick(window, c);
            }
            watchFor(150);
            RealWindow::settle(4);
            watch.look();
            EXPECT_TRUE(watch.opened.isEmpty()) << where << ": typing opened " << watch.opened.join(u' ').toStdString();
        }
        if (!sheet || !sheet->isVisible()) {
            ADD_FAILURE() << where << ": typing closed the sheet";
            closeAll();
            continue;
        }
        EXPECT_EQ(holderOf(sheet), holder) << where << ": typing reached the control that holds the keyboard";
        EXPECT_EQ(PresetUI::shared().target(), target) << where << ": typing changed the preset's target";
        EXPECT_EQ(settingsNow(), settings) << where << ": typing changed a setting";
        EXPECT_EQ(valuesWritten(), written) << where << ": typing wrote to the console";
        EXPECT_TRUE(filesWritten().isEmpty()) << where << ": typing saved " << filesWritten().join(u' ').toStdString();

        // Return: the sheet's default key, whatever holds the focus.
        QPushButton* fallback = defaultKey(sheet);
        const bool acts = fallback && fallback->isEnabled();
        int pressed = 0;
        QMetaObject::Connection counting;
        if (fallback)
            counting = QObject::connect(fallback, &QPushButton::clicked, sheet, [&pressed] { ++pressed; });
        {
            // What the default key opens (the Presets sheet's confirmation)
            // is closed unapplied.
            OpenWatch watch(sheet);
            QTest::keyClick(window, Qt::Key_Return);
            watchFor(150);
            watch.look();
            if (!acts) {
                EXPECT_TRUE(watch.opened.isEmpty()) << where << ": Return opened " << watch.opened.join(u' ').toStdString();
            }
        }
        QObject::disconnect(counting);
        EXPECT_EQ(pressed, acts ? 1 : 0) << where << ": Return pressed " << (acts ? "not " : "") << "the default key";
        EXPECT_EQ(PresetUI::shared().target(), target) << where << ": Return changed the preset's target";
        if (!acts) {
            EXPECT_EQ(valuesWritten(), written) << where << ": Return wrote to the console";
            EXPECT_EQ(settingsNow(), settings) << where << ": Return changed a setting";
        }
        EXPECT_TRUE(filesWritten().isEmpty()) << where << ": Return saved " << filesWritten().join(u' ').toStdString();
        closeAll();
    }
}

INSTANTIATE_TEST_SUITE_P(Consoles, SheetKeys, ::testing::Values("XR18", "X32"),
                         [](const auto& info) { return std::string(info.param); });

} // namespace
