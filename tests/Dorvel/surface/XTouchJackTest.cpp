// End to end over a real JACK server: virtual ports named like the test
// device play the surface, the simulated console plays the mixer.
#include "JackServer.h"
#include "ProgramEnvironment.h"
#include "SimSync.h"
#include "TestPaths.h"
#include "WaitFor.h"

#include "Dorvel/shell/ShellFakes.h"

#include "model/MixerModel.h"
#include "shell/DorvelApp.h"
#include "shell/QuitSignals.h"
#include "shell/QuitSupportPrompt.h"
#include "sim/FakeXAir.h"
#include "surface/JackMidiIn.h"
#include "surface/JackMidiOut.h"
#include "surface/RtMidiBackend.h"
#include "surface/XTouchController.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QKeySequence>
#include <QMessageBox>
#include <QEventLoop>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <RtMidi.h>

#include <jack/jack.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <iostream>
#include <mutex>

namespace {

const std::string deviceName = "X-TOUCH COMPACT (가짜)"; // not translated

// The device: one virtual port that plays input to Dorvel and one that
// records what Dorvel sends back, both named like the test device. The
// recording port's JACK client may be given another name, which changes the
// port's full name but not its shown one. A busy JACK server may refuse a
// new client now and then; opening is tried a few times.
class VirtualSurface {
public:
    explicit VirtualSurface(std::string inputClient = deviceName) : inputClient_(std::move(inputClient))
    {
        for (int attempt = 0; attempt < 5 && !open(); ++attempt)
            QThread::msleep(200);
    }
    // The recording port's callback runs on JACK's thread and writes into
    // this object: its client is deactivated and closed (which waits for a
    // running cycle) before the members it writes into go. It is the
    // program's own JACK input, not RtMidi's: closing RtMidi's virtual input
    // unregisters its port while the client is still active, and a cycle
    // running then reads the port it frees (a rare crash of the test).
    ~VirtualSurface()
    {
        in_.reset();
        out_.reset();
    }
    VirtualSurface(const VirtualSurface&) = delete;
    VirtualSurface& operator=(const VirtualSurface&) = delete;
    bool opened() const { return in_ && out_; }

    void play(const MIDIBytes& message) { out_->sendMessage(message.data(), message.size()); }
    bool heard(const MIDIBytes& part) const
    {
        const std::lock_guard lock(mutex_);
        return std::search(heard_.begin(), heard_.end(), part.begin(), part.end()) != heard_.end();
    }
    size_t count() const
    {
        const std::lock_guard lock(mutex_);
        return heard_.size();
    }
    void forget()
    {
        const std::lock_guard lock(mutex_);
        heard_.clear();
    }

private:
    bool open()
    {
        in_.reset();
        out_.reset();
        try {
            auto out = std::make_unique<RtMidiOut>(RtMidi::UNIX_JACK, deviceName);
            out->openVirtualPort(deviceName);
            auto in = JackMidiIn::open(QString::fromStdString(inputClient_), QString::fromStdString(deviceName),
                                       [this](const MIDIBytes& message) {
                                           const std::lock_guard lock(mutex_);
                                           heard_.insert(heard_.end(), message.begin(), message.end());
                                       });
            if (!in) {
                std::cerr << "virtual surface: its JACK input could not be made" << std::endl;
                return false;
            }
            out_ = std::move(out);
            in_ = std::move(in);
            return true;
        } catch (const RtMidiError& e) {
            std::cerr << "virtual surface: " << e.what() << std::endl;
            return false;
        }
    }

