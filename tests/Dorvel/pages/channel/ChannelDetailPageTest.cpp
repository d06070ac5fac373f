// The channel page frame: which cards a strip gets on each console family,
// how the row is sized, scaled or scrolled, the card measures, the lamp
// face, the dynamics scale marks, and a page that follows the selection in
// place. With DORVEL_TEST_SHOTS set to a folder the frame is written there,
// in Korean and in English.
#include "Dorvel/model/RecordingModel.h"
#include "WaitFor.h"

#include "controls/NotHere.h"
#include "controls/channel/ChLamp.h"
#include "controls/channel/ChLayout.h"
#include "l10n/LanguageSettings.h"
#include "look/OKLab.h"
#include "look/TestMark.h"
#include "look/Theme.h"
#include "pages/channel/ChSection.h"
#include "pages/channel/ChannelDetailPage.h"
#include "pages/channel/ChannelPage.h"

#include <QApplication>
#include <QDir>
#include <QGraphicsView>
#include <QImage>

#include <gtest/gtest.h>

namespace {

using Sec = ChannelDetailPage::Sec;
using Secs = std::vector<Sec>;

// The strip kind decides the list, and the profile then removes or adds cards within it. EXPECT_EQ
// on the vectors checks the order as well as the membership. The DCA rows expect an empty list,
// the case in which the page shows a note instead of cards.
TEST(ChannelDetailSections, PerStripKindOnBothFamilies)
{
    const MixerProfile xr18 = MixerProfile::detect(QStringLiteral("XR18"));
    const MixerProfile x32 = MixerProfile::detect(QStringLiteral("X32"));
    // Only the two counts differ from the XR18, so a card missing in the "bare" rows is missing
    // because of them: a channel or FX return then loses its sends card and keeps the rest.
    MixerProfile bare = xr18; // a console without buses and FX sends
    bare.buses = 0;
    bare.fxSends = 0;
    struct Case { const char* what; MixerProfile profile; Strip strip; Secs want; };
    const Case cases[] = {
        { "XR18 channel", xr18, Strip::ch(1), { Sec::input, Sec::gate, Sec::eq, Sec::comp, Sec::sends, Sec::main } },
        { "X32 channel", x32, Strip::ch(32), { Sec::input, Sec::gate, Sec::eq, Sec::comp, Sec::sends, Sec::main } },
        { "channel without buses or FX sends", bare, Strip::ch(1), { Sec::input, Sec::gate, Sec::eq, Sec::comp, Sec::main } },
        { "XR18 FX return", xr18, Strip::fxrtn(1), { Sec::eq, Sec::sends, Sec::main } },
        { "FX return without buses", bare, Strip::fxrtn(1), { Sec::eq, Sec::main } },
        { "XR18 bus", xr18, Strip::bus(1), { Sec::eq, Sec::comp, Sec::main } },
        { "X32 bus", x32, Strip::bus(1), { Sec::eq, Sec::comp, Sec::sends, Sec::main } },
        { "XR18 FX send", xr18, Strip::fxsend(1), { Sec::main } },
        { "X32 FX send", x32, Strip::fxsend(1), { Sec::main } },
        { "XR18 DCA", xr18, Strip::dca(1), {} },
        { "X32 DCA", x32, Strip::dca(8), {} },
        { "X32 aux input", x32, Strip::auxin(1), { Sec::eq, Sec::sends, Sec::main } },
        { "X32 matrix", x32, Strip::mtx(1), { Sec::eq, Sec::comp } },
        { "XR18 aux", xr18, Strip::aux(), { Sec::eq, Sec::sends, Sec::main } },
        { "XR18 main LR", xr18, Strip::lr(), { Sec::eq, Sec::comp, Sec::main } },
        { "X32 main LR", x32, Strip::lr(), { Sec::eq, Sec::comp, Sec::sends, Sec::main } },
        { "X32 mono", x32, Strip::mono(), { Sec::eq, Sec::comp, Sec::sends } },
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        EXPECT_EQ(ChannelDetailPage::sections(k.strip, k.profile), k.want);
    }
}

// The numbers follow from cards of 160 to 270 points with 8 between them. Six cards need at least
// 6 × 160 + 5 × 8 = 1000 points of width, and the least height is 320. At 900 wide the ratio is
// 0.9 and the row is scaled; at 840 it is 0.84, so the scale stays 1 and the content keeps its
// 1000 points to scroll. The height works alike: 288 / 320 = 0.9.
TEST(ChannelPageSizing, ScalesANearFitAndScrollsTheRest)
{
    struct Case { const char* what; double w, h; int n; double scale, card, height, content; };
    const Case cases[] = {
        { "exactly the minimum", 1000, 600, 6, 1, 160, 600, 1000 },
        { "90 % of the width", 900, 600, 6, 0.9, 160, 600 / 0.9, 1000 },
        { "84 % of the width scrolls", 840, 600, 6, 1, 160, 600, 1000 },
        { "90 % of the height", 2000, 288, 6, 0.9, 270, 320, 2000 / 0.9 },
        { "too low and too narrow", 500, 200, 6, 1, 160, 320, 1000 },
        { "wide cards stop at 270", 3000, 700, 3, 1, 270, 700, 3000 },
        { "one card", 400, 400, 1, 1, 270, 400, 400 },
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        // The height and content width are in unscaled units: 600 points on screen at a scale of
        // 0.9 offer 600 / 0.9 = 666.7 to the cards. Multiply by the scale to get back to screen
        // points.
        const ChannelPageSizing s = ChannelPageSizing::fit(k.w, k.h, k.n);
        EXPECT_NEAR(s.scale, k.scale, 1e-9);
        EXPECT_NEAR(s.cardWidth, k.card, 1e-9);
        EXPECT_NEAR(s.height, k.height, 1e-9);
        EXPECT_NEAR(s.contentWidth, k.content, 1e-9);
    }
    // The scaled row fills the offered width exactly: nothing to scroll.
    const ChannelPageSizing near = ChannelPageSizing::fit(900, 600, 6);
    EXPECT_NEAR(near.contentWidth * near.scale, 900, 1e-9);
}

// The inner width is the card less 10 of padding on both sides, and the graph starts 32 below its
// side length. The expected sides fit 0.4 × height − 20, so 600 gives 220 and 320 gives 108, until
// the inner width less 6 is smaller: a 160-point card stops at 140 − 6 = 134 however high it is.
TEST(ChLayout, TheGraphTakesWhatTheCardLeaves)
{
    struct Case { double card, height, side, top, inner; };
    const Case cases[] = {
        { 270, 600, 220, 252, 250 },
        { 160, 320, 108, 140, 140 },
        { 160, 1000, 134, 166, 140 }, // the inner width limits
        { 100, 320, 80, 112, 80 },    // never below 80
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.card);
        const ChLayout lay = ChLayout::make(k.card, k.height);
        EXPECT_DOUBLE_EQ(lay.side, k.side);
        EXPECT_DOUBLE_EQ(lay.top, k.top);
        EXPECT_DOUBLE_EQ(lay.inner, k.inner);
        EXPECT_DOUBLE_EQ(lay.pad, 10);
        EXPECT_DOUBLE_EQ(lay.height, k.height);
    }
}

