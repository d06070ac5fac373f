// The selected strip's meter columns, the automix card and the select
// panel's FX pictures: the scale, the levels, the bars and their colours,
// clicks, the Last Gate request and which FX picture a slot gets.
#include "Dorvel/model/FakeLinkPort.h"

#include "controls/canvas/LayerKit.h"
#include "controls/canvas/LiveCanvasView.h"
#include "controls/geq/GEQFace.h"
#include "controls/meters/MeterHub.h"
#include "controls/meters/SideScale.h"
#include "controls/shared/LitKey.h"
#include "fx/FXTable.h"
#include "look/Theme.h"
#include "model/Meters.h"
#include "model/MixerModel.h"
#include "runtime/Clock.h"
#include "sidebar/AutoMixBank.h"
#include "sidebar/AutoMixCard.h"
#include "sidebar/AutoMixGRRow.h"
#include "sidebar/RightSidebar.h"
#include "sidebar/SideMeterColumn.h"
#include "strips/SidebarFXArt.h"

#include <QApplication>
#include <QLabel>
#include <QPointer>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// A model on a fake link, connected to `model` ("XR18", "X32"), with cell
// values fed as if the console had sent them.
struct LinkedModel {
    // Walks the model through the statuses of a normal connection in order, so that views built on
    // it start out connected. The given name travels in the MixerInfo of each step.
    explicit LinkedModel(const QString& model) : modelName(model)
    {
        MixerModel::Options o;
        o.clock = &clock;
        o.link = std::make_unique<FakeLinkPort>(&log);
        // With timers off and a manual clock, time stands still unless a test moves it, and
        // nothing fires between two checks.
        o.timers = false;
        m = std::make_unique<MixerModel>(std::move(o));
        m->connectTo(QStringLiteral("192.168.1.20"), false);
        status(MixerModel::Status::connecting);
        status(MixerModel::Status::syncing);
        status(MixerModel::Status::connected);
    }
    void status(MixerModel::Status s)
    {
        m->handleStatus(s, MixerInfo { QStringLiteral("192.168.1.20"), 10024, QStringLiteral("mix"), modelName,
                                       QStringLiteral("1.0") });
    }
    // A batch of one, through the same entry point for incoming values, so views react as they
    // would to the console; nothing is sent out.
    void feed(const QString& address, const OSC::Arg& value) { m->apply({ { address, value } }); }
    // The clock and the log must stay above the model: it is given pointers to both, and members
    // are destroyed from the bottom up, so the model goes first.
    ManualClock clock { 100 };
    FakeLinkPort::Log log;
    QString modelName = QStringLiteral("XR18");
    std::unique_ptr<MixerModel> m;
};

// Kept on the heap because the model inside points at its neighbours, the clock and the log, which
// must therefore not move.
std::unique_ptr<LinkedModel> linked(const QString& model)
{
    return std::make_unique<LinkedModel>(model);
}

// The filled layers of a frame as (canvas rectangle, colour), in order.
std::vector<std::pair<QRectF, QColor>> fills(const LayerKit& kit)
{
    // Keeps plain layers with a colour of their own, in slot order, which lets tests speak of the
    // first and last fill. Layers that clip their children are left out, as are those without a
    // valid background. Rectangles are turned into canvas coordinates, so nesting doesn't matter
    // to the checks.
    std::vector<std::pair<QRectF, QColor>> out;
    for (int k = 0; k < kit.used(); ++k) {
        const LayerKit::Layer& layer = kit.slot(k);
        if (layer.kind == LayerKit::Kind::plain && layer.background.isValid() && !layer.masksToBounds)
            out.emplace_back(kit.canvasRect(k), layer.background);
    }
    return out;
}

