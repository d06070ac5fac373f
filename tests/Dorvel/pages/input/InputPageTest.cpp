// The input page on a recording model: the body each strip gets on both
// families, the X32 widths and the X Air scale, the stereo-link and 48 V
// keys, the A/D and USB keys on one address, the gain bar that follows the
// channel's source, and the X32 insert column.
#include "Dorvel/controls/ControlFixture.h"

#include "controls/NotHere.h"
#include "l10n/LanguageSettings.h"
#include "pages/input/BigMenu.h"
#include "pages/input/IconKey.h"
#include "pages/input/InKey.h"
#include "pages/input/InputPage.h"
#include "pages/input/InputVBar.h"
#include "pages/input/InToggleKey.h"
#include "pages/input/SourceKey.h"
#include "pages/input/X32ConfigPage.h"

#include <QAbstractButton>

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace ControlEvents;

TEST(InputPageGeometry, X32WidthsAndBarHeight)
{
    // The link port keeps a pointer to record, so record is declared first and outlives the model.
    RecordingLinkPort::Record record;
    MixerModel::Options o;
    o.link = std::make_unique<RecordingLinkPort>(&record);
    o.timers = false;
    MixerModel model(std::move(o));
    const X32ConfigPage page { model, Strip::ch(1) };
    // The fourth expected number is H less 182 with a floor of 80: 400 gives 218, 250 would give
    // 68 and 100 would give -82, so both end at 80. The three widths stay between 150 and 220, 250
    // and 360, and 130 and 230, as the narrow and the wide rows show.
    const struct {
        double W, H;
        X32ConfigPage::InputWidths want;
    } cases[] = {
        { 1200, 400, { 180, 312, 228, 218 } },
        { 700, 400, { 150, 250, 130, 218 } }, // the lower bounds win
        { 1600, 250, { 220, 360, 230, 80 } }, // upper bounds; bar height floor, not 68
        { 300, 100, { 150, 250, 130, 80 } },  // a very small page keeps every floor
    };
    for (const auto& c : cases)
        EXPECT_EQ(page.inputWidths(c.W, c.H), c.want) << c.W << " x " << c.H;
}

TEST(InputPageGeometry, XAirScaleAndColumns)
{
    const InputPage::Heights h;
    EXPECT_EQ(InputPage::fixedHeight(h), 184);
    // The rows fit a scale s that is the smallest of 1, (width - 6) / 860 and height / 284, where
    // 284 is the fixed 184 plus the shortest bar of 100. For 800 x 300 that is min(1, 0.923,
    // 1.056) = 0.923, for 1000 x 200 min(1, 1.156, 0.704) = 0.704. The virtual size is the inner
    // size divided by s, and the bar gets the virtual height less 184.
    const struct {
        QSizeF inner;
        // With R as the virtual width less 6, side is 0.16 R within 150 to 240, insert is 0.24 R
        // within 220 to 340, and three columns share R - side - insert - 40, at most 250 each. At
        // 1506, R is 1500: side 240, insert 360 cut to 340, column 880 / 3 = 293 cut to 250.
        double s, virtualW, virtualH, barH, side, col, insert, fit;
    } cases[] = {
        { { 800, 300 }, 794.0 / 860, 800 / (794.0 / 860), 300 / (794.0 / 860), 300 / (794.0 / 860) - 184, 150,
          (800 / (794.0 / 860) - 6 - 150 - 220 - 40) / 3, 220, 1 },
        { { 1506, 400 }, 1, 1506, 400, 216, 240, 250, 340, 1 },
        { { 2000, 600 }, 1, 2000, 600, 416, 240, 250, 340, 1 }, // the rest stays empty on the right
        // Too low: the page shrinks as a whole and the bars keep 100 points.
        { { 1000, 200 }, 200.0 / 284, 1000 / (200.0 / 284), 284, 100, 0.16 * (1420 - 6), 250, 0.24 * (1420 - 6), 1 },
    };
    for (const auto& c : cases) {
        const InputPage::Geometry g = InputPage::geometry(c.inner, h);
        SCOPED_TRACE(testing::Message() << c.inner.width() << " x " << c.inner.height());
        EXPECT_NEAR(g.s, c.s, 1e-9);
        EXPECT_NEAR(g.virtualSize.width(), c.virtualW, 1e-6);
        EXPECT_NEAR(g.virtualSize.height(), c.virtualH, 1e-6);
        EXPECT_NEAR(g.barH, c.barH, 1e-6);
        EXPECT_NEAR(g.side, c.side, 1e-6);
        EXPECT_NEAR(g.col, c.col, 1e-6);
        EXPECT_NEAR(g.insert, c.insert, 1e-6);
        EXPECT_NEAR(g.fit, c.fit, 1e-9);
        // The width w is the column less 4, at most 190: a column of 150.2 gives 146.2, one of 250
        // gives 190.
        EXPECT_NEAR(g.w, std::min(c.col * c.fit - 4, 190.0), 1e-6);
    }
    // 800 × 300: about 866 × 325 virtual points and bars about 141 long.
    const InputPage::Geometry small = InputPage::geometry({ 800, 300 }, h);
    EXPECT_NEAR(small.virtualSize.width(), 866.5, 0.1);
    EXPECT_NEAR(small.virtualSize.height(), 324.9, 0.1);
    EXPECT_NEAR(small.barH, 140.9, 0.1);
}