// Marks run from the top down in steps of 10 dB, as positions from 1 to 0: nine for the 80 dB gate
// range, seven for the 60 dB compressor range. The mark at 0 dB has no label. On the gate scale
// −10 dB lies at 70 / 80 = 0.875.
TEST(ChLayout, DynamicsScaleMarks)
{
    const std::vector<ChMark> gate = chDynMarks(true);
    const std::vector<ChMark> comp = chDynMarks(false);
    // The sizes are asserted, not just expected, because front(), back() and [1] below are
    // undefined on a vector that is too short.
    ASSERT_EQ(gate.size(), 9u);
    ASSERT_EQ(comp.size(), 7u);
    EXPECT_EQ(gate.front(), (ChMark { 1.0, QString() }));
    EXPECT_EQ(gate[1], (ChMark { 0.875, QStringLiteral("-10") }));
    EXPECT_EQ(gate.back(), (ChMark { 0.0, QStringLiteral("-80") }));
    EXPECT_EQ(comp.front(), (ChMark { 1.0, QString() }));
    EXPECT_EQ(comp.back(), (ChMark { 0.0, QStringLiteral("-60") }));
}

TEST(ChLamp, UnlitShowsTheFaceLitGlowsAndFades)
{
    const QColor red = Theme::mute;
    ChLamp lamp(false, red, 4, false);
    // At 40 × 24 the point (20, 12) is the middle and (20, 0) lies on the top edge. The samples
    // are image pixels, so these places hold for a device pixel ratio of 1.
    lamp.resize(40, 24);
    const QImage dark = lamp.grab().toImage();
    EXPECT_EQ(dark.pixelColor(20, 12).rgb(), Theme::raised.rgb());
    // The one-point edge inside the face is the dim outline.
    const QColor edge = dark.pixelColor(20, 0);
    EXPECT_GT(edge.lightness(), Theme::raised.lightness());

    // grab() also renders a widget that was never shown, so the lit face can be checked at once: a
    // hidden lamp takes its final glow without running the fade.
    lamp.setLit(true); // hidden: no fade to watch
    EXPECT_DOUBLE_EQ(lamp.glow(), 1.0);
    const QColor centre = lamp.grab().toImage().pixelColor(20, 12);
    // The middle glows in the colour lightened toward white.
    EXPECT_GT(centre.redF(), 0.9);
    EXPECT_GT(centre.lightness(), red.lightness());

    // On screen the change fades rather than jumps.
    lamp.show();
    // Read straight after setLit(), the glow must still be on its way. The waits then compare with
    // exactly 0.0 and 1.0, so a fade has to land on its end value and not merely come near it.
    lamp.setLit(false);
    EXPECT_GT(lamp.glow(), 0.0);
    EXPECT_TRUE(waitFor([&] { return lamp.glow() == 0.0; }));
    lamp.setLit(true);
    EXPECT_LT(lamp.glow(), 1.0);
    EXPECT_TRUE(waitFor([&] { return lamp.glow() == 1.0; }));
}