TEST(SideScale, PositionsOfTheMarks)
{
    // The scale has two slopes: a seventh of the height for each 5 dB down to -10, then a seventh
    // for each 10 dB down to -60. So -25 dB is 5/7 less 1.5/7, exactly one half. Levels above 0
    // stop at the top, those under -60 at the bottom, and a NaN reads as the bottom rather than
    // spoiling the geometry.
    const struct {
        float db;
        double pos;
    } cases[] = {
        { 0, 1 }, { 4, 1 }, { -5, 6.0 / 7 }, { -10, 5.0 / 7 }, { -20, 4.0 / 7 }, { -25, 0.5 }, { -50, 1.0 / 7 },
        { -60, 0 }, { -90, 0 }, { std::numeric_limits<float>::quiet_NaN(), 0 }, { -3, 1 - 0.0857142891 },
    };
    for (const auto& c : cases)
        EXPECT_NEAR(SideScale::pos(c.db), c.pos, 1e-6) << c.db;
}

TEST(LevelBar, BandsFollowTheLevel)
{
    // At 70 px one seventh of the scale is 10 px, which gives round edges: -2 dB at 4, -3 dB at 6,
    // -10 dB at 20 and -12 dB at 22, measured from the top.
    const double h = 70;
    const QColor orange = QColor::fromRgbF(1.0f, 0.55f, 0.2f);
    const double top2 = (1 - SideScale::pos(-2)) * h;
    const double line3 = (1 - SideScale::pos(-3)) * h;
    const double line10 = 2 * h / 7;
    const double top12 = (1 - SideScale::pos(-12)) * h;
    const struct {
        float db;
        std::vector<std::pair<QRectF, QColor>> bands;
    } cases[] = {
        { -2,
          { { QRectF(0, 0, 7, h), Qt::black },
            { QRectF(0, line10, 7, h - line10), Theme::meterGreen },
            { QRectF(0, line3, 7, line10 - line3), Theme::meterYellow },
            { QRectF(0, top2, 7, line3 - top2), orange } } },
        { -12, { { QRectF(0, 0, 7, h), Qt::black }, { QRectF(0, top12, 7, h - top12), Theme::meterGreen } } },
        { -70, { { QRectF(0, 0, 7, h), Qt::black } } },
    };
    // At -2 dB the bar is green from 70 up to 20, yellow up to 6 and orange up to 4: each band
    // ends at its own line and only the topmost follows the level. At -12 dB green alone remains,
    // and at -70 dB just the black ground.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.db);
        LayerKit kit;
        kit.begin(QSizeF(7, h));
        LevelBar::draw(kit, QRectF(0, 0, 7, h), c.db);
        kit.end();
        const auto got = fills(kit);
        ASSERT_EQ(got.size(), c.bands.size());
        // Edges are compared with a tolerance because they come from divisions by seven; colours
        // must match exactly.
        for (size_t i = 0; i < got.size(); ++i) {
            EXPECT_NEAR(got[i].first.top(), c.bands[i].first.top(), 1e-6) << i;
            EXPECT_NEAR(got[i].first.bottom(), c.bands[i].first.bottom(), 1e-6) << i;
            EXPECT_EQ(got[i].second, c.bands[i].second) << i;
        }
    }
}

