// Capturing a workspace from the running program and applying one: the
// refusals that touch nothing, the fallbacks for what the console lacks,
// the X-Touch, the window, and a workspace that survives the store.
#include "Dorvel/surface/ControllerFixture.h"
#include "WorkspaceSupport.h"

#include "controls/ControlDefaults.h"
#include "model/ViewChoices.h"
#include "state/StateCapture.h"
#include "model/BankScroll.h"
#include "workspace/WorkspaceStore.h"

#include <QApplication>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>

namespace {

using Strips = std::vector<Strip>;

// Counts the clears of the undo log and still passes each one on, so the model works with a log
// that behaves as usual.
struct ClearCounter : ManualEditLog {
    int clears = 0;
    void clear(bool keepingGestures) override
    {
        ++clears;
        ManualEditLog::clear(keepingGestures);
    }
};

// Adds to the controller fixture a model whose undo log can be watched. Tests that look at the
// log, or need a certain console, call console() first and then make() if they want a surface; the
// others use the model the base fixture built.
class WorkspaceApplyTest : public ControllerFixture {
protected:
    void SetUp() override
    {
        // The base goes first because it provides the settings that the preferences are built on.
        ControllerFixture::SetUp();
        prefs = std::make_unique<ControlDefaults>(settings.get());
    }

    // A model connected to a console of this model name, with a counted undo log.
    void console(const QString& name, const QString& consoleName = QStringLiteral("Desk"))
    {
        // The controller goes before the model it worked with. It stays null after console(), so a
        // test that does not call make() applies the workspace without a surface.
        c.reset();
        m.reset();
        auto counting = std::make_unique<ClearCounter>();
        // The plain pointer is taken before ownership moves through the options into the model. It
        // is good until the next console() call destroys that model and sets the pointer anew.
        log = counting.get();
        MixerModel::Options o;
        o.clock = &clock;
        o.link = std::make_unique<RecordingLinkPort>(&rec);
        o.timers = false;
        o.settings = settings.get();
        o.manualEdits = std::move(counting);
        m = std::make_unique<MixerModel>(std::move(o));
        const MixerInfo info { QStringLiteral("127.0.0.1"), 10023, consoleName, name, QStringLiteral("4.06") };
        // The model is led through the states of a real connection in order. The console's name
        // and model come with the info, and applying depends on both: the model decides the
        // layout, the name which aliases fit.
        m->handleStatus(MixerModel::Status::connecting, std::nullopt);
        m->handleStatus(MixerModel::Status::syncing, info);
        m->handleStatus(MixerModel::Status::connected, info);
        // Drops whatever connecting recorded, and the next line does the same for the clears.
        // Later checks for an empty record then speak about the test's own steps.
        rec = RecordingLinkPort::Record {};
        log->clears = 0;
    }

    // The key comes from the same profile detection the model name goes through, so the workspace
    // fits a console of that name until a test changes it.
    DorWorkspace workspace(const QString& name) const
    {
        DorWorkspace w = validWorkspace();
        w.model = name;
        w.shape = DorWorkspace::shapeOf(MixerProfile::detect(name));
        return w;
    }

    // Without a window or a screen size the defaults leave that part out. The controller is passed
    // as it stands, null included.
    bool apply(const DorWorkspace& w, QWidget* window = nullptr, std::optional<QSize> available = std::nullopt)
    {
        return w.apply(*m, window, c.get(), *prefs, available);
    }

