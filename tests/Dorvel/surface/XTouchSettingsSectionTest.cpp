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

// The device line says what is true, in sentences of the screen's
// language: off when the bridge is switched off (a unit plugged in or not, a
// MIDI system or not), the device when one is connected, the system's
// missing MIDI and each cause when there is none, and the cable hint only
// when a MIDI system finds no device.
TEST_F(XTouchSettingsSectionTest, TheDeviceLineSaysWhyThereIsNoDevice)
{
    struct Case {
        const char* name;
        bool enabled;
        bool plugged;
        std::optional<MidiMissing> missing;
        QString korean;
        QString english;
    };
    using A = MidiMissing::Alsa;
    using J = MidiMissing::Jack;
    const MidiMissing neither { A::absent, J::absent, {} };
    const std::vector<Case> cases{
        {"off with the unit plugged in", false, true, std::nullopt, QStringLiteral("꺼짐. 켜면 X-Touch를 찾습니다"),
         QStringLiteral("Off. Switch it on to look for the X-Touch")},
        {"off without MIDI", false, false, neither, QStringLiteral("꺼짐. 켜면 X-Touch를 찾습니다"),
         QStringLiteral("Off. Switch it on to look for the X-Touch")},
        {"connected", true, true, std::nullopt, QStringLiteral("X-TOUCH COMPACT"), QStringLiteral("X-TOUCH COMPACT")},
        {"neither system", true, false, neither,
         QStringLiteral("MIDI 시스템 없음. ALSA 시퀀서가 없습니다. JACK 서버가 없습니다."),
         QStringLiteral("No MIDI system. There is no ALSA sequencer. There is no JACK server.")},
        {"a sequencer that did not open, a locked folder", true, false,
         MidiMissing { A::didNotOpen, J::folderLocked, QStringLiteral("/run/user/1000") },
         QStringLiteral("MIDI 시스템 없음. ALSA 시퀀서가 열리지 않았습니다. /run/user/1000 폴더에 쓸 수 없어 JACK 서버를 쓸 수 "
                        "없습니다."),
         QStringLiteral("No MIDI system. The ALSA sequencer did not open. No JACK server can be used: the folder "
                        "/run/user/1000 cannot be written.")},
        {"only JACK looked for", true, false, MidiMissing { A::notLookedFor, J::absent, {} },
         QStringLiteral("MIDI 시스템 없음. JACK 서버가 없습니다."), QStringLiteral("No MIDI system. There is no JACK server.")},
        {"only ALSA looked for", true, false, MidiMissing { A::absent, J::notLookedFor, {} },
         QStringLiteral("MIDI 시스템 없음. ALSA 시퀀서가 없습니다."),
         QStringLiteral("No MIDI system. There is no ALSA sequencer.")},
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
        midi.missing = k.missing ? std::nullopt : std::optional(neither);
        c->checkSetup();
        const bool follows = k.enabled && !k.plugged;
        EXPECT_EQ(section.deviceLine()->text().startsWith(QStringLiteral("No MIDI system")), follows && !k.missing)
            << k.name;
    }
    L10n::setLanguage(language);
}

// On a machine with neither MIDI system the window names the causes the
// backend found: no sequencer, and no folder a JACK server could work in.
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
    const MidiMissing said { MidiMissing::Alsa::absent, MidiMissing::Jack::folderLocked, nowhere };
    EXPECT_EQ(controller.midiMissing(), said);
    const AppLanguage language = L10n::language();
    L10n::setLanguage(AppLanguage::english);
    EXPECT_TRUE(section.deviceLine()->text().endsWith(QStringLiteral("the folder %1 cannot be written.").arg(nowhere)))
        << section.deviceLine()->text().toStdString();
    L10n::setLanguage(language);
}

} // namespace