TEST(SideMeterColumn, LevelsOfAStrip)
{
    const double now = 50;
    Meters fresh;
    fresh.adoptProfile(MixerProfile::xr18());
    fresh.db.assign(80, -128);
    // The profile tells where a strip's level lies in the store. The main LR takes two
    // neighbouring places, left then right, hence the +1 below.
    const int ch3 = *fresh.profile.meter(Strip::ch(3));
    const int lr = *fresh.profile.meter(Strip::lr());
    fresh.db[size_t(ch3)] = -20;
    fresh.db[size_t(lr)] = -6;
    fresh.db[size_t(lr) + 1] = -9;
    fresh.at = now - 0.2;
    // The same store with a separate stream of eight levels for channel 3. The first pair is taken
    // before the fader and the fifth and sixth values after it.
    Meters stream = fresh;
    stream.channel = { -30, -31, -32, -33, -14, -15, -16, -17 };
    stream.channelStrip = 3;
    stream.channelAt = now - 0.1;
    // Two seconds old is too old, while the 0.2 s of the fresh store is not. Old levels read as
    // -128 instead of freezing on the bar.
    Meters stale = fresh;
    stale.at = now - 2;
    // Minus infinity, despite the name: the level of a fader at the very bottom.
    const float inf = -std::numeric_limits<float>::infinity();
    const struct {
        const char* name;
        const Meters* meters;
        Strip strip;
        bool post;
        float fdb;
        bool on;
        DB2 want;
    } cases[] = {
        { "mono channel, pre", &fresh, Strip::ch(3), false, -10, true, { -20, std::nullopt } },
        { "mono channel, post", &fresh, Strip::ch(3), true, -10, true, { -30, std::nullopt } },
        { "main LR is stereo", &fresh, Strip::lr(), false, 0, true, { -6, -9 } },
        { "main LR after the fader", &fresh, Strip::lr(), true, -3, true, { -9, -12 } },
        { "muted, post", &fresh, Strip::lr(), true, 0, false, { -128, -128 } },
        { "fader at 0, post", &fresh, Strip::ch(3), true, inf, true, { -128, std::nullopt } },
        { "muted, pre keeps the level", &fresh, Strip::ch(3), false, inf, false, { -20, std::nullopt } },
        { "stale meters", &stale, Strip::lr(), false, 0, true, { -128, -128 } },
        { "channel stream, pre", &stream, Strip::ch(3), false, -10, true, { -30, -31 } },
        { "channel stream, post ignores fader and mute", &stream, Strip::ch(3), true, inf, false, { -14, -15 } },
        { "channel stream of another channel", &stream, Strip::ch(4), false, 0, true, { -128, std::nullopt } },
    };
    // Without the stream, post is the level plus the fader: -20 and -10 give -30, and LR at -6 and
    // -9 with -3 gives -9 and -12. A mute or a closed fader gives -128 for post only. The stream's
    // post values are used as they come, since adding the fader again would count it twice. A mono
    // strip has no second value, which differs from a silent one.
    for (const auto& c : cases)
        EXPECT_EQ(SideMeterColumn::levels(*c.meters, c.strip, c.post, c.fdb, c.on, now), c.want) << c.name;
}

TEST(SideMeterColumn, ChipColours)
{
    LinkedModel l(QStringLiteral("XR18"));
    // The pre chip takes the strip's colour, but turns black for 0, 8 and the inverted 11. The
    // post chip is black even for colour 3, which fills the pre chip.
    const struct {
        int colour;
        bool post;
        bool dark;
    } cases[] = { { 3, false, false }, { 11, false, true }, { 0, false, true }, { 8, false, true }, { 3, true, true } };
    for (const auto& c : cases) {
        // The trace packs both inputs into one number: colour 3 on the post column reads 31,
        // colour 11 on the pre column 110.
        SCOPED_TRACE(c.colour * 10 + c.post);
        l.feed(QStringLiteral("/ch/01/config/color"), OSC::Arg::i(c.colour));
        // The colour is fed before the column is built, so the sheet is right from the start with
        // no events processed. No strip has been selected here; the label expected below is that
        // of channel 1.
        SideMeterColumn column(*l.m, c.post);
        const QString sheet = column.chip()->styleSheet();
        const QString fill = (c.dark ? QColor(Qt::black) : Theme::strip(c.colour)).name(QColor::HexArgb);
        EXPECT_TRUE(sheet.contains(QStringLiteral("background: ") + fill)) << sheet.toStdString();
        EXPECT_EQ(column.chip()->text(), c.post ? QStringLiteral("POST") : l.m->profile().label(Strip::ch(1)));
    }
}