TEST(OKLab, MixesKeepTheEnds)
{
    const QColor c = Theme::accent;
    // The third argument is the share of the second colour: 0 returns the first colour and 1 the
    // second, with no rounding loss in the 8-bit channels.
    EXPECT_EQ(OKLab::mix(c, Qt::white, 0).rgb(), c.rgb());
    EXPECT_EQ(OKLab::mix(c, Qt::white, 1).rgb(), QColor(Qt::white).rgb());
    EXPECT_EQ(OKLab::mix(c, Qt::black, 1).rgb(), QColor(Qt::black).rgb());
    const QColor half = OKLab::mix(c, Qt::black, 0.45);
    EXPECT_LT(half.lightness(), c.lightness());
    EXPECT_NEAR(half.hueF(), c.hueF(), 0.03) << "darkening keeps the hue";
}

class ChannelPageTest : public RecordingModel {
protected:
    // Returns the first test mark of every card in card order, so one list comparison covers which
    // cards exist and how they are arranged.
    static QStringList marks(const ChannelDetailPage& page)
    {
        QStringList out;
        for (const ChSection* card : page.cards())
            out << TestMark::of(card).value(0);
        return out;
    }
};

// Does nothing while the variable is unset or empty, so callers can call it unconditionally and
// still run their checks.
void keepShot(QWidget& view, const QString& name)
{
    const QString folder = qEnvironmentVariable("DORVEL_TEST_SHOTS");
    if (folder.isEmpty())
        return;
    QDir().mkpath(folder);
    view.grab().save(QDir(folder).filePath(name));
}

