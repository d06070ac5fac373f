// The FX views drawn offscreen in Korean and English: the insert bar in
// each state, send rows, meters, device glyphs, the slot cards over a
// parameters panel on both families, the open type picker and a lit Tap
// lamp. With DORVEL_FX_SHOTS naming a folder the pictures are written there.
#include "Dorvel/controls/ControlFixture.h"

#include "controls/canvas/LiveCanvasView.h"
#include "controls/devices/DeviceStatusGlyph.h"
#include "controls/meters/MeterHub.h"
#include "fx/FXTable.h"
#include "l10n/L10n.h"
#include "look/Theme.h"
#include "model/FXInsertStage.h"
#include "pages/fx/FXMeter.h"
#include "pages/fx/FXParamsPanel.h"
#include "pages/fx/FXPicker.h"
#include "pages/fx/FXSendRow.h"
#include "pages/fx/FXSlotCard.h"
#include "pages/fx/FXTap.h"
#include "pages/fx/FXTapButton.h"
#include "pages/fx/TapBlink.h"
#include "rack/FXInsertBar.h"

#include <QDir>
#include <QGridLayout>
#include <QLabel>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

using namespace ControlEvents;

// Shows the widget, lets its events run, and grabs it into an image that must not be null. That
// check runs with or without a picture folder, so a plain test run still makes every view paint
// itself.
void saveShot(QWidget& w, const QString& name)
{
    w.show();
    settle();
    const QImage image = w.grab().toImage();
    EXPECT_FALSE(image.isNull()) << name.toStdString();
    // An unset variable and an empty one both give an empty string here, and then nothing is
    // written to disk.
    const QString folder = qEnvironmentVariable("DORVEL_FX_SHOTS");
    if (!folder.isEmpty()) {
        QDir().mkpath(folder);
        // The language suffix keeps the two passes of a test from overwriting each other:
        // send-rows becomes send-rows-ko.png and then send-rows-en.png.
        image.save(QDir(folder).filePath(name + (L10n::language() == AppLanguage::english ? "-en" : "-ko") + ".png"));
    }
}

// Recolours the host in place and hands the same widget back. Ownership stays with the caller,
// whose hosts live on the stack.
QWidget* board(QWidget& host)
{
    QPalette pal = host.palette();
    pal.setColor(QPalette::Window, Theme::bg);
    host.setPalette(pal);
    host.setAutoFillBackground(true);
    return &host;
}

// Makes a dim caption label that the parent owns and deletes.
QLabel* note(const QString& text, QWidget* parent)
{
    auto* l = new QLabel(text, parent);
    QPalette pal = l->palette();
    pal.setColor(QPalette::WindowText, Theme::dim);
    l->setPalette(pal);
    return l;
}

class FXViewsShots : public ControlFixture {
protected:
    // The language is a global setting that these tests switch, so it is put back for whichever
    // test runs next. TearDown also runs when an ASSERT leaves the test body early.
    void TearDown() override { L10n::setLanguage(AppLanguage::korean); }
    void ins(const Strip& s, int sel, int on)
    {
        hear(s.base() + QStringLiteral("/insert/sel"), OSC::Arg::i(sel));
        hear(s.base() + QStringLiteral("/insert/on"), OSC::Arg::i(on));
    }
    // Loads an effect the way the console would report it: the type first, then one value for each
    // of its parameters. The model must know the type before the parameter list can be looked up;
    // if it does not, the slot is left without values.
    void fillSlot(int slot, int type)
    {
        hear(FXTable::typeAddress(slot), OSC::Arg::i(type));
        const std::optional<FXType> t = m->fxType(slot);
        if (!t)
            return;
        // Parameter addresses count from 1 while k counts from 0. List parameters alternate
        // between entries 0 and 1; the others climb from 0.2 in steps of 0.05 up to 0.75 at k = 11
        // and start again at k = 12, so neighbouring controls show different positions.
        for (size_t k = 0; k < t->params.size(); ++k)
            hear(FXTable::par(slot, int(k) + 1),
                 t->params[k].isList() ? OSC::Arg::i(int(k % 2)) : OSC::Arg::f(float(0.2 + 0.05 * (k % 12))));
    }
};

