// The styled button, the toggle face and the lit key: their looks in each
// state, their sizes, and clicks by mouse and keyboard.
#include "../ControlsSupport.h"

#include "controls/shared/DorButtonStyle.h"
#include "controls/shared/DorToggleFace.h"
#include "controls/shared/LitKey.h"
#include "observation/Observation.h"
#include "look/Theme.h"

#include <QPainter>
#include <QPushButton>
#include <QStyleOptionButton>

#include <gtest/gtest.h>

#include <cmath>

using controls_test::click;
using controls_test::key;
using controls_test::settle;

namespace {

// The opaque colour seen when a translucent one is painted on a solid ground: each channel is top
// × a + bottom × (1 - a). With a = 0.4 on black, 0.4 of the top colour remains. The alpha of the
// ground is ignored.
QColor over(const QColor& top, const QColor& bottom)
{
    const qreal a = top.alphaF();
    return QColor::fromRgbF(float(top.redF() * a + bottom.redF() * (1 - a)), float(top.greenF() * a + bottom.greenF() * (1 - a)),
                            float(top.blueF() * a + bottom.blueF() * (1 - a)));
}

// Compares channel by channel and leaves alpha out. The default tolerance of 3 absorbs the
// rounding of blended colours; a single channel further off is enough to fail.
bool near(QRgb a, const QColor& b, int tolerance = 3)
{
    const QColor c = b.toRgb();
    return std::abs(qRed(a) - c.red()) <= tolerance && std::abs(qGreen(a) - c.green()) <= tolerance &&
           std::abs(qBlue(a) - c.blue()) <= tolerance;
}

// The button face drawn for a given state on a black ground.
QImage buttonFace(DorButtonStyle& style, QStyle::State state, bool destructive = false)
{
    QPushButton button(QStringLiteral("Apply"));
    // The role is stored on the button and not in the style option, so the button has to be passed
    // to the drawing call below as well.
    DorButtonStyle::setDestructive(&button, destructive);
    // Filled in by hand, so a test can ask for hover or pressed without moving a real pointer.
    QStyleOptionButton option;
    option.rect = QRect(0, 0, 100, 30);
    option.text = QStringLiteral("Apply");
    option.state = state;
    QImage image(100, 30, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::black);
    QPainter p(&image);
    style.drawControl(QStyle::CE_PushButton, &option, &p, &button);
    // Ends painting before the image is handed out, so the pixels are complete when a test reads
    // them.
    p.end();
    return image;
}

// Whether any pixel of the label area is close to the colour.
bool labelHas(const QImage& image, const QColor& colour)
{
    // Looks only at the middle of the 100 × 30 face, columns 20 to 79 and rows 8 to 21, so that
    // the border cannot count as label.
    for (int y = 8; y < 22; ++y) {
        for (int x = 20; x < 80; ++x) {
            // Glyph edges are blended with the face, so the match is much looser than the one used
            // for flat areas.
            if (near(image.pixel(x, y), colour, 40))
                return true;
        }
    }
    return false;
}

} // namespace

TEST(DorButtonStyle, FaceFollowsPointerPressAndRole)
{
    DorButtonStyle style;
    // Near the left edge at half height: inside the face but clear of the centred label.
    const QPoint fill(4, 15);
    const QStyle::State enabled = QStyle::State_Enabled;
    EXPECT_TRUE(near(buttonFace(style, enabled).pixel(fill), Theme::panel));
    EXPECT_TRUE(near(buttonFace(style, enabled | QStyle::State_MouseOver).pixel(fill), Theme::raised));
    QColor tint = Theme::accent;
    tint.setAlphaF(0.16f);
    // The pressed look is the accent at 0.16 laid over the normal face, so the expected colour is
    // blended the same way.
    const QColor pressed = over(tint, Theme::panel);
    EXPECT_TRUE(near(buttonFace(style, enabled | QStyle::State_Sunken).pixel(fill), pressed));
    EXPECT_TRUE(near(buttonFace(style, enabled | QStyle::State_Sunken | QStyle::State_MouseOver).pixel(fill), pressed))
        << "pressed wins over the pointer";
    QColor faded = Theme::panel;
    faded.setAlphaF(0.4f);
    // An empty state lacks the enabled flag, which is how a style is told that a control is
    // disabled.
    EXPECT_TRUE(near(buttonFace(style, {}).pixel(fill), over(faded, Qt::black))) << "disabled at 0.4";

    EXPECT_TRUE(labelHas(buttonFace(style, enabled, true), Theme::mute));
    // The counter-check: without the role this colour must not be found, or the loose label match
    // would prove nothing.
    EXPECT_FALSE(labelHas(buttonFace(style, enabled, false), Theme::mute));
}