    std::unique_ptr<ControlDefaults> prefs;
    // Borrowed from the model and null until console() has run.
    ClearCounter* log = nullptr;
};

// A refusal must come before the first change, because a workspace applied halfway would leave the
// user with a mix of two setups. Each row gives one reason to refuse, then everything that
// applying could touch is compared with its state before.
TEST_F(WorkspaceApplyTest, RefusalsTouchNothingNotEvenTheUndoLog)
{
    using Change = std::function<void(DorWorkspace&)>;
    struct Case { const char* what; Change change; bool held; };
    // Replaces one part of the key. For the X32, part 4 set to "6" turns "x32-32-8-8-16-6-8" into
    // "x32-32-8-8-6-6-8". The inner function copies its arguments because it runs after this call
    // has ended.
    const auto shapeWith = [](int part, const QString& text) {
        return [part, text](DorWorkspace& w) {
            QStringList parts = w.shape.split(QLatin1Char('-'));
            parts[part] = text;
            w.shape = parts.join(QLatin1Char('-'));
        };
    };
    // One row for each of the seven parts of the key, so a comparison that skips a part fails by
    // name. The last row changes nothing in the workspace: there the held fader alone is the
    // reason.
    const Case cases[] = {
        { "not valid", [](DorWorkspace& w) { w.fxSlot = 0; }, false },
        { "another family", shapeWith(0, QStringLiteral("xair")), false },
        { "other channels", shapeWith(1, QStringLiteral("16")), false },
        { "other aux inputs", shapeWith(2, QStringLiteral("6")), false },
        { "other FX returns", shapeWith(3, QStringLiteral("4")), false },
        { "other buses", shapeWith(4, QStringLiteral("6")), false },
        { "other matrices", shapeWith(5, QStringLiteral("0")), false },
        { "other DCAs only", shapeWith(6, QStringLiteral("4")), false },
        { "an X-Touch fader held", [](DorWorkspace&) {}, true },
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        console(QStringLiteral("X32"));
        plug(xtouch());
        make();
        DorWorkspace w = workspace(QStringLiteral("X32"));
        // These values differ from what the model, the preferences and the surface hold now. If a
        // refusal came too late, at least one of the checks below would show it.
        w.page = QStringLiteral("FX");
        w.cap = QStringLiteral("metal");
        w.xtouch = XTouchLayout(QStringLiteral("Layout"));
        w.touchStart = 8;
        k.change(w);
        if (k.held)
            play({ 0x90, MCU::faderTouch, 0x7F });
        // The workspace carries no aliases, and applying such a one empties the model's. The name
        // set here would therefore be lost if anything were applied.
        m->setChannelAliases({ { QStringLiteral("ch:1"), QStringLiteral("Kick") } });
        const XTouchLibrary library = c->library();
        // The scroll state is shared by the whole process and outlives the cases, so its revision
        // is compared with the value just before and not with a fixed number.
        const int64_t scrolls = BankScroll::shared().revision();
        log->clears = 0; // connecting the surface cleared it

        EXPECT_FALSE(apply(w));
        EXPECT_EQ(log->clears, 0);
        EXPECT_EQ(m->page(), Page::channel);
        EXPECT_EQ(m->channelAliases().size(), 1);
        EXPECT_EQ(prefs->capStyleRaw(), QStringLiteral("xtouch"));
        EXPECT_EQ(c->library(), library);
        EXPECT_EQ(c->surface().start(), 0);
        EXPECT_EQ(BankScroll::shared().revision(), scrolls);
        // Ends the touch begun above, so the note is not left on when the next case builds its own
        // surface.
        if (k.held)
            play({ 0x90, MCU::faderTouch, 0x00 });
    }
}

// Once the layout matches, single values the console cannot honour do not make applying fail. Each
// is replaced, clamped or skipped on its own, and apply() still returns true.
TEST_F(WorkspaceApplyTest, WhatTheConsoleLacksFallsBackQuietly)
{
    using Change = std::function<void(DorWorkspace&)>;
    using Check = std::function<void(MixerModel&)>;
    struct Case { const char* what; const char* console; Change change; Check check; };
    // The fallback differs by field. A target that is not an existing bus or FX send becomes the
    // main mix, so bus:7 on an XR18 with six buses gives main. A DCA beyond the last becomes no
    // DCA, while an FX slot is clamped: 8 becomes 4 on the XR18. An unknown bank becomes channels
    // 1 to 32, and an unknown selection leaves the current one alone.
    const Case cases[] = {
        { "user bank: repeats and missing strips dropped", "X32",
          [](DorWorkspace& w) {
              w.userBanks = { { "ch:5", "ch:5", "bus:99", "lr", "junk" }, { "mtx:6", "ch::7" } };
          },
          [](MixerModel& m) {
              // From the first list the second ch:5 goes as a repeat, bus:99 because the X32 has
              // 16 buses, and junk because it does not parse. In the second, "ch::7" still reads
              // as channel 7. The order of what is left is kept.
              EXPECT_EQ(m.userBanks(), (std::vector<Strips> { { Strip::ch(5), Strip::lr() }, { Strip::mtx(6), Strip::ch(7) } }));
          } },
        { "channel order without the main strips", "X32",
          [](DorWorkspace& w) { w.channels = { "lr", "ch:1", "mono" }; w.custom = true; },
          [](MixerModel& m) {
              // The main strips are filtered from the channel order, unlike in a user bank, where
              // lr stays.
              EXPECT_EQ(m.workspaceChannels(), Strips { Strip::ch(1) });
              EXPECT_TRUE(m.workspaceBank());
          } },
        { "an empty order shows the bank", "X32",
          [](DorWorkspace& w) { w.channels = { "lr", "mono", "ch:33" }; w.custom = true; },
          [](MixerModel& m) {
              // Nothing of the list survives: two are main strips and ch:33 is past the 32
              // channels. The own order then stays off although the workspace asks for it, which
              // avoids an empty view.
              EXPECT_TRUE(m.workspaceChannels().empty());
              EXPECT_FALSE(m.workspaceBank());
          } },
        { "target FX send 2", "XR18", [](DorWorkspace& w) { w.target = "fxsend:2"; },
          [](MixerModel& m) { EXPECT_EQ(m.target(), SendTarget::fx(2)); } },
        { "target bus 16", "X32", [](DorWorkspace& w) { w.target = "bus:16"; },
          [](MixerModel& m) { EXPECT_EQ(m.target(), SendTarget::bus(16)); } },
        { "target a channel", "X32", [](DorWorkspace& w) { w.target = "ch:3"; },
          [](MixerModel& m) { EXPECT_EQ(m.target(), SendTarget::main()); } },
        { "target a bus the console lacks", "XR18", [](DorWorkspace& w) { w.target = "bus:7"; },
          [](MixerModel& m) { EXPECT_EQ(m.target(), SendTarget::main()); } },
        { "dca 7 of 4", "XR18", [](DorWorkspace& w) { w.dca = 7; },
          [](MixerModel& m) { EXPECT_EQ(m.dcaSelect(), std::nullopt); } },
        { "dca 4 of 4", "XR18", [](DorWorkspace& w) { w.dca = 4; },
          [](MixerModel& m) { EXPECT_EQ(m.dcaSelect(), 4); } },
        { "FX slot 8 of 4", "XR18", [](DorWorkspace& w) { w.fxSlot = 8; },
          [](MixerModel& m) { EXPECT_EQ(m.fxSlot(), 4); } },
        { "FX slot 8 of 8", "X32", [](DorWorkspace& w) { w.fxSlot = 8; },
          [](MixerModel& m) { EXPECT_EQ(m.fxSlot(), 8); } },
        { "mono without a mono bus", "XR18", [](DorWorkspace& w) { w.mono = true; },
          [](MixerModel& m) { EXPECT_FALSE(m.monoSends()); } },
        { "mono with one", "X32", [](DorWorkspace& w) { w.mono = true; },
          [](MixerModel& m) { EXPECT_TRUE(m.monoSends()); } },
        { "bank User3", "X32", [](DorWorkspace& w) { w.bank = "User3"; },
          [](MixerModel& m) { EXPECT_EQ(m.bank(), X32Bank::ch1_32()); } },
        { "bank DCA9 of 8", "X32", [](DorWorkspace& w) { w.bank = "DCA9"; },
          [](MixerModel& m) { EXPECT_EQ(m.bank(), X32Bank::ch1_32()); } },
        { "bank DCA2", "X32", [](DorWorkspace& w) { w.bank = "DCA2"; },
          [](MixerModel& m) { EXPECT_EQ(m.bank(), X32Bank::dca(2)); } },
        { "selection the console lacks stays", "XR18", [](DorWorkspace& w) { w.selected = "mtx:1"; },
          [](MixerModel& m) { EXPECT_EQ(m.selected(), Strip::bus(2)); } },
        { "selection that does not parse stays", "XR18", [](DorWorkspace& w) { w.selected = "Ch:1"; },
          [](MixerModel& m) { EXPECT_EQ(m.selected(), Strip::bus(2)); } },
        { "selection", "XR18", [](DorWorkspace& w) { w.selected = "fxrtn:3"; },
          [](MixerModel& m) { EXPECT_EQ(m.selected(), Strip::fxrtn(3)); } },
        { "no aliases empties them", "X32", [](DorWorkspace&) {},
          [](MixerModel& m) { EXPECT_TRUE(m.channelAliases().isEmpty()); } },
        { "aliases of another console empty them", "X32",
          [](DorWorkspace& w) {
              // The model fits, but the connected console is called "Desk". Aliases belong to one
              // named console, so another desk of the same model does not get them, and those
              // already in the model are cleared.
              w.aliases = ChannelAliases { 1, "X32", "Other desk", { { "ch:2", "Snare" } } };
          },
          [](MixerModel& m) { EXPECT_TRUE(m.channelAliases().isEmpty()); } },
        { "aliases of this console", "X32",
          [](DorWorkspace& w) {
              w.aliases = ChannelAliases { 1, "X32", "Desk", { { "ch:2", "Snare" } } };
          },
          [](MixerModel& m) {
              EXPECT_EQ(m.channelAliases(), (QHash<QString, QString> { { "ch:2", "Snare" } }));
          } },
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        console(QString::fromUtf8(k.console));
        // The starting values differ from the fallbacks expected above: target bus 1 is not main,
        // DCA 1 is not none, and there is an alias to clear. A row cannot pass just because
        // nothing happened.
        m->setSelected(Strip::bus(2));
        m->setTarget(SendTarget::bus(1));
        m->setDcaSelect(1);
        m->setChannelAliases({ { QStringLiteral("ch:1"), QStringLiteral("Kick") } });
        DorWorkspace w = workspace(QString::fromUtf8(k.console));
        k.change(w);
        // A workspace that is not valid would be refused outright, and the row would then say
        // nothing about the fallback.
        ASSERT_TRUE(w.isValid());
        EXPECT_TRUE(apply(w));
        k.check(*m);
        // Success clears the undo log exactly once. The two checks after it show that neither the
        // preparation nor applying sent the console anything: a workspace arranges the program and
        // leaves the mix alone.
        EXPECT_EQ(log->clears, 1);
        EXPECT_TRUE(rec.sets.empty());
        EXPECT_TRUE(rec.commands.empty());
    }
}

// The stored size is rounded, cut to the space available and then raised to the minimum of 1180 by
// 720. The minimum wins over the screen, and the position stays as it was.
TEST_F(WorkspaceApplyTest, WindowFitsTheScreenAndKeepsItsTopLeft)
{
    struct Case { QSizeF stored; QSize available; QSize result; };
    // For 1400 by 900 on a 1000 by 600 screen the cut gives 1000 by 600, which the minimum lifts
    // to 1180 by 720. With room to spare, 1300.6 by 760.4 is just rounded to 1301 by 760.
    const Case cases[] = {
        { { 1400, 900 }, { 1280, 800 }, { 1280, 800 } },
        { { 1400, 900 }, { 1000, 600 }, { 1180, 720 } }, // never below the smallest
        { { 1300, 760 }, { 1920, 1080 }, { 1300, 760 } },
        { { 1300.6, 760.4 }, { 1920, 1080 }, { 1301, 760 } },
        { { 10000, 10000 }, { 2560, 1415 }, { 2560, 1415 } },
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.stored.width());
        QWidget window;
        window.move(40, 60);
        window.resize(1500, 950);
        window.show();
        // Showing and moving take effect through events. They are handled before the position is
        // read, so topLeft is where the window really ended up and not where it was asked to go.
        QApplication::processEvents();
        const QPoint topLeft = window.pos();
        // console() is not called here, so the layout of the base fixture's model must match the
        // XR18 key or apply() refuses. The log pointer is null in this test.
        DorWorkspace w = workspace(QStringLiteral("XR18"));
        w.width = k.stored.width();
        w.height = k.stored.height();
        ASSERT_TRUE(apply(w, &window, k.available));
        QApplication::processEvents();
        EXPECT_EQ(window.size(), k.result);
        EXPECT_EQ(window.pos(), topLeft);
    }
}

