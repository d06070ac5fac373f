// The rack controls drawn offscreen in Korean and English: one row each
// waiting, live and frozen, and the six display windows. With
// DORVEL_RACK_SHOTS naming a folder the pictures are written there for a look.
#include "../controls/ControlEvents.h"
#include "Dorvel/model/RecordingModel.h"
#include "RackFixture.h"

#include "fx/FXTable.h"
#include "l10n/L10n.h"
#include "look/Theme.h"
#include "look/ThemeFonts.h"
#include "rack/ArtWindowView.h"
#include "rack/RackButton.h"
#include "rack/RackKnob.h"
#include "rack/RackLadder.h"
#include "rack/RackReadout.h"
#include "rack/RackSlider.h"
#include "rack/RackSprite.h"

#include <QDir>
#include <QLinearGradient>
#include <QPainter>

#include <gtest/gtest.h>

namespace {

using namespace ControlEvents;

// The pictures are written only when DORVEL_RACK_SHOTS is set and not empty, so an ordinary run
// leaves nothing on disk. The folder has to exist already, because QImage::save does not create
// one.
void saveShot(const QImage& image, const QString& name)
{
    const QString folder = qEnvironmentVariable("DORVEL_RACK_SHOTS");
    if (!folder.isEmpty())
        image.save(QDir(folder).filePath(name));
}

// A dark brushed plate standing in for the rack art behind the controls.
class PlateFace : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override
    {
        // The plate is repainted whole each time: gradient first, then the faint lines, then the
        // readout panels on top. Another order would hide the lines or draw them across the
        // panels.
        QPainter p(this);
        QLinearGradient g(0, 0, 0, height());
        g.setColorAt(0, QColor(58, 60, 66));
        g.setColorAt(1, QColor(30, 31, 35));
        p.fillRect(rect(), g);
        p.setPen(QColor(255, 255, 255, 18));
        for (int y = 0; y < height(); y += 3)
            p.drawLine(0, y, width(), y);
        // The dark panels sit behind the boxed readouts. Their heights are the ones controls()
        // passes to row(), and 625 + 160 / 2 = 705 is the x at which row() centres the readout. A
        // 150 by 30 readout thus keeps a margin of 5 on every side; move one and the other must
        // follow.
        for (const int y : { 60, 165, 270 })
            p.fillRect(QRect(625, y - 20, 160, 40), QColor(8, 16, 10));
    }
};

// Builds just enough of a parameter for a control to draw. List parameters leave `lo` and `hi`
// empty and give `items` instead; the continuous ones give a range and a unit.
FXParam shotParam(const char* name, const char* kind, std::optional<double> lo, std::optional<double> hi,
                  std::optional<QString> unit = {}, std::optional<QStringList> items = {})
{
    FXParam p;
    p.n = QString::fromLatin1(name);
    p.k = QString::fromLatin1(kind);
    p.lo = lo;
    p.hi = hi;
    p.u = unit;
    p.items = items;
    return p;
}

