// A panel of the shared controls and a meter board, rendered offscreen in
// both languages. With DORVEL_TEST_SHOTS set to a folder the renderings are
// written there to be looked at.
#include "../ControlsSupport.h"

#include "console/Law.h"
#include "controls/canvas/LiveCanvasView.h"
#include "controls/meters/MeterHub.h"
#include "controls/meters/StripMeterView.h"
#include "controls/shared/DorButtonStyle.h"
#include "controls/shared/DorSegment.h"
#include "controls/shared/DorTypedSelect.h"
#include "controls/shared/DorToggleFace.h"
#include "controls/shared/LitKey.h"
#include "l10n/L10n.h"
#include "model/Meters.h"
#include "runtime/Clock.h"
#include "look/Theme.h"
#include "look/ThemeFonts.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Builds widgets in fixed states and grabs them as pixmaps. One test constructs the same panel of
// controls once per language and requires the two images to differ. The other sets meter strips at
// chosen levels beside a canvas that exercises the drawing calls, and checks only that a picture
// came out. Controls read their state through callbacks, so the values those callbacks return
// decide what is drawn. Fonts and language have to be set before a panel is constructed, because
// captions are looked up at that moment.
struct Panel {
    int mode = 1;
    QString colour = QStringLiteral("blue");
    QWidget window;
    // Held here because QWidget::setStyle does not take ownership; the three push buttons share
    // this one instance.
    std::unique_ptr<DorButtonStyle> style = std::make_unique<DorButtonStyle>();
    DorTypedSelect* select = nullptr;

    Panel()
    {
        window.setAutoFillBackground(true);
        QPalette palette;
        palette.setColor(QPalette::Window, Theme::bg);
        palette.setColor(QPalette::WindowText, Theme::text);
        window.setPalette(palette);
        auto* column = new QVBoxLayout(&window);
        column->setContentsMargins(16, 16, 16, 16);
        column->setSpacing(12);

        auto* selects = new QHBoxLayout;
        // Reads and writes the same `mode` as the segment below. The initial 1 picks "Expander
        // 2:1" here and "Post" there. The callbacks capture `this`, so the panel must stay at one
        // address.
        select = new DorTypedSelect(QStringLiteral("Mode"), std::function<int()>([this] { return mode; }),
                               std::function<void(const int&)>([this](const int& v) { mode = v; }),
                               QList<std::pair<int, QString>> { { 0, QStringLiteral("Gate") }, { 1, QStringLiteral("Expander 2:1") } });
        selects->addWidget(select);
        // A single long label on a face fixed at 90, to show how text that is wider than its
        // control is drawn.
        auto* compact = new DorTypedSelect(QString(), std::function<QString()>([this] { return colour; }),
                                      std::function<void(const QString&)>([this](const QString& v) { colour = v; }),
                                      QList<std::pair<QString, QString>> { { QStringLiteral("blue"), QStringLiteral("Blue sky and long label") } });
        compact->setFaceWidth(90);
        selects->addWidget(compact);
        // The getter's 0 does match option "A", so what differs from an ordinary select is only
        // that its value is marked unavailable.
        auto* reading = new DorTypedSelect(QString(), std::function<int()>([] { return 0; }), std::function<void(const int&)>(),
                                      QList<std::pair<int, QString>> { { 0, QStringLiteral("A") } });
        reading->setValueAvailable(false);
        selects->addWidget(reading);
        // The getter returns 9, which is not among the options, so this covers a value without a
        // label, in a disabled control.
        auto* none = new DorTypedSelect(QString(), std::function<int()>([] { return 9; }), std::function<void(const int&)>(),
                                   QList<std::pair<int, QString>> { { 0, QStringLiteral("A") } });
        none->setEnabled(false);
        selects->addWidget(none);
        selects->addStretch();
        column->addLayout(selects);

        auto* segment = new DorSegment(QString(), std::function<int()>([this] { return mode; }),
                                       std::function<void(const int&)>([this](const int& v) { mode = v; }),
                                       QList<std::pair<int, QString>> { { 0, QStringLiteral("Pre") }, { 1, QStringLiteral("Post") }, { 2, QStringLiteral("Sub") } });
        segment->setFixedWidth(300);
        column->addWidget(segment);

        auto* buttons = new QHBoxLayout;
        // The one caption the panel itself looks up through L10n; the other captions it passes are
        // literals and read the same in both renderings.
        auto* plain = new QPushButton(L10n::text("되돌리기"));
        auto* destructive = new QPushButton(QStringLiteral("Delete"));
        DorButtonStyle::setDestructive(destructive);
        auto* disabled = new QPushButton(QStringLiteral("Disabled"));
        disabled->setEnabled(false);
        for (QPushButton* b : { plain, destructive, disabled }) {
            b->setStyle(style.get());
            buttons->addWidget(b);
        }
        // These getters return constants, so each face keeps its on or off state however often it
        // is redrawn.
        buttons->addWidget(new DorToggleFace(QStringLiteral("Phantom 48V"), [] { return true; }));
        buttons->addWidget(new DorToggleFace(QStringLiteral("Link"), [] { return false; }));
        buttons->addWidget(new DorToggleFace(QStringLiteral("HPF"), [] { return true; }, 24, 11, true));
        buttons->addStretch();
        column->addLayout(buttons);

        auto* keys = new QHBoxLayout;
        keys->addWidget(new LitKey(QStringLiteral("MUTE"), [] { return true; }, LitKey::red, 26, 11));
        keys->addWidget(new LitKey(QStringLiteral("MUTE"), [] { return false; }, LitKey::red, 26, 11));
        keys->addWidget(new LitKey(QStringLiteral("SOLO"), [] { return true; }, LitKey::amber, 26, 11));
        keys->addWidget(new LitKey(QStringLiteral("X"), [] { return true; }, LitKey::amber, 26, 11, 0.5));
        keys->addWidget(new LitKey(QStringLiteral("SEL"), [] { return false; }, LitKey::amber, 26, 11, 1, 0));
        column->addLayout(keys);
        window.resize(640, 220);
    }
};