TEST_F(FXViewsShots, InsertBarsSendRowsMetersGlyphs)
{
    for (AppLanguage language : allAppLanguages) {
        // Set before build() and before the widgets are made, so that texts chosen during
        // construction already come out in this language.
        L10n::setLanguage(language);
        build();
        // One stage serves all the bars and the pick below. It is declared outside the blocks so
        // that it outlives the bars that refer to it.
        FXInsertStage stage;
        hear(QStringLiteral("/ch/03/config/name"), OSC::Arg::s(QStringLiteral("Vox & Keys")));
        // The heard inserts behind the captions: selection 1 with on 0 is the aimed but silent
        // insert on FX 1, selection 3 with on 1 puts channel 3 live on side A of FX 2, and for a
        // bus selection 4 means the whole of FX 4.
        ins(Strip::ch(1), 0, 0);
        ins(Strip::ch(2), 1, 0);
        ins(Strip::ch(3), 3, 1);
        ins(Strip::bus(1), 4, 1);
        {
            // Each block has its own stack host, which deletes its layout and children at the
            // closing brace. No bar is left referring to the model when the next language pass
            // calls build().
            QWidget host;
            board(host);
            auto* col = new QVBoxLayout(&host);
            col->addWidget(note(QStringLiteral("FX 1: aimed, off"), &host));
            col->addWidget(new FXInsertBar(*m, 1, false, 92, stage, &host));
            col->addWidget(note(QStringLiteral("FX 2: live ch 3 on A"), &host));
            col->addWidget(new FXInsertBar(*m, 2, false, 92, stage, &host));
            col->addWidget(note(QStringLiteral("FX 4: whole bus"), &host));
            col->addWidget(new FXInsertBar(*m, 4, false, 92, stage, &host));
            // Channel 3 is live on FX 2 and is now picked for side 0, that is A, of FX 3 as well.
            // The pick has to precede the picture, or the FX 3 bar would have nothing staged to
            // show.
            m->fxInsertPick(3, 0, Strip::ch(3), stage);
            col->addWidget(note(QStringLiteral("FX 3: staged ch 3 on A"), &host));
            col->addWidget(new FXInsertBar(*m, 3, false, 92, stage, &host));
            col->addWidget(note(QStringLiteral("vertical"), &host));
            col->addWidget(new FXInsertBar(*m, 2, true, 92, stage, &host));
            host.resize(560, 420);
            saveShot(host, QStringLiteral("insert-bars"));
        }
        {
            QWidget host;
            board(host);
            auto* col = new QVBoxLayout(&host);
            // The rows differ in what has been heard: return 2 sits at the very bottom, return 3
            // at 767/1023 or about 0.75, the send at 0.6, and return 1 gets no value in this test.
            hear(QStringLiteral("/rtn/2/mix/fader"), OSC::Arg::f(0));
            hear(QStringLiteral("/rtn/3/mix/fader"), OSC::Arg::f(float(767.0 / 1023)));
            hear(QStringLiteral("/fxsend/1/mix/fader"), OSC::Arg::f(0.6f));
            col->addWidget(new FXSendRow(*m, QStringLiteral("Send"), SendTarget::fx(1), "/fxsend/1/mix/fader", std::nullopt, &host));
            col->addWidget(new FXSendRow(*m, QStringLiteral("Return"), SendTarget::main(), "/rtn/1/mix/fader", std::nullopt, &host));
            col->addWidget(new FXSendRow(*m, QStringLiteral("Rtn"), SendTarget::main(), "/rtn/2/mix/fader", std::nullopt, &host));
            // A row without a name and with a second fader address, the form a stereo return
            // takes.
            col->addWidget(new FXSendRow(*m, std::nullopt, SendTarget::main(), "/rtn/3/mix/fader", QStringLiteral("/rtn/4/mix/fader"), &host));
            host.resize(260, 110);
            saveShot(host, QStringLiteral("send-rows"));
        }
        {
            QWidget host;
            board(host);
            MeterHub hub;
            hub.setClock(&clock);
            Meters meters;
            meters.profile = m->profile();
            // All 56 entries start at -128, so only the four raised next, 0, 1, 12 and 13, stand
            // out in the picture.
            meters.fx.assign(4 * 14, -128.0f);
            meters.fx[0] = -7; meters.fx[1] = -25;
            meters.fx[12] = 0; meters.fx[13] = -4;
            // Stamped from the same clock that the hub and the meters read, so the levels have no
            // age when they are drawn.
            meters.fxAt = clock.now();
            auto* row = new QHBoxLayout(&host);
            std::vector<FXMeter*> all { new FXMeter(1, false, true, &host, &hub, &clock), new FXMeter(1, true, true, &host, &hub, &clock),
                                        new FXMeter(1, false, false, &host, &hub, &clock), new FXMeter(1, true, false, &host, &hub, &clock),
                                        new FXMeter(2, true, false, &host, &hub, &clock) };
            all[0]->setFixedWidth(40);
            all[1]->setFixedWidth(40);
            for (FXMeter* meter : all)
                row->addWidget(meter);
            host.resize(200, 190);
            // Shown and settled here, ahead of saveShot, so that the meters have their laid-out
            // sizes before the levels are handed to them.
            host.show();
            settle();
            // The levels go straight to the bars; no message passes through the hub.
            for (FXMeter* meter : all)
                meter->bars()->refresh(&meters, true);
            saveShot(host, QStringLiteral("meters"));
        }
        {
            QWidget host;
            board(host);
            auto* grid = new QGridLayout(&host);
            grid->setSpacing(14);
            using S = DeviceConnectionState;
            int r = 0;
            // Indexed by row, so there must be at least one caption for each kind in
            // DeviceArtwork::all.
            const QStringList captions { "XT", "XR18", "X32", "X32 R", "CORE", "MIX" };
            for (DeviceArtwork::Kind k : DeviceArtwork::all) {
                int c = 0;
                // One row per kind and one column per connection state.
                for (S s : { S::off, S::working, S::connected, S::warning, S::lost }) {
                    auto* g = new DeviceStatusGlyph(k, captions[r], s, r % 2 == 0, 28, &host);
                    g->setReduceMotion(true);
                    grid->addWidget(g, r, c++);
                }
                ++r;
            }
            saveShot(host, QStringLiteral("device-glyphs"));
        }
    }
}