TEST(DorButtonStyle, ButtonsAreAtLeast28HighAndClickable)
{
    // Declared before the button because setStyle() does not take ownership, so the style has to
    // outlive the button that uses it.
    DorButtonStyle style;
    QPushButton button(QStringLiteral("OK"));
    button.setStyle(&style);
    EXPECT_GE(button.sizeHint().height(), 28);
    // The width is checked against the label's own advance, so the style's minimum size must not
    // squeeze the text.
    EXPECT_GE(button.sizeHint().width(), int(std::ceil(QFontMetricsF(button.font()).horizontalAdvance(QStringLiteral("OK")))));
    int clicks = 0;
    QObject::connect(&button, &QPushButton::clicked, [&] { ++clicks; });
    button.resize(button.sizeHint());
    button.show();
    click(&button, QPointF(5, 5));
    key(&button, Qt::Key_Space);
    EXPECT_EQ(clicks, 2);
}

TEST(DorToggleFace, LooksOnAndOffAndReportsClicks)
{
    Observed<bool> on(false);
    DorToggleFace face(QStringLiteral("Link"), [&] { return on.get(); });
    DorToggleFace compact(QStringLiteral("Link"), [&] { return on.get(); }, 28, 12, true);
    // Margins of 4 instead of 8 on both sides save only 8, so a difference of more than 11 needs
    // the symbol to be gone as well.
    EXPECT_LT(compact.sizeHint().width(), face.sizeHint().width() - 11) << "no symbol, 4 instead of 8 margins";
    EXPECT_EQ(face.sizeHint().height(), 28);

    face.resize(face.sizeHint());
    face.show();
    settle(10);
    QImage image = face.grab().toImage();
    // Row 3 at half width is on the face but above the label, so the pixel shows the ground
    // colour.
    EXPECT_TRUE(near(image.pixel(face.width() / 2, 3), Theme::panel));

    on.set(true);
    settle(20);
    image = face.grab().toImage();
    EXPECT_FALSE(near(image.pixel(face.width() / 2, 3), Theme::panel)) << "the face follows the observed value";
    EXPECT_TRUE(face.isOn());

    int clicks = 0;
    // The handler only counts. It leaves the observed value alone, so the last check can show that
    // the face did not flip it.
    QObject::connect(&face, &DorToggleFace::clicked, [&] { ++clicks; });
    click(&face, QPointF(5, 5));
    EXPECT_EQ(clicks, 1);
    // Space acts on it once the keyboard brought it there (how a click's
    // focus is kept from keys in the main window is KeyboardFocusTest's).
    face.clearFocus();
    key(&face, Qt::Key_Tab); // alone in its window, Tab hands it the focus as it comes round
    // The focus is given with Tab as its reason, since a key press counts here only when the
    // keyboard brought the focus.
    face.setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(face.hasFocus());
    key(&face, Qt::Key_Space);
    EXPECT_EQ(clicks, 2);
    EXPECT_TRUE(face.isOn()) << "the owner flips the value, not the face";
}