TEST_F(ChannelPageTest, FollowsTheSelectionInPlace)
{
    ChannelPage page(*m, Strip::dca(1));
    page.resize(1000, 600);
    page.show();
    // This reference is used through every strip change below, so the page has to keep the same
    // detail object and refill it.
    ChannelDetailPage& detail = *page.detail();
    ASSERT_TRUE(detail.note());
    // The expected text is Korean, so this test depends on the shared language being Korean when
    // it runs.
    EXPECT_EQ(detail.note()->text(), QStringLiteral("DCA 1은(는) 페이더 · 뮤트만 있습니다"));
    EXPECT_TRUE(detail.cards().empty());

    page.setStrip(Strip::ch(1));
    QApplication::processEvents();
    EXPECT_FALSE(detail.note());
    EXPECT_EQ(marks(detail), (QStringList { QStringLiteral("channel-detail:input"), QStringLiteral("channel-detail:gate"),
                                            QStringLiteral("channel-detail:eq"), QStringLiteral("channel-detail:comp"),
                                            QStringLiteral("channel-detail:sends"), QStringLiteral("channel-detail:main") }));
    int x = 0;
    for (const ChSection* card : detail.cards()) {
        // The step of 168 is a 160-point card plus the gap of 8; the sixth card starts at 840 and
        // ends exactly at the page width of 1000.
        EXPECT_EQ(card->geometry(), QRect(x, 0, 160, 600));
        EXPECT_EQ(card->lay(), ChLayout::make(160, 600));
        x += 168;
    }
    EXPECT_EQ(detail.view()->transform().m11(), 1.0);

    // Slightly too small: drawn smaller, cards keep their measures.
    page.resize(900, 600);
    QApplication::processEvents();
    // The shrinking lives in the view's transform (900 / 1000 = 0.9), which is why the card
    // widgets still report a width of 160.
    EXPECT_NEAR(detail.view()->transform().m11(), 0.9, 1e-9);
    EXPECT_EQ(detail.cards().front()->width(), 160);

    // Another channel keeps the cards; a bus gets its own.
    const std::vector<ChSection*> before = detail.cards();
    page.setStrip(Strip::ch(2));
    // No events are processed after setStrip() here, so the cards must already be right when the
    // call returns.
    EXPECT_EQ(detail.cards(), before);
    EXPECT_EQ(detail.cards().front()->strip(), Strip::ch(2));
    page.setStrip(Strip::bus(1));
    EXPECT_EQ(marks(detail), (QStringList { QStringLiteral("channel-detail:eq"), QStringLiteral("channel-detail:comp"),
                                            QStringLiteral("channel-detail:main") }));
}

TEST_F(ChannelPageTest, FramePictures)
{
    ChannelPage page(*m, Strip::ch(1));
    page.show();
    for (AppLanguage language : { AppLanguage::korean, AppLanguage::english }) {
        LanguageSettings::shared().setLanguage(language);
        const QString suffix = language == AppLanguage::korean ? QStringLiteral("ko") : QStringLiteral("en");
        // The previous language pass ends on a DCA, so the channel is selected again before the
        // card pictures are taken.
        page.setStrip(Strip::ch(1));
        // One size per sizing case: exactly the minimum, scaled by 0.9, and 1400 wide, which lies
        // between six cards at their narrowest (1000) and at their widest (1660).
        for (QSize size : { QSize(1000, 600), QSize(900, 600), QSize(1400, 760) }) {
            page.resize(size);
            QApplication::processEvents();
            keepShot(page, QStringLiteral("channel-frame-%1x%2-%3.png").arg(size.width()).arg(size.height()).arg(suffix));
        }
        page.setStrip(Strip::dca(2));
        page.resize(1000, 600);
        QApplication::processEvents();
        ASSERT_TRUE(page.detail()->note());
        keepShot(page, QStringLiteral("channel-frame-dca-") + suffix + QStringLiteral(".png"));
    }
    // The language setting is shared by the whole process, so it is put back for tests that expect
    // Korean text.
    LanguageSettings::shared().setLanguage(AppLanguage::korean);
}

} // namespace