// Capturing must give a valid record even when parts of the program are not there. Without a
// window the size is 1280 by 800, and without a surface the knob mode is PAN and the numbers are
// 0.
TEST_F(WorkspaceApplyTest, CaptureWithoutWindowOrSurface)
{
    c.reset();
    // Spaces, tabs and line breaks around the name are trimmed.
    DorWorkspace w = DorWorkspace::capture(QStringLiteral("  \n Matinee\t\n"), *m, nullptr, nullptr, *prefs);
    EXPECT_EQ(w.name, QStringLiteral("Matinee"));
    EXPECT_FALSE(w.id.isNull());
    EXPECT_EQ(w.width, 1280);
    EXPECT_EQ(w.height, 800);
    EXPECT_FALSE(w.xtouch);
    EXPECT_EQ(w.touchMode, QStringLiteral("PAN"));
    EXPECT_EQ(w.touchStart + w.touchSend + w.touchLayer, 0);
    EXPECT_FALSE(w.aliases); // an X Air console has none
    EXPECT_FALSE(w.toJson().contains(QStringLiteral("xtouch")));
    EXPECT_TRUE(w.isValid());

    const QString name45 = QString(45, QChar(u'가'));
    // A name that is too long is cut to 40 characters instead of being refused, so capturing
    // cannot break the length rule.
    EXPECT_EQ(DorWorkspace::capture(name45, *m, nullptr, nullptr, *prefs).name, name45.left(40));
    // Each capture gets a new id, so saving twice gives two workspaces and not one overwritten.
    EXPECT_NE(DorWorkspace::capture(QString(), *m, nullptr, nullptr, *prefs).id, w.id);

    // A window manager may let the window shrink below the minimum.
    QWidget window;
    // Captured as it is, 900 by 500 would break the window limits and the record could not be
    // stored. Both sides are raised to their minimum. The window need not be shown, since resize()
    // sets its size either way.
    window.resize(900, 500);
    w = DorWorkspace::capture(QStringLiteral("small"), *m, &window, nullptr, *prefs);
    EXPECT_EQ(w.width, 1180);
    EXPECT_EQ(w.height, 720);
    window.resize(1717, 1011);
    w = DorWorkspace::capture(QStringLiteral("large"), *m, &window, nullptr, *prefs);
    EXPECT_EQ(w.width, 1717);
    EXPECT_EQ(w.height, 1011);
}

