// The rack face: its plan (picture, size, scale, fallbacks, layers and the
// placed controls) and the page it shows as values change.
#include "Dorvel/model/RecordingModel.h"
#include "RackArtMaker.h"

#include "fx/FXTable.h"
#include "rack/FXRack.h"
#include "rack/GEQRackFace.h"
#include "rack/RackArtSidePicker.h"
#include "rack/RackLCD.h"
#include "rack/RackResources.h"

#include <QAbstractButton>
#include <QJsonArray>

namespace {

using Mode = RackArt::Mode;

// ADD_FAILURE marks the test as failed but doesn't stop it, so after an unknown id the caller goes
// on with a default type.
FXType catalogueType(const QString& id)
{
    for (const FXType& t : FXTable::all())
        if (t.id == id)
            return t;
    ADD_FAILURE() << "no type " << id.toStdString();
    return {};
}

// A model on a driven clock over a root holding the four drawn sets.
class FXRackTest : public RecordingModel {
protected:
    // The base class sets up the model first. The art is written before the root is set, so
    // RackResources is pointed at a directory that is already filled.
    void SetUp() override
    {
        RecordingModel::SetUp();
        ASSERT_TRUE(res.isValid());
        root = res.path();
        ASSERT_TRUE(RackArtMaker::writeShipped(root));
        RackResources::setRoot(root);
    }
    // The root is static state that outlives the fixture, while QTemporaryDir deletes its
    // directory with it; a later test must not inherit that path.
    void TearDown() override { RackResources::setRoot(QString()); }

    // Writes one layout file, replacing an earlier one of the same id; the three named keys
    // override equal ones in more. The root is set again after the write, which also covers art
    // and map files a test wrote just before.
    void layout(const QString& id, const QString& image, const QJsonArray& controls, QJsonObject more = {})
    {
        more.insert("id", id);
        more.insert("image", image);
        more.insert("controls", controls);
        ASSERT_TRUE(RackArtMaker::writeJson(root + QStringLiteral("/fxlayout/") + id + QStringLiteral(".json"), more));
        RackResources::setRoot(root);
    }
    // Plans a face in slot 2 without creating a widget. Leaving fixed unset means a live face; a
    // list, even an empty one, means a frozen face.
    static FXRack::Plan planOf(const FXType& type, double height, int page = 0, std::optional<double> maxWidth = {},
                               std::optional<std::vector<double>> fixed = {}, Mode mode = Mode::dorvel)
    {
        return FXRack::plan(FXRack::Face { 2, type, height, maxWidth, std::move(fixed) }, page, mode);
    }

