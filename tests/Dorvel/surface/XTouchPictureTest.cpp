// The device picture: control titles, where each control is hit, and which
// lamps glow.
#include "l10n/L10n.h"
#include "surface/XTouchDeviceView.h"
#include "surface/XTouchPicturePart.h"

#include <gtest/gtest.h>

namespace {

using P = XTouchPicturePart;

// Turns a part into short text such as "knob(3)", and an empty optional into "none", so a failed
// expectation prints a readable control instead of raw bytes.
std::string pictureName(const std::optional<P>& p)
{
    if (!p)
        return "none";
    // Indexed by the numeric value of kind, so the order of these words has to follow the order of
    // the kinds, and a further kind needs its word here.
    static const char* kinds[] = {"knob", "button", "fader", "layer"};
    return std::string(kinds[int(p->kind)]) + "(" + std::to_string(p->n) + ")";
}

TEST(XTouchPictureTest, TitlesNameRowAndPosition)
{
    L10n::setLanguage(L10n::Language::korean);
    // Parts count from 0 and titles from 1. The upper buttons lie in rows of eight: button 23 is 2
    // * 8 + 7, so row 3, button 8. Button 24 starts the bottom numbers again at 1.
    const struct {
        P part;
        const char* title;
    } cases[] = {
        {P::knob(0), "노브 1"},
        {P::knob(15), "노브 16"},
        {P::button(0), "위 1번째 줄 · 1번 버튼"},
        {P::button(23), "위 3번째 줄 · 8번 버튼"},
        {P::button(24), "하단 숫자 1"},
        {P::button(32), "마스터 아래 버튼"},
        {P::button(38), "오른쪽 버튼 6"},
        {P::fader(0), "페이더 1"},
        {P::fader(8), "마스터 페이더"},
        {P::layer(1), "레이어 B"},
    };
    for (const auto& k : cases)
        EXPECT_EQ(k.part.title(), QString::fromUtf8(k.title)) << pictureName(k.part);
}

TEST(XTouchPictureTest, ShortTitlesOnTheDrawnPictureNameTheControlInBothLanguages)
{
    const struct {
        P part;
        const char* korean;
        const char* english;
    } cases[] = {
        {P::knob(0), "1", "1"},       {P::knob(15), "16", "16"},
        {P::fader(0), "1", "1"},      {P::fader(7), "8", "8"},
        {P::fader(8), "마스터", "Master"}, // was its title's last letter, "더"
        {P::layer(0), "A", "A"},      {P::layer(1), "B", "B"},
        {P::button(0), "", ""},       {P::button(32), "", ""},
    };
    for (const AppLanguage language : {AppLanguage::korean, AppLanguage::english}) {
        L10n::setLanguage(language);
        for (const auto& k : cases)
            EXPECT_EQ(XTouchDeviceView::shortTitle(k.part),
                      QString::fromUtf8(language == AppLanguage::korean ? k.korean : k.english))
                << pictureName(k.part);
    }
    L10n::setLanguage(AppLanguage::korean);
}

TEST(XTouchPictureTest, HitTestFindsControlsAndLaterEntriesWinOverlaps)
{
    const QSizeF wide(500, 387);
    // Both sizes have the same proportions: 500 * 0.4 is 200 and 387 * 0.4 is 154.8.
    const QSizeF narrow(200, 154.8);
    // The points sit just inside or outside an edge. Knob 0 is centred at x 45 and 35.5 wide, so
    // it ends at 62.75: 62.7 hits and 62.76 misses. A fader 23 wide reaches 11.5 from its centre,
    // so 11.4 hits, where a width of 20 would end at 10.
    const struct {
        QSizeF size;
        QPointF point;
        std::optional<P> part;
    } cases[] = {
        {wide, {45, 51}, P::knob(0)},
        {wide, {45 + 17.7, 51}, P::knob(0)},   // inside the 35.5 circle's box
        {wide, {45 + 17.76, 51}, std::nullopt}, // right edge is outside
        {wide, {45, 242.5}, P::fader(0)},
        {wide, {45 + 11.4, 242.5}, P::fader(0)}, // 20 pt raised to 23
        {wide, {-0.1, 51}, std::nullopt},
        {wide, {500, 51}, std::nullopt},
        {wide, {45, 387}, std::nullopt},
        {wide, {30, 150}, std::nullopt}, // between the controls
        {wide, {455, 344.25}, P::layer(1)},
        {wide, {370.25, 242.5}, P::fader(8)},
        {narrow, {18, 34.5}, P::button(8)}, // button(0)'s centre lies in button(8)'s grown rectangle
        {narrow, {182, 138}, P::layer(1)},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(std::to_string(k.size.width()) + " " + std::to_string(k.point.x()) + "," + std::to_string(k.point.y()));
        // Names are compared rather than optionals, so a miss reads as "none" in the failure text.
        EXPECT_EQ(pictureName(XTouchPictureHit::partAt(k.point, k.size)), pictureName(k.part));
    }
    const XTouchPictureHit& knob0 = XTouchPictureHit::all().front();
    EXPECT_DOUBLE_EQ(knob0.hotRect(wide).width(), 35.5);
    // Relies on the order of the list: the first fader is its sixth entry.
    const XTouchPictureHit& fader0 = XTouchPictureHit::all()[5];
    EXPECT_DOUBLE_EQ(fader0.hotRect(wide).width(), 23);
    EXPECT_DOUBLE_EQ(fader0.hotRect(wide).height(), 145);
}

TEST(XTouchPictureTest, LayerKeysFollowTheLayerAndFadersNeverGlow)
{
    XTouchDeviceView view;
    // With layer 1 active, its key is lit while a knob is selected, and key 0 stays dark even when
    // it is the selected part.
    view.setActiveLayer(1);
    const struct {
        P selected;
        P part;
        bool lit;
    } cases[] = {
        {P::knob(3), P::knob(3), true},   {P::knob(3), P::knob(4), false},
        {P::knob(3), P::layer(1), true},  {P::layer(0), P::layer(0), false},
        {P::fader(2), P::fader(2), false}, {P::button(7), P::button(7), true},
    };
    for (const auto& k : cases) {
        view.setSelected(k.selected);
        EXPECT_EQ(view.lit(k.part), k.lit) << pictureName(k.selected) << " " << pictureName(k.part);
    }
    // A fader has no glow to draw, so its pixmap is null, while a knob given the same flags gets
    // one.
    EXPECT_TRUE(XTouchSelectionLamp::pixmap(P::fader(0), {20, 145}, false, 1).isNull());
    EXPECT_FALSE(XTouchSelectionLamp::pixmap(P::knob(0), {35.5, 35.5}, false, 1).isNull());
}

} // namespace