TEST_F(FXViewsShots, FXPagesPickerAndTapLamp)
{
    // TapClock is shared by the whole process. It runs on the fixture's clock for this test and is
    // detached again at the end.
    TapClock::shared().setClock(&clock);
    for (AppLanguage language : allAppLanguages) {
        L10n::setLanguage(language);
        // The selected slot has to be among the loaded ones, or the panel would have no parameters
        // to draw.
        struct Page {
            const char* model;
            int selected;
            std::vector<std::pair<int, int>> loaded; // slot, type
        };
        for (const Page& page : { Page { "XR18", 3, { { 1, 0 }, { 2, 5 }, { 3, 10 }, { 4, 13 } } },
                                  Page { "X32", 7, { { 5, 0 }, { 6, 10 }, { 7, 1 }, { 8, 30 } } },
                                  Page { "X32", 2, { { 1, 0 }, { 2, 10 }, { 3, 21 }, { 4, 13 } } } }) {
            // The order matters: build the model, load the slots, select one, and only then make
            // the cards and the panel that read them.
            build(QString::fromLatin1(page.model));
            for (const auto& [slot, type] : page.loaded)
                fillSlot(slot, type);
            hear(QStringLiteral("/rtn/1/config/name"), OSC::Arg::s(QStringLiteral("Vocal Hall")));
            m->setFxSlot(page.selected);
            QWidget host;
            board(host);
            auto* col = new QVBoxLayout(&host);
            auto* cards = new QHBoxLayout;
            // Equal stretch gives the four cards the same width.
            for (const auto& [slot, type] : page.loaded)
                cards->addWidget(new FXSlotCard(*m, slot, &host), 1);
            col->addLayout(cards);
            // The panel carries the only stretch in the column, so it takes the height that the
            // cards leave over.
            col->addWidget(new FXParamsPanel(*m, page.selected, &host), 1);
            host.resize(1400, 640);
            // The selected slot is part of the name because X32 is drawn twice, as fx-page-x32-7
            // and fx-page-x32-2.
            saveShot(host, QStringLiteral("fx-page-") + QString::fromLatin1(page.model).toLower() + QStringLiteral("-")
                               + QString::number(page.selected));
        }
        build();
        fillSlot(2, 5);
        // Opened for slot 2 with type 5 current, matching what was just loaded. The callback is
        // empty since the picker is only drawn here.
        FXPicker picker(*m, 2, 5, [] {}, 620);
        saveShot(picker, QStringLiteral("picker-xr18"));

        fillSlot(3, 10);
        FXTapButton key(*m, 3);
        key.resize(64, 22);
        // Tapped after the key exists and before the picture, so that the picture and the check
        // below both see the lamp lit.
        FXTap::tap(3, *m, 50);
        saveShot(key, QStringLiteral("tap-lamp"));
        // An ASSERT, because the next line dereferences the pointer.
        ASSERT_NE(key.blink(), nullptr);
        EXPECT_TRUE(key.blink()->lit());
    }
    // The shared object outlives the fixture, so it must not keep a pointer to the fixture's
    // clock.
    TapClock::shared().setClock(nullptr);
}

} // namespace
