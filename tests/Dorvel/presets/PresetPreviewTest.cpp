// The preset preview's value texts, box lines and band chips, and the EQ
// curve's bands, grid and clamping.
#include "presets/PresetEQCurve.h"
#include "presets/PresetReading.h"
#include "presets/PresetPreview.h"

#include "Dorvel/controls/ControlsSupport.h"
#include "ProgramLook.h"
#include "console/Human.h"
#include "presets/DorBuiltinPresets.h"
#include "presets/DorPresetPlanner.h"

#include "l10n/L10n.h"
#include "look/Theme.h"

#include <QImage>
#include <QLocale>
#include <QPainter>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

DorPresetValue n(double v)
{
    return DorPresetValue::number(v);
}
DorPresetValue t(const char* s)
{
    return DorPresetValue::text(QString::fromUtf8(s));
}
DorPresetValue b(bool v)
{
    return DorPresetValue::boolean(v);
}

// Pins the user's locale for one test and puts it back.
class PinnedLocale {
public:
    explicit PinnedLocale(const QLocale& locale) : before_(QLocale()) { QLocale::setDefault(locale); }
    ~PinnedLocale() { QLocale::setDefault(before_); }

private:
    QLocale before_;
};

class PresetPreviewTexts : public ::testing::Test {
protected:
    void SetUp() override { L10n::setLanguage(AppLanguage::korean); }
    PinnedLocale locale { QLocale(QLocale::English, QLocale::UnitedStates) };
};