// The language is set before the panel exists, as its constructor fetches the translated caption.
// The pixmap outlives the panel, which is destroyed on return. The language stays changed for the
// caller.
QPixmap render(AppLanguage language)
{
    L10n::setLanguage(language);
    Panel panel;
    panel.window.show();
    controls_test::settle(20);
    return panel.window.grab();
}

} // namespace

TEST(SharedControlsShot, RendersInBothLanguages)
{
    Theme::installFonts();
    const QPixmap korean = render(AppLanguage::korean);
    const QPixmap english = render(AppLanguage::english);
    // The language is global and the last render left it at English; later tests in this process
    // start from Korean again.
    L10n::setLanguage(AppLanguage::korean);
    EXPECT_FALSE(korean.isNull());
    // Compared as images because QPixmap has no equality operator.
    EXPECT_NE(korean.toImage(), english.toImage()) << "the fixed texts follow the language";
    controls_test::keepShot(korean, QStringLiteral("h19-shared-ko.png"));
    controls_test::keepShot(english, QStringLiteral("h19-shared-en.png"));
}

TEST(SharedControlsShot, MeterBoard)
{
    // Declared before the window so that it is destroyed after it: the child views are handed a
    // pointer to this hub.
    MeterHub hub;
    Meters meters;
    meters.profile = MixerProfile::xr18();
    meters.clear();
    hub.refresh(meters); // the canvas draws with the hub's store
    QWidget window;
    window.setAutoFillBackground(true);
    QPalette palette;
    palette.setColor(QPalette::Window, Theme::panel);
    window.setPalette(palette);
    const float levels[] = { 0, -0.1f, -3, -5, -10, -20, -40, -128 };
    int x = 0;
    int k = 0;
    for (float level : levels) {
        // The window owns the view, and no layout places it. The pre-increment numbers the
        // channels 1 to 8, at x = 0, 44, up to 308.
        auto* v = new StripMeterView(Strip::ch(++k), false, StripMeterView::Geo { 40, 260, 22, 214 }, &window, &hub);
        v->move(x, 0);
        v->showLevels(level, level);
        auto* label = new QLabel(Law::dbText(level), &window);
        label->setStyleSheet(QStringLiteral("color: white; font-size: 10px"));
        label->move(x + 2, 262);
        x += 44;
    }
    // Comes after the eight channels, at x = 352. Its two levels differ, and 2 lies above the
    // highest level in the list.
    auto* stereo = new StripMeterView(Strip::lr(), true, StripMeterView::Geo { 40, 260, 22, 214 }, &window, &hub);
    stereo->move(x, 0);
    stereo->showLevels(-6, 2);
    x += 44;

    auto* canvas = new LiveCanvasView(&window, &hub);
    canvas->setGeometry(x + 10, 10, 200, 250);
    // The value callback always gives 1 and the drawing callback ignores it, so the picture
    // depends only on the size, here 200 by 250.
    canvas->setCanvas<int>([](const Meters&) { return 1; }, 0, [](LayerKit& kit, QSizeF size, const int&) {
        kit.fillRounded({ 0, 0, size.width(), size.height() }, 8, Theme::well);
        QPainterPath curve;
        // Starts and ends 10 above the bottom edge, so closing the path makes a filled area under
        // the wave. The wave's points run from x = 10 to 190 with y between 20 and 100; at i = 3,
        // y is about 99.9.
        curve.moveTo(10, size.height() - 10);
        for (int i = 0; i <= 18; ++i)
            curve.lineTo(10 + i * 10, 60 + 40 * std::sin(i * 0.5));
        curve.lineTo(190, size.height() - 10);
        curve.closeSubpath();
        kit.fillGradient(curve, LiveGradient { { Theme::accent, 0 }, { QColor(0, 0, 0, 0), 1 } }, 20, size.height());
        // The ellipse reaches x = 210 and y = 160 while the clip ends at 190 and 130, so a visible
        // cut shows that clipping works.
        kit.clip({ 10, 10, 180, 120 }, 6, [&] { kit.strokeEllipse({ 150, 100, 60, 60 }, Theme::solo, 2); });
        kit.line({ 10, 200 }, { 190, 150 }, Theme::mute, 2);
        kit.strokeRounded({ 20, 210, 60, 24 }, 5, Theme::text, 1);
        kit.text(QStringLiteral("-12.5 dB"), { 150, 222 }, QFont(), Theme::text, 0.5);
    });
    // x is now 396, so the window is 626 wide and leaves 20 to the right of the canvas, which ends
    // at 606.
    window.resize(x + 230, 280);
    window.show();
    controls_test::settle(20);
    const QPixmap shot = window.grab();
    EXPECT_FALSE(shot.isNull());
    controls_test::keepShot(shot, QStringLiteral("h19-meters.png"));
}