// The knob cap of an art face, drawn as the art would hold it.
QImage artCap()
{
    QImage image(40, 40, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels, so the clear is needed: the circle leaves the corners
    // uncovered and they must stay see-through over the plate.
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QRadialGradient g(QPointF(15, 13), 26);
    g.setColorAt(0, QColor(210, 210, 214));
    g.setColorAt(1, QColor(70, 72, 78));
    p.setBrush(g);
    p.setPen(QPen(QColor(20, 20, 20), 1));
    p.drawEllipse(QRectF(2, 2, 36, 36));
    p.setPen(QPen(QColor(20, 20, 20), 3, Qt::SolidLine, Qt::RoundCap));
    // The pointer runs from the centre straight up, which is why row() passes 0 as the last knob
    // option for this cap. A cap drawn at another angle would need that angle there.
    p.drawLine(QPointF(20, 20), QPointF(20, 6));
    return image;
}

class RackControlsScreenshotTest : public RecordingModel {
protected:
    // Swaps the rack resources for a small set drawn into the temporary folder, so the pictures do
    // not depend on the shipped art. The root is set before anything looks up a strip or sprite.
    void SetUp() override
    {
        Theme::installFonts();
        RecordingModel::SetUp();
        ASSERT_TRUE(dir.isValid());
        RackResources::setRoot(dir.path());
        // The figures here must agree with the strip written next: 31 frames, each 40 wide and 40
        // high, under the same name "dk" that the first knob in row() asks for.
        ASSERT_TRUE(RackArtMaker::writeJson(dir.path() + QStringLiteral("/knobs/knobs.json"),
                                            QJsonObject { { "dk", QJsonObject { { "frames", 31 }, { "fw", 40 }, { "h", 40 } } } }));
        ASSERT_TRUE(RackArtMaker::writeImage(dir.path() + QStringLiteral("/knobs/dk.png"), RackArtMaker::knobStrip(31, 40, 40), "PNG"));
        // Three parts in one strip, one for each of the three modes; row() addresses them as
        // sw@0/3 to sw@2/3.
        ASSERT_TRUE(RackArtMaker::writeImage(dir.path() + QStringLiteral("/fxparts/sw.png"),
                                             RackArtMaker::partStrip(3, 14, 28, false, QColor(230, 230, 220)), "PNG"));
        ASSERT_TRUE(RackArtMaker::writeImage(dir.path() + QStringLiteral("/fxparts/lamp.png"),
                                             RackArtMaker::partStrip(2, 16, 16, true, QColor(250, 90, 60)), "PNG"));
    }
    void TearDown() override
    {
        // Root and language are shared by the whole process. The test ends in English and on a
        // folder about to be deleted, so both are put back for the tests that run after it.
        RackResources::setRoot(QString());
        L10n::setLanguage(AppLanguage::korean);
    }

    // One row of every control at height `y`; `fixed` freezes them.
    void row(QWidget* face, int n, double y, bool frozen)
    {
        const auto a = [n](int p) { return FXTable::par(n, p); };
        // Centres a control on a point using its own width and height, so a control must have its
        // size once constructed. A 40 by 40 knob centred at (40, 60) is moved to (20, 40);
        // fractions are cut off.
        const auto at = [](QWidget* w, double cx, double cy) { w->move(int(cx - w->width() / 2.0), int(cy - w->height() / 2.0)); };
        const FXParam lin = shotParam("time", "lin", 0, 1000, QStringLiteral("ms"));
        const FXParam modes = shotParam("mode", "list", {}, {}, {}, QStringList { "ST", "X", "M" });
        const FXParam toggle = shotParam("bypass", "list", {}, {}, {}, QStringList { "OFF", "ON" });
        const FXParam freq = shotParam("freq", "log", 20, 20000, QStringLiteral("Hz"));
        // Gives the frozen value, or nothing at all for a row that should follow the model. The
        // empty optional is what separates a live or waiting control from a frozen one.
        const auto fx = [frozen](double v) { return frozen ? std::optional<double>(v) : std::nullopt; };

        // Every control gets `face` as its Qt parent, which deletes it. That is why the plain
        // `new` results are not kept anywhere.
        at(new RackKnob(*m, a(1), lin, RackKnob::Options { "dk", { 40, 40 }, fx(0.7), {}, 0 }, face), 40, y);
        at(new RackKnob(*m, a(2), lin, RackKnob::Options { {}, { 40, 40 }, fx(0.3), artCap(), 0 }, face), 95, y);
        at(new RackSlider(*m, a(3), lin, RackSlider::Options { 80, false, 1, {}, fx(0.6), false }, face), 140, y);
        // Unlike its neighbour this slider is the cream kind and is told that it lies on art, at a
        // scale of 0.6.
        at(new RackSlider(*m, a(4), lin, RackSlider::Options { 80, true, 0.6, {}, fx(0.4), true }, face), 180, y);
        RackSprite::Options sw;
        sw.sprites = { "sw@0/3", "sw@1/3", "sw@2/3" };
        sw.fixed = fx(2);
        at(new RackSprite(*m, a(5), modes, sw, face), 215, y);
        RackSprite::Options led;
        led.art = RackSprite::Led { 8 };
        led.fixed = fx(1);
        // The LED, the lamp below it and the first button all show parameter 6, so a single heard
        // value has to change all three.
        at(new RackSprite(*m, a(6), toggle, led, face), 245, y - 20);
        RackSprite::Options lamp;
        lamp.art = RackSprite::Lamp { { 30, 12 } };
        lamp.on = 1;
        lamp.fixed = fx(1);
        at(new RackSprite(*m, a(6), toggle, lamp, face), 245, y + 10);
        RackSprite::Options tall;
        tall.art = RackSprite::Text { { 90, 44 } };
        tall.fixed = fx(1);
        at(new RackSprite(*m, a(7), modes, tall, face), 320, y - 10);
        RackSprite::Options shortText;
        shortText.art = RackSprite::Text { { 60, 18 } };
        shortText.fixed = fx(2);
        at(new RackSprite(*m, a(7), modes, shortText, face), 320, y + 30);
        at(new RackButton(*m, a(6), toggle, { 40, 16 }, fx(1), face), 400, y - 12);
        at(new RackButton(*m, a(7), modes, { 40, 16 }, fx(0), face), 400, y + 12);
        FXLayout::Control ladder;
        ladder.x = 0;
        ladder.ys = std::vector<double> { y - 30, y - 15, y, y + 15, y + 30 };
        ladder.vals = std::vector<double> { 20000, 2000, 200, 20 };
        // The ladder does not go through at(): its `ys` already hold the row's height, so the
        // offset only has to shift it 450 to the right.
        new RackLadder(*m, a(8), freq, ladder, 1, fx(0.66), QPointF(450, 0), face);
        FXLayout::Control boxed;
        boxed.font = 18;
        at(new RackReadout(*m, a(1), lin, boxed, 1, fx(0.25), QSizeF(150, 30), face), 705, y);
        FXLayout::Control bare;
        bare.unit = false;
        bare.font = 14;
        bare.align = QStringLiteral("r");
        bare.color = std::vector<double> { 1.0, 0.62, 0.2 };
        // The second readout gets no box size and leaves out the unit; its colour is given as
        // fractions of 1, not as 0 to 255.
        at(new RackReadout(*m, a(8), freq, bare, 1, fx(0.5), {}, face), 540, y);
        Q_UNUSED(n);
    }

    QImage controls()
    {
        PlateFace face;
        // Three rows 105 apart, at 60, 165 and 270, leave 60 above the first and below the last.
        face.resize(800, 330);
        // Row 1 waits, row 2 is live, row 3 frozen.
        for (int p = 1; p <= 8; ++p) {
            const double v[] = { 0.7, 0.3, 0.6, 0.4, 2, 1, 1, 0.66 };
            // Parameters 5 to 7 are lists and are heard as integer indexes, the others as float
            // positions. They arrive before the controls exist, so row 2 has to pick them up from
            // the model when it is built.
            if (p == 5 || p == 6 || p == 7)
                hear(FXTable::par(2, p), OSC::Arg::i(int(v[p - 1])));
            else
                hear(FXTable::par(2, p), OSC::Arg::f(float(v[p - 1])));
        }
        row(&face, 1, 60, false);
        row(&face, 2, 165, false);
        row(&face, 3, 270, true);
        face.show();
        settle();
        return face.grab().toImage();
    }

    // Draws the six windows in bands 60 high on a face of 470 by 360 points, scaled by `k`.
    // Positions in the loop stay unscaled, since each view is handed `k` itself.
    QImage windows(double k)
    {
        PlateFace face;
        face.resize(int(470 * k), int(6 * 60 * k));
        int i = 0;
        for (const char* id : { "GATE", "RVRS", "D/RV", "CR/R", "PLAT", "PIT" }) {
            FXType type;
            for (const FXType& t : FXTable::all())
                if (t.id == QLatin1String(id))
                    type = t;
            ArtWindow window = ArtWindow::table().value(QString::fromLatin1(id));
            // Stack them: each moved to its own band.
            window.rect.moveTop(i * 60 + (60 - window.rect.height()) / 2);
            // Odd `i` gives a frozen view, with parameter 5 at 0.55 for example; even `i` leaves
            // the function empty. Slots 2, 4 and 6 are therefore frozen and slots 1, 3 and 5
            // depend on the model.
            auto* view = new ArtWindowView(*m, i + 1, type, window, k,
                                           i % 2 ? ArtWindowView::Fixed([](int p) { return p * 0.11; }) : ArtWindowView::Fixed {},
                                           &face);
            Q_UNUSED(view);
            ++i;
        }
        // Live values for slots 3 and 5; 1 waits.
        for (int p = 1; p <= 8; ++p) {
            // These values come after the views were made, the reverse of controls(), so the
            // picture also depends on the views following the model.
            hear(FXTable::par(3, p), p == 2 ? OSC::Arg::i(3) : OSC::Arg::f(0.4f));
            hear(FXTable::par(5, p), OSC::Arg::f(0.55f));
        }
        face.show();
        settle();
        return face.grab().toImage();
    }

    // Deletes its folder when the fixture is destroyed, which is after TearDown has moved the root
    // away from it.
    QTemporaryDir dir;
};

TEST_F(RackControlsScreenshotTest, ControlsAndWindowsInBothLanguages)
{
    for (const AppLanguage language : { AppLanguage::korean, AppLanguage::english }) {
        // The language is set before the model and the controls are built, so nothing is created
        // under the previous one.
        L10n::setLanguage(language);
        const QString tag = language == AppLanguage::korean ? QStringLiteral("ko") : QStringLiteral("en");
        build();
        const QImage c = controls();
        // The test checks only that a picture came out; no pixels are compared, and the look is
        // judged by eye.
        ASSERT_FALSE(c.isNull());
        saveShot(c, QStringLiteral("rack-controls-%1.png").arg(tag));
        build();
        for (const double k : { 1.0, 1.6 }) {
            // Both sizes use one model. By the second, slots 3 and 5 have already been heard,
            // while slot 1 still waits because nothing here ever reports it.
            const QImage w = windows(k);
            ASSERT_FALSE(w.isNull());
            // QString::number(1.0) gives "1", so the Korean files end in ko-1.png and ko-1.6.png.
            saveShot(w, QStringLiteral("rack-windows-%1-%2.png").arg(tag, QString::number(k)));
        }
    }
}

} // namespace