// A page is built on *m, and build() sets up a new model. Tests that loop over models therefore
// close an inner block, so that the page is gone before the next build().
class InputPageTest : public ControlFixture {
protected:
    std::unique_ptr<InputPage> page(const Strip& strip, QSize size = QSize(1200, 420))
    {
        auto p = std::make_unique<InputPage>(*m, strip, InputPage::Heights {});
        p->resize(size);
        p->show();
        settle();
        return p;
    }
    // Where the page's controls live: inside the stage on an X Air channel.
    static QWidget* root(InputPage& p)
    {
        if (p.stage())
            return p.stage()->content();
        return p.body();
    }
    // Gives null when no descendant has both this name and this type; callers assert it, or test
    // for null where the part must be absent. The root itself is not searched, as findChild()
    // looks at descendants only.
    template<class T>
    static T* named(InputPage& p, const char* name)
    {
        return root(p)->findChild<T*>(QString::fromLatin1(name));
    }
    // Carries out deferred deletes as well: deleteLater() on a part that a page has swapped out
    // can stay pending while a test runs outside an event loop, and findChild() could then still
    // return the old part. The second settle() handles what the deletions post.
    void flush()
    {
        settle();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        settle();
    }
};

TEST_F(InputPageTest, BodyByStripKindOnBothFamilies)
{
    // On the X32 the form is x32 even where just the note is shown, while an X Air strip without
    // input settings gets notHere. The X Air note names the model's channel count, 16 on the XR18
    // and 12 on the XR12.
    const struct {
        const char* model;
        Strip strip;
        InputPage::Form form;
        const char* part;       // a part the body holds (empty: the note)
        bool insertAndDelay;    // the X32 input layout's low-cut, delay and insert columns
        const char* note;
    } cases[] = {
        { "XR18", Strip::ch(3), InputPage::Form::xair, "usbColumn", false, "" },
        { "XR18", Strip::bus(1), InputPage::Form::notHere, "", false,
          "입력(게인 · 48V · 로우컷)은 채널 1~16 에만 있습니다" },
        { "XR12", Strip::fxrtn(1), InputPage::Form::notHere, "", false,
          "입력(게인 · 48V · 로우컷)은 채널 1~12 에만 있습니다" },
        { "X32", Strip::ch(5), InputPage::Form::x32, "inputBody", true, "" },
        { "X32", Strip::auxin(7), InputPage::Form::x32, "inputBody", false, "" },
        { "X32", Strip::bus(4), InputPage::Form::x32, "insertOnlyBody", false, "" },
        { "X32", Strip::mtx(1), InputPage::Form::x32, "insertOnlyBody", false, "" },
        { "X32", Strip::lr(), InputPage::Form::x32, "insertOnlyBody", false, "" },
        { "X32", Strip::mono(), InputPage::Form::x32, "insertOnlyBody", false, "" },
        { "X32", Strip::fxrtn(1), InputPage::Form::x32, "", false, "FX 1L 엔 입력 설정이 없습니다 (FX 리턴 = FX 탭)" },
        { "X32", Strip::dca(2), InputPage::Form::x32, "", false, "DCA 2 엔 입력 설정이 없습니다 (FX 리턴 = FX 탭)" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.model << " " << c.strip.label().toStdString());
        build(QString::fromLatin1(c.model));
        {
            auto p = page(c.strip);
            EXPECT_EQ(p->form(), c.form);
            if (*c.part) {
                QWidget* r = root(*p);
                // The named part can be the root widget itself, which findChild() on it would
                // miss.
                const bool found = r->objectName() == QLatin1String(c.part)
                    || r->findChild<QWidget*>(QString::fromLatin1(c.part));
                EXPECT_TRUE(found) << c.part;
            } else {
                auto* note = qobject_cast<NotHere*>(p->body());
                ASSERT_TRUE(note);
                EXPECT_EQ(note->text(), QString::fromUtf8(c.note));
            }
            // The check runs both ways: channel 5 must have the three columns and aux-in 7 must
            // lack them. Rows with another part don't use the flag.
            if (QLatin1String(c.part) == QLatin1String("inputBody")) {
                for (const char* column : { "lowCutColumn", "delayColumn", "insertColumn" })
                    EXPECT_EQ(bool(root(*p)->findChild<QWidget*>(QString::fromLatin1(column))), c.insertAndDelay)
                        << column;
            }
        }
        // Finish pending deletes while the model they may refer to still exists.
        flush();
    }
}

