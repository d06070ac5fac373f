// The hold-to-apply button on a driven clock: early release, movement beyond
// the slop, focus loss and holding on all cancel or act exactly as the user
// expects, and the ring drains after a cancel. Pictures of the button at
// rest and mid-hold in both languages go to DORVEL_TEST_SHOTS.
#include "ControlEvents.h"
#include "ControlsSupport.h"

#include "controls/HoldButton.h"
#include "l10n/L10n.h"
#include "look/Theme.h"
#include "look/ThemeFonts.h"
#include "model/GuiTask.h"
#include "runtime/Clock.h"

#include <QHBoxLayout>
#include <QLineEdit>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Holds one button together with the clock and timer that drive it, so time moves only when a test
// advances the timer. The member order matters: the timer refers to the clock and the button is
// given pointers to both, so the button is declared last and destroyed first.
struct HoldRig {
    ManualClock clock;
    ManualTaskTimer timer { clock };
    int acted = 0;
    std::unique_ptr<HoldButton> button;

    explicit HoldRig(double seconds = 1.2, const QString& title = QStringLiteral("복원"))
    {
        // The button has no parent, so the unique_ptr is its sole owner. The action captures this
        // rig, which therefore has to stay in place while the button lives.
        button = std::make_unique<HoldButton>(title, seconds, Theme::mute, [this] { ++acted; }, nullptr, &clock, &timer);
        button->resize(button->sizeHint());
    }
    QPointF centre() const { return QRectF(button->rect()).center(); }
};

} // namespace