    std::string inputClient_;
    std::unique_ptr<RtMidiOut> out_;
    std::unique_ptr<JackMidiIn> in_;
    mutable std::mutex mutex_;
    MIDIBytes heard_;
};

// A device whose JACK clients made their ports but never became active: JACK
// lists the ports and refuses every connection to them. Its
// input and output are ports of one name, so they belong to two clients.
class InactiveDevice {
public:
    InactiveDevice()
    {
        for (const unsigned long flags : {JackPortIsOutput, JackPortIsInput}) {
            // A server busy with other tests' clients may turn one away for
            // a moment: a device that cannot open is not what is tested here.
            jack_client_t* client = nullptr;
            for (int attempt = 0; attempt < 5 && !client; ++attempt) {
                if (attempt > 0)
                    QThread::msleep(100);
                jack_status_t status{};
                client = jack_client_open(deviceName.c_str(), JackNoStartServer, &status);
            }
            if (!client) {
                ok_ = false;
                continue;
            }
            clients_.push_back(client);
            if (!jack_port_register(client, deviceName.c_str(), JACK_DEFAULT_MIDI_TYPE, flags, 0))
                ok_ = false;
        }
    }
    ~InactiveDevice()
    {
        for (jack_client_t* client : clients_)
            jack_client_close(client);
    }
    InactiveDevice(const InactiveDevice&) = delete;
    InactiveDevice& operator=(const InactiveDevice&) = delete;
    bool opened() const { return ok_; }

private:
    std::vector<jack_client_t*> clients_;
    bool ok_ = true;
};

class XTouchJackTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        jack = std::make_unique<JackServer>();
        if (!jack->running()) {
            if (JackServer::required())
                FAIL() << "DORVEL_REQUIRE_JACK is set but " << jack->failure().toStdString();
            GTEST_SKIP() << "no JACK server for the end-to-end MIDI test: " << jack->failure().toStdString();
        }

        FakeXAir::Options console;
        console.meters = false;
        FakeXAir::Created created = FakeXAir::create(console);
        ASSERT_TRUE(created.server) << created.errorText.toStdString();
        sim = std::move(created.server);
        m = std::make_unique<MixerModel>();
        ASSERT_TRUE(m->connectTo(QStringLiteral("127.0.0.1:") + QString::number(sim->port()), false));
        ASSERT_TRUE(waitSynced(*m));

        settings = std::make_unique<QSettings>(dir.filePath(QStringLiteral("defaults.ini")), QSettings::IniFormat);
        XTouchController::Options o;
        o.settings = settings.get();
        o.backend = std::make_unique<RtMidiBackend>(RtMidiBackend::Choice::jack);
        o.testRun = true;
        c = std::make_unique<XTouchController>(std::move(o));
        c->attach(*m);
    }
    void TearDown() override
    {
        // Clients leave before their server does.
        c.reset();
        surface.reset();
        m.reset();
        sim.reset();
        if (HasFailure() && jack)
            std::cerr << "jackd said:\n" << jack->output().toStdString() << std::endl;
        jack.reset();
    }

    bool connected() const { return c->device() == QString::fromStdString(deviceName) && c->feedbackTimerActive(); }

    // Plugs the device in and waits until the bridge has greeted it.
    void plugIn(const std::string& inputClient = deviceName)
    {
        surface = std::make_unique<VirtualSurface>(inputClient);
        ASSERT_TRUE(surface->opened());
        ASSERT_TRUE(waitFor([&] { return connected(); }))
            << "available: " << c->available().join(QLatin1Char('|')).toStdString();
        ASSERT_TRUE(waitFor([&] { return surface->heard(XTouchSurface::hello()); }))
            << surface->count() << " bytes heard";
    }

    // Strip 1's mute key, pressed and let go on the device, flips the
    // console's mute.
    ::testing::AssertionResult muteKeyReachesTheConsole(VirtualSurface* from = nullptr)
    {
        VirtualSurface& device = from ? *from : *surface;
        const QString on = QStringLiteral("/ch/01/mix/on");
        const auto before = sim->appValue(on);
        if (!before || !before->asInt())
            return ::testing::AssertionFailure() << "the console holds no value for " << on.toStdString();
        const int was = *before->asInt();
        device.play({0x90, MCU::mute, 0x7F});
        device.play({0x90, MCU::mute, 0x00});
        if (waitFor([&] {
                const auto v = sim->appValue(on);
                return v && v->asInt() && *v->asInt() != was;
            }))
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "the mute key did not reach the console";
    }

    // Touch, move and release of the first fader put the console's first
    // channel at `position`.
    ::testing::AssertionResult faderReachesTheConsole(double position)
    {
        const QString fader = QStringLiteral("/ch/01/mix/fader");
        surface->play({0x90, MCU::faderTouch, 0x7F});
        surface->play(MCU::pitchBend(0, MCU::faderValue(position)));
        surface->play({0x90, MCU::faderTouch, 0x00});
        if (waitFor([&] {
                const auto v = sim->appValue(fader);
                return v && v->asFloat() && std::abs(*v->asFloat() - position) < 0.01;
            }))
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "the fader did not reach " << position;
    }

    std::unique_ptr<JackServer> jack;
    std::unique_ptr<FakeXAir> sim;
    std::unique_ptr<MixerModel> m;
    QTemporaryDir dir;
    std::unique_ptr<QSettings> settings;
    std::unique_ptr<XTouchController> c;
    std::unique_ptr<VirtualSurface> surface;
};