TEST(RightSidebar, WidthFollowsTheFamily)
{
    for (const auto& [model, width] : { std::pair { "X32", 176 }, std::pair { "XR18", 156 } }) {
        auto l = linked(QString::fromLatin1(model));
        RightSidebar bar(*l->m, 300);
        EXPECT_EQ(bar.width(), width) << model;
        EXPECT_EQ(bar.card()->height(), 300) << model;
        // The page height has to reach the card both through the constructor and through a later
        // change.
        bar.setPageH(240);
        EXPECT_EQ(bar.card()->height(), 240) << model;
    }
}

TEST(AutoMixGRRow, ReductionSteps)
{
    Meters m;
    m.adoptProfile(MixerProfile::xr18());
    m.automix.assign(16, 0);
    m.automixAt = 10;
    // Channels count from 1 and the store from 0, so this is channel 3. Reductions are stored as
    // negative numbers and shown as positive ones.
    m.automix[2] = -3.26f;
    m.automix[3] = 2.0f;
    m.automix[4] = -15;
    Meters stale = m;
    stale.automixAt = 0;
    Meters x32;
    x32.adoptProfile(MixerProfile::x32());
    x32.automix.assign(32, -4);
    x32.automixAt = 10;
    // Values snap to the nearest step: 3.26 gives 3.3 in steps of 0.1 and 3.25 in steps of 0.25. A
    // positive reading counts as no reduction. There is no number at all for stale data, for
    // channel 17 of a 16-channel store, or for channel 9 of the X32, although its store holds 32
    // values.
    const struct {
        const Meters* meters;
        int channel;
        double step;
        std::optional<float> want;
    } cases[] = {
        { &m, 3, 0.1, 3.3f },     { &m, 3, 0.25, 3.25f },  { &m, 4, 0.1, 0.0f },
        { &m, 5, 0.25, 15.0f },   { &stale, 3, 0.1, {} },  { &x32, 8, 0.25, 4.0f },
        { &x32, 9, 0.25, {} },    { &m, 17, 0.1, {} },
    };
    for (const auto& c : cases) {
        // At time 10.5 the readings taken at 10 are half a second old and still count; those taken
        // at 0 do not.
        const std::optional<float> got = AutoMixGRRow::reduction(*c.meters, c.channel, 10.5, c.step);
        ASSERT_EQ(got.has_value(), c.want.has_value()) << c.channel;
        if (got) {
            EXPECT_NEAR(*got, *c.want, 1e-6) << c.channel << " " << c.step;
        }
    }
    EXPECT_EQ(AutoMixGRRow::numberText(3.3f), QStringLiteral("3.3"));
    EXPECT_EQ(AutoMixGRRow::numberText(0.0f), QStringLiteral("0.0"));

    // The row's bar: 3.25 dB fills 27 % of it, more than 12 dB all of it.
    for (const auto& [v, width] : { std::pair { 3.25f, 100 * 3.25 / 12 }, std::pair { 15.0f, 100.0 } }) {
        LayerKit kit;
        kit.begin(QSizeF(100, 8));
        AutoMixGRRow::drawBar(kit, QSizeF(100, 8), v);
        kit.end();
        const auto got = fills(kit);
        // The first fill is the track and the last one the bar, so the width is checked on the
        // last.
        ASSERT_EQ(got.size(), 2u);
        EXPECT_NEAR(got.back().first.width(), width, 1e-6);
        EXPECT_EQ(got.back().second, Theme::accent);
    }
}