TEST_F(InputPageTest, StereoLinkKeysShareTheirPairAddressAndLightTogether)
{
    const struct {
        const char* model;
        Strip a;
        Strip b;
        const char* address;
        const char* letterA;
        const char* letterB;
        const char* help; // of the second strip's key
    } cases[] = {
        // Dashes in shown texts read as sentence breaks.
        { "XR18", Strip::ch(15), Strip::ch(16), "/config/chlink/15-16", "L", "R", "채널 15-16 스테레오 링크" },
        { "X32", Strip::ch(1), Strip::ch(2), "/config/chlink/1-2", "L", "R",
          "/config/chlink/1-2. 짝 스트립 스테레오 링크" },
        { "X32", Strip::auxin(7), Strip::auxin(8), "/config/auxlink/7-8", "L", "R",
          "/config/auxlink/7-8. 짝 스트립 스테레오 링크" },
        { "X32", Strip::bus(3), Strip::bus(4), "/config/buslink/3-4", "L", "R", "/config/buslink/3-4" },
        { "X32", Strip::mtx(1), Strip::mtx(2), "/config/mtxlink/1-2", "L", "R", "/config/mtxlink/1-2" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.address);
        build(QString::fromLatin1(c.model));
        const QString address = QString::fromLatin1(c.address);
        {
            auto first = page(c.a);
            auto second = page(c.b);
            auto* keyA = named<IconKey>(*first, "stereoLink");
            auto* keyB = named<IconKey>(*second, "stereoLink");
            ASSERT_TRUE(keyA && keyB);
            EXPECT_EQ(keyB->toolTip().toStdString(), c.help);
            // Either half of a pair must lead to one address: X Air channels 15 and 16 both give
            // 15-16. For the X32 just the first strip's address is asked directly; the second is
            // covered by the click below, which writes through its key.
            if (QString::fromLatin1(c.model) == QStringLiteral("X32")) {
                EXPECT_EQ((X32ConfigPage { *m, c.a }.linkAddress()), address);
                EXPECT_EQ(X32ConfigPage::sideLetter(c.a), QLatin1String(c.letterA));
                EXPECT_EQ(X32ConfigPage::sideLetter(c.b), QLatin1String(c.letterB));
            } else {
                EXPECT_EQ(InputPage::linkAddress(int(c.a.number())), address);
                EXPECT_EQ(InputPage::linkAddress(int(c.b.number())), address);
            }
            // Unknown: both dimmed and inert. Known: a click on one writes
            // the shared address and the echo lights both.
            EXPECT_FALSE(keyA->key()->isEnabled());
            // Hearing 0 wakes the keys and makes the click below a change to 1.
            hear(address, OSC::Arg::i(0));
            flush();
            ASSERT_TRUE(keyB->key()->isEnabled());
            keyB->key()->click();
            ASSERT_FALSE(rec.sets.empty());
            EXPECT_EQ(rec.sets.back(), (std::pair<QString, OSC::Arg>(address, OSC::Arg::i(1))));
            report(address, OSC::Arg::i(1));
            flush();
            EXPECT_TRUE(keyA->lit());
            EXPECT_TRUE(keyB->lit());
        }
        flush();
    }
    // Main LR and mono have no stereo link.
    build(QStringLiteral("X32"));
    for (const Strip& s : { Strip::lr(), Strip::mono() }) {
        auto p = page(s);
        EXPECT_FALSE(named<IconKey>(*p, "stereoLink"));
        EXPECT_FALSE((X32ConfigPage { *m, s }.linkAddress()));
    }
}

