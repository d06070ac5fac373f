// A test strip built from the shared controls, drawn offscreen in Korean
// and English: nothing clipped, the cap where the value is, dimmed while a
// value is unknown. With DORVEL_CONTROL_SHOTS naming a folder the pictures
// are written there for a look.
#include "ControlEvents.h"
#include "Dorvel/model/RecordingModel.h"

#include "console/Law.h"
#include "controls/CapArt.h"
#include "controls/ChoiceMenu.h"
#include "controls/ControlDefaults.h"
#include "controls/FaderView.h"
#include "controls/Knob.h"
#include "controls/PanBar.h"
#include "controls/SectionTitle.h"
#include "l10n/L10n.h"
#include "look/Theme.h"
#include "look/ThemeFonts.h"
#include "strips/FaderReadout.h"

#include <QDir>
#include <QFontMetricsF>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

using namespace ControlEvents;

// Writes a picture only when the environment variable names a folder, so a normal run leaves no
// files. The result of the write is not checked, so a folder that does not exist does not fail a
// test.
void save(const QImage& image, const QString& name)
{
    const QString folder = qEnvironmentVariable("DORVEL_CONTROL_SHOTS");
    if (!folder.isEmpty())
        image.save(QDir(folder).filePath(name));
}

// One column of a console strip.
struct TestStrip {
    // The strip only borrows these pointers. The controls are children of the column and the
    // column is a child of the window, so all six go when the window is destroyed.
    QWidget* column;
    Knob* knob;
    ChoiceMenu* menu;
    FaderReadout* readout;
    PanBar* pan;
    FaderView* fader;
};

TestStrip makeStrip(MixerModel& m, QWidget* parent, int n, const QString& name)
{
    // The channel number is padded to two digits: 1 gives "/ch/01", the form in which seed() files
    // its values. Without the zero the controls would sit on an address that is never heard.
    const QString base = QStringLiteral("/ch/%1").arg(n, 2, 10, QLatin1Char('0'));
    auto* column = new QWidget(parent);
    column->setAutoFillBackground(true);
    QPalette palette = column->palette();
    palette.setColor(QPalette::Window, QColor::fromRgbF(0.155f, 0.155f, 0.155f));
    column->setPalette(palette);
    auto* box = new QVBoxLayout(column);
    box->setContentsMargins(4, 6, 4, 2);
    box->setSpacing(6);

    auto* title = new QLabel(name, column);
    title->setTextFormat(Qt::PlainText);
    title->setAlignment(Qt::AlignCenter);
    title->setAutoFillBackground(true);
    QPalette plate = title->palette();
    plate.setColor(QPalette::Window, Theme::strip(n));
    plate.setColor(QPalette::WindowText, QColor::fromRgbF(0.1f, 0.1f, 0.1f));
    title->setPalette(plate);
    title->setFixedHeight(22);
    box->addWidget(title);

    // Only the column exists yet; the other pointers are filled in below, in the order in which
    // the controls are stacked.
    TestStrip s { column, nullptr, nullptr, nullptr, nullptr, nullptr };
    s.knob = new Knob(m, base + QStringLiteral("/eq/2/g"),
                      Knob::Options { QStringLiteral("EQ 2"), Theme::band[1], 40, 0.5, nullptr },
                      column);
    box->addWidget(s.knob, 0, Qt::AlignHCenter);
    s.menu = new ChoiceMenu(m, base + QStringLiteral("/gate/mode"),
                            { QStringLiteral("EXP2"), QStringLiteral("EXP3"), QStringLiteral("EXP4"),
                              QStringLiteral("GATE"), QStringLiteral("DUCK") },
                            62, column);
    box->addWidget(s.menu, 0, Qt::AlignHCenter);
    // The readout and the fader below share one address, so a single heard value must show in
    // both.
    s.readout = new FaderReadout(m, column);
    s.readout->setAddress(base + QStringLiteral("/mix/fader"));
    s.readout->setColor(QColor::fromRgbF(0.92f, 0.92f, 0.92f));
    box->addWidget(s.readout);
    s.pan = new PanBar(m, base + QStringLiteral("/mix/pan"), column);
    box->addWidget(s.pan);
    s.fader = new FaderView(m, column);
    s.fader->setAddress(base + QStringLiteral("/mix/fader"));
    s.fader->setMeter(Strip::ch(n));
    s.fader->setTint(Theme::strip(n));
    // The fader is the only item with a stretch factor, so it takes whatever height the others
    // leave.
    box->addWidget(s.fader, 1);
    auto* label = new QLabel(QStringLiteral("CH %1").arg(n, 2, 10, QLatin1Char('0')), column);
    label->setAlignment(Qt::AlignCenter);
    label->setFixedHeight(22);
    QPalette labelPalette = label->palette();
    labelPalette.setColor(QPalette::WindowText, QColor::fromRgbF(1, 1, 1, 0.75f));
    label->setPalette(labelPalette);
    box->addWidget(label);
    return s;
}

