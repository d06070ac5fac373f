// The pure pieces of the rack face: the control builders with and without
// art, two-sided art, page labels, LCD columns and the graphic-EQ face's
// sizes.
#include "Dorvel/model/RecordingModel.h"
#include "RackFixture.h"

#include "fx/FXTable.h"
#include "l10n/L10n.h"
#include "rack/FXRack.h"
#include "rack/GEQRackFace.h"
#include "rack/RackArtPageLabels.h"
#include "rack/RackArtSidePicker.h"
#include "rack/RackArtSides.h"
#include "rack/RackLCD.h"

#include <QJsonArray>

namespace {

// Checks the builders that turn a layout control into a placed item, plus the helpers around them,
// by comparing sizes, positions and texts with fixed figures. Types, controls and an atlas are
// made in memory by the helper functions; the fixtures supply resource files or a model that hears
// console messages. FXRack::control works from strips and part pictures, FXRack::artControl from
// atlas items found by the control's layout position, and an empty result means that nothing is
// drawn. The factor k turns layout positions into positions on the drawn face.
FXParam builderParam(const QString& name, const QString& kind = QStringLiteral("lin"))
{
    FXParam p;
    p.n = name;
    p.k = kind;
    p.lo = 0;
    p.hi = 100;
    return p;
}

// Parameters are numbered from 1 in their names but stored from index 0, so param 9 is params[8].
// The label tests lean on this when a name stands in for a missing label.
FXType builderType(const QString& id, int count)
{
    FXType t;
    t.id = id;
    t.name = id;
    for (int i = 1; i <= count; ++i)
        t.params.push_back(builderParam(QStringLiteral("param %1").arg(i)));
    return t;
}

FXLayout::Control ctl(int p, const char* type, std::optional<double> x = {}, std::optional<double> y = {})
{
    FXLayout::Control c;
    c.p = p;
    c.type = QString::fromLatin1(type);
    c.x = x;
    c.y = y;
    return c;
}

// An atlas made in memory: items by name, a knob layer with something in it.
FXArt memoryArt(const QHash<QString, FXArt::Item>& items)
{
    FXArt::File file;
    file.w = 200;
    file.h = 100;
    file.scale = 1;
    file.items = items;
    QImage base(200, 100, QImage::Format_ARGB32_Premultiplied);
    base.fill(Qt::darkGray);
    QImage knobs(200, 100, QImage::Format_ARGB32_Premultiplied);
    knobs.fill(Qt::white);
    return FXArt(FXArt::Tier::full, file, base, knobs);
}

class FXRackBuilders : public RackFixture {};

TEST_F(FXRackBuilders, PlainControlsTakeTheirWordsAndSizes)
{
    put(QStringLiteral("knobs/knobs.json"), R"({"dk": {"frames": 10, "fw": 40, "h": 30}})");
    const FXRack::Face face { 1, builderType(QStringLiteral("T"), 4), 100, {}, {} };
    const double k = 0.5;

    FXLayout::Control knob = ctl(1, "knob", 10, 20);
    knob.strip = QStringLiteral("dk");
    knob.scale = 2;
    const auto built = FXRack::control(face, knob, k);
    ASSERT_TRUE(built && built->as<RackItem::Knob>());
    // 40 x 2 (scale) x 0.5 (k) = 40 wide and 30 x 2 x 0.5 = 30 high; the position takes k alone,
    // so 10, 20 becomes 5, 10.
    EXPECT_EQ(built->as<RackItem::Knob>()->options.size, QSizeF(40, 30));
    EXPECT_EQ(built->centre, QPointF(5, 10));
    knob.strip = QStringLiteral("missing");
    EXPECT_FALSE(FXRack::control(face, knob, k)) << "a film strip not among the infos draws nothing";
    knob.strip.reset();
    EXPECT_FALSE(FXRack::control(face, knob, k));

    struct SliderCase {
        std::optional<double> len;
        double length;
    };
    for (const SliderCase& c : { SliderCase { 30.0, 30 }, SliderCase { std::nullopt, 40 } }) {
        FXLayout::Control s = ctl(2, "vslider");
        s.len = c.len;
        const auto slider = FXRack::control(face, s, k);
        ASSERT_TRUE(slider && slider->as<RackItem::Slider>());
        EXPECT_DOUBLE_EQ(slider->as<RackItem::Slider>()->options.length, c.length);
        EXPECT_EQ(slider->centre, QPointF(0, 0)) << "absent x and y count as 0";
    }

    struct ButtonCase {
        const char* word;
        std::optional<double> w, h;
        QSizeF size;
    };
    // A type word without a builder of its own becomes a button. Given sides are kept as they are,
    // while a missing one is filled in separately from 28 x 18 times k, which is 14 x 9 here; the
    // key with only a width therefore ends up 6 x 9.
    const ButtonCase buttons[] = {
        { "whatever", 10.0, 4.0, QSizeF(10, 4) },
        { "push", std::nullopt, std::nullopt, QSizeF(14, 9) },
        { "key", 6.0, std::nullopt, QSizeF(6, 9) },
    };
    for (const ButtonCase& c : buttons) {
        FXLayout::Control b = ctl(3, c.word);
        b.w = c.w;
        b.h = c.h;
        const auto button = FXRack::control(face, b, k);
        ASSERT_TRUE(button && button->as<RackItem::Button>()) << c.word;
        EXPECT_EQ(button->as<RackItem::Button>()->size, c.size) << c.word;
    }

    FXLayout::Control deco = ctl(1, "deco");
    EXPECT_FALSE(FXRack::control(face, deco, k)) << "no sprite names";
    deco.sprites = QStringList { QStringLiteral("nothing-here") };
    EXPECT_FALSE(FXRack::control(face, deco, k)) << "a missing part picture";
    putImage(QStringLiteral("fxparts/plate.png"), QImage(20, 8, QImage::Format_ARGB32_Premultiplied));
    deco.sprites = QStringList { QStringLiteral("plate") };
    const auto plate = FXRack::control(face, deco, k);
    ASSERT_TRUE(plate && plate->as<RackItem::Deco>());
    EXPECT_EQ(plate->as<RackItem::Deco>()->size, QSizeF(10, 4));

    const auto ladder = FXRack::control(face, ctl(4, "ladder", 30, 10), k);
    ASSERT_TRUE(ladder && ladder->as<RackItem::Ladder>());
    EXPECT_FALSE(ladder->as<RackItem::Ladder>()->art) << "a plain ladder gets no art offset";
}

TEST_F(FXRackBuilders, ArtControlsTakeTheArtsItems)
{
    // The type's own layout: parameter 3 has a pictured switch elsewhere.
    put(QStringLiteral("fxlayout/T.json"),
        R"({"id":"T","image":"t","controls":[{"p":3,"type":"sprite","sprites":["a","b"]}]})");
    const FXRack::Face face { 1, builderType(QStringLiteral("T"), 4), 100, {}, {} };
    const auto item = [](double x, double y, std::optional<double> r, std::optional<double> a, std::optional<double> w,
                         std::optional<double> h) {
        FXArt::Item i;
        i.x = x;
        i.y = y;
        i.r = r;
        i.a = a;
        i.w = w;
        i.h = h;
        return i;
    };
    // The key is the layout position, the item holds the position in the art. They differ only in
    // the first entry, so that one shows which of the two places a control.
    FXArt art = memoryArt({
        { FXArt::key(10, 10), item(12, 14, {}, {}, {}, 100.0) },
        { FXArt::key(20, 20), item(20, 20, 8.0, 30.0, {}, {}) },
        { FXArt::key(40, 40), item(40, 40, {}, {}, 20.0, 61.0) },
        { FXArt::key(50, 50), item(50, 50, {}, {}, 20.0, 60.0) },
        { FXArt::key(60, 60), item(60, 60, {}, {}, 30.0, 10.0) },
    });

    struct SliderCase {
        double k;
        double length;
    };
    // Both factors are needed because the length is not proportional to k: half of 116 would be
    // 58, but 60 is expected.
    for (const SliderCase& c : { SliderCase { 1, 116 }, SliderCase { 0.5, 60 } }) {
        const auto slider = FXRack::artControl(face, ctl(1, "vslider", 10, 10), c.k, art);
        ASSERT_TRUE(slider && slider->as<RackItem::Slider>());
        EXPECT_DOUBLE_EQ(slider->as<RackItem::Slider>()->options.length, c.length) << c.k;
        EXPECT_EQ(slider->centre, QPointF(12 * c.k, 14 * c.k)) << "the art item places it";
    }

    FXLayout::Control knob = ctl(1, "knob", 10, 10);
    knob.strip = QStringLiteral("dk");
    EXPECT_FALSE(FXRack::artControl(face, knob, 1, art)) << "an item without r draws nothing, strip or not";
    const auto turned = FXRack::artControl(face, ctl(2, "knob", 20, 20), 2, art);
    ASSERT_TRUE(turned && turned->as<RackItem::Knob>());
    // The size is twice r times k, 2 x 8 x 2 = 32, while the angle passes through unscaled. No
    // strip name is set: with art none is needed.
    EXPECT_EQ(turned->as<RackItem::Knob>()->options.size, QSizeF(32, 32));
    EXPECT_DOUBLE_EQ(turned->as<RackItem::Knob>()->options.artAngle, 30);
    EXPECT_FALSE(turned->as<RackItem::Knob>()->options.art.isNull());

    // The one number at serves as x and y, so it picks the atlas item, and names sets how many
    // sprite names the control carries. Together with the parameter they decide between text,
    // lamp, led and nothing.
    const auto sprite = [&](int p, double at, int names) {
        FXLayout::Control c = ctl(p, "sprite", at, at);
        if (names > 0) {
            QStringList list;
            for (int i = 0; i < names; ++i)
                list << QStringLiteral("s%1").arg(i);
            c.sprites = list;
        }
        return FXRack::artControl(face, c, 1, art);
    };
    // This box and the next differ by one unit of height, 61 against 60, which puts the limit for
    // three names exactly between them at this width.
    EXPECT_FALSE(sprite(1, 40, 3)) << "three names in a box 20 x 61 draw nothing";
    const auto text = sprite(1, 50, 3);
    ASSERT_TRUE(text && text->as<RackItem::Sprite>());
    EXPECT_TRUE(std::holds_alternative<RackSprite::Text>(*text->as<RackItem::Sprite>()->options.art));
    const auto lamp = sprite(1, 60, 2);
    ASSERT_TRUE(lamp);
    ASSERT_TRUE(std::holds_alternative<RackSprite::Lamp>(*lamp->as<RackItem::Sprite>()->options.art));
    EXPECT_EQ(std::get<RackSprite::Lamp>(*lamp->as<RackItem::Sprite>()->options.art).size, QSizeF(30, 10));
    // No item is keyed 70, 70 and no names are given, so what remains is an led, with d 7 at k 1.
    const auto led = sprite(1, 70, 0);
    ASSERT_TRUE(led);
    ASSERT_TRUE(std::holds_alternative<RackSprite::Led>(*led->as<RackItem::Sprite>()->options.art));
    EXPECT_DOUBLE_EQ(std::get<RackSprite::Led>(*led->as<RackItem::Sprite>()->options.art).d, 7);
    // Parameter 1 got an led at this very spot. Parameter 3 gets nothing, because the layout file
    // of type T already shows it as a sprite with pictures.
    EXPECT_FALSE(sprite(3, 70, 0)) << "the pictured control of the same parameter draws it";

    const auto readout = FXRack::artControl(face, ctl(1, "readout", 90, 80), 1, art);
    ASSERT_TRUE(readout && readout->as<RackItem::Readout>());
    EXPECT_EQ(readout->centre, QPointF(90, 80)) << "no item: the layout's own place";
    EXPECT_FALSE(readout->as<RackItem::Readout>()->box);
    EXPECT_FALSE(FXRack::artControl(face, ctl(1, "deco", 1, 1), 1, art)) << "decorations are in the art";
    const auto ladder = FXRack::artControl(face, ctl(1, "ladder", 90, 80), 1, art);
    ASSERT_TRUE(ladder && ladder->as<RackItem::Ladder>());
    EXPECT_EQ(ladder->as<RackItem::Ladder>()->art, QPointF(0, 0)) << "with art a ladder always gets an offset";
    const auto button = FXRack::artControl(face, ctl(1, "switch", 12, 14), 1, art);
    ASSERT_TRUE(button && button->as<RackItem::Button>());
    EXPECT_EQ(button->as<RackItem::Button>()->size, QSizeF(28, 18));
}

TEST(RackArtSides, SidesOfParameters)
{
    const RackArtSides fac1m = *RackArtSides::of(QStringLiteral("FAC1M"));
    const RackArtSides fac2 = *RackArtSides::of(QStringLiteral("FAC2"));
    EXPECT_FALSE(RackArtSides::of(QStringLiteral("HALL")));
    EXPECT_FALSE(fac1m.page(1, 12)) << "shared";
    // The sides split at half the parameter count: up to 6 of 12 here, up to 7 of 14 for FAC2. The
    // shared parameter 1 counts into the first half without belonging to it.
    for (int n = 2; n <= 12; ++n)
        EXPECT_EQ(fac1m.page(n, 12), n <= 6 ? 0 : 1) << n;
    for (int n = 1; n <= 14; ++n)
        EXPECT_EQ(fac2.page(n, 14), n <= 7 ? 0 : 1) << n;
    // Re-binding on side 1 never passes the last parameter.
    EXPECT_EQ(fac2.bind(3, 1, 14), 10);
    // The step to the other side is 7: 3 + 7 = 10 fits, but 8 + 7 = 15 is past 14, so the number
    // stays.
    EXPECT_EQ(fac2.bind(8, 1, 14), 8);
    // A shared parameter has no counterpart and keeps its number on side 1.
    EXPECT_EQ(fac1m.bind(1, 1, 13), 1);
    EXPECT_EQ(fac2.bind(3, 0, 14), 3);
}

TEST(RackArtSidePicker, KeysAskOnlyForAnotherSide)
{
    // Both pickers append to this one list, so its size of 1 at the end shows that the second
    // picker added nothing.
    std::vector<int> asked;
    RackArtSidePicker picker({ QStringLiteral("A"), QStringLiteral("B") }, 0, 1, true, [&](int s) { asked.push_back(s); });
    picker.press(0);
    EXPECT_TRUE(asked.empty()) << "the side already shown";
    picker.press(1);
    EXPECT_EQ(asked, std::vector<int> { 1 });
    EXPECT_EQ(picker.keyRect(1), QRectF(0, 19, 56, 15));
    L10n::setLanguage(AppLanguage::english);
    EXPECT_FALSE(picker.help(1).contains(QStringLiteral("쪽"))) << picker.help(1).toStdString();
    // The language is global, so Korean is put back for the exact text below and for tests that
    // run later.
    L10n::setLanguage(AppLanguage::korean);
    EXPECT_EQ(picker.help(1), QStringLiteral("B 쪽 노브"));
    RackArtSidePicker frozen({ QStringLiteral("A"), QStringLiteral("B") }, 0, 1, false, [&](int s) { asked.push_back(s); });
    frozen.press(1);
    EXPECT_EQ(asked.size(), 1u) << "disabled keys do not respond";
}

TEST(RackArtPageLabels, PlatesCoverOnlyWrongNames)
{
    // The six names given below are the printed ones in mixed letter case; parameters 7 to 14 keep
    // names that match none of them.
    FXType type = builderType(QStringLiteral("HALL"), 14);
    const char* names[] = { "Pre Delay", "decay", "SIZE", "damping", "diffuse", "level" };
    for (int i = 0; i < 6; ++i)
        type.params[size_t(i)].n = QString::fromLatin1(names[i]);
    std::vector<FXLayout::Control> cols;
    for (int p = 1; p <= 6; ++p)
        cols.push_back(ctl(p, "vslider", 100 + 60 * p, 50));
    EXPECT_TRUE(RackArtPageLabels::plates(type, cols, 0, {}, 1).empty()) << "names match in any letter case";

    const QStringList labels { "A", "B", "C", "D", "E", "F", "G", "H" };
    // With first 6, column p stands for parameter p + 6. Eight labels reach parameters 7 and 8, so
    // the third column needs labels[8], which is not there.
    const auto second = RackArtPageLabels::plates(type, cols, 6, labels, 2);
    ASSERT_EQ(second.size(), 6u);
    EXPECT_EQ(second[0].text, QStringLiteral("G"));
    EXPECT_EQ(second[1].text, QStringLiteral("H"));
    EXPECT_EQ(second[2].text, QStringLiteral("PARAM 9")) << "past the labels: the name in capitals";
    // The column's x of 160 and a height of 161.8 in the art, both times k 2, are the centre of a
    // plate 116 x 18.
    EXPECT_EQ(second[0].frame, QRectF(2 * 160 - 58, 2 * 161.8 - 9, 116, 18));

    const auto last = RackArtPageLabels::plates(type, cols, 12, labels, 1);
    ASSERT_EQ(last.size(), 6u);
    EXPECT_EQ(last[1].text, QStringLiteral("PARAM 14"));
    for (size_t i = 2; i < 6; ++i)
        EXPECT_TRUE(last[i].text.isEmpty()) << "past the last parameter an empty plate hides the printed name";
    // A column off the six printed positions always gets a plate.
    EXPECT_EQ(RackArtPageLabels::plates(type, { ctl(7, "vslider", 1, 1) }, -6, {}, 1).size(), 1u);
}

class RackLCDColumns : public RecordingModel {};

TEST_F(RackLCDColumns, PagesLabelsAndPlaces)
{
    const FXType type = builderType(QStringLiteral("T"), 14);
    RackLCD::Options o;
    o.slot = 2;
    o.type = type;
    o.box = FXLayout::Box { 100, 20, 400, 60 };
    for (int p = 1; p <= 6; ++p)
        o.cols.push_back(ctl(p, "vslider", 100 + 60 * p, 50));
    o.cols[0].x = 120; // left of box.x + 55
    o.labels = QStringList { "A", "B", "C", "D" };
    o.k = 1;

    struct Case {
        int first;
        std::vector<int> shown;
    };
    // Past the last parameter a column is dropped, unlike the plates above: first 12 leaves 13 and
    // 14.
    for (const Case& c : { Case { 0, { 1, 2, 3, 4, 5, 6 } }, Case { 6, { 7, 8, 9, 10, 11, 12 } }, Case { 12, { 13, 14 } } }) {
        o.first = c.first;
        RackLCD lcd(*m, o);
        std::vector<int> shown;
        for (const RackLCD::Column& col : lcd.columns())
            shown.push_back(col.n);
        EXPECT_EQ(shown, c.shown) << c.first;
    }
    o.first = 0;
    // Slot 2 hears parameter 2 alone, so column 1 shows the waiting text. 0.25 is exact as a
    // float, so the text computed from the double can be compared directly.
    hear(FXTable::par(2, 2), OSC::Arg::f(0.25f));
    RackLCD lcd(*m, o);
    const auto cols = lcd.columns();
    EXPECT_EQ(cols[0].centre, QPointF(155, 50)) << "kept 55 points inside the panel";
    EXPECT_EQ(cols[0].value, QStringLiteral("대기"));
    EXPECT_EQ(cols[1].value, type.params[1].text(0.25));
    EXPECT_EQ(cols[3].label, QStringLiteral("D"));
    EXPECT_EQ(cols[4].label, QStringLiteral("PARAM 5")) << "labels of four entries: the fifth by its name";
    EXPECT_EQ(cols[0].frame, QSizeF(94, 60));
    EXPECT_DOUBLE_EQ(lcd.labelSize(), 9.5);
    EXPECT_DOUBLE_EQ(lcd.valueSize(), 14);

    // A fixed function replaces the model's values and is asked by parameter number from 1:
    // parameter 2 now shows 2 / 20 = 0.1 in place of the 0.25 heard above.
    o.fixed = [](int p) { return p / 20.0; };
    o.art = true;
    o.k = 2;
    RackLCD frozen(*m, o);
    for (const RackLCD::Column& col : frozen.columns())
        EXPECT_EQ(col.value, type.params[size_t(col.n - 1)].text(col.n / 20.0)) << col.n;
    // Doubling k alone would give 19 and 28; with art the expected sizes are smaller, 8.5 x 2 and
    // 13 x 2.
    EXPECT_DOUBLE_EQ(frozen.labelSize(), 17);
    EXPECT_DOUBLE_EQ(frozen.valueSize(), 26);

    const QColor red = QColor::fromRgbF(1.0f, 0.2f, 0.2f);
    EXPECT_EQ(RackLCD::colour(std::nullopt), red);
    EXPECT_EQ(RackLCD::colour(std::vector<double> { 0.5 }), red);
    EXPECT_EQ(RackLCD::colour(std::vector<double> { 0.5, 0.5 }), red);
    EXPECT_EQ(RackLCD::colour(std::vector<double> { 0, 1, 0 }), QColor::fromRgbF(0, 1, 0));
}

TEST(GEQRackFace, SizesTitlesAndBanks)
{
    struct Case {
        const char* id;
        int count;
        double height;
        std::optional<double> maxWidth;
        int banks;
        const char* title;
        QSizeF size;
    };
    // Both sides grow in proportion to the height asked for: 200 gives 720.57 x 120.98, 100 gives
    // half of both. A width limit shrinks the face in both directions, so 602.22 x 200 held to
    // 301.1 becomes 301.1 x 100. With 40 parameters the title is already DUAL while banks() still
    // answers 1, so neither may be derived from the other.
    const Case cases[] = {
        { "GEQ2", 64, 200, std::nullopt, 2, "DUAL GRAPHIC EQ", QSizeF(602.22, 200) },
        { "GEQ", 32, 200, std::nullopt, 1, "STEREO GRAPHIC EQ", QSizeF(720.57, 120.98) },
        { "TEQ", 32, 200, std::nullopt, 1, "STEREO TRUEQ", QSizeF(720.57, 120.98) },
        { "TEQ2", 64, 200, 301.1, 2, "DUAL TRUEQ", QSizeF(301.1, 100) },
        { "GEQ", 40, 100, std::nullopt, 1, "DUAL GRAPHIC EQ", QSizeF(360.29, 60.49) },
        { "GEQ", 0, 100, std::nullopt, 1, "STEREO GRAPHIC EQ", QSizeF(360.29, 60.49) },
    };
    for (const Case& c : cases) {
        const FXType type = builderType(QString::fromLatin1(c.id), c.count);
        EXPECT_EQ(GEQRackFace::banks(c.count), c.banks) << c.id << c.count;
        EXPECT_EQ(GEQRackFace::title(type), QString::fromLatin1(c.title)) << c.id << c.count;
        const QSizeF s = GEQRackFace::size(c.count, c.height, c.maxWidth);
        EXPECT_NEAR(s.width(), c.size.width(), 0.01) << c.id << c.count;
        EXPECT_NEAR(s.height(), c.size.height(), 0.01) << c.id << c.count;
    }
    EXPECT_EQ(GEQRackFace::accent(builderType(QStringLiteral("TEQ2"), 64)), QColor::fromRgbF(1.0f, 0.7f, 0.35f));
    EXPECT_EQ(GEQRackFace::accent(builderType(QStringLiteral("GEQ"), 32)), QColor::fromRgbF(0.55f, 0.85f, 1.0f));
}

class GEQRackFaceValues : public RecordingModel {};

TEST_F(GEQRackFaceValues, FrozenAndLiveValuesAndTheMeter)
{
    const FXType type = builderType(QStringLiteral("GEQ"), 32);
    // Ten values are stored for 32 parameters: index 9 is the last of them, and from index 10 a
    // frozen face shows 0.5. A live face instead leaves a value empty until it is received.
    GEQRackFace frozen(*m, 3, type, 200, {}, std::vector<double>(10, 0.2));
    const GEQFace::Fields f = frozen.fields();
    ASSERT_EQ(f.values.size(), 32u);
    EXPECT_EQ(f.values[9], 0.2);
    EXPECT_EQ(f.values[10], 0.5) << "past the stored list";
    EXPECT_TRUE(f.meter.isNone()) << "a frozen face has no meter";
    EXPECT_TRUE(f.master);

    hear(FXTable::par(3, 2), OSC::Arg::f(0.75f));
    GEQRackFace live(*m, 3, type, 200);
    const GEQFace::Fields g = live.fields();
    EXPECT_FALSE(g.values[0]) << "not received";
    EXPECT_EQ(g.values[1], 0.75);
    EXPECT_EQ(g.meter.fxSlot(), 3);
    // 49 tall gives a face below 30 points: no meter.
    GEQRackFace small(*m, 3, type, 49);
    // The face is 120.98 / 200 = 0.6049 of the asked height, so 49 gives 29.6 and 50 gives 30.2,
    // one on each side of the limit.
    EXPECT_TRUE(small.fields().meter.isNone());
    EXPECT_FALSE(GEQRackFace(*m, 3, type, 50).fields().meter.isNone()) << "50 tall: 30.2";
}

} // namespace