TEST_F(InputPageTest, PhantomHelpAndGainBarFollowTheChannelsSource)
{
    // XR16: eight mic preamps, then eight line inputs (headamps 17 on).
    const struct {
        const char* model;
        Strip strip;
        std::optional<int> source; // none: not received
        const char* help;
        std::optional<QString> phantom;
        std::optional<QString> gain;
        const char* title;
        // The reset value is the bar position of 0 dB: 1/6 on the mic preamp, 0.375 on the line
        // input. Without a headamp there is no address and nothing to reset to.
        std::optional<double> reset;
    } cases[] = {
        { "XR16", Strip::ch(1), std::nullopt, "아날로그 입력이 아니라 48V 없음", std::nullopt, std::nullopt,
          "Mic Gain", std::nullopt },
        { "XR16", Strip::ch(1), 0, "48V 팬텀 전원", QStringLiteral("/headamp/01/phantom"),
          QStringLiteral("/headamp/01/gain"), "Mic Gain", 1.0 / 6 },
        { "XR16", Strip::ch(9), 8, "라인 입력이라 48V 없음", std::nullopt, QStringLiteral("/headamp/17/gain"),
          "Line Gain", 0.375 },
        { "XR18", Strip::ch(2), 17, "아날로그 입력이 아니라 48V 없음", std::nullopt, std::nullopt, "Mic Gain",
          std::nullopt }, // an aux input: no headamp
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.model << " " << c.strip.label().toStdString() << " "
                                        << c.source.value_or(-1));
        build(QString::fromLatin1(c.model));
        const QString insrc = c.strip.base() + QStringLiteral("/config/insrc");
        {
            auto p = page(c.strip);
            // Without a received source the page must behave as for a source without a headamp:
            // same tooltip, no address, and the title stays Mic Gain.
            if (c.source) {
                hear(insrc, OSC::Arg::i(*c.source));
                flush();
            }
            auto* phantom = named<IconKey>(*p, "phantom");
            auto* bar = named<InputVBar>(*p, "gainBar");
            ASSERT_TRUE(phantom && bar);
            EXPECT_EQ(phantom->toolTip(), QString::fromUtf8(c.help));
            EXPECT_EQ(m->phantomAddress(c.strip), c.phantom);
            EXPECT_EQ(bar->options().address, c.gain);
            EXPECT_EQ(bar->options().title, QLatin1String(c.title));
            EXPECT_EQ(bar->options().resetTo.has_value(), c.reset.has_value());
            if (c.reset) {
                EXPECT_NEAR(*bar->options().resetTo, *c.reset, 1e-12);
            }
            if (!c.gain) {
                bar->repaint();
                EXPECT_EQ(bar->shownText(), QStringLiteral("아날로그 입력 아님"));
            }
        }
        flush();
    }
}

TEST_F(InputPageTest, GainBarWakesWhenTheSourceArrivesAndDoubleClickWritesZeroDecibels)
{
    build(QStringLiteral("XR16"));
    auto p = page(Strip::ch(9));
    // Looked up anew at each use, since a change of source may replace the bar and leave an old
    // pointer dangling.
    auto bar = [&] { return named<InputVBar>(*p, "gainBar"); };
    ASSERT_TRUE(bar());
    EXPECT_FALSE(bar()->options().address);
    // Source 8 is the first line input, which sits on headamp 17; a mic source n sits on headamp n
    // + 1, as source 2 on headamp 03 below.
    hear(QStringLiteral("/ch/09/config/insrc"), OSC::Arg::i(8));
    hear(QStringLiteral("/headamp/17/gain"), OSC::Arg::f(0.8f));
    flush();
    ASSERT_EQ(bar()->options().address, QStringLiteral("/headamp/17/gain"));
    bar()->repaint();
    // With 0 dB at 0.375 and 32 dB over the whole bar, 0.8 is (0.8 - 0.375) x 32 = +13.6 dB.
    EXPECT_EQ(bar()->shownText(), QStringLiteral("+13.6 dB"));
    doubleClick(bar(), bar()->area().center());
    ASSERT_FALSE(rec.sets.empty());
    EXPECT_EQ(rec.sets.back(), (std::pair<QString, OSC::Arg>(QStringLiteral("/headamp/17/gain"), OSC::Arg::f(0.375f))));
    // The source moves to a mic preamp: the bar moves with it.
    report(QStringLiteral("/ch/09/config/insrc"), OSC::Arg::i(2));
    flush();
    EXPECT_EQ(bar()->options().address, QStringLiteral("/headamp/03/gain"));
    EXPECT_EQ(bar()->options().title, QStringLiteral("Mic Gain"));
}