class StripScreenshotTest : public RecordingModel {
protected:
    // The fonts go in before any control is built, because the test compares text widths with
    // control widths.
    void SetUp() override
    {
        Theme::installFonts();
        RecordingModel::SetUp();
    }
    // The language is set for the whole program and the loop over both languages ends on English,
    // so Korean is put back for the tests that follow.
    void TearDown() override { L10n::setLanguage(AppLanguage::korean); }

    // Four strips: three with values, the last never heard.
    std::unique_ptr<QWidget> row(std::vector<TestStrip>& strips)
    {
        // The caller gets the window and must keep it as long as it uses the strips, whose
        // pointers lead into it.
        auto window = std::make_unique<QWidget>();
        window->setAutoFillBackground(true);
        QPalette palette = window->palette();
        palette.setColor(QPalette::Window, Theme::bg);
        window->setPalette(palette);
        auto* line = new QHBoxLayout(window.get());
        line->setContentsMargins(6, 6, 6, 6);
        line->setSpacing(3);
        // One name is Korean, so the names are decoded as UTF-8, and a strip title with Hangul is
        // drawn whichever language is chosen.
        const char* names[] = { "Vocal", "보컬 2", "Kick", "Spare" };
        for (int n = 1; n <= 4; ++n) {
            strips.push_back(makeStrip(*m, window.get(), n, QString::fromUtf8(names[n - 1])));
            strips.back().column->setFixedWidth(70);
            line->addWidget(strips.back().column);
        }
        // Four columns of 70, three gaps of 3 and the two side margins of 6 make 301, so the fixed
        // columns fit exactly.
        window->resize(4 * 70 + 3 * 3 + 12, 520);
        window->show();
        // The layout has to be done before anyone reads a width or grabs a picture.
        settle();
        return window;
    }

    // Fills channels 1 to 3 and leaves channel 4 alone, which makes the fourth strip the unknown
    // one. The model keeps the values, so one call serves all windows a test builds afterwards.
    void seed()
    {
        // The faders stand at 0, -12 and +4 dB; the checks rely on channel 1 being at 0 dB and
        // channel 2 at -12 dB.
        const float faders[] = { float(Law::faderValue(0)), float(Law::faderValue(-12)), float(Law::faderValue(4)) };
        const float pans[] = { 0.5f, 0.3f, 0.8f };
        const float gains[] = { 0.5f, 0.7f, 0.2f };
        for (int n = 1; n <= 3; ++n) {
            // The single written zero is right only for channel numbers below 10.
            const QString base = QStringLiteral("/ch/0%1").arg(n);
            hear(base + QStringLiteral("/mix/fader"), OSC::Arg::f(faders[n - 1]));
            hear(base + QStringLiteral("/mix/pan"), OSC::Arg::f(pans[n - 1]));
            hear(base + QStringLiteral("/eq/2/g"), OSC::Arg::f(gains[n - 1]));
            hear(base + QStringLiteral("/gate/mode"), OSC::Arg::i(n));
        }
    }
};

// Mean brightness of a rectangle of an image.
double brightness(const QImage& image, const QRect& r)
{
    double sum = 0;
    int count = 0;
    // QRect's bottom and right are the last pixels inside it, hence the inclusive comparisons. The
    // coordinates are image pixels, so a rectangle in widget coordinates fits only a picture with
    // a pixel ratio of 1.
    for (int y = r.top(); y <= r.bottom(); ++y) {
        for (int x = r.left(); x <= r.right(); ++x) {
            sum += qGray(image.pixel(x, y));
            ++count;
        }
    }
    // An empty rectangle gives 0 instead of a division by zero.
    return count ? sum / count : 0;
}