TEST_F(PresetPreviewTexts, NumFormatsUnitsKiloHertzPlusAndThePlaceholder)
{
    // Real keys: every value is read as the apply reads it.
    const DorPresetValues v { { "/eq/1/f", n(80) },          { "/eq/2/f", n(12000) },   { "/eq/1/g", n(3) },
                              { "/eq/2/g", n(0) },           { "/eq/3/f", n(2500) },    { "/eq/3/g", t("-4.25") },
                              { "/eq/on", b(true) },         { "/eq/1/type", t("hi") }, { "/dyn/release", n(1234.5) },
                              { "/gate/thr", n(-6) },        { "/eq/4/f", n(999.96) },  { "/eq/4/g", t("3 Hz") },
                              { "/eq/5/g", t("1,000") } };
    const struct {
        const char* key;
        const char* unit;
        bool plus;
        const char* want;
    } cases[] = {
        { "/eq/1/f", "Hz", false, "80 Hz" },
        { "/eq/2/f", "Hz", false, "12k Hz" },
        { "/eq/1/g", "dB", true, "+3 dB" },
        { "/eq/2/g", "dB", true, "0 dB" },
        { "/eq/3/f", "Hz", false, "2.5k Hz" },
        { "/eq/3/g", "dB", true, "-4.3 dB" },
        { "/dyn/release", "ms", false, "1,234.5 ms" },
        { "/gate/thr", "dB", true, "-6 dB" },
        { "/eq/4/f", "Hz", false, "1,000 Hz" },
        { "/eq/missing", "Hz", false, "대기" },
        { "/eq/on", "dB", false, "대기" },
        { "/eq/1/type", "", false, "대기" },
        // What the apply refuses, the preview does not draw.
        { "/eq/4/g", "dB", true, "대기" },
        { "/eq/5/g", "dB", true, "대기" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(PresetPreview::num(v, QString::fromLatin1(c.key), QString::fromLatin1(c.unit), MixerFamily::xair, c.plus),
                  QString::fromUtf8(c.want))
            << c.key;

    PinnedLocale german { QLocale(QLocale::German, QLocale::Germany) };
    EXPECT_EQ(PresetPreview::num(v, QStringLiteral("/eq/3/f"), QStringLiteral("Hz"), MixerFamily::xair), QStringLiteral("2,5k Hz"));
}

TEST_F(PresetPreviewTexts, BandChipsNeedATextTypeAndDimFlatBandsButNeverCuts)
{
    const DorPresetValues v {
        { "/eq/1/type", t("LCut") }, { "/eq/1/f", n(100) },  { "/eq/1/g", n(0) },
        { "/eq/2/type", t("PEQ") },  { "/eq/2/f", n(2500) }, { "/eq/2/g", n(0) },  { "/eq/2/q", n(1.4) },
        { "/eq/3/type", n(2) },      { "/eq/3/f", n(800) },  { "/eq/3/g", n(-3) },
        { "/eq/4/type", t("HShv") }, { "/eq/4/f", n(8000) }, { "/eq/4/g", t("loud") },
    };
    const std::vector<PresetPreview::BandChip> chips = PresetPreview::bandChips(v, MixerFamily::xair);
    ASSERT_EQ(chips.size(), 3u); // band 3's type is a number
    EXPECT_EQ(chips[0].title, QStringLiteral("EQ 1 · LCut"));
    EXPECT_FALSE(chips[0].dimmed);
    EXPECT_EQ(chips[1].title, QStringLiteral("EQ 2 · PEQ"));
    EXPECT_EQ(chips[1].frequency, QStringLiteral("2.5k Hz"));
    EXPECT_EQ(chips[1].gainQ, QStringLiteral("0 dB · Q 1.4"));
    EXPECT_TRUE(chips[1].dimmed);
    EXPECT_EQ(chips[2].title, QStringLiteral("EQ 4 · HShv"));
    EXPECT_TRUE(chips[2].dimmed); // unreadable gain
}

TEST_F(PresetPreviewTexts, BoxLinesFollowTheirConditions)
{
    using Line = PresetPreview::Line;
    const DorPresetValues input { { "#headamp/phantom", b(true) }, { "/preamp/hpon", t("OFF") },
                                  { "/preamp/hpf", n(120) },       { "/preamp/invert", n(0) } };
    EXPECT_EQ(PresetPreview::inputLines(input, MixerFamily::xair),
              (std::vector<Line> { { "48V", "켬", true, false }, { "Low Cut", "끔", false, false } }));
    EXPECT_TRUE(PresetPreview::inputLines({ { "/preamp/hpf", n(120) } }, MixerFamily::xair).empty()); // no hpon, no Low Cut line
    EXPECT_EQ(PresetPreview::inputLines({ { "#headamp/phantom", n(0) } }, MixerFamily::xair).front(), (Line { "48V", "끔", false, false }));

    const DorPresetValues gate { { "/gate/on", t("off") }, { "/gate/mode", t("EXP3") }, { "/gate/thr", n(-50) } };
    const std::vector<Line> g = PresetPreview::gateLines(gate, MixerFamily::xair);
    ASSERT_EQ(g.size(), 6u); // an off gate keeps its detail group
    EXPECT_EQ(g[0], (Line { "Gate", "끔", false, true }));
    EXPECT_EQ(g[1].value, QStringLiteral("Exp 3:1"));
    EXPECT_EQ(g[3].value, QStringLiteral("대기"));
    EXPECT_EQ(g[4].value, QStringLiteral("대기 · 대기"));
    // Threshold and range without a mode still fill the card; a mode held
    // as its index reads by name.
    const std::vector<Line> kick = PresetPreview::gateLines(
        { { "/gate/on", b(true) }, { "/gate/thr", n(-30) }, { "/gate/range", n(40) } }, MixerFamily::xair);
    ASSERT_EQ(kick.size(), 6u);
    EXPECT_EQ(kick[2], (Line { "Thr", "-30 dB", false, false }));
    EXPECT_EQ(kick[3], (Line { "Range", "40 dB", false, false }));
    EXPECT_EQ(PresetPreview::gateLines({ { "/gate/mode", n(3) } }, MixerFamily::xair)[0].value, QStringLiteral("Gate"));

    const struct {
        DorPresetValue ratio;
        DorPresetValue det;
        const char* want;
    } ratios[] = {
        { t("4.0"), t("PEAK"), "4.0:1 · Peak" },
        // A ratio is read by its value, never as a place in the list: the
        // number 4, the text "4" and "4:1" are all 4.0:1.
        { n(4), t("PEAK"), "4.0:1 · Peak" },
        { t("4:1"), t("PEAK"), "4.0:1 · Peak" },
        { n(12), t("PEAK"), "?:1 · Peak" }, // no ratio of the list
        { n(1.2), t("PEAK"), "?:1 · Peak" },
        // Read as the apply reads them: a name in any case, a number text by
        // its value, a detector (a list of words) held as its index.
        { t("2.5"), t("peak"), "2.5:1 · Peak" },
        { t("3"), n(1), "3.0:1 · RMS" },
        { t("3"), n(0), "3.0:1 · Peak" },
    };
    for (const auto& r : ratios) {
        const std::vector<Line> c = PresetPreview::compLines(
            { { "/dyn/thr", n(-20) }, { "/dyn/ratio", r.ratio }, { "/dyn/det", r.det } }, MixerFamily::xair);
        ASSERT_EQ(c.size(), 4u);
        EXPECT_EQ(c[1].value, QString::fromUtf8(r.want));
    }
    const std::vector<Line> key = PresetPreview::compLines({ { "/dyn/on", b(true) },
                                                             { "/dyn/thr", n(-20) },
                                                             { "/dyn/mgain", n(4) },
                                                             { "/dyn/filter/type", t("BP") },
                                                             { "/dyn/filter/on", t("ON") },
                                                             { "/dyn/filter/f", n(200) } }, MixerFamily::xair);
    ASSERT_EQ(key.size(), 6u);
    EXPECT_EQ(key[4].value, QStringLiteral("+4 dB")); // no knee held, none shown
    EXPECT_EQ(PresetPreview::compLines({ { "/dyn/thr", n(-20) }, { "/dyn/knee", n(2) } }, MixerFamily::xair)[3].value,
              QStringLiteral("대기 · Knee 2"));
    EXPECT_EQ(PresetPreview::compLines({ { "/dyn/thr", n(-20) } }, MixerFamily::xair)[1].value, QStringLiteral("대기:1 · RMS"));
    EXPECT_EQ(key[5], (Line { "Key", "BP · 200", false, false }));
}

// Every shipped preset previews what it holds: a readable ratio, and a
// card for each dynamics section it sets.
TEST_F(PresetPreviewTexts, BuiltInPresetsShowTheirRatioAndGate)
{
    const std::optional<DorPresetPack>& pack = DorBuiltinPresets::channels();
    ASSERT_TRUE(pack);
    int comps = 0;
    int gates = 0;
    for (const DorPreset& preset : pack->presets) {
        SCOPED_TRACE(preset.name.toStdString());
        for (const PresetPreview::Line& line : PresetPreview::compLines(preset.values, MixerFamily::xair)) {
            EXPECT_FALSE(line.value.contains(QLatin1Char('?'))) << line.label.toStdString();
            EXPECT_FALSE(line.value.contains(QStringLiteral("Knee")));
            if (line.label == QLatin1String("Ratio")) {
                ++comps;
                EXPECT_FALSE(line.value.startsWith(QStringLiteral("대기")));
            }
        }
        if (preset.values.find(QStringLiteral("/gate/thr")) != preset.values.end()) {
            ++gates;
            const std::vector<PresetPreview::Line> g = PresetPreview::gateLines(preset.values, MixerFamily::xair);
            const auto thr = std::find_if(g.begin(), g.end(), [](const auto& l) { return l.label == "Thr"; });
            ASSERT_NE(thr, g.end());
            EXPECT_TRUE(thr->value.endsWith(QStringLiteral(" dB")));
        }
    }
    EXPECT_GT(comps, 0);
    EXPECT_GT(gates, 0);

    // Pictures of the Kick and Lead vocal previews, to be looked at.
    if (qEnvironmentVariableIsEmpty("DORVEL_TEST_SHOTS"))
        return;
    const ProgramLook look;
    for (const AppLanguage language : { AppLanguage::korean, AppLanguage::english }) {
        L10n::setLanguage(language);
        for (const DorPreset& preset : pack->presets) {
            if (preset.name != QLatin1String("Kick drum") && preset.name != QLatin1String("Lead vocal"))
                continue;
            PresetPreview preview(preset, MixerFamily::xair);
            preview.resize(440, preview.sizeHint().height());
            preview.show();
            controls_test::settle(50);
            controls_test::keepShot(controls_test::sharp(preview, Theme::bg),
                                    QStringLiteral("preset-preview-%1-%2.png")
                                        .arg(preset.name.toLower().replace(QLatin1Char(' '), QLatin1Char('-')),
                                             controls_test::languageTag(language)));
        }
    }
    L10n::setLanguage(AppLanguage::korean);
}

TEST(PresetEQCurveDrawing, BandsAndLowCutReadOnlyUsableValues)
{
    // Each value as the apply reads it: a type name in any case, a
    // frequency with its unit; a value the apply refuses draws nothing.
    const DorPresetValues v { { "/eq/1/type", t("PEQ") }, { "/eq/1/f", n(1000) }, { "/eq/1/g", n(6) },
                              { "/eq/2/type", t("peq") }, { "/eq/2/f", n(500) },
                              { "/eq/3/type", t("LCut") }, { "/eq/3/g", n(3) }, // no frequency
                              { "/eq/4/type", t("Bell") }, { "/eq/4/f", n(700) }, // no such type
                              { "/eq/5/type", t("HShv") }, { "/eq/5/f", t("8k") }, { "/eq/5/g", t("3 Hz") },
                              { "/eq/6/type", t("HCut") }, { "/eq/6/f", n(12000) } };
    const std::vector<EQCore::Band> bands = PresetReading::bands(v, MixerFamily::xair);
    ASSERT_EQ(bands.size(), 4u);
    EXPECT_EQ(bands[0], (EQCore::Band { 2, 1000, 6, 2.0 })); // q defaults to 2
    EXPECT_EQ(bands[1], (EQCore::Band { 2, 500, 0, 2.0 }));
    EXPECT_EQ(bands[2], (EQCore::Band { 4, 8000, 0, 2.0 })); // "3 Hz" is no gain
    EXPECT_EQ(bands[3], (EQCore::Band { 5, 12000, 0, 2.0 }));

    DorPresetValues off = v;
    off[QStringLiteral("/eq/on")] = t("OFF");
    EXPECT_TRUE(PresetReading::bands(off, MixerFamily::xair).empty());

    EXPECT_EQ(PresetReading::lowCut({ { "/preamp/hpon", b(true) }, { "/preamp/hpf", n(90) } }, MixerFamily::xair), 90.0);
    EXPECT_FALSE(PresetReading::lowCut({ { "/preamp/hpon", b(true) } }, MixerFamily::xair));
    EXPECT_FALSE(PresetReading::lowCut({ { "/preamp/hpon", n(0) }, { "/preamp/hpf", n(90) } }, MixerFamily::xair));
}

TEST(PresetEQCurveDrawing, GridLinesFlatLineAndClamping)
{
    const double w = 600;
    const double h = 112;
    EXPECT_NEAR(PresetEQCurve::axisX(100, w) / w, 0.233, 0.001);
    EXPECT_NEAR(PresetEQCurve::axisX(1000, w) / w, 0.566, 0.001);
    EXPECT_NEAR(PresetEQCurve::axisX(10000, w) / w, 0.900, 0.001);

    const std::vector<QPointF> flat = PresetEQCurve::response({}, std::nullopt, MixerFamily::xair, w, h);
    ASSERT_EQ(flat.size(), 601u);
    for (const QPointF& p : flat)
        ASSERT_DOUBLE_EQ(p.y(), h / 2);

    const std::vector<QPointF> boost =
        PresetEQCurve::response({ { 2, 1000, 30, 1 } }, std::nullopt, MixerFamily::xair, w, h);
    const QPointF peak = boost[size_t(std::lround(PresetEQCurve::axisX(1000, w)))];
    EXPECT_DOUBLE_EQ(peak.y(), 1.0); // +30 dB flattens one point inside the top
    for (const QPointF& p : boost)
        ASSERT_GE(p.y(), 1.0);

    // A low cut alone pulls the bottom end down to the plate's edge and
    // leaves the top end on the 0 dB line.
    const std::vector<QPointF> cut = PresetEQCurve::response({}, 200.0, MixerFamily::x32, w, h);
    EXPECT_DOUBLE_EQ(cut.front().y(), h - 1);
    EXPECT_NEAR(cut.back().y(), h / 2, 0.01);
}

// The drawing sums the sections as one chain over the EQ pages' shared axis;
// that must stay the column-by-column sum, even when the axis cache holds a
// list made for a width that shares this one's cache key.
TEST(PresetEQCurveDrawing, ResponseIsTheSumOfTheBandsAndTheLowCutAtEachColumn)
{
    const std::vector<EQCore::Band> bands { { 0, 80, 0, 2 },     { 1, 200, 4.5, 1.4 }, { 2, 800, -3, 1.4 },
                                            { 3, 2500, 4.5, 6 }, { 4, 8000, -3, 0.7 }, { 5, 16000, 0, 2 } };
    const struct {
        double w;
        double nearby; // a width whose axis is made first, 0 for none
    } cases[] = { { 600, 0 }, { 333.5, 0 }, { 400, 400.2 }, { 250, 249.8 } };
    const double h = 112, mid = h / 2, span = mid - 4;
    const std::vector<EQCore::Coef> cut = EQCore::lowCut(120, 24, 48000);
    for (const auto& c : cases) {
        if (c.nearby > 0)
            EQCore::table(c.nearby, 1);
        const std::vector<QPointF> drawn = PresetEQCurve::response(bands, 120.0, MixerFamily::xair, c.w, h);
        ASSERT_EQ(drawn.size(), size_t(std::floor(c.w)) + 1) << c.w;
        for (size_t x = 0; x < drawn.size(); ++x) {
            const double hz = 20 * std::pow(1000.0, double(x) / c.w);
            double r = EQCore::totalDB(cut, hz);
            for (const EQCore::Band& band : bands)
                r += 10 * std::log10(EQCore::power(EQCore::coef(band, 48000), EQCore::point(hz, 48000)));
            ASSERT_EQ(drawn[x].x(), double(x));
            ASSERT_NEAR(drawn[x].y(), std::clamp(mid - r * span / 15, 1.0, h - 1), 1e-9) << c.w << " column " << x;
        }
    }
}

// The plate and the filled area reach the picture through copies in device
// pixels; at any offset and scale they must land where a plain drawing puts
// them: the fill between the curve and the 0 dB line, bare plate elsewhere.
TEST(PresetEQCurveDrawing, AreaAndPlateLandInPlaceAtAnyOffsetAndScale)
{
    DorPreset preset;
    preset.values = { { "/eq/1/type", t("PEQ") }, { "/eq/1/f", n(1000) }, { "/eq/1/g", n(6) }, { "/eq/1/q", n(0.7) } };
    const double w = 600, h = 112, mid = h / 2;
    const auto blend = [](QColor over) {
        QImage one(1, 1, QImage::Format_ARGB32_Premultiplied);
        one.fill(Theme::well);
        QPainter p(&one);
        p.fillRect(QRect(0, 0, 1, 1), over);
        p.end();
        return one.pixel(0, 0);
    };
    QColor fill = Theme::accent;
    fill.setAlphaF(0.14);
    const QRgb plate = blend(Qt::transparent), area = blend(fill);

    const double x = PresetEQCurve::axisX(700, w);
    const double curveY = PresetEQCurve::response(PresetReading::bands(preset.values, MixerFamily::xair), std::nullopt, MixerFamily::xair,
                                                  w, h)[size_t(x)]
                              .y();
    ASSERT_LT(curveY, mid - 12); // room for a sample on either side of the line
    const struct {
        QPointF at;
        QRgb colour;
    } samples[] = { { { x, (mid + curveY) / 2 }, area }, { { x, curveY - 5 }, plate }, { { x, mid + 12 }, plate } };
    const struct {
        double dx, dy, scale;
    } views[] = { { 0, 0, 1 }, { 0.3, 0.6, 2 }, { 5.5, 3.25, 1.5 } };
    for (const auto& v : views) {
        QImage image(int(w * v.scale + 8), int(h * v.scale + 8), QImage::Format_ARGB32_Premultiplied);
        for (int pass = 0; pass < 2; ++pass) { // the second finds the plate cached
            image.fill(Qt::transparent);
            QPainter p(&image);
            p.translate(v.dx, v.dy);
            p.scale(v.scale, v.scale);
            PresetEQCurve::draw(p, preset, MixerFamily::xair, QSizeF(w, h));
            p.end();
            for (const auto& s : samples) {
                const QPointF device = s.at * v.scale + QPointF(v.dx, v.dy);
                EXPECT_EQ(image.pixel(int(device.x()), int(device.y())), s.colour)
                    << "scale " << v.scale << " pass " << pass << " at " << s.at.x() << "," << s.at.y();
            }
        }
    }
}

} // namespace

// The preview reads a preset on a channel of its own family; the keys it
// draws have one kind on both families, so a built-in preset shows the same
// numbers whichever console it is shown for.
TEST(PresetPreviewReading, BothFamiliesReadThePreviewsKeysAlike)
{
    const char* const keys[] = { "/eq/on",        "/eq/1/type",     "/eq/1/f",      "/eq/1/g",        "/eq/1/q",
                                 "/eq/6/type",    "/eq/6/f",        "/eq/6/g",      "/eq/6/q",        "/preamp/hpon",
                                 "/preamp/hpf",   "/preamp/invert", "/gate/on",     "/gate/mode",     "/gate/thr",
                                 "/gate/range",   "/gate/attack",   "/gate/hold",   "/gate/release",  "/dyn/on",
                                 "/dyn/thr",      "/dyn/ratio",     "/dyn/det",     "/dyn/attack",    "/dyn/release",
                                 "/dyn/mgain",    "/dyn/knee",      "/dyn/filter/on", "/dyn/filter/type", "/dyn/filter/f" };
    const Human::FXTypeLookup none;
    for (const char* key : keys) {
        const QString address = QStringLiteral("/ch/01") + QLatin1String(key);
        EXPECT_EQ(Human::spec(address, none, MixerProfile::xr18()).kind, Human::spec(address, none, MixerProfile::x32()).kind)
            << key;
    }
    for (const char* address : { "/headamp/01/gain", "/headamp/01/phantom" })
        EXPECT_EQ(Human::spec(QLatin1String(address), none, MixerProfile::xr18()).kind,
                  Human::spec(QLatin1String(address), none, MixerProfile::x32()).kind)
            << address;
    const std::optional<DorPresetPack>& pack = DorBuiltinPresets::channels();
    ASSERT_TRUE(pack);
    for (const DorPreset& preset : pack->presets) {
        for (const auto& [key, value] : preset.values) {
            const auto xair = DorPresetPlanner::read(key, value, MixerProfile::xr18());
            const auto x32 = DorPresetPlanner::read(key, value, MixerProfile::x32());
            EXPECT_EQ(xair.has_value(), x32.has_value()) << key.toStdString();
            if (xair && x32) {
                EXPECT_EQ(xair->number, x32->number) << key.toStdString();
            }
        }
    }
}