TEST(AutoMixBank, BarsColoursAndSliver)
{
    // Four bars of 10 with three gaps of 1.5 between them, so the second bar starts at 11.5.
    const QSizeF size(4 * 10 + 3 * 1.5, 120);
    const std::vector<int> groups { 0, 1, 2, 5 };
    const std::vector<std::optional<float>> values { 6.0f, 0.0f, 3.0f, 20.0f };
    LayerKit kit;
    kit.begin(size);
    AutoMixBank::draw(kit, size, values, groups, 2);
    kit.end();
    const auto got = fills(kit);
    std::vector<std::pair<QRectF, QColor>> bars;
    // Picks the bars out by their two colours, so any other fill in the frame doesn't upset the
    // count.
    for (const auto& f : got)
        if (f.second == LitKey::amber.mid || f.second == Theme::accent)
            bars.push_back(f);
    // Channel 1 is in no group: no bar. Channel 2 (X) at 0 dB: a sliver.
    // Groups 2 and 5 are both Y. 20 dB is clamped to the full height.
    ASSERT_EQ(bars.size(), 3u);
    // Full height stands for 12 dB: 3 dB of 120 px is 30, and 20 dB stops at 120. A channel in a
    // group keeps a 1.5 px bar at 0 dB, so it can be told from one that is in no group.
    EXPECT_EQ(bars[0].second, LitKey::amber.mid);
    EXPECT_NEAR(bars[0].first.height(), 1.5, 1e-6);
    EXPECT_NEAR(bars[0].first.left(), 11.5, 1e-6);
    EXPECT_EQ(bars[1].second, Theme::accent);
    EXPECT_NEAR(bars[1].first.height(), 30, 1e-6);
    EXPECT_EQ(bars[2].second, Theme::accent);
    EXPECT_NEAR(bars[2].first.height(), 120, 1e-6);
}

TEST(AutoMixBank, ClickPicksAChannel)
{
    // Each channel owns its bar and the gap after it, 9.5 in all. So 8.7, in the first gap, is
    // still channel 1; 9.5 is channel 2; and 4 * 9.5 + 1 = 39 is channel 5. The last gap ends at w
    // + 1.5, where there is no channel any more, just as left of zero.
    const double w = 16 * 8 + 15 * 1.5; // bars 8 wide
    const struct {
        double x;
        std::optional<int> channel;
    } cases[] = {
        { 0, 1 }, { 7.9, 1 }, { 8.7, 1 }, { 9.5, 2 }, { 4 * 9.5 + 1, 5 }, { w - 0.1, 16 }, { w + 1.5, {} },
        { -0.5, {} },
    };
    for (const auto& c : cases)
        EXPECT_EQ(AutoMixBank::channelAt(c.x, w, 16), c.channel) << c.x;
}

TEST(AutoMixCard, LastGateAskedOnlyOnXAirConnect)
{
    for (const char* model : { "XR18", "X32" }) {
        SCOPED_TRACE(model);
        auto l = linked(QString::fromLatin1(model));
        AutoMixCard card(*l->m);
        const QStringList lastGate { QStringLiteral("/config/amixlock/X"), QStringLiteral("/config/amixlock/Y") };
        // Counts requests that hold exactly these two addresses in this order; a request for one
        // of them, or for more, isn't counted.
        const auto asked = [&] {
            int found = 0;
            for (const QStringList& a : l->log.asks)
                found += a == lastGate;
            return found;
        };
        // The card was built on a model already connected, and none of these statuses asks either.
        // So the single request counted after the reconnect comes from the change to connected,
        // not from building the card.
        for (MixerModel::Status s : { MixerModel::Status::lost, MixerModel::Status::connecting,
                                      MixerModel::Status::syncing })
            l->status(s);
        EXPECT_EQ(asked(), 0);
        l->status(MixerModel::Status::connected);
        EXPECT_EQ(asked(), QString::fromLatin1(model) == QLatin1String("XR18") ? 1 : 0);
        // The card is never shown, so isVisible would be false for both consoles. isHidden tells
        // whether the row itself was hidden.
        EXPECT_EQ(card.lastGateRow()->isHidden(), QString::fromLatin1(model) == QLatin1String("X32"));
    }
}

