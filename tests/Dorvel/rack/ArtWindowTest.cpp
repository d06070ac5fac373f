// The lit display windows over the rack art, and the LEDs and lamp faces:
// the six windows' texts live, waiting and fixed, and what the lights draw.
#include "../controls/ControlEvents.h"
#include "../controls/ControlFixture.h"

#include "fx/FXTable.h"
#include "rack/ArtLED.h"
#include "rack/ArtLampFace.h"
#include "rack/ArtWindow.h"
#include "rack/ArtWindowView.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

namespace {

// A function that returns a value cannot use the fatal ASSERT macros, so an unknown id records a
// failure and the test carries on with a default type.
FXType typeOf(const QString& id)
{
    for (const FXType& t : FXTable::all())
        if (t.id == id)
            return t;
    ADD_FAILURE() << "no type " << id.toStdString();
    return {};
}

// Parameter numbers start at 1 while the vector starts at 0. The parameter formats the value
// itself, so expected texts follow the table's own formatting. There is no bounds check: p must
// lie between 1 and the number of parameters.
QString text(const FXType& t, int p, double v)
{
    return t.params[size_t(p - 1)].text(v);
}

class ArtWindowTest : public ControlFixture {};

TEST_F(ArtWindowTest, TheSixWindowsWithFixedValues)
{
    // Fixed value of parameter p: p / 10 (list parameters: p, cut to whole).
    const ArtWindowView::Fixed fixed = [](int p) { return p / 10.0 + (p == 2 ? 2.7 : 0.0); };
    // The expected lines are functions of the type because their values can only be formatted once
    // the type is looked up. The numbers in them come from the fixed function: parameter 1 gives
    // 0.1, parameter 2 gives 0.2 + 2.7 = 2.9, parameter 3 gives 0.3 and parameter 8 gives 0.8.
    struct Case {
        const char* id;
        bool tall;
        std::function<QStringList(const FXType&)> lines;
    } cases[] = {
        { "GATE", true, [](const FXType& t) {
             return QStringList { "REVERB", "GATED",
                                  "PRE " + text(t, 1, 0.1) + "  DECAY " + text(t, 2, 2.9) + "  ATT " + text(t, 3, 0.3) };
         } },
        { "RVRS", true, [](const FXType& t) {
             return QStringList { "REVERB", "REVERSE",
                                  "PRE " + text(t, 1, 0.1) + "  DECAY " + text(t, 2, 2.9) + "  RISE " + text(t, 3, 0.3) };
         } },
        // Parameter 2 is a list: 2.9 shows item 2; its pair has no label.
        { "D/RV", true, [](const FXType& t) {
             return QStringList { "DELAY AND CHAMBER", "TIME " + text(t, 1, 0.1) + "  " + text(t, 2, 2) + "  DECAY " + text(t, 8, 0.8) };
         } },
        { "CR/R", true, [](const FXType& t) {
             return QStringList { "CHORUS AND CHAMBER", "SPEED " + text(t, 1, 0.1) + "  DECAY " + text(t, 8, 0.8) };
         } },
        // No title: one glowing row per pair.
        { "PLAT", true, [](const FXType& t) {
             return QStringList { "PRE DELAY " + text(t, 1, 0.1), "DECAY " + text(t, 2, 2.9) };
         } },
        // 33 high: a row, no header.
        { "PIT", false, [](const FXType& t) {
             return QStringList { "STEREO PITCH", "SEMI " + text(t, 1, 0.1) + "  CENT " + text(t, 2, 2.9) };
         } },
    };
    // Together with the lookup of each id below, the equal count proves that the table holds these
    // ids and no others.
    EXPECT_EQ(ArtWindow::table().size(), std::size(cases));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        const QString id = QString::fromLatin1(c.id);
        // Checked first because value() on a missing key quietly returns a default window.
        ASSERT_TRUE(ArtWindow::table().contains(id));
        const FXType type = typeOf(id);
        ArtWindowView view(*m, 1, type, ArtWindow::table().value(id), 1, fixed);
        EXPECT_EQ(view.isTall(), c.tall);
        EXPECT_EQ(view.lines(), c.lines(type));
        // Clicks must pass through the window to whatever lies beneath it.
        EXPECT_TRUE(view.testAttribute(Qt::WA_TransparentForMouseEvents));
    }
    EXPECT_FALSE(ArtWindow::table().contains(QStringLiteral("HALL")));
}

TEST_F(ArtWindowTest, LiveValuesWaitingAndOutOfRange)
{
    const FXType pit = typeOf(QStringLiteral("PIT"));
    // This is a copy, so the pairs added below leave the shared table untouched.
    ArtWindow window = ArtWindow::table().value(QStringLiteral("PIT"));
    // Parameters count from 1, so this number is one past the last, and the 0 below is one before
    // the first. Both pairs keep their label and show an empty value.
    window.values.push_back({ QStringLiteral("EXTRA"), int(pit.params.size()) + 1 });
    window.values.push_back({ QStringLiteral("ZERO"), 0 });
    // Only parameter 1 of slot 2 is reported, which leaves parameter 2 waiting. No fixed function
    // is passed to the view, so it reads the model.
    report(FXTable::par(2, 1), OSC::Arg::f(0.75f));
    ArtWindowView view(*m, 2, pit, window, 1);
    EXPECT_EQ(view.value(1), text(pit, 1, 0.75));
    EXPECT_EQ(view.value(2), QStringLiteral("대기"));
    EXPECT_EQ(view.value(0), QString());
    // The spaces matter: a label, one space and an empty value, then two spaces between pairs,
    // make three spaces after EXTRA and one after ZERO.
    EXPECT_EQ(view.lines().value(1), "SEMI " + text(pit, 1, 0.75) + "  CENT 대기  EXTRA   ZERO ");

    // A list parameter reads the console's integer.
    const FXType drv = typeOf(QStringLiteral("D/RV"));
    // The integer is an index from 0 into the items, whereas parameter 2 itself sits at params[1].
    report(FXTable::par(3, 2), OSC::Arg::i(4));
    ArtWindowView list(*m, 3, drv, ArtWindow::table().value(QStringLiteral("D/RV")), 1);
    EXPECT_EQ(list.value(2), drv.params[1].items->at(4));
}