TEST(HoldButton, PressesThatEndEarlyOrMoveAwayDoNothing)
{
    struct Case {
        const char* what;
        double holdFor;   // seconds before the gesture ends
        QPointF moveBy;   // pointer movement during the press
        bool release;     // the press ends by a release at holdFor
        int acted;
    };
    // The slop is 12 pt inclusive and measured in a straight line: 12 pt down still acts, while 9
    // pt in both directions is about 12.7 pt and cancels.
    const Case cases[] = {
        { "released at 1.1 s", 1.1, {}, true, 0 },
        { "moved 13 pt", 0.5, { 13, 0 }, false, 0 },
        { "moved 12 pt", 0.5, { 0, 12 }, false, 1 },
        { "moved diagonally past 12 pt", 0.5, { 9, 9 }, false, 0 },
        { "held 3 s", 3.0, {}, true, 1 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        HoldRig rig;
        ControlEvents::press(rig.button.get(), rig.centre());
        EXPECT_EQ(rig.button->label(), L10n::text("계속 누르기…")) << "the keep-pressing text shows from the first moment";
        // A zero movement selects the plain hold and release; any other one is made at holdFor,
        // with the button still pressed.
        if (!c.moveBy.isNull()) {
            rig.timer.advance(c.holdFor);
            ControlEvents::moveTo(rig.button.get(), rig.centre() + c.moveBy);
            // Together with the 0.5 s before the move this exceeds the 1.2 s hold, so a press that
            // was not cancelled acts before the release.
            rig.timer.advance(2.0);
            ControlEvents::release(rig.button.get(), rig.centre() + c.moveBy);
        } else {
            rig.timer.advance(c.holdFor);
            ControlEvents::release(rig.button.get(), rig.centre());
            // Runs past the moment when the early release at 1.1 s would have completed, and gives
            // the ring time to drain before it is checked.
            rig.timer.advance(1.0);
        }
        EXPECT_EQ(rig.acted, c.acted);
        EXPECT_EQ(rig.button->label(), QStringLiteral("복원"));
        EXPECT_EQ(rig.button->progress(), 0.0);
        EXPECT_EQ(rig.button->ringFraction(), 0.0);
    }
}

TEST(HoldButton, CancelDrainsTheRingAndANewPressStartsAgain)
{
    HoldRig rig;
    ControlEvents::press(rig.button.get(), rig.centre());
    rig.timer.advance(0.6);
    // 0.6 s of the 1.2 s hold is half the ring.
    EXPECT_NEAR(rig.button->ringFraction(), 0.5, 1e-9) << "the ring fills linearly over the hold";
    ControlEvents::release(rig.button.get(), rig.centre());
    EXPECT_EQ(rig.button->label(), QStringLiteral("복원")) << "the title returns at once";
    // No time has passed since the release, so the drain starts from the fraction reached and does
    // not jump.
    EXPECT_NEAR(rig.button->ringFraction(), 0.5, 1e-9);
    rig.timer.advance(0.05);
    const double draining = rig.button->ringFraction();
    EXPECT_GT(draining, 0.0);
    // 0.05 s is a third of the 0.15 s drain. A linear drain would still show about 0.5 × 2/3 =
    // 0.333, so staying below 0.335 alone is a weak bound, and the next check pins down the end.
    EXPECT_LT(draining, 0.5 * (1 - 0.33)) << "ease-out: most of the ring is gone early";
    rig.timer.advance(0.1);
    EXPECT_EQ(rig.button->ringFraction(), 0.0) << "drained within 0.15 s";
    // The completion scheduled by the cancelled press must not act later.
    rig.timer.advance(2.0);
    EXPECT_EQ(rig.acted, 0);

    ControlEvents::press(rig.button.get(), rig.centre());
    // Exactly the hold time is enough; it need not be exceeded.
    rig.timer.advance(1.2);
    EXPECT_EQ(rig.acted, 1);
    EXPECT_EQ(rig.button->ringFraction(), 0.0) << "after acting the ring empties without animation";
    EXPECT_EQ(rig.button->label(), QStringLiteral("복원"));
    // Holding on for several times the hold time must not start a second round.
    rig.timer.advance(5.0);
    ControlEvents::release(rig.button.get(), rig.centre());
    EXPECT_EQ(rig.acted, 1) << "one action per press";
    ControlEvents::press(rig.button.get(), rig.centre());
    rig.timer.advance(1.3);
    ControlEvents::release(rig.button.get(), rig.centre());
    EXPECT_EQ(rig.acted, 2) << "the next press acts again";
}

TEST(HoldButton, FocusLossOrDisablingCancels)
{
    QWidget window;
    auto* row = new QHBoxLayout(&window);
    ManualClock clock;
    ManualTaskTimer timer(clock);
    int acted = 0;
    auto* button = new HoldButton(QStringLiteral("적용"), 1.2, Theme::accent, [&] { ++acted; }, &window, &clock, &timer);
    auto* other = new QLineEdit(&window);
    row->addWidget(button);
    row->addWidget(other);
    window.show();
    window.activateWindow();

    ControlEvents::press(button, QRectF(button->rect()).center());
    button->setFocus();
    timer.advance(0.5);
    other->setFocus();
    // The event is sent by hand so that the cancel does not depend on the window system granting
    // focus.
    QFocusEvent out(QEvent::FocusOut, Qt::OtherFocusReason);
    QCoreApplication::sendEvent(button, &out); // offscreen windows may not be active
    // 0.5 + 1.0 = 1.5 s is past the 1.2 s hold, so a press that survived the focus loss would have
    // acted by now.
    timer.advance(1.0);
    EXPECT_EQ(acted, 0);
    EXPECT_EQ(button->progress(), 0.0);

    ControlEvents::press(button, QRectF(button->rect()).center());
    timer.advance(0.5);
    // Disabling brings no release event, so the button has to drop the running hold by itself.
    button->setEnabled(false);
    timer.advance(1.0);
    EXPECT_EQ(acted, 0);
    EXPECT_EQ(button->progress(), 0.0);
}

TEST(HoldButton, TooltipNamesTheTitleAndTheHoldTime)
{
    struct Case {
        QString title;
        double seconds;
        // The time is shown with one decimal even for whole seconds, so 2.0 must not shorten to
        // "2".
        QString shown;
    };
    const Case cases[] = {
        { QStringLiteral("복원"), 1.2, QStringLiteral("1.2") },
        { QStringLiteral("복원"), 2.0, QStringLiteral("2.0") },
        { QStringLiteral("22개 적용"), 0.5, QStringLiteral("0.5") },
    };
    for (AppLanguage language : { AppLanguage::korean, AppLanguage::english }) {
        L10n::setLanguage(language);
        for (const Case& c : cases) {
            HoldRig rig(c.seconds, c.title);
            // The Korean text is the lookup key; {0} takes the title and {1} the seconds, in
            // whatever order the translation places them.
            EXPECT_EQ(rig.button->toolTip(), L10n::text(QStringLiteral("{0} — 길게 누르기 ({1}초)"), c.title, c.shown));
            // The comparison above would also pass if a translation lost the {1} placeholder on
            // both sides, so the number is checked separately.
            EXPECT_TRUE(rig.button->toolTip().contains(c.shown));
        }
    }
    // The language is global state, and later tests compare Korean labels.
    L10n::setLanguage(AppLanguage::korean);
}

TEST(HoldButton, PicturesAtRestAndMidHold)
{
    Theme::installFonts();
    for (AppLanguage language : { AppLanguage::korean, AppLanguage::english }) {
        L10n::setLanguage(language);
        const QString tag = language == AppLanguage::korean ? QStringLiteral("ko") : QStringLiteral("en");
        QWidget window;
        window.setAutoFillBackground(true);
        QPalette palette;
        palette.setColor(QPalette::Window, Theme::panel);
        window.setPalette(palette);
        auto* row = new QHBoxLayout(&window);
        ManualClock clock;
        ManualTaskTimer timer(clock);
        auto* apply = new HoldButton(L10n::text(QStringLiteral("{0}개 적용"), 22), 1.2, Theme::accent, [] {}, &window,
                                     &clock, &timer);
        // Has the same title, tint and hold time as the first button, so any difference in the
        // picture comes from the press alone.
        auto* held = new HoldButton(L10n::text(QStringLiteral("{0}개 적용"), 22), 1.2, Theme::accent, [] {}, &window,
                                    &clock, &timer);
        auto* restore = new HoldButton(L10n::text("복원"), 1.2, Theme::mute, [] {}, &window, &clock, &timer);
        row->addWidget(apply);
        row->addWidget(held);
        row->addWidget(restore);
        row->addStretch();
        window.resize(360, 40);
        window.show();
        controls_test::settle(10);
        ControlEvents::press(held, QRectF(held->rect()).center());
        // 0.7 of 1.2 s leaves the ring a little over half full, and the hold still running when
        // the picture is taken.
        timer.advance(0.7);
        controls_test::settle(10);
        const QImage shot = window.grab().toImage();
        EXPECT_EQ(held->height(), 22);
        // The ring shows in the tint on the held button and nowhere on the one at rest.
        const auto hasTint = [&](const QWidget* w) {
            // The buttons are direct children of the window, so their geometry is already in the
            // coordinates of the grabbed picture; this holds at a device pixel ratio of 1.
            const QImage part = shot.copy(w->geometry());
            for (int y = 0; y < part.height(); ++y)
                for (int x = 0; x < part.width(); ++x) {
                    const QColor c = part.pixelColor(x, y);
                    // A single strongly blue pixel with little red counts as the tint; the ring is
                    // thin, so no larger area is asked for.
                    if (c.blue() > 200 && c.red() < 130)
                        return true;
                }
            return false;
        };
        EXPECT_TRUE(hasTint(held));
        EXPECT_FALSE(hasTint(apply));
        controls_test::keepShot(window.grab(), QStringLiteral("hold-button-%1.png").arg(tag));
        // Ends the press before the window and its timer go out of scope at the end of this round.
        ControlEvents::release(held, QRectF(held->rect()).center());
    }
    L10n::setLanguage(AppLanguage::korean);
}