TEST(SidebarFXArt, GraphicEQFaces)
{
    const QColor orange = QColor::fromRgbF(1.0f, 0.7f, 0.35f);
    const QColor blue = QColor::fromRgbF(0.55f, 0.85f, 1.0f);
    // The title and the number of banks are decided apart: the last row, a GEQ with 63 parameters,
    // already has the dual title but still one bank. The TEQ types differ from the GEQ ones in
    // both title and accent.
    const struct {
        const char* id;
        int params;
        int banks;
        const char* title;
        QColor accent;
    } cases[] = {
        { "TEQ2", 64, 2, "DUAL TRUEQ", orange },
        { "TEQ", 32, 1, "STEREO TRUEQ", orange },
        { "GEQ2", 64, 2, "DUAL GRAPHIC EQ", blue },
        { "GEQ", 32, 1, "STEREO GRAPHIC EQ", blue },
        { "GEQ", 63, 1, "DUAL GRAPHIC EQ", blue },
    };
    for (const auto& c : cases) {
        FXType type;
        type.id = QString::fromLatin1(c.id);
        // Only the number of parameters matters here, so they stay blank, and no values are passed
        // to the face.
        type.params.resize(size_t(c.params));
        const SidebarFXArt::Graphic g = SidebarFXArt::graphic(type, {});
        EXPECT_EQ(g.banks, c.banks) << c.id << c.params;
        EXPECT_EQ(g.title, QString::fromLatin1(c.title)) << c.id << c.params;
        EXPECT_EQ(g.accent, c.accent) << c.id << c.params;
        // The read-only face: its master knob, nothing picked, no LEDs.
        EXPECT_TRUE(g.master);
        EXPECT_TRUE(g.highlight.isEmpty());
        EXPECT_TRUE(g.meter.isNone());
    }
}

TEST(SidebarFXArt, ArtModes)
{
    // A forced choice wins over everything. Without one, sprites are used whenever original art is
    // off; when it is on, only the exact stored word \"dorvel\" asks for them, so \"Dorvel\" with
    // a capital does not.
    const struct {
        bool original;
        std::optional<bool> forced;
        const char* stored;
        bool sprite;
    } cases[] = {
        { false, {}, "original", true }, { false, {}, "whatever", true }, { true, {}, "original", false },
        { true, {}, "dorvel", true },    { true, {}, "Dorvel", false },   { true, true, "original", true },
        { true, false, "dorvel", false },
    };
    for (const auto& c : cases)
        EXPECT_EQ(SidebarFXArt::spriteWanted(c.original, c.forced, QString::fromLatin1(c.stored)), c.sprite)
            << c.original << " " << c.stored;
}

// Which picture a non-graphic type gets with stand-in artwork: the photo in
// "original" mode, the rack face in "dorvel" mode, the plate without art.
TEST(SidebarFXArt, PictureOfASlot)
{
    LinkedModel l(QStringLiteral("XR18"));
    // The sources and the stored mode are shared by the whole process, so both are kept here and
    // put back at the end.
    const SidebarFXArt::Sources saved = SidebarFXArt::sources();
    const QString savedRaw = SidebarFXArt::rackArtRaw();
    QImage photo(40, 10, QImage::Format_ARGB32);
    photo.fill(Qt::red);
    // No type has been fed for the slot yet: it gets a plate, and the plate still has some text.
    EXPECT_TRUE(std::holds_alternative<SidebarFXArt::Plate>(SidebarFXArt::picture(*l.m, 1)));
    EXPECT_EQ(std::get<SidebarFXArt::Plate>(SidebarFXArt::picture(*l.m, 1)).text.isEmpty(), false);
    l.feed(FXTable::typeAddress(1), OSC::Arg::i(0));
    const std::optional<FXType> type = l.m->profile().fxType(1, 0);
    // This stands before the sources are changed, so leaving the test here has nothing to restore.
    ASSERT_TRUE(type && !type->isGraphicEQ());

    // With original art on, the \"original\" mode wants the photo and falls to the plate without
    // one, even if a rack face exists. With original art off the stored word has no say: the rack
    // face comes first, then the photo, then the plate.
    const struct {
        bool original;
        bool rack;
        bool hasPhoto;
        const char* stored;
        int want; // 0 plate, 2 rack, 3 photo
    } cases[] = {
        { true, true, true, "original", 3 }, { true, true, false, "original", 0 }, { true, true, true, "dorvel", 2 },
        { false, true, true, "original", 2 }, { false, false, true, "original", 3 }, { false, false, false, "x", 0 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.original * 100 + c.rack * 10 + c.hasPhoto);
        // A fresh set for each case: a source left unset stands for art that isn't there, and
        // nothing carries over from the case before.
        SidebarFXArt::Sources s;
        s.originalArt = [o = c.original] { return o; };
        if (c.rack)
            s.rackSize = [](const QString&) { return std::optional<QSizeF>(QSizeF(400, 100)); };
        if (c.hasPhoto)
            s.photo = [photo](const QString&) { return photo; };
        SidebarFXArt::setSources(s);
        SidebarFXArt::setRackArtRaw(QString::fromLatin1(c.stored));
        const SidebarFXArt::Picture p = SidebarFXArt::picture(*l.m, 1);
        // The expected number is the position in the Picture variant, so reordering its
        // alternatives means changing this table too.
        EXPECT_EQ(int(p.index()), c.want);
        if (c.want == 0) {
            EXPECT_EQ(std::get<SidebarFXArt::Plate>(p).text, type->name);
        }
    }
    SidebarFXArt::setSources(saved);
    SidebarFXArt::setRackArtRaw(savedRaw);
}