// A stored layout enters the library as the workspace's own copy, under the workspace's id and
// name, and is selected there. The rest of the surface state is restored along with it.
TEST_F(WorkspaceApplyTest, XTouchLayoutAndSurfaceComeBack)
{
    console(QStringLiteral("X32"));
    plug(xtouch());
    make();
    DorWorkspace w = workspace(QStringLiteral("X32"));
    w.name = QStringLiteral("Sunday");
    w.xtouch = XTouchLayout(QStringLiteral("Some layout"));
    w.touchStart = 128; // beyond the console: clamped by the surface
    w.touchMode = QStringLiteral("SEND");
    w.touchSend = 3;
    w.touchLayer = 1;
    ASSERT_TRUE(apply(w));
    // The second run must replace the copy made by the first. The count below would be 2 if
    // applying added a layout each time.
    ASSERT_TRUE(apply(w));
    int mine = 0;
    for (const XTouchLayout& l : c->library().layouts) {
        if (l.id == w.id) {
            ++mine;
            EXPECT_EQ(l.name, QStringLiteral("Sunday"));
            EXPECT_EQ(l.layers, w.xtouch->layers);
        }
    }
    EXPECT_EQ(mine, 1);
    EXPECT_EQ(c->library().selected, w.id);
    EXPECT_EQ(c->surface().mode(), XTouchSurface::VPotMode::send);
    EXPECT_EQ(c->surface().sendIndex(), 3);
    EXPECT_EQ(c->surface().layer(), 1);
    const int lastStart = c->surface().start();
    // The exact last start depends on how many strips the surface banks through, so the test asks
    // for a start that moved but was clamped below the 128 asked for.
    EXPECT_GT(lastStart, 0);
    EXPECT_LT(lastStart, 128);

    // Captured back as it stands.
    const DorWorkspace back = DorWorkspace::capture(QStringLiteral("back"), *m, nullptr, c.get(), *prefs);
    EXPECT_EQ(back.xtouch->id, w.id);
    // The capture reads the surface and not the workspace applied before, so it holds the clamped
    // start.
    EXPECT_EQ(back.touchStart, lastStart);
    EXPECT_EQ(back.touchMode, QStringLiteral("SEND"));
    EXPECT_EQ(back.touchSend, 3);
    EXPECT_EQ(back.touchLayer, 1);

    // Unknown knob modes mean pan; without a stored layout the library stays.
    const XTouchLibrary library = c->library();
    // With no layout in the workspace, applying must leave both the layouts and the selected one
    // alone, while the knob mode is still set.
    w.xtouch.reset();
    w.touchMode = QStringLiteral("pan?");
    ASSERT_TRUE(apply(w));
    EXPECT_EQ(c->library(), library);
    EXPECT_EQ(c->surface().mode(), XTouchSurface::VPotMode::pan);
}