// Builds the face directly, without a widget, and sets its inputs by hand, so no animation is
// involved.
TEST(LitKey, FaceColoursForEachState)
{
    struct Case {
        const char* name;
        bool lit;
        qreal level;
        QColor title;
        qreal light;
        int outlineAlpha;
    };
    const QColor grey = QColor::fromRgbF(0.5f, 0.5f, 0.5f);
    const QColor white80 = QColor::fromRgbF(1, 1, 1, 0.8f);
    // The light is the level multiplied by how far the key has lit up: 0.5 × 0 = 0 when unlit, 0.5
    // × 1 = 0.5 when lit at half. The title takes the ink colour only at full level, and a lit key
    // has no outline even at level 0.
    const Case cases[] = {
        { "unlit, whatever the level", false, 0.5, grey, 0, 255 },
        { "lit at full", true, 1.0, LitKey::red.ink, 1.0, 0 },
        { "lit at half", true, 0.5, white80, 0.5, 0 },
        { "lit at nothing", true, 0.0, white80, 0.0, 0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LitKey::Face f;
        f.glow = LitKey::red;
        f.level = c.level;
        f.lightUp = c.lit ? 1 : 0;
        // Compared with alpha included, because the light title at partial level is white at 0.8
        // and not solid white.
        EXPECT_EQ(f.titleColour().rgba(), c.title.rgba());
        EXPECT_DOUBLE_EQ(f.lightOpacity(), c.light);
        EXPECT_EQ(f.outlineColour().alpha(), c.outlineAlpha);
    }
}

TEST(LitKey, LightingOnScreenFlashesOnce)
{
    // The bound value is constantly false, so the changes in this test come from the setLit()
    // calls alone.
    LitKey key(QStringLiteral("MUTE"), [] { return false; }, LitKey::red, 26, 11);
    key.resize(60, 26);
    key.show();
    key.setLit(true);
    EXPECT_EQ(key.flash(), 1.0);
    // The flash starts at 1 and dies away by itself, while the light it announced stays on.
    ASSERT_TRUE(controls_test::spinUntil([&] { return key.flash() == 0.0; }));
    EXPECT_EQ(key.lightUp(), 1.0);

    key.setLit(false);
    EXPECT_EQ(key.flash(), 0.0) << "going dark leaves the flash alone";
    key.setLit(true);
    EXPECT_EQ(key.flash(), 1.0) << "off and on again flashes again";

    // Its value is already true when it is built, so it appears fully lit, with no change to
    // announce.
    LitKey already(QStringLiteral("MUTE"), [] { return true; }, LitKey::red, 26, 11);
    already.show();
    EXPECT_EQ(already.flash(), 0.0);
    EXPECT_EQ(already.lightUp(), 1.0);

    LitKey hidden(QStringLiteral("MUTE"), [] { return false; }, LitKey::red, 26, 11);
    // Never shown, so the same call that flashed on the visible key must not start a flash here.
    hidden.setLit(true);
    EXPECT_EQ(hidden.flash(), 0.0) << "off screen: no flash";
}

TEST(LitKey, FollowsAnObservedValueAndRoundsItsCorners)
{
    Observed<bool> mute(false);
    // The two keys differ only in the last argument, the corner radius, so a difference in their
    // corner pixels can come from nothing else.
    LitKey round(QStringLiteral("M"), [&] { return mute.get(); }, LitKey::amber, 26, 11, 1, 6);
    LitKey square(QStringLiteral("M"), [&] { return mute.get(); }, LitKey::amber, 26, 11, 1, 0);
    for (LitKey* k : { &round, &square }) {
        k->resize(40, 26);
        k->show();
    }
    mute.set(true);
    settle(20);
    EXPECT_TRUE(round.isLit());
    EXPECT_TRUE(square.isLit());
    // Waits for the light to be full and the flash to be over, since either would shift the corner
    // colour while still running.
    ASSERT_TRUE(controls_test::spinUntil([&] { return square.lightUp() == 1.0 && square.flash() == 0.0; }));
    const QImage sq = square.grab().toImage();
    const QImage rd = round.grab().toImage();
    EXPECT_TRUE(near(sq.pixel(0, 0), LitKey::amber.deep, 40)) << "square: the light reaches the corner";
    EXPECT_FALSE(near(rd.pixel(0, 0), LitKey::amber.deep, 40)) << "rounded: the corner is cut";
}