TEST_F(XTouchJackTest, SurfaceDrivesTheConsoleAndFollowsItAcrossAReplug)
{
    const QString fader = QStringLiteral("/ch/01/mix/fader");
    EXPECT_EQ(c->device(), std::nullopt);

    // Plugged in after start: the set-up poll finds it and greets it.
    surface = std::make_unique<VirtualSurface>();
    ASSERT_TRUE(surface->opened());
    ASSERT_TRUE(waitFor([&] { return connected(); })) << "available: "
                                                       << c->available().join(QLatin1Char('|')).toStdString();
    ASSERT_TRUE(waitFor([&] { return surface->heard(XTouchSurface::hello()); })) << surface->count() << " bytes heard";
    // Motor of the first strip and the select LED of the selected channel.
    ASSERT_TRUE(waitFor([&] { return surface->heard({0xE0}) && surface->heard({0x90, MCU::select, 0x7F}); }));

    // Touch, move and release reach the console as one undo step.
    surface->play({0x90, MCU::faderTouch, 0x7F});
    ASSERT_TRUE(waitFor([&] { return c->touching(); }));
    const MIDIBytes move = MCU::pitchBend(0, MCU::faderValue(0.3));
    surface->play(move);
    ASSERT_TRUE(waitFor([&] {
        const auto v = sim->appValue(fader);
        return v && v->asFloat() && std::abs(*v->asFloat() - 0.3) < 0.01;
    }));
    surface->forget();
    surface->play({0x90, MCU::faderTouch, 0x00});
    ASSERT_TRUE(waitFor([&] { return !c->touching(); }));
    EXPECT_EQ(c->mcState(), XTouchController::MCState::mc);
    const auto& entry = m->manualEdits().entry();
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->changes.size(), 1u);
    EXPECT_EQ(entry->changes.count(fader), 1u);
    // Let go, the motor is sent to the console's value again.
    ASSERT_TRUE(waitFor([&] { return surface->heard({0xE0}); }));

    // Unplugged: disconnected by the poll; plugged in again: greeted again.
    surface.reset();
    ASSERT_TRUE(waitFor([&] { return !c->device() && !c->feedbackTimerActive(); }));
    surface = std::make_unique<VirtualSurface>();
    ASSERT_TRUE(surface->opened());
    ASSERT_TRUE(waitFor([&] { return connected(); }));
    ASSERT_TRUE(waitFor([&] { return surface->heard(XTouchSurface::hello()); })) << surface->count() << " bytes heard";
}

TEST_F(XTouchJackTest, QuickReplugBetweenTwoPollsIsNoticedAndTheKeysWorkAgain)
{
    plugIn();
    // Gone and back before the set-up poll could see it: the same port
    // names, but JACK dropped both connections.
    surface.reset();
    plugIn();
    EXPECT_TRUE(muteKeyReachesTheConsole());
}

TEST_F(XTouchJackTest, DestinationOnlyChangeConnectsBothSidesAgain)
{
    plugIn();
    // Replugged with only the recording port under a new full name: the
    // source looks unchanged, yet its connection went with the old port.
    surface.reset();
    plugIn("X-TOUCH second client");
    EXPECT_EQ(c->destination()->id.section(QLatin1Char(':'), 0, 0), QStringLiteral("X-TOUCH second client"));
    EXPECT_TRUE(muteKeyReachesTheConsole());
}