TEST_F(StripScreenshotTest, TestStripInBothLanguages)
{
    seed();
    for (const AppLanguage language : { AppLanguage::korean, AppLanguage::english }) {
        // The language is chosen before the strips are built, so each pass makes new controls in
        // its own language.
        L10n::setLanguage(language);
        std::vector<TestStrip> strips;
        auto window = row(strips);
        const QImage shot = window->grab().toImage();
        const QString tag = language == AppLanguage::korean ? QStringLiteral("ko") : QStringLiteral("en");
        save(shot, QStringLiteral("h18-strip-") + tag + QStringLiteral(".png"));
        // The same on a screen of twice the density.
        QImage sharp(window->size() * 2, QImage::Format_ARGB32);
        // With the ratio set before rendering, the 301 by 520 window is drawn at full detail on
        // 602 by 1040 pixels rather than filling one quarter of the image.
        sharp.setDevicePixelRatio(2);
        window->render(&sharp);
        save(sharp, QStringLiteral("h18-strip-") + tag + QStringLiteral("@2x.png"));

        for (const TestStrip& s : strips) {
            // Every control got the room it asks for.
            EXPECT_GE(s.knob->width(), s.knob->minimumSizeHint().width());
            EXPECT_GE(s.knob->height(), s.knob->minimumSizeHint().height());
            EXPECT_GE(s.menu->width(), int(s.menu->faceRect().width()));
            EXPECT_TRUE(s.fader->geo().labels);
            // The value texts fit their controls without shrinking.
            const QFontMetricsF readout(Theme::digitsFont(s.readout->font()));
            // The width is measured in the digits font made from the readout's own font; measuring
            // in the plain widget font could pass a text that is really clipped.
            EXPECT_LT(readout.horizontalAdvance(s.readout->shownText()), s.readout->width());
        }
        // The cap sits where the value is: bright pixels around the grip of
        // strip 1 (0 dB), dark slot where strip 3's cap is not.
        const TestStrip& first = strips[0];
        const FaderGeo g = first.fader->geo();
        // The fader is grabbed by itself, so the picture has the same origin as its geometry and
        // the cap frame.
        const QImage fader = first.fader->grab().toImage();
        const QRectF cap = FaderView::capFrame(g, CapStyle::current().meta(), Law::faderValue(0));
        // Keeps the upper middle of the cap, away from its edges and lower half. A cap of 40 by
        // 60, for example, leaves x 12 to 28 and y 4 to 27.
        const QRect capCore = cap.adjusted(cap.width() * 0.3, 4, -cap.width() * 0.3, -cap.height() * 0.55).toRect();
        // The strip's background is a grey of about 40 out of 255, so a mean above 90 cannot come
        // from background alone.
        EXPECT_GT(brightness(fader, capCore), 90);
        // The strip never heard is drawn dimmer than the others.
        const QImage unheard = strips[3].fader->grab().toImage();
        const QImage heard = strips[1].fader->grab().toImage();
        // A band left of the track, ending 6 short of its centre line and as tall as the travel.
        // Both strips have the same size, so one rectangle serves both pictures, and they are
        // compared with each other rather than with a fixed brightness.
        const QRect scale(0, int(g.top), int(g.trackX - 6), int(g.travel));
        EXPECT_LT(brightness(unheard, scale), brightness(heard, scale));
    }
}

TEST_F(StripScreenshotTest, EveryCapStyle)
{
    seed();
    ControlDefaults& defaults = ControlDefaults::shared();
    // The cap style is a shared setting, so the old one is kept and put back at the end. The
    // checks in the loop are EXPECTs, which do not leave the test, so a failed one does not skip
    // the restoring.
    const QString before = defaults.capStyleRaw();
    // The sheet has eight cells of 70. A ninth style would still be checked but would fall outside
    // the picture, so widen the sheet when styles are added.
    QImage sheet(8 * 70, 340, QImage::Format_ARGB32);
    sheet.fill(Theme::bg);
    QPainter p(&sheet);
    FaderView fader(*m);
    fader.setAutoFillBackground(true);
    QPalette dark = fader.palette();
    dark.setColor(QPalette::Window, QColor::fromRgbF(0.155f, 0.155f, 0.155f));
    fader.setPalette(dark);
    fader.setAddress(QStringLiteral("/ch/02/mix/fader"));
    fader.setMeter(Strip::ch(2));
    fader.setTint(Theme::strip(2));
    // A width of 64 leaves 3 on each side of a 70 cell, and 320 leaves 10 above and below in the
    // sheet's 340.
    fader.resize(64, 320);
    fader.show();
    int i = 0;
    for (const CapStyle style : CapStyle::allCases()) {
        defaults.setCapStyleRaw(style.raw());
        // The same fader is used for all styles; it gets the chance to take up the new setting
        // before it is grabbed.
        settle();
        const QImage shot = fader.grab().toImage();
        p.drawImage(i * 70 + 3, 10, shot);
        // The grip line of the look lies on the value: the cap is drawn over
        // the track there.
        const FaderGeo g = fader.geo();
        // The cap's width follows from its height and the proportions of the artwork: a height of
        // 40 with art of 30 by 60 gives a width of 20, so no style is stretched.
        EXPECT_DOUBLE_EQ(g.capW, g.capH * style.meta().w / style.meta().h);
        // Channel 2 stands at -12 dB. The point lies a whole cap height below that value, which
        // clears the lower edge of a cap that covers the value, whatever its style.
        const QColor slot = shot.pixelColor(int(g.trackX), int(g.y(Law::faderValue(-12))) + int(g.capH));
        EXPECT_LT(slot.lightness(), 60) << style.raw().toStdString(); // the bare slot below the cap
        ++i;
    }
    // The painter has to finish before the image it draws on is saved.
    p.end();
    save(sheet, QStringLiteral("h18-caps.png"));
    defaults.setCapStyleRaw(before);
}

} // namespace
