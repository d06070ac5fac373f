// The settings window's X-Touch section, bound to a controller.
#include "ControllerFixture.h"

#include "l10n/L10n.h"
#include "surface/RtMidiBackend.h"
#include "surface/XTouchSettingsSection.h"

#include "controls/shared/SlideSwitch.h"

#include <QLabel>
#include <QTemporaryDir>

namespace {

using XTouchSettingsSectionTest = ControllerFixture;

TEST_F(XTouchSettingsSectionTest, ShowsTheSwitchAndTheDeviceOrTheCableHint)
{
    const AppLanguage language = L10n::language();
    L10n::setLanguage(AppLanguage::korean);
    midi.sources = {xtouch()}; // input only still shows the device
    make();
    XTouchSettingsSection section(*c, nullptr);
    EXPECT_TRUE(section.toggle()->isOn());
    EXPECT_EQ(section.toggle()->text(), QStringLiteral("X-TOUCH COMPACT 쓰기"));
    EXPECT_EQ(section.deviceLine()->text(), QStringLiteral("X-TOUCH COMPACT"));
    EXPECT_EQ(section.deviceLine()->textFormat(), Qt::PlainText);

    section.toggle()->click();
    EXPECT_FALSE(c->enabled());
    EXPECT_EQ(settings->value(QStringLiteral("xtouchEnabled")).toString(), QStringLiteral("false"));
    EXPECT_EQ(section.deviceLine()->text(), L10n::readable(QStringLiteral("꺼짐 — 켜면 X-Touch를 찾습니다")));

    // The texts follow the language.
    L10n::setLanguage(AppLanguage::english);
    EXPECT_EQ(section.deviceLine()->text(), QStringLiteral("Off. Switch it on to look for the X-Touch"));
    L10n::setLanguage(AppLanguage::korean);

    c->setEnabled(true);
    EXPECT_TRUE(section.toggle()->isOn());
    EXPECT_EQ(section.deviceLine()->text(), QStringLiteral("X-TOUCH COMPACT"));
    L10n::setLanguage(language);
}

// The device line says what is true: off when the bridge is switched off
// (a unit plugged in or not, a MIDI system or not), the device when one is
// connected, the system's missing MIDI and its cause when there is none,
// and the cable hint only when a MIDI system finds no device.
TEST_F(XTouchSettingsSectionTest, TheDeviceLineSaysWhyThereIsNoDevice)
{
    struct Case {
        const char* name;
        bool enabled;
        bool plugged;
        std::optional<QString> missing;
        QString korean;
        QString english;
    };
    const QString cause = QStringLiteral("no ALSA sequencer, no JACK server");
    const std::vector<Case> cases{
        {"off with the unit plugged in", false, true, std::nullopt, QStringLiteral("꺼짐. 켜면 X-Touch를 찾습니다"),
         QStringLiteral("Off. Switch it on to look for the X-Touch")},
        {"off without MIDI", false, false, cause, QStringLiteral("꺼짐. 켜면 X-Touch를 찾습니다"),
         QStringLiteral("Off. Switch it on to look for the X-Touch")},
        {"connected", true, true, std::nullopt, QStringLiteral("X-TOUCH COMPACT"), QStringLiteral("X-TOUCH COMPACT")},
        {"no MIDI system", true, false, cause, QStringLiteral("MIDI 시스템 없음. ") + cause,
         QStringLiteral("No MIDI system. ") + cause},
        {"no device", true, false, std::nullopt, QStringLiteral("기기 없음. USB 연결을 확인하세요"),
         QStringLiteral("No device. Check the USB connection")},
    };
    const AppLanguage language = L10n::language();
    for (const Case& k : cases) {
        unplugAll();
        if (k.plugged)
            plug(xtouch());
        midi.missing = k.missing;
        make();
        c->setEnabled(k.enabled);
        XTouchSettingsSection section(*c, nullptr);
        L10n::setLanguage(AppLanguage::korean);
        EXPECT_EQ(section.deviceLine()->text(), k.korean) << k.name;
        L10n::setLanguage(AppLanguage::english);
        EXPECT_EQ(section.deviceLine()->text(), k.english) << k.name;
        // The line follows a change of the system while it shows.
        midi.missing = k.missing ? std::nullopt : std::optional(cause);
        c->checkSetup();
        const bool follows = k.enabled && !k.plugged;
        EXPECT_EQ(section.deviceLine()->text().contains(cause), follows && !k.missing) << k.name;
    }
    L10n::setLanguage(language);
}

// On a machine with neither MIDI system the window names the cause the
// log gives: no sequencer, and no folder a JACK server could work in.
TEST_F(XTouchSettingsSectionTest, NamesTheCauseOfAMissingMidiSystem)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString nowhere = dir.filePath(QStringLiteral("none"));
    XTouchController::Options o;
    o.settings = settings.get();
    o.backend = std::make_unique<RtMidiBackend>(RtMidiBackend::Choice::automatic, RtMidiBackend::defaultClientName(),
                                                MidiSystemPlaces{nowhere + QStringLiteral("/seq"), nowhere});
    o.clock = &clock;
    o.highlightTimer = &tasks;
    o.testRun = false;
    o.timers = false;
    XTouchController controller(std::move(o));
    controller.attach(*m);
    XTouchSettingsSection section(controller, nullptr);
    const QString said = QStringLiteral("no ALSA sequencer, no JACK server (%1 cannot be written)").arg(nowhere);
    EXPECT_EQ(controller.midiMissing(), said);
    EXPECT_TRUE(section.deviceLine()->text().endsWith(said)) << section.deviceLine()->text().toStdString();
}

} // namespace