TEST_F(XTouchJackTest, ServerRestartIsRecoveredAndTheKeysWorkAgain)
{
    plugIn();
    // The device's own clients leave first: JACK's library frees the clients
    // of a vanished server as soon as this process asks for a new one.
    surface.reset();
    jack->stop();
    // The bridge lets the device go while no server runs...
    ASSERT_TRUE(waitFor([&] { return !c->device() && !c->feedbackTimerActive(); }));
    // ...and makes its clients again once one does.
    ASSERT_TRUE(jack->start()) << jack->failure().toStdString();
    plugIn();
    EXPECT_TRUE(muteKeyReachesTheConsole());
}

TEST_F(XTouchJackTest, FadersWorkRightAfterMalformedInput)
{
    plugIn();
    struct Case {
        const char* what;
        MIDIBytes bytes;
        double position;
    };
    const Case cases[] = {
        {"a System Exclusive without its end byte", {0xF0, 0x7F, 0x7F, 0x06, 0x01}, 0.3},
        {"a device query without its end byte", {0xF0, 0x00, 0x20, 0x32, 0x15}, 0.6},
        {"an end byte alone", {0xF7}, 0.45},
        {"stray data bytes", {0x12, 0x34, 0x56}, 0.7},
        {"a message cut short", {0xE0, 0x10}, 0.2},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        surface->play(k.bytes);
        EXPECT_TRUE(faderReachesTheConsole(k.position));
    }
    EXPECT_TRUE(muteKeyReachesTheConsole());
}

TEST_F(XTouchJackTest, TheSurfaceInUseStaysWhenAnotherReturnsAndTheChosenOneIsDriven)
{
    const QString name = QString::fromStdString(deviceName);
    plugIn();
    auto second = std::make_unique<VirtualSurface>();
    ASSERT_TRUE(second->opened());
    ASSERT_TRUE(waitFor([&] { return c->available().size() == 2; }));
    EXPECT_EQ(c->available(), (QStringList{name, name + QStringLiteral(" (2)")}));
    EXPECT_EQ(c->device(), name);

    // The first leaves: the second takes the surface.
    surface.reset();
    ASSERT_TRUE(waitFor([&] { return second->heard(XTouchSurface::hello()); }));
    ASSERT_TRUE(waitFor([&] { return connected(); }));
    const QString secondId = c->source()->id;

    // The first comes back: the second keeps the surface and its keys work.
    surface = std::make_unique<VirtualSurface>();
    ASSERT_TRUE(surface->opened());
    ASSERT_TRUE(waitFor([&] { return c->available().size() == 2; }));
    EXPECT_EQ(c->source()->id, secondId);
    EXPECT_TRUE(muteKeyReachesTheConsole(second.get()));
    EXPECT_FALSE(surface->heard(XTouchSurface::hello())) << "the first was greeted";

    // The user picks the other of the two names: that device is driven.
    const QString other = c->available().at(c->available().indexOf(*c->device()) == 0 ? 1 : 0);
    c->setPreferred(other);
    ASSERT_TRUE(waitFor([&] { return surface->heard(XTouchSurface::hello()); }));
    EXPECT_NE(c->source()->id, secondId);
    // Shown once JACK holds the new connection, which on a busy machine may
    // come a look after the greeting went out.
    EXPECT_TRUE(waitFor([&] { return c->device() == other; }));
    EXPECT_TRUE(muteKeyReachesTheConsole());
}