// The whole path in one test: set up the program, capture, store, read with a new store, start
// over, apply and capture again. The two captures must then agree field by field.
TEST_F(WorkspaceApplyTest, AWorkspaceReadBackByAFreshStoreAppliesFieldForField)
{
    console(QStringLiteral("X32"));
    plug(xtouch());
    make();
    // From here on the state is moved away from its starting values, so a field that is lost on
    // the way shows up as a difference at the end.
    m->setPage(Page::sends);
    m->setSelected(Strip::auxin(3));
    m->setBank(X32Bank::user(2));
    m->viewChoices().setFaderLayer(FaderLayer::dca);
    m->viewChoices().setChannelPresentation(ChannelPresentation::detail);
    m->viewChoices().setFxDetail(true);
    m->viewChoices().setMeterBus(true);
    m->setTarget(SendTarget::main());
    m->setMonoSends(true);
    m->setDcaSelect(5);
    m->setFxSlot(6);
    m->setUserBanks({ { Strip::mtx(2), Strip::ch(30) }, { Strip::dca(1) } });
    // The surface banks through the channel order: enough strips for its start.
    Strips order { Strip::bus(4) };
    // Bus 4 and 24 channels make 25 strips. Starting at 16 leaves nine, enough to fill the eight
    // faders of an X-Touch, so the start is not clamped.
    for (int n = 24; n >= 1; --n)
        order.push_back(Strip::ch(n));
    m->setWorkspaceChannels(order);
    m->setWorkspaceBank(true);
    m->setChannelAliases({ { QStringLiteral("ch:3"), QStringLiteral("Lead vocal") } });
    prefs->setCapStyleRaw(QStringLiteral("analog"));
    // Comes after the channel order is set, because the surface limits the start by the strips it
    // has to bank through.
    c->restoreWorkspace(16, QStringLiteral("GAIN"), 2, 1);
    QWidget window;
    window.resize(1444, 888);

    const DorWorkspace saved = DorWorkspace::capture(QStringLiteral("Evening"), *m, &window, c.get(), *prefs);
    ASSERT_TRUE(saved.isValid());
    {
        WorkspaceStore store(settings.get());
        ASSERT_TRUE(store.save(saved));
    }
    // Writes pending changes to the file before a second QSettings object opens the same path.
    // That path must be the one the fixture's settings use.
    settings->sync();
    auto fresh = std::make_unique<QSettings>(dir.filePath(QStringLiteral("defaults.ini")), QSettings::IniFormat);
    WorkspaceStore store(fresh.get());
    ASSERT_FALSE(store.damaged());
    ASSERT_EQ(store.entries().size(), 1u);
    const DorWorkspace read = store.entries().front();
    EXPECT_EQ(read, saved);

    // Everything back to where a new program run starts.
    console(QStringLiteral("X32"));
    make();
    // console() keeps the same settings object, so stored choices are put back by hand here and
    // below. A leftover value could otherwise match at the end without apply() having restored it.
    prefs->setCapStyleRaw(QStringLiteral("xtouch"));
    m->setUserBanks(UserBankStore::defaults());
    m->viewChoices().setFaderLayer(FaderLayer::fxReturns);
    m->viewChoices().setChannelPresentation(ChannelPresentation::automatic);
    m->viewChoices().setFxDetail(false);
    m->viewChoices().setMeterBus(false);
    QWidget other;
    other.resize(1600, 1000);
    // The other window starts at 1600 by 1000 and the screen is larger than the stored size, so
    // neither clamping nor chance can produce 1444 by 888.
    ASSERT_TRUE(read.apply(*m, &other, c.get(), *prefs, QSize(3000, 2000)));

    DorWorkspace again = DorWorkspace::capture(QStringLiteral("Evening"), *m, &other, c.get(), *prefs);
    // A capture makes a new id. It is set equal here so that the comparison of the whole record
    // can hold.
    again.id = read.id;
    ASSERT_TRUE(again.xtouch);
    // The surface now uses the workspace's own copy of the layout.
    EXPECT_EQ(again.xtouch->id, read.id);
    EXPECT_EQ(again.xtouch->layers, read.xtouch->layers);
    // The layers have been compared already, while the copy carries the workspace's id in place of
    // the layout's own. Putting the original in lets the next line compare the remaining fields.
    again.xtouch = read.xtouch;
    EXPECT_EQ(again, read);
    // Fixed values on top of the comparison: two records that had both lost a field would be equal
    // too.
    EXPECT_EQ(again.page, QStringLiteral("Sends"));
    EXPECT_EQ(again.cap, QStringLiteral("analog"));
    EXPECT_EQ(again.width, 1444);
    EXPECT_EQ(again.touchStart, 16);
    EXPECT_TRUE(again.custom);
    EXPECT_TRUE(again.aliases && again.aliases->names.size() == 1);
}

} // namespace