TEST_F(ArtWindowTest, WindowSitsOnItsScaledCentre)
{
    const FXType gate = typeOf(QStringLiteral("GATE"));
    // The last argument is the scale, here 2, and it moves the centre as well as enlarging the
    // face. The left edge falls at 626 - 244 = 382 and the top at 123 - 51 = 72.
    ArtWindowView view(*m, 1, gate, ArtWindow::table().value(QStringLiteral("GATE")), 2);
    // (184 + 258 / 2) × 2 across, (33 + 57 / 2) × 2 down; (258 − 14) × 2 by (57 − 6) × 2.
    EXPECT_EQ(view.faceRect(), QRectF(626 - 244, 123 - 51, 488, 102));
}

TEST(ArtWindowTables, SmallTables)
{
    // Chained value() calls return an empty text when either key is absent, so a lost entry shows
    // up as a plain mismatch.
    EXPECT_EQ(ArtWindow::captions().value(QStringLiteral("MODD")).value(7), QStringLiteral("MOD RATE"));
    EXPECT_EQ(ArtWindow::extraReadout().value(QStringLiteral("D/CR")), 12);
    EXPECT_EQ(ArtWindow::modeTitle().value(QStringLiteral("mode")), QStringLiteral("CROSS FEED MODE"));
    EXPECT_EQ(ArtWindow::modeWord().value(QStringLiteral("X")), QStringLiteral("CROSS"));
}

// Whether any pixel of a 60 × 60 picture outside `inside` is not transparent.
bool drawsOutside(const std::function<void(QPainter&)>& draw, const QRect& inside)
{
    QImage image(60, 60, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds uninitialised pixels; without the fill the alpha test would read noise.
    image.fill(Qt::transparent);
    {
        // The painter lives in its own block so that it has finished with the image before the
        // pixels are read.
        QPainter p(&image);
        draw(p);
    }
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 60; ++x)
            if (!inside.contains(x, y) && qAlpha(image.pixel(x, y)) > 0)
                return true;
    return false;
}

TEST(ArtLights, Measures)
{
    struct LedCase {
        double d;
        double rim;
        double glow;
    } leds[] = { { 4, 0.5, 2.4 }, { 10, 0.8, 6 }, { 6.25, 0.5, 3.75 } };
    // The figures fit a rim of 0.08 of the diameter but at least 0.5: 10 gives 0.8, 4 would give
    // 0.32 and is held at 0.5, and 6.25 gives exactly 0.5. The glow fits 0.6 of the diameter, so
    // 10 gives 6.
    for (const LedCase& c : leds) {
        SCOPED_TRACE(c.d);
        const ArtLED led { true, c.d, ArtLED::red() };
        EXPECT_DOUBLE_EQ(led.rimWidth(), c.rim);
        EXPECT_DOUBLE_EQ(led.glowRadius(), c.glow);
        EXPECT_EQ(ArtLED({ false, c.d, ArtLED::red() }).glowColour().alpha(), 0);
    }
    struct LampCase {
        QSizeF size;
        double corner;
        double glow;
    } lamps[] = { { { 40, 12 }, 2.16, 3.6 }, { { 5, 5 }, 0.9, 2 } };
    // The corner fits 0.18 of the height: 12 gives 2.16 and 5 gives 0.9. The glow fits 0.3 of the
    // height but at least 2: 12 gives 3.6, while 5 would give 1.5 and is held at 2.
    for (const LampCase& c : lamps) {
        const ArtLampFace lamp { true, c.size };
        EXPECT_NEAR(lamp.cornerRadius(), c.corner, 1e-12);
        EXPECT_NEAR(lamp.glowRadius(), c.glow, 1e-12);
    }
}

TEST(ArtLights, UnlitDrawNoGlowAndAnUnlitLampNothing)
{
    // A circle of diameter 10 centred on 30 runs from 25 to 35, and this rectangle leaves one
    // pixel more on each side.
    const QRect led(24, 24, 12, 12); // the circle and its edge's smoothing
    EXPECT_FALSE(drawsOutside([](QPainter& p) { ArtLED { false, 10, ArtLED::red() }.paint(p, QPointF(30, 30)); }, led));
    EXPECT_TRUE(drawsOutside([](QPainter& p) { ArtLED { true, 10, ArtLED::red() }.paint(p, QPointF(30, 30)); }, led));
    // An empty rectangle contains no point, so here a single visible pixel anywhere in the picture
    // would fail the check.
    EXPECT_FALSE(drawsOutside([](QPainter& p) { ArtLampFace { false, { 40, 12 } }.paint(p, QPointF(10, 24)); }, QRect()));
    // The lamp is placed by its top left corner, unlike the LED, which is placed by its centre.
    // The rectangle is the face itself, so pixels found outside it are the glow.
    EXPECT_TRUE(drawsOutside([](QPainter& p) { ArtLampFace { true, { 40, 12 } }.paint(p, QPointF(10, 24)); },
                             QRect(10, 24, 40, 12)));
}

} // namespace