// A unit the bridge lets go is put dark as at quit: the one left when the
// user picks the other of two, then that one when the bridge is switched off.
TEST_F(XTouchJackTest, AUnitLetGoIsPutDark)
{
    const MIDIBytes lit{0x90, MCU::assignPan, 0x7F}; // pan mode's key while driven
    const MIDIBytes dark{0x90, MCU::assignPan, 0x00};
    const MIDIBytes ringDark{0xB0, MCU::ringCC, 0x00};
    plugIn();
    auto second = std::make_unique<VirtualSurface>();
    ASSERT_TRUE(second->opened());
    ASSERT_TRUE(waitFor([&] { return c->available().size() == 2; }));
    ASSERT_TRUE(waitFor([&] { return surface->heard(lit); }));
    surface->forget();

    const QString other = c->available().at(c->available().indexOf(*c->device()) == 0 ? 1 : 0);
    c->setPreferred(other);
    EXPECT_TRUE(waitFor([&] { return surface->heard(dark) && surface->heard(ringDark); }))
        << "the unit let go stays lit; " << surface->count() << " bytes heard";
    ASSERT_TRUE(waitFor([&] { return second->heard(XTouchSurface::hello()) && second->heard(lit); }));
    EXPECT_FALSE(second->heard(dark));

    second->forget();
    surface->forget();
    c->setEnabled(false);
    EXPECT_TRUE(waitFor([&] { return second->heard(dark) && second->heard(ringDark); }))
        << "the unit stays lit with the bridge off; " << second->count() << " bytes heard";
    EXPECT_FALSE(surface->heard(lit)) << "the unit let go earlier was lit again";
}

TEST_F(XTouchJackTest, ADeviceThatCannotBeConnectedIsNotShownConnected)
{
    const QString name = QString::fromStdString(deviceName);
    InactiveDevice device;
    ASSERT_TRUE(device.opened());
    ASSERT_TRUE(waitFor([&] { return c->available().contains(name); }));
    // Over several looks of the set-up poll it is tried and never shown.
    bool shown = false;
    watchFor(3 * XTouchController::setupPollMilliseconds + 200, [&] {
        shown = shown || c->device().has_value();
        return false;
    });
    EXPECT_FALSE(shown);
    EXPECT_TRUE(c->bankText().isEmpty());
}

TEST_F(XTouchJackTest, QuittingPutsTheSurfaceDark)
{
    plugIn();
    ASSERT_TRUE(waitFor([&] { return surface->heard({0x90, MCU::select, 0x7F}); }));
    surface->forget();
    c.reset();
    EXPECT_TRUE(waitFor([&] {
        return surface->heard({0x90, MCU::select, 0x00}) && surface->heard({0x90, MCU::assignPan, 0x00})
            && surface->heard({0xB0, MCU::ringCC, 0x00});
    })) << surface->count() << " bytes heard";
}