    QTemporaryDir res;
    QString root;
};

TEST_F(FXRackTest, PicturesScalesAndFallbacks)
{
    // The scale is the asked height over the natural one, 90 / 180 = 0.5, and it applies to the
    // width too: 560 × 0.5 = 280.
    const FXRack::Plan hall = planOf(catalogueType("HALL"), 90);
    EXPECT_EQ(hall.fallback, FXRack::Fallback::none);
    EXPECT_EQ(hall.natural, QSizeF(560, 180));
    EXPECT_DOUBLE_EQ(hall.k, 0.5);
    EXPECT_EQ(hall.size, QSizeF(280, 90));
    ASSERT_TRUE(hall.art);
    EXPECT_EQ(hall.art->tier(), FXArt::Tier::small) << "280 points wide";
    // 140 / 180 × 560 is about 436, so the step from small to full art lies somewhere between 280
    // and 436 points of width.
    EXPECT_EQ(planOf(catalogueType("HALL"), 140).art->tier(), FXArt::Tier::full) << "436 points wide";

    // The smaller of the two scales counts: 90 / 180 = 0.5 by height, 140 / 560 = 0.25 by width.
    // The face then ends up 45 high, less than asked.
    const FXRack::Plan narrow = planOf(catalogueType("HALL"), 90, 0, 140.0);
    EXPECT_DOUBLE_EQ(narrow.k, 0.25) << "the width limit wins";
    EXPECT_EQ(narrow.size, QSizeF(140, 45));

    const FXType geq2 = catalogueType("GEQ2");
    const FXRack::Plan geq = planOf(geq2, 120);
    EXPECT_EQ(geq.fallback, FXRack::Fallback::geq);
    // The expected size comes from GEQRackFace itself, so this checks that the plan passes the
    // size on, not the numbers behind it.
    EXPECT_EQ(geq.size, GEQRackFace::size(64, 120, std::nullopt));
    const FXRack::Plan plate = planOf(catalogueType("CRS"), 40);
    EXPECT_EQ(plate.fallback, FXRack::Fallback::plate);
    EXPECT_EQ(plate.size, QSizeF(144, 40));

    // The photo mode draws the type's photograph at its pixel size; a type
    // without one falls back even when it has sprite art.
    RackArtMaker::writeImage(root + QStringLiteral("/fx/hall.png"), QImage(300, 100, QImage::Format_RGB32), "PNG");
    RackResources::setRoot(root);
    // The picture's own pixels are the natural size here, 300 × 100, so a height of 50 gives a
    // scale of 0.5 although the HALL art measures 560 × 180.
    const FXRack::Plan photo = planOf(catalogueType("HALL"), 50, 0, {}, {}, Mode::original);
    EXPECT_FALSE(photo.art);
    EXPECT_EQ(photo.natural, QSizeF(300, 100));
    EXPECT_EQ(photo.size, QSizeF(150, 50));
    ASSERT_TRUE(photo.lcd);
    EXPECT_FALSE(photo.lcd->plates) << "page labels belong to the art";
    EXPECT_EQ(planOf(catalogueType("PLAT"), 50, 0, {}, {}, Mode::original).fallback, FXRack::Fallback::plate);
}

TEST_F(FXRackTest, LCDPagesAndTheirKey)
{
    FXType hall = catalogueType("HALL");
    // page is the page asked for and shown the one the plan settles on, both counted from 0. An
    // unset key means that the plan has no page button.
    struct Case {
        int params;
        int page;
        double height;
        bool frozen;
        int pages;
        int shown;
        size_t sliders;
        std::optional<QString> key;
    };
    // Pages are the parameters divided by six, rounded up: 13 give three, with one slider left on
    // the last. The key needs a live face, more than one page and a height of at least 100; 99.9
    // and 100 mark that edge.
    const Case cases[] = {
        { 12, 0, 120, false, 2, 0, 6, QStringLiteral("1/2") },
        { 12, 1, 120, false, 2, 1, 6, QStringLiteral("2/2") },
        { 12, 5, 120, false, 2, 1, 6, QStringLiteral("2/2") }, // clamped, not stored
        { 13, 2, 120, false, 3, 2, 1, QStringLiteral("3/3") },
        { 12, 0, 99.9, false, 2, 0, 6, std::nullopt },
        { 12, 0, 100, false, 2, 0, 6, QStringLiteral("1/2") },
        { 12, 0, 120, true, 2, 0, 6, std::nullopt },
        { 6, 0, 120, false, 1, 0, 6, std::nullopt },
    };
    for (const Case& c : cases) {
        FXType type = hall;
        // Growing to 13 repeats the last parameter, and 6 cuts the list short, so page counts the
        // catalogue's HALL lacks can be tried.
        type.params.resize(size_t(c.params), type.params.back());
        // The frozen case passes an empty list, not an unset one: the list being there is what
        // freezes the face, whatever it holds.
        const FXRack::Plan plan = planOf(type, c.height, c.page, {}, c.frozen ? std::optional<std::vector<double>>(std::vector<double> {}) : std::nullopt);
        ASSERT_TRUE(plan.lcd);
        EXPECT_EQ(plan.lcd->pages, c.pages) << c.params << '/' << c.page;
        EXPECT_EQ(plan.lcd->shown, c.shown) << c.params << '/' << c.page;
        EXPECT_EQ(plan.lcd->first, c.shown * 6);
        EXPECT_EQ(plan.lcd->sliders.size(), c.sliders) << c.params << '/' << c.page;
        // The button's text is read only when there is a button, so a missing key compares as
        // nullopt instead of dereferencing nothing.
        EXPECT_EQ(plan.lcd->button ? std::optional<QString>(plan.lcd->button->text) : std::nullopt, c.key) << c.params << '/' << c.height;
        EXPECT_TRUE(plan.controls.empty()) << "an LCD face draws only its LCD group";
    }
    // Slider geometry with art: L = 40 × 87 / 106 + 18, centre 4.75 × 40 / 106 above the column.
    const FXRack::Plan plan = planOf(hall, 180);
    // At height 180 the scale is 1, so these are plain art coordinates: the length is 32.83 + 18 =
    // 50.83 and the centre's y is 130 - 1.79 = 128.21.
    const RackItem& first = plan.lcd->sliders.front();
    EXPECT_EQ(first.p, 1);
    EXPECT_NEAR(first.as<RackItem::Slider>()->options.length, 40 * 87.0 / 106 + 18, 1e-9);
    EXPECT_TRUE(first.as<RackItem::Slider>()->options.cream);
    EXPECT_NEAR(first.centre.y(), 130 - 4.75 * 40 / 106, 1e-9);
    EXPECT_EQ(plan.lcd->button->centre, QPointF(500 - 14, 24 + 9));
    EXPECT_EQ(planOf(hall, 180, 1).lcd->sliders.front().p, 7) << "turning the page builds sliders of the next parameters";
}

TEST_F(FXRackTest, LayoutControlsKnobCapsAndFrozenValues)
{
    // PLAT's layout without its last knob and with controls the face drops.
    const auto knob = [](int p, double x) {
        return RackArtMaker::control(p, "knob", x, 66, QJsonObject { { "strip", "dorvel-knob" } });
    };
    // Parameters 0 and 13 are placed at x 437, right on the art's last knob. They are dropped, so
    // they must not count as covering it, or the cap expected below would vanish.
    layout(QStringLiteral("PLAT"), QStringLiteral("plate"),
           QJsonArray { knob(1, 66), knob(2, 122), knob(7, 381), knob(0, 437), knob(13, 437),
                        RackArtMaker::control(3, "none", 10, 10), RackArtMaker::control(9, "list", 250, 110) });
    const FXRack::Plan plan = planOf(catalogueType("PLAT"), 60, 0, {}, std::vector<double> { 0.1, 0.2 });
    std::vector<int> params;
    for (const RackItem& item : plan.controls)
        params.push_back(item.p);
    // The order is that of the layout, not of the parameter numbers. The extra parentheses are
    // needed because the preprocessor would split the macro's arguments at the commas inside the
    // braces.
    EXPECT_EQ(params, (std::vector<int> { 1, 2, 7, 9 })) << "p = 0, p past the parameters and \"none\" are dropped";
    ASSERT_EQ(plan.caps.size(), 1u) << "only the art knob no layout knob covers keeps its cap";
    EXPECT_EQ(plan.caps[0].rect.center(), QPointF(437 * plan.k, 66 * plan.k));
    EXPECT_NEAR(plan.caps[0].rect.width(), 28 * plan.k, 1e-9);
    EXPECT_EQ(plan.controls[0].fixed, 0.1);
    // controls[2] is parameter 7, while the stored list ends after parameter 2. The first check
    // reads parameter 1, so p - 1 is the index into the list.
    EXPECT_EQ(plan.controls[2].fixed, 0.5) << "past the stored list: 0.5";
    EXPECT_TRUE(plan.window) << "PLAT has an art window";

    // fv takes parameter numbers from 1. With one stored value, p = 1 reads it, and beyond it a
    // list parameter falls back to its first item while others fall back to the middle.
    const FXRack::Face face { 1, catalogueType("DLY"), 50, {}, std::vector<double> { 0.3 } };
    EXPECT_EQ(face.fv(1), 0.3);
    EXPECT_EQ(face.fv(3), 0.0) << "a list parameter past the stored list";
    EXPECT_EQ(face.fv(2), 0.5);
    // Without a stored list fv gives no value at all, which tells a live face from a frozen one
    // with too short a list.
    EXPECT_FALSE((FXRack::Face { 1, catalogueType("DLY"), 50, {}, {} }.fv(1)));
}

TEST_F(FXRackTest, TwoSidedArtRebindsAndPicks)
{
    const FXType fac2 = catalogueType("FAC2");
    const FXRack::Plan a = planOf(fac2, 60);
    // For two-sided art the page picks the side: the same controls are bound again seven
    // parameters further on, so 1 to 7 become 8 to 14.
    const FXRack::Plan b = planOf(fac2, 60, 1);
    std::vector<int> pa, pb;
    for (const RackItem& item : a.controls)
        pa.push_back(item.p);
    for (const RackItem& item : b.controls)
        pb.push_back(item.p);
    EXPECT_EQ(pa, (std::vector<int> { 1, 2, 3, 4, 5, 6, 7 }));
    EXPECT_EQ(pb, (std::vector<int> { 8, 9, 10, 11, 12, 13, 14 }));
    ASSERT_TRUE(a.picker);
    EXPECT_TRUE(a.picker->enabled);
    EXPECT_EQ(a.picker->names, (QStringList { "A", "B" }));
    EXPECT_EQ(a.picker->rect.size(), QSizeF(56 * a.k, 34 * a.k));
    // Size and centre are given in art units, 56 × 34 around (74.5, 73), and scaled by k, so the
    // picker stays in place on the art at any height.
    EXPECT_EQ(a.picker->rect.center(), QPointF(74.5 * a.k, (96 - 23) * a.k));
    // A frozen face still shows which side it is on, so the picker stays in the plan and only
    // loses its use; the photo mode below has none.
    EXPECT_FALSE(planOf(fac2, 60, 0, {}, std::vector<double> {}).picker->enabled) << "frozen";
    EXPECT_FALSE(planOf(fac2, 60, 0, {}, {}, Mode::original).picker) << "no art, no picker";
}

TEST_F(FXRackTest, ExtraReadoutNeedsTwoReadoutsWithItems)
{
    RackArtMaker::Face face;
    face.name = QStringLiteral("dcr");
    face.w = 300;
    face.h = 100;
    face.scale = 1;
    // Each box is stored under a key made from its centre, and the readouts below are placed on
    // those same centres. At height 100 the scale is 1, so the numbers need no conversion.
    face.boxes = { { RackArtMaker::key(100, 50), 100, 50, 30, 10 }, { RackArtMaker::key(160, 50), 160, 50, 40, 12 } };
    ASSERT_TRUE(RackArtMaker::writeAtlas(root, face));
    ASSERT_TRUE(RackArtMaker::writeJson(root + QStringLiteral("/fx/map.json"), QJsonObject { { "D/CR", "dcr" } }));
    const auto readout = [](int p, double x) { return RackArtMaker::control(p, "readout", x, 50); };
    // The type id D/CR contains a slash, which would read as a directory in a path, hence the dash
    // in the file name. The right readout is listed first, so the extra one's place can't depend
    // on list order.
    layout(QStringLiteral("D-CR"), QStringLiteral("dcr"), QJsonArray { readout(2, 160), readout(1, 100) });
    const FXType dcr = catalogueType("D/CR");
    const FXRack::Plan plan = planOf(dcr, 100);
    ASSERT_TRUE(plan.extra);
    EXPECT_EQ(plan.extra->p, 12);
    // The readouts stand at 100 and 160, a spacing of 60, so the extra one goes to 160 + 60 = 220.
    // Its box is 12 high like the one at 160 and 0.86 × 40 = 34.4 wide.
    EXPECT_EQ(plan.extra->centre, QPointF(220, 50)) << "one readout spacing right of the row";
    EXPECT_EQ(plan.extra->as<RackItem::Readout>()->box, QSizeF(0.86 * 40, 12));
    layout(QStringLiteral("D-CR"), QStringLiteral("dcr"), QJsonArray { readout(1, 100) });
    EXPECT_FALSE(planOf(dcr, 100).extra) << "a single readout gets no extra one";
}

TEST(FXRackPages, ChangedParamAndFollowing)
{
    struct Case {
        std::vector<double> a, b;
        // Index from 0 of the single value that differs. It is unset when none or several differ,
        // or when the lists have different lengths.
        std::optional<int> changed;
    };
    const Case cases[] = {
        { { 0, 0, 0 }, { 0, 0.5, 0 }, 1 },
        { { 0, 0, 0 }, { 1, 0.5, 0 }, std::nullopt }, // a preset recall: two at once
        { { 0, 0, 0 }, { 0, 0, 0 }, std::nullopt },
        { {}, {}, std::nullopt },
        { { 0 }, { 0, 1 }, std::nullopt },
    };
    for (const Case& c : cases)
        EXPECT_EQ(FXRack::changedParam(c.a, c.b), c.changed);

    FXRack::Plan lcd;
    // follow takes a page, a changed index from 0, a plan and a type. With six columns index 8
    // lands on page 8 / 6 = 1 and index 5 on page 0; without columns that division has no meaning.
    lcd.lcd = FXRack::LCDGroup {};
    lcd.lcd->cols.resize(6);
    FXType hall;
    hall.id = QStringLiteral("HALL");
    hall.params.resize(12);
    EXPECT_EQ(FXRack::follow(0, 8, lcd, hall), 1) << "parameter 9 is on the second page";
    EXPECT_EQ(FXRack::follow(1, 5, lcd, hall), 0);
    lcd.lcd->cols.clear();
    EXPECT_EQ(FXRack::follow(1, 8, lcd, hall), 1) << "no columns: the page stays";
    FXType fac1m;
    fac1m.id = QStringLiteral("FAC1M");
    fac1m.params.resize(13);
    // This plan is left empty, so the sides can only come from the type. Index 8 is on side B
    // alone, index 3 on side A alone, and index 0 on both, which is why it leaves the page as it
    // is.
    const FXRack::Plan sides;
    EXPECT_EQ(FXRack::follow(0, 8, sides, fac1m), 1) << "a parameter of side B only";
    EXPECT_EQ(FXRack::follow(1, 0, sides, fac1m), 1) << "a shared parameter keeps the side";
    EXPECT_EQ(FXRack::follow(1, 3, sides, fac1m), 0);
}

TEST_F(FXRackTest, ALiveFaceTurnsToTheChangedParameter)
{
    const FXType hall = catalogueType("HALL");
    // Every parameter is known before the face exists, so each later hear is a change from 0.5 and
    // not a first value.
    for (int p = 1; p <= 12; ++p)
        hear(FXTable::par(2, p), OSC::Arg::f(0.5f));
    const auto pageKey = [](FXRack& rack) -> QString {
        for (QAbstractButton* b : rack.findChildren<QAbstractButton*>())
            if (!b->property("rackGone").toBool())
                return b->text();
        return {};
    };
    FXRack rack(*m, 2, hall, 120);
    rack.show();
    QCoreApplication::processEvents();
    EXPECT_EQ(rack.page(), 0) << "the first showing is no change";
    EXPECT_EQ(pageKey(rack), QStringLiteral("1/2"));

    hear(FXTable::par(2, 9), OSC::Arg::f(0.7f));
    QCoreApplication::processEvents();
    EXPECT_EQ(rack.page(), 1);
    EXPECT_EQ(pageKey(rack), QStringLiteral("2/2"));

    // A recall changes two at once: the page stays.
    hear(FXTable::par(2, 1), OSC::Arg::f(0.1f));
    // No events are processed between these two reports, so the face meets them as one change of
    // two values. Handled one by one, parameter 1 alone would turn the page back to 0.
    hear(FXTable::par(2, 2), OSC::Arg::f(0.1f));
    QCoreApplication::processEvents();
    EXPECT_EQ(rack.page(), 1);

    hear(FXTable::par(2, 3), OSC::Arg::f(0.9f));
    QCoreApplication::processEvents();
    EXPECT_EQ(rack.page(), 0);

    // The key cycles; a new type starts on its first page.
    for (QAbstractButton* b : rack.findChildren<QAbstractButton*>())
        if (!b->property("rackGone").toBool())
            b->click();
    // Two pages cycle, so one click on page 0 leads to page 1. That also leaves the face away from
    // its first page, without which the reset by setType would go unnoticed.
    QCoreApplication::processEvents();
    EXPECT_EQ(rack.page(), 1);
    // The page is checked without processing events in between, so setType has to reset it before
    // it returns.
    rack.setType(catalogueType("AMBI"));
    EXPECT_EQ(rack.page(), 0);

    // Below 100 points no key, yet the page still turns.
    FXRack small(*m, 2, hall, 80);
    small.show();
    QCoreApplication::processEvents();
    EXPECT_TRUE(pageKey(small).isEmpty());
    // Parameter 10 has index 9, and 9 / 6 = 1: the page follows even though this face has no key
    // to show it.
    hear(FXTable::par(2, 10), OSC::Arg::f(0.2f));
    QCoreApplication::processEvents();
    EXPECT_EQ(small.page(), 1);

    // A frozen face neither watches nor turns.
    FXRack frozen(*m, 2, hall, 120, {}, std::vector<double>(12, 0.3));
    frozen.show();
    QCoreApplication::processEvents();
    EXPECT_TRUE(pageKey(frozen).isEmpty());
    // An empty watch list is why the report below can't turn the page: parameter 11 would be on
    // page 1 of a live face.
    EXPECT_TRUE(frozen.lcdWatch(frozen.current().layout, false).empty());
    hear(FXTable::par(2, 11), OSC::Arg::f(0.9f));
    QCoreApplication::processEvents();
    EXPECT_EQ(frozen.page(), 0);
}

TEST_F(FXRackTest, TwoSidedFaceFollowsItsSides)
{
    const FXType fac2 = catalogueType("FAC2");
    for (int p = 1; p <= 14; ++p)
        hear(FXTable::par(3, p), OSC::Arg::f(0.5f));
    FXRack rack(*m, 3, fac2, 80);
    rack.show();
    QCoreApplication::processEvents();
    // Parameter 10 is among 8 to 14, the parameters of side B, so the face turns to page 1.
    hear(FXTable::par(3, 10), OSC::Arg::f(0.6f));
    QCoreApplication::processEvents();
    EXPECT_EQ(rack.page(), 1);
    auto pickers = rack.findChildren<RackArtSidePicker*>();
    // Turning the side can leave a picker marked rackGone among the children, so the loop looks
    // for the one still in use before it is pressed.
    RackArtSidePicker* picker = nullptr;
    for (RackArtSidePicker* p : pickers)
        if (!p->property("rackGone").toBool())
            picker = p;
    ASSERT_TRUE(picker);
    EXPECT_EQ(picker->page(), 1);
    // Pressing side 0 must turn the rack itself, not just the picker, so the page is read from the
    // rack.
    picker->press(0);
    QCoreApplication::processEvents();
    EXPECT_EQ(rack.page(), 0);
    // A face without art nor photograph never watches its parameters.
    FXRack plate(*m, 3, catalogueType("CRS"), 40);
    EXPECT_EQ(plate.current().fallback, FXRack::Fallback::plate);
    EXPECT_TRUE(plate.lcdWatch(plate.current().layout, false).empty());
}

} // namespace