// The faces a picture places as the slot's type changes: the rack face the
// sources make, framed to the area and made anew for another type; the
// graphic-EQ face with the slot's values (none while a cell is empty);
// nothing for a plate. Neither face takes the mouse.
TEST(SidebarFXArt, PlacedFaces)
{
    LinkedModel l(QStringLiteral("XR18"));
    const SidebarFXArt::Sources saved = SidebarFXArt::sources();
    const QString savedRaw = SidebarFXArt::rackArtRaw();
    std::optional<int> geq;
    std::vector<int> plain;
    // Looks through the profile for type numbers instead of fixing them here: the first graphic EQ
    // and the first two other types. Two are needed to see one rack face replaced by another.
    for (int v = 0; v < 80; ++v) {
        const std::optional<FXType> t = l.m->profile().fxType(1, v);
        if (t && t->isGraphicEQ() && !geq)
            geq = v;
        else if (t && !t->isGraphicEQ() && plain.size() < 2)
            plain.push_back(v);
    }
    ASSERT_TRUE(geq && plain.size() == 2);

    // One entry for each call of the rack source, with what it was asked for. The guarded pointer
    // turns null when the widget is destroyed, which is how the test sees that an old face is
    // really gone.
    struct Made {
        int slot;
        QString id;
        double height;
        double maxWidth;
        QPointer<QWidget> face;
    };
    std::vector<Made> made;
    SidebarFXArt::Sources s;
    s.originalArt = [] { return false; };
    s.rackSize = [](const QString&) { return std::optional<QSizeF>(QSizeF(400, 100)); };
    s.rackFace = [&made](MixerModel&, int slot, const FXType& type, double height, double maxWidth, QWidget* parent) {
        auto* face = new QWidget(parent);
        // Half the width offered, so that centring shows: in an area of 160 the face is 80 wide
        // and must start at 40.
        face->setFixedSize(int(maxWidth / 2), int(height));
        made.push_back({ slot, type.id, height, maxWidth, face });
        return face;
    };
    SidebarFXArt::setSources(s);

    // Declared after the model, so the host and the picture it owns are destroyed while the model
    // still exists.
    QWidget host;
    host.resize(200, 40);
    auto* art = new SidebarFXArt(*l.m, 1, 24, &host);
    art->setGeometry(0, 0, 160, 24);
    host.show();
    // The picture follows the type through the event loop, not inside the feed; the second pass
    // takes up work posted by the first.
    const auto typeTo = [&](int v) {
        l.feed(FXTable::typeAddress(1), OSC::Arg::i(v));
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
    };
    // childAt passes over widgets that are transparent to the mouse. The point is the middle of
    // the picture, so null means that both the picture and its face let clicks through to the
    // host.
    const auto mouseGoesThrough = [&] { return host.childAt(QPoint(80, 12)) == nullptr; };

    typeTo(plain[0]);
    ASSERT_EQ(made.size(), 1u);
    EXPECT_EQ(made[0].slot, 1);
    EXPECT_EQ(made[0].id, l.m->profile().fxType(1, plain[0])->id);
    EXPECT_EQ(made[0].height, 24);
    EXPECT_EQ(made[0].maxWidth, 160);
    EXPECT_EQ(art->face(), made[0].face.data());
    EXPECT_EQ(made[0].face->mapTo(art, QPoint(0, 0)), QPoint(40, 0)); // centred in the area
    EXPECT_TRUE(made[0].face->isVisible());
    EXPECT_TRUE(mouseGoesThrough());
    // The art setting changes nothing here: the face stays.
    SidebarFXArt::setRackArtRaw(QStringLiteral("dorvel"));
    QCoreApplication::processEvents();
    // The count of calls is the proof: a face rebuilt for the same type would have added a second
    // entry.
    EXPECT_EQ(made.size(), 1u);

    typeTo(plain[1]);
    ASSERT_EQ(made.size(), 2u);
    // The old face must be destroyed, not just hidden behind the new one.
    EXPECT_TRUE(made[0].face.isNull());
    EXPECT_EQ(art->face(), made[1].face.data());

    typeTo(*geq);
    EXPECT_TRUE(made[1].face.isNull());
    auto* face = qobject_cast<GEQFace*>(art->face());
    ASSERT_TRUE(face);
    // Unlike the rack face, which keeps its own size and is centred, the graphic-EQ face fills the
    // whole area.
    EXPECT_EQ(face->geometry(), QRect(0, 0, 160, 24));
    EXPECT_TRUE(mouseGoesThrough());
    // Parameters count from 1 in the address and from 0 in the values, so this one shows up as
    // values[0].
    l.feed(FXTable::par(1, 1), OSC::Arg::f(0.25f));
    QCoreApplication::processEvents();
    ASSERT_TRUE(std::holds_alternative<SidebarFXArt::Graphic>(art->shown()));
    // The face must hold the very fields the picture reports, so a value fed after the face was
    // placed has to reach it too.
    EXPECT_EQ(face->fields(), std::get<SidebarFXArt::Graphic>(art->shown()));
    const GEQValues& values = face->fields().values;
    ASSERT_EQ(values.size(), l.m->profile().fxType(1, *geq)->params.size());
    EXPECT_EQ(values[0], std::optional<double>(0.25));
    // A cell the console hasn't sent stays empty instead of reading as 0, which would pass for a
    // real setting.
    EXPECT_EQ(values[1], std::nullopt);

    // Art not wanted and none to show: the plate, with no face.
    SidebarFXArt::Sources none;
    // Original art is on and there is no photo, so only the plate is left. The type change below
    // makes the picture look at the new sources.
    none.originalArt = [] { return true; };
    SidebarFXArt::setSources(none);
    SidebarFXArt::setRackArtRaw(QStringLiteral("original"));
    typeTo(plain[0]);
    EXPECT_EQ(art->face(), nullptr);
    EXPECT_TRUE(std::holds_alternative<SidebarFXArt::Plate>(art->shown()));
    // Still the two faces from before: neither the graphic EQ nor the plate asked the rack source
    // for one.
    EXPECT_EQ(made.size(), 2u);

    // The rack source set above holds a reference to a local of this test, so it must not stay in
    // the shared sources after the test ends.
    SidebarFXArt::setSources(saved);
    SidebarFXArt::setRackArtRaw(savedRaw);
}

} // namespace