// The program with an offline document holding a change, the test's device
// as its surface: Ctrl+Q asks about the change, and a SIGTERM while that
// question is open (a logout) answers it as Discard. The program quits
// within a second through its own quit, so the device hears every key and
// ring put dark, with one question asked.
TEST(XTouchJackProgram, ASignalDuringTheQuitQuestionQuitsAsDiscardAndPutsTheSurfaceDark)
{
    JackServer jack;
    if (!jack.running()) {
        if (JackServer::required())
            FAIL() << "DORVEL_REQUIRE_JACK is set but " << jack.failure().toStdString();
        GTEST_SKIP() << "no JACK server for the end-to-end MIDI test: " << jack.failure().toStdString();
    }
    QTemporaryDir dir;
    QSettings settings(dir.filePath(QStringLiteral("defaults.ini")), QSettings::IniFormat);
    QuitSupportPrompt::shared().usedWorkspace = false;
    VirtualSurface surface;
    ASSERT_TRUE(surface.opened());
    XTouchController::Options o;
    o.settings = &settings;
    o.backend = std::make_unique<RtMidiBackend>(RtMidiBackend::Choice::jack);
    o.testRun = true;
    XTouchController bridge(std::move(o));

    FakeOffline* offline = nullptr;
    AppHooks hooks;
    hooks.makeOffline = [&offline](MixerModel&) -> std::unique_ptr<OfflineControl> {
        auto session = std::make_unique<FakeOffline>();
        offline = session.get();
        return session;
    };
    hooks.attachXTouch = [&bridge](MixerModel& model) { bridge.attach(model); };
    DorvelApp app(std::move(hooks), &settings);
    ASSERT_TRUE(offline);
    offline->sessionPort = 4000;
    offline->agree = false;
    const QuitSignals signalsQuit([&app](int) { return app.quitOnSignal(); });
    ASSERT_TRUE(signalsQuit.installed());
    QObject scope;

    bool quitThroughLoop = false;
    QObject::connect(qApp, &QCoreApplication::aboutToQuit, &scope, [&] { quitThroughLoop = true; });
    offline->whileAsking = [&] {
        QMessageBox box(QMessageBox::Warning, QStringLiteral("unsaved"), QStringLiteral("changes"));
        box.addButton(QStringLiteral("Cancel"), QMessageBox::RejectRole);
        QTimer::singleShot(50, &box, [&] {
            surface.forget();
            std::raise(SIGTERM);
        });
        box.exec();
    };
    QTimer::singleShot(0, &scope, [&] {
        // Lit: the pan mode's assign key.
        if (!waitFor([&] { return surface.heard({ 0x90, MCU::assignPan, 0x7F }); })) {
            ADD_FAILURE() << "the surface was never lit";
            QCoreApplication::exit(4);
            return;
        }
        QAction* quit = nullptr;
        for (QWidget* w : QApplication::topLevelWidgets()) {
            for (QAction* a : w->findChildren<QAction*>(QStringLiteral("app.quit")))
                quit = a->shortcut() == QKeySequence(QStringLiteral("Ctrl+Q")) ? a : quit;
        }
        if (!quit) {
            ADD_FAILURE() << "no Quit command on Ctrl+Q";
            QCoreApplication::exit(5);
            return;
        }
        quit->trigger();
    });
    QTimer::singleShot(remainingMs(), &scope, [] {
        ADD_FAILURE() << "no quit";
        QCoreApplication::exit(3);
    });

    EXPECT_EQ(app.run({ QStringLiteral("Dorvel") }), 0);
    EXPECT_EQ(offline->asked, 1);
    EXPECT_TRUE(quitThroughLoop) << "the program did not quit through its loop";
    EXPECT_TRUE(waitFor([&] {
        return surface.heard({ 0x90, MCU::select, 0x00 }) && surface.heard({ 0x90, MCU::assignPan, 0x00 })
            && surface.heard({ 0xB0, MCU::ringCC, 0x00 });
    })) << surface.count() << " bytes heard";
}

#ifdef DORVEL_PROGRAM_PATH
// The built program on its demo with the test's device as its surface: a
// SIGTERM (a logout; Ctrl+C's SIGINT takes the same way) ends it through its
// quit, which puts the surface dark, and the program returns from its event
// loop (exit code 0) instead of dying of the signal.
TEST(XTouchJackProgram, ASignalQuitsTheProgramThroughItsQuitAndPutsTheSurfaceDark)
{
    JackServer jack;
    if (!jack.running()) {
        if (JackServer::required())
            FAIL() << "DORVEL_REQUIRE_JACK is set but " << jack.failure().toStdString();
        GTEST_SKIP() << "no JACK server for the end-to-end MIDI test: " << jack.failure().toStdString();
    }
    VirtualSurface surface;
    ASSERT_TRUE(surface.opened());

    QTemporaryDir dir;
    QProcessEnvironment env = programEnvironment(dir);
    // Only the test's own device is taken as a surface.
    env.insert(QStringLiteral("DORVEL_TEST_MODE"), QStringLiteral("1"));
    QProcess dorvel;
    dorvel.setProcessEnvironment(env);
    dorvel.setProcessChannelMode(QProcess::MergedChannels);
    dorvel.start(DORVEL_PROGRAM_PATH, { QStringLiteral("--demo") });
    ASSERT_TRUE(dorvel.waitForStarted(remainingMs()));
    const auto said = [&] { return dorvel.readAll().toStdString(); };
    // Lit: the selected strip's key.
    ASSERT_TRUE(waitFor([&] { return surface.heard({0x90, MCU::select, 0x7F}); }))
        << surface.count() << " bytes heard; the program said: " << said();
    surface.forget();

    ASSERT_EQ(::kill(pid_t(dorvel.processId()), SIGTERM), 0);
    ASSERT_TRUE(dorvel.waitForFinished(remainingMs())) << said();
    EXPECT_EQ(dorvel.exitStatus(), QProcess::NormalExit) << said();
    EXPECT_EQ(dorvel.exitCode(), 0) << said();
    EXPECT_TRUE(waitFor([&] {
        return surface.heard({0x90, MCU::select, 0x00}) && surface.heard({0x90, MCU::assignPan, 0x00})
            && surface.heard({0xB0, MCU::ringCC, 0x00});
    })) << surface.count() << " bytes heard";
}
#endif