TEST_F(InputPageTest, ADAndUSBKeysAreOneChoiceOnTheReturnSwitch)
{
    // No build() here: the fixture's default model already has a USB return for channel 1.
    auto p = page(Strip::ch(1));
    auto* ad = named<SourceKey>(*p, "adKey");
    auto* usb = named<SourceKey>(*p, "usbKey");
    ASSERT_TRUE(ad && usb);
    const QString rtnsw = QStringLiteral("/ch/01/preamp/rtnsw");
    // Not yet received: both dark and inert.
    EXPECT_FALSE(ad->isEnabled());
    EXPECT_FALSE(usb->isEnabled());
    EXPECT_FALSE(ad->lit() || usb->lit());
    const struct {
        OSC::Arg value;
        bool adLit;
        bool usbLit;
    } shown[] = {
        { OSC::Arg::i(1), false, true },
        { OSC::Arg::i(0), true, false },
        { OSC::Arg::s(QStringLiteral("x")), true, false }, // no integer counts as 0
    };
    for (const auto& c : shown) {
        report(rtnsw, c.value);
        flush();
        EXPECT_EQ(ad->lit(), c.adLit);
        EXPECT_EQ(usb->lit(), c.usbLit);
    }
    // Start from USB, so that the A/D click is a real change. No echo is played between the two
    // clicks, yet the second must write 1 although 1 was also the last value reported.
    report(rtnsw, OSC::Arg::i(1));
    flush();
    ad->click();
    EXPECT_EQ(rec.sets.back(), (std::pair<QString, OSC::Arg>(rtnsw, OSC::Arg::i(0))));
    usb->click();
    EXPECT_EQ(rec.sets.back(), (std::pair<QString, OSC::Arg>(rtnsw, OSC::Arg::i(1))));
}

TEST_F(InputPageTest, AModelWithoutUSBKeepsTheLowCutColumnInPlace)
{
    for (const char* model : { "XR18", "XR16" }) {
        SCOPED_TRACE(model);
        build(QString::fromLatin1(model));
        {
            auto p = page(Strip::ch(1), QSize(1534, 428));
            QWidget* usb = named<QWidget>(*p, "usbColumn");
            QWidget* source = named<QWidget>(*p, "sourceColumn");
            QWidget* lowCut = named<QWidget>(*p, "lowCutColumn");
            ASSERT_TRUE(usb && source && lowCut);
            // Both models keep usbColumn; on the XR16 it holds no key and just takes up its width.
            EXPECT_EQ(bool(usb->findChild<SourceKey*>()), QString::fromLatin1(model) == QStringLiteral("XR18"));
            EXPECT_EQ(usb->width(), source->width());
            // The fixed 6, the side's 240 and twice 250 for the USB and source columns: low cut
            // starts at 746 on both models.
            EXPECT_EQ(lowCut->x(), 6 + 240 + 250 + 250);
            // The bars of the three columns start level.
            auto* gain = named<InputVBar>(*p, "gainBar");
            auto* hpf = named<InputVBar>(*p, "frequencyBar");
            ASSERT_TRUE(gain && hpf);
            // The bars sit in different parents, so their y is compared in the root's coordinates.
            EXPECT_EQ(gain->mapTo(root(*p), QPoint()).y(), hpf->mapTo(root(*p), QPoint()).y());
        }
        flush();
    }
}