// The bridge's JACK output alone, switched back and forth between two
// recording ports: a port let go is disconnected only once it has heard
// everything written to it before, however late JACK's cycles come, and the
// port taken next never hears those last words.
TEST(XTouchJackOutput, ADestinationLetGoHasHeardItsLastWordsFirst)
{
    JackServer jack;
    if (!jack.running()) {
        if (JackServer::required())
            FAIL() << "DORVEL_REQUIRE_JACK is set but " << jack.failure().toStdString();
        GTEST_SKIP() << "no JACK server for the JACK output test: " << jack.failure().toStdString();
    }
    struct Recorder {
        std::mutex mutex;
        MIDIBytes heard;
        std::unique_ptr<JackMidiIn> in;
        bool heardAll(const MIDIBytes& part)
        {
            const std::lock_guard lock(mutex);
            return std::search(heard.begin(), heard.end(), part.begin(), part.end()) != heard.end();
        }
    };
    Recorder recorders[2];
    const QString names[2] = {QStringLiteral("recorder one"), QStringLiteral("recorder two")};
    for (int i = 0; i < 2; ++i) {
        Recorder& r = recorders[i];
        r.in = JackMidiIn::open(names[i], QStringLiteral("in"), [&r](const MIDIBytes& message) {
            const std::lock_guard lock(r.mutex);
            r.heard.insert(r.heard.end(), message.begin(), message.end());
        });
        ASSERT_TRUE(r.in) << names[i].toStdString();
    }
    auto out = JackMidiOut::open(QStringLiteral("Dorvel X-Touch"), QStringLiteral("Dorvel X-Touch Out"));
    ASSERT_TRUE(out);
    const auto connectTo = [&](int i) {
        const std::string wanted = (names[i] + QStringLiteral(":in")).toStdString();
        for (unsigned p = 0; p < out->getPortCount(); ++p)
            if (out->getPortName(p) == wanted)
                out->openPort(p, "Dorvel X-Touch Out");
        return out->isPortOpen() || out->waiting();
    };

    for (unsigned char round = 0; round < 12; ++round) {
        SCOPED_TRACE(::testing::Message() << "round " << int(round));
        Recorder& r = recorders[round % 2];
        Recorder& next = recorders[(round + 1) % 2];
        // A new connection carries messages only after a few cycles: the
        // recorder is greeted until it hears the greeting.
        ASSERT_TRUE(connectTo(round % 2));
        const MIDIBytes greeting{0x90, round, 0x7F};
        ASSERT_TRUE(waitFor([&] {
            out->sendMessage(greeting.data(), greeting.size());
            return r.heardAll(greeting);
        }));
        // Its last words, then it is let go: by switching to the other
        // recorder, or, in the last round, by closing.
        const MIDIBytes last{0x90, round, 0x00};
        out->sendMessage(last.data(), last.size());
        if (round + 1 < 12)
            ASSERT_TRUE(connectTo((round + 1) % 2));
        else
            out->closePort();
        ASSERT_TRUE(waitFor([&] { return out->letGoThenConnect(); }));
        EXPECT_TRUE(r.heardAll(last)) << "disconnected before its last words went out";
        EXPECT_FALSE(next.heardAll(last)) << "the next port heard the last words of the one let go";
    }
}

} // namespace