TEST_F(InputPageTest, X32InsertChoicePositionAndOnAreSeparateWrites)
{
    build(QStringLiteral("X32"));
    auto p = page(Strip::bus(4), QSize(900, 300));
    auto* menu = named<BigMenu>(*p, "insertSel");
    auto* on = named<InToggleKey>(*p, "insertOn");
    // findChildren() lists the keys in the order they were added, PRE before POST; the count check
    // guards the indexing below.
    const auto keys = root(*p)->findChild<QWidget*>(QStringLiteral("insertPosition"))->findChildren<InKey*>();
    ASSERT_TRUE(menu && on);
    ASSERT_EQ(keys.size(), 2);
    InKey* pre = keys[0];
    InKey* post = keys[1];
    EXPECT_FALSE(pre->isEnabled());
    EXPECT_FALSE(on->isEnabled());
    EXPECT_EQ(pre->lamp()->opacity(), 0.45);
    // The position is left out here, so its keys stay waiting while the menu and the switch get
    // their values.
    hear(QStringLiteral("/bus/4/insert/on"), OSC::Arg::i(1));
    hear(QStringLiteral("/bus/4/insert/sel"), OSC::Arg::i(0));
    flush();
    EXPECT_TRUE(on->lit()); // on with "OFF" chosen: shown as it is
    menu->choose(17);
    EXPECT_EQ(rec.sets.back(),
              (std::pair<QString, OSC::Arg>(QStringLiteral("/bus/4/insert/sel"), OSC::Arg::i(17))));
    EXPECT_EQ(menu->offered(m->profile().insertNames(Strip::bus(4)), {}).at(17).second, QStringLiteral("AUX1"));
    EXPECT_EQ(writes(QStringLiteral("/bus/4/insert/on")), 0);

    // Position 1 is POST and 0 is PRE. Another integer, such as 2, lights neither, while a text
    // argument counts as 0 and lights PRE.
    const struct {
        OSC::Arg pos;
        bool preLit;
        bool postLit;
    } positions[] = {
        { OSC::Arg::i(1), false, true },
        { OSC::Arg::i(0), true, false },
        { OSC::Arg::i(2), false, false },
        { OSC::Arg::s(QStringLiteral("?")), true, false },
    };
    for (const auto& c : positions) {
        report(QStringLiteral("/bus/4/insert/pos"), c.pos);
        flush();
        EXPECT_EQ(pre->lamp()->lit(), c.preLit);
        EXPECT_EQ(post->lamp()->lit(), c.postLit);
    }
    // Set POST again, since the last row left a text there; then a click on POST changes nothing
    // and a click on PRE does.
    report(QStringLiteral("/bus/4/insert/pos"), OSC::Arg::i(1));
    flush();
    const size_t before = rec.sets.size();
    post->click(); // already POST: the gate drops the unchanged value
    EXPECT_EQ(rec.sets.size(), before);
    pre->click();
    EXPECT_EQ(rec.sets.back(), (std::pair<QString, OSC::Arg>(QStringLiteral("/bus/4/insert/pos"), OSC::Arg::i(0))));
}

TEST_F(InputPageTest, X32PhantomTooltipNamesTheConsolesHeadamp)
{
    build(QStringLiteral("X32"));
    const struct {
        Strip strip;
        // These addresses count from 0, so channel 3 depends on /-ha/02/index.
        const char* report;
        // Index 0 is a real headamp, shown as HA 000. Both -1 and a value not yet received give
        // the tooltip for no headamp.
        std::optional<int> index;
        const char* help;
    } cases[] = {
        { Strip::ch(1), "/-ha/00/index", 0, "48V 팬텀 전원 (HA 000)" },
        { Strip::ch(3), "/-ha/02/index", 127, "48V 팬텀 전원 (HA 127)" },
        { Strip::ch(4), "/-ha/03/index", -1, "이 입력은 헤드앰프(HA)가 아님(카드 · Aux · OFF). 48V 없음" },
        { Strip::ch(5), "/-ha/04/index", std::nullopt, "이 입력은 헤드앰프(HA)가 아님(카드 · Aux · OFF). 48V 없음" },
    };
    // One model serves all rows, so each row uses a channel of its own and no index heard earlier
    // can reach it.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.help);
        auto p = page(c.strip, QSize(1200, 420));
        if (c.index) {
            hear(QString::fromLatin1(c.report), OSC::Arg::i(*c.index));
            flush();
        }
        auto* phantom = named<IconKey>(*p, "phantom");
        ASSERT_TRUE(phantom);
        EXPECT_EQ(phantom->toolTip().toStdString(), c.help);
        p.reset();
        flush();
    }
}

} // namespace
